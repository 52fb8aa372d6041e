// The schedule window offscreen: opened with a 360-payment schedule and shown, table
// painted; a recalculation of the longest monthly schedule; and the longest weekly one,
// 4,329 payments with a rate change every five years and a recast after a yearly lump
// sum, recalculated as one of its lump sums changes, with the table or the charts in front.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTabWidget>
#include <QTableView>

#include "engine/numtext.h"
#include "schedule/frmschedule.h"
#include "schedule/schedulechart.h"
#include "widgets/msgpresenter.h"

namespace {

using namespace quorbel;

void BM_OpenScheduleWindow(benchmark::State& State) {
  const NumberLocale Locale = NumberLocale::UnitedStates();
  ScheduleContext Context;
  Context.FirstPayment = QDate(2027, 1, 1);
  const LoanCase Case{100000, 8.75, 786.70, 360};
  for (auto _ : State) {
    TfrmSchedule Window(Case, Context, Locale);
    Window.show();
    Window.repaint();  // paints now, not at the next idle moment
    if (Window.Rows().size() != 360) State.SkipWithError("not a 360-month schedule");
  }
}
BENCHMARK(BM_OpenScheduleWindow)->Unit(benchmark::kMillisecond);

// Shows Window's setup with lump sum Lump of one cent more or less each time, so that every
// round is a real change, and paints the page in front.
void Recalculate(benchmark::State& State, TfrmSchedule& Window, size_t Lump) {
  ScheduleSetup Setup = Window.Setup();
  auto* Pages = Window.findChild<QTabWidget*>(QStringLiteral("tabPages"));
  int64_t Cents = 0;
  for (auto _ : State) {
    Setup.LumpSums[Lump].Cents += (++Cents % 2) ? 1 : -1;
    if (!Window.SetSetup(Setup)) State.SkipWithError("no schedule");
    Pages->currentWidget()->repaint();
  }
  State.counters["rows"] = static_cast<double>(Window.Rows().size());
}

void BM_RecalculateLongSchedule(benchmark::State& State) {
  RecordingPresenter Boxes;
  const NumberLocale Locale = NumberLocale::UnitedStates();
  ScheduleContext Context;
  Context.FirstPayment = QDate(2027, 1, 1);
  // Until paid off, nearly 999 payments: the longest monthly schedule there is.
  TfrmSchedule Window(LoanCase{100000, 8.75, 729.84, std::nullopt}, Context, Locale);
  ScheduleSetup Setup = Window.Setup();
  Setup.LumpSums = {{500, 1000}};
  Window.SetSetup(Setup);
  Window.show();
  QCoreApplication::processEvents();
  if (Window.Rows().size() < 900) State.SkipWithError("not a long schedule");
  Recalculate(State, Window, 0);
}
BENCHMARK(BM_RecalculateLongSchedule)->Unit(benchmark::kMillisecond);

// 500,000.00 at 6.35 % over 999 months paid weekly; the rate from 4.1 % to 6.8 % every
// five years, 200.00 paid on top each year and the payment worked out again after it;
// WithCosts: a home of 600,000.00 with its tax, insurance, dues, mortgage insurance,
// points and fees, the table with the costs' columns.
void Weekly4329(benchmark::State& State, bool WithCosts) {
  RecordingPresenter Boxes;
  const NumberLocale Locale = NumberLocale::UnitedStates();
  ScheduleContext Context;
  Context.FirstPayment = QDate(2027, 1, 1);
  TfrmSchedule Window(LoanCase{500000, 6.35, 3000, 999}, Context, Locale);
  ScheduleSetup Setup = WithFrequency(Window.Setup(), PaymentFrequency::Weekly);
  for (int32_t From = 261, I = 0; From <= 4329; From += 260, ++I)
    Setup.RateChanges.push_back({From, 4.1 + 0.45 * (I % 7)});
  for (int32_t At = 52; At <= 4329; At += 52) Setup.LumpSums.push_back({At, 20000});
  Setup.Recast = true;
  if (WithCosts) {
    Setup.Costs.HomePriceCents = 60000000;
    Setup.Costs.PropertyTaxCentsPerYear = 720000;
    Setup.Costs.InsuranceCentsPerYear = 180000;
    Setup.Costs.HoaCentsPerMonth = 15000;
    Setup.Costs.PmiPercentPerYear = 0.55;
    Setup.Costs.PointsPercent = 1.5;
    Setup.Costs.FeesCents = 250000;
  }
  if (!Window.SetSetup(Setup) || Window.Rows().size() != 4329)
    State.SkipWithError("not 4,329 weekly payments");
  Window.resize(1180, 780);
  Window.findChild<QTabWidget*>(QStringLiteral("tabPages"))
      ->setCurrentIndex(static_cast<int>(State.range(0)));
  Window.show();
  QCoreApplication::processEvents();
  Recalculate(State, Window, Setup.LumpSums.size() / 2);
}

void BM_RecalculateWeekly4329(benchmark::State& State) { Weekly4329(State, false); }
BENCHMARK(BM_RecalculateWeekly4329)->ArgName("charts")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The same with the home's costs, the table, the charts or the cost breakdown in front.
void BM_RecalculateWeekly4329Costs(benchmark::State& State) { Weekly4329(State, true); }
BENCHMARK(BM_RecalculateWeekly4329Costs)
    ->ArgName("page")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond);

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
