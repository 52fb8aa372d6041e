// A calculation mode is one row of data. Whatever differs between the modes is in the
// mode table: which field is the result, which increments span the grid and where their
// groups stand, the texts around the grid, the defaults after a math error, the printed
// chart's title and header, and what a grid cell stands for. Whatever belongs to one of
// the four quantities in every mode (its field's hints and default, its increments, its
// captions) is in the quantity table. A new mode is a new row. Texts are UTF-8.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "engine/numtext_append.h"

namespace quorbel {

// The calculation mode; its value is the index of the item of rgCalculate that selects
// it. CalcState::CalcMode holds the item a run found selected: no mode of the table
// when none was.
enum class Mode : int32_t { Payment = 0, LoanAmount = 1, InterestRate = 2, Term = 3 };

// The four quantities of a level-payment loan, each with a field of its own.
enum class Quantity { Loan, Rate, Term, Payment };

// The spread grid: column 0 and row 0 are headers, the user's case is the centre cell.
inline constexpr int kGridColumns = 8, kGridRows = 12;
inline constexpr int kCentreColumn = 4, kCentreRow = 6;

// One item of an increment group.
struct Increment {
  std::string_view Item;     // the radio button's text: "1000", "1/2's"
  double Step;               // currency units, or percentage points for the rate
  std::string_view Caption;  // kept for the chart: "$1000", "1/2%"
};

// What belongs to a quantity whatever the mode.
struct QuantityRow {
  Quantity Id;
  long double Default;          // its input when nothing else is known, and after a math error
  std::string_view InputHint;   // its field's hint as an input
  std::string_view ResultHint;  // ... as the result
  // Its increment group, for a quantity that can span an axis (none for the term).
  std::span<const Increment> Increments;
  std::string_view IncrementLabel;  // over its group: "Increment Loan Amounts By"
  std::string_view ChartIncrement;  // the chart's line, before the caption: "Loan Amounts incremented by "
  std::string_view ChartCaption;    // the chart's header: "Loan Amount:"
  NumberStyle ChartValue;           // and its value there
  int PlainDecimals;                // decimals of its plain number in an exported file
};

// The place of an increment group on the window.
enum class Side { Left, Right };

// Where a loan case takes a quantity from when a grid cell is turned into one.
enum class CaseSource {
  Row,     // the cell's row value
  Column,  // the cell's column value
  Cell,    // the cell's own value
  Input,   // the user's input of the run
  None     // left out: for the term, the loan runs until it is repaid
};

struct ModeRow {
  Mode Id;
  std::string_view Item;  // rgCalculate's item; "&&" shows one ampersand

  // The spread. Each cell holds the result for its row's and its column's values; the
  // rows' increment group stands left, the columns' right, any other group is hidden.
  Quantity Result;
  Quantity Rows, Columns;
  std::array<Quantity, 3> Inputs;  // read in this order
  // A cell's value from its row's and column's values, the whole term and the rate.
  double (*Cell)(int32_t Term, double Row, double Column, double Rate);
  NumberStyle ColumnHeader, RowHeader, Data;
  bool FirstColumnBare;     // the data cells of column 1 go without the prefix
  bool WritesCorner;        // the calculator writes the corner; else only the grid reset does
  std::string_view Corner;  // cell (0, 0)

  // The window.
  std::array<Quantity, 4> StyleOrder;  // the fields take their look in this order
  Side ShownFirst;                     // the increment group shown first
  std::string_view GridHint;
  std::span<const std::string_view, kGridRows - 1> SampleRows;  // the reset grid's headers
  std::span<const std::string_view, kGridColumns - 1> SampleColumns;
  std::array<Quantity, 3> Reset;  // back to their defaults after a math error, in this order
  Quantity ResetFocus;
  Quantity ChangeFocus;      // the focus once the window has changed to this mode
  Quantity ActivationFocus;  // the focus when the window is activated

  // The printed chart. Its two increment lines are the rows' and the columns'.
  std::string_view ChartTitle;
  std::array<Quantity, 3> ChartHeader;  // caption and value, top to bottom

  // A grid cell as a loan case.
  CaseSource Loan, Rate, Payment, Term;
};

// Every mode, in the order of rgCalculate's items.
std::span<const ModeRow> Modes();
const ModeRow& ModeOf(Mode Which);
// The mode of rgCalculate's item Index, or of the value Which; nullptr when it is no mode.
const ModeRow* FindMode(int32_t Index);
const ModeRow* FindMode(Mode Which);
const QuantityRow& QuantityOf(Quantity Which);
std::span<const QuantityRow> Quantities();

// The inputs a calculator run reads; those its mode does not read stay 0.
struct RunInputs {
  double Loan = 0, Rate = 0, Payment = 0;
  int32_t Term = 0;

  double Of(Quantity Which) const {
    switch (Which) {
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

// The numbers behind the grid after the latest complete run of a calculator.
struct SpreadRun {
  // False before the first run, once a run has begun to rewrite the grid and not
  // finished, and after a grid reset: the grid then shows no run's numbers.
  bool Complete = false;
  Mode Of = Mode::Payment;
  RunInputs Inputs;
  std::array<double, kGridRows> Rows{};                             // by grid row, 1 to 11
  std::array<double, kGridColumns> Columns{};                       // by grid column, 1 to 7
  std::array<std::array<double, kGridRows>, kGridColumns> Cells{};  // by [column][row]
};

// A loan that a grid cell stands for.
struct LoanCase {
  double Loan;                  // currency units, above 0
  double Rate;                  // annual rate in percent, 0 or above
  double Payment;               // monthly, above 0
  std::optional<int32_t> Term;  // months, 1 or more; none: the loan runs until it is repaid
};

// The loan case of grid cell (Col, Row) of Run, from the run's numbers. None for a
// header, a grid that no complete run filled, and a cell whose numbers make no loan: a
// value that is not finite, a loan or payment that is not above 0, a negative rate, a
// term that is not a whole number of months above 0 (a computed term of 0: never repaid).
std::optional<LoanCase> CellCase(const SpreadRun& Run, int Col, int Row);

}  // namespace quorbel
