#include "engine/finance.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace quorbel {
namespace {

// The published figures carry seven decimals.
constexpr double kSeventh = 0.5e-7;

struct Case {
  const char* Name;
  std::function<double()> Call;
  double Expected;
};

TEST(Finance, ReproducesTheKnownFigures) {
  const Case Cases[] = {
      {"payment 360/100000/8.75", [] { return MonthlyPayment(360, 100000, 8.75 / 1200); }, 786.7004056},
      {"payment at rate 0", [] { return MonthlyPayment(360, 100000, 0); }, 277.7777778},
      {"payment at term 0", [] { return MonthlyPayment(0, 100000, 0.01); }, 0},
      {"payment at term 0, bad rate", [] { return MonthlyPayment(0, 5, -3); }, 0},
      {"loan 360/8.75/786.70", [] { return LoanAmount(360, 8.75, 786.70); }, 99999.9484412},
      {"loan at rate 0", [] { return LoanAmount(360, 0, 786.70); }, 283212},
      {"loan at term 0", [] { return LoanAmount(0, 8.75, 786.70); }, 0},
      {"rate 360/100000/786.70", [] { return SolveRate(360, 100000, 786.70); }, 8.7499943},
      {"rate of the exact payment", [] { return SolveRate(360, 100000, 786.7004056); }, 8.75},
      {"rate at a short term", [] { return SolveRate(12, 100000, 8733.56); }, 8.7500280},
      {"rate below zero", [] { return SolveRate(360, 100000, 250); }, -0.6884417},
      {"rate at zero interest", [] { return SolveRate(360, 36000, 100); }, 0},
      {"rate of a negative loan", [] { return SolveRate(360, -100, 561.70); }, 0},
      {"rate of a zero payment", [] { return SolveRate(360, 100000, 0); }, 0},
      {"rate at term 0", [] { return SolveRate(0, 100000, 786.70); }, 0},
      {"rate of loan 0", [] { return SolveRate(360, 0, 786.70); }, 0},
      {"rate of loan -0", [] { return SolveRate(360, -0.0, 786.70); }, 0},
      {"term 100000/786.70/8.75", [] { return TermMonths(100000, 786.70, 8.75); }, 360.0008994},
      {"term 100000/1000/8.75", [] { return TermMonths(100000, 1000, 8.75); }, 179.7954189},
      {"term at rate 0", [] { return TermMonths(100000, 786.70, 0); }, 127.1132579},
      {"term of a zero payment", [] { return TermMonths(100000, 0, 8.75); }, 0},
      {"term of a zero payment, bad rate", [] { return TermMonths(100000, 0, -1200); }, 0},
      {"term when the payment is the interest", [] { return TermMonths(100000, 100000 * 8.75 / 1200, 8.75); },
       0},
      {"term below the interest", [] { return TermMonths(100000, 700, 8.75); }, 0},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_NEAR(C.Call(), C.Expected, kSeventh);
  }
}

TEST(Finance, RaisesTheMathErrorExactlyWhereTheArithmeticFails) {
  // An annual rate whose monthly rate is lost beside 1 in long double, so that ln(1 + r)
  // is 0: 1e-18 % with x86's 64-bit significand. Quadruple precision still compounds
  // that, double loses far larger rates; a long double made of two doubles (ppc64el)
  // tells 1 + r from 1 for every r a double holds, so there it has no such rate.
  static const double Uncompounded =
      std::numeric_limits<long double>::digits == 64
          ? 1e-18
          : 1200 * std::ldexp(1.0, -std::numeric_limits<long double>::digits - 3);
  const bool Lost = 1.0L + Uncompounded / 1200.0L == 1.0L;
  std::vector<Case> Cases = {
      {"payment at rate -1", [] { return MonthlyPayment(360, 100000, -1); }, 0},
      {"payment below rate -1", [] { return MonthlyPayment(360, 100000, -1.5); }, 0},
      {"payment at a rate too small to discount", [] { return MonthlyPayment(360, 100000, 1e-20); }, 0},
      {"payment too large for a double", [] { return MonthlyPayment(1, DBL_MAX, 1); }, 0},
      {"loan at rate -1200", [] { return LoanAmount(360, -1200, 786.70); }, 0},
      {"loan whose growth overflows a double", [] { return LoanAmount(1000, 1250, 786.70); }, 0},
      {"loan at a rate that vanishes", [] { return LoanAmount(360, 4.9e-324, 786.70); }, 0},
      {"rate beyond a double", [] { return SolveRate(360, 1e-300, 1e300); }, 0},
      {"term at rate -1200", [] { return TermMonths(100000, 786.70, -1200); }, 0},
      {"term of a payment far too small", [] { return TermMonths(DBL_MAX, DBL_MIN, 0); }, 0},
  };
  if (Lost)
    Cases.push_back(
        {"term at a rate too small to compound", [] { return TermMonths(100000, 786.70, Uncompounded); }, 0});
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_THROW(C.Call(), EMathError);
  }
}

TEST(Finance, UnderflowAndTinyValuesPassSilently) {
  // (1 + r)^-n underflows to 0 for a huge rate; the payment is then just P r.
  EXPECT_DOUBLE_EQ(MonthlyPayment(360, 100000, 1e10), 100000 * 1e10);
  EXPECT_DOUBLE_EQ(MonthlyPayment(360, 4.9e-324, 0.01), 0);  // a denormal result
  // v underflows to 0 and s stays in range, with w = (1 + r)^n kept in long double: where
  // that is no wider than a double (armhf), w itself, 1e346, is beyond it.
  if (std::numeric_limits<long double>::max_exponent > std::numeric_limits<double>::max_exponent)
    EXPECT_EQ(LoanAmount(80000, 12, 1e-200), 0);
  else
    EXPECT_THROW(LoanAmount(80000, 12, 1e-200), EMathError);
  EXPECT_NO_THROW(TermMonths(1e-300, 1, 8.75));
  EXPECT_NO_THROW(SolveRate(360, 1, 1e300));  // a huge rate, still a double
}

TEST(Finance, LongGrowthFailsOnlyWhenTheDoubleRangeIsLeft) {
  // LoanAmount keeps (1 + r)^n in extended precision: just below the double limit it
  // passes, just above it the rounding of s overflows.
  EXPECT_NO_THROW(LoanAmount(1000, 1200, 1));           // 2^1000 ~ 1e301
  EXPECT_THROW(LoanAmount(1030, 1200, 1), EMathError);  // 2^1030 is beyond a double
}

// The solver must invert MonthlyPayment across terms and rates, including short terms
// where a plain fixed-point iteration stalls and rates below zero.
TEST(Finance, SolveRateInvertsThePayment) {
  const int Terms[] = {1, 2, 6, 12, 60, 120, 360, 480, 1200};
  const double Rates[] = {-11.5, -3, -0.5, 0.001, 0.125, 1, 4.969, 8.75, 18, 36, 150, 900};
  const double Loans[] = {100, 100000, 2.5e7};
  for (int N : Terms)
    for (double R : Rates)
      for (double L : Loans) {
        // The payment from the exact formula, not from MonthlyPayment, whose rounding of
        // (1 + r)^-n to double would blur short terms at small rates.
        const long double r = R / 1200.0L;
        const double A = static_cast<double>(L * r / -expm1l(-N * log1pl(r)));
        const double Solved = SolveRate(N, L, A);
        SCOPED_TRACE("n=" + std::to_string(N) + " R=" + std::to_string(R) + " L=" + std::to_string(L));
        EXPECT_NEAR(Solved, R, 1e-9 * std::max(1.0, std::fabs(R)));
      }
}

TEST(Finance, SolveRateIsMonotonicInThePayment) {
  double Previous = -1e9;
  for (double A = 280; A <= 2000; A += 17.3) {
    const double R = SolveRate(360, 100000, A);
    EXPECT_GT(R, Previous) << A;
    Previous = R;
  }
}

TEST(Finance, SolveRateHandlesNegativeTermsAndSigns) {
  // Same signs of loan and payment both negative: the same rate.
  EXPECT_NEAR(SolveRate(360, -100000, -786.70), 8.7499943, kSeventh);
  // A negative term solves P = A (1 - (1+r)^m) / r with m = -n.
  const double R = 6;
  const double r = R / 1200;
  const double P = 500 * (1 - std::pow(1 + r, 24)) / r;
  EXPECT_NEAR(SolveRate(-24, P, 500), R, 1e-9 * R);
  EXPECT_EQ(SolveRate(-24, -P, 500), 0);   // wrong sign: no such rate
  EXPECT_EQ(SolveRate(-1, -500, 500), 0);  // every rate fits: no single answer
}

}  // namespace
}  // namespace quorbel
