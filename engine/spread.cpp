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

// A quantity's input from what the run read at its start. The term goes through its
// own text, so a fraction or a value out of range fails as a text that is no whole
// number.
void Read(Quantity Q, const CalcState& State, const NumberLocale& Locale, RunInputs& In) {
  switch (Q) {
    case Quantity::Loan:
      In.Loan = State.LastLoan;
      break;
    case Quantity::Rate:
      In.Rate = State.LastInterest;
      break;
    case Quantity::Payment:
      In.Payment = State.LastPayment;
      break;
    case Quantity::Term:
      In.Term = ParseInt32(FormatGeneral(State.LastTerm, 15, Locale));
      break;
  }
}

double TextValue(Quantity Q, const SpreadView& View, const NumberLocale& Locale) {
  return static_cast<double>(ParseFloat(View.Text(Q), Locale));
}

// The step of the axis's increment group; stores its caption when one is selected.
double LookUpStep(Quantity Q, CalcState& State, const SpreadView& View) {
  const std::span<const Increment> Steps = QuantityOf(Q).Increments;
  const int Index = View.StepIndex(Q);
  if (Index < 0 || static_cast<size_t>(Index) >= Steps.size()) return 0;
  *State.StepText(Q) = Steps[static_cast<size_t>(Index)].Caption;
  return Steps[static_cast<size_t>(Index)].Step;
}

double AxisValue(double Centre, int Offset, double Step) {
  const long double V = Centre + static_cast<long double>(Offset) * Step;
  const double D = static_cast<double>(V);
  if (std::isinf(D) && std::isfinite(V)) throw EMathError("Floating point overflow");
  return D;
}

// The centre's value stands for the result quantity, the inputs for the others.
long double SummaryFactor(Quantity Q, const ModeRow& M, double Value, const RunInputs& In) {
  return Q == M.Result ? Value : In.Of(Q);
}

void WriteSummary(const ModeRow& M, double Value, const RunInputs& In, SpreadView& View) {
  View.SetValue(M.Result, Value);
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

const std::string* CalcState::StepText(Quantity Which) const {
  switch (Which) {
    case Quantity::Loan:
      return &LoanStepText;
    case Quantity::Rate:
      return &RateStepText;
    case Quantity::Payment:
      return &PaymentStepText;
    case Quantity::Term:
      break;
  }
  return nullptr;
}

std::string* CalcState::StepText(Quantity Which) {
  return const_cast<std::string*>(static_cast<const CalcState&>(*this).StepText(Which));
}

void RunSpread(Mode Which, CalcState& State, SpreadView& View, const NumberLocale& Locale) {
  const ModeRow& M = ModeOf(Which);
  // What the window held when the calculation started, before the result is written.
  State.CalcMode = static_cast<Mode>(View.CalculateIndex());
  State.LastLoan = static_cast<double>(View.Value(Quantity::Loan));
  State.LastInterest = TextValue(Quantity::Rate, View, Locale);
  State.LastTerm = TextValue(Quantity::Term, View, Locale);
  State.LastPayment = static_cast<double>(View.Value(Quantity::Payment));
  // The mode's inputs, in its order: a bad text fails before anything is written.
  RunInputs In;
  for (Quantity Q : M.Inputs) Read(Q, State, Locale, In);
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
  Run.Inputs = In;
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

}  // namespace quorbel
