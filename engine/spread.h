// The four spread calculators. Each fills the 8 x 12 grid around the user's case and
// the summary fields, talking to the window only through SpreadView.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/modes.h"
#include "engine/numtext.h"

namespace quorbel {

// Calculation state kept by the main window for the whole run.
struct CalcState {
  int32_t CalcMode = 0;
  std::string LoanStepText = " ";
  std::string RateStepText = " ";
  std::string PaymentStepText = " ";
  double LastLoan = 0;
  double LastInterest = 0;
  double LastTerm = 0;
  double LastPayment = 0;
  // The numbers behind the grid, for turning a cell into a loan case (CellCase).
  SpreadRun LastRun;
};

// What a calculator reads from and writes to the main window.
class SpreadView {
 public:
  virtual ~SpreadView() = default;

  virtual int CalculateIndex() const = 0;        // selected item of rgCalculate
  virtual int LoanStepIndex() const = 0;         // rgLoan, -1 when nothing is selected
  virtual int RateStepIndex() const = 0;         // rgInterest
  virtual int PaymentStepIndex() const = 0;      // rgPayments
  virtual long double LoanValue() const = 0;     // edtLoan's stored value
  virtual long double PaymentValue() const = 0;  // edtPayment's stored value
  virtual std::string InterestText() const = 0;  // edtInterest's text
  virtual std::string TermText() const = 0;      // edtTerm's text

  virtual void SetCell(int Col, int Row, std::string_view Text) = 0;  // valid during the call
  virtual void SetLoanValue(long double Value) = 0;
  virtual void SetPaymentValue(long double Value) = 0;
  virtual void SetInterestValue(double Value) = 0;  // shown and kept with 3 decimals
  virtual void SetTermValue(double Value) = 0;      // shown and kept as whole months
  virtual void SetTotalPaid(long double Value) = 0;
  virtual void SetInterestPaid(long double Value) = 0;
  virtual void HighlightCentre() = 0;  // select (4, 6), colour column 4 and row 6
  virtual void AllowPrinting() = 0;
};

// Sets the field of a quantity: the loan and the payment in extended precision, the
// rate and the term as doubles.
void SetQuantity(SpreadView& View, Quantity Which, long double Value);

// Each may throw EConvertError (a bad rate or term text) or EMathError; whatever was
// written before the failure stays. The rate and term are read as ParseFloat of the
// edits' texts; where a whole term is needed, that value goes through
// FormatGeneral(value, 15) and ParseInt32. Writes come in this order: CalcMode and the
// four Last fields, the two step captions, the corner (if the mode writes it), column headers,
// row headers, data cells column by column with the result edit, edtTotalPaid and
// edtInterestPaid right after cell (4, 6), then HighlightCentre and AllowPrinting.
// State.LastRun is complete only after a complete run; a run that fails before it
// writes to the grid leaves it as it was.
void RunSpread(Mode Which, CalcState& State, SpreadView& View, const NumberLocale& Locale);
void PaymentSpread(CalcState& State, SpreadView& View, const NumberLocale& Locale);
void LoanAmountSpread(CalcState& State, SpreadView& View, const NumberLocale& Locale);
void InterestRateSpread(CalcState& State, SpreadView& View, const NumberLocale& Locale);
void TermSpread(CalcState& State, SpreadView& View, const NumberLocale& Locale);

}  // namespace quorbel
