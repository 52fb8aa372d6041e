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

  // The current value of a quantity's field, and of the two totals.
  virtual long double Value(Quantity Which) const = 0;
  virtual long double TotalPaidValue() const = 0;
  virtual long double InterestPaidValue() const = 0;

  // The caption of a quantity's increment in use; empty for the term, which has none.
  virtual QString StepText(Quantity Which) const = 0;

  virtual const NumberLocale& Locale() const = 0;
};

}  // namespace quorbel
