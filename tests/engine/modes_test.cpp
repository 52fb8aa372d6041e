// A grid cell as a loan case: the numbers come from the run, never from the texts.
#include "engine/modes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/finance.h"
#include "engine/schedule.h"
#include "engine/spread.h"
#include "tests/engine/fake_view.h"

namespace quorbel {
namespace {

using testing::RecordingView;

const NumberLocale kUs = NumberLocale::UnitedStates();

// The worked example's inputs (loan 100000, 8.75 %, 360 months, payment 786.70, the
// fourth increment of each group), with changes.
struct Inputs {
  Mode Of;
  long double Loan = 100000, Payment = 786.70L;
  const char* Interest = "8.750";
  const char* Term = "360";
  int LoanStep = 3, RateStep = 3, PaymentStep = 3;
};

CalcState Calculate(const Inputs& In) {
  RecordingView View;
  View.Calculate = static_cast<int>(In.Of);
  View.Loan = In.Loan;
  View.Payment = In.Payment;
  View.Interest = In.Interest;
  View.Term = In.Term;
  View.LoanStep = In.LoanStep;
  View.RateStep = In.RateStep;
  View.PaymentStep = In.PaymentStep;
  CalcState State;
  RunSpread(In.Of, State, View, kUs);
  return State;
}

double Monthly(double Annual) { return static_cast<double>(static_cast<long double>(Annual) / 1200.0L); }
// A row's or column's value: Offset steps from the centre, in extended precision.
double Axis(double Centre, int Offset, double Step) {
  return static_cast<double>(Centre + static_cast<long double>(Offset) * Step);
}

struct CaseRow {
  const char* Name;
  Inputs In;
  int Col, Row;
  double Loan, Rate, Payment;
  std::optional<int32_t> Term;
};

TEST(CellCase, EveryModeTakesRowColumnCellAndInputs) {
  const CaseRow Cases[] = {
      // Payments: the row's loan, the column's rate, the cell's payment, the term.
      {"payment centre",
       {Mode::Payment},
       4,
       6,
       100000,
       8.75,
       MonthlyPayment(360, 100000, Monthly(8.75)),
       360},
      {"payment corner",
       {Mode::Payment},
       1,
       11,
       105000,
       7.25,
       MonthlyPayment(360, 105000, Monthly(7.25)),
       360},
      {"payment at a zero rate",
       {Mode::Payment, 100000, 786.70L, "0.250", "360", 3, 0},
       2,
       6,
       100000,
       0,
       MonthlyPayment(360, 100000, 0),
       360},
      // Loan amounts: the cell's loan, the column's rate, the row's payment, the term.
      {"loan centre", {Mode::LoanAmount}, 4, 6, LoanAmount(360, 8.75, 786.7), 8.75, 786.7, 360},
      {"loan corner",
       {Mode::LoanAmount},
       7,
       1,
       LoanAmount(360, 10.25, Axis(786.7, -5, 75)),
       10.25,
       Axis(786.7, -5, 75),
       360},
      // Rates: the row's loan, the cell's rate, the column's payment, the term.
      {"rate centre", {Mode::InterestRate}, 4, 6, 100000, SolveRate(360, 100000, 786.7), 786.7, 360},
      {"rate corner",
       {Mode::InterestRate},
       1,
       11,
       105000,
       SolveRate(360, 105000, Axis(786.7, -3, 75)),
       Axis(786.7, -3, 75),
       360},
      {"rate of a short term",
       {Mode::InterestRate, 100000, 8733.56L, "8.750", "12"},
       2,
       3,
       97000,
       SolveRate(12, 97000, Axis(8733.56, -2, 75)),
       Axis(8733.56, -2, 75),
       12},
      // Terms: the row's loan, the user's rate, the column's payment, and the term where
      // the grid shows it whole ("360.00"), else none.
      {"term centre", {Mode::Term}, 4, 6, 100000, 8.75, 786.7, 360},
      {"term corner", {Mode::Term}, 7, 11, 105000, 8.75, Axis(786.7, 3, 75), std::nullopt},
      {"term at a zero rate",
       {Mode::Term, 100000, 786.70L, "0.000"},
       3,
       2,
       96000,
       0,
       Axis(786.7, -1, 75),
       std::nullopt},
  };
  for (const CaseRow& C : Cases) {
    SCOPED_TRACE(C.Name);
    const CalcState State = Calculate(C.In);
    const std::optional<LoanCase> Case = CellCase(State.LastRun, C.Col, C.Row);
    ASSERT_TRUE(Case);
    EXPECT_EQ(Case->Loan, C.Loan);
    EXPECT_EQ(Case->Rate, C.Rate);
    EXPECT_EQ(Case->Payment, C.Payment);
    EXPECT_EQ(Case->Term, C.Term);
  }
}

struct NoCaseRow {
  const char* Name;
  Inputs In;
  int Col, Row;
};

TEST(CellCase, NoCaseWhereTheNumbersMakeNoLoan) {
  const NoCaseRow Cases[] = {
      {"the corner", {Mode::Payment}, 0, 0},
      {"a row header", {Mode::Payment}, 0, 6},
      {"a column header", {Mode::LoanAmount}, 4, 0},
      {"right of the grid", {Mode::Payment}, 8, 6},
      {"below the grid", {Mode::Payment}, 4, 12},
      {"left of the grid", {Mode::Payment}, -1, 6},
      {"a zero loan", {Mode::Payment, 3000}, 4, 3},
      {"a negative loan", {Mode::Payment, 3000}, 4, 1},
      {"a zero term", {Mode::Payment, 100000, 786.70L, "8.750", "0"}, 4, 6},
      {"a negative rate", {Mode::Payment, 100000, 786.70L, "0.250", "360", 3, 0}, 1, 6},
      {"a negative payment", {Mode::LoanAmount, 100000, 200}, 4, 1},
      {"a negative loan by rate", {Mode::InterestRate, 8000, 786.70L, "8.750", "360", 4}, 4, 1},
      {"a rate below zero", {Mode::InterestRate, 100000, 250, "8.750", "360", 3, 3, 0}, 4, 6},
      {"a payment short of the interest", {Mode::Term}, 1, 1},
      {"a zero payment", {Mode::Term, 100000, 150, "8.750", "360", 3, 3, 2}, 1, 6},
  };
  for (const NoCaseRow& C : Cases) {
    SCOPED_TRACE(C.Name);
    const CalcState State = Calculate(C.In);
    EXPECT_FALSE(CellCase(State.LastRun, C.Col, C.Row));
  }
}

TEST(CellCase, OnlyACompleteRunCounts) {
  EXPECT_FALSE(CellCase(SpreadRun{}, 4, 6));  // no run yet

  // A math error part-way: the grid holds no one run's numbers.
  CalcState State = Calculate({Mode::Payment});
  RecordingView Failing;
  Failing.Interest = "-1199.000";
  EXPECT_THROW(RunSpread(Mode::Payment, State, Failing, kUs), EMathError);
  EXPECT_FALSE(CellCase(State.LastRun, 4, 6));

  // A bad text fails before the grid changes: the grid still shows the last run.
  State = Calculate({Mode::Payment});
  RecordingView BadTerm;
  BadTerm.Term = "3000000000";
  BadTerm.Loan = 50000;
  EXPECT_THROW(RunSpread(Mode::Payment, State, BadTerm, kUs), EConvertError);
  const std::optional<LoanCase> Kept = CellCase(State.LastRun, 4, 6);
  ASSERT_TRUE(Kept);
  EXPECT_EQ(Kept->Loan, 100000);
}

TEST(CellCase, NumbersThatAreNotFiniteMakeNoCase) {
  SpreadRun Run;
  Run.Complete = true;
  Run.Of = Mode::Payment;
  Run.Inputs.Term = 360;
  Run.Rows[2] = 1000;
  Run.Columns[3] = 5;
  Run.Cells[3][2] = 20;
  ASSERT_TRUE(CellCase(Run, 3, 2));
  const double Bad[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                        -std::numeric_limits<double>::infinity()};
  for (double V : Bad) {
    SpreadRun Cell = Run, Row = Run, Column = Run;
    Cell.Cells[3][2] = V;
    Row.Rows[2] = V;
    Column.Columns[3] = V;
    EXPECT_FALSE(CellCase(Cell, 3, 2)) << V;
    EXPECT_FALSE(CellCase(Row, 3, 2)) << V;
    EXPECT_FALSE(CellCase(Column, 3, 2)) << V;
  }
  // The term mode's cell is left out of the case but must still be a term.
  SpreadRun Term = Run;
  Term.Of = Mode::Term;
  Term.Inputs.Rate = 8.75;
  Term.Cells[3][2] = std::numeric_limits<double>::infinity();
  EXPECT_FALSE(CellCase(Term, 3, 2));
  Term.Cells[3][2] = 57.5;
  const std::optional<LoanCase> Case = CellCase(Term, 3, 2);
  ASSERT_TRUE(Case);
  EXPECT_FALSE(Case->Term);
}

// The term mode's schedule of a term the grid shows whole is that of the payment mode: the
// same number of payments, the last settling the cents, and no payment of a few cents more.
TEST(CellCase, ATermShownWholeIsTheScheduleOfThePaymentMode) {
  const std::optional<LoanCase> ByTerm = CellCase(Calculate({Mode::Term}).LastRun, 4, 6);
  const std::optional<LoanCase> ByPayment = CellCase(Calculate({Mode::Payment}).LastRun, 4, 6);
  ASSERT_TRUE(ByTerm && ByPayment);
  auto Schedule = [](const LoanCase& Case) {
    ScheduleTerms T;
    T.LoanCents = std::llround(Case.Loan * 100);
    T.AnnualRate = Case.Rate;
    T.PaymentCents = std::llround(Case.Payment * 100);
    T.Term = Case.Term.value_or(0);
    return Amortize(T);
  };
  const std::vector<ScheduleRow> Term = Schedule(*ByTerm), Payment = Schedule(*ByPayment);
  ASSERT_EQ(Term.size(), size_t(360));
  EXPECT_EQ(Term.back().PaidCents, 78767);
  EXPECT_EQ(Term.back().PaidCents, Payment.back().PaidCents);
  EXPECT_EQ(Term.back().BalanceCents, 0);
}

}  // namespace
}  // namespace quorbel
