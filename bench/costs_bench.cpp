// The APR of the longest schedule there is: 999 months of weekly payments (4,329), the
// schedule made and its payments discounted to the rate; and two such loans compared
// and refinanced.
#include <benchmark/benchmark.h>

#include "engine/compare.h"
#include "engine/costs.h"
#include "engine/refinance.h"
#include "engine/schedule.h"

namespace {

using namespace quorbel;

// 500,000.00 at 6.35 % with rate changes every five years, 1.5 points, 3,000.00 of fees and
// mortgage insurance on a 600,000.00 home; interest with each payment or daily.
ScheduleTerms Weekly(Compounding Compound) {
  ScheduleTerms T;
  T.LoanCents = 50000000;
  T.AnnualRate = 6.35;
  T.Frequency = PaymentFrequency::Weekly;
  T.Compound = Compound;
  T.Term = MaxSchedulePayments(T.Frequency);
  T.PaymentCents = LevelPaymentCents(T.LoanCents, T.AnnualRate, T.Term, T.Frequency, T.Compound);
  for (int32_t From = 261, I = 0; From <= T.Term; From += 260, ++I)
    T.RateChanges.push_back({From, 4.1 + 0.45 * (I % 7)});
  return T;
}

HomeCosts Costs() {
  HomeCosts C;
  C.HomePriceCents = 60000000;
  C.PmiPercentPerYear = 0.55;
  C.PointsPercent = 1.5;
  C.FeesCents = 300000;
  return C;
}

void BM_AprWeekly4329(benchmark::State& S) {
  const ScheduleTerms T = Weekly(S.range(0) ? Compounding::Daily : Compounding::EachPayment);
  for (auto _ : S) benchmark::DoNotOptimize(AnnualPercentageRate(T, Costs()));
  S.counters["payments"] = static_cast<double>(Amortize(T).size());
}

// The same loan against a monthly one over 999 months at 6 % with no costs.
void BM_CheaperFromWeeklyAndMonthly(benchmark::State& S) {
  const ScheduleTerms A = LevelLoan(50000000, 6, 999, PaymentFrequency::Monthly, Compounding::EachPayment);
  const ScheduleTerms B = Weekly(Compounding::EachPayment);
  constexpr std::chrono::year_month_day First{std::chrono::year{2026}, std::chrono::month{1},
                                              std::chrono::day{1}};
  const LoanOutlay OfA = OutlayOf(Amortize(A), A.Frequency, First, 0);
  const LoanOutlay OfB = OutlayOf(Amortize(B), B.Frequency, First, ClosingCostsCents(B.LoanCents, Costs()));
  for (auto _ : S) benchmark::DoNotOptimize(CheaperFrom(OfA, OfB));
}

// The weekly loan refinanced after ten years into 30 years of weekly payments at 5 %.
void BM_RefinanceWeekly(benchmark::State& S) {
  const ScheduleTerms Old = Weekly(Compounding::EachPayment);
  constexpr std::chrono::year_month_day First{std::chrono::year{2026}, std::chrono::month{1},
                                              std::chrono::day{1}};
  RefinanceOffer New;
  New.AnnualRate = 5;
  New.Frequency = PaymentFrequency::Weekly;
  New.PointsPercent = 1;
  New.FeesCents = 250000;
  for (auto _ : S) benchmark::DoNotOptimize(Refinance(Old, First, 521, New));
}

}  // namespace

BENCHMARK(BM_AprWeekly4329)->ArgName("daily")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CheaperFromWeeklyAndMonthly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RefinanceWeekly)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
