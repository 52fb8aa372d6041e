// The spread calculators, one for each mode. Each fills the 8 x 12 grid around the
// user's case and the summary fields, talking to the window only through SpreadView.
#pragma once

#include <string>
#include <string_view>

#include "engine/modes.h"
#include "engine/numtext.h"

namespace quorbel {

// Calculation state kept by the main window for the whole run.
struct CalcState {
  Mode CalcMode = Mode::Payment;
  std::string LoanStepText = " ";
  std::string RateStepText = " ";
  std::string PaymentStepText = " ";
  double LastLoan = 0;
  double LastInterest = 0;
  double LastTerm = 0;
  double LastPayment = 0;
  // The numbers behind the grid, for turning a cell into a loan case (CellCase).
  SpreadRun LastRun;

  // The caption of a quantity's increment in use; none for the term, which has no
  // increments.
  const std::string* StepText(Quantity Which) const;
  std::string* StepText(Quantity Which);
};

// What a calculator reads from and writes to the main window. A quantity's field is
// read as the calculators need it: the loan and the payment by their stored values,
// the rate and the term by their texts.
class SpreadView {
 public:
  virtual ~SpreadView() = default;

  virtual int CalculateIndex() const = 0;  // selected item of rgCalculate
  // The selected item of a quantity's increment group (rgLoan, rgInterest, rgPayments);
  // -1 when nothing is selected, and for the term, which has none.
  virtual int StepIndex(Quantity Which) const = 0;
  virtual long double Value(Quantity Which) const = 0;  // the field's stored value
  virtual std::string Text(Quantity Which) const = 0;   // the field's text

  virtual void SetCell(int Col, int Row, std::string_view Text) = 0;  // valid during the call
  // Sets a field: the loan and the payment keep Value in extended precision; the rate
  // is shown and kept as a double with 3 decimals, the term as a double of whole months.
  virtual void SetValue(Quantity Which, long double Value) = 0;
  virtual void SetTotalPaid(long double Value) = 0;
  virtual void SetInterestPaid(long double Value) = 0;
  virtual void HighlightCentre() = 0;  // select (4, 6), colour column 4 and row 6
  virtual void AllowPrinting() = 0;
};

// The calculator of a mode. It may throw EConvertError (a bad rate or term text) or
// EMathError; whatever was written before the failure stays. The rate and term are read
// as ParseFloat of the edits' texts; where a whole term is needed, that value goes
// through FormatGeneral(value, 15) and ParseInt32. Writes come in this order: CalcMode
// and the four Last fields, the two step captions, the corner (if the mode writes it),
// column headers, row headers, data cells column by column with the result field,
// edtTotalPaid and edtInterestPaid right after cell (4, 6), then HighlightCentre and
// AllowPrinting. State.LastRun is complete only after a complete run; a run that fails
// before it writes to the grid leaves it as it was.
void RunSpread(Mode Which, CalcState& State, SpreadView& View, const NumberLocale& Locale);

}  // namespace quorbel
