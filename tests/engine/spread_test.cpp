/*
 * Checks RunSpread in its four modes, each of which fills a grid of seven columns and eleven rows
 * around the centre cell (4, 6). A test puts the inputs into a RecordingView, runs one mode with a
 * CalcState, then compares the recorded texts, the unrounded results, the order of the writes and
 * what the state holds afterwards. Each mode has a worked example and a table of edge cases, which
 * RunEdgeCases runs on a new view and state per case. The last tests make a run throw and check
 * how far it got: a conversion error leaves the view unwritten, a math error leaves it written up
 * to the failing cell.
 */
#include "engine/spread.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/finance.h"
#include "tests/engine/fake_view.h"

namespace quorbel {
namespace {

using testing::kOld;
using testing::RecordingView;

const NumberLocale kUs = NumberLocale::UnitedStates();

// Column comes before row, as in View.Cell. Index 0 is the header column or row, so data cells
// start at (1, 1).
struct CellText {
  int Col, Row;
  const char* Text;
};

void ExpectCells(const RecordingView& View, const std::vector<CellText>& Cells) {
  for (const CellText& C : Cells)
    EXPECT_EQ(View.Cell(C.Col, C.Row), C.Text) << "cell (" << C.Col << ", " << C.Row << ")";
}

// Texts must hold eleven entries for rows 1 to 11: Texts[Row - 1] is not bounds-checked, so a
// shorter list would be read past its end. The header in row 0 is not compared.
void ExpectColumn(const RecordingView& View, int Col, const std::vector<const char*>& Texts) {
  for (int Row = 1; Row <= 11; ++Row)
    EXPECT_EQ(View.Cell(Col, Row), Texts[Row - 1]) << "cell (" << Col << ", " << Row << ")";
}

// Needs seven texts, one for each data column, under the same unchecked indexing as ExpectColumn.
void ExpectRow(const RecordingView& View, int Row, const std::vector<const char*>& Texts) {
  for (int Col = 1; Col <= 7; ++Col)
    EXPECT_EQ(View.Cell(Col, Row), Texts[Col - 1]) << "cell (" << Col << ", " << Row << ")";
}

// For inputs that give every data cell the same text, such as a term of 0. Headers are left out
// because they still differ.
void ExpectAllData(const RecordingView& View, const std::string& Text) {
  for (int Col = 1; Col <= 7; ++Col)
    for (int Row = 1; Row <= 11; ++Row)
      EXPECT_EQ(View.Cell(Col, Row), Text) << "cell (" << Col << ", " << Row << ")";
}

// Half a unit in the seventh decimal place: the expected results are written to seven decimals, so
// a result passes when it agrees with all of them.
constexpr double kSeventh = 0.5e-7;

// Everything the frame must write on a full run, in order: headers, data cells with the
// summary right after the centre, then the highlight and printing.
std::vector<std::string> FullRunEvents(bool Corner, const char* Result) {
  std::vector<std::string> E;
  // Only the payment mode is expected to write the corner; the tests of the other modes pass false
  // and check that the cell still holds kOld.
  if (Corner) E.push_back("cell 0,0");
  for (int C = 1; C <= 7; ++C) E.push_back("cell " + std::to_string(C) + ",0");
  for (int R = 1; R <= 11; ++R) E.push_back("cell 0," + std::to_string(R));
  // Data cells go column by column, each from row 1 down. RunMathFailure relies on the same order
  // to tell which cells come before a failing one.
  for (int C = 1; C <= 7; ++C)
    for (int R = 1; R <= 11; ++R) {
      E.push_back("cell " + std::to_string(C) + "," + std::to_string(R));
      // The centre is the 39th data cell (three columns of 11, then 6), so the results come in the
      // middle of the grid and 38 cells still follow them.
      if (C == 4 && R == 6) {
        E.push_back(Result);
        E.push_back("total");
        E.push_back("interestpaid");
      }
    }
  E.push_back("highlight");
  E.push_back("print");
  return E;
}

// One run of a calculator on the worked example's inputs, some of them changed, and
// what it must show.
struct EdgeCase {
  const char* Name;
  // Changes the inputs, and the state where a case needs it, before the run.
  std::function<void(RecordingView&, CalcState&)> Set;
  // Runs after RunSpread has returned, so a case whose run throws does not get here.
  std::function<void(const RecordingView&, const CalcState&)> Expect;
};

void RunEdgeCases(Mode Which, std::initializer_list<EdgeCase> Cases) {
  for (const EdgeCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    // A new view and state for each case, so that no input or caption carries over to the next
    // one.
    RecordingView View;
    View.Calculate = static_cast<int>(Which);
    CalcState State;
    // Comes after Calculate is set and before the run, so a case changes only the inputs it names
    // and leaves the others as the view has them.
    C.Set(View, State);
    RunSpread(Which, State, View, kUs);
    C.Expect(View, State);
  }
}

// ---- Mode 0: payments ----------------------------------------------------------------

TEST(PaymentSpread, WorkedExample) {
  RecordingView View;
  View.Payment = 786.7L;
  CalcState State;
  // A text the run would not produce itself: finding it unchanged afterwards shows that this mode
  // leaves the payment caption alone.
  State.PaymentStepText = "$125";
  RunSpread(Mode::Payment, State, View, kUs);

  EXPECT_EQ(State.CalcMode, Mode::Payment);
  EXPECT_EQ(State.LastLoan, 100000);
  EXPECT_EQ(State.LastInterest, 8.75);
  EXPECT_EQ(State.LastTerm, 360);
  EXPECT_EQ(State.LastPayment, 786.7);  // the payment before this run
  EXPECT_EQ(State.LoanStepText, "$1000");
  EXPECT_EQ(State.RateStepText, "1/2%");
  EXPECT_EQ(State.PaymentStepText, "$125");  // mode 0 never touches it

  EXPECT_EQ(View.Cell(0, 0), " Loan / Rate");
  // The centre rate plus (C - 4) steps of 1/2: column 1 is 8.75 - 1.5 = 7.25, column 7 is 8.75 +
  // 1.5 = 10.25. Column headers start with two blanks, row headers with one.
  const char* Headers[] = {"  7.25%", "  7.75%", "  8.25%", "  8.75%", "  9.25%", "  9.75%", "  10.25%"};
  for (int C = 1; C <= 7; ++C) EXPECT_EQ(View.Cell(C, 0), Headers[C - 1]);
  for (int R = 1; R <= 11; ++R) {
    char Expected[32];
    // The centre loan plus (R - 6) steps of 1000: row 1 is 95,000, row 6 is 100,000 and row 11 is
    // 105,000.
    std::snprintf(Expected, sizeof Expected, " $%d,000", 94 + R);
    EXPECT_EQ(View.Cell(0, R), Expected);
  }
  ExpectCells(
      View,
      {{1, 1, " $648.07"}, {7, 1, " $851.30"}, {4, 6, " $786.70"}, {1, 11, " $716.29"}, {7, 11, " $940.91"}});
  // The payment is proportional to the loan, so each row adds about 7.87, a hundredth of the
  // centre's 786.70.
  ExpectColumn(View, 4,
               {" $747.37", " $755.23", " $763.10", " $770.97", " $778.83", " $786.70", " $794.57",
                " $802.43", " $810.30", " $818.17", " $826.04"});
  // The results are dereferenced below, so a missing one has to end the test here.
  ASSERT_TRUE(View.NewPayment && View.TotalPaid && View.InterestPaid);
  EXPECT_NEAR(static_cast<double>(*View.NewPayment), 786.7004056, kSeventh);
  // 360 payments of 786.7004056; the rounded 786.70 would give 283212.00 and fail.
  EXPECT_NEAR(static_cast<double>(*View.TotalPaid), 283212.1460208, kSeventh);
  EXPECT_NEAR(static_cast<double>(*View.InterestPaid), 183212.1460208, kSeventh);
  // The totals are taken from the unrounded payment in extended precision.
  EXPECT_EQ(*View.TotalPaid, static_cast<long double>(*View.NewPayment) * 360);
  // A run fills only the result its mode computes; the other three stay empty.
  EXPECT_FALSE(View.NewLoan || View.NewInterest || View.NewTerm);
  EXPECT_EQ(View.Events, FullRunEvents(true, "payment"));
}

TEST(PaymentSpread, EdgeCases) {
  RunEdgeCases(Mode::Payment,
               {{"term 0", [](RecordingView& View, CalcState&) { View.Term = "0"; },
                 [](const RecordingView& View, const CalcState&) {
                   ExpectAllData(View, " $0.00");
                   EXPECT_EQ(*View.NewPayment, 0);
                   EXPECT_EQ(*View.TotalPaid, 0);
                   // Interest is the total paid less the loan, here 0 - 100000.
                   EXPECT_EQ(*View.InterestPaid, -100000);
                 }},
                {"a zero rate column",
                 [](RecordingView& View, CalcState&) {
                   // With steps of 1/8 the columns run from 0.25 - 0.375 = -0.125 to 0.25 + 0.375
                   // = 0.625, and column 2 falls exactly on 0.
                   View.Interest = "0.250";
                   View.RateStep = 0;
                 },
                 [](const RecordingView& View, const CalcState& State) {
                   EXPECT_EQ(View.Cell(1, 0), "  -0.125%");
                   EXPECT_EQ(View.Cell(2, 0), "  0%");
                   EXPECT_EQ(View.Cell(7, 0), "  0.625%");
                   // Without interest the payment is the loan over the term, 100000 / 360 =
                   // 277.78. The negative rate beside it gives less than that.
                   EXPECT_EQ(View.Cell(2, 6), " $277.78");
                   EXPECT_EQ(View.Cell(1, 6), " $272.59");
                   EXPECT_EQ(State.RateStepText, "1/8%");
                 }},
                {"loan 3000: rows through zero", [](RecordingView& View, CalcState&) { View.Loan = 3000; },
                 [](const RecordingView& View, const CalcState&) {
                   // 3000 - 5 * 1000 = -2000 in row 1, and 0 in row 3. A negative loan gives a
                   // negative payment, with the minus sign before the dollar sign.
                   EXPECT_EQ(View.Cell(0, 1), " -$2,000");
                   EXPECT_EQ(View.Cell(0, 3), " $0");
                   ExpectRow(View, 3, {" $0.00", " $0.00", " $0.00", " $0.00", " $0.00", " $0.00", " $0.00"});
                   EXPECT_EQ(View.Cell(4, 1), " -$15.73");
                   EXPECT_EQ(View.Cell(4, 2), " -$7.87");
                 }},
                {"rate increment 1%", [](RecordingView& View, CalcState&) { View.RateStep = 7; },
                 [](const RecordingView& View, const CalcState& State) {
                   EXPECT_EQ(View.Cell(1, 0), "  5.75%");
                   EXPECT_EQ(View.Cell(7, 0), "  11.75%");
                   EXPECT_EQ(State.RateStepText, "1%");
                 }},
                {"no loan increment selected",
                 [](RecordingView& View, CalcState& State) {
                   // With nothing selected the step is 0, so all eleven rows show the same loan,
                   // while the caption keeps the text it had before the run.
                   View.LoanStep = -1;
                   State.LoanStepText = "$2500";
                 },
                 [](const RecordingView& View, const CalcState& State) {
                   EXPECT_EQ(State.LoanStepText, "$2500");
                   for (int R = 1; R <= 11; ++R) EXPECT_EQ(View.Cell(0, R), " $100,000");
                 }}});
}

// ---- Mode 1: loan amounts ------------------------------------------------------------

TEST(LoanAmountSpread, WorkedExample) {
  RecordingView View;
  View.Calculate = 1;
  CalcState State;
  State.LoanStepText = "$5000";
  RunSpread(Mode::LoanAmount, State, View, kUs);

  EXPECT_EQ(State.CalcMode, Mode::LoanAmount);
  EXPECT_EQ(State.PaymentStepText, "$75");
  EXPECT_EQ(State.RateStepText, "1/2%");
  EXPECT_EQ(State.LoanStepText, "$5000");
  EXPECT_EQ(State.LastLoan, 100000);  // the loan before this run
  EXPECT_EQ(View.Cell(0, 0), kOld);   // the corner is not this mode's
  EXPECT_EQ(View.Cell(1, 0), "  7.25%");
  EXPECT_EQ(View.Cell(7, 0), "  10.25%");
  // In this mode the rows are payments: 786.70 - 5 * 75 = 411.70 at the top, 786.70 + 5 * 75 =
  // 1,161.70 at the bottom.
  const char* RowHeaders[] = {" $411.70", " $486.70", " $561.70",   " $636.70",   " $711.70",  " $786.70",
                              " $861.70", " $936.70", " $1,011.70", " $1,086.70", " $1,161.70"};
  for (int R = 1; R <= 11; ++R) EXPECT_EQ(View.Cell(0, R), RowHeaders[R - 1]);
  ExpectCells(View, {{1, 1, " $60,351"},
                     {7, 1, " $45,943"},
                     {4, 6, " $100,000"},
                     {1, 11, " $170,293"},
                     {7, 11, " $129,639"}});
  ExpectColumn(View, 4,
               {" $52,333", " $61,866", " $71,399", " $80,933", " $90,466", " $100,000", " $109,533",
                " $119,067", " $128,600", " $138,134", " $147,667"});
  // A little under 100000, because the payment of 786.70 is a little under the exact 786.7004056.
  // The total is 786.70 * 360 = 283212, and the interest is that total less this unrounded loan.
  EXPECT_NEAR(static_cast<double>(*View.NewLoan), 99999.9484412, kSeventh);
  EXPECT_NEAR(static_cast<double>(*View.TotalPaid), 283212, kSeventh);
  EXPECT_NEAR(static_cast<double>(*View.InterestPaid), 183212.0515588, kSeventh);
  EXPECT_FALSE(View.NewPayment || View.NewInterest || View.NewTerm);
  EXPECT_EQ(View.Events, FullRunEvents(false, "loan"));

  // The way back: the unrounded payment for a loan of 100000 must give that loan again. The
  // divisor 1200 turns a yearly percentage into a monthly fraction.
  RecordingView Exact;
  Exact.Calculate = 1;
  Exact.Payment = MonthlyPayment(360, 100000, 8.75 / 1200);
  RunSpread(Mode::LoanAmount, State, Exact, kUs);
  EXPECT_NEAR(static_cast<double>(*Exact.NewLoan), 100000, kSeventh);
}

TEST(LoanAmountSpread, EdgeCases) {
  RunEdgeCases(
      Mode::LoanAmount,
      {{"a zero rate column", [](RecordingView& View, CalcState&) { View.Interest = "1.500"; },
        [](const RecordingView& View, const CalcState&) {
          EXPECT_EQ(View.Cell(1, 0), "  0%");
          // Without interest the loan is the sum of the payments, 786.70 * 360 = 283,212.
          EXPECT_EQ(View.Cell(1, 6), " $283,212");
        }},
       {"term 0", [](RecordingView& View, CalcState&) { View.Term = "0"; },
        [](const RecordingView& View, const CalcState&) {
          ExpectAllData(View, " $0");
          EXPECT_EQ(*View.NewLoan, 0);
          EXPECT_EQ(*View.TotalPaid, 0);
          // 0 here and not -100000 as in the payment mode: the interest is taken against the
          // computed loan, which is 0 as well.
          EXPECT_EQ(*View.InterestPaid, 0);
        }},
       {"payment 200: negative payments", [](RecordingView& View, CalcState&) { View.Payment = 200; },
        [](const RecordingView& View, const CalcState&) {
          // 200 - 5 * 75 = -175 in row 1 and 200 - 3 * 75 = -25 in row 3; a negative payment gives
          // a negative loan.
          EXPECT_EQ(View.Cell(0, 1), " -$175.00");
          EXPECT_EQ(View.Cell(0, 3), " -$25.00");
          EXPECT_EQ(View.Cell(4, 1), " -$22,245");
        }}});
}

// ---- Mode 2: interest rates ----------------------------------------------------------

TEST(InterestRateSpread, WorkedExample) {
  RecordingView View;
  View.Calculate = 2;
  CalcState State;
  State.RateStepText = "3/4%";
  RunSpread(Mode::InterestRate, State, View, kUs);

  EXPECT_EQ(State.LoanStepText, "$1000");
  EXPECT_EQ(State.PaymentStepText, "$75");
  EXPECT_EQ(State.RateStepText, "3/4%");
  EXPECT_EQ(State.LastInterest, 8.75);
  EXPECT_EQ(View.Cell(0, 0), kOld);
  // Here the columns are payments, 786.70 - 3 * 75 = 561.70 up to 786.70 + 3 * 75 = 1,011.70, and
  // the rows are loans.
  const char* Headers[] = {"  $561.70", "  $636.70", "  $711.70",  "  $786.70",
                           "  $861.70", "  $936.70", "  $1,011.70"};
  for (int C = 1; C <= 7; ++C) EXPECT_EQ(View.Cell(C, 0), Headers[C - 1]);
  EXPECT_EQ(View.Cell(0, 1), " $95,000");
  EXPECT_EQ(View.Cell(0, 11), " $105,000");
  ExpectCells(
      View,
      {{1, 1, " 5.871%"}, {7, 1, " 12.470%"}, {4, 6, " 8.750%"}, {1, 11, " 4.969%"}, {7, 11, " 11.148%"}});
  // The same payment on a larger loan leaves less for interest, so the rate falls down the column.
  ExpectColumn(View, 4,
               {" 9.325%", " 9.206%", " 9.089%", " 8.974%", " 8.861%", " 8.750%", " 8.641%", " 8.533%",
                " 8.428%", " 8.324%", " 8.221%"});
  // Just below 8.75, again because 786.70 is rounded down from the exact payment.
  EXPECT_NEAR(*View.NewInterest, 8.7499943, kSeventh);
  EXPECT_NEAR(static_cast<double>(*View.TotalPaid), 283212, kSeventh);
  EXPECT_NEAR(static_cast<double>(*View.InterestPaid), 183212, kSeventh);
  EXPECT_EQ(View.Events, FullRunEvents(false, "interest"));
}

TEST(InterestRateSpread, EdgeCases) {
  RunEdgeCases(
      Mode::InterestRate,
      {{"term 12",
        [](RecordingView& View, CalcState&) {
          View.Term = "12";
          View.Payment = 8733.56L;
        },
        [](const RecordingView& View, const CalcState&) {
          EXPECT_EQ(View.Cell(4, 6), " 8.750%");
          EXPECT_NEAR(*View.NewInterest, 8.7500280, kSeventh);
        }},
       {"term 0", [](RecordingView& View, CalcState&) { View.Term = "0"; },
        [](const RecordingView& View, const CalcState&) {
          ExpectAllData(View, " 0.000%");
          EXPECT_EQ(*View.NewInterest, 0);
          EXPECT_EQ(*View.TotalPaid, 0);
          EXPECT_EQ(*View.InterestPaid, -100000);
        }},
       {"loan 8000 by 2000: a negative and a zero loan",
        [](RecordingView& View, CalcState&) {
          // 8000 - 5 * 2000 = -2000 in row 1 and 0 in row 2. Neither loan has a rate, so both rows
          // show 0.000% and the run goes on.
          View.Loan = 8000;
          View.LoanStep = 4;
        },
        [](const RecordingView& View, const CalcState&) {
          EXPECT_EQ(View.Cell(0, 1), " -$2,000");
          ExpectRow(View, 1, {" 0.000%", " 0.000%", " 0.000%", " 0.000%", " 0.000%", " 0.000%", " 0.000%"});
          ExpectRow(View, 2, {" 0.000%", " 0.000%", " 0.000%", " 0.000%", " 0.000%", " 0.000%", " 0.000%"});
          EXPECT_TRUE(View.Printing);
        }},
       {"loan 400 by 100 completes",
        [](RecordingView& View, CalcState&) {
          // Row 3 is a loan of 100 against monthly payments of 561.70 and more, so the rates there
          // are extreme. Printing comes last in a run, so it shows that every cell was got
          // through.
          View.Loan = 400;
          View.LoanStep = 0;
        },
        [](const RecordingView& View, const CalcState&) {
          EXPECT_EQ(View.Cell(0, 1), " -$100");
          EXPECT_EQ(View.Cell(1, 1), " 0.000%");
          EXPECT_EQ(View.Cell(7, 1), " 0.000%");
          EXPECT_TRUE(View.Printing);
        }},
       {"payment 1234.56 by 10: five significant digits",
        [](RecordingView& View, CalcState&) {
          View.Payment = 1234.56L;
          View.PaymentStep = 0;
        },
        [](const RecordingView& View, const CalcState&) {
          // The header keeps five significant digits and then shows two decimals: 1234.56 - 30 =
          // 1204.56 becomes 1204.6, shown as 1,204.60.
          const char* Headers[] = {"  $1,204.60", "  $1,214.60", "  $1,224.60", "  $1,234.60",
                                   "  $1,244.60", "  $1,254.60", "  $1,264.60"};
          for (int C = 1; C <= 7; ++C) EXPECT_EQ(View.Cell(C, 0), Headers[C - 1]);
        }},
       {"payment below the loan over the term: a negative rate",
        [](RecordingView& View, CalcState&) {
          // 250 * 360 = 90000 pays back less than the 100000 lent, which takes a rate below zero.
          View.Payment = 250;
          View.PaymentStep = 0;
        },
        [](const RecordingView& View, const CalcState&) { EXPECT_EQ(View.Cell(4, 6), " -0.688%"); }}});
}

// ---- Mode 3: terms -------------------------------------------------------------------

TEST(TermSpread, WorkedExample) {
  RecordingView View;
  View.Calculate = 3;
  // The term is the result here, not an input: 999 is only remembered in LastTerm, and the centre
  // still comes out at 360.
  View.Term = "999";
  CalcState State;
  State.RateStepText = "1%";
  RunSpread(Mode::Term, State, View, kUs);

  EXPECT_EQ(State.LastTerm, 999);  // the term before this run
  EXPECT_EQ(State.LoanStepText, "$1000");
  EXPECT_EQ(State.PaymentStepText, "$75");
  EXPECT_EQ(State.RateStepText, "1%");
  EXPECT_EQ(View.Cell(0, 0), kOld);
  EXPECT_EQ(View.Cell(1, 0), "  $561.70");
  EXPECT_EQ(View.Cell(7, 0), "  $1,011.70");
  EXPECT_EQ(View.Cell(0, 6), " $100,000");
  // 561.70 and 636.70 do not cover even the first month's interest on the smallest loan, 95000 *
  // 8.75 / 1200 = 692.71. Such a loan is not paid off, which shows as 0.00.
  for (int R = 1; R <= 11; ++R) {
    EXPECT_EQ(View.Cell(1, R), "0.00") << R;  // no leading blank in column 1
    EXPECT_EQ(View.Cell(2, R), " 0.00") << R;
  }
  // 711.70 covers the monthly interest up to a loan of 97,000 (707.29) but not for 98,000
  // (714.58), so the terms stop after row 3.
  ExpectColumn(View, 3,
               {" 498.77", " 565.44", " 699.80", " 0.00", " 0.00", " 0.00", " 0.00", " 0.00", " 0.00",
                " 0.00", " 0.00"});
  ExpectCells(View, {{7, 1, " 158.87"}, {4, 6, " 360.00"}, {7, 11, " 194.59"}});
  ExpectColumn(View, 4,
               {" 292.44", " 303.56", " 315.65", " 328.90", " 343.58", " 360.00", " 378.65", " 400.24",
                " 425.85", " 457.33", " 498.23"});
  EXPECT_NEAR(*View.NewTerm, 360.0008994, kSeventh);
  // The fractional term is used as it is: 786.70 * 360.0008994, not 786.70 * 360.
  EXPECT_NEAR(static_cast<double>(*View.TotalPaid), 283212.7075704, kSeventh);
  EXPECT_NEAR(static_cast<double>(*View.InterestPaid), 183212.7075704, kSeventh);
  EXPECT_EQ(View.Events, FullRunEvents(false, "term"));
}

TEST(TermSpread, EdgeCases) {
  RunEdgeCases(Mode::Term,
               {{"rate 0", [](RecordingView& View, CalcState&) { View.Interest = "0.000"; },
                 [](const RecordingView& View, const CalcState&) { EXPECT_EQ(View.Cell(4, 6), " 127.11"); }},
                {"a zero payment column",
                 [](RecordingView& View, CalcState&) {
                   // 150 - 3 * 50 = 0 in column 1.
                   View.Payment = 150;
                   View.PaymentStep = 2;
                 },
                 [](const RecordingView& View, const CalcState&) {
                   EXPECT_EQ(View.Cell(1, 0), "  $0.00");
                   for (int R = 1; R <= 11; ++R) EXPECT_EQ(View.Cell(1, R), "0.00") << R;
                 }},
                {"negative payments",
                 [](RecordingView& View, CalcState&) {
                   // Steps of 200 give -500, -300 and -100 in columns 1 to 3 and 100 in column 4.
                   // Negative payments give negative terms; 100 is below the monthly interest and
                   // gives 0.00.
                   View.Payment = 100;
                   View.PaymentStep = 8;
                 },
                 [](const RecordingView& View, const CalcState&) {
                   EXPECT_EQ(View.Cell(1, 0), "  -$500.00");
                   EXPECT_EQ(View.Cell(1, 6).substr(0, 1), "-");
                   EXPECT_EQ(View.Cell(3, 6).substr(0, 2), " -");
                   for (int R = 1; R <= 11; ++R) EXPECT_EQ(View.Cell(4, R), " 0.00") << R;
                 }},
                {"a term beyond 32 bits is no input here",
                 [](RecordingView& View, CalcState&) { View.Term = "3000000000"; },
                 [](const RecordingView& View, const CalcState& State) {
                   EXPECT_EQ(State.LastTerm, 3e9);
                   // The same result as with a term of 999, so the term given has no part in it.
                   EXPECT_NEAR(*View.NewTerm, 360.0008994, kSeventh);
                 }}});
}

// ---- Failures ------------------------------------------------------------------------

TEST(SpreadFailures, ConversionErrorsWriteNoCaptionAndNoCell) {
  struct Case {
    const char* Name;
    const char* Interest;
    const char* Term;
    const char* Message;
    // Which remembered values the run has replaced by the time it fails. They show the order of
    // reading: loan, rate, term, payment, and after these the term once more as a whole number.
    bool LastInterestNew, LastTermNew, LastPaymentNew;
  };
  // A term is first read as a floating point number, so 360.5 and 3000000000 get into LastTerm and
  // fail only at the whole number. That message quotes the number written out again, not the
  // input: 1e20 appears as 1E20.
  const Case Cases[] = {
      {"bad rate", "8,75", "360", "'8,75' is not a valid floating point value", false, false, false},
      {"bad term", "8.750", "", "'' is not a valid floating point value", true, false, false},
      {"fractional term", "8.750", "360.5", "'360.5' is not a valid integer value", true, true, true},
      {"term beyond 32 bits", "8.750", "3000000000", "'3000000000' is not a valid integer value", true, true,
       true},
      {"term in exponent form", "8.750", "1e20", "'1E20' is not a valid integer value", true, true, true},
  };
  // The loop variable hides the type of the same name, which is why the casts below spell out
  // quorbel::Mode.
  for (int Mode = 0; Mode < 4; ++Mode)
    for (const Case& C : Cases) {
      const bool IntegerFailure = std::string(C.Message).find("integer") != std::string::npos;
      if (Mode == 3 && IntegerFailure) continue;  // the term mode reads no whole term
      SCOPED_TRACE(std::string(C.Name) + ", mode " + std::to_string(Mode));
      RecordingView View;
      View.Calculate = Mode;
      View.Loan = 1234;
      View.Payment = 55;
      View.Interest = C.Interest;
      View.Term = C.Term;
      CalcState State;
      // -1 marks a value the run has not reached. LastLoan needs no mark, as it is expected to be
      // new in every case.
      State.LastInterest = State.LastTerm = State.LastPayment = -1;
      try {
        RunSpread(static_cast<quorbel::Mode>(Mode), State, View, kUs);
        // Reached only if the run returns. An exception of another type is not caught here and
        // fails the test by itself.
        ADD_FAILURE() << "no error";
      } catch (const EConvertError& E) {
        EXPECT_EQ(E.what(), std::string(C.Message));
      }
      EXPECT_EQ(State.CalcMode, static_cast<quorbel::Mode>(Mode));
      EXPECT_EQ(State.LastLoan, 1234);
      EXPECT_EQ(State.LastInterest, C.LastInterestNew ? 8.75 : -1);
      // Compares only whether the term was replaced, since the new value differs from case to
      // case.
      EXPECT_EQ(State.LastTerm == -1, !C.LastTermNew);
      EXPECT_EQ(State.LastPayment, C.LastPaymentNew ? 55 : -1);
      EXPECT_EQ(State.LoanStepText, " ");
      EXPECT_EQ(State.RateStepText, " ");
      EXPECT_EQ(State.PaymentStepText, " ");
      EXPECT_TRUE(View.NothingWritten());
    }
}

// After a math error: the headers and the cells before the failing one are new, the
// failing one and all after it old; the summary only if the centre came first; no
// highlight and no printing.
struct MathFailure {
  const char* Name;
  int Mode;
  // Not owned: two cases point into strings of the calling test, which have to outlive the run.
  const char* Interest;
  long double Loan;
  long double Payment;
  int RateStep;
  // The first cell that cannot be computed, in the column by column order of the run.
  int FailCol, FailRow;
};

void RunMathFailure(const MathFailure& F) {
  SCOPED_TRACE(F.Name);
  RecordingView View;
  View.Calculate = F.Mode;
  View.Interest = F.Interest;
  View.Loan = F.Loan;
  View.Payment = F.Payment;
  View.RateStep = F.RateStep;
  CalcState State;
  EXPECT_THROW(RunSpread(static_cast<Mode>(F.Mode), State, View, kUs), EMathError);
  EXPECT_EQ(State.LastLoan, static_cast<double>(F.Loan));  // steps 1 and 2 stay
  // All headers are written before the first data cell, so they are new wherever the failure lies.
  for (int C = 1; C <= 7; ++C) EXPECT_NE(View.Cell(C, 0), kOld) << C;
  for (int R = 1; R <= 11; ++R) EXPECT_NE(View.Cell(0, R), kOld) << R;
  for (int C = 1; C <= 7; ++C)
    for (int R = 1; R <= 11; ++R) {
      // For a failure at (5, 1) the 44 cells of columns 1 to 4 are new; for one at (1, 6) only the
      // five above it are.
      const bool Before = C < F.FailCol || (C == F.FailCol && R < F.FailRow);
      EXPECT_EQ(View.Cell(C, R) != kOld, Before) << "cell (" << C << ", " << R << ")";
    }
  // A failure at the centre itself counts as before it, since the totals are written after that
  // cell.
  const bool AfterCentre = F.FailCol > 4 || (F.FailCol == 4 && F.FailRow > 6);
  EXPECT_EQ(View.TotalPaid.has_value(), AfterCentre);
  EXPECT_EQ(View.InterestPaid.has_value(), AfterCentre);
  EXPECT_FALSE(View.Highlighted);
  EXPECT_FALSE(View.Printing);
}

// Moves X up by Ulps representable doubles. The target 2 * X + 1 lies above X as long as X is
// greater than -1, which holds for both values used here.
std::string JustAbove(double X, int Ulps) {
  for (int I = 0; I < Ulps; ++I) X = std::nextafter(X, 2 * X + 1);
  char Text[64];
  // 17 significant digits are enough to read a double back unchanged, so with 20 the text still
  // stands for exactly this value.
  std::snprintf(Text, sizeof Text, "%.20g", X);
  return Text;
}

TEST(SpreadFailures, MathErrorsLeaveTheLaterCellsOld) {
  // A column rate too close to 0 to discount makes 1 - v zero; one at -1200 % or
  // below has no logarithm.
  const std::string TinyInColumn2 = JustAbove(0.25, 2);    // column 2 is 0.25 - 0.25 + tiny
  // Column 5 is one step of 1/8 above the centre. Two doubles above -0.125 that leaves about
  // 2.8e-17 percent, which is not zero but is lost when added to 1.
  const std::string TinyInColumn5 = JustAbove(-0.125, 2);  // column 5 is tiny
  // In the case that fails from row 6, rows 1 to 5 are negative loans (1e-300 less 1000 or more)
  // and give a rate of 0. Row 6 is the first positive loan, and 1e300 / 1e-300 is beyond a double.
  // The case in column 5 is the one where the summary must already be there.
  const MathFailure Cases[] = {
      {"payment: rate -1200 in column 1", 0, "-1199.000", 100000, 786.70L, 3, 1, 1},
      {"payment: vanishing rate in column 2", 0, TinyInColumn2.c_str(), 100000, 786.70L, 0, 2, 1},
      {"payment: vanishing rate after the centre", 0, TinyInColumn5.c_str(), 100000, 786.70L, 0, 5, 1},
      {"loan: rate -1200 in column 1", 1, "-1199.000", 100000, 786.70L, 3, 1, 1},
      {"rate: beyond a double from row 6", 2, "8.750", 1e-300L, 1e300L, 3, 1, 6},
      {"term: rate -1200", 3, "-1200.000", 100000, 786.70L, 3, 1, 1},
  };
  for (const MathFailure& F : Cases) RunMathFailure(F);
}

}  // namespace
}  // namespace quorbel
