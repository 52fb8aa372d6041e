// Costs in whole cents from exact fractions, and the APR by a Newton iteration kept inside a
// bracket of the root.
#include "engine/costs.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "engine/uint128.h"

namespace quorbel {
namespace {

using u128 = detail::U128;

constexpr int64_t kMax = kMaxScheduleCents;

[[noreturn]] void Fail(const std::string& Message) { throw EScheduleError(Message); }

// What (with its article) is the subject of the message: "The home price".
void CheckAmount(int64_t Cents, const std::string& What, const char* Be = "is") {
  if (Cents < 0) Fail(What + " must not be negative.");
  if (Cents > kMax) Fail(What + " " + Be + " too large.");
}

void CheckPercent(double Percent, const std::string& What, const char* Be = "is") {
  if (!std::isfinite(Percent)) Fail(What + " " + Be + " not a valid number.");
  if (Percent < 0) Fail(What + " must not be negative.");
}

void CheckLoan(int64_t LoanCents) {
  if (LoanCents <= 0) Fail("The loan amount must be more than zero.");
  if (LoanCents > kMax) Fail("The loan amount is too large.");
}

// Amount x Percent / (100 x Per) as an exact fraction, the percentage read as its shortest
// decimal. Huge: certainly beyond the cap.
struct Quotient {
  u128 Num = 0, Den = 1;
  bool Huge = false;
  int64_t Rounded() const {  // halves up; Num and Den are small enough for 2 Num + Den
    const u128 R = (2 * Num + Den) / (2 * Den);
    return Huge || R > u128(static_cast<uint64_t>(kMax)) ? -1 : static_cast<int64_t>(R);
  }
  int64_t Floor() const {
    const u128 R = Num / Den;
    return Huge || R > u128(static_cast<uint64_t>(kMax)) ? -1 : static_cast<int64_t>(R);
  }
};

Quotient PercentQuotient(int64_t Amount, double Percent, uint32_t Per) {
  Quotient Q;
  if (Amount == 0 || Percent == 0) return Q;
  char Text[40];
  const std::to_chars_result Written =
      std::to_chars(Text, Text + sizeof Text, Percent, std::chars_format::scientific);
  uint64_t Digits = 0;  // at most 17, below 2^57
  int Fraction = 0, Exponent = 0;
  bool AfterPoint = false;
  const char* P = Text;
  for (; P < Written.ptr && *P != 'e'; ++P) {
    if (*P == '.') {
      AfterPoint = true;
      continue;
    }
    Digits = Digits * 10 + static_cast<uint64_t>(*P - '0');
    if (AfterPoint) ++Fraction;
  }
  if (P < Written.ptr) std::from_chars(P + 1 + (P[1] == '+'), Written.ptr, Exponent);
  const int Power = Exponent - Fraction;
  Q.Num = u128(static_cast<uint64_t>(Amount)) * Digits;  // below 2^120
  Q.Den = u128(100) * Per;                               // at most 5200
  if (Power >= 0) {
    for (int I = 0; I < Power; ++I) {
      // Beyond 2^120 / 5200 the result is far past the cap.
      if (Q.Num > (u128(1) << 120)) {
        Q.Huge = true;
        return Q;
      }
      Q.Num *= 10;
    }
  } else {
    // From 10^-35 on, below 2^120 / 10^37: less than a fifth of a cent.
    if (-Power > 34) return Quotient{};
    for (int I = 0; I < -Power; ++I) Q.Den *= 10;
  }
  return Q;
}

// A yearly amount over the payments of a year.
int64_t PerPayment(int64_t CentsPerYear, int32_t PerYear) {
  const u128 Twice = 2 * u128(static_cast<uint64_t>(CentsPerYear)) + static_cast<uint64_t>(PerYear);
  return static_cast<int64_t>(Twice / (2 * u128(static_cast<uint64_t>(PerYear))));
}

// What mortgage insurance asks of the payments.
struct PmiPlan {
  int64_t Cents = 0;         // with each payment while it lasts; 0: none
  int64_t UpToBalance = -1;  // it lasts while the balance before a payment is above this
};

PmiPlan PmiOf(const ScheduleTerms& Terms, const HomeCosts& Costs, int32_t PerYear) {
  PmiPlan Plan;
  if (Costs.HomePriceCents == 0 || Costs.PmiPercentPerYear == 0) return Plan;
  Plan.Cents =
      PercentQuotient(Terms.LoanCents, Costs.PmiPercentPerYear, static_cast<uint32_t>(PerYear)).Rounded();
  if (Plan.Cents < 0) Fail("The mortgage insurance comes to too much a payment: lower its rate.");
  // The balance B is above price x until / 100 exactly when it is above that value's floor.
  Plan.UpToBalance = PercentQuotient(Costs.HomePriceCents, Costs.PmiUntilPercent, 1).Floor();
  return Plan;
}

}  // namespace

void CheckHomeCosts(const HomeCosts& Costs) {
  CheckAmount(Costs.HomePriceCents, "The home price");
  CheckAmount(Costs.PropertyTaxCentsPerYear, "The property tax");
  CheckAmount(Costs.InsuranceCentsPerYear, "The home insurance");
  CheckAmount(Costs.HoaCentsPerMonth, "The HOA dues", "are");
  CheckPercent(Costs.PmiPercentPerYear, "The mortgage insurance rate");
  CheckPercent(Costs.PmiUntilPercent, "The loan-to-value at which mortgage insurance ends");
  if (Costs.PmiUntilPercent > 100)
    Fail("Mortgage insurance ends at a loan-to-value of 100 % or less: lower the figure.");
  CheckPercent(Costs.PointsPercent, "The points", "are");
  CheckAmount(Costs.FeesCents, "The fees", "are");
}

int64_t PercentOfCents(int64_t Cents, double Percent) {
  CheckAmount(Cents, "The amount");
  CheckPercent(Percent, "The percentage");
  const int64_t Result = PercentQuotient(Cents, Percent, 1).Rounded();
  if (Result < 0) Fail("The percentage gives an amount that is too large.");
  return Result;
}

std::vector<CostRow> PaymentCosts(const ScheduleTerms& Terms, const std::vector<ScheduleRow>& Rows,
                                  const HomeCosts& Costs) {
  CheckHomeCosts(Costs);
  CheckLoan(Terms.LoanCents);
  const int32_t PerYear = PaymentsPerYear(Terms.Frequency);
  const int64_t Tax = PerPayment(Costs.PropertyTaxCentsPerYear, PerYear);
  const int64_t Insurance = PerPayment(Costs.InsuranceCentsPerYear, PerYear);
  // A month's dues are a twelfth of a year's.
  const u128 Hoa =
      (24 * u128(static_cast<uint64_t>(Costs.HoaCentsPerMonth)) + static_cast<uint64_t>(PerYear)) /
      (2 * u128(static_cast<uint64_t>(PerYear)));
  if (Hoa > u128(static_cast<uint64_t>(kMax))) Fail("The HOA dues are too large.");
  const PmiPlan Pmi = PmiOf(Terms, Costs, PerYear);

  std::vector<CostRow> Result;
  Result.reserve(Rows.size());
  int64_t Before = Terms.LoanCents;
  bool Insured = Pmi.Cents > 0;
  for (const ScheduleRow& Row : Rows) {
    Insured = Insured && Before > Pmi.UpToBalance;
    CostRow Cost{Row.Payment, Tax, Insurance, static_cast<int64_t>(Hoa), Insured ? Pmi.Cents : 0, 0};
    const u128 Total = u128(static_cast<uint64_t>(Row.PaidCents)) + static_cast<uint64_t>(Tax) +
                       static_cast<uint64_t>(Insurance) + static_cast<uint64_t>(Cost.HoaCents) +
                       static_cast<uint64_t>(Cost.PmiCents);
    if (Row.PaidCents < 0 || Total > u128(static_cast<uint64_t>(kMax)))
      Fail("A payment with its costs comes to too much: lower the costs.");
    Cost.TotalCents = static_cast<int64_t>(Total);
    Result.push_back(Cost);
    Before = Row.BalanceCents;
  }
  return Result;
}

int64_t PointsCents(int64_t LoanCents, const HomeCosts& Costs) {
  CheckAmount(LoanCents, "The loan amount");
  CheckPercent(Costs.PointsPercent, "The points", "are");
  const int64_t Points = PercentQuotient(LoanCents, Costs.PointsPercent, 1).Rounded();
  if (Points < 0) Fail("The points come to too much: lower them.");
  return Points;
}

int64_t ClosingCostsCents(int64_t LoanCents, const HomeCosts& Costs) {
  CheckHomeCosts(Costs);
  const int64_t Points = PointsCents(LoanCents, Costs);
  if (Points > kMax - Costs.FeesCents) Fail("The points and fees come to too much: lower them.");
  return Points + Costs.FeesCents;
}

int64_t AmountFinancedCents(int64_t LoanCents, const HomeCosts& Costs) {
  CheckLoan(LoanCents);
  const int64_t Closing = ClosingCostsCents(LoanCents, Costs);
  if (Closing >= LoanCents)
    Fail("The points and fees leave nothing financed: together they must come to less than the loan amount.");
  return LoanCents - Closing;
}

double AnnualPercentageRate(const ScheduleTerms& Terms, const HomeCosts& Costs) {
  CheckHomeCosts(Costs);
  ScheduleTerms Contract = Terms;
  Contract.Extras.clear();
  Contract.LumpSums.clear();
  const std::vector<ScheduleRow> Rows = Amortize(Contract);
  const int64_t Financed = AmountFinancedCents(Terms.LoanCents, Costs);
  const int32_t PerYear = PaymentsPerYear(Terms.Frequency);
  const PmiPlan Pmi = PmiOf(Contract, Costs, PerYear);

  const size_t N = Rows.size();
  std::vector<long double> Flow(N);
  u128 Sum = 0;
  long double Total = 0;
  int64_t Before = Terms.LoanCents;
  bool Insured = Pmi.Cents > 0;
  for (size_t K = 0; K < N; ++K) {
    Insured = Insured && Before > Pmi.UpToBalance;
    const int64_t Cents = Rows[K].PaidCents + (Insured ? Pmi.Cents : 0);  // each at most the cap
    Flow[K] = static_cast<long double>(Cents);
    Sum += static_cast<uint64_t>(Cents);
    Total += Flow[K];
    Before = Rows[K].BalanceCents;
  }
  // Nothing paid beyond what was financed: no interest, no charges.
  if (Sum <= static_cast<uint64_t>(Financed)) return 0;

  using Real = long double;
  const Real Amount = static_cast<Real>(Financed);
  // The present value less the amount financed at a period rate I, with its derivative
  // and a bound on its rounding error, by Horner's rule in v = 1 / (1 + I).
  Real G = 0, Slope = 0, Noise = 0;
  const auto Evaluate = [&](Real I) {
    const Real V = 1 / (1 + I);
    Real Q = Flow[N - 1], Dq = 0;
    for (size_t K = N - 1; K-- > 0;) {
      Dq = Dq * V + Q;
      Q = Q * V + Flow[K];
    }
    const Real Value = V * Q;
    G = Value - Amount;
    Slope = -(Q + V * Dq) * V * V;
    Noise = 4 * static_cast<Real>(N + 2) * std::numeric_limits<Real>::epsilon() * (Value + Amount);
  };

  // The present value falls as the rate rises, and from Sum / Financed - 1 on it is at
  // most Sum / (1 + I) - Financed <= 0 (doubled until it is, for the sums' rounding): the
  // root lies between.
  Real Low = 0;
  Real High = std::max(Total / Amount - 1, std::numeric_limits<Real>::epsilon());
  for (Evaluate(High); G > 0; Evaluate(High)) High *= 2;
  if (G == 0) return static_cast<double>(100 * PerYear * High);

  // Newton's steps, which from below the root climb to it without passing it (the present
  // value is convex), each kept inside the bracket, else bisection; 1e-13 percentage points
  // is far below what a figure shows.
  const Real Tolerance = 1e-13L / (100 * PerYear);
  Real X = static_cast<Real>(PeriodRate(Terms.AnnualRate, Terms.Frequency, Terms.Compound));
  if (!(X > Low && X < High)) X = Low + (High - Low) / 2;
  Real LastStep = High - Low;
  for (int Round = 0; Round < 400; ++Round) {
    Evaluate(X);
    if (std::fabs(G) <= Noise) break;  // as near as the sums can tell
    (G > 0 ? Low : High) = X;
    Real Next = X - G / Slope;
    const Real Step = std::fabs(Next - X);
    if (!(Next > Low && Next < High) || Step > LastStep / 2) {
      Next = Low + (High - Low) / 2;
      LastStep = High - Low;
    } else {
      LastStep = Step;
    }
    X = Next;
    if (LastStep <= Tolerance || High - Low <= Tolerance) break;
  }
  return static_cast<double>(100 * PerYear * X);
}

CostTotals SumCosts(const std::vector<CostRow>& Rows) {
  CostTotals Sum;
  const auto Add = [](int64_t& To, int64_t Cents) {
    if (Cents < 0 || Cents > kMax - To) Fail("The costs' totals are too large.");
    To += Cents;
  };
  for (size_t K = 0; K < Rows.size(); ++K) {
    const CostRow& Row = Rows[K];
    Add(Sum.TaxCents, Row.TaxCents);
    Add(Sum.InsuranceCents, Row.InsuranceCents);
    Add(Sum.HoaCents, Row.HoaCents);
    Add(Sum.PmiCents, Row.PmiCents);
    Add(Sum.TotalCents, Row.TotalCents);
    if (Row.PmiCents > 0) Sum.PmiPayments = static_cast<int32_t>(K + 1);
  }
  return Sum;
}

}  // namespace quorbel
