// The comparison offscreen at its largest: six loans of 4,329 weekly payments with their
// costs (points, fees, tax, insurance, mortgage insurance), one of whose schedule windows
// changes. The change as the schedule window alone shows it, and as it shows it with the
// comparison following, table and charts repainted: the difference is the comparison's.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "compare/comparehub.h"
#include "compare/frmcompare.h"
#include "engine/numtext.h"
#include "schedule/frmschedule.h"
#include "schedule/schedulechart.h"
#include "widgets/msgpresenter.h"

namespace {

using namespace quorbel;

// 500,000.00 over 999 months paid weekly, at 6.35 % and a little more for each next loan,
// with a lump sum each year.
ScheduleSetup Weekly(int Index) {
  ScheduleSetup S;
  S.LoanCents = 50000000;
  S.AnnualRate = 6.35 + 0.125 * Index;
  S.TermMonths = 999;
  S.MonthlyPaymentCents =
      LevelPaymentCents(S.LoanCents, S.AnnualRate, 999, PaymentFrequency::Monthly, Compounding::EachPayment);
  S.FirstPayment = QDate(2027, 1, 1);
  S = WithFrequency(S, PaymentFrequency::Weekly);
  for (int32_t At = 52; At <= 4329; At += 52) S.LumpSums.push_back({At, 20000});
  S.Costs.HomePriceCents = 60000000;
  S.Costs.PmiPercentPerYear = 0.5;
  S.Costs.PropertyTaxCentsPerYear = 600000;
  S.Costs.InsuranceCentsPerYear = 150000;
  S.Costs.PointsPercent = 1;
  S.Costs.FeesCents = 300000;
  return S;
}

void BM_ChangeOfASixthLoan(benchmark::State& State) {
  RecordingPresenter Boxes;
  const NumberLocale Locale = NumberLocale::UnitedStates();
  QWidget Owner;
  ScheduleContext Context;
  TCompareHub Hub(Owner, Context, Locale);
  std::vector<TfrmSchedule*> Windows;
  for (int I = 0; I < 6; ++I) Windows.push_back(Hub.OpenSchedule(Weekly(I)));
  TfrmCompare* C = State.range(0) ? Hub.OpenComparison() : nullptr;
  if (C) C->resize(1120, 900);
  QCoreApplication::processEvents();
  if (C && C->Count() != 6) State.SkipWithError("not six loans");
  TfrmSchedule* Last = Windows.back();
  ScheduleSetup Setup = Last->Setup();
  int64_t Cents = 0;
  for (auto _ : State) {
    Setup.LumpSums[40].Cents += (++Cents % 2) ? 1 : -1;
    if (!Last->SetSetup(Setup)) State.SkipWithError("no schedule");
    Last->repaint();
    if (C) C->repaint();
  }
  if (C && C->Compared().back().Rows.size() != Last->Rows().size())
    State.SkipWithError("the column did not follow");
  State.counters["payments"] = static_cast<double>(Last->Rows().size());
}
BENCHMARK(BM_ChangeOfASixthLoan)->ArgName("comparison")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication App(argc, argv);
  quorbel::UseScheduleCharts(quorbel::MakeScheduleChart);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
