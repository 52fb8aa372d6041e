// Loans side by side: each loan's figures worked out from its setup (its schedule, its
// costs, what it has cost by each date), the rows of the comparison with every figure's
// difference to the reference loan and whether that is better or worse, where one loan's
// cumulative cost overtakes the reference's, and the comparison as CSV, as text and as
// printed pages. No window is needed.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/compare.h"
#include "engine/costs.h"
#include "engine/numtext.h"
#include "engine/schedule.h"
#include "schedule/schedulepages.h"
#include "schedule/schedulesetup.h"

namespace quorbel {

// A comparison holds at least this many loans to compare, and at most this many.
inline constexpr int kFewestCompared = 2;
inline constexpr int kMostCompared = 6;

// One loan's figures.
struct ComparedLoan {
  ScheduleSetup Setup;
  ScheduleTerms Terms;
  std::vector<ScheduleRow> Rows;
  std::vector<QDate> Dates;  // each row's payment date
  int32_t Payments = 0;
  QDate Payoff;
  int64_t PaymentCents = 0;  // the regular payment
  // Tax, insurance, dues or mortgage insurance are paid with the payments; any cost at all
  // is given (those, points or fees).
  bool PaymentCosts = false;
  bool CostsGiven = false;
  int64_t PaymentWithCostsCents = 0;  // the first payment's costs on top of the regular payment
  int64_t PaidCents = 0;              // principal and interest, extras included
  int64_t InterestCents = 0;
  int64_t PmiCents = 0;       // mortgage insurance over the loan's life
  int64_t ClosingCents = 0;   // points and fees
  std::optional<double> Apr;  // where costs are given and give one
  // Everything paid on the loan, its mortgage insurance and its points and fees. Taxes,
  // insurance and dues are left out: the home costs them whatever the loan.
  int64_t TotalCostCents = 0;
  bool PaysExtra = false;          // extras or lump sums
  int64_t InterestSavedCents = 0;  // by them: the interest without them less this one's
  // What it has cost: the closing, then each payment (principal, interest and mortgage
  // insurance), on the payments' dates.
  LoanOutlay Outlay;
  std::vector<CostStep> Cumulative;
};

// Throws EScheduleError where the setup or its costs give no schedule.
ComparedLoan CompareLoanOf(const ScheduleSetup& Setup);

// "A" to "F": the column of the Index-th loan.
QString LoanLetter(int Index);

// The figures in the order of the rows.
enum class Figure {
  Name,
  Loan,
  Rate,
  Frequency,
  Term,
  Payment,
  PaymentWithCosts,
  Payments,
  Payoff,
  Interest,
  Paid,
  PointsAndFees,
  Apr,
  TotalCost,
  InterestSaved
};

// How a figure compares with the reference's.
enum class Verdict {
  None,  // not compared: the reference itself, a text, or a figure one of the two lacks
  Same,
  Better,
  Worse,
  Differs,  // more or less, neither better nor worse (the loan amount, the term)
};

struct FigureCell {
  QString Value;       // as the window shows it; "—" where the loan has none
  QString Difference;  // to the reference: "−$35.43 (better)", "same"; empty: none
  Verdict Mark = Verdict::None;
  QString Plain;            // for a file: plain numbers, dates as yyyy-mm-dd
  QString PlainDifference;  // the loan's less the reference's; dates in days
};

struct ComparisonRow {
  Figure Which;
  QString Caption;
  QString Hint;                   // what the figure is
  std::vector<FigureCell> Cells;  // one a loan
};

// The rows of Loans compared with Loans[Reference]: every figure, those of costs only
// where a loan has them.
std::vector<ComparisonRow> ComparisonRows(const std::vector<ComparedLoan>& Loans, int Reference,
                                          const NumberLocale& Locale);

// Where a loan's cumulative cost falls below the reference's for good, and where the
// reference's falls below the loan's.
struct CostCrossing {
  int Loan = 0;
  std::optional<Crossing> Cheaper;  // the loan (B) costs less than the reference (A) from then on
  std::optional<Crossing> Dearer;   // the reference costs less than the loan from then on
  // "B costs less than A from payment 87, March 2034, on."; "B never costs less than A."
  QString Words;
};
// One for each loan but the reference. Throws EScheduleError as CheaperFrom does.
std::vector<CostCrossing> CostCrossings(const std::vector<ComparedLoan>& Loans, int Reference);

// The comparison as a file: a line a figure, each loan's plain value, then each loan's
// difference to the reference.
QByteArray ComparisonCsv(const std::vector<ComparedLoan>& Loans, int Reference, const NumberLocale& Locale);
// As the table shows it, tab-separated: the headings, then each figure's line and under it
// the line of its differences; then where the costs cross.
QString ComparisonText(const std::vector<ComparedLoan>& Loans, int Reference, const NumberLocale& Locale);
// The printed comparison without its charts.
ScheduleReport ComparisonReportOf(const std::vector<ComparedLoan>& Loans, int Reference,
                                  const NumberLocale& Locale);

}  // namespace quorbel
