// A SpreadView that records every write, so tests can tell new texts from old ones
// and check the order in which a calculator writes.
#pragma once

#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/spread.h"

namespace quorbel::testing {

// Takes the place of the window when a calculator runs under test. The getters hand out public
// fields that a test sets beforehand; the setters store what arrives and add a short name to
// Events, in the order of the calls. Results go to fields of their own, so a new loan lands in
// NewLoan while Loan keeps the input. Cells start out as kOld, which shows the ones that were not
// written.
inline const std::string kOld = "old";

class RecordingView : public SpreadView {
 public:
  // Inputs, as the window would hold them.
  int Calculate = 0;
  // Indices count from 0, so 3 is the fourth increment. For the loan that is 1000: with 100000 in
  // centre row 6, row 11 stands for 105000.
  int LoanStep = 3, RateStep = 3, PaymentStep = 3;
  long double Loan = 100000, Payment = 786.70L;
  std::string Interest = "8.750", Term = "360";

  // What the calculator wrote.
  std::string Cells[8][12];
  // Empty means not written, which keeps a written 0 apart from no write.
  std::optional<long double> NewLoan, NewPayment, TotalPaid, InterestPaid;
  std::optional<double> NewInterest, NewTerm;
  bool Highlighted = false, Printing = false;
  std::vector<std::string> Events;

  RecordingView() {
    for (auto& Column : Cells)
      for (auto& Cell : Column) Cell = kOld;
  }

  const std::string& Cell(int Col, int Row) const { return Cells[Col][Row]; }
  // Holds only while every setter adds to Events; a new setter must do so too.
  bool NothingWritten() const { return Events.empty(); }

  int CalculateIndex() const override { return Calculate; }
  int StepIndex(Quantity Which) const override {
    switch (Which) {
      case Quantity::Loan:
        return LoanStep;
      case Quantity::Rate:
        return RateStep;
      case Quantity::Payment:
        return PaymentStep;
      case Quantity::Term:
        break;
    }
    return -1;
  }
  // The calculators read the loan and the payment by value, the rate and the term by
  // text; the other readings give what no test expects.
  long double Value(Quantity Which) const override {
    if (Which == Quantity::Loan) return Loan;
    if (Which == Quantity::Payment) return Payment;
    return std::numeric_limits<long double>::quiet_NaN();
  }
  std::string Text(Quantity Which) const override {
    if (Which == Quantity::Rate) return Interest;
    if (Which == Quantity::Term) return Term;
    return "not read";
  }

  void SetCell(int Col, int Row, std::string_view Text) override {
    Cells[Col][Row] = Text;
    Events.push_back("cell " + std::to_string(Col) + "," + std::to_string(Row));
  }
  void SetValue(Quantity Which, long double Value) override {
    switch (Which) {
      case Quantity::Loan:
        NewLoan = Value;
        Events.push_back("loan");
        break;
      case Quantity::Payment:
        NewPayment = Value;
        Events.push_back("payment");
        break;
      // The rate and the term fields keep doubles.
      case Quantity::Rate:
        NewInterest = static_cast<double>(Value);
        Events.push_back("interest");
        break;
      case Quantity::Term:
        NewTerm = static_cast<double>(Value);
        Events.push_back("term");
        break;
    }
  }
  void SetTotalPaid(long double Value) override {
    TotalPaid = Value;
    Events.push_back("total");
  }
  void SetInterestPaid(long double Value) override {
    InterestPaid = Value;
    Events.push_back("interestpaid");
  }
  void HighlightCentre() override {
    Highlighted = true;
    Events.push_back("highlight");
  }
  void AllowPrinting() override {
    Printing = true;
    Events.push_back("print");
  }
};

}  // namespace quorbel::testing
