// The charts as a module of their own. The program's code they use comes through the table
// the program hands over when it loads them: these definitions forward to it.
#include "engine/numtext.h"
#include "schedule/chartinterface.h"
#include "schedule/chartpage.h"
#include "schedule/schedulecase.h"
#include "schedule/schedulechart.h"
#include "widgets/module.h"

namespace quorbel {
namespace {

const ChartHost* Host = nullptr;
constexpr ChartModule kModule{&MakeScheduleChart};

const void* OpenCharts(const void* Program) {
  Host = static_cast<const ChartHost*>(Program);
  return &kModule;
}

}  // namespace

QString AmountText(int64_t Cents, const NumberLocale& Locale) { return Host->AmountText(Cents, Locale); }
QString MonthText(const QDate& Month) { return Host->MonthText(Month); }
QString ShortMonthText(const QDate& Month) { return Host->ShortMonthText(Month); }
QString DateText(const QDate& Date) { return Host->DateText(Date); }
QString ShortDateText(const QDate& Date) { return Host->ShortDateText(Date); }
std::string FormatCurrency(long double X, int P, int D, const NumberLocale& Locale) {
  return Host->FormatCurrency(X, P, D, Locale);
}

}  // namespace quorbel

QUORBEL_EXPORT_MODULE(QUORBEL_CHART_INTERFACE, quorbel::OpenCharts)
