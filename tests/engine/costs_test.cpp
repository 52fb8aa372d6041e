/*
 * Checks what a home loan costs beyond principal and interest: escrow, dues and mortgage insurance
 * with each payment, points and fees at closing, and the annual percentage rate that takes in the
 * financing charges. Most tests build ScheduleTerms, run Amortize, and hand the same terms and
 * rows to PaymentCosts, whose rows match the schedule's one for one. Worked cases fix the cent
 * amounts, the rounding and the payment with which mortgage insurance ends, and others fix the
 * refusal messages. The rate is checked against worked values and then, on random loans, by
 * discounting the payments back to the amount financed.
 */
#include "engine/costs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/schedule.h"

namespace quorbel {
namespace {

constexpr int64_t kMax = kMaxScheduleCents;

// 100,000.00 at 8.75 % over 360 months, paying 786.70.
ScheduleTerms Mortgage() {
  ScheduleTerms T;
  T.LoanCents = 10000000;
  T.AnnualRate = 8.75;
  T.PaymentCents = 78670;
  T.Term = 360;
  return T;
}

// Takes the terms by value, so calls can be nested and the caller's terms stay as they were. Only
// the amount is given; the extra's other fields keep their defaults, with which it is paid with
// every payment.
ScheduleTerms WithExtra(ScheduleTerms T, int64_t Cents) {
  T.Extras.push_back({Cents});
  return T;
}

// The lump sum goes in with the numbered payment, so it lowers the balance that the next payment
// starts from.
ScheduleTerms WithLump(ScheduleTerms T, int32_t Payment, int64_t Cents) {
  T.LumpSums.push_back({Payment, Cents});
  return T;
}

// Percent is a yearly rate on the loan, while Until is a share of the home price: with 78 the
// insurance lasts as long as the balance is above 78 % of PriceCents. A price or a rate of 0 means
// no insurance.
HomeCosts Pmi(int64_t PriceCents, double Percent, double Until = 78) {
  HomeCosts C;
  C.HomePriceCents = PriceCents;
  C.PmiPercentPerYear = Percent;
  C.PmiUntilPercent = Until;
  return C;
}

// Tax and insurance are given for a year but dues for a month. 360000, 120000 and 25000 therefore
// come to 300.00, 100.00 and 250.00 with a monthly payment.
HomeCosts Escrow(int64_t Tax, int64_t Insurance, int64_t Hoa) {
  HomeCosts C;
  C.PropertyTaxCentsPerYear = Tax;
  C.InsuranceCentsPerYear = Insurance;
  C.HoaCentsPerMonth = Hoa;
  return C;
}

struct Expected {
  int32_t Payment;
  int64_t Tax, Insurance, Hoa, Pmi;
};

// PmiPayments is the number of payments that carry mortgage insurance, counted over the whole
// schedule, while Rows samples only the payments worth checking, mostly the last with insurance
// and the first without.
struct CostCase {
  const char* Name;
  ScheduleTerms Terms;
  HomeCosts Costs;
  int32_t PmiPayments;
  std::vector<Expected> Rows;  // each compared with the row of its payment
};

// Balances from the schedule's own worked cases; the thresholds and the payment each ends
// on worked apart with exact fractions.
TEST(Costs, FollowTheWorkedCases) {
  // The charge is 0.5 % of the original 100,000.00 over 12 payments, 41.67, and does not shrink
  // with the balance. Whether a payment carries it depends on the balance before that payment,
  // which must be strictly above the limit. So payment 38 in the second case still has it although
  // the balance after it is below 97,500.00.
  const CostCase Cases[] = {
      {"escrow and dues, monthly",
       Mortgage(),
       Escrow(360000, 120000, 25000),
       0,
       {{1, 30000, 10000, 25000, 0}, {360, 30000, 10000, 25000, 0}}},
      // 78 % of 125,000.00 is 97,500.00: owed 97,566.57 before payment 38, 97,491.29 before 39.
      {"mortgage insurance to 78 % of the price",
       Mortgage(),
       Pmi(12500000, 0.5),
       38,
       {{1, 0, 0, 0, 4167}, {38, 0, 0, 0, 4167}, {39, 0, 0, 0, 0}, {360, 0, 0, 0, 0}}},
      // Owed 97,512.51 before payment 16, 97,336.84 before 17.
      {"an extra every payment ends it sooner",
       WithExtra(Mortgage(), 10000),
       Pmi(12500000, 0.5),
       16,
       {{16, 0, 0, 0, 4167}, {17, 0, 0, 0, 0}}},
      // The lump sum brings the balance after payment 12 to 97,281.23.
      {"a lump sum ends it with its payment",
       WithLump(Mortgage(), 12, 200000),
       Pmi(12500000, 0.5),
       12,
       {{12, 0, 0, 0, 4167}, {13, 0, 0, 0, 0}}},
      // 80 % of 124,855.65 is 99,884.52, the balance after payment 2: not above it.
      {"a balance at the limit has none",
       Mortgage(),
       Pmi(12485565, 0.5, 80),
       2,
       {{2, 0, 0, 0, 4167}, {3, 0, 0, 0, 0}}},
      // 80 % of 124,855.64 is 99,884.512: the same balance is above it.
      {"a balance a fraction of a cent above the limit has it",
       Mortgage(),
       Pmi(12485564, 0.5, 80),
       3,
       {{3, 0, 0, 0, 4167}, {4, 0, 0, 0, 0}}},
      // 78.6 % of 126,470.00 is 99,405.42, the balance after payment 10 (in binary floating
      // point a little less).
      {"a limit as written",
       Mortgage(),
       Pmi(12647000, 0.5, 78.6),
       10,
       {{10, 0, 0, 0, 4167}, {11, 0, 0, 0, 0}}},
      // 78 % of 128,205.13 is 100,000.0014.
      {"a loan at the limit from the start has none", Mortgage(), Pmi(12820513, 0.5), 0, {{1, 0, 0, 0, 0}}},
      {"to 0 % it lasts to the end", Mortgage(), Pmi(12500000, 0.5, 0), 360, {{360, 0, 0, 0, 4167}}},
      // 12 % on 100,000.00 paying 500.00 a month: after the lump sum leaves 95,500.00 the
      // balance grows again, past 97,500.00 from payment 7 on.
      {"once ended it stays ended",
       WithLump(ScheduleTerms{10000000, 12, 50000, 12}, 1, 500000),
       Pmi(12500000, 0.5),
       1,
       {{1, 0, 0, 0, 4167}, {2, 0, 0, 0, 0}, {7, 0, 0, 0, 0}, {12, 0, 0, 0, 0}}},
      {"no price, no mortgage insurance", Mortgage(), Pmi(0, 0.5), 0, {{1, 0, 0, 0, 0}}},
      {"no rate, no mortgage insurance", Mortgage(), Pmi(12500000, 0), 0, {{1, 0, 0, 0, 0}}},
  };
  for (const CostCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const std::vector<ScheduleRow> Rows = Amortize(C.Terms);
    const std::vector<CostRow> Costs = PaymentCosts(C.Terms, Rows, C.Costs);
    // The loops below index both vectors together, so a missing cost row has to stop the test
    // here.
    ASSERT_EQ(Costs.size(), Rows.size());
    // Summed by hand from the rows, to compare with SumCosts below. Inside this loop the local Pmi
    // hides the helper function of that name.
    int64_t Pmi = 0, Total = 0;
    for (size_t K = 0; K < Rows.size(); ++K) {
      const CostRow& R = Costs[K];
      EXPECT_EQ(R.Payment, Rows[K].Payment);
      // A payment's total is what the schedule pays plus the four recurring charges; points and
      // fees belong to the closing and have no place in it.
      EXPECT_EQ(R.TotalCents, Rows[K].PaidCents + R.TaxCents + R.InsuranceCents + R.HoaCents + R.PmiCents);
      Pmi += R.PmiCents;
      Total += R.TotalCents;
    }
    for (const Expected& E : C.Rows) {
      SCOPED_TRACE(E.Payment);
      // Payments count from 1 and rows from 0, so payment 38 is found at index 37.
      const CostRow& R = Costs[static_cast<size_t>(E.Payment - 1)];
      EXPECT_EQ(R.TaxCents, E.Tax);
      EXPECT_EQ(R.InsuranceCents, E.Insurance);
      EXPECT_EQ(R.HoaCents, E.Hoa);
      EXPECT_EQ(R.PmiCents, E.Pmi);
    }
    const CostTotals Sum = SumCosts(Costs);
    EXPECT_EQ(Sum.PmiPayments, C.PmiPayments);
    EXPECT_EQ(Sum.PmiCents, Pmi);
    EXPECT_EQ(Sum.TotalCents, Total);
  }
}

// A year's 3,600.00 of tax, 1,200.00 of insurance and 250.00 of dues a month, over each
// frequency's payments; mortgage insurance of 0.5 % a year on 100,000.00.
TEST(Costs, ShareAYearOverEachFrequency) {
  struct Case {
    PaymentFrequency Frequency;
    int64_t Tax, Insurance, Hoa, Pmi;
  };
  // Each amount is the year's sum divided by the payments in a year, so the dues are first
  // multiplied by 12: 250.00 x 12 / 26 = 115.38. The accelerated plans match the plain ones
  // because only the number of payments a year matters here, not their size.
  const Case Cases[] = {
      {PaymentFrequency::Monthly, 30000, 10000, 25000, 4167},
      {PaymentFrequency::SemiMonthly, 15000, 5000, 12500, 2083},
      {PaymentFrequency::BiWeekly, 13846, 4615, 11538, 1923},  // 13,846.15, 4,615.38, 11,538.46, 1,923.08
      {PaymentFrequency::AcceleratedBiWeekly, 13846, 4615, 11538, 1923},
      {PaymentFrequency::Weekly, 6923, 2308, 5769, 962},  // 6,923.08, 2,307.69, 5,769.23, 961.54
      {PaymentFrequency::AcceleratedWeekly, 6923, 2308, 5769, 962},
  };
  HomeCosts Costs = Escrow(360000, 120000, 25000);
  Costs.HomePriceCents = 12500000;
  Costs.PmiPercentPerYear = 0.5;
  for (const Case& C : Cases) {
    SCOPED_TRACE(std::string(FrequencyName(C.Frequency)));
    ScheduleTerms T;
    T.LoanCents = 10000000;
    T.AnnualRate = 6;
    T.Frequency = C.Frequency;
    // The accelerated payments are shares of the monthly one, so this is worked out first,
    // whichever frequency is being tested.
    const int64_t Monthly = LevelPaymentCents(T.LoanCents, T.AnnualRate, 360, PaymentFrequency::Monthly,
                                              Compounding::EachPayment);
    if (IsAccelerated(C.Frequency)) {
      // Term keeps its default here: an accelerated plan has no fixed number of payments and runs
      // until the balance is paid.
      T.PaymentCents = AcceleratedPaymentCents(Monthly, C.Frequency);
    } else {
      // The term has to be converted before the payment is worked out, because LevelPaymentCents
      // is given the number of payments and not of months.
      T.Term = PaymentsForMonths(360, C.Frequency);
      T.PaymentCents = LevelPaymentCents(T.LoanCents, T.AnnualRate, T.Term, C.Frequency, T.Compound);
    }
    const std::vector<ScheduleRow> Rows = Amortize(T);
    const std::vector<CostRow> Charges = PaymentCosts(T, Rows, Costs);
    // Tax, insurance and dues are charged in full to the very end, even when the last payment is
    // smaller than the others.
    for (const size_t K : {size_t{0}, Rows.size() - 1}) {
      EXPECT_EQ(Charges[K].TaxCents, C.Tax);
      EXPECT_EQ(Charges[K].InsuranceCents, C.Insurance);
      EXPECT_EQ(Charges[K].HoaCents, C.Hoa);
    }
    // Checked on the first payment alone: the balance is then 80 % of the price, above the limit,
    // whereas by the last payment the insurance has ended.
    EXPECT_EQ(Charges[0].PmiCents, C.Pmi);
  }
}

// Exact halves of a cent round up, the cent below them down; a percentage counts as the
// decimal it is written in (1,800.00 x 1.15 % / 12 is 1.725, which in binary floating
// point comes out below the half).
TEST(Costs, RoundHalvesUp) {
  struct Case {
    const char* Name;
    PaymentFrequency Frequency;
    HomeCosts Costs;
    int64_t Tax, Insurance, Hoa, Pmi;
  };
  // The cases sit on or just beside a half: 1,200.06 / 12 is 100.005 and gives 100.01, while
  // 1,200.05 / 12 is a little over 100.004 and gives 100.00. Over 26 payments 2,600.13 makes
  // 100.005 too, as does 5,200.26 over 52.
  const Case Cases[] = {
      {"tax of 1,200.06 a year", PaymentFrequency::Monthly, Escrow(120006, 0, 0), 10001, 0, 0, 0},
      {"tax of 1,200.05 a year", PaymentFrequency::Monthly, Escrow(120005, 0, 0), 10000, 0, 0, 0},
      {"tax of 2,600.13 a year, bi-weekly", PaymentFrequency::BiWeekly, Escrow(260013, 0, 0), 10001, 0, 0, 0},
      {"insurance of 5,200.26 a year, weekly", PaymentFrequency::Weekly, Escrow(0, 520026, 0), 0, 10001, 0,
       0},
      {"insurance of 5,200.25 a year, weekly", PaymentFrequency::Weekly, Escrow(0, 520025, 0), 0, 10000, 0,
       0},
      {"dues of 100.01 a month, twice a month", PaymentFrequency::SemiMonthly, Escrow(0, 0, 10001), 0, 0,
       5001, 0},
      {"dues of 100.01 a month, monthly", PaymentFrequency::Monthly, Escrow(0, 0, 10001), 0, 0, 10001, 0},
      {"mortgage insurance of 1.15 % on 1,800.00", PaymentFrequency::Monthly, Pmi(200000, 1.15), 0, 0, 0,
       173},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    ScheduleTerms T;
    T.LoanCents = 180000;
    T.AnnualRate = 6;
    T.Frequency = C.Frequency;
    T.Term = 12;
    T.PaymentCents = LevelPaymentCents(T.LoanCents, T.AnnualRate, T.Term, C.Frequency, T.Compound);
    // The first row is enough, as the charges do not depend on the payment's size. 1,800.00 is 90
    // % of the 2,000.00 price, so the insurance case does have a charge on it.
    const CostRow Row = PaymentCosts(T, Amortize(T), C.Costs).front();
    EXPECT_EQ(Row.TaxCents, C.Tax);
    EXPECT_EQ(Row.InsuranceCents, C.Insurance);
    EXPECT_EQ(Row.HoaCents, C.Hoa);
    EXPECT_EQ(Row.PmiCents, C.Pmi);
  }
  struct Points {
    int64_t Loan;
    double Percent;
    int64_t Cents;
  };
  // 2.3 % of 15.00 and 1.15 % of 30.00 are both exactly 34.5 cents and must give 35, although the
  // doubles nearest to 2.3 and 1.15 lie slightly below them. 2.3 % of 14.99 is 34.477 cents and
  // gives 34.
  for (const Points& P : {Points{10000000, 1, 100000}, Points{1500, 2.3, 35}, Points{1499, 2.3, 34},
                          Points{3000, 1.15, 35}, Points{10000000, 0, 0}, Points{0, 2, 0}}) {
    SCOPED_TRACE(std::to_string(P.Loan) + " at " + std::to_string(P.Percent));
    HomeCosts C;
    C.PointsPercent = P.Percent;
    EXPECT_EQ(PointsCents(P.Loan, C), P.Cents);
    // Points are a plain percentage of the loan, so both functions must round alike.
    EXPECT_EQ(PercentOfCents(P.Loan, P.Percent), P.Cents);
  }
}

TEST(Costs, RefuseCostsThatGiveNone) {
  // Being constexpr, these two can be read inside the lambdas below without a capture.
  constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  struct Case {
    std::function<void(HomeCosts&)> Change;
    const char* Message;
  };
  // Minus infinity is reported as not a valid number and not as negative, so that check must come
  // before the one on the sign. Amounts of kMax + 1 are the first ones past the limit.
  const Case Cases[] = {
      {[](HomeCosts& C) { C.HomePriceCents = -1; }, "The home price must not be negative."},
      {[](HomeCosts& C) { C.HomePriceCents = kMax + 1; }, "The home price is too large."},
      {[](HomeCosts& C) { C.PropertyTaxCentsPerYear = -1; }, "The property tax must not be negative."},
      {[](HomeCosts& C) { C.InsuranceCentsPerYear = -1; }, "The home insurance must not be negative."},
      {[](HomeCosts& C) { C.HoaCentsPerMonth = -1; }, "The HOA dues must not be negative."},
      {[](HomeCosts& C) { C.HoaCentsPerMonth = kMax + 1; }, "The HOA dues are too large."},
      {[](HomeCosts& C) { C.PmiPercentPerYear = -0.5; }, "The mortgage insurance rate must not be negative."},
      {[](HomeCosts& C) { C.PmiPercentPerYear = kNan; },
       "The mortgage insurance rate is not a valid number."},
      {[](HomeCosts& C) { C.PmiPercentPerYear = kInf; },
       "The mortgage insurance rate is not a valid number."},
      {[](HomeCosts& C) { C.PmiUntilPercent = kNan; },
       "The loan-to-value at which mortgage insurance ends is not a valid number."},
      {[](HomeCosts& C) { C.PmiUntilPercent = -1; },
       "The loan-to-value at which mortgage insurance ends must not be negative."},
      {[](HomeCosts& C) { C.PmiUntilPercent = 100.5; },
       "Mortgage insurance ends at a loan-to-value of 100 % or less: lower the figure."},
      {[](HomeCosts& C) { C.PointsPercent = -1; }, "The points must not be negative."},
      {[](HomeCosts& C) { C.PointsPercent = -kInf; }, "The points are not a valid number."},
      {[](HomeCosts& C) { C.FeesCents = -1; }, "The fees must not be negative."},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Message);
    // Starts from costs that are accepted as they are, so the single change is what the message
    // must be about.
    HomeCosts Costs = Pmi(12500000, 0.5);
    C.Change(Costs);
    const ScheduleTerms T = Mortgage();
    const std::vector<ScheduleRow> Rows = Amortize(T);
    // Each of the three entry points must refuse every bad figure, including those it has no use
    // for: AmountFinancedCents rejects negative HOA dues although they do not affect its result.
    for (const auto& Call : std::vector<std::function<void()>>{
             [&] { PaymentCosts(T, Rows, Costs); }, [&] { AnnualPercentageRate(T, Costs); },
             [&] { AmountFinancedCents(T.LoanCents, Costs); }}) {
      try {
        Call();
        // Reached only when the call returns normally; without it, costs wrongly accepted would
        // pass unnoticed.
        ADD_FAILURE() << "no error";
      } catch (const EScheduleError& E) {
        EXPECT_STREQ(E.what(), C.Message);
      }
    }
  }
}

TEST(Costs, RefuseFiguresBeyondTheirRange) {
  const ScheduleTerms T = Mortgage();
  const std::vector<ScheduleRow> Rows = Amortize(T);
  // Gives the refusal's text, or "no error" if the call succeeds. Exceptions of other types are
  // not caught and fail the test.
  const auto MessageOf = [](const std::function<void()>& Call) -> std::string {
    try {
      Call();
    } catch (const EScheduleError& E) {
      return E.what();
    }
    return "no error";
  };
  const std::string Nothing =
      "The points and fees leave nothing financed: together they must come to less than the loan amount.";
  struct Case {
    const char* Name;
    int32_t Points;
    int64_t Fees;
    std::string Message;  // empty: a figure
  };
  // The limit is reached from three sides: 50 points are 50,000.00, and with fees of the same
  // amount nothing remains of the 100,000.00 loan. One cent less in fees leaves one cent financed,
  // which is still accepted.
  for (const Case& C : {Case{"all points", 100, 0, Nothing}, Case{"all fees", 0, 10000000, Nothing},
                        Case{"half and half", 50, 5000000, Nothing}, Case{"a cent left", 50, 4999999, ""}}) {
    SCOPED_TRACE(C.Name);
    HomeCosts Costs;
    Costs.PointsPercent = C.Points;
    Costs.FeesCents = C.Fees;
    if (C.Message.empty()) {
      EXPECT_EQ(AmountFinancedCents(T.LoanCents, Costs), 1);
      // A whole mortgage is repaid for one cent received, so the rate is enormous, but it must
      // still be found and not refused.
      EXPECT_GT(AnnualPercentageRate(T, Costs), 1000);
    } else {
      EXPECT_EQ(MessageOf([&] { AnnualPercentageRate(T, Costs); }), C.Message);
      EXPECT_EQ(MessageOf([&] { AmountFinancedCents(T.LoanCents, Costs); }), C.Message);
      // Points and fees are not part of a payment, so charges that swallow the loan do not stop
      // the payment rows.
      EXPECT_NO_THROW(PaymentCosts(T, Rows, Costs));
    }
  }
  // 1e300 is a finite number and passes the validity check; the refusal comes later, from the size
  // of the charge it leads to.
  HomeCosts Huge = Pmi(12500000, 1e300);
  EXPECT_EQ(MessageOf([&] { PaymentCosts(T, Rows, Huge); }),
            "The mortgage insurance comes to too much a payment: lower its rate.");
  // Dues of exactly kMax are accepted as a figure, but adding the loan payment to them passes the
  // limit for a total.
  EXPECT_EQ(MessageOf([&] { PaymentCosts(T, Rows, Escrow(0, 0, kMax)); }),
            "A payment with its costs comes to too much: lower the costs.");
  EXPECT_EQ(MessageOf([&] { PercentOfCents(kMax, 200); }),
            "The percentage gives an amount that is too large.");
  HomeCosts Points;
  Points.PointsPercent = 1e30;
  // PointsCents names the points in its refusal, where PercentOfCents speaks of a percentage in
  // general.
  EXPECT_EQ(MessageOf([&] { PointsCents(T.LoanCents, Points); }), "The points come to too much: lower them.");
}

// APRs worked apart: the payments' present value solved for its rate by bisection in
// 60-digit decimals.
TEST(AnnualPercentageRate, FollowsTheWorkedCases) {
  // Adds points and fees to a copy of the given costs, so they can be combined with those from
  // Pmi, or with {} for costs that have nothing else.
  const auto With = [](HomeCosts C, double Points, int64_t Fees) {
    C.PointsPercent = Points;
    C.FeesCents = Fees;
    return C;
  };
  // Twelve payments of 1,000.00 repay exactly 12,000.00, so any rate above zero can come only from
  // the charges.
  ScheduleTerms ZeroRate;
  ZeroRate.LoanCents = 1200000;
  ZeroRate.PaymentCents = 100000;
  ZeroRate.Term = 12;
  // At 12 % a year one month's interest on 1,000.00 is 10.00, so the single payment of 1,010.00
  // settles the loan.
  ScheduleTerms OnePayment;
  OnePayment.LoanCents = 100000;
  OnePayment.AnnualRate = 12;
  OnePayment.PaymentCents = 101000;
  OnePayment.Term = 1;
  struct Case {
    const char* Name;
    ScheduleTerms Terms;
    HomeCosts Costs;
    int64_t Financed;
    double Apr;
  };
  // Points and fees lower the amount financed: 100,000.00 - 1,000.00 - 1,500.00 = 97,500.00.
  // Mortgage insurance leaves it alone and raises the payments instead, and either way the rate
  // goes above the loan's 8.75 %. The second case must equal the first, since extras and lump sums
  // are left out.
  const Case Cases[] = {
      {"1 point and 1,500.00 of fees", Mortgage(), With({}, 1, 150000), 9750000, 9.0312522672},
      {"extras and lump sums are no part of the contract", WithLump(WithExtra(Mortgage(), 10000), 12, 200000),
       With({}, 1, 150000), 9750000, 9.0312522672},
      {"mortgage insurance to 78 % of 125,000.00", Mortgage(), Pmi(12500000, 0.5), 10000000, 8.9032614358},
      {"and with points and fees", Mortgage(), With(Pmi(12500000, 0.5), 1, 150000), 9750000, 9.1904814493},
      {"no interest, no charges", ZeroRate, {}, 1200000, 0},
      {"no interest, 120.00 of fees", ZeroRate, With({}, 0, 12000), 1188000, 1.8595231938},
      {"one payment: 12 x 100 x (1,010 / 990 - 1)", OnePayment, With({}, 0, 1000), 99000, 24.2424242424},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(AmountFinancedCents(C.Terms.LoanCents, C.Costs), C.Financed);
    EXPECT_NEAR(AnnualPercentageRate(C.Terms, C.Costs), C.Apr, 1e-9);
  }
  // An exact comparison: the tolerance above would let a tiny rate through for a loan that has
  // neither interest nor charges.
  EXPECT_EQ(AnnualPercentageRate(ZeroRate, {}), 0);
}

// The payments of the contract with their mortgage insurance, discounted at a period rate.
long double PresentValue(const std::vector<int64_t>& Flows, long double Rate) {
  // Factor is divided by 1 + Rate before it is used, so the first payment is discounted by one
  // whole period. At a rate of 0.01, one payment of 101000 is worth 100000.
  long double Factor = 1, Value = 0;
  for (const int64_t Cents : Flows) {
    Factor /= 1 + Rate;
    Value += Cents * Factor;
  }
  return Value;
}

TEST(AnnualPercentageRate, HoldsItsInvariantsOnRandomLoans) {
  // The fixed seed makes the generator deliver the same sequence on each run, so a failure can be
  // repeated.
  std::mt19937_64 Random(20240522);
  const auto Uniform = [&Random](double Low, double High) {
    return std::uniform_real_distribution<double>(Low, High)(Random);
  };
  // Both ends can be drawn, so Pick(0, 9) == 0 holds for about one draw in ten.
  const auto Pick = [&Random](int64_t Low, int64_t High) {
    return std::uniform_int_distribution<int64_t>(Low, High)(Random);
  };
  int Checked = 0;
  for (int Case = 0; Case < 300; ++Case) {
    ScheduleTerms T;
    T.LoanCents = Pick(100000, 1000000000);
    T.AnnualRate = Pick(0, 9) == 0 ? 0 : std::round(Uniform(0.5, 25) * 1000) / 1000;
    // The bounds here and on the next line must stay within the two arrays: the draws reach index
    // 5 and index 4.
    T.Frequency = kFrequencyChoices[static_cast<size_t>(Pick(0, 5))];
    T.Compound = kCompoundingChoices[static_cast<size_t>(Pick(0, 4))];
    const int32_t Months = static_cast<int32_t>(Pick(1, 480));
    if (IsAccelerated(T.Frequency)) {
      T.PaymentCents = AcceleratedPaymentCents(
          LevelPaymentCents(T.LoanCents, T.AnnualRate, Months, PaymentFrequency::Monthly, T.Compound),
          T.Frequency);
    } else {
      T.Term = PaymentsForMonths(Months, T.Frequency);
      T.PaymentCents = LevelPaymentCents(T.LoanCents, T.AnnualRate, T.Term, T.Frequency, T.Compound);
      // About a quarter of the longer loans begin with interest-only payments, at most half the
      // term, so there are always payments left to repay the debt.
      if (T.Term > 2 && Pick(0, 3) == 0) T.InterestOnly = static_cast<int32_t>(Pick(1, T.Term / 2));
    }
    if (Pick(0, 3) == 0) T.Extras.push_back({Pick(0, T.LoanCents / 100)});
    HomeCosts Costs;
    if (Pick(0, 1) == 0) {
      // Dividing by 70 to 100 puts the loan at roughly 70 % to 100 % of the price, so some loans
      // lie below the point where insurance ends and never carry any.
      Costs.HomePriceCents = T.LoanCents * 100 / Pick(70, 100);
      Costs.PmiPercentPerYear = std::round(Uniform(0.2, 1.5) * 100) / 100;
    }
    Costs.PointsPercent = std::round(Uniform(0, 3) * 8) / 8;
    // Fees of at most 2 % with at most 3 points keep the charges far below the loan, so no case is
    // lost for having nothing financed.
    Costs.FeesCents = Pick(0, T.LoanCents / 50);
    const std::string Name = std::to_string(T.LoanCents) + " at " + std::to_string(T.AnnualRate) + " " +
                             std::string(FrequencyName(T.Frequency)) + " compounded " +
                             std::string(CompoundingName(T.Compound)) + ", " + std::to_string(T.Term) +
                             " payments, points " + std::to_string(Costs.PointsPercent) + ", fees " +
                             std::to_string(Costs.FeesCents);
    SCOPED_TRACE(Name);
    double Apr;
    try {
      Apr = AnnualPercentageRate(T, Costs);
    } catch (const EScheduleError&) {
      continue;  // a level payment that cannot be held, or a plan not paid off in time
    }
    ++Checked;
    const int32_t PerYear = PaymentsPerYear(T.Frequency);
    ScheduleTerms Contract = T;
    // The rate is that of the contract without voluntary extras, so the schedule it is checked
    // against must drop them too. No lump sums are generated.
    Contract.Extras.clear();
    const std::vector<ScheduleRow> Rows = Amortize(Contract);
    const std::vector<CostRow> Charges = PaymentCosts(Contract, Rows, Costs);
    std::vector<int64_t> Flows;
    // Mortgage insurance counts as a cost of the credit and is added to each payment. Costs has no
    // tax, insurance or dues here.
    for (size_t K = 0; K < Rows.size(); ++K) Flows.push_back(Rows[K].PaidCents + Charges[K].PmiCents);
    const long double Financed = AmountFinancedCents(T.LoanCents, Costs);

    // Discounting at the APR gives back the amount financed, and the APR is within 1e-7
    // percentage points of the rate that does so exactly.
    const long double Rate = Apr / (100.0L * PerYear);
    EXPECT_NEAR(static_cast<double>(PresentValue(Flows, Rate)), static_cast<double>(Financed), 1);
    // A rate of 0 is left out, because the lower probe would then discount at a negative rate.
    if (Apr > 0) {
      // Present value falls as the rate rises, so a slightly lower rate must give more than the
      // amount financed and a slightly higher one less. The two checks enclose the true rate.
      EXPECT_GT(PresentValue(Flows, (Apr - 1e-7) / (100.0L * PerYear)), Financed);
      EXPECT_LT(PresentValue(Flows, (Apr + 1e-7) / (100.0L * PerYear)), Financed);
    }

    // More points or fees give a higher APR.
    HomeCosts More = Costs;
    More.PointsPercent += 0.25;
    EXPECT_GT(AnnualPercentageRate(T, More), Apr);
    More = Costs;
    More.FeesCents += T.LoanCents / 1000;
    EXPECT_GT(AnnualPercentageRate(T, More), Apr);

    // Without charges the APR is the period rate a year, but for the interest rounded to
    // the cent with each payment: at the period rate the payments are worth the loan give
    // or take half a cent a payment, discounted.
    const double Bare = AnnualPercentageRate(T, HomeCosts{});
    const long double Period = PeriodRate(T.AnnualRate, T.Frequency, T.Compound);
    std::vector<int64_t> Paid;
    for (const ScheduleRow& Row : Rows) Paid.push_back(Row.PaidCents);
    // Annuity is the present value of one cent with each payment, and Slope is how fast the
    // payments' present value falls as the rate rises. Their ratio turns an error of a cent a
    // payment into an error in the rate.
    long double Annuity = 0, Slope = 0, Factor = 1;
    for (size_t K = 0; K < Paid.size(); ++K) {
      Factor /= 1 + Period;
      Annuity += Factor;
      // The derivative of Paid / (1 + r)^n by r is -n x Paid / (1 + r)^(n + 1); Slope adds these
      // terms up without the minus sign, with n = K + 1.
      Slope += static_cast<long double>(K + 1) * Paid[K] * Factor / (1 + Period);
    }
    // Half a cent a payment shifts the present value by up to 0.5 x Annuity, and dividing by Slope
    // gives the shift in the period rate. A small part grows with the loan, and the whole is
    // doubled because the estimate is only linear.
    const long double Slack = 2 * (0.5L + 1e-15L * T.LoanCents) * Annuity / Slope;
    // Both the rate and its tolerance are multiplied by 100 * PerYear, so the comparison is in
    // percent a year like the result.
    EXPECT_NEAR(Bare, static_cast<double>(100 * PerYear * Period),
                static_cast<double>(100 * PerYear * Slack) + 1e-7);
  }
  // Loans refused above are skipped without a failure, so without this count the test could pass
  // after checking hardly anything.
  EXPECT_GT(Checked, 200);  // the generator makes mostly loans that have an APR
}

}  // namespace
}  // namespace quorbel
