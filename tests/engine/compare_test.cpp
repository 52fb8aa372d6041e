/*
 * Checks how the running costs of two loans compare over time, and what replacing a loan midway
 * costs, against figures worked out beforehand. A schedule becomes a LoanOutlay through OutlayOf,
 * CumulativeCosts turns that into dated running totals, and CheaperFrom gives the date from which
 * one total stays below the other. Refinance is held to the same kind of crossing, with the rest
 * of the old loan on one side and the new loan on the other. Amounts are whole cents, and payments
 * count from 1. Dates, crossings and errors are compared as text, so a failed check prints
 * readable values.
 */
#include "engine/compare.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/costs.h"
#include "engine/refinance.h"
#include "engine/schedule.h"

namespace quorbel {
namespace {

using std::chrono::year_month_day;

// Builds the date without checking it, so Day(2026, 2, 30) is a value that can be passed on; the
// refusal test for an invalid first payment date relies on that.
constexpr year_month_day Day(int Year, unsigned Month, unsigned Of) {
  return year_month_day{std::chrono::year{Year}, std::chrono::month{Month}, std::chrono::day{Of}};
}

// Months and days are not padded: the first of June 2026 gives "2026-6-1". Both sides of a
// comparison must go through this function.
std::string Text(year_month_day D) {
  return std::to_string(static_cast<int>(D.year())) + "-" + std::to_string(static_cast<unsigned>(D.month())) +
         "-" + std::to_string(static_cast<unsigned>(D.day()));
}

// Puts the date and both payment numbers in one string, such as "2026-6-1, payments 6 and 6", so
// that one comparison covers the whole crossing. An empty optional gives "never", which no
// crossing can produce.
std::string Text(const std::optional<Crossing>& C) {
  if (!C) return "never";
  return Text(C->Date) + ", payments " + std::to_string(C->PaymentA) + " and " + std::to_string(C->PaymentB);
}

// From is the number of the first entry in Payments; above 1 it describes the rest of a loan
// already being paid, while First remains the date of payment 1.
LoanOutlay Outlay(year_month_day First, PaymentFrequency Frequency, int64_t UpFront,
                  std::vector<int64_t> Payments, int32_t From = 1) {
  return LoanOutlay{First, Frequency, UpFront, std::move(Payments), From};
}

// 100,000.00 at 8.75 % over 360 months, paying 786.70.
ScheduleTerms Mortgage() {
  ScheduleTerms T;
  T.LoanCents = 10000000;
  T.AnnualRate = 8.75;
  T.PaymentCents = 78670;
  T.Term = 360;
  return T;
}

// Catches EScheduleError alone: an exception of another type leaves the helper and fails the test.
// A call that succeeds gives "no error", so a missing refusal shows up as a text mismatch.
std::string MessageOf(const std::function<void()>& Call) {
  try {
    Call();
  } catch (const EScheduleError& E) {
    return E.what();
  }
  return "no error";
}

constexpr auto kMonthly = PaymentFrequency::Monthly;

TEST(CumulativeCosts, StepFromTheClosingOnThePaymentsDates) {
  struct Step {
    int32_t Payment;
    year_month_day Date;
    int64_t Cents;
  };
  // Steps holds one entry more than Loan has payments, because the closing costs form a step of
  // their own, numbered one below the first payment and dated with it.
  struct Case {
    const char* Name;
    LoanOutlay Loan;
    std::vector<Step> Steps;
  };
  // In the first case 500 at closing grows to 600, 800 and 1,100. February's date is cut to the
  // 28th but March returns to the 31st, so each date must be reckoned from the first one and not
  // from the date before. In the second, payments 1 and 2 fall on Jan 10 and 25, which puts
  // payment 3 on Feb 10.
  const Case Cases[] = {
      {"monthly from a month's last day",
       Outlay(Day(2026, 1, 31), kMonthly, 500, {100, 200, 300}),
       {{0, Day(2026, 1, 31), 500},
        {1, Day(2026, 1, 31), 600},
        {2, Day(2026, 2, 28), 800},
        {3, Day(2026, 3, 31), 1100}}},
      {"the rest of a semi-monthly loan from its payment 3",
       Outlay(Day(2026, 1, 10), PaymentFrequency::SemiMonthly, 0, {70, 80}, 3),
       {{2, Day(2026, 2, 10), 0}, {3, Day(2026, 2, 10), 70}, {4, Day(2026, 2, 25), 150}}},
      {"bi-weekly",
       Outlay(Day(2026, 12, 25), PaymentFrequency::BiWeekly, 0, {1, 2}),
       {{0, Day(2026, 12, 25), 0}, {1, Day(2026, 12, 25), 1}, {2, Day(2027, 1, 8), 3}}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    const std::vector<CostStep> Steps = CumulativeCosts(C.Loan);
    // Stops the test on a wrong count, since the loop below uses one index for both vectors.
    ASSERT_EQ(Steps.size(), C.Steps.size());
    for (size_t K = 0; K < Steps.size(); ++K) {
      EXPECT_EQ(Steps[K].Payment, C.Steps[K].Payment);
      EXPECT_EQ(Text(Steps[K].Date), Text(C.Steps[K].Date));
      EXPECT_EQ(Steps[K].CumulativeCents, C.Steps[K].Cents);
    }
  }
  // A schedule's outlay: what each payment pays, with its costs or without.
  const ScheduleTerms T = Mortgage();
  const std::vector<ScheduleRow> Rows = Amortize(T);
  HomeCosts Costs;
  // 1,200.00 a year is 100.00 with each monthly payment, hence the 360 * 10000 by which the full
  // outlay exceeds the plain one.
  Costs.PropertyTaxCentsPerYear = 120000;
  const LoanOutlay Plain = OutlayOf(Rows, kMonthly, Day(2026, 1, 1), 2500);
  const LoanOutlay Full = OutlayOf(PaymentCosts(T, Rows, Costs), kMonthly, Day(2026, 1, 1), 2500);
  // 360 payments of 786.70 make 283,212.00; the other 0.97 comes with the last payment, which
  // settles what rounding left over.
  EXPECT_EQ(CumulativeCosts(Plain).back().CumulativeCents, 2500 + 28321297);
  EXPECT_EQ(CumulativeCosts(Full).back().CumulativeCents, 2500 + 28321297 + 360 * 10000);
  EXPECT_EQ(Text(CumulativeCosts(Full).back().Date), Text(Day(2055, 12, 1)));

  // The closing costs are refused even where no payment follows them.
  EXPECT_EQ(MessageOf([] { CumulativeCosts(Outlay(Day(2026, 1, 1), kMonthly, -1, {})); }),
            "The closing costs must not be negative.");
  EXPECT_EQ(MessageOf([] {
              CumulativeCosts(Outlay(Day(2026, 1, 1), kMonthly, 0, {5, -1}));
            }),
            "A payment's cost must not be negative.");
  // The up-front amount already stands at the limit, so a payment of one cent takes the sum past
  // it.
  EXPECT_EQ(MessageOf([] { CumulativeCosts(Outlay(Day(2026, 1, 1), kMonthly, kMaxScheduleCents, {1})); }),
            "The cumulative cost grows too large.");
}

TEST(CheaperFrom, FindsTheDateFromWhichBCostsLess) {
  const year_month_day Jan1 = Day(2026, 1, 1);
  struct Case {
    const char* Name;
    LoanOutlay A, B;
    std::optional<Crossing> Expected;
  };
  // B must be strictly below A and stay there to the end. In the second case B leads by 150 after
  // three payments but ends at 450 against 400; in the third both end at 400, and a tie does not
  // count. In the fourth A's 300 up front already counts on Dec 15, before A's first payment. The
  // numbers in a Crossing are each loan's next payment on or after the date, with 0 for a loan
  // that has none left.
  const Case Cases[] = {
      // 100 a payment against 250 up front and 50 a payment: equal after payment 5.
      {"on the payment after the two are equal", Outlay(Jan1, kMonthly, 0, std::vector<int64_t>(10, 10000)),
       Outlay(Jan1, kMonthly, 25000, std::vector<int64_t>(10, 5000)), Crossing{Day(2026, 6, 1), 6, 6}},
      {"below for three payments and above after the last: never",
       Outlay(Jan1, kMonthly, 0, {100, 100, 100, 100}), Outlay(Jan1, kMonthly, 0, {50, 50, 50, 300}),
       std::nullopt},
      {"as much in the end: never", Outlay(Jan1, kMonthly, 0, {100, 100, 100, 100}),
       Outlay(Jan1, kMonthly, 100, {75, 75, 75, 75}), std::nullopt},
      {"less from the start, B paying first", Outlay(Jan1, kMonthly, 300, {100, 100, 100}),
       Outlay(Day(2025, 12, 15), kMonthly, 0, {100, 100, 100}), Crossing{Day(2025, 12, 15), 1, 1}},
      // B's 400 then 100 against A's 100 a month: equal in May, below from A's June payment.
      {"B paid off before it costs less", Outlay(Jan1, kMonthly, 0, std::vector<int64_t>(6, 100)),
       Outlay(Jan1, kMonthly, 0, {400, 100}), Crossing{Day(2026, 6, 1), 6, 0}},
      // B: 1,000.00 up front and 400.00 every 14 days from Jan 1; A: 1,000.00 on each
      // month's first. By Jun 1 B has paid 11 times (5,400 against 6,000); on Sep 24 it
      // pays its 20th and has paid 9,000, as A has; A's payment 10 on Oct 1 puts A ahead
      // for good, and B's next payment is Oct 8.
      {"monthly against bi-weekly, below twice", Outlay(Jan1, kMonthly, 0, std::vector<int64_t>(12, 100000)),
       Outlay(Jan1, PaymentFrequency::BiWeekly, 100000, std::vector<int64_t>(26, 40000)),
       Crossing{Day(2026, 10, 1), 10, 21}},
      {"the same loan twice: never", Outlay(Jan1, kMonthly, 10, {100, 100}),
       Outlay(Jan1, kMonthly, 10, {100, 100}), std::nullopt},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(Text(CheaperFrom(C.A, C.B)), Text(C.Expected));
  }
}

// 100,000.00 over 360 months at 8.75 % (786.70) against 8.25 % (751.27) with 2 points:
// by payment 56 they have cost 44,055.20 and 44,071.12, by payment 57 44,841.90 and
// 44,822.39 (worked apart with exact fractions).
TEST(CheaperFrom, MarksTheCrossingOfTwoSchedules) {
  const ScheduleTerms A = Mortgage();
  ScheduleTerms B = Mortgage();
  B.AnnualRate = 8.25;
  // The payment is derived from B's own rate; keeping A's 786.70 would pay B off early and move
  // the crossing.
  B.PaymentCents = LevelPaymentCents(B.LoanCents, B.AnnualRate, 360, kMonthly, Compounding::EachPayment);
  EXPECT_EQ(B.PaymentCents, 75127);
  HomeCosts Points;
  Points.PointsPercent = 2;
  // Empty costs give A nothing up front, while B starts with 2 % of 100,000.00, or 2,000.00.
  const LoanOutlay OfA = OutlayOf(Amortize(A), kMonthly, Day(2026, 1, 1), ClosingCostsCents(A.LoanCents, {}));
  const LoanOutlay OfB =
      OutlayOf(Amortize(B), kMonthly, Day(2026, 1, 1), ClosingCostsCents(B.LoanCents, Points));
  // Step 0 is the closing, so index 56 is the total after payment 56: 56 x 786.70 for A, and
  // 2,000.00 + 56 x 751.27 for B.
  const std::vector<CostStep> StepsA = CumulativeCosts(OfA), StepsB = CumulativeCosts(OfB);
  EXPECT_EQ(StepsA[56].CumulativeCents, 4405520);
  EXPECT_EQ(StepsB[56].CumulativeCents, 4407112);
  EXPECT_EQ(StepsA[57].CumulativeCents, 4484190);
  EXPECT_EQ(StepsB[57].CumulativeCents, 4482239);
  EXPECT_EQ(Text(CheaperFrom(OfA, OfB)), Text(Crossing{Day(2030, 9, 1), 57, 57}));
  // A is cheaper for the first 56 payments, but not to the end, so with the loans exchanged there
  // is no date to report.
  EXPECT_EQ(Text(CheaperFrom(OfB, OfA)), "never");
}

struct Refinanced {
  int64_t Loan, Points, Cash, Payment, Change, NewInterest, Refinance;
  int32_t Payments;
  std::optional<Crossing> BreakEven;
};

RefinanceOffer Offer(double Rate, int32_t Months, double Points, int64_t Fees,
                     RefinanceCosts Costs = RefinanceCosts::PaidInCash,
                     PaymentFrequency Frequency = PaymentFrequency::Monthly) {
  RefinanceOffer O;
  O.AnnualRate = Rate;
  O.TermMonths = Months;
  O.PointsPercent = Points;
  O.FeesCents = Fees;
  O.Costs = Costs;
  O.Frequency = Frequency;
  return O;
}

// The 8.75 % mortgage, first paid on Jan 1 2026, refinanced from payment 61 (Jan 1 2031),
// when 95,688.99 is owed, or the same loan about to reset to 10 % (869.53 a month) then.
// Worked apart with exact fractions.
TEST(Refinance, FollowsTheWorkedCases) {
  ScheduleTerms Resetting = Mortgage();
  // The new rate applies from payment 61, the very payment the refinance replaces, so the balance
  // owed is the same as without the reset.
  Resetting.RateChanges.push_back({61, 10});
  // What keeping the old loan costs from payment 61 on. Paid is the balance plus the interest
  // still to come: 95,688.99 + 140,321.98 = 236,010.97.
  struct Kept {
    int64_t Payment, Interest, Paid;
  };
  const Kept Fixed{78670, 14032198, 23601097}, Reset{86953, 16516551, 26085450};
  struct Case {
    const char* Name;
    ScheduleTerms Old;
    Kept Rest;
    RefinanceOffer New;
    Refinanced Expected;
  };
  // Costs added to the loan take no cash, yet the break-even still waits until the lower payments
  // have saved as much: for fees of 2,000.00 at 127.10 a month, 15 months save 1,906.50 and 16
  // months 2,033.60. The change in payment compares single payments even where the frequencies
  // differ, so the bi-weekly case sets 298.03 against 786.70.
  const Case Cases[] = {
      // 2,956.89 of costs against 140.60 a month saved: 21 months save 2,952.60, 22 months 3,093.20.
      {"6.5 % over 300 months, 1 point and 2,000.00 paid in cash",
       Mortgage(),
       Fixed,
       Offer(6.5, 300, 1, 200000),
       {9568899, 95689, 295689, 64610, -14060, 9814018, 19678606, 300, Crossing{Day(2032, 10, 1), 82, 22}}},
      // The least loan whose point leaves 97,688.99: 98,675.75 less 986.76 (986.7575).
      // 2,986.76 of costs against 120.43 a month: 24 months save 2,890.32, 25 months 3,010.75.
      {"the same with the costs added to the loan",
       Mortgage(),
       Fixed,
       Offer(6.5, 300, 1, 200000, RefinanceCosts::Financed),
       {9867575, 98676, 0, 66627, -12043, 10120213, 19987788, 300, Crossing{Day(2033, 1, 1), 85, 25}}},
      {"fees without points added to the loan",
       Mortgage(),
       Fixed,
       Offer(6.5, 300, 0, 200000, RefinanceCosts::Financed),
       {9768899, 0, 0, 65960, -12710, 10019344, 19788243, 300, Crossing{Day(2032, 4, 1), 76, 16}}},
      // Payment 46 (Sep 22 2032) falls before the saving passes the costs with old payment
      // 82 on Oct 1; payment 47 follows on Oct 6.
      {"bi-weekly, 650 payments",
       Mortgage(),
       Fixed,
       Offer(6.5, 300, 1, 200000, RefinanceCosts::PaidInCash, PaymentFrequency::BiWeekly),
       {9568899, 95689, 295689, 29803, -48867, 9802471, 19667059, 650, Crossing{Day(2032, 10, 1), 82, 47}}},
      {"a higher rate never breaks even",
       Mortgage(),
       Fixed,
       Offer(9.5, 300, 0, 100000),
       {9568899, 0, 100000, 83603, 4933, 15512177, 25181076, 300, std::nullopt}},
      // 2,956.89 against 223.43 a month: 13 months save 2,904.59, 14 months 3,128.02.
      {"before the rate resets",
       Resetting,
       Reset,
       Offer(6.5, 300, 1, 200000),
       {9568899, 95689, 295689, 64610, -22343, 9814018, 19678606, 300, Crossing{Day(2032, 2, 1), 74, 14}}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Payment 61 is the first one the new loan replaces: 60 are made on the old loan, and the new
    // loan's first payment takes the date of old payment 61.
    const Refinancing R = Refinance(C.Old, Day(2026, 1, 1), 61, C.New);
    const Refinanced& E = C.Expected;
    EXPECT_EQ(R.FromPayment, 61);
    EXPECT_EQ(R.BalanceCents, 9568899);
    EXPECT_EQ(R.NewTerms.LoanCents, E.Loan);
    EXPECT_EQ(R.PointsCents, E.Points);
    EXPECT_EQ(R.FeesCents, C.New.FeesCents);
    EXPECT_EQ(R.CashCents, E.Cash);
    EXPECT_EQ(R.NewPaymentCents, E.Payment);
    // The payment is reported twice, in the result and in the new terms, and the two must agree.
    EXPECT_EQ(R.NewTerms.PaymentCents, E.Payment);
    EXPECT_EQ(R.OldPaymentCents, C.Rest.Payment);
    EXPECT_EQ(R.PaymentChangeCents, E.Change);
    EXPECT_EQ(R.OldInterestCents, C.Rest.Interest);
    EXPECT_EQ(R.NewInterestCents, E.NewInterest);
    EXPECT_EQ(R.KeepCents, C.Rest.Paid);
    EXPECT_EQ(R.RefinanceCents, E.Refinance);
    EXPECT_EQ(R.NewRows.size(), static_cast<size_t>(E.Payments));
    EXPECT_EQ(Text(R.NewFirstPayment), Text(Day(2031, 1, 1)));
    EXPECT_EQ(Text(R.BreakEven), Text(E.BreakEven));
  }
}

// From payment 300, with 38,626.11 owed and 61 payments left, into 30 years at 7 %: the
// payment falls by 529.72 and the saving passes the 1,000.00 of fees at once, but the new
// loan pays 256.98 for 299 months after the old one would have ended.
TEST(Refinance, ThatSavesOnlyForAWhileNeverBreaksEven) {
  // The new loan's 360 payments outlast the 61 left on the old one, so an early saving says
  // nothing about the end: 93,513.27 in all against 47,989.67.
  const Refinancing R = Refinance(Mortgage(), Day(2026, 1, 1), 300, Offer(7, 360, 0, 100000));
  EXPECT_EQ(R.BalanceCents, 3862611);
  EXPECT_EQ(R.NewPaymentCents, 25698);
  EXPECT_EQ(R.PaymentChangeCents, -52972);
  EXPECT_EQ(R.OldInterestCents, 936356);
  EXPECT_EQ(R.NewInterestCents, 5388716);
  EXPECT_EQ(R.KeepCents, 4798967);
  EXPECT_EQ(R.RefinanceCents, 9351327);
  // Over the old loan's 61 remaining payments the new one pays 61 x 256.98 = 15,675.78 against
  // 47,989.67.
  EXPECT_GT(R.KeepCents - 61 * R.NewPaymentCents, R.FeesCents);  // saved by the old loan's last payment
  EXPECT_EQ(Text(R.BreakEven), "never");
}

TEST(Refinance, OfTheWholeLoanStartsFromItsAmount) {
  // With payment 1 no earlier payment has reduced the debt, so the balance is the full loan,
  // KeepCents covers all 360 payments and the first date is unchanged.
  const Refinancing R = Refinance(Mortgage(), Day(2026, 1, 1), 1, Offer(6.5, 300, 1, 200000));
  EXPECT_EQ(R.BalanceCents, 10000000);
  EXPECT_EQ(R.NewPaymentCents, 67521);
  EXPECT_EQ(R.KeepCents, 28321297);
  EXPECT_EQ(Text(R.NewFirstPayment), Text(Day(2026, 1, 1)));
}

TEST(Refinance, RefusesWhatGivesNoNewLoan) {
  // The defaults are the valid loan and date, so a case names only what it spoils. The reference
  // captures are used before the lambda returns.
  const auto Refused = [](int32_t From, RefinanceOffer New, ScheduleTerms Old = Mortgage(),
                          year_month_day First = Day(2026, 1, 1)) {
    return MessageOf([&] { Refinance(Old, First, From, New); });
  };
  const RefinanceOffer Good = Offer(6.5, 300, 1, 200000);
  // Works on a copy of Good with one change applied, so the refusal can come only from that change
  // and the cases do not affect each other.
  const auto Changed = [&Good](const std::function<void(RefinanceOffer&)>& Change) {
    RefinanceOffer O = Good;
    Change(O);
    return O;
  };
  ScheduleTerms OnePayment = Mortgage();
  OnePayment.Term = 1;
  ScheduleTerms NoLoan = Mortgage();
  NoLoan.LoanCents = 0;
  const std::string Late =
      "The loan is paid off with payment 360: a refinance must start before it, with payment 359 at the "
      "latest.";
  struct Case {
    std::string Message, Expected;
  };
  // The refinances run while this array is being filled; the loop below merely compares the
  // collected texts. Terms of 0 and 1000 lie just outside the accepted range, and payments 360 and
  // 361 show that the last payment and any beyond it get the same message.
  const Case Cases[] = {
      {Refused(0, Good), "A refinance must start with payment 1 or later."},
      {Refused(360, Good), Late},
      {Refused(361, Good), Late},
      {Refused(1, Good, OnePayment),
       "The loan is paid off with its first payment: there is nothing to refinance."},
      {Refused(61, Good, NoLoan), "The loan amount must be more than zero."},
      {Refused(61, Good, Mortgage(), Day(2026, 2, 30)), "The first payment's date is not a valid date."},
      {Refused(61, Changed([](RefinanceOffer& O) { O.AnnualRate = -1; })),
       "The new loan's interest rate must not be negative."},
      {Refused(61,
               Changed([](RefinanceOffer& O) { O.AnnualRate = std::numeric_limits<double>::quiet_NaN(); })),
       "The new loan's interest rate is not a valid number."},
      {Refused(61, Changed([](RefinanceOffer& O) { O.TermMonths = 0; })),
       "The new loan's term must be 1 to 999 months."},
      {Refused(61, Changed([](RefinanceOffer& O) { O.TermMonths = 1000; })),
       "The new loan's term must be 1 to 999 months."},
      {Refused(61, Changed([](RefinanceOffer& O) { O.PointsPercent = -1; })),
       "The new loan's points must not be negative."},
      {Refused(61, Changed([](RefinanceOffer& O) { O.FeesCents = -1; })),
       "The new loan's fees must not be negative."},
      {Refused(61, Changed([](RefinanceOffer& O) { O.Frequency = static_cast<PaymentFrequency>(9); })),
       "The new loan's payment frequency is not one of those offered."},
      {Refused(61, Changed([](RefinanceOffer& O) {
                 // Both settings are needed for this refusal. A financed loan must leave the
                 // balance and fees after its points are taken off, and at 100 % the points use up
                 // a loan of any size.
                 O.PointsPercent = 100;
                 O.Costs = RefinanceCosts::Financed;
               })),
       "Points of 100 % or more cannot be added to the loan: pay them in cash or lower them."},
  };
  for (const Case& C : Cases) EXPECT_EQ(C.Message, C.Expected);
}

// Term counts payments and not months, so 360 months become 360 x 26 / 12 = 780 bi-weekly ones.
// Accelerated plans have a term of 0 because their payment is a share of the monthly one and they
// run until the debt is gone. A quarter of 786.70 is 196.675, which rounds up to 196.68.
TEST(LevelLoan, GivesEachFrequencyItsTermAndPayment) {
  struct Case {
    PaymentFrequency Frequency;
    int32_t Term;
    int64_t Payment;
  };
  // The monthly payment 786.70 halved and quartered (196.675) for the accelerated plans.
  for (const Case& C :
       {Case{kMonthly, 360, 78670}, Case{PaymentFrequency::SemiMonthly, 720, 39320},
        Case{PaymentFrequency::BiWeekly, 780, 36295}, Case{PaymentFrequency::Weekly, 1560, 18144},
        Case{PaymentFrequency::AcceleratedBiWeekly, 0, 39335},
        Case{PaymentFrequency::AcceleratedWeekly, 0, 19668}}) {
    SCOPED_TRACE(std::string(FrequencyName(C.Frequency)));
    const ScheduleTerms T = LevelLoan(10000000, 8.75, 360, C.Frequency, Compounding::EachPayment);
    EXPECT_EQ(T.LoanCents, 10000000);
    EXPECT_EQ(T.Frequency, C.Frequency);
    EXPECT_EQ(T.Term, C.Term);
    EXPECT_EQ(T.PaymentCents, C.Payment);
  }
  EXPECT_EQ(MessageOf([] { LevelLoan(10000000, 8.75, 0, kMonthly, Compounding::EachPayment); }),
            "The term must be 1 to 999 months.");
}

}  // namespace
}  // namespace quorbel
