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
    State.CalcMode = Mode;
    if (const ModeRow* M = FindMode(Mode)) RunSpread(M->Id, State, *this, Numbers);
  }

  // ChartSource
  int CalculateIndex() const override { return Mode; }
  int GridRowCount() const override { return 12; }
  QString GridCell(int Col, int Row) const override { return Cells[Col][Row]; }
  long double LoanValue() const override { return Loan; }
  long double InterestValue() const override { return Interest; }
  long double TermValue() const override { return Term; }
  long double PaymentValue() const override { return Payment; }
  long double TotalPaidValue() const override { return TotalPaid; }
  long double InterestPaidValue() const override { return InterestPaid; }
  QString LoanStepText() const override { return QString::fromStdString(State.LoanStepText); }
  QString RateStepText() const override { return QString::fromStdString(State.RateStepText); }
  QString PaymentStepText() const override { return QString::fromStdString(State.PaymentStepText); }
  const NumberLocale& Locale() const override { return Numbers; }

  // SpreadView
  int LoanStepIndex() const override { return LoanStep; }
  int RateStepIndex() const override { return RateStep; }
  int PaymentStepIndex() const override { return PaymentStep; }
  std::string InterestText() const override { return FormatFixed(Interest, 15, 3, Numbers); }
  std::string TermText() const override { return FormatFixed(Term, 15, 0, Numbers); }
  void SetCell(int Col, int Row, std::string_view Text) override {
    Cells[Col][Row] = QString::fromUtf8(Text);
  }
  void SetLoanValue(long double Value) override { Loan = Value; }
  void SetPaymentValue(long double Value) override { Payment = Value; }
  // The edits keep the rate to 3 decimals and the term in whole months.
  void SetInterestValue(double Value) override { Interest = std::round(Value * 1000) / 1000; }
  void SetTermValue(double Value) override { Term = std::round(Value); }
  void SetTotalPaid(long double Value) override { TotalPaid = Value; }
  void SetInterestPaid(long double Value) override { InterestPaid = Value; }
  void HighlightCentre() override {}
  void AllowPrinting() override {}
};

}  // namespace quorbel::testing
