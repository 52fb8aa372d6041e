// The one frame that all four calculators run. A mode is only a row of data: which
// quantities span the axes, the order its inputs are read in, the function of a
// cell, the text styles and the summary it writes. The frame's writes come in a fixed
// order so that a failure part-way leaves a well-defined grid behind.
#include "engine/spread.h"

#include <cmath>
#include <string_view>

#include "engine/finance.h"
#include "engine/numtext_append.h"

namespace quorbel {
namespace {

enum class Quantity { Loan, Rate, Term, Payment };

struct Increment {
  double Step;
  const char* Caption;
};

constexpr Increment kLoanSteps[] = {{100, "$100"},   {250, "$250"},   {500, "$500"},
                                    {1000, "$1000"}, {2000, "$2000"}, {2500, "$2500"},
                                    {3000, "$3000"}, {4000, "$4000"}, {5000, "$5000"}};
constexpr Increment kRateSteps[] = {{0.125, "1/8%"}, {0.25, "1/4%"}, {0.375, "3/8%"}, {0.5, "1/2%"},
                                    {0.625, "5/8%"}, {0.75, "3/4%"}, {0.875, "7/8%"}, {1.0, "1%"}};
constexpr Increment kPaymentSteps[] = {{10, "$10"},   {25, "$25"},   {50, "$50"},
                                       {75, "$75"},   {100, "$100"}, {125, "$125"},
                                       {150, "$150"}, {175, "$175"}, {200, "$200"}};

enum class Style { General, Fixed, Currency };

struct TextStyle {
  std::string_view Prefix;
  Style Kind;
  int P;
  int D;
  std::string_view Suffix;
};

// The centre cell's function value, its factors in the total paid, and what the
// interest paid is taken from.
enum class Factor { Value, Term, Payment, Loan };
enum class ResultEdit { Payment, Loan, Interest, Term };

struct Mode {
  Quantity Inputs[3];  // step 3, in reading order
  Quantity Rows, Columns;
  bool WritesCorner;
  double (*Cell)(int32_t Term, double Row, double Column, double Rate);
  TextStyle ColumnHeader, RowHeader, Data;
  bool FirstColumnBare;  // column 1 without the leading blank
  ResultEdit Result;
  Factor TotalA, TotalB;  // edtTotalPaid = A * B
  Factor Principal;       // edtInterestPaid = total - this
};

double PaymentCell(int32_t Term, double Loan, double Rate, double) {
  const double Monthly = static_cast<double>(static_cast<long double>(Rate) / 1200.0L);
  return MonthlyPayment(Term, Loan, Monthly);
}
double LoanCell(int32_t Term, double Payment, double Rate, double) { return LoanAmount(Term, Rate, Payment); }
double RateCell(int32_t Term, double Loan, double Payment, double) { return SolveRate(Term, Loan, Payment); }
double TermCell(int32_t, double Loan, double Payment, double Rate) { return TermMonths(Loan, Payment, Rate); }

constexpr TextStyle kRateHeader{"  ", Style::General, 5, 0, "%"};
constexpr TextStyle kPaymentColumnHeader{"  ", Style::Currency, 5, 2, ""};
constexpr TextStyle kLoanRowHeader{" ", Style::Currency, 10, 0, ""};
constexpr TextStyle kPaymentRowHeader{" ", Style::Currency, 10, 2, ""};

constexpr Mode kModes[] = {
    // 0: payments for loan amounts by rates
    {{Quantity::Loan, Quantity::Term, Quantity::Rate},
     Quantity::Loan,
     Quantity::Rate,
     true,
     PaymentCell,
     kRateHeader,
     kLoanRowHeader,
     {" ", Style::Currency, 10, 2, ""},
     false,
     ResultEdit::Payment,
     Factor::Value,
     Factor::Term,
     Factor::Loan},
    // 1: loan amounts for payments by rates
    {{Quantity::Rate, Quantity::Term, Quantity::Payment},
     Quantity::Payment,
     Quantity::Rate,
     false,
     LoanCell,
     kRateHeader,
     kPaymentRowHeader,
     {" ", Style::Currency, 10, 0, ""},
     false,
     ResultEdit::Loan,
     Factor::Term,
     Factor::Payment,
     Factor::Value},
    // 2: rates for loan amounts by payments
    {{Quantity::Loan, Quantity::Term, Quantity::Payment},
     Quantity::Loan,
     Quantity::Payment,
     false,
     RateCell,
     kPaymentColumnHeader,
     kLoanRowHeader,
     {" ", Style::Fixed, 5, 3, "%"},
     false,
     ResultEdit::Interest,
     Factor::Term,
     Factor::Payment,
     Factor::Loan},
    // 3: terms for loan amounts by payments
    {{Quantity::Loan, Quantity::Rate, Quantity::Payment},
     Quantity::Loan,
     Quantity::Payment,
     false,
     TermCell,
     kPaymentColumnHeader,
     kLoanRowHeader,
     {" ", Style::Fixed, 5, 2, ""},
     true,
     ResultEdit::Term,
     Factor::Value,
     Factor::Payment,
     Factor::Loan},
};

std::string Text(const TextStyle& S, double Value, bool Bare, const NumberLocale& Locale) {
  std::string Out;
  if (!Bare) Out += S.Prefix;
  switch (S.Kind) {
    case Style::General:
      detail::AppendGeneral(Out, Value, S.P, Locale);
      break;
    case Style::Fixed:
      detail::AppendFixed(Out, Value, S.P, S.D, Locale);
      break;
    case Style::Currency:
      detail::AppendCurrency(Out, Value, S.P, S.D, Locale);
      break;
  }
  Out += S.Suffix;
  return Out;
}

struct Inputs {
  double Loan = 0, Rate = 0, Payment = 0;
  int32_t Term = 0;

  double Of(Quantity Q) const {
    switch (Q) {
      case Quantity::Loan:
        return Loan;
      case Quantity::Rate:
        return Rate;
      case Quantity::Payment:
        return Payment;
      case Quantity::Term:
        break;
    }
    return Term;
  }
};

double InterestValue(const SpreadView& View, const NumberLocale& Locale) {
  return static_cast<double>(ParseFloat(View.InterestText(), Locale));
}
double TermValue(const SpreadView& View, const NumberLocale& Locale) {
  return static_cast<double>(ParseFloat(View.TermText(), Locale));
}

void Read(Quantity Q, const SpreadView& View, const NumberLocale& Locale, Inputs& In) {
  switch (Q) {
    case Quantity::Loan:
      In.Loan = static_cast<double>(View.LoanValue());
      break;
    case Quantity::Rate:
      In.Rate = InterestValue(View, Locale);
      break;
    case Quantity::Payment:
      In.Payment = static_cast<double>(View.PaymentValue());
      break;
    case Quantity::Term:
      // The term goes through its own text, so a fraction or a value out of range
      // fails as a text that is no whole number.
      In.Term = ParseInt32(FormatGeneral(TermValue(View, Locale), 15, Locale));
      break;
  }
}

// The step of the axis's increment group; stores its caption when one is selected.
double LookUpStep(Quantity Q, CalcState& State, const SpreadView& View) {
  const Increment* Table;
  int Count, Index;
  std::string* Caption;
  switch (Q) {
    case Quantity::Loan:
      Table = kLoanSteps, Count = 9, Index = View.LoanStepIndex(), Caption = &State.LoanStepText;
      break;
    case Quantity::Rate:
      Table = kRateSteps, Count = 8, Index = View.RateStepIndex(), Caption = &State.RateStepText;
      break;
    default:
      Table = kPaymentSteps, Count = 9, Index = View.PaymentStepIndex(), Caption = &State.PaymentStepText;
      break;
  }
  if (Index < 0 || Index >= Count) return 0;
  *Caption = Table[Index].Caption;
  return Table[Index].Step;
}

double AxisValue(double Centre, int Offset, double Step) {
  const long double V = Centre + static_cast<long double>(Offset) * Step;
  const double D = static_cast<double>(V);
  if (std::isinf(D) && std::isfinite(V)) throw EMathError("Floating point overflow");
  return D;
}

long double FactorOf(Factor F, double Value, const Inputs& In) {
  switch (F) {
    case Factor::Value:
      return Value;
    case Factor::Term:
      return In.Term;
    case Factor::Payment:
      return In.Payment;
    case Factor::Loan:
      break;
  }
  return In.Loan;
}

void WriteSummary(const Mode& M, double Value, const Inputs& In, SpreadView& View) {
  switch (M.Result) {
    case ResultEdit::Payment:
      View.SetPaymentValue(Value);
      break;
    case ResultEdit::Loan:
      View.SetLoanValue(Value);
      break;
    case ResultEdit::Interest:
      View.SetInterestValue(Value);
      break;
    case ResultEdit::Term:
      View.SetTermValue(Value);
      break;
  }
  const long double Total = FactorOf(M.TotalA, Value, In) * FactorOf(M.TotalB, Value, In);
  View.SetTotalPaid(Total);
  View.SetInterestPaid(Total - FactorOf(M.Principal, Value, In));
}

constexpr int kColumns = 7, kRows = 11, kCentreColumn = 4, kCentreRow = 6;

void RunSpread(int ModeIndex, CalcState& State, SpreadView& View, const NumberLocale& Locale) {
  const Mode& M = kModes[ModeIndex];
  // What the window held when the calculation started, before the result is written.
  State.CalcMode = View.CalculateIndex();
  State.LastLoan = static_cast<double>(View.LoanValue());
  State.LastInterest = InterestValue(View, Locale);
  State.LastTerm = TermValue(View, Locale);
  State.LastPayment = static_cast<double>(View.PaymentValue());
  // The inputs afresh from the controls, in the mode's order: a bad text fails before
  // anything is written.
  Inputs In;
  for (Quantity Q : M.Inputs) Read(Q, View, Locale, In);
  // The two increments, then the axes around the user's values.
  const double RowStep = LookUpStep(M.Rows, State, View);
  const double ColumnStep = LookUpStep(M.Columns, State, View);
  double Row[kRows + 1], Column[kColumns + 1];
  for (int R = 1; R <= kRows; ++R) Row[R] = AxisValue(In.Of(M.Rows), R - kCentreRow, RowStep);
  for (int C = 1; C <= kColumns; ++C) Column[C] = AxisValue(In.Of(M.Columns), C - kCentreColumn, ColumnStep);
  // Headers first: a failing cell leaves new headers over the old cells.
  if (M.WritesCorner) View.SetCell(0, 0, " Loan / Rate");
  for (int C = 1; C <= kColumns; ++C) View.SetCell(C, 0, Text(M.ColumnHeader, Column[C], false, Locale));
  for (int R = 1; R <= kRows; ++R) View.SetCell(0, R, Text(M.RowHeader, Row[R], false, Locale));
  // Column by column; the summary right after the centre cell, so it is new exactly
  // when the centre is.
  for (int C = 1; C <= kColumns; ++C) {
    const bool Bare = M.FirstColumnBare && C == 1;
    for (int R = 1; R <= kRows; ++R) {
      const double V = M.Cell(In.Term, Row[R], Column[C], In.Rate);
      View.SetCell(C, R, Text(M.Data, V, Bare, Locale));
      if (C == kCentreColumn && R == kCentreRow) {
        const double Centre = M.Cell(In.Term, In.Of(M.Rows), In.Of(M.Columns), In.Rate);
        WriteSummary(M, Centre, In, View);
      }
    }
  }
  // Only a complete run marks the centre and allows printing.
  View.HighlightCentre();
  View.AllowPrinting();
}

}  // namespace

void PaymentSpread(CalcState& State, SpreadView& View, const NumberLocale& Locale) {
  RunSpread(0, State, View, Locale);
}
void LoanAmountSpread(CalcState& State, SpreadView& View, const NumberLocale& Locale) {
  RunSpread(1, State, View, Locale);
}
void InterestRateSpread(CalcState& State, SpreadView& View, const NumberLocale& Locale) {
  RunSpread(2, State, View, Locale);
}
void TermSpread(CalcState& State, SpreadView& View, const NumberLocale& Locale) {
  RunSpread(3, State, View, Locale);
}

}  // namespace quorbel
