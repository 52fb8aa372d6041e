// A full calculator run (axes, 77 cells, headers, summary, texts) into a view that
// discards everything, against the bare financial function calls of that run: the
// difference is what the frame and the number texts cost.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <string_view>

#include "engine/finance.h"
#include "engine/numtext.h"
#include "engine/spread.h"

namespace {

using namespace quorbel;

// Answers RunSpread with one fixed case: a loan of 100000, a payment of 786.70, and the texts
// "8.750" for the rate and "360" for the rest. The bare rounds repeat these figures as literals,
// so a value changed here must be changed there too, or the two sides time different calculations.
class NullView : public SpreadView {
 public:
  // Inside this class the name hides the enum Mode, so it is a plain int that callers set with a
  // cast from the enum.
  int Mode = 0;
  int CalculateIndex() const override { return Mode; }
  int StepIndex(Quantity Which) const override { return Which == Quantity::Term ? -1 : 3; }
  // Anything but the loan gets the payment, rate and term included; those two have their figures
  // in Text.
  long double Value(Quantity Which) const override { return Which == Quantity::Loan ? 100000 : 786.70L; }
  std::string Text(Quantity Which) const override { return Which == Quantity::Rate ? "8.750" : "360"; }
  // Marking the pointer as used keeps the compiler from dropping the text as unread.
  void SetCell(int, int, std::string_view Text) override { benchmark::DoNotOptimize(Text.data()); }
  void SetValue(Quantity, long double) override {}
  void SetTotalPaid(long double) override {}
  void SetInterestPaid(long double) override {}
  void HighlightCentre() override {}
  void AllowPrinting() override {}
};

// Locale, view and State are made once outside the timed loop, so each run starts from the State
// the run before it left.
void FullRun(benchmark::State& S, Mode Which) {
  const NumberLocale Locale = NumberLocale::UnitedStates();
  NullView View;
  View.Mode = static_cast<int>(Which);
  CalcState State;
  for (auto _ : S) {
    RunSpread(Which, State, View, Locale);
    benchmark::DoNotOptimize(State);
  }
}

// The worked example's axes: loans 95000..105000 by 1000 or payments 411.70..1161.70
// by 75 down the rows; rates 7.25..10.25 by 0.5 or payments 561.70..1011.70 by 75
// across the columns.
double Axis(double Centre, int Offset, double Step) {
  // The long double offset makes product and sum long double, rounded to double once at the end:
  // Axis(8.75, -3, 0.5) gives 7.25.
  return static_cast<double>(Centre + static_cast<long double>(Offset) * Step);
}

// The calls of one run: 77 cells and the summary's value.
template <class Cell>
void BareRound(double RowCentre, double RowStep, double ColCentre, double ColStep, Cell F) {
  // Offsets run from -3 to 3 across and -5 to 5 down. F takes the row's value first, the column's
  // second.
  for (int C = 1; C <= 7; ++C)
    for (int R = 1; R <= 11; ++R)
      benchmark::DoNotOptimize(F(Axis(RowCentre, R - 6, RowStep), Axis(ColCentre, C - 4, ColStep)));
  // The centre was already worked out at R = 6, C = 4; this repeat stands for the summary, making
  // 78 calls a round.
  benchmark::DoNotOptimize(F(RowCentre, ColCentre));
}

template <class Cell>
void BareCalls(benchmark::State& S, double RowCentre, double RowStep, double ColCentre, double ColStep,
               Cell F) {
  for (auto _ : S) BareRound(RowCentre, RowStep, ColCentre, ColStep, F);
}

// Full runs and bare rounds in turn, in blocks short enough that whatever else the machine
// does falls on both alike; the counters are the times of one of each and their ratio.
template <class Cell>
void SideBySide(benchmark::State& S, Mode Which, double RowCentre, double RowStep, double ColCentre,
                double ColStep, Cell F) {
  using Clock = std::chrono::steady_clock;
  const NumberLocale Locale = NumberLocale::UnitedStates();
  NullView View;
  View.Mode = static_cast<int>(Which);
  CalcState State;
  // One iteration holds 16 full runs and 16 bare rounds, so the library's own time per iteration
  // covers both; only the counters tell them apart.
  constexpr int kBlock = 16;
  Clock::duration Full{}, Bare{};
  for (auto _ : S) {
    const Clock::time_point T0 = Clock::now();
    for (int I = 0; I < kBlock; ++I) {
      RunSpread(Which, State, View, Locale);
      benchmark::DoNotOptimize(State);
    }
    // Ends the full block and starts the bare one, so no time between them goes uncounted.
    const Clock::time_point T1 = Clock::now();
    for (int I = 0; I < kBlock; ++I) BareRound(RowCentre, RowStep, ColCentre, ColStep, F);
    const Clock::time_point T2 = Clock::now();
    Full += T1 - T0;
    Bare += T2 - T1;
  }
  // 100 iterations make 1,600 rounds of each kind.
  const double Rounds = static_cast<double>(S.iterations()) * kBlock;
  S.counters["full_us"] = std::chrono::duration<double, std::micro>(Full).count() / Rounds;
  S.counters["bare_us"] = std::chrono::duration<double, std::micro>(Bare).count() / Rounds;
  // Both sums cover equally many rounds in the same clock ticks, so the raw counts divide
  // directly.
  S.counters["ratio"] = static_cast<double>(Full.count()) / static_cast<double>(Bare.count());
}

// MonthlyPayment gets the rate as a monthly fraction, 8.75 becoming about 0.0072917, while
// LoanAmount and TermMonths below are given the yearly percentage.
double Payment(double L, double R) { return MonthlyPayment(360, L, static_cast<double>(R / 1200.0L)); }
// Rows are payments here, so the payment comes first and is passed on last.
double Loan(double A, double R) { return LoanAmount(360, R, A); }
double Rate(double L, double A) { return SolveRate(360, L, A); }
// Loan and payment fill both axes, which leaves the rate fixed at 8.75.
double Term(double L, double A) { return TermMonths(L, A, 8.75); }

void BM_Mode0_PaymentSpread(benchmark::State& S) { FullRun(S, Mode::Payment); }
void BM_Mode0_BareMonthlyPayment(benchmark::State& S) { BareCalls(S, 100000, 1000, 8.75, 0.5, Payment); }
void BM_Mode0_Ratio(benchmark::State& S) { SideBySide(S, Mode::Payment, 100000, 1000, 8.75, 0.5, Payment); }
void BM_Mode1_LoanAmountSpread(benchmark::State& S) { FullRun(S, Mode::LoanAmount); }
void BM_Mode1_BareLoanAmount(benchmark::State& S) { BareCalls(S, 786.70, 75, 8.75, 0.5, Loan); }
void BM_Mode1_Ratio(benchmark::State& S) { SideBySide(S, Mode::LoanAmount, 786.70, 75, 8.75, 0.5, Loan); }
void BM_Mode2_InterestRateSpread(benchmark::State& S) { FullRun(S, Mode::InterestRate); }
void BM_Mode2_BareSolveRate(benchmark::State& S) { BareCalls(S, 100000, 1000, 786.70, 75, Rate); }
void BM_Mode2_Ratio(benchmark::State& S) {
  SideBySide(S, Mode::InterestRate, 100000, 1000, 786.70, 75, Rate);
}
void BM_Mode3_TermSpread(benchmark::State& S) { FullRun(S, Mode::Term); }
void BM_Mode3_BareTermMonths(benchmark::State& S) { BareCalls(S, 100000, 1000, 786.70, 75, Term); }
void BM_Mode3_Ratio(benchmark::State& S) { SideBySide(S, Mode::Term, 100000, 1000, 786.70, 75, Term); }

BENCHMARK(BM_Mode0_PaymentSpread);
BENCHMARK(BM_Mode0_BareMonthlyPayment);
BENCHMARK(BM_Mode1_LoanAmountSpread);
BENCHMARK(BM_Mode1_BareLoanAmount);
BENCHMARK(BM_Mode2_InterestRateSpread);
BENCHMARK(BM_Mode2_BareSolveRate);
BENCHMARK(BM_Mode3_TermSpread);
BENCHMARK(BM_Mode3_BareTermMonths);
BENCHMARK(BM_Mode0_Ratio);
BENCHMARK(BM_Mode1_Ratio);
BENCHMARK(BM_Mode2_Ratio);
BENCHMARK(BM_Mode3_Ratio);

}  // namespace

// Defines main, so it has to stand outside the unnamed namespace.
BENCHMARK_MAIN();
