// The schedule window opened with a 360-month schedule and shown, table painted, offscreen;
// and one recalculation of a 999-month schedule as an extra is typed.
#include <benchmark/benchmark.h>

#include <QApplication>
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

void BM_RecalculateLongSchedule(benchmark::State& State) {
  const NumberLocale Locale = NumberLocale::UnitedStates();
  ScheduleContext Context;
  Context.FirstPayment = QDate(2027, 1, 1);
  // Until paid off, 999 payments: the longest schedule there is.
  TfrmSchedule Window(LoanCase{100000, 8.75, 729.84, std::nullopt}, Context, Locale);
  Window.show();
  QCoreApplication::processEvents();
  if (Window.Rows().size() < 900) State.SkipWithError("not a long schedule");
  auto* Table = Window.findChild<QTableView*>(QStringLiteral("grdSchedule"));
  for (auto _ : State) {
    Window.Recalculate();
    Table->viewport()->repaint();
  }
  State.counters["rows"] = static_cast<double>(Window.Rows().size());
}
BENCHMARK(BM_RecalculateLongSchedule)->Unit(benchmark::kMillisecond);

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
