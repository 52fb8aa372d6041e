/*
 * Describes the four calculations as data and turns one computed grid cell back into a loan. The
 * mode table ties each result to the quantities on the grid's axes, the finance function that
 * fills a cell, and the texts and number styles around it; the quantity table holds defaults,
 * prompts and step lists. Both are constant and indexed by enumerator value, which a compile-time
 * check enforces. CellCase looks up the run's mode, reads each loan figure from the row, column,
 * cell or inputs as that mode directs, and gives no case when a figure makes no sense.
 */
#include "engine/modes.h"

#include <cmath>
#include <limits>
#include <string>

#include "engine/finance.h"

namespace quorbel {
namespace {

using Q = Quantity;
using K = NumberStyle::Kind;

constexpr Increment kLoanSteps[] = {
    {"100", 100, "$100"},    {"250", 250, "$250"},    {"500", 500, "$500"},
    {"1000", 1000, "$1000"}, {"2000", 2000, "$2000"}, {"2500", 2500, "$2500"},
    {"3000", 3000, "$3000"}, {"4000", 4000, "$4000"}, {"5000", 5000, "$5000"}};
// Each step is a multiple of 1/8, which binary floating point holds exactly, so adding steps to a
// rate such as 8.75 brings in no rounding error.
constexpr Increment kRateSteps[] = {
    {"1/8's", 0.125, "1/8%"}, {"1/4's", 0.25, "1/4%"}, {"3/8's", 0.375, "3/8%"}, {"1/2's", 0.5, "1/2%"},
    {"5/8's", 0.625, "5/8%"}, {"3/4's", 0.75, "3/4%"}, {"7/8's", 0.875, "7/8%"}, {"1 %", 1.0, "1%"}};
constexpr Increment kPaymentSteps[] = {{"10", 10, "$10"},    {"25", 25, "$25"},    {"50", 50, "$50"},
                                       {"75", 75, "$75"},    {"100", 100, "$100"}, {"125", 125, "$125"},
                                       {"150", 150, "$150"}, {"175", 175, "$175"}, {"200", 200, "$200"}};

constexpr NumberStyle kAmountValue{"", K::Currency, 10, 2, ""};

// Rows stand in the order of Quantity's values because QuantityOf indexes by them. The four
// defaults form one consistent loan: 100000 at 8.75 % over 360 months costs 786.70 a month. Term
// has an empty step list, and no mode puts it on a grid axis.
constexpr QuantityRow kQuantities[] = {
    {Q::Loan, 100000.0L, "Enter Loan Amount", "Calculated Loan Amount", kLoanSteps,
     "Increment Loan Amounts By", "Loan Amounts incremented by ", "Loan Amount:", kAmountValue, 2},
    {Q::Rate,
     8.75L,
     "Enter Interest Rate",
     "Calculated Interest Rate",
     kRateSteps,
     "Increment Interest Rates By",
     "Interest Rates incremented by ",
     "Interest Rate:",
     {"", K::General, 15, 0, "%"},
     3},
    {Q::Term,
     360.0L,
     "Enter Term in Months",
     "Calculated Term in Months",
     {},
     "",
     "",
     "Term:",
     {"", K::General, 15, 0, " months"},
     2},
    {Q::Payment, 786.7L, "Enter Monthly Payment", "Calculated Monthly Payment", kPaymentSteps,
     "Increment Payments By", "Payment Amounts incremented by ", "Payment:", kAmountValue, 2},
};

// The grid reset's sample headers: fixed texts, whatever the locale and the inputs.
constexpr std::string_view kLoanSampleRows[] = {" $95,000",  " $96,000",  " $97,000",  " $98,000",
                                                " $99,000",  " $100,000", " $101,000", " $102,000",
                                                " $103,000", " $104,000", " $105,000"};
// The one-digit rates carry a leading space so that they are as wide as "10.00%".
constexpr std::string_view kRateSampleRows[] = {" 7.50%", " 7.75%", " 8.00%", " 8.25%", " 8.50%", " 8.75%",
                                                " 9.00%", " 9.25%", " 9.50%", " 9.75%", "10.00%"};
constexpr std::string_view kRateSampleColumns[] = {"8.00%", "8.25%", "8.50%", "8.75%",
                                                   "9.00%", "9.25%", "9.50%"};
constexpr std::string_view kPaymentSampleColumns[] = {"$650.00", "$700.00", "$750.00", "$800.00",
                                                      "$850.00", "$900.00", "$950.00"};

// The four cell functions share one signature so that the mode table can hold any of them: the
// term, the row's value, the column's value, then a rate that only TermCell reads. Each adapts
// that order to its finance function.
double PaymentCell(int32_t Term, double Loan, double Rate, double) {
  // MonthlyPayment wants a monthly fraction, not a percentage: 9 becomes 0.0075. Dividing in long
  // double and rounding once to double matches what LoanAmount does inside, so both directions
  // work with the same monthly rate.
  const double Monthly = static_cast<double>(static_cast<long double>(Rate) / 1200.0L);
  return MonthlyPayment(Term, Loan, Monthly);
}
double LoanCell(int32_t Term, double Payment, double Rate, double) { return LoanAmount(Term, Rate, Payment); }
double RateCell(int32_t Term, double Loan, double Payment, double) { return SolveRate(Term, Loan, Payment); }
// The term is the unknown here, so the first argument is ignored and the rate, which is on neither
// axis, arrives in the fourth.
double TermCell(int32_t, double Loan, double Payment, double Rate) { return TermMonths(Loan, Payment, Rate); }

constexpr NumberStyle kRateColumnHeader{"  ", K::General, 5, 0, "%"};
constexpr NumberStyle kPaymentColumnHeader{"  ", K::Currency, 5, 2, ""};
constexpr NumberStyle kLoanRowHeader{" ", K::Currency, 10, 0, ""};
constexpr NumberStyle kPaymentRowHeader{" ", K::Currency, 10, 2, ""};

using C = CaseSource;

// Within a row, several fields must change together. Rows and Columns name the axes, Cell expects
// its second and third arguments in that order, and the Loan, Rate, Payment and Term sources at
// the end must point at the same axes, or CellCase would read one quantity as another. In the
// payment mode, for example, the loan comes from the row, the rate from the column, the payment
// from the cell and the term from the inputs.
constexpr ModeRow kModes[] = {
    {.Id = Mode::Payment,
     .Item = "PMT (P && I)",
     .Result = Q::Payment,
     .Rows = Q::Loan,
     .Columns = Q::Rate,
     .Inputs = {Q::Loan, Q::Term, Q::Rate},
     .Cell = PaymentCell,
     .ColumnHeader = kRateColumnHeader,
     .RowHeader = kLoanRowHeader,
     .Data = {" ", K::Currency, 10, 2, ""},
     .FirstColumnBare = false,
     .WritesCorner = true,
     .Corner = " Loan / Rate",
     .StyleOrder = {Q::Payment, Q::Loan, Q::Term, Q::Rate},
     .ShownFirst = Side::Left,
     .GridHint = " Grid is displaying Payment Amounts",
     .SampleRows = kLoanSampleRows,
     .SampleColumns = kRateSampleColumns,
     .Reset = {Q::Loan, Q::Rate, Q::Term},
     .ResetFocus = Q::Loan,
     .ChangeFocus = Q::Loan,
     .ActivationFocus = Q::Loan,
     .ChartTitle = "Chart of Monthly Payments",
     .ChartHeader = {Q::Loan, Q::Rate, Q::Term},
     .Loan = C::Row,
     .Rate = C::Column,
     .Payment = C::Cell,
     .Term = C::Input},
    {.Id = Mode::LoanAmount,
     .Item = "Loans",
     .Result = Q::Loan,
     .Rows = Q::Payment,
     .Columns = Q::Rate,
     .Inputs = {Q::Rate, Q::Term, Q::Payment},
     .Cell = LoanCell,
     .ColumnHeader = kRateColumnHeader,
     .RowHeader = kPaymentRowHeader,
     .Data = {" ", K::Currency, 10, 0, ""},
     .FirstColumnBare = false,
     .WritesCorner = false,
     .Corner = " Pmt / Rate",
     .StyleOrder = {Q::Loan, Q::Payment, Q::Term, Q::Rate},
     .ShownFirst = Side::Right,
     .GridHint = " Grid is displaying Loan Amounts",
     .SampleRows = kRateSampleRows,
     .SampleColumns = kPaymentSampleColumns,
     .Reset = {Q::Payment, Q::Rate, Q::Term},
     .ResetFocus = Q::Payment,
     .ChangeFocus = Q::Term,
     .ActivationFocus = Q::Payment,
     .ChartTitle = "Chart of Loan Amounts",
     .ChartHeader = {Q::Term, Q::Rate, Q::Payment},
     .Loan = C::Cell,
     .Rate = C::Column,
     .Payment = C::Row,
     .Term = C::Input},
    {.Id = Mode::InterestRate,
     .Item = "Rates",
     .Result = Q::Rate,
     .Rows = Q::Loan,
     .Columns = Q::Payment,
     .Inputs = {Q::Loan, Q::Term, Q::Payment},
     .Cell = RateCell,
     .ColumnHeader = kPaymentColumnHeader,
     .RowHeader = kLoanRowHeader,
     .Data = {" ", K::Fixed, 5, 3, "%"},
     .FirstColumnBare = false,
     .WritesCorner = false,
     .Corner = " Loan / Pmt",
     .StyleOrder = {Q::Payment, Q::Loan, Q::Term, Q::Rate},
     .ShownFirst = Side::Left,
     .GridHint = " Grid is displaying Interest Rates",
     .SampleRows = kLoanSampleRows,
     .SampleColumns = kPaymentSampleColumns,
     .Reset = {Q::Term, Q::Loan, Q::Payment},
     .ResetFocus = Q::Loan,
     .ChangeFocus = Q::Loan,
     .ActivationFocus = Q::Loan,
     .ChartTitle = "Chart of Interest Rates",
     .ChartHeader = {Q::Loan, Q::Payment, Q::Term},
     .Loan = C::Row,
     .Rate = C::Cell,
     .Payment = C::Column,
     .Term = C::Input},
    {.Id = Mode::Term,
     .Item = "Term (months)",
     .Result = Q::Term,
     .Rows = Q::Loan,
     .Columns = Q::Payment,
     .Inputs = {Q::Loan, Q::Rate, Q::Payment},
     .Cell = TermCell,
     .ColumnHeader = kPaymentColumnHeader,
     .RowHeader = kLoanRowHeader,
     .Data = {" ", K::Fixed, 5, 2, ""},
     .FirstColumnBare = true,
     .WritesCorner = false,
     .Corner = " Loan / Pmt",
     .StyleOrder = {Q::Payment, Q::Loan, Q::Term, Q::Rate},
     .ShownFirst = Side::Left,
     .GridHint = " Grid is displaying Term in Months",
     .SampleRows = kLoanSampleRows,
     .SampleColumns = kPaymentSampleColumns,
     .Reset = {Q::Rate, Q::Loan, Q::Payment},
     .ResetFocus = Q::Loan,
     .ChangeFocus = Q::Loan,
     .ActivationFocus = Q::Loan,
     .ChartTitle = "Chart of Terms in Months",
     .ChartHeader = {Q::Loan, Q::Rate, Q::Payment},
     // The cell's fractional term is where the loan is repaid; the case leaves it out.
     .Loan = C::Row,
     .Rate = C::Input,
     .Payment = C::Column,
     .Term = C::None},
};

// The table is indexed by the mode's value.
constexpr bool InOrder() {
  for (size_t I = 0; I < std::size(kModes); ++I)
    if (static_cast<size_t>(kModes[I].Id) != I) return false;
  for (size_t I = 0; I < std::size(kQuantities); ++I)
    if (static_cast<size_t>(kQuantities[I].Id) != I) return false;
  return true;
}
// A row moved out of place stops the build, where ModeOf or QuantityOf would otherwise return the
// wrong row. Only rows that are present get compared, so a new enumerator needs its own row at the
// matching index.
static_assert(InOrder());

// Whether Value makes sense as Which in a loan.
bool Usable(Quantity Which, double Value) {
  if (!std::isfinite(Value)) return false;
  // A rate of 0 is an interest-free loan and is accepted, while a zero loan, payment or term is
  // not. TermMonths returns 0 when the payment does not exceed the interest, as with 900 a month
  // on 100000 at 12 %, where interest alone is 1000; such a cell therefore gives no case.
  return Which == Quantity::Rate ? Value >= 0 : Value > 0;
}

// Which matters only for Input; the other sources are found by position. Col and Row must already
// be within the grid, as CellCase ensures.
std::optional<double> Take(CaseSource From, Quantity Which, const SpreadRun& Run, int Col, int Row) {
  switch (From) {
    case CaseSource::Row:
      return Run.Rows[static_cast<size_t>(Row)];
    case CaseSource::Column:
      return Run.Columns[static_cast<size_t>(Col)];
    case CaseSource::Cell:
      // Cells are stored column first, then row.
      return Run.Cells[static_cast<size_t>(Col)][static_cast<size_t>(Row)];
    case CaseSource::Input:
      return Run.Inputs.Of(Which);
    case CaseSource::None:
      break;
  }
  return std::nullopt;
}

// A solved term that the grid shows as a whole number of months ("360.00") is the loan's
// term: its last payment then settles the cents left over, where running until the loan
// is repaid would add a payment of those few cents.
std::optional<double> ShownWholeTerm(double Term, const NumberStyle& Shown) {
  if (!std::isfinite(Term) || Term <= 0) return std::nullopt;
  // Rounding to the decimals on display decides what counts as whole: with two decimals 359.996
  // reads "360.00" and gives 360, while 359.99 gives nothing. The fixed locale makes the decimal
  // separator a point, which the search below relies on.
  const std::string Text = FormatFixed(Term, 18, Shown.D, NumberLocale::UnitedStates());
  const size_t Point = Text.find('.');
  if (Point != std::string::npos && Text.find_first_not_of('0', Point + 1) != std::string::npos)
    return std::nullopt;
  // A term that shows as "0.00" becomes 0 here, and CellCase then refuses it through Usable.
  return std::round(Term);
}

}  // namespace

std::span<const ModeRow> Modes() { return kModes; }

// There is no range check, so Which must be a real enumerator; FindMode is the lookup for an index
// that may be out of range, and answers null.
const ModeRow& ModeOf(Mode Which) { return kModes[static_cast<size_t>(Which)]; }

const ModeRow* FindMode(int32_t Index) {
  if (Index < 0 || static_cast<size_t>(Index) >= std::size(kModes)) return nullptr;
  return &kModes[static_cast<size_t>(Index)];
}

const ModeRow* FindMode(Mode Which) { return FindMode(static_cast<int32_t>(Which)); }

const QuantityRow& QuantityOf(Quantity Which) { return kQuantities[static_cast<size_t>(Which)]; }

std::span<const QuantityRow> Quantities() { return kQuantities; }

std::optional<LoanCase> CellCase(const SpreadRun& Run, int Col, int Row) {
  // The bounds are tested before anything is indexed. Position 0 on either axis is refused as
  // well, so values start at 1.
  if (!Run.Complete || Col < 1 || Col >= kGridColumns || Row < 1 || Row >= kGridRows) return std::nullopt;
  const ModeRow& M = ModeOf(Run.Of);
  // The cell's own value must make sense even where the case leaves it out.
  if (!Usable(M.Result, Run.Cells[static_cast<size_t>(Col)][static_cast<size_t>(Row)])) return std::nullopt;
  const std::optional<double> Loan = Take(M.Loan, Quantity::Loan, Run, Col, Row);
  const std::optional<double> Rate = Take(M.Rate, Quantity::Rate, Run, Col, Row);
  const std::optional<double> Payment = Take(M.Payment, Quantity::Payment, Run, Col, Row);
  std::optional<double> Term = Take(M.Term, Quantity::Term, Run, Col, Row);
  // An empty Term is not refused here, because the term mode names no source for it.
  if (!Loan || !Rate || !Payment) return std::nullopt;
  if (!Usable(Quantity::Loan, *Loan) || !Usable(Quantity::Rate, *Rate) ||
      !Usable(Quantity::Payment, *Payment))
    return std::nullopt;
  LoanCase Case{*Loan, *Rate, *Payment, std::nullopt};
  // Only a solved term can be filled in from the cell. One that shows as a fraction, such as
  // 347.25, leaves the case without a term, meaning the loan runs until it is repaid.
  if (!Term && M.Result == Quantity::Term)
    Term = ShownWholeTerm(Run.Cells[static_cast<size_t>(Col)][static_cast<size_t>(Row)], M.Data);
  if (Term) {
    // The term must be a whole number that fits int32_t before the cast below, since converting an
    // out-of-range double is undefined. An entered term of 180.5 gives no case rather than a
    // truncated one.
    if (!Usable(Quantity::Term, *Term) || *Term != std::floor(*Term) ||
        *Term > std::numeric_limits<int32_t>::max())
      return std::nullopt;
    Case.Term = static_cast<int32_t>(*Term);
  }
  return Case;
}

}  // namespace quorbel
