// What the payment chart reads from the main window when it prepares its pages.
#pragma once

#include <QString>

#include "engine/numtext.h"

namespace quorbel {

class ChartSource {
 public:
  virtual ~ChartSource() = default;

  virtual int CalculateIndex() const = 0;  // selected item of rgCalculate
  virtual int GridRowCount() const = 0;    // 12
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
};

}  // namespace quorbel
