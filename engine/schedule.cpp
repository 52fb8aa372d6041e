// The schedule in whole cents. A month's interest, balance x rate / 1200, is rounded
// from the exact binary value of the rate with integer arithmetic: a double is
// M x 2^E exactly, so the interest is B x M x 2^(E-4) / 75, and a half cent can be told
// from a value next to it. Floating point would round the product first and get some
// halves wrong.
#include "engine/schedule.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <string>

namespace quorbel {
namespace {

using u128 = unsigned __int128;

constexpr int64_t kMax = kMaxScheduleCents;

[[noreturn]] void Fail(const std::string& Message) { throw EScheduleError(Message); }

[[noreturn]] void OwedTooLarge() {
  Fail("The amount owed grows too large: lower the loan amount or the interest rate.");
}

// A rate of zero or more as Mantissa x 2^Shift x 16, which makes a month's interest
// B x Mantissa x 2^Shift / 75.
struct ExactRate {
  uint64_t Mantissa;
  int Shift;
};

ExactRate Decompose(double AnnualRate) {
  const uint64_t Bits = std::bit_cast<uint64_t>(AnnualRate) & ~(uint64_t{1} << 63);  // -0 is 0
  const int Field = static_cast<int>(Bits >> 52);
  const uint64_t Fraction = Bits & ((uint64_t{1} << 52) - 1);
  if (Field == 0) return {Fraction, -1074 - 4};  // subnormal
  return {Fraction | (uint64_t{1} << 52), Field - 1075 - 4};
}

// Balance x rate / 1200 rounded to the cent, halves up. With X = Balance x Mantissa x
// 2^Shift that is floor(X / 75 + 1/2) = floor((floor(2X) + 75) / 150), so only one
// integer shift and one division by a constant are needed. Balance < 2^63 and
// Mantissa < 2^53: their product fits 128 bits.
int64_t MonthInterest(int64_t Balance, const ExactRate& Rate) {
  const u128 Product = static_cast<u128>(static_cast<uint64_t>(Balance)) * Rate.Mantissa;
  const int Up = Rate.Shift + 1;
  uint64_t Twice;  // floor(2X); from 2^63 on the interest is far beyond the cap
  if (Up >= 0) {
    if (Up >= 63 || (Product >> (63 - Up)) != 0) OwedTooLarge();
    Twice = static_cast<uint64_t>(Product << Up);
  } else {
    if (-Up >= 128) return 0;  // the product is below 2^116
    const u128 Shifted = Product >> -Up;
    if ((Shifted >> 63) != 0) OwedTooLarge();
    Twice = static_cast<uint64_t>(Shifted);
  }
  return static_cast<int64_t>((Twice + 75) / 150);
}

void CheckAmount(int64_t Cents, const char* Negative, const char* TooLarge) {
  if (Cents < 0) Fail(Negative);
  if (Cents > kMax) Fail(TooLarge);
}

}  // namespace

std::vector<ScheduleRow> Amortize(const ScheduleTerms& Terms) {
  if (Terms.LoanCents <= 0) Fail("The loan amount must be more than zero.");
  if (Terms.LoanCents > kMax) Fail("The loan amount is too large.");
  if (!std::isfinite(Terms.AnnualRate)) Fail("The interest rate is not a valid number.");
  if (Terms.AnnualRate < 0) Fail("The interest rate must not be negative.");
  if (Terms.PaymentCents <= 0) Fail("The payment must be more than zero.");
  if (Terms.PaymentCents > kMax) Fail("The payment is too large.");
  if (Terms.Term < 0 || Terms.Term > kMaxScheduleMonths)
    Fail("The term must be 1 to 999 months, or 0 to run until the loan is paid off.");
  CheckAmount(Terms.ExtraCents, "The extra payment must not be negative.", "The extra payment is too large.");
  if (Terms.ExtraFrom < 1) Fail("The extra payment must start with payment 1 or later.");

  const int32_t Last = Terms.Term > 0 ? Terms.Term : kMaxScheduleMonths;
  // Lump sums by month, each month's sum held at most one cent above the cap: any due
  // amount that large pays the loan off anyway.
  std::vector<int64_t> Lumps;
  for (const LumpSum& Lump : Terms.LumpSums) {
    if (Lump.Month < 1) Fail("A lump sum's month must be 1 or later.");
    CheckAmount(Lump.Cents, "A lump sum must not be negative.", "A lump sum is too large.");
    if (Lump.Month > Last) continue;  // after the schedule's end whatever happens
    if (Lumps.empty()) Lumps.assign(static_cast<size_t>(Last) + 1, 0);
    Lumps[Lump.Month] = std::min(Lumps[Lump.Month] + Lump.Cents, kMax + 1);
  }

  const ExactRate Rate = Decompose(Terms.AnnualRate);
  std::vector<ScheduleRow> Rows;
  Rows.reserve(static_cast<size_t>(Last));
  int64_t Balance = Terms.LoanCents;  // always in 1..kMax at the start of a month
  int64_t TotalPaid = 0;
  for (int32_t Month = 1;; ++Month) {
    const int64_t Interest = MonthInterest(Balance, Rate);
    if (Interest > kMax - Balance) OwedTooLarge();
    const int64_t Owed = Balance + Interest;
    int64_t Due = Terms.PaymentCents;  // at most three times the cap and one cent
    if (Month >= Terms.ExtraFrom) Due += Terms.ExtraCents;
    if (!Lumps.empty()) Due += Lumps[Month];
    const bool Ends = Due >= Owed || Month == Terms.Term;
    if (!Ends) {
      if (Terms.Term == 0 && Due <= Interest)
        Fail("The payment does not cover the interest in month " + std::to_string(Month) +
             ": the loan is never paid off. Raise the payment.");
      if (Month == Last) Fail("The loan is not paid off within 999 months: raise the payment.");
    }
    const int64_t Paid = Ends ? Owed : Due;
    TotalPaid += Paid;
    if (TotalPaid > kMax) Fail("The total paid grows too large: lower the loan amount or the interest rate.");
    Balance = Owed - Paid;
    Rows.push_back({Month, Paid, Interest, Paid - Interest, Balance});
    if (Ends) return Rows;
  }
}

ScheduleTotals Totals(const std::vector<ScheduleRow>& Rows) {
  ScheduleTotals Sum;
  if (Rows.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
    Fail("The schedule has too many payments.");
  Sum.Payments = static_cast<int32_t>(Rows.size());
  for (const ScheduleRow& Row : Rows) {
    if (__builtin_add_overflow(Sum.PaidCents, Row.PaidCents, &Sum.PaidCents) ||
        __builtin_add_overflow(Sum.InterestCents, Row.InterestCents, &Sum.InterestCents))
      Fail("The schedule's totals are too large.");
  }
  return Sum;
}

int64_t ToCents(long double Units) {
  constexpr int Digits = std::numeric_limits<long double>::digits;
  static_assert(Digits <= 64, "the significand must fit 64 bits");
  if (!std::isfinite(Units)) Fail("The amount is not a valid number.");
  const long double Magnitude = std::fabs(Units);
  if (Magnitude >= 1e14L) Fail("The amount is too large.");  // 10^16 cents
  // Magnitude = Significand x 2^(Exp - Digits) exactly, Exp <= 47 here.
  int Exp = 0;
  const uint64_t Significand = static_cast<uint64_t>(std::ldexp(std::frexp(Magnitude, &Exp), Digits));
  const u128 Hundredfold = static_cast<u128>(Significand) * 100;  // below 2^71
  const int Drop = Digits - Exp;
  uint64_t Cents = 0;  // a drop of 72 or more leaves less than half a cent
  if (Drop < 72) Cents = static_cast<uint64_t>(Hundredfold >> Drop) + ((Hundredfold >> (Drop - 1)) & 1);
  if (Cents > static_cast<uint64_t>(kMax)) Fail("The amount is too large.");
  return Units < 0 ? -static_cast<int64_t>(Cents) : static_cast<int64_t>(Cents);
}

}  // namespace quorbel
