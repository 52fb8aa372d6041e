// What the payment chart reads from the main window when it prepares its pages.
#pragma once

#include <QString>

#include "engine/modes.h"
#include "engine/numtext.h"

namespace quorbel {

class ChartSource {
 public:
  virtual ~ChartSource() = default;

  virtual int CalculateIndex() const = 0;  // selected item of rgCalculate
  virtual int GridRowCount() const = 0;    // 12 rows
  virtual QString GridCell(int Col, int Row) const = 0;

  // Current numeric values of the main window's edits.
  virtual long double LoanValue() const = 0;
  virtual long double InterestValue() const = 0;
  virtual long double TermValue() const = 0;
  virtual long double PaymentValue() const = 0;
  virtual long double TotalPaidValue() const = 0;
  virtual long double InterestPaidValue() const = 0;

  virtual QString LoanStepText() const = 0;
  virtual QString RateStepText() const = 0;
  virtual QString PaymentStepText() const = 0;

  virtual const NumberLocale& Locale() const = 0;

  // The value and the increment caption of a quantity (the term has no increment).
  long double ValueOf(Quantity Which) const {
    switch (Which) {
      case Quantity::Loan:
        return LoanValue();
      case Quantity::Rate:
        return InterestValue();
      case Quantity::Term:
        return TermValue();
      case Quantity::Payment:
        break;
    }
    return PaymentValue();
  }
  QString StepTextOf(Quantity Which) const {
    switch (Which) {
      case Quantity::Loan:
        return LoanStepText();
      case Quantity::Rate:
        return RateStepText();
      case Quantity::Payment:
        return PaymentStepText();
      case Quantity::Term:
        break;
    }
    return {};
  }
};

}  // namespace quorbel
