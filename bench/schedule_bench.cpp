// One whole schedule in cents: a 30-year mortgage, the longest monthly schedule there is,
// and the longest weekly one with rate changes and recasts.
#include <benchmark/benchmark.h>

#include "engine/schedule.h"

namespace {

using namespace quorbel;

void Run(benchmark::State& S, const ScheduleTerms& Terms) {
  for (auto _ : S) {
    auto Rows = Amortize(Terms);
    benchmark::DoNotOptimize(Rows.data());
    benchmark::ClobberMemory();
  }
  S.counters["payments"] = static_cast<double>(Amortize(Terms).size());
}

ScheduleTerms Mortgage() {
  ScheduleTerms T;
  T.LoanCents = 10000000;
  T.AnnualRate = 8.75;
  T.PaymentCents = 78670;
  T.Term = 360;
  return T;
}

void BM_Amortize360(benchmark::State& S) { Run(S, Mortgage()); }

// 100,000.00 at 8.1 % (a rate with a full significand) over 999 months, with a lump
// sum, settled by a balloon.
void BM_Amortize999(benchmark::State& S) {
  ScheduleTerms T;
  T.LoanCents = 10000000;
  T.AnnualRate = 8.1;
  T.PaymentCents = 67580;
  T.Term = 999;
  T.LumpSums = {{500, 1000}};
  Run(S, T);
}

// The same length without a term: the payment barely pays the loan off in 999 months.
void BM_Amortize999UntilPaidOff(benchmark::State& S) {
  ScheduleTerms T;
  T.LoanCents = 10000000;
  T.AnnualRate = 8.1;
  T.PaymentCents = 67582;
  Run(S, T);
}

// 999 months of weekly payments (4,329): the rate changes every five years and a lump
// sum once a year recasts the payment; interest with each payment (an exact fraction of
// the rate) or daily (a 17-digit period rate).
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
  for (int32_t At = 52; At <= T.Term; At += 52) T.LumpSums.push_back({At, 20000});
  T.Recast = true;
  return T;
}

void BM_AmortizeWeekly4329(benchmark::State& S) {
  Run(S, Weekly(S.range(0) ? Compounding::Daily : Compounding::EachPayment));
}

// The extra that pays the same weekly loan off in 15 years.
void BM_ExtraNeededWeekly(benchmark::State& S) {
  const ScheduleTerms T = Weekly(S.range(0) ? Compounding::Daily : Compounding::EachPayment);
  for (auto _ : S) benchmark::DoNotOptimize(ExtraNeededCents(T, 15 * 52));
}

}  // namespace

BENCHMARK(BM_Amortize360);
BENCHMARK(BM_Amortize999);
BENCHMARK(BM_Amortize999UntilPaidOff);
BENCHMARK(BM_AmortizeWeekly4329)->ArgName("daily")->Arg(0)->Arg(1);
BENCHMARK(BM_ExtraNeededWeekly)->ArgName("daily")->Arg(0)->Arg(1);

BENCHMARK_MAIN();
