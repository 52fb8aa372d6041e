// A SpreadView that records every write, so tests can tell new texts from old ones
// and check the order in which a calculator writes.
#pragma once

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
  int LoanStepIndex() const override { return LoanStep; }
  int RateStepIndex() const override { return RateStep; }
  int PaymentStepIndex() const override { return PaymentStep; }
  long double LoanValue() const override { return Loan; }
  long double PaymentValue() const override { return Payment; }
  std::string InterestText() const override { return Interest; }
  std::string TermText() const override { return Term; }

  // Col must be 0 to 7 and Row 0 to 11, as neither is checked. The text is copied, so the caller's
  // buffer may go afterwards. A write to the centre is recorded as "cell 4,6".
  void SetCell(int Col, int Row, std::string_view Text) override {
    Cells[Col][Row] = Text;
    Events.push_back("cell " + std::to_string(Col) + "," + std::to_string(Row));
  }
  void SetLoanValue(long double Value) override {
    NewLoan = Value;
    Events.push_back("loan");
  }
  void SetPaymentValue(long double Value) override {
    NewPayment = Value;
    Events.push_back("payment");
  }
  void SetInterestValue(double Value) override {
    NewInterest = Value;
    Events.push_back("interest");
  }
  void SetTermValue(double Value) override {
    NewTerm = Value;
    Events.push_back("term");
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
