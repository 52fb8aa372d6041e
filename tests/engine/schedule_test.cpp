/*
 * Checks loan schedules to the cent, along with the rounding, rate, payment and date functions
 * around them. Small builder functions turn a plain loan into terms with extras, lump sums, rate
 * changes and the like, and tables pair such terms with figures or error messages worked out
 * beforehand. Later tests draw random terms from a seeded generator and run them through both
 * Amortize and a deliberately plain second implementation, comparing rows and messages alike. A
 * change to the rules of a schedule therefore has to be made in the reference as well, or the
 * random tests fail.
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
#include "engine/uint128.h"

namespace quorbel {
namespace {

using u128 = detail::U128;

// The cap on loans, payments, extras and lump sums, on what is owed at one time and on the total
// paid. It is 9,000,000,000,000,000 cents, as the ToCents table shows: 90000000000000.004 rounds
// to it and 90000000000000.01 is refused.
constexpr int64_t kMax = kMaxScheduleCents;

// A term of 0 means no fixed end: the schedule runs until the loan is paid off, or is refused
// where that never happens. With a term, the last payment settles whatever is still owed.
ScheduleTerms Loan(int64_t LoanCents, double Rate, int64_t PaymentCents, int32_t Term = 0) {
  ScheduleTerms T;
  T.LoanCents = LoanCents;
  T.AnnualRate = Rate;
  T.PaymentCents = PaymentCents;
  T.Term = Term;
  return T;
}

// Takes the terms by value, as the other builders do, so a shared base such as the mortgage of a
// later test stays as it was. It adds to the extras already present, whereas WithExtras replaces
// them.
ScheduleTerms WithExtra(ScheduleTerms T, int64_t Cents, int32_t From = 1) {
  T.Extras.push_back({Cents, From});
  return T;
}

ScheduleTerms WithLumps(ScheduleTerms T, std::vector<LumpSum> Lumps) {
  T.LumpSums = std::move(Lumps);
  return T;
}

// Leaves out the row's annual rate. Two rows that differ only in their rate give the same text, so
// tests that care about the rate compare it separately.
std::string Text(const ScheduleRow& R) {
  return std::to_string(R.Payment) + ": paid " + std::to_string(R.PaidCents) + ", interest " +
         std::to_string(R.InterestCents) + ", principal " + std::to_string(R.PrincipalCents) + ", balance " +
         std::to_string(R.BalanceCents);
}

// A row as worked by hand, at the terms' one rate.
struct Figures {
  int32_t Payment;
  int64_t PaidCents, InterestCents, PrincipalCents, BalanceCents;
};

std::string Text(const Figures& F) {
  // The closing 0 only fills the rate, which the text does not show, so worked figures can be
  // compared with rows of any rate.
  return Text(ScheduleRow{F.Payment, F.PaidCents, F.InterestCents, F.PrincipalCents, F.BalanceCents, 0});
}

struct Worked {
  const char* Name;
  ScheduleTerms Terms;
  // Must be the exact length of the schedule. It is asserted before rows are looked up by payment
  // number, so a listed row may not lie beyond it.
  size_t Payments;
  int64_t TotalInterest;
  std::vector<Figures> Rows;  // each compared with the row of its payment
};

// Figures from exact decimal arithmetic; the small cases also by hand.
// Each case's terms are refused with its message.
template <typename Table>
void ExpectRefused(const Table& Cases) {
  // Works for any table whose entries have Name, Terms and Message. ADD_FAILURE records terms that
  // were accepted and lets the loop go on, so one run reports each wrong entry. The whole message
  // is compared, so rewording an error means changing the tables too.
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    try {
      Amortize(C.Terms);
      ADD_FAILURE() << "no error";
    } catch (const EScheduleError& E) {
      EXPECT_STREQ(E.what(), C.Message);
    }
  }
}

TEST(Schedule, FollowsTheWorkedCases) {
  // The first case shows the arithmetic: 10000000 x 8.75 / 1200 is 72916.67, rounded to 72917 of
  // interest; 78670 - 72917 leaves 5753 of principal and a balance of 9994247. The following cases
  // move the payment by a little to show the last payment absorbing the difference: 78600 ends
  // with 200367, 78671 with 77042. Near the cap, the loan of kMax - 1000 earns 600 and so owes
  // kMax - 400, which still fits.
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
    // Stops the test on a wrong length, because the lookups below index the rows without a check
    // of their own.
    ASSERT_EQ(Rows.size(), C.Payments);
    EXPECT_EQ(Totals(Rows).InterestCents, C.TotalInterest);
    // Payments are numbered from 1 and rows from 0. Only the listed rows are compared, while the
    // total interest above covers the ones in between.
    for (const Figures& Want : C.Rows) EXPECT_EQ(Text(Rows[Want.Payment - 1]), Text(Want));
    // Interest compounded monthly is interest compounded with each monthly payment.
    ScheduleTerms Monthly = C.Terms;
    // These cases are all paid monthly, so both settings describe the same period rate and must
    // agree on every row, not just on those listed.
    Monthly.Compound = Compounding::Monthly;
    const std::vector<ScheduleRow> Same = Amortize(Monthly);
    ASSERT_EQ(Same.size(), Rows.size());
    // Asserting rather than expecting stops at the first difference. Each row builds on the
    // balance before it, so one wrong cent would otherwise be reported again for hundreds of rows.
    for (size_t I = 0; I < Rows.size(); ++I) ASSERT_EQ(Text(Same[I]), Text(Rows[I]));
  }
}

TEST(Schedule, TotalsSumTheRows) {
  const ScheduleTotals Sum = Totals(Amortize(Loan(10000000, 8.75, 78670, 360)));
  EXPECT_EQ(Sum.Payments, 360);
  EXPECT_EQ(Sum.PaidCents, 28321297);
  EXPECT_EQ(Sum.InterestCents, 18321297);
  // An empty schedule is not an error: its totals are simply zero.
  const ScheduleTotals None = Totals({});
  EXPECT_EQ(None.Payments, 0);
  EXPECT_EQ(None.PaidCents, 0);

  // This is 2^62. Two of them make 2^63, one more than an int64_t holds, so the paid amounts below
  // overflow at the second row.
  const int64_t Half = std::numeric_limits<int64_t>::max() / 2 + 1;
  EXPECT_THROW(Totals({{1, Half, 0, Half, 0, 0}, {2, Half, 0, Half, 0, 0}}), EScheduleError);
  // The negative side holds one more: two times -2^62 is -2^63, which still fits, so it takes a
  // third row to overflow the interest. The paid amounts are 0 here, so the error can only come
  // from another sum.
  EXPECT_THROW(Totals({{1, 0, -Half, Half, 0, 0}, {2, 0, -Half, Half, 0, 0}, {3, 0, -Half, Half, 0, 0}}),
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
  // Interest is balance x rate / 1200, with a half cent rounded up: 100 at 6 % is exactly 0.5 and
  // gives 1. The neighbouring doubles of 6.0 fall on either side of the half and must not be
  // pulled onto it. At 2.3 %, 6000 earns 11.5 and must give 12 although the stored rate is a
  // little lower, so the rate counts as the shortest decimal that reads back as it. The loan of
  // kMax - 750 earns 750 and lands exactly on the cap, which is still allowed.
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
    // With a term of one payment the only row settles everything, so its interest is that of the
    // untouched balance and the amount paid is the loan plus that interest. The payment of kMax
    // has no influence on either.
    const std::vector<ScheduleRow> Rows = Amortize(Loan(C.Balance, C.Rate, kMax, 1));
    ASSERT_EQ(Rows.size(), 1u);
    EXPECT_EQ(Rows[0].InterestCents, C.Interest);
    EXPECT_EQ(Rows[0].PaidCents, C.Balance + C.Interest);
  }
}

TEST(Schedule, RefusesWhatGivesNoSchedule) {
  struct Case {
    const char* Name;
    ScheduleTerms Terms;
    const char* Message;
  };
  const double Nan = std::numeric_limits<double>::quiet_NaN();
  const double Inf = std::numeric_limits<double>::infinity();
  // The terms are checked as a whole before the schedule is worked, so entries that would never
  // take effect are refused too: the lump sum of -1 with payment 9 lies after a term of 5, and the
  // extra from month 0 is for 0 cents. Other cases fail only along the way. A loan of 100000 at 12
  // % with 900 a month and a lump sum of 10000 falls to 90100 after payment 1; its next interest
  // of 901 exceeds 900, so the message names payment 2.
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
      {"lump sum with payment 0", WithLumps(Loan(100, 8, 100), {{0, 1}}),
       "A lump sum must be paid with payment 1 or later."},
      {"lump sum with a negative payment", WithLumps(Loan(100, 8, 100), {{-5, 1}}),
       "A lump sum must be paid with payment 1 or later."},
      {"negative lump sum", WithLumps(Loan(100, 8, 100, 5), {{3, 1}, {9, -1}}),
       "A lump sum must not be negative."},
      {"lump sum beyond the cap", WithLumps(Loan(100, 8, 100), {{1, kMax + 1}}), "A lump sum is too large."},
      {"payment equal to the interest", Loan(10000000, 8.75, 72917),
       "The payment does not cover the interest of payment 1: the loan is never paid off. Raise the "
       "payment."},
      {"payment below the interest once a lump sum is spent", WithLumps(Loan(100000, 12, 900), {{1, 10000}}),
       "The payment does not cover the interest of payment 2: the loan is never paid off. Raise the "
       "payment."},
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
  ExpectRefused(Cases);
}

TEST(Schedule, ToCentsRoundsTheExactAmount) {
  struct Case {
    long double Units;
    int64_t Cents;
  };
  // A half goes away from zero on both sides, so 0.125 gives 13 and -0.125 gives -13. The value as
  // stored decides: 1.005 as a double lies under the half and gives 100. The cap applies to the
  // rounded cents, which is why 90000000000000.004 is accepted.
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
  // Each of these is beyond the cap once rounded, infinite or not a number. They must raise the
  // schedule's own error, since converting such a value to int64_t is undefined in C++.
  const long double Bad[] = {90000000000000.01L,
                             -90000000000000.01L,
                             1e14L,
                             std::numeric_limits<long double>::max(),
                             std::numeric_limits<long double>::infinity(),
                             -std::numeric_limits<long double>::infinity(),
                             std::numeric_limits<long double>::quiet_NaN()};
  for (long double Units : Bad) EXPECT_THROW(ToCents(Units), EScheduleError) << static_cast<double>(Units);
}

TEST(Schedule, ShownCentsAreTheCentsAnAmountsTextShows) {
  struct Case {
    long double Units;
    int64_t Cents;
  };
  // Typed halves that binary stores a little below: the text rounds them up, and so must the
  // schedule. Where long double is no wider than a double (armhf), a typed 1.005 is the double
  // below it, whose 18 digits (1.00499999999999989) round down, as a double's text does on
  // every target: the schedule then pays the 1.00 shown.
  constexpr bool Wide = std::numeric_limits<long double>::digits > std::numeric_limits<double>::digits;
  // Unlike ToCents, this goes by the decimal text of the amount. With a wide long double 1.005L
  // reads as 1.005 and gives 101, where the stored value alone would give 100. The text must not
  // add cents that were not typed: 1.004999L stays at 100.
  const Case Cases[] = {
      {1.005L, Wide ? 101 : 100},
      {2.675L, Wide ? 268 : 267},
      {0.285L, Wide ? 29 : 28},
      {1234.565L, 123457},
      {-1.005L, Wide ? -101 : -100},
      {1.004999L, 100},
      {786.7004056, 78670},
      {0.125, 13},
      {0, 0},
      {12345678901234.56L, 1234567890123456},
      {89999999999999.994L, Wide ? kMax - 1 : kMax},  // a double holds only 90000000000000 near it
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(static_cast<double>(C.Units));
    EXPECT_EQ(ShownCents(C.Units), C.Cents);
  }
  // Text or no text, the limits are those of ToCents: an amount past the cap and one that is no
  // number are refused in the same way.
  for (long double Units : {1e14L, std::numeric_limits<long double>::quiet_NaN()})
    EXPECT_THROW(ShownCents(Units), EScheduleError);
}

// --- frequencies, compounding, rate changes, interest-only, recasting ---

TEST(Schedule, CountsPaymentsOverATerm) {
  struct Case {
    int32_t Months;
    PaymentFrequency Frequency;
    int32_t Payments;
  };
  // The count is months x payments a year / 12, rounded up: 360 x 26 / 12 is 780, while one month
  // of weekly payments is 4.33 and counts as 5. Rounding up takes a negative count towards zero,
  // so -2.17 becomes -2. A result too large for an int32_t stops at its maximum instead of
  // wrapping round.
  const Case Cases[] = {
      {360, PaymentFrequency::Monthly, 360},
      {360, PaymentFrequency::SemiMonthly, 720},
      {360, PaymentFrequency::BiWeekly, 780},
      {360, PaymentFrequency::AcceleratedWeekly, 1560},
      {1, PaymentFrequency::BiWeekly, 3},  // 26 / 12 rounded up
      {1, PaymentFrequency::Weekly, 5},
      {999, PaymentFrequency::BiWeekly, 2165},
      {999, PaymentFrequency::Weekly, 4329},
      {0, PaymentFrequency::Weekly, 0},
      {-1, PaymentFrequency::BiWeekly, -2},
      {std::numeric_limits<int32_t>::max(), PaymentFrequency::Weekly, std::numeric_limits<int32_t>::max()},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(std::to_string(C.Months) + " months " + std::string(FrequencyName(C.Frequency)));
    EXPECT_EQ(PaymentsForMonths(C.Months, C.Frequency), C.Payments);
  }
  // The longest schedule is 999 months in payments of the given frequency, the same number as the
  // 999-month weekly case above.
  EXPECT_EQ(MaxSchedulePayments(PaymentFrequency::Weekly), 4329);
}

// 6 % a year for every frequency and compounding, against (1 + r / 100m)^(m/f) - 1 worked
// to 36 digits; and the first period's interest on 100,000.00, rounded from that rate to
// 17 digits (or from the exact decimal rate where it compounds with each payment).
TEST(Schedule, PeriodRatesForEveryFrequencyAndCompounding) {
  struct Case {
    PaymentFrequency Frequency;
    Compounding Compound;
    long double Rate;
    int64_t FirstInterest;
  };
  // For monthly payments compounded semi-annually the 6 % becomes 1.03^(1/6) - 1, about 0.0049386,
  // and 100,000.00 earns 49386 cents in the first period. The accelerated frequencies have the
  // same rates as their plain counterparts, as they also pay 26 or 52 times a year; what differs
  // is the size of the payment.
  const Case Cases[] = {
      {PaymentFrequency::Monthly, Compounding::EachPayment, 0.005L, 50000},
      {PaymentFrequency::Monthly, Compounding::Monthly, 0.005L, 50000},
      {PaymentFrequency::Monthly, Compounding::SemiAnnual, 0.00493862203119697841083416608828522959L, 49386},
      {PaymentFrequency::Monthly, Compounding::Annual, 0.00486755056534303754119894558750599506L, 48676},
      {PaymentFrequency::Monthly, Compounding::Daily, 0.00501210788589848239967758501590136261L, 50121},
      {PaymentFrequency::SemiMonthly, Compounding::EachPayment, 0.0025L, 25000},
      {PaymentFrequency::SemiMonthly, Compounding::Monthly, 0.00249688278817106753793692512258051602L, 24969},
      {PaymentFrequency::SemiMonthly, Compounding::SemiAnnual, 0.00246626977230359997997165306429934276L,
       24663},
      {PaymentFrequency::SemiMonthly, Compounding::Annual, 0.0024308208376990228809302235199835221L, 24308},
      {PaymentFrequency::SemiMonthly, Compounding::Daily, 0.00250292163459477989738797496375926944L, 25029},
      {PaymentFrequency::BiWeekly, Compounding::EachPayment, 0.00230769230769230769230769230769230769L,
       23077},
      {PaymentFrequency::BiWeekly, Compounding::Monthly, 0.00230459373903818859248191088359195353L, 23046},
      {PaymentFrequency::BiWeekly, Compounding::SemiAnnual, 0.00227634095756491470487505744838191775L, 22763},
      {PaymentFrequency::BiWeekly, Compounding::Annual, 0.00224362501916601528806130242973237706L, 22436},
      {PaymentFrequency::BiWeekly, Compounding::Daily, 0.00231016698831173342910152250112745046L, 23102},
      {PaymentFrequency::Weekly, Compounding::EachPayment, 0.00115384615384615384615384615384615385L, 11538},
      {PaymentFrequency::Weekly, Compounding::Monthly, 0.00115163373938425022066204900712645907L, 11516},
      {PaymentFrequency::Weekly, Compounding::SemiAnnual, 0.00113752349892715161768377491283318141L, 11375},
      {PaymentFrequency::Weekly, Compounding::Annual, 0.00112118398282134008252401343310905356L, 11212},
      {PaymentFrequency::Weekly, Compounding::Daily, 0.00115441715467236579408607941085869524L, 11544},
      {PaymentFrequency::AcceleratedBiWeekly, Compounding::EachPayment,
       0.00230769230769230769230769230769230769L, 23077},
      {PaymentFrequency::AcceleratedBiWeekly, Compounding::Monthly, 0.00230459373903818859248191088359195353L,
       23046},
      {PaymentFrequency::AcceleratedBiWeekly, Compounding::SemiAnnual,
       0.00227634095756491470487505744838191775L, 22763},
      {PaymentFrequency::AcceleratedBiWeekly, Compounding::Annual, 0.00224362501916601528806130242973237706L,
       22436},
      {PaymentFrequency::AcceleratedBiWeekly, Compounding::Daily, 0.00231016698831173342910152250112745046L,
       23102},
      {PaymentFrequency::AcceleratedWeekly, Compounding::EachPayment,
       0.00115384615384615384615384615384615385L, 11538},
      {PaymentFrequency::AcceleratedWeekly, Compounding::Monthly, 0.00115163373938425022066204900712645907L,
       11516},
      {PaymentFrequency::AcceleratedWeekly, Compounding::SemiAnnual,
       0.00113752349892715161768377491283318141L, 11375},
      {PaymentFrequency::AcceleratedWeekly, Compounding::Annual, 0.00112118398282134008252401343310905356L,
       11212},
      {PaymentFrequency::AcceleratedWeekly, Compounding::Daily, 0.00115441715467236579408607941085869524L,
       11544},
  };
  // A few units of the last place of long double, whatever its width.
  const long double Tolerance = std::ldexp(1.0L, 4 - std::numeric_limits<long double>::digits);
  for (const Case& C : Cases) {
    SCOPED_TRACE(std::string(FrequencyName(C.Frequency)) + ", compounded " +
                 std::string(CompoundingName(C.Compound)));
    const long double Rate = PeriodRate(6, C.Frequency, C.Compound);
    // The tolerance is scaled by the expected rate, so it demands the same number of correct
    // digits from a weekly rate as from a monthly one. It is 8 times the machine epsilon of long
    // double: 2^-60 where long double has 64 bits of significand.
    EXPECT_LE(std::fabs(Rate - C.Rate), Tolerance * C.Rate) << static_cast<double>(Rate);
    // One payment is enough: the first row carries the interest of a single period on the whole
    // loan, which exposes the period rate to the cent.
    ScheduleTerms T = Loan(10000000, 6, kMax, 1);
    T.Frequency = C.Frequency;
    T.Compound = C.Compound;
    EXPECT_EQ(Amortize(T)[0].InterestCents, C.FirstInterest);
  }
  // A zero rate must give exactly zero, with no rounding left over from taking a root.
  EXPECT_EQ(PeriodRate(0, PaymentFrequency::Weekly, Compounding::Daily), 0);
}

TEST(Schedule, LevelPayments) {
  struct Case {
    const char* Name;
    int64_t Loan;
    double Rate;
    int32_t Payments;
    PaymentFrequency Frequency;
    Compounding Compound;
    int64_t Payment;
  };
  // The level payment is rounded to the nearest cent, so a schedule built with it usually ends in
  // a slightly different last payment. Without interest it is the loan divided by the payments:
  // 10000000 / 360 is 27777.78 and gives 27778, and 100 / 8 is 12.5 and gives 13. A rate of 1e-300
  // must give the same as no rate, 100000 / 3 or 33333, and not fail on a division by almost
  // nothing.
  const Case Cases[] = {
      {"30 years monthly", 10000000, 8.75, 360, PaymentFrequency::Monthly, Compounding::EachPayment, 78670},
      {"compounded monthly, the same", 10000000, 8.75, 360, PaymentFrequency::Monthly, Compounding::Monthly,
       78670},
      {"bi-weekly over 780", 10000000, 8.75, 780, PaymentFrequency::BiWeekly, Compounding::EachPayment,
       36295},
      {"Canadian: monthly, compounded semi-annually", 10000000, 6, 300, PaymentFrequency::Monthly,
       Compounding::SemiAnnual, 63981},
      {"one payment pays loan and interest", 10000000, 12, 1, PaymentFrequency::Monthly,
       Compounding::EachPayment, 10100000},
      {"zero rate: the loan over the payments", 10000000, 0, 360, PaymentFrequency::Monthly,
       Compounding::Daily, 27778},
      {"zero rate, a half cent rounds up", 100, 0, 8, PaymentFrequency::Weekly, Compounding::EachPayment, 13},
      {"a rate too small to tell from none", 100000, 1e-300, 3, PaymentFrequency::Monthly,
       Compounding::EachPayment, 33333},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(LevelPaymentCents(C.Loan, C.Rate, C.Payments, C.Frequency, C.Compound), C.Payment);
  }
  // The accelerated payment comes from the monthly one: half of it every two weeks, a quarter
  // every week. With 26 or 52 payments a year this pays thirteen monthly payments a year instead
  // of twelve. A frequency that is not accelerated gets the amount back unchanged.
  EXPECT_EQ(AcceleratedPaymentCents(78670, PaymentFrequency::AcceleratedBiWeekly), 39335);
  EXPECT_EQ(AcceleratedPaymentCents(78670, PaymentFrequency::AcceleratedWeekly), 19668);  // 19,667.5
  EXPECT_EQ(AcceleratedPaymentCents(78669, PaymentFrequency::AcceleratedWeekly), 19667);
  EXPECT_EQ(AcceleratedPaymentCents(78670, PaymentFrequency::BiWeekly), 78670);
}

// Changes only the frequency and the compounding. The payment and the term are left as given, so
// the caller must state them per period, for example 36295 over 780 payments for a bi-weekly loan.
ScheduleTerms Often(ScheduleTerms T, PaymentFrequency Frequency,
                    Compounding Compound = Compounding::EachPayment) {
  T.Frequency = Frequency;
  T.Compound = Compound;
  return T;
}

// Keeps the changes in the order given. Where two name the same payment the later one in the list
// wins, so the order is part of what a case tests.
ScheduleTerms WithChanges(ScheduleTerms T, std::vector<RateChange> Changes) {
  T.RateChanges = std::move(Changes);
  return T;
}

ScheduleTerms InterestOnlyFor(ScheduleTerms T, int32_t Payments) {
  T.InterestOnly = Payments;
  return T;
}

ScheduleTerms Recasting(ScheduleTerms T) {
  // Has an effect only together with a term: after a payment that included a lump sum, the regular
  // payment is worked out anew so that the end date stays. Without a term there is no end date to
  // keep.
  T.Recast = true;
  return T;
}

// The fields of an extra are cents, first payment, last payment and interval. A last payment of 0
// means no end, so {100000, 12, 0, 12} falls due with payments 12, 24, 36 and so on. With only the
// cents given, the extra goes with every payment from the first.
ScheduleTerms WithExtras(ScheduleTerms T, std::vector<ExtraPayment> Extras) {
  T.Extras = std::move(Extras);
  return T;
}

struct Rated {
  int32_t Payment;
  double Rate;
};

// Worked in exact decimal arithmetic apart from the program; rows compared with the row
// of their payment, rates where given.
TEST(Schedule, FollowsTheWorkedCasesOfEveryOption) {
  const ScheduleTerms Mortgage = Loan(10000000, 8.75, 78670, 360);
  struct Case {
    const char* Name;
    ScheduleTerms Terms;
    // A 0 here means the length was not worked out and is not checked; the same holds for a total
    // interest of 0 in the next field.
    size_t Payments;
    int64_t TotalInterest;
    std::vector<ScheduleRow> Rows;
    std::vector<Rated> Rates;
  };
  // With a term, a rate change, the end of an interest-only period and a recast each lead to a new
  // level payment for the payments left. At payment 61 the balance of 9568899 earns 79741 at 10 %,
  // and the payment rises from 78670 to 86953. Without a term the payment stays and only the
  // interest moves: 9994247 at 6 % earns 49971. After 12 interest-only payments the loan is spread
  // over 348, so 60700 is due and not the 59955 given. Yearly and monthly extras add up: payment
  // 12 is 78670 + 100000 + 5000.
  const Case Cases[] = {
      {"bi-weekly, 780 payments of 362.95",
       Often(Loan(10000000, 8.75, 36295, 780), PaymentFrequency::BiWeekly),
       780,
       18308728,
       {{1, 36295, 33654, 2641, 9997359, 8.75}, {780, 34923, 117, 34806, 0, 8.75}},
       {}},
      {"Canadian: 639.81 monthly, compounded semi-annually",
       Often(Loan(10000000, 6, 63981, 300), PaymentFrequency::Monthly, Compounding::SemiAnnual),
       300,
       9194085,
       {{1, 63981, 49386, 14595, 9985405, 6}, {300, 63766, 313, 63453, 0, 6}},
       {}},
      {"accelerated bi-weekly: half the monthly payment, until paid off",
       Often(Loan(10000000, 8.75, 39335), PaymentFrequency::AcceleratedBiWeekly),
       576,
       12654105,
       {{576, 36480, 122, 36358, 0, 8.75}},
       {}},
      {"10 % from payment 61: the level payment of what is owed over the 300 left",
       WithChanges(Mortgage, {{61, 10}}),
       360,
       20805650,
       {{60, 78670, 69838, 8832, 9568899, 8.75},
        {61, 86953, 79741, 7212, 9561687, 10},
        {360, 86503, 715, 85788, 0, 10}},
       {{1, 8.75}, {60, 8.75}, {61, 10}, {360, 10}}},
      {"rate changes in any order, the later of one payment winning",
       WithChanges(Mortgage, {{200, 4}, {61, 12}, {61, 10}, {200, 8.75}}),
       360,
       0,
       {{61, 86953, 79741, 7212, 9561687, 10}},
       {{61, 10}, {199, 10}, {200, 8.75}}},
      {"without a term a rate change keeps the payment",
       WithChanges(Loan(10000000, 8.75, 78670), {{2, 6}}),
       0,
       0,
       {{1, 78670, 72917, 5753, 9994247, 8.75}, {2, 78670, 49971, 28699, 9965548, 6}},
       {}},
      {"12 interest-only payments of 500.00, then 100,000 over the 348 left",
       InterestOnlyFor(Loan(10000000, 6, 59955, 360), 12),
       360,
       11724050,
       {{1, 50000, 50000, 0, 10000000, 6},
        {12, 50000, 50000, 0, 10000000, 6},
        {13, 60700, 50000, 10700, 9989300, 6},
        {360, 61150, 304, 60846, 0, 6}},
       {}},
      {"a lump sum recast: the end date kept, the payment lowered",
       Recasting(WithLumps(Mortgage, {{12, 1000000}})),
       360,
       16563767,
       {{12, 1078670, 72438, 1006232, 8928123, 8.75},
        {13, 70746, 65101, 5645, 8922478, 8.75},
        {360, 70865, 513, 70352, 0, 8.75}},
       {}},
      {"the same lump sum without a recast: the term shortened",
       WithLumps(Mortgage, {{12, 1000000}}),
       254,
       10974482,
       {{13, 78670, 65101, 13569, 8914554, 8.75}, {254, 70972, 514, 70458, 0, 8.75}},
       {}},
      {"1,000.00 once a year from payment 12 and 50.00 with each of the first 24",
       WithExtras(Mortgage, {{100000, 12, 0, 12}, {5000, 1, 24}}),
       247,
       11483616,
       {{1, 83670, 72917, 10753, 9989247, 8.75},
        {12, 183670, 72022, 111648, 9765658, 8.75},
        {24, 183670, 70171, 113499, 9509968, 8.75},
        {25, 78670, 69344, 9326, 9500642, 8.75},
        {247, 10796, 78, 10718, 0, 8.75}},
       {}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    const std::vector<ScheduleRow> Rows = Amortize(C.Terms);
    if (C.Payments > 0) {  // else only the rows given are worked
      ASSERT_EQ(Rows.size(), C.Payments);
    }
    if (C.TotalInterest > 0) {
      EXPECT_EQ(Totals(Rows).InterestCents, C.TotalInterest);
    }
    for (const ScheduleRow& Want : C.Rows) {
      EXPECT_EQ(Text(Rows[Want.Payment - 1]), Text(Want));
      // The rate is compared apart because the text leaves it out. Exact equality is right here,
      // since a row carries the annual rate as it was given, without any arithmetic on it.
      EXPECT_EQ(Rows[Want.Payment - 1].AnnualRate, Want.AnnualRate) << Want.Payment;
    }
    for (const Rated& Want : C.Rates) EXPECT_EQ(Rows[Want.Payment - 1].AnnualRate, Want.Rate) << Want.Payment;
  }
  // The rate change's payment is the level payment of the balance before it.
  const std::vector<ScheduleRow> Changed = Amortize(WithChanges(Mortgage, {{61, 10}}));
  // Index 60 is payment 61 and index 59 holds the balance after payment 60. Counting payment 61
  // itself, 360 - 61 + 1 = 300 payments are left. This ties the schedule to LevelPaymentCents, so
  // the two cannot drift apart in how they round.
  EXPECT_EQ(Changed[60].PaidCents, LevelPaymentCents(Changed[59].BalanceCents, 10, 300,
                                                     PaymentFrequency::Monthly, Compounding::EachPayment));
  // 100.00 extra with every payment still pays the mortgage off in 238.
  EXPECT_EQ(Amortize(WithExtras(Mortgage, {{10000}})).size(), 238u);
}

TEST(Schedule, RefusesWhatTheNewOptionsCannotGive) {
  struct Case {
    const char* Name;
    ScheduleTerms Terms;
    const char* Message;
  };
  const double Nan = std::numeric_limits<double>::quiet_NaN();
  // Valid terms by themselves, so the error of a case built on them comes from the one option it
  // adds.
  const ScheduleTerms Plain = Loan(10000000, 8, 100000, 120);
  // The limits in the messages depend on the terms: 999 months are 4329 weekly or 2165 bi-weekly
  // payments, and an interest-only period may last at most one payment less than the term, 119 of
  // 120 here. Some terms fail only once the schedule is under way. At 6 % with 60000 a month,
  // 10000000 has fallen to 9959699 after payment 4; the change to 7.5 % then asks for 62248 of
  // interest, so payment 5 is named. The weekly loan pays 10001 against 10000 of interest and
  // hardly moves.
  const Case Cases[] = {
      {"a weekly term past 999 months", Often(Loan(100, 8, 100, 4330), PaymentFrequency::Weekly),
       "The term must be 1 to 4329 weekly payments (999 months), or 0 to run until the loan is paid off."},
      {"a bi-weekly term past 999 months",
       Often(Loan(100, 8, 100, 2166), PaymentFrequency::AcceleratedBiWeekly),
       "The term must be 1 to 2165 bi-weekly payments (999 months), or 0 to run until the loan is paid off."},
      {"a semi-monthly term past 999 months", Often(Loan(100, 8, 100, 1999), PaymentFrequency::SemiMonthly),
       "The term must be 1 to 1998 semi-monthly payments (999 months), or 0 to run until the loan is paid "
       "off."},
      {"an unknown frequency", Often(Plain, static_cast<PaymentFrequency>(6)),
       "The payment frequency is not one of those offered."},
      {"an unknown compounding", Often(Plain, PaymentFrequency::Monthly, static_cast<Compounding>(-1)),
       "The compounding is not one of those offered."},
      {"a rate change with payment 0", WithChanges(Plain, {{0, 5}}),
       "A rate change must take effect with payment 1 or later."},
      {"a negative changed rate", WithChanges(Plain, {{5, 4}, {200, -1}}),
       "A changed interest rate must not be negative."},
      {"a changed rate that is no number", WithChanges(Plain, {{5, Nan}}),
       "A changed interest rate is not a valid number."},
      {"an extra from payment 0", WithExtras(Plain, {{100, 0}}),
       "The extra payment must start with payment 1 or later."},
      {"a negative extra", WithExtras(Plain, {{100}, {-1, 3}}), "The extra payment must not be negative."},
      {"an extra every 0 payments", WithExtras(Plain, {{100, 1, 0, 0}}),
       "The extra payment must recur every 1 or more payments."},
      {"an extra ending before it starts", WithExtras(Plain, {{100, 10, 9}}),
       "The extra payment must not end before it starts: its last payment is before its first."},
      {"a negative interest-only period", InterestOnlyFor(Plain, -1),
       "The interest-only period must not be negative."},
      {"interest only for the whole term", InterestOnlyFor(Plain, 120),
       "The interest-only period must end before the term: at most 119 payments here."},
      {"interest only for more than 999 months", InterestOnlyFor(Loan(100, 8, 100), 999),
       "The interest-only period must end within 999 months: at most 998 payments here."},
      {"after the interest-only period the payment does not cover the interest",
       InterestOnlyFor(Loan(10000000, 12, 100000), 3),
       "The payment does not cover the interest of payment 4: the loan is never paid off. Raise the "
       "payment."},
      {"a rate raised beyond what the payment covers, without a term",
       WithChanges(Loan(10000000, 6, 60000), {{5, 7.5}}),
       "The payment does not cover the interest of payment 5: the loan is never paid off. Raise the "
       "payment."},
      {"weekly payments that do not pay off in 999 months",
       Often(Loan(10000000, 5.2, 10001), PaymentFrequency::Weekly),
       "The loan is not paid off within 999 months: raise the payment."},
  };
  ExpectRefused(Cases);
  // Turns a call into the text of its error, for functions that ExpectRefused cannot run because
  // it only calls Amortize. A call that succeeds gives a text that matches none of the expected
  // messages, so the comparison fails.
  const auto Message = [](auto Call) {
    try {
      Call();
    } catch (const EScheduleError& E) {
      return std::string(E.what());
    }
    return std::string("no error");
  };
  const auto Level = [](int64_t Loan, double Rate, int32_t Payments) {
    return
        [=] { LevelPaymentCents(Loan, Rate, Payments, PaymentFrequency::Monthly, Compounding::EachPayment); };
  };
  EXPECT_EQ(Message(Level(0, 5, 12)), "The loan amount must be more than zero.");
  EXPECT_EQ(Message(Level(100, -5, 12)), "The interest rate must not be negative.");
  EXPECT_EQ(Message(Level(100, 5, 0)), "The number of payments must be 1 or more.");
  EXPECT_EQ(Message(Level(kMax, 1e9, 12)),
            "The payment grows too large: lower the loan amount or the interest rate.");
  // ExtraNeededCents checks both its own target payment and the terms themselves, and reports bad
  // terms with the same message as Amortize.
  EXPECT_EQ(Message([&] { ExtraNeededCents(Plain, 0); }),
            "The loan can be paid off with payment 1 at the earliest.");
  EXPECT_EQ(Message([&] { ExtraNeededCents(Loan(0, 8, 100), 10); }),
            "The loan amount must be more than zero.");
}

TEST(Schedule, ExtraNeededIsTheLeastThatPaysOffInTime) {
  struct Case {
    const char* Name;
    ScheduleTerms Terms;
    int32_t By;
  };
  const ScheduleTerms Mortgage = Loan(10000000, 8.75, 78670, 360);
  // Each of these misses its target without help, so the extra must be above zero. One loan pays
  // 90000 against 100000 of interest and has no schedule at all on its own, yet still gets an
  // answer.
  const Case Cases[] = {
      {"the mortgage in 238 payments", Mortgage, 238},
      {"the mortgage in one payment", Mortgage, 1},
      {"the mortgage in 15 years, rate change and recast",
       Recasting(WithLumps(WithChanges(Mortgage, {{61, 10}}), {{30, 500000}})), 180},
      {"a payment that never pays off, in 10 years", Loan(10000000, 12, 90000), 120},
      {"weekly, daily compounding, with its own extra",
       WithExtras(Often(Loan(30000000, 6.1, 45000), PaymentFrequency::Weekly, Compounding::Daily),
                  {{2000, 1, 0, 4}}),
       1000},
      {"interest only first", InterestOnlyFor(Loan(10000000, 6, 59955, 360), 12), 100},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    const int64_t Extra = ExtraNeededCents(C.Terms, C.By);
    ASSERT_GT(Extra, 0);
    ScheduleTerms Enough = C.Terms;
    // Only the cents are given, so the extra is paid with every payment from the first, on top of
    // extras the terms already have. That is the meaning of the amount ExtraNeededCents returns.
    Enough.Extras.push_back({Extra});
    EXPECT_LE(Amortize(Enough).size(), static_cast<size_t>(C.By));
    ScheduleTerms Less = C.Terms;
    // One cent less must miss the target, which proves the amount is the least and not merely
    // enough.
    Less.Extras.push_back({Extra - 1});
    try {
      EXPECT_GT(Amortize(Less).size(), static_cast<size_t>(C.By));
    } catch (const EScheduleError&) {
      // never paid off with a cent less: not in time either
    }
  }
  // With 100.00 the mortgage takes 238 payments: less is needed for 238, more for 237.
  EXPECT_LE(ExtraNeededCents(Mortgage, 238), 10000);
  EXPECT_GT(ExtraNeededCents(Mortgage, 237), 10000);
  // The mortgage already ends with payment 360, so nothing is needed for that target or for a
  // later one, even one past the longest schedule.
  EXPECT_EQ(ExtraNeededCents(Mortgage, 360), 0);
  EXPECT_EQ(ExtraNeededCents(Mortgage, 5000), 0);
  // What the first payment owes, on top of the payment: paid off with it.
  EXPECT_EQ(ExtraNeededCents(Mortgage, 1), 10000000 + 72917 - 78670);
}

TEST(Schedule, PaymentDates) {
  using namespace std::chrono;
  struct Case {
    year_month_day First;
    PaymentFrequency Frequency;
    int32_t Payment;
    year_month_day Date;
  };
  // Each date is counted from the first one, not from the one before: January 31 gives February 28
  // and then March 31 again. Semi-monthly payments alternate between the first day and the day 15
  // later, each cut to the end of a short month, so payment 4 from January 15 falls on February
  // 28. Payment 720 lies 359 months on, in its second half: November 30, 2057. Weekly and
  // bi-weekly dates step by 7 and 14 days and ignore the lengths of months.
  const Case Cases[] = {
      {2027y / January / 31, PaymentFrequency::Monthly, 1, 2027y / January / 31},
      {2027y / January / 31, PaymentFrequency::Monthly, 2, 2027y / February / 28},
      {2027y / January / 31, PaymentFrequency::Monthly, 3, 2027y / March / 31},
      {2027y / January / 31, PaymentFrequency::Monthly, 4, 2027y / April / 30},
      {2027y / January / 31, PaymentFrequency::Monthly, 14, 2028y / February / 29},
      {2027y / November / 15, PaymentFrequency::Monthly, 360, 2057y / October / 15},
      {2027y / January / 1, PaymentFrequency::SemiMonthly, 2, 2027y / January / 16},
      {2027y / January / 1, PaymentFrequency::SemiMonthly, 3, 2027y / February / 1},
      {2027y / January / 15, PaymentFrequency::SemiMonthly, 2, 2027y / January / 30},
      {2027y / January / 15, PaymentFrequency::SemiMonthly, 4, 2027y / February / 28},
      {2028y / January / 14, PaymentFrequency::SemiMonthly, 4, 2028y / February / 29},
      {2027y / December / 15, PaymentFrequency::SemiMonthly, 720, 2057y / November / 30},
      {2027y / December / 20, PaymentFrequency::BiWeekly, 2, 2028y / January / 3},
      {2027y / January / 31, PaymentFrequency::AcceleratedBiWeekly, 3, 2027y / February / 28},
      {2028y / February / 22, PaymentFrequency::Weekly, 2, 2028y / February / 29},
      {2027y / January / 1, PaymentFrequency::AcceleratedWeekly, 53, 2027y / December / 31},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(std::string(FrequencyName(C.Frequency)) + " payment " + std::to_string(C.Payment));
    EXPECT_EQ(PaymentDate(C.First, C.Frequency, C.Payment), C.Date);
  }
  const auto Refused = [](year_month_day First, PaymentFrequency Frequency, int32_t Payment,
                          const char* Message) {
    try {
      PaymentDate(First, Frequency, Payment);
      ADD_FAILURE() << "no error for " << Message;
    } catch (const EScheduleError& E) {
      EXPECT_STREQ(E.what(), Message);
    }
  };
  // Day 15 is the last allowed, since its partner is day 30; a first payment on day 16 is already
  // refused.
  Refused(2027y / January / 16, PaymentFrequency::SemiMonthly, 1,
          "Semi-monthly payments fall on a day and the day 15 later: the first payment must fall on day 1 to "
          "15 of "
          "its month.");
  // A year_month_day can hold a day that does not exist, so this value can be built and has to be
  // rejected by the function.
  Refused(2027y / February / 29, PaymentFrequency::Monthly, 1,
          "The first payment's date is not a valid date.");
  Refused(2027y / January / 1, PaymentFrequency::Weekly, 0, "A payment's number must be 1 or later.");
  // The year still fits the calendar type, but the number of payments carries the date far past
  // its last year. The weekly case checks the same for dates counted in days.
  Refused(32000y / January / 1, PaymentFrequency::Monthly, std::numeric_limits<int32_t>::max(),
          "The payment's date is beyond the calendar.");
  Refused(32000y / January / 1, PaymentFrequency::Weekly, std::numeric_limits<int32_t>::max(),
          "The payment's date is beyond the calendar.");
}

// --- invariants over random cases ---

// A rate as a decimal: Digits x 10^Power.
struct DecimalRate {
  u128 Digits = 0;
  int Power = 0;
};

// Reads the text of printf's e format: "8.75e+00" gives the digits 875 with two after the point,
// so a power of 0 - 2 = -2. The text must be without a sign and must contain an 'e', since the
// loop stops at nothing else. Infinity and NaN print without one and have to be kept out by the
// caller.
DecimalRate FromText(const char* Text) {  // "d.ddd...e+XX"
  DecimalRate D;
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

// The shortest decimal that reads back as the rate, found by trying every precision.
DecimalRate Shortest(double Rate) {
  if (Rate == 0) return {};  // -0 too
  char Text[64];
  // Precision counts the digits after the point, so this tries 1 to 17 significant digits, and 17
  // are enough for any double to read back as itself. For 2.3 the first try, "2e+00", reads back
  // as 2 and fails; "2.3e+00" matches and ends the search with 23 x 10^-1.
  for (int Precision = 0; Precision <= 16; ++Precision) {
    std::snprintf(Text, sizeof Text, "%.*e", Precision, Rate);
    if (std::strtod(Text, nullptr) == Rate) break;
  }
  return FromText(Text);
}

// Balance x rate / Divisor rounded half up, by plain division.
// Returns -1 where the interest is beyond any cap.
int64_t ReferenceInterest(int64_t Balance, const DecimalRate& Rate, int Divisor) {
  if (Rate.Digits == 0) return 0;
  u128 Num = u128(static_cast<uint64_t>(Balance)) * Rate.Digits;  // below 2^110
  u128 Den = Divisor;
  for (int I = 0; I < Rate.Power; ++I) {
    // Checked before each multiplication, so Num cannot overflow however large the power is. Past
    // this bound the interest is already more than twice the cap, and further powers of ten only
    // raise it.
    if (Num > u128(static_cast<uint64_t>(kMax) + 1) * static_cast<unsigned>(Divisor) * 2) return -1;
    Num *= 10;
  }
  for (int I = 0; I < -Rate.Power; ++I) {
    // Once Den is more than twice Num the quotient is under a half, and as Den only grows the
    // result stays 0. Stopping here also keeps Den within 128 bits for rates like 1e-300, which
    // would ask for hundreds of multiplications by ten.
    if (Den > 2 * Num) return 0;  // below half a cent already
    Den *= 10;
  }
  // Doubling the remainder compares it with half of Den without a fraction, and an exact half
  // counts as a full cent.
  const u128 Q = Num / Den + ((Num % Den) * 2 >= Den ? 1 : 0);
  return Q > u128(static_cast<uint64_t>(kMax)) ? -1 : static_cast<int64_t>(static_cast<uint64_t>(Q));
}

int CompoundsPerYear(const ScheduleTerms& T) {
  switch (T.Compound) {
    case Compounding::Monthly:
      return 12;
    case Compounding::SemiAnnual:
      return 2;
    case Compounding::Annual:
      return 1;
    case Compounding::Daily:
      return 365;
    // Interest compounded with each payment has no number of its own; it follows the payment
    // frequency.
    default:
      return PaymentsPerYear(T.Frequency);
  }
}

// The interest of a period: from the rate's decimal where interest compounds once a
// period, else from the period rate to 17 significant digits.
struct ReferenceRate {
  double Annual;
  DecimalRate Decimal;
  // Turns the annual rate in percent into a fraction per period: 100 x 12 = 1200 for monthly
  // payments. It is 1 where the decimal already holds the rate of one period.
  int Divisor;
  // Set where the period rate is infinite. The decimal is then empty and would read as no interest
  // at all, so this flag has to be looked at first.
  bool Huge = false;
};

ReferenceRate RateOf(const ScheduleTerms& T, double Annual) {
  const int PerYear = PaymentsPerYear(T.Frequency);
  // Compares the numbers and not the settings, so monthly payments compounded monthly take the
  // exact decimal path too, just like compounding with each payment. Only the other combinations
  // need a root and go through PeriodRate.
  if (CompoundsPerYear(T) == PerYear) return {Annual, Shortest(Annual), 100 * PerYear};
  const long double Period = PeriodRate(Annual, T.Frequency, T.Compound);
  // Infinity prints without an 'e', so it must not reach FromText.
  if (std::isinf(Period)) return {Annual, {}, 1, true};
  if (Period == 0) return {Annual, {}, 1};
  char Text[64];
  // One digit before the point and 16 after make the 17 significant digits. Rounding to them hides
  // the differences between long doubles of different widths, at the price that Amortize must
  // round in the same way.
  std::snprintf(Text, sizeof Text, "%.16Le", Period);
  return {Annual, FromText(Text), 1};
}

struct Reference {
  std::vector<ScheduleRow> Rows;
  std::string Error;  // the message of a schedule that cannot be, else empty
};

// The schedule from the rules in the plainest way: one payment at a time, every extra
// and lump sum looked up afresh, sums in full.
Reference ReferenceSchedule(const ScheduleTerms& T) {
  Reference Out;
  // Without a term the limit is 999 months in payments of this frequency, so 4329 for weekly
  // payments.
  const int32_t Last = T.Term > 0 ? T.Term : PaymentsForMonths(999, T.Frequency);
  ReferenceRate Rate = RateOf(T, T.AnnualRate);
  int64_t Balance = T.LoanCents, Regular = T.PaymentCents, TotalPaid = 0;
  // Remembers that the payment before included a lump sum. A recast changes the payment after a
  // lump sum, never the one that carries it.
  bool LumpBefore = false;
  for (int32_t K = 1; K <= Last; ++K) {
    bool Rework = false;
    for (const RateChange& C : T.RateChanges)
      if (C.Payment == K) {
        Rate = RateOf(T, C.AnnualRate);  // the later entry wins
        // A new rate leads to a new level payment only where there is a term to meet; otherwise
        // the payment stays and the loan takes longer or shorter.
        Rework = T.Term > 0;
      }
    if (T.Term > 0 && T.InterestOnly > 0 && K == T.InterestOnly + 1) Rework = true;
    if (T.Term > 0 && T.Recast && LumpBefore) Rework = true;
    const int64_t Interest = Rate.Huge ? -1 : ReferenceInterest(Balance, Rate.Decimal, Rate.Divisor);
    // Tests whether balance plus interest would pass the cap. Owing exactly kMax is allowed. The
    // -1 for interest beyond any cap must be caught first, as it would pass the second test.
    if (Interest < 0 || Interest > kMax - Balance) {
      Out.Error = "The amount owed grows too large: lower the loan amount or the interest rate.";
      return Out;
    }
    const int64_t Owed = Balance + Interest;
    if (Rework) {
      try {
        // The balance is the one before this payment and the count includes this payment: 360 - 61
        // + 1 = 300 at payment 61.
        Regular = LevelPaymentCents(Balance, Rate.Annual, T.Term - K + 1, T.Frequency, T.Compound);
      } catch (const EScheduleError&) {
        Regular = kMax + 1;  // beyond any balance
      }
    }
    // During the interest-only period a level payment reworked after a rate change is not used. It
    // is worked out again at the first payment after the period.
    int64_t Due = K <= T.InterestOnly ? Interest : Regular;
    // Until is included, and 0 means no end. An extra from payment 12 with an interval of 12 gives
    // remainder 0 at payments 12, 24 and 36. Several extras due together add up.
    for (const ExtraPayment& E : T.Extras)
      if (K >= E.From && (E.Until == 0 || K <= E.Until) && (K - E.From) % E.Every == 0) Due += E.Cents;
    // Cleared only here, after the recast test above has used the value from the payment before.
    LumpBefore = false;
    // A lump sum of 0 cents must not count, or it would cause a recast although nothing was paid.
    // Ordinary extras never cause one.
    for (const LumpSum& L : T.LumpSums)
      if (L.Payment == K && L.Cents > 0) {
        Due += L.Cents;
        LumpBefore = true;
      }
    // Two ways to end: the money due covers everything owed, or the term is reached and the last
    // payment takes the rest, however large. With a term of 0 the second is never true, as
    // payments start at 1.
    const bool Ends = Due >= Owed || K == T.Term;
    // With a term the balance may grow, since the last payment settles it, so only open-ended
    // loans are refused here. Extras and lump sums count towards the amount due. Due equal to the
    // interest is refused as well, because the balance would never move.
    if (!Ends && T.Term == 0 && K > T.InterestOnly && Due <= Interest) {
      Out.Error = "The payment does not cover the interest of payment " + std::to_string(K) +
                  ": the loan is never paid off. Raise the payment.";
      return Out;
    }
    // The last payment is cut or raised to exactly what is owed, which brings the balance to 0 and
    // not below.
    const int64_t Paid = Ends ? Owed : Due;
    TotalPaid += Paid;
    // The total may reach the cap but not pass it. With 50000000000000 a month, 180 payments come
    // to exactly kMax and payment 181 is refused.
    if (TotalPaid > kMax) {
      Out.Error = "The total paid grows too large: lower the loan amount or the interest rate.";
      return Out;
    }
    Balance = Owed - Paid;
    Out.Rows.push_back({K, Paid, Interest, Paid - Interest, Balance, Rate.Annual});
    if (Ends) return Out;
  }
  // Reached only without a term, since a schedule with one ends at its last payment at the latest.
  Out.Error = "The loan is not paid off within 999 months: raise the payment.";
  return Out;
}

class Random {
 public:
  // The seed fixes the whole sequence, as the C++ standard defines the output of this engine
  // exactly. A failing case comes up again on the next run, but adding or removing a draw changes
  // every case after it.
  explicit Random(uint64_t Seed) : Engine(Seed) {}
  uint64_t Bits() { return Engine(); }
  // Both ends are included, and Hi must not be below Lo. The remainder favours some values very
  // slightly, which does not matter for picking test cases.
  int64_t Between(int64_t Lo, int64_t Hi) {
    return Lo + static_cast<int64_t>(Bits() % uint64_t(Hi - Lo + 1));
  }
  // Keeps the upper 53 bits, as many as a double's significand holds, and scales them by 2^-53.
  // The result is at least 0 and always below 1.
  double Unit() { return static_cast<double>(Bits() >> 11) * 0x1p-53; }
  bool Chance(int Percent) { return Between(1, 100) <= Percent; }
  // Spread evenly over the orders of magnitude.
  int64_t Amount(int64_t Hi) {
    // Draws the exponent evenly, so small and large amounts get a fair share: with Hi at 10000, a
    // value from 1 to 10 is as likely as one from 1000 to 10000. The clamp takes care of any
    // rounding in the power and keeps the result at 1 or more.
    const double V = std::pow(10.0, Unit() * std::log10(static_cast<double>(Hi)));
    return std::clamp<int64_t>(static_cast<int64_t>(V), 1, Hi);
  }

 private:
  std::mt19937_64 Engine;
};

// The kinds are equally likely except the last, an ordinary rate below 40 % with a full
// significand, which takes four draws in ten. The rest aim at the edges of the rounding: zeros of
// both signs, short decimals, subnormals, huge rates and exact powers of two.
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

struct Generated {
  ScheduleTerms Terms;
  // Works in one direction only: true means that a refusal is a failure, while false makes no
  // claim, and the schedule may come out or not.
  bool MustSucceed;
};

// Monthly loans with one extra and lump sums, over the whole range of amounts and rates.
Generated RandomCase(Random& R) {
  ScheduleTerms T;
  // One loan in twenty lies within 3 cents of the cap, where even a little interest decides
  // between a schedule and an error.
  T.LoanCents = R.Chance(5) ? kMax - R.Between(0, 3) : R.Amount(kMax);
  T.AnnualRate = RandomRate(R);
  const int Kind = static_cast<int>(R.Between(0, 9));
  // Four in ten run without a term, two have the longest one, one is a single payment and three
  // fall anywhere between.
  T.Term = Kind < 4 ? 0 : Kind < 6 ? 999 : Kind < 7 ? 1 : static_cast<int32_t>(R.Between(1, 999));
  const long double Monthly = static_cast<long double>(T.AnnualRate) / 1200;
  const long double FirstInterest = T.LoanCents * Monthly;
  // Level payments, payments barely above the interest, and anything else.
  long double Payment;
  switch (R.Between(0, 3)) {
    case 0: {
      const int32_t N = T.Term > 0 ? T.Term : static_cast<int32_t>(R.Between(1, 999));
      // For a rate this close to zero the payment is taken as the loan divided by the number of
      // payments, and the annuity formula is left out.
      Payment = Monthly > 1e-12L
                    ? MonthlyPayment(N, static_cast<double>(T.LoanCents), static_cast<double>(Monthly))
                    : static_cast<long double>(T.LoanCents) / N;
      // A few cents either way make the last payment larger or smaller than the others, and
      // without a term may add or drop a payment.
      Payment += R.Between(-3, 3);
      break;
    }
    case 1:
      // Within a few cents of the first interest, which is where an open-ended loan turns from
      // never paid off to paid off very slowly.
      Payment = std::floor(FirstInterest) + R.Between(-1, 3);
      break;
    default:
      Payment = R.Amount(kMax);
  }
  T.PaymentCents = std::isfinite(Payment)
                       ? std::clamp<int64_t>(static_cast<int64_t>(std::min(Payment, 1e18L)), 1, kMax)
                       : 1;
  if (R.Chance(30))
    T.Extras.push_back({R.Chance(20) ? 0 : R.Amount(R.Chance(90) ? T.PaymentCents : kMax),
                        static_cast<int32_t>(R.Between(1, 1100))});
  for (int64_t I = R.Chance(30) ? R.Between(1, 5) : 0; I > 0; --I)
    T.LumpSums.push_back({static_cast<int32_t>(R.Between(1, 1100)), R.Chance(10) ? 0 : R.Amount(kMax)});

  // Conditions under which a schedule must come out (ignoring extras and lump sums,
  // which only shorten it): bounds on the balance and on everything paid.
  const long double Rate = Monthly;
  const long double Loan = T.LoanCents;
  // Stays a billionth under the cap, so that the rounding of these floating-point bounds cannot
  // promise a schedule that in truth just fails.
  const long double Margin = kMax * (1 - 1e-9L);
  bool Must;
  if (T.Term > 0) {
    // The balance can never grow faster than with no payments at all, so this compounds the loan
    // over the whole term and adds a cent a payment for rounding. The next line uses it twice: for
    // what is owed at the end, and for the loan plus the highest interest of every payment.
    const long double Top = Loan * std::pow(1 + Rate, static_cast<long double>(T.Term)) + T.Term;
    Must = Top * (1 + Rate) + 1 < Margin && Loan + T.Term * (Top * Rate + 1) < Margin;
  } else {
    // The least principal the first payment repays, with the interest taken a cent too high for
    // rounding. As the balance falls the interest falls too, so later payments repay at least as
    // much, and a 999th of the loan each time is enough to finish within 999 payments.
    const long double Progress = T.PaymentCents - (Loan * Rate + 1);
    Must = Progress >= Loan / 999 + 1 && Loan * (1 + Rate) + 1 < Margin &&
           Loan + 999 * (Loan * Rate + 1) < Margin;
  }
  return {T, Must};
}

// Loans of every frequency and compounding with rate changes, an interest-only start,
// recasting, several extras and lump sums: mostly the amounts and rates of real loans,
// now and then the extremes.
ScheduleTerms RandomOptionsCase(Random& R) {
  ScheduleTerms T;
  // The casts rely on the enumerators being numbered from 0 without gaps, six frequencies and five
  // compoundings. A new one is not drawn until the upper bound here is raised.
  T.Frequency = static_cast<PaymentFrequency>(R.Between(0, 5));
  T.Compound = static_cast<Compounding>(R.Between(0, 4));
  const int32_t Longest = MaxSchedulePayments(T.Frequency);
  T.LoanCents = R.Chance(80) ? R.Between(100000, 200000000) : R.Amount(kMax);
  const auto Rate = [&R] {
    // Mostly rates of up to 20 % with two decimals. Half of these get a small random addition,
    // which gives them as many digits as a double can have.
    return R.Chance(80) ? static_cast<double>(R.Between(0, 2000)) / 100 + R.Unit() * (R.Chance(50) ? 1e-3 : 0)
                        : RandomRate(R);
  };
  T.AnnualRate = Rate();
  const int Kind = static_cast<int>(R.Between(0, 9));
  T.Term = Kind < 3 ? 0 : Kind < 4 ? Longest : static_cast<int32_t>(R.Between(1, Longest));
  // Without a term the payment is sized for a made-up length, so that many open-ended loans do get
  // paid off instead of being refused.
  const int32_t Span = T.Term > 0 ? T.Term : static_cast<int32_t>(R.Between(1, Longest));
  int64_t Payment;
  try {
    Payment = LevelPaymentCents(T.LoanCents, T.AnnualRate, Span, T.Frequency, T.Compound);
  } catch (const EScheduleError&) {
    // Here a level payment too large to state only means an extreme loan; the case goes on with
    // the largest payment allowed.
    Payment = kMax;
  }
  T.PaymentCents = std::clamp<int64_t>(R.Chance(70) ? Payment + R.Between(-3, 3) : R.Amount(kMax), 1, kMax);
  const int32_t Last = T.Term > 0 ? T.Term : Longest;
  if (R.Chance(30)) T.InterestOnly = static_cast<int32_t>(R.Between(1, std::min(Last - 1, 120)));
  // Some changes fall up to 10 payments after the end and must have no effect.
  for (int64_t I = R.Chance(40) ? R.Between(1, 4) : 0; I > 0; --I)
    T.RateChanges.push_back({static_cast<int32_t>(R.Between(1, Last + 10)), Rate()});
  // Sometimes repeats the payment of the first change, to check that of two rates for one payment
  // the later entry wins.
  if (R.Chance(15) && !T.RateChanges.empty()) T.RateChanges.push_back({T.RateChanges[0].Payment, Rate()});
  for (int64_t I = R.Chance(40) ? R.Between(1, 3) : 0; I > 0; --I) {
    ExtraPayment E{R.Chance(10) ? 0 : R.Amount(R.Chance(90) ? T.PaymentCents : kMax)};
    E.From = static_cast<int32_t>(R.Between(1, Last));
    // Drawn from From upwards, because terms whose extra ends before it starts are refused as a
    // whole. Half of the extras keep the default and have no end.
    if (R.Chance(50)) E.Until = static_cast<int32_t>(R.Between(E.From, Last + 10));
    E.Every = R.Chance(50) ? 1 : static_cast<int32_t>(R.Between(1, 60));
    T.Extras.push_back(E);
  }
  for (int64_t I = R.Chance(40) ? R.Between(1, 5) : 0; I > 0; --I)
    T.LumpSums.push_back(
        {static_cast<int32_t>(R.Between(1, Last + 10)), R.Chance(10) ? 0 : R.Amount(T.LoanCents)});
  T.Recast = R.Chance(50);
  return T;
}

// Gives the failing terms in the trace, including the lists. The rate is printed with six
// decimals, so a tiny one such as 1e-300 reads as 0.000000.
std::string Describe(const ScheduleTerms& T) {
  std::string S = "loan " + std::to_string(T.LoanCents) + ", rate " + std::to_string(T.AnnualRate) +
                  ", payment " + std::to_string(T.PaymentCents) + ", term " + std::to_string(T.Term) + ", " +
                  std::string(FrequencyName(T.Frequency)) + ", compounded " +
                  std::string(CompoundingName(T.Compound));
  if (T.InterestOnly) S += ", interest only " + std::to_string(T.InterestOnly);
  for (const RateChange& C : T.RateChanges)
    S += ", " + std::to_string(C.AnnualRate) + " % from " + std::to_string(C.Payment);
  for (const ExtraPayment& E : T.Extras)
    S += ", extra " + std::to_string(E.Cents) + " from " + std::to_string(E.From) + " to " +
         std::to_string(E.Until) + " every " + std::to_string(E.Every);
  for (const LumpSum& L : T.LumpSums)
    S += ", lump " + std::to_string(L.Cents) + " with " + std::to_string(L.Payment);
  if (T.Recast) S += ", recast";
  return S;
}

// The schedule row by row against the reference, and what every schedule must hold:
// each row adds up, the principal repaid is the loan, the totals are the rows' sums.
// True when a schedule came out.
bool CheckSchedule(const ScheduleTerms& T) {
  const Reference Want = ReferenceSchedule(T);
  std::vector<ScheduleRow> Rows;
  try {
    Rows = Amortize(T);
  } catch (const EScheduleError& E) {
    // If the reference did produce a schedule its error is empty, and this comparison then fails
    // and shows the message from Amortize.
    EXPECT_EQ(E.what(), Want.Error);
    return false;
  }
  EXPECT_EQ(Want.Error, "");
  EXPECT_EQ(Rows.size(), Want.Rows.size());
  // The expectations above do not stop the function, so it has to leave here before rows are
  // compared index by index.
  if (Rows.size() != Want.Rows.size() || !Want.Error.empty()) return false;
  int64_t Balance = T.LoanCents, Principal = 0, Paid = 0, Interest = 0;
  for (size_t I = 0; I < Rows.size(); ++I) {
    // Compared without texts: there are millions of rows.
    const ScheduleRow& Row = Rows[I];
    const ScheduleRow& Ref = Want.Rows[I];
    const bool AsWorked = Row.Payment == Ref.Payment && Row.PaidCents == Ref.PaidCents &&
                          Row.InterestCents == Ref.InterestCents &&
                          Row.PrincipalCents == Ref.PrincipalCents && Row.BalanceCents == Ref.BalanceCents &&
                          Row.AnnualRate == Ref.AnnualRate;
    // Checked against the running balance and not against the reference, so a mistake shared by
    // both would still show. The last condition demands a zero balance in the final row and in no
    // other: no payments after the payoff, and no debt left at the end.
    const bool AddsUp = Row.PaidCents == Row.InterestCents + Row.PrincipalCents &&
                        Row.BalanceCents == Balance - Row.PrincipalCents &&
                        (Row.BalanceCents == 0) == (I + 1 == Rows.size());
    if (!AsWorked || !AddsUp) {
      ADD_FAILURE() << Text(Row) << " at " << Row.AnnualRate << " %, worked " << Text(Ref) << " at "
                    << Ref.AnnualRate << " %; balance before " << Balance;
      // Leaves at the first bad row, since the rows after it start from its balance and would be
      // wrong as well.
      return false;
    }
    Balance = Row.BalanceCents;
    Principal += Row.PrincipalCents;
    Paid += Row.PaidCents;
    Interest += Row.InterestCents;
  }
  // Follows from the loan ending at zero, but also holds where the balance grew for a while: the
  // negative principal of those rows cancels out.
  EXPECT_EQ(Principal, T.LoanCents);
  EXPECT_LE(Paid, kMax);
  const ScheduleTotals Sum = Totals(Rows);
  EXPECT_EQ(Sum.Payments, static_cast<int32_t>(Rows.size()));
  EXPECT_EQ(Sum.PaidCents, Paid);
  EXPECT_EQ(Sum.InterestCents, Interest);
  return true;
}

TEST(Schedule, AddsUpOnRandomCases) {
  Random R(20240613);
  for (int I = 0; I < 20000; ++I) {
    const Generated G = RandomCase(R);
    SCOPED_TRACE("case " + std::to_string(I) + ": " + Describe(G.Terms));
    if (!CheckSchedule(G.Terms)) {
      // A refusal that both sides agree on is still wrong where the bounds of RandomCase promise a
      // schedule; this catches a rule that is too strict in both.
      ASSERT_FALSE(G.MustSucceed);
      if (HasFailure()) return;
    }
  }
}

TEST(Schedule, AddsUpOnRandomCasesWithEveryOption) {
  Random R(20260421);
  for (int I = 0; I < 6000; ++I) {
    const ScheduleTerms T = RandomOptionsCase(R);
    SCOPED_TRACE("case " + std::to_string(I) + ": " + Describe(T));
    CheckSchedule(T);
    // The result of the check is not needed, as these cases carry no promise to succeed. Stopping
    // at the first failure keeps the report to one case.
    if (HasFailure()) return;
  }
}

// The extra for a random payoff against the schedules it makes: in time, and a cent less
// is not.
TEST(Schedule, ExtraNeededOnRandomCases) {
  Random R(77);
  // Tried counts only terms that have a schedule, up to 300 of them, and the second limit ends the
  // loop if too many draws are refused.
  for (int I = 0, Tried = 0; Tried < 300 && I < 5000; ++I) {
    ScheduleTerms T = RandomOptionsCase(R);
    std::vector<ScheduleRow> Rows;
    try {
      Rows = Amortize(T);
    } catch (const EScheduleError&) {
      continue;
    }
    ++Tried;
    // Reaches up to 5 payments past the present end, so that some targets are already met and the
    // answer must be 0.
    const int32_t By = static_cast<int32_t>(R.Between(1, static_cast<int64_t>(Rows.size()) + 5));
    SCOPED_TRACE("by " + std::to_string(By) + ": " + Describe(T));
    const int64_t Extra = ExtraNeededCents(T, By);
    if (Extra == 0) {
      EXPECT_LE(Rows.size(), static_cast<size_t>(By));
      continue;
    }
    T.Extras.push_back({Extra});
    EXPECT_LE(Amortize(T).size(), static_cast<size_t>(By));
    // Changes the extra added just before, which is the last in the list, and leaves those the
    // terms came with alone. With one cent less the loan must finish late or have no schedule at
    // all, so the error caught below is an accepted outcome.
    T.Extras.back().Cents = Extra - 1;
    try {
      EXPECT_GT(Amortize(T).size(), static_cast<size_t>(By));
    } catch (const EScheduleError&) {
    }
    if (HasFailure()) return;
  }
}

}  // namespace
}  // namespace quorbel
