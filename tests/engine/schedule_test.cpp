/*
 * Checks loan schedules kept in whole cents: the rows from Amortize, their Totals, and the
 * conversion of amounts to cents. Tables fix worked figures, rounding edges and the exact messages
 * of refusals. The random test then feeds generated terms to Amortize and re-derives the rows with
 * a separate reference: Shortest turns the rate into a decimal, ReferenceInterest computes the
 * interest in 128-bit integers, and Due gives the amount payable in a month. RandomCase also works
 * out when a schedule must come out, so an unjustified error is caught as well as a wrong row.
 */
#include "engine/schedule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/finance.h"

namespace quorbel {
namespace {

using u128 = unsigned __int128;

// This is 9000000000000000, the result ToCents must give for 90000000000000.004. It lies below
// 2^53, so whole cents up to the cap are exact even as a double.
constexpr int64_t kMax = kMaxScheduleCents;

// A term of 0 lets the schedule run until the loan is paid off. WithExtra and WithLumps take the
// terms by value and return them, so they can wrap this call inside a table.
ScheduleTerms Loan(int64_t LoanCents, double Rate, int64_t PaymentCents, int32_t Term = 0) {
  ScheduleTerms T;
  T.LoanCents = LoanCents;
  T.AnnualRate = Rate;
  T.PaymentCents = PaymentCents;
  T.Term = Term;
  return T;
}

ScheduleTerms WithExtra(ScheduleTerms T, int64_t Cents, int32_t From = 1) {
  T.ExtraCents = Cents;
  T.ExtraFrom = From;
  return T;
}

ScheduleTerms WithLumps(ScheduleTerms T, std::vector<LumpSum> Lumps) {
  T.LumpSums = std::move(Lumps);
  return T;
}

std::string Text(const ScheduleRow& R) {
  return std::to_string(R.Month) + ": paid " + std::to_string(R.PaidCents) + ", interest " +
         std::to_string(R.InterestCents) + ", principal " + std::to_string(R.PrincipalCents) + ", balance " +
         std::to_string(R.BalanceCents);
}

struct Worked {
  const char* Name;
  ScheduleTerms Terms;
  size_t Payments;
  int64_t TotalInterest;
  std::vector<ScheduleRow> Rows;  // each compared with the row of its month
};

// Figures from exact decimal arithmetic; the small cases also by hand.
TEST(Schedule, FollowsTheWorkedCases) {
  // Interest is rounded each month and principal is what the payment leaves: 10000000 x 8.75 /
  // 1200 = 72916.67 gives 72917, and 78670 - 72917 = 5753. The last month of a term takes the
  // whole balance plus its interest, whatever the payment, so 78197 + 570 = 78767. With a term the
  // principal may be negative: 500 paid against 1000 of interest raises the balance from 100000 to
  // 100500.
  const Worked Cases[] = {
      {"30 years at 8.75 %",
       Loan(10000000, 8.75, 78670, 360),
       360,
       18321297,
       {{1, 78670, 72917, 5753, 9994247},
        {2, 78670, 72875, 5795, 9988452},
        {359, 78670, 1136, 77534, 78197},
        {360, 78767, 570, 78197, 0}}},
      {"the same with 100.00 extra a month",
       WithExtra(Loan(10000000, 8.75, 78670, 360), 10000),
       238,
       11088268,
       {{1, 88670, 72917, 15753, 9984247}, {237, 88670, 1170, 87500, 72946}, {238, 73478, 532, 72946, 0}}},
      {"the same with extras and no term",
       WithExtra(Loan(10000000, 8.75, 78670), 10000),
       238,
       11088268,
       {{238, 73478, 532, 72946, 0}}},
      {"a payment too small leaves a larger last payment",
       Loan(10000000, 8.75, 78600, 360),
       360,
       18417767,
       {{359, 78600, 2009, 76591, 198917}, {360, 200367, 1450, 198917, 0}}},
      {"a payment too large leaves a smaller last payment",
       Loan(10000000, 8.75, 78671, 360),
       360,
       18319931,
       {{359, 78671, 1123, 77548, 76484}, {360, 77042, 558, 76484, 0}}},
      {"balloon larger than the payment",
       Loan(100000, 12, 34000, 3),
       3,
       2007,
       {{1, 34000, 1000, 33000, 67000}, {2, 34000, 670, 33330, 33670}, {3, 34007, 337, 33670, 0}}},
      {"last payment smaller, its interest an exact half",
       Loan(100000, 12, 34010, 3),
       3,
       2007,
       {{1, 34010, 1000, 33010, 66990}, {2, 34010, 670, 33340, 33650}, {3, 33987, 337, 33650, 0}}},
      {"a term lets the balance grow and settles it",
       Loan(100000, 12, 500, 3),
       3,
       3015,
       {{1, 500, 1000, -500, 100500}, {2, 500, 1005, -505, 101005}, {3, 102015, 1010, 101005, 0}}},
      {"a term of one month", Loan(100000, 12, 1, 1), 1, 1000, {{1, 101000, 1000, 100000, 0}}},
      {"a balloon just below the cap",
       Loan(kMax - 1000, 8e-11, 1, 1),
       1,
       600,
       {{1, kMax - 400, 600, kMax - 1000, 0}}},
      {"zero rate",
       Loan(100000, 0, 30000),
       4,
       0,
       {{1, 30000, 0, 30000, 70000},
        {2, 30000, 0, 30000, 40000},
        {3, 30000, 0, 30000, 10000},
        {4, 10000, 0, 10000, 0}}},
      {"minus zero is a zero rate",
       Loan(100000, -0.0, 30000, 2),
       2,
       0,
       {{1, 30000, 0, 30000, 70000}, {2, 70000, 0, 70000, 0}}},
      {"extra from the second payment",
       WithExtra(Loan(100000, 12, 30000), 5000, 2),
       4,
       2098,
       {{1, 30000, 1000, 29000, 71000},
        {2, 35000, 710, 34290, 36710},
        {3, 35000, 367, 34633, 2077},
        {4, 2098, 21, 2077, 0}}},
      {"extras pay off before the term",
       WithExtra(Loan(100000, 12, 20000, 12), 10000),
       4,
       2248,
       {{1, 30000, 1000, 29000, 71000},
        {2, 30000, 710, 29290, 41710},
        {3, 30000, 417, 29583, 12127},
        {4, 12248, 121, 12127, 0}}},
      {"lump sums in one month add up; one after the payoff does nothing",
       WithLumps(Loan(100000, 12, 30000), {{2, 10000}, {9, 100000}, {2, 5000}}),
       3,
       1977,
       {{1, 30000, 1000, 29000, 71000}, {2, 45000, 710, 44290, 26710}, {3, 26977, 267, 26710, 0}}},
      {"a lump sum larger than what is owed pays only that",
       WithLumps(Loan(100000, 12, 30000), {{2, 100000}}),
       2,
       1710,
       {{1, 30000, 1000, 29000, 71000}, {2, 71710, 710, 71000, 0}}},
      {"lump sums after the term and past the longest schedule are ignored",
       WithLumps(Loan(100000, 12, 34000, 3),
                 {{4, 100000}, {1000, 1}, {std::numeric_limits<int32_t>::max(), kMax}}),
       3,
       2007,
       {{3, 34007, 337, 33670, 0}}},
  };
  for (const Worked& C : Cases) {
    SCOPED_TRACE(C.Name);
    const std::vector<ScheduleRow> Rows = Amortize(C.Terms);
    // This must be an ASSERT: with fewer rows the lookup by month below could read past the end.
    ASSERT_EQ(Rows.size(), C.Payments);
    EXPECT_EQ(Totals(Rows).InterestCents, C.TotalInterest);
    for (const ScheduleRow& Want : C.Rows) EXPECT_EQ(Text(Rows[Want.Month - 1]), Text(Want));
  }
}

TEST(Schedule, TotalsSumTheRows) {
  const ScheduleTotals Sum = Totals(Amortize(Loan(10000000, 8.75, 78670, 360)));
  EXPECT_EQ(Sum.Payments, 360);
  EXPECT_EQ(Sum.PaidCents, 28321297);
  EXPECT_EQ(Sum.InterestCents, 18321297);
  const ScheduleTotals None = Totals({});
  EXPECT_EQ(None.Payments, 0);
  EXPECT_EQ(None.PaidCents, 0);

  // Half is 2^62. Two of them make 2^63, one more than int64_t holds, so two paid amounts must
  // throw. On the negative side two make exactly the smallest int64_t, which still fits, so the
  // interest case needs a third row.
  const int64_t Half = std::numeric_limits<int64_t>::max() / 2 + 1;
  EXPECT_THROW(Totals({{1, Half, 0, Half, 0}, {2, Half, 0, Half, 0}}), EScheduleError);
  EXPECT_THROW(Totals({{1, 0, -Half, Half, 0}, {2, 0, -Half, Half, 0}, {3, 0, -Half, Half, 0}}),
               EScheduleError);
}

// The first month's interest of a one-month loan.
TEST(Schedule, RoundsTheInterestFromTheRatesExactValue) {
  struct Case {
    const char* Name;
    int64_t Balance;
    double Rate;
    int64_t Interest;
  };
  // Interest is balance x rate / 1200, rounded half up, with the rate taken as the shortest
  // decimal that reads back as the stored double. 6000 x 2.3 / 1200 is exactly 11.5 and gives 12;
  // the binary value of 2.3 would fall just short and give 11. The largest loan, kMax - 750, earns
  // 750 and so lands exactly on the cap, which is still accepted.
  const Case Cases[] = {
      {"exactly half a cent rounds up", 100, 6, 1},
      {"one and a half cents", 2400, 0.75, 2},
      {"half a cent at a rate with an odd significand", 800, 0.75, 1},
      {"just below the half", 100, std::nextafter(6.0, 0.0), 0},
      {"just above the half", 100, std::nextafter(6.0, 7.0), 1},
      // 2.3 is stored slightly below 2.3; the lender's 11.5 cents is still a half.
      {"a decimal half that the stored rate misses", 6000, 2.3, 12},
      {"another such half", 6000, 4.1, 21},
      {"many digits", 12345678901, 7.123456789, 73286592},
      {"a half cent on a large loan", 8934000000000480, 8.75, 65143750000004},
      {"just below it", 8934000000000479, 8.75, 65143750000003},
      {"the largest loan at a tiny rate", kMax - 750, 1e-10, 750},
      {"the smallest subnormal rate", kMax, std::numeric_limits<double>::denorm_min(), 0},
      {"a rate far below a cent", 1, 1e-300, 0},
      {"a rate of a billion percent", 123, 1e9, 102500000},
      {"a rate with a whole significand", 75, std::ldexp(1.0, 56), 4503599627370496},
      {"a rate beyond the significand", 1, std::ldexp(1.0, 60), 960767920505706},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    const std::vector<ScheduleRow> Rows = Amortize(Loan(C.Balance, C.Rate, kMax, 1));
    ASSERT_EQ(Rows.size(), 1u);
    EXPECT_EQ(Rows[0].InterestCents, C.Interest);
    EXPECT_EQ(Rows[0].PaidCents, C.Balance + C.Interest);
  }
}

// Terms are checked even where they would have no effect: a start in month 0 is refused although
// the extra is zero, and a negative lump sum in month 9 although the term is 5.
TEST(Schedule, RefusesWhatGivesNoSchedule) {
  struct Case {
    const char* Name;
    ScheduleTerms Terms;
    const char* Message;
  };
  const double Nan = std::numeric_limits<double>::quiet_NaN();
  const double Inf = std::numeric_limits<double>::infinity();
  // Where a lump sum is spent, month 1 pays 10900 and leaves 90100, whose interest of 901 exceeds
  // the payment of 900, hence month 2 in the message. The balloon past the cap owes kMax - 401
  // after month 1, and another 600 of interest takes it over. In the last case the payment equals
  // the interest, 50000000000000, so the balance stands still and it is the sum of the payments
  // that passes the cap.
  const Case Cases[] = {
      {"zero loan", Loan(0, 8, 100), "The loan amount must be more than zero."},
      {"negative loan", Loan(-1, 8, 100), "The loan amount must be more than zero."},
      {"loan beyond the cap", Loan(kMax + 1, 8, 100), "The loan amount is too large."},
      {"zero payment", Loan(100, 8, 0), "The payment must be more than zero."},
      {"negative payment", Loan(100, 8, std::numeric_limits<int64_t>::min()),
       "The payment must be more than zero."},
      {"payment beyond the cap", Loan(100, 8, kMax + 1), "The payment is too large."},
      {"negative rate", Loan(100, -0.001, 100), "The interest rate must not be negative."},
      {"not a number", Loan(100, Nan, 100), "The interest rate is not a valid number."},
      {"infinite rate", Loan(100, Inf, 100), "The interest rate is not a valid number."},
      {"minus infinity", Loan(100, -Inf, 100), "The interest rate is not a valid number."},
      {"negative term", Loan(100, 8, 100, -1),
       "The term must be 1 to 999 months, or 0 to run until the loan is paid off."},
      {"term too long", Loan(100, 8, 100, 1000),
       "The term must be 1 to 999 months, or 0 to run until the loan is paid off."},
      {"negative extra", WithExtra(Loan(100, 8, 100), -1), "The extra payment must not be negative."},
      {"extra beyond the cap", WithExtra(Loan(100, 8, 100), kMax + 1), "The extra payment is too large."},
      {"extra from month 0", WithExtra(Loan(100, 8, 100), 0, 0),
       "The extra payment must start with payment 1 or later."},
      {"lump sum in month 0", WithLumps(Loan(100, 8, 100), {{0, 1}}),
       "A lump sum's month must be 1 or later."},
      {"lump sum in a negative month", WithLumps(Loan(100, 8, 100), {{-5, 1}}),
       "A lump sum's month must be 1 or later."},
      {"negative lump sum", WithLumps(Loan(100, 8, 100, 5), {{3, 1}, {9, -1}}),
       "A lump sum must not be negative."},
      {"lump sum beyond the cap", WithLumps(Loan(100, 8, 100), {{1, kMax + 1}}), "A lump sum is too large."},
      {"payment equal to the interest", Loan(10000000, 8.75, 72917),
       "The payment does not cover the interest in month 1: the loan is never paid off. Raise the payment."},
      {"payment below the interest once a lump sum is spent", WithLumps(Loan(100000, 12, 900), {{1, 10000}}),
       "The payment does not cover the interest in month 2: the loan is never paid off. Raise the payment."},
      {"a payment barely above the interest", Loan(10000000, 8.75, 72918),
       "The loan is not paid off within 999 months: raise the payment."},
      {"interest beyond the cap", Loan(kMax, 12, 1, 12),
       "The amount owed grows too large: lower the loan amount or the interest rate."},
      {"interest of a huge rate", Loan(10, std::ldexp(1.0, 60), kMax),
       "The amount owed grows too large: lower the loan amount or the interest rate."},
      {"the largest rate", Loan(1, std::numeric_limits<double>::max(), kMax),
       "The amount owed grows too large: lower the loan amount or the interest rate."},
      {"a balance that grows past the cap", Loan(kMax / 2, 12, 1, 999),
       "The amount owed grows too large: lower the loan amount or the interest rate."},
      {"a balloon past the cap", Loan(kMax - 1000, 8e-11, 1, 2),
       "The amount owed grows too large: lower the loan amount or the interest rate."},
      {"interest that adds up past the cap", Loan(5000000000000000, 12, 50000000000000, 999),
       "The total paid grows too large: lower the loan amount or the interest rate."},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    try {
      Amortize(C.Terms);
      ADD_FAILURE() << "no error";
    } catch (const EScheduleError& E) {
      EXPECT_STREQ(E.what(), C.Message);
    }
  }
}

// Rounding works on the stored value and takes halves away from zero, so the double 1.005, just
// below the half, gives 100. The cap applies to the rounded cents: 90000000000000.004 is still
// kMax, while 90000000000000.01 throws.
TEST(Schedule, ToCentsRoundsTheExactAmount) {
  struct Case {
    long double Units;
    int64_t Cents;
  };
  const Case Cases[] = {
      {786.70, 78670},
      {786.7004056, 78670},
      {0.125, 13},  // an exact half
      {-0.125, -13},
      {0.375L, 38},
      {1.005, 100},  // stored as 1.00499999999999989...
      {std::nextafter(0.125L, 0.0L), 12},
      {0, 0},
      {-0.0, 0},
      {std::numeric_limits<long double>::denorm_min(), 0},
      {0.004999L, 0},
      {90000000000000.004L, kMax},
      {-90000000000000.004L, -kMax},
      {12345678901234.56L, 1234567890123456},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(static_cast<double>(C.Units));
    EXPECT_EQ(ToCents(C.Units), C.Cents);
  }
  const long double Bad[] = {90000000000000.01L,
                             -90000000000000.01L,
                             1e14L,
                             std::numeric_limits<long double>::max(),
                             std::numeric_limits<long double>::infinity(),
                             -std::numeric_limits<long double>::infinity(),
                             std::numeric_limits<long double>::quiet_NaN()};
  for (long double Units : Bad) EXPECT_THROW(ToCents(Units), EScheduleError) << static_cast<double>(Units);
}

// ShownCents has to match the printed text, not the stored binary value: 1.005L must give 101,
// where the exact rounding of ToCents makes 100 of the double 1.005. 1e14 and NaN are refused as
// in ToCents.
TEST(Schedule, ShownCentsAreTheCentsAnAmountsTextShows) {
  struct Case {
    long double Units;
    int64_t Cents;
  };
  // Typed halves that binary stores a little below: the text rounds them up, and so must the
  // schedule.
  const Case Cases[] = {
      {1.005L, 101},
      {2.675L, 268},
      {0.285L, 29},
      {1234.565L, 123457},
      {-1.005L, -101},
      {1.004999L, 100},
      {786.7004056, 78670},
      {0.125, 13},
      {0, 0},
      {12345678901234.56L, 1234567890123456},
      {89999999999999.994L, kMax - 1},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(static_cast<double>(C.Units));
    EXPECT_EQ(ShownCents(C.Units), C.Cents);
  }
  for (long double Units : {1e14L, std::numeric_limits<long double>::quiet_NaN()})
    EXPECT_THROW(ShownCents(Units), EScheduleError);
}

// --- invariants over random cases ---

// The rate as the shortest decimal that reads back as it (found by trying every
// precision): Digits x 10^Power.
struct DecimalRate {
  u128 Digits = 0;
  int Power = 0;
};

// Rate must be finite and not negative, because the loop below takes each character before the e,
// except the point, as a digit. 8.75 prints as 8.75e+00, which gives Digits 875, two of them after
// the point, and Power 0 - 2 = -2.
DecimalRate Shortest(double Rate) {
  if (Rate == 0) return {};  // -0 too
  char Text[64];
  // Precision 16 means 17 significant digits, which are enough to read a finite double back
  // exactly, so Text holds a match however the loop ends.
  for (int Precision = 0; Precision <= 16; ++Precision) {
    std::snprintf(Text, sizeof Text, "%.*e", Precision, Rate);
    if (std::strtod(Text, nullptr) == Rate) break;
  }
  DecimalRate D;  // Text is "d.ddd...e+XX"
  int Fraction = 0;
  bool AfterPoint = false;
  const char* P = Text;
  for (; *P != 'e'; ++P) {
    if (*P == '.') {
      AfterPoint = true;
    } else {
      D.Digits = D.Digits * 10 + static_cast<unsigned>(*P - '0');
      Fraction += AfterPoint ? 1 : 0;
    }
  }
  D.Power = std::atoi(P + 1) - Fraction;
  return D;
}

// Balance x rate / 1200 rounded half up, by plain division.
// Returns -1 where the interest is beyond any cap.
int64_t ReferenceInterest(int64_t Balance, const DecimalRate& Rate) {
  if (Rate.Digits == 0) return 0;
  u128 Num = static_cast<u128>(Balance) * Rate.Digits;  // below 2^110
  u128 Den = 1200;
  for (int I = 0; I < Rate.Power; ++I) {
    // Past this limit Num / 1200 is more than twice the cap and can only grow. Stopping also keeps
    // the multiplication by ten within 128 bits.
    if (Num > (static_cast<u128>(kMax) + 1) * 1200 * 2) return -1;
    Num *= 10;
  }
  for (int I = 0; I < -Rate.Power; ++I) {
    // Num / Den is below one half and only shrinks as Den grows, so the result is settled. A
    // subnormal rate would otherwise need a divisor of more than 300 digits, far beyond 128 bits.
    if (Den > 2 * Num) return 0;  // below half a cent already
    Den *= 10;
  }
  // 100 cents at 6 percent give 600 / 1200: the quotient is 0, and twice the remainder reaches the
  // divisor, so the result is 1.
  const u128 Q = Num / Den + ((Num % Den) * 2 >= Den ? 1 : 0);
  return Q > static_cast<u128>(kMax) ? -1 : static_cast<int64_t>(Q);
}

// Values are derived from the engine's raw bits by hand, because the standard fixes the output of
// mt19937_64 but not that of its distributions. A draw moves the engine on, so adding, removing or
// reordering one changes the cases that follow.
class Random {
 public:
  explicit Random(uint64_t Seed) : Engine(Seed) {}
  uint64_t Bits() { return Engine(); }
  int64_t Between(int64_t Lo, int64_t Hi) {
    return Lo + static_cast<int64_t>(Bits() % uint64_t(Hi - Lo + 1));
  }
  // The top 53 bits fill a double's significand, so the result is a multiple of 2^-53 in [0, 1)
  // and cannot round up to 1.
  double Unit() { return static_cast<double>(Bits() >> 11) * 0x1p-53; }
  bool Chance(int Percent) { return Between(1, 100) <= Percent; }
  // Spread evenly over the orders of magnitude.
  int64_t Amount(int64_t Hi) {
    // Unit() picks the exponent between 0 and log10(Hi), so 1 to 10 is as likely as 1000 to 10000.
    // The clamp catches a power that rounding pushes past Hi; it needs Hi to be at least 1.
    const double V = std::pow(10.0, Unit() * std::log10(static_cast<double>(Hi)));
    return std::clamp<int64_t>(static_cast<int64_t>(V), 1, Hi);
  }

 private:
  std::mt19937_64 Engine;
};

// Six of the ten draws go to special shapes and the other four to ordinary rates below 40.
// Negative, infinite and NaN rates are left out, since Amortize refuses them.
double RandomRate(Random& R) {
  switch (R.Between(0, 9)) {
    case 0:
      return R.Chance(50) ? 0.0 : -0.0;
    case 1:
      return static_cast<double>(R.Between(0, 30000)) / 1000;  // as typed, three decimals
    case 2:
      return std::pow(10.0, -R.Unit() * 310);  // tiny, down into the subnormals
    case 3:
      return std::numeric_limits<double>::denorm_min() * static_cast<double>(R.Between(1, 1000));
    case 4:
      return std::pow(10.0, 2 + R.Unit() * 16);  // huge
    case 5:
      return std::ldexp(1.0, static_cast<int>(R.Between(-40, 62)));
    default:
      return R.Unit() * 40;
  }
}

// If MustSucceed is false, either outcome is allowed: the bounds in RandomCase are cautious, and a
// schedule may exist outside them.
struct Generated {
  ScheduleTerms Terms;
  bool MustSucceed;
};

Generated RandomCase(Random& R) {
  ScheduleTerms T;
  T.LoanCents = R.Chance(5) ? kMax - R.Between(0, 3) : R.Amount(kMax);
  T.AnnualRate = RandomRate(R);
  const int Kind = static_cast<int>(R.Between(0, 9));
  T.Term = Kind < 4 ? 0 : Kind < 6 ? 999 : Kind < 7 ? 1 : static_cast<int32_t>(R.Between(1, 999));
  const long double Monthly = static_cast<long double>(T.AnnualRate) / 1200;
  const long double FirstInterest = T.LoanCents * Monthly;
  // Level payments, payments barely above the interest, and anything else.
  long double Payment;
  switch (R.Between(0, 3)) {
    case 0: {
      const int32_t N = T.Term > 0 ? T.Term : static_cast<int32_t>(R.Between(1, 999));
      Payment = Monthly > 1e-12L
                    ? MonthlyPayment(N, static_cast<double>(T.LoanCents), static_cast<double>(Monthly))
                    : static_cast<long double>(T.LoanCents) / N;
      Payment += R.Between(-3, 3);
      break;
    }
    case 1:
      // These payments fall on both sides of the interest, where a loan without a term turns from
      // refused to slowly repaid.
      Payment = std::floor(FirstInterest) + R.Between(-1, 3);
      break;
    default:
      Payment = R.Amount(kMax);
  }
  // Converting a non-finite or too large value to int64_t is undefined, so both are dealt with
  // before the cast; the clamp then brings the payment into 1 to kMax.
  T.PaymentCents = std::isfinite(Payment)
                       ? std::clamp<int64_t>(static_cast<int64_t>(std::min(Payment, 1e18L)), 1, kMax)
                       : 1;
  if (R.Chance(30)) {
    T.ExtraCents = R.Chance(20) ? 0 : R.Amount(R.Chance(90) ? T.PaymentCents : kMax);
    // Months run to 1100, past the longest schedule of 999, so some extras start too late to
    // apply.
    T.ExtraFrom = static_cast<int32_t>(R.Between(1, 1100));
  }
  for (int64_t I = R.Chance(30) ? R.Between(1, 5) : 0; I > 0; --I)
    T.LumpSums.push_back({static_cast<int32_t>(R.Between(1, 1100)), R.Chance(10) ? 0 : R.Amount(kMax)});

  // Conditions under which a schedule must come out (ignoring extras and lump sums,
  // which only shorten it): bounds on the balance and on everything paid.
  const long double Rate = Monthly;
  const long double Loan = T.LoanCents;
  const long double Margin = kMax * (1 - 1e-9L);
  bool Must;
  if (T.Term > 0) {
    // Top is the balance if nothing were paid, with a cent a month added for rounding. The first
    // test below bounds what is owed in a month, the second the total paid, taken as the loan plus
    // interest on Top in each month.
    const long double Top = Loan * std::pow(1 + Rate, static_cast<long double>(T.Term)) + T.Term;
    Must = Top * (1 + Rate) + 1 < Margin && Loan + T.Term * (Top * Rate + 1) < Margin;
  } else {
    // Progress is the principal repaid in month 1, less a cent for rounding. The balance then
    // falls and with it the interest, so later months repay about as much or more. A loan of
    // 999000 at a zero rate needs a Progress of 1001, which is a payment of 1002, and that repays
    // it within 999 months.
    const long double Progress = T.PaymentCents - (Loan * Rate + 1);
    Must = Progress >= Loan / 999 + 1 && Loan * (1 + Rate) + 1 < Margin &&
           Loan + 999 * (Loan * Rate + 1) < Margin;
  }
  return {T, Must};
}

// Lump sums falling in the same month add up. The result is cut to kMax + 1, which loses nothing
// for CheckSchedule: it has by then asserted that no more than kMax is owed, so a larger due
// amount still counts as covering the debt.
int64_t Due(const ScheduleTerms& T, int32_t Month) {
  __int128 Sum = T.PaymentCents + (Month >= T.ExtraFrom ? T.ExtraCents : 0);
  for (const LumpSum& L : T.LumpSums)
    if (L.Month == Month) Sum += L.Cents;
  return Sum > kMax + 1 ? kMax + 1 : static_cast<int64_t>(Sum);
}

// Every row re-derived from the rules: the exact interest on the balance before, the
// due amount while owing more, the whole balance in the last month.
void CheckSchedule(const ScheduleTerms& T, const std::vector<ScheduleRow>& Rows) {
  ASSERT_FALSE(Rows.empty());
  ASSERT_LE(Rows.size(), static_cast<size_t>(T.Term > 0 ? T.Term : kMaxScheduleMonths));
  const DecimalRate Rate = Shortest(T.AnnualRate);
  int64_t Balance = T.LoanCents;
  int64_t Principal = 0, Paid = 0, Interest = 0;  // 999 rows within the cap fit
  for (size_t I = 0; I < Rows.size(); ++I) {
    const ScheduleRow& Row = Rows[I];
    SCOPED_TRACE(Text(Row));
    ASSERT_EQ(Row.Month, static_cast<int32_t>(I + 1));
    ASSERT_EQ(Row.InterestCents, ReferenceInterest(Balance, Rate));
    ASSERT_EQ(Row.PaidCents, Row.InterestCents + Row.PrincipalCents);
    ASSERT_EQ(Row.BalanceCents, Balance - Row.PrincipalCents);
    const int64_t Owed = Balance + Row.InterestCents;
    ASSERT_LE(Owed, kMax);
    const int64_t DueNow = Due(T, Row.Month);
    if (I + 1 < Rows.size()) {
      ASSERT_EQ(Row.PaidCents, DueNow);
      ASSERT_LT(DueNow, Owed);
      ASSERT_GT(Row.BalanceCents, 0);
      // Without a term a payment has to reduce the balance; with one the balance may grow until
      // the last month settles it.
      if (T.Term == 0) {
        ASSERT_GT(DueNow, Row.InterestCents);
      }
    } else {
      ASSERT_EQ(Row.PaidCents, Owed);
      ASSERT_EQ(Row.BalanceCents, 0);
      // A schedule may end for two reasons: the term is reached, or the due amount covers what is
      // owed. Month is at least 1, so a Term of 0 cannot satisfy the first.
      ASSERT_TRUE(Row.Month == T.Term || DueNow >= Owed);
    }
    Balance = Row.BalanceCents;
    Principal += Row.PrincipalCents;
    Paid += Row.PaidCents;
    Interest += Row.InterestCents;
  }
  ASSERT_EQ(Principal, T.LoanCents);
  ASSERT_LE(Paid, kMax);
  const ScheduleTotals Sum = Totals(Rows);
  ASSERT_EQ(Sum.Payments, static_cast<int32_t>(Rows.size()));
  ASSERT_EQ(Sum.PaidCents, Paid);
  ASSERT_EQ(Sum.InterestCents, Interest);
}

TEST(Schedule, AddsUpOnRandomCases) {
  Random R(20240613);
  for (int I = 0; I < 20000; ++I) {
    const Generated G = RandomCase(R);
    const ScheduleTerms& T = G.Terms;
    SCOPED_TRACE("case " + std::to_string(I) + ": loan " + std::to_string(T.LoanCents) + ", rate " +
                 std::to_string(T.AnnualRate) + ", payment " + std::to_string(T.PaymentCents) + ", term " +
                 std::to_string(T.Term));
    std::vector<ScheduleRow> Rows;
    try {
      Rows = Amortize(T);
    } catch (const EScheduleError& E) {
      ASSERT_FALSE(G.MustSucceed) << E.what();
      continue;
    }
    CheckSchedule(T, Rows);
    // A failed ASSERT returns from CheckSchedule alone, so without this check the loop would go on
    // through the remaining cases.
    if (HasFatalFailure()) return;
  }
}

}  // namespace
}  // namespace quorbel
