// The one frame that all four calculators run; what differs between them is their row
// of the mode table. The frame's writes come in a fixed order so that a failure part-way
// leaves a well-defined grid behind.
#include "engine/spread.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string_view>

#include "engine/finance.h"

namespace quorbel {
namespace {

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

// The rate and the term as read from their texts; each text is read once a run.
struct ParsedTexts {
  double Interest = 0, Term = 0;
};

void Read(Quantity Q, const SpreadView& View, const ParsedTexts& Parsed, const NumberLocale& Locale,
          Inputs& In) {
  switch (Q) {
    case Quantity::Loan:
      In.Loan = static_cast<double>(View.LoanValue());
      break;
    case Quantity::Rate:
      In.Rate = Parsed.Interest;
      break;
    case Quantity::Payment:
      In.Payment = static_cast<double>(View.PaymentValue());
      break;
    case Quantity::Term:
      // The term goes through its own text, so a fraction or a value out of range
      // fails as a text that is no whole number.
      In.Term = ParseInt32(FormatGeneral(Parsed.Term, 15, Locale));
      break;
  }
}

// The step of the axis's increment group; stores its caption when one is selected.
double LookUpStep(Quantity Q, CalcState& State, const SpreadView& View) {
  int Index = -1;
  std::string* Caption = nullptr;
  switch (Q) {
    case Quantity::Loan:
      Index = View.LoanStepIndex(), Caption = &State.LoanStepText;
      break;
    case Quantity::Rate:
      Index = View.RateStepIndex(), Caption = &State.RateStepText;
      break;
    case Quantity::Payment:
      Index = View.PaymentStepIndex(), Caption = &State.PaymentStepText;
      break;
    case Quantity::Term:
      return 0;
  }
  const std::span<const Increment> Steps = QuantityOf(Q).Increments;
  if (Index < 0 || static_cast<size_t>(Index) >= Steps.size()) return 0;
  *Caption = Steps[static_cast<size_t>(Index)].Caption;
  return Steps[static_cast<size_t>(Index)].Step;
}

double AxisValue(double Centre, int Offset, double Step) {
  const long double V = Centre + static_cast<long double>(Offset) * Step;
  const double D = static_cast<double>(V);
  if (std::isinf(D) && std::isfinite(V)) throw EMathError("Floating point overflow");
  return D;
}

// The centre's value stands for the result quantity, the inputs for the others.
long double SummaryFactor(Quantity Q, const ModeRow& M, double Value, const Inputs& In) {
  return Q == M.Result ? Value : In.Of(Q);
}

void WriteSummary(const ModeRow& M, double Value, const Inputs& In, SpreadView& View) {
  SetQuantity(View, M.Result, Value);
  const long double Total =
      SummaryFactor(Quantity::Term, M, Value, In) * SummaryFactor(Quantity::Payment, M, Value, In);
  View.SetTotalPaid(Total);
  View.SetInterestPaid(Total - SummaryFactor(Quantity::Loan, M, Value, In));
}

constexpr int kColumns = kGridColumns - 1, kRows = kGridRows - 1;

// Every text of a run is written into one buffer, sized once for the locale, and handed
// to the view from there: no text of the grid costs an allocation.
class CellTexts {
 public:
  CellTexts(const ModeRow& M, const NumberLocale& Locale) : Locale(Locale) {
    const size_t Room = std::max(
        {StyledRoom(M.ColumnHeader, Locale), StyledRoom(M.RowHeader, Locale), StyledRoom(M.Data, Locale)});
    if (Room > sizeof Stack) {
      Heap.resize(Room);
      Data = Heap.data();
    }
  }
  CellTexts(const CellTexts&) = delete;
  CellTexts& operator=(const CellTexts&) = delete;

  std::string_view operator()(const NumberStyle& Style, double Value, bool Bare = false) {
    return {Data, static_cast<size_t>(WriteStyled(Data, Style, Value, Locale, Bare) - Data)};
  }

 private:
  const NumberLocale& Locale;
  char Stack[160];
  std::string Heap;
  char* Data = Stack;
};

}  // namespace

void SetQuantity(SpreadView& View, Quantity Which, long double Value) {
  switch (Which) {
    case Quantity::Loan:
      View.SetLoanValue(Value);
      break;
    case Quantity::Rate:
      View.SetInterestValue(static_cast<double>(Value));
      break;
    case Quantity::Term:
      View.SetTermValue(static_cast<double>(Value));
      break;
    case Quantity::Payment:
      View.SetPaymentValue(Value);
      break;
  }
}

void RunSpread(Mode Which, CalcState& State, SpreadView& View, const NumberLocale& Locale) {
  const ModeRow& M = ModeOf(Which);
  // What the window held when the calculation started, before the result is written.
  State.CalcMode = View.CalculateIndex();
  State.LastLoan = static_cast<double>(View.LoanValue());
  ParsedTexts Parsed;
  State.LastInterest = Parsed.Interest = InterestValue(View, Locale);
  State.LastTerm = Parsed.Term = TermValue(View, Locale);
  State.LastPayment = static_cast<double>(View.PaymentValue());
  // The inputs afresh from the controls, in the mode's order: a bad text fails before
  // anything is written.
  Inputs In;
  for (Quantity Q : M.Inputs) Read(Q, View, Parsed, Locale, In);
  // The two increments, then the axes around the user's values.
  const double RowStep = LookUpStep(M.Rows, State, View);
  const double ColumnStep = LookUpStep(M.Columns, State, View);
  double Row[kRows + 1], Column[kColumns + 1];
  for (int R = 1; R <= kRows; ++R) Row[R] = AxisValue(In.Of(M.Rows), R - kCentreRow, RowStep);
  for (int C = 1; C <= kColumns; ++C) Column[C] = AxisValue(In.Of(M.Columns), C - kCentreColumn, ColumnStep);

  // From here on the grid changes: its numbers are this run's once it is complete.
  SpreadRun& Run = State.LastRun;
  Run.Complete = false;
  Run.Of = Which;
  Run.Loan = In.Loan, Run.Rate = In.Rate, Run.Payment = In.Payment, Run.Term = In.Term;
  Run.Rows = {};
  Run.Columns = {};
  for (int R = 1; R <= kRows; ++R) Run.Rows[static_cast<size_t>(R)] = Row[R];
  for (int C = 1; C <= kColumns; ++C) Run.Columns[static_cast<size_t>(C)] = Column[C];

  // The numbers first, in the order of the writes below, then the texts: the financial
  // calls run back to back, which is what they cost alone. A call that fails stops the
  // numbers there; the writes then go as far as that call, and its error follows.
  double Centre = 0;
  int Computed = 0;  // calls done, the centre's counted right after cell (4, 6)
  std::exception_ptr Failure;
  try {
    for (int C = 1; C <= kColumns; ++C) {
      for (int R = 1; R <= kRows; ++R) {
        Run.Cells[static_cast<size_t>(C)][static_cast<size_t>(R)] =
            M.Cell(In.Term, Row[R], Column[C], In.Rate);
        ++Computed;
        if (C == kCentreColumn && R == kCentreRow) {
          Centre = M.Cell(In.Term, In.Of(M.Rows), In.Of(M.Columns), In.Rate);
          ++Computed;
        }
      }
    }
  } catch (...) {
    Failure = std::current_exception();
  }

  // Headers first: a failing cell leaves new headers over the old cells.
  CellTexts Text(M, Locale);
  if (M.WritesCorner) View.SetCell(0, 0, M.Corner);
  for (int C = 1; C <= kColumns; ++C) View.SetCell(C, 0, Text(M.ColumnHeader, Column[C]));
  for (int R = 1; R <= kRows; ++R) View.SetCell(0, R, Text(M.RowHeader, Row[R]));
  // Column by column; the summary right after the centre cell, so it is new exactly
  // when the centre is.
  int Written = 0;
  for (int C = 1; C <= kColumns; ++C) {
    const bool Bare = M.FirstColumnBare && C == 1;
    for (int R = 1; R <= kRows; ++R) {
      if (Written++ == Computed) std::rethrow_exception(Failure);
      View.SetCell(C, R, Text(M.Data, Run.Cells[static_cast<size_t>(C)][static_cast<size_t>(R)], Bare));
      if (C == kCentreColumn && R == kCentreRow) {
        if (Written++ == Computed) std::rethrow_exception(Failure);
        WriteSummary(M, Centre, In, View);
      }
    }
  }
  Run.Complete = true;
  // Only a complete run marks the centre and allows printing.
  View.HighlightCentre();
  View.AllowPrinting();
}

void PaymentSpread(CalcState& State, SpreadView& View, const NumberLocale& Locale) {
  RunSpread(Mode::Payment, State, View, Locale);
}
void LoanAmountSpread(CalcState& State, SpreadView& View, const NumberLocale& Locale) {
  RunSpread(Mode::LoanAmount, State, View, Locale);
}
void InterestRateSpread(CalcState& State, SpreadView& View, const NumberLocale& Locale) {
  RunSpread(Mode::InterestRate, State, View, Locale);
}
void TermSpread(CalcState& State, SpreadView& View, const NumberLocale& Locale) {
  RunSpread(Mode::Term, State, View, Locale);
}

}  // namespace quorbel
