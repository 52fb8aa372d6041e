// One whole schedule in cents: a 30-year mortgage, and the longest schedule there is.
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
  S.counters["months"] = static_cast<double>(Amortize(Terms).size());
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

}  // namespace

BENCHMARK(BM_Amortize360);
BENCHMARK(BM_Amortize999);
BENCHMARK(BM_Amortize999UntilPaidOff);

BENCHMARK_MAIN();
