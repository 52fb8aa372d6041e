// A stand-in for the main window: runs the real spread calculators into its own grid
// and fields and hands them to the chart as the main window would.
#pragma once

#include <QString>
#include <cmath>

#include "engine/spread.h"
#include "report/chartsource.h"

namespace quorbel::testing {

class FakeWindow : public ChartSource, public SpreadView {
 public:
  int Mode = 0;
  int LoanStep = 3, RateStep = 3, PaymentStep = 3;
  long double Loan = 100000, Payment = 786.70L, Interest = 8.75, Term = 360;
  long double TotalPaid = 0, InterestPaid = 0;
  QString Cells[8][12];
  CalcState State;
  NumberLocale Numbers = NumberLocale::UnitedStates();

  // Fills the grid and the fields for Mode with the engine's calculator.
  void Calculate() {
    State.CalcMode = static_cast<quorbel::Mode>(Mode);
    if (const ModeRow* M = FindMode(Mode)) RunSpread(M->Id, State, *this, Numbers);
  }

  // ChartSource and SpreadView
  int CalculateIndex() const override { return Mode; }
  long double Value(Quantity Which) const override {
    switch (Which) {
      case Quantity::Loan:
        return Loan;
      case Quantity::Rate:
        return Interest;
      case Quantity::Term:
        return Term;
      case Quantity::Payment:
        break;
    }
    return Payment;
  }

  // ChartSource
  int GridRowCount() const override { return 12; }
  QString GridCell(int Col, int Row) const override { return Cells[Col][Row]; }
  long double TotalPaidValue() const override { return TotalPaid; }
  long double InterestPaidValue() const override { return InterestPaid; }
  QString StepText(Quantity Which) const override {
    const std::string* Caption = State.StepText(Which);
    return Caption ? QString::fromStdString(*Caption) : QString();
  }
  const NumberLocale& Locale() const override { return Numbers; }

  // SpreadView
  int StepIndex(Quantity Which) const override {
    if (Which == Quantity::Loan) return LoanStep;
    if (Which == Quantity::Rate) return RateStep;
    return Which == Quantity::Payment ? PaymentStep : -1;
  }
  std::string Text(Quantity Which) const override {
    return FormatFixed(Value(Which), 15, Which == Quantity::Rate ? 3 : 0, Numbers);
  }
  void SetCell(int Col, int Row, std::string_view Text) override {
    Cells[Col][Row] = QString::fromUtf8(Text);
  }
  // The edits keep the rate to 3 decimals and the term in whole months.
  void SetValue(Quantity Which, long double Value) override {
    switch (Which) {
      case Quantity::Loan:
        Loan = Value;
        break;
      case Quantity::Rate:
        Interest = std::round(static_cast<double>(Value) * 1000) / 1000;
        break;
      case Quantity::Term:
        Term = std::round(static_cast<double>(Value));
        break;
      case Quantity::Payment:
        Payment = Value;
        break;
    }
  }
  void SetTotalPaid(long double Value) override { TotalPaid = Value; }
  void SetInterestPaid(long double Value) override { InterestPaid = Value; }
  void HighlightCentre() override {}
  void AllowPrinting() override {}
};

}  // namespace quorbel::testing
