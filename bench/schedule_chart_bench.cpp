// The schedule's charts for the longest schedule there is (999 months, with an extra so
// both balance lines and the gap between them are drawn), offscreen: filled with a new
// schedule and drawn as the chart page shows them, and the picture a file or the printer
// gets.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <array>

#include "engine/schedule.h"
#include "schedule/schedulechart.h"

namespace {

using namespace quorbel;

const QDate kFirst(2027, 1, 1);

// What the charts get of a monthly schedule and the one it is compared with.
struct Case {
  ChartSchedule Schedule;
};

ChartSchedule Monthly(std::vector<ScheduleRow> Rows, std::vector<ScheduleRow> Plain) {
  ChartSchedule C;
  C.FirstPayment = kFirst;
  for (const ScheduleRow& R : Rows) C.Dates.push_back(kFirst.addMonths(R.Payment - 1));
  for (const ScheduleRow& R : Plain) C.PlainDates.push_back(kFirst.addMonths(R.Payment - 1));
  C.Rows = std::move(Rows);
  C.PlainRows = std::move(Plain);
  return C;
}

// 100,000.00 at 8.1 % with a payment that barely pays it off in 999 months. Two extras of
// a cent or two: every figure differs between them, so each fill is a real change.
const std::array<Case, 2>& Longest() {
  static const std::array<Case, 2> Cases = [] {
    ScheduleTerms T;
    T.LoanCents = 10000000;
    T.AnnualRate = 8.1;
    T.PaymentCents = 67582;
    std::array<Case, 2> C;
    const std::vector<ScheduleRow> Plain = Amortize(T);
    T.Extras = {{1}};
    C[0].Schedule = Monthly(Amortize(T), Plain);
    T.Extras = {{2}};
    C[1].Schedule = Monthly(Amortize(T), Plain);
    return C;
  }();
  return Cases;
}

// The chart page's charts at the size a maximized window gives them.
void BM_ChartFillAndDraw999(benchmark::State& State) {
  const NumberLocale Locale;
  TScheduleChart Chart(Locale);
  Chart.resize(900, 700);
  Chart.show();
  QCoreApplication::processEvents();
  QImage Target(Chart.size(), QImage::Format_ARGB32_Premultiplied);
  size_t I = 0;
  for (auto _ : State) {
    const Case& C = Longest()[I++ % 2];
    Chart.SetSchedule(C.Schedule);
    QCoreApplication::processEvents();  // the charts lay themselves out
    Chart.render(&Target);
    benchmark::DoNotOptimize(Target.constBits());
  }
  State.counters["months"] = static_cast<double>(Longest()[0].Schedule.Rows.size());
  State.counters["plain_months"] = static_cast<double>(Longest()[0].Schedule.PlainRows.size());
}
BENCHMARK(BM_ChartFillAndDraw999)->Unit(benchmark::kMillisecond);

// Filling alone: what typing an extra costs before the next paint.
void BM_ChartFill999(benchmark::State& State) {
  const NumberLocale Locale;
  TScheduleChart Chart(Locale);
  Chart.resize(900, 700);
  Chart.show();
  QCoreApplication::processEvents();
  size_t I = 0;
  for (auto _ : State) {
    const Case& C = Longest()[I++ % 2];
    Chart.SetSchedule(C.Schedule);
  }
}
BENCHMARK(BM_ChartFill999)->Unit(benchmark::kMillisecond);

// A saved picture, built and laid out afresh in paper colours.
void BM_ChartImage999(benchmark::State& State) {
  const NumberLocale Locale;
  TScheduleChart Chart(Locale);
  Chart.SetSchedule(Longest()[0].Schedule);
  for (auto _ : State) {
    const QImage Image = Chart.Image(QSize(900, 700));
    benchmark::DoNotOptimize(Image.constBits());
  }
}
BENCHMARK(BM_ChartImage999)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication App(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
