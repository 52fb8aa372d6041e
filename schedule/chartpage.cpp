/*
 * Keeps one shared answer to who makes the chart pages, with the reason when there is none:
 * UseScheduleCharts sets it, or else the first call of ChartPageMaker, which loads the module.
 */
#include "schedule/chartpage.h"

#include <QtDebug>

#include "schedule/chartinterface.h"
#include "schedule/schedulecase.h"
#include "widgets/module.h"

namespace quorbel {
namespace {

struct ChartMakerState {
  bool Known = false;  // looked for, or put in place
  ScheduleChartMaker Maker = nullptr;
  QString Problem;
};

ChartMakerState& State() {
  static ChartMakerState S;
  return S;
}

// The order follows the members of ChartHost. Four of them have the same type, so a swapped pair
// would still compile and show the wrong text.
constexpr ChartHost kChartHost{&AmountText, &MonthText,     &ShortMonthText,
                               &DateText,   &ShortDateText, &FormatCurrency};

}  // namespace

ScheduleChartMaker LoadChartModule(const QStringList& Folders, QString* Problem) {
  const auto* Module = static_cast<const ChartModule*>(LoadModule(
      Folders, QString::fromLatin1(kChartModuleFile), QUORBEL_CHART_INTERFACE, &kChartHost, Problem));
  return Module ? Module->Make : nullptr;
}

ScheduleChartMaker ChartPageMaker(QString* Problem) {
  ChartMakerState& S = State();
  if (!S.Known) {
    S.Maker = LoadChartModule(ModuleFolders(), &S.Problem);
    // Set after a failed load too, so a missing module is looked for and warned about once; later
    // calls return the stored result.
    S.Known = true;
    if (!S.Maker) qWarning().noquote() << "No charts:" << S.Problem;
  }
  if (Problem) *Problem = S.Problem;
  return S.Maker;
}

void UseScheduleCharts(ScheduleChartMaker Maker) {
  ChartMakerState& S = State();
  S.Known = true;
  S.Maker = Maker;
  S.Problem = Maker ? QString() : QStringLiteral("no charts");
}

}  // namespace quorbel
