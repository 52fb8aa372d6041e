// What leaves the schedule window, made from a setup and its rows alone: the CSV file, the
// text put on the clipboard, the printed report and the totals as the window shows them.
// A loan file or a command line gets exactly the window's export from the same setup.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <utility>
#include <vector>

#include "engine/numtext.h"
#include "engine/schedule.h"
#include "schedule/chartpage.h"
#include "schedule/schedulemodel.h"
#include "schedule/schedulepages.h"
#include "schedule/schedulesetup.h"

namespace quorbel {

// The plain monthly schedule of Setup's case, or none where the case alone has none.
std::vector<ScheduleRow> PlainRowsOf(const ScheduleSetup& Setup);

// Rows: Setup's schedule (Amortize(TermsOf(Setup))). A header row, then one line a row of
// View, no totals line (a script sums the columns itself); see TScheduleModel::PlainRow.
QByteArray ScheduleCsv(const ScheduleSetup& Setup, const std::vector<ScheduleRow>& Rows, ScheduleView View);
// Tab-separated, as the table shows it: the headings, then the rows Chosen of View (row
// indexes), or every row and the totals row when none is chosen.
QString ScheduleText(const ScheduleSetup& Setup, const std::vector<ScheduleRow>& Rows, ScheduleView View,
                     const NumberLocale& Locale, QList<int> Chosen = {});

// The totals as captions and values, as the window and the printed page show them:
// the number of payments, when the loan is paid off, the totals, and where the setup is
// not the plain monthly schedule how it compares with it.
std::vector<std::pair<QString, QString>> TotalLines(const ScheduleSummary& Summary,
                                                    const ScheduleSetup& Setup, const NumberLocale& Locale);
// What the home costs, as the printed page lists it under the totals: the first payment
// with its costs, when mortgage insurance (PMI) ends, the cash needed at closing, the total cost
// and the APR beside the note rate. None where no cost is given.
std::vector<std::pair<QString, QString>> CostLines(const CostSummary& Costs, const ScheduleSetup& Setup,
                                                   const NumberLocale& Locale);
// When mortgage insurance ends: "after payment 38, March 1, 2030"; empty where none is charged.
QString PmiEndText(const CostSummary& Costs, const ScheduleSetup& Setup, const NumberLocale& Locale);
// An APR as it is stated, to three decimals: "9.031%".
QString AprText(double Apr, const NumberLocale& Locale);
// A loan-to-value or another share, to the hundredth: "80%", "79.37%".
QString PercentText(double Percent, const NumberLocale& Locale);

// The case and every choice made, as the printed page lists them.
std::vector<std::pair<QString, QString>> CaseLines(const ScheduleSetup& Setup,
                                                   const std::vector<ScheduleRow>& Rows,
                                                   const NumberLocale& Locale);
// The printed schedule of View, without a chart.
ScheduleReport ScheduleReportOf(const ScheduleSetup& Setup, const std::vector<ScheduleRow>& Rows,
                                ScheduleView View, const NumberLocale& Locale);

// What the charts draw of Setup's schedule Rows: with the dates of its payments and the
// costs they carry, and, where Setup is not the plain monthly schedule, PlainRows to
// compare with; under a caption of the case.
ChartSchedule ChartScheduleOf(const ScheduleSetup& Setup, const std::vector<ScheduleRow>& Rows,
                              const std::vector<ScheduleRow>& PlainRows, const NumberLocale& Locale);

// The totals as a script reads them, one "key: value" line each, plain numbers with a
// point and two decimals, dates yyyy-mm-dd: payments, payoff_date, total_paid,
// total_interest, and where the setup has costs the apr in percent to three decimals.
// Rows: Setup's schedule. Throws EScheduleError where the costs give no APR.
QByteArray SummaryText(const ScheduleSetup& Setup, const std::vector<ScheduleRow>& Rows);

// Texts of the choices as the window's lists and the printed page write them.
QString ExtraWhen(const ExtraPayment& Extra, PaymentFrequency Frequency);  // "every payment from payment 13"
QString HowOften(int32_t Every, PaymentFrequency Frequency);  // "each payment", "once a year", ...
// "$362.95 bi-weekly, 780 payments", the two parts joined by Between.
QString PlanText(const ScheduleSetup& Setup, const RegularPayment& Regular, const NumberLocale& Locale,
                 const QString& Between = QStringLiteral(", "));

}  // namespace quorbel
