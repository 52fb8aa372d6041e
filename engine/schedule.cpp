// The schedule in whole cents. A month's interest, balance x rate / 1200, is rounded
// with integer arithmetic from the exact decimal value of the rate, so a half cent is
// told from a value next to it. Floating point would round the product first and get
// some halves wrong.
#include "engine/schedule.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "engine/numtext.h"

namespace quorbel {
namespace {

using u128 = unsigned __int128;

constexpr int64_t kMax = kMaxScheduleCents;

[[noreturn]] void Fail(const std::string& Message) { throw EScheduleError(Message); }

[[noreturn]] void OwedTooLarge() {
  Fail("The amount owed grows too large: lower the loan amount or the interest rate.");
}

// A rate of zero or more as the fraction of a cent of interest per cent of balance:
// a month's interest is round(B x Mult / Den), Den being 1200 x a power of ten.
struct ExactRate {
  u128 Mult = 0;
  u128 Den = 1;
  bool Huge = false;  // any balance owes more interest than the cap
};

u128 Gcd(u128 A, u128 B) {
  while (B != 0) {
    const u128 R = A % B;
    A = B;
    B = R;
  }
  return A;
}

u128 Pow10(int N) {
  u128 P = 1;
  while (N-- > 0) P *= 10;
  return P;
}

// The rate as the decimal it stands for: the shortest decimal that reads back as this
// double, which is the rate as typed (8.75, 2.3) or as solved, at full precision. The
// binary value of 2.3 lies a little below 2.3 and would turn a lender's exact half cent
// into less than a half.
ExactRate Decompose(double AnnualRate) {
  ExactRate Rate;
  if (AnnualRate == 0) {
    Rate.Mult = 0;
    return Rate;
  }
  char Text[40];
  const std::to_chars_result Written =
      std::to_chars(Text, Text + sizeof Text, AnnualRate, std::chars_format::scientific);
  // "d.ddde+XX": at most 17 digits, so they fit 64 bits.
  uint64_t Digits = 0;
  int Fraction = 0;
  const char* P = Text;
  bool AfterPoint = false;
  for (; P < Written.ptr && *P != 'e'; ++P) {
    if (*P == '.') {
      AfterPoint = true;
      continue;
    }
    Digits = Digits * 10 + static_cast<uint64_t>(*P - '0');
    if (AfterPoint) ++Fraction;
  }
  int Exponent = 0;
  if (P < Written.ptr) std::from_chars(P + 1 + (P[1] == '+'), Written.ptr, Exponent);
  const int Power = Exponent - Fraction;  // the rate is Digits x 10^Power
  constexpr u128 Cap = static_cast<u128>(kMax) + 1;
  if (Power >= 0) {
    // 10^21 / 1200 is already beyond the cap for one cent of balance.
    if (Power > 21) {
      Rate.Huge = true;
      return Rate;
    }
    Rate.Mult = static_cast<u128>(Digits) * Pow10(Power);
    Rate.Den = 1200;
    if (Rate.Mult > Cap * 1200 * 2) {
      Rate.Huge = true;
      return Rate;
    }
  } else {
    // Digits < 2^57 and a balance below 2^53: from 1200 x 10^31 on the interest is
    // below half a cent for every balance.
    if (-Power >= 31) {
      Rate.Mult = 0;
      return Rate;
    }
    Rate.Mult = Digits;
    Rate.Den = 1200 * Pow10(-Power);
  }
  const u128 Common = Gcd(Rate.Mult, Rate.Den);
  Rate.Mult /= Common;
  Rate.Den /= Common;
  return Rate;
}

// Balance x rate / 1200 rounded to the cent, halves up: floor((2 B Mult + Den) / 2 Den).
// The product stays below 2^118; the usual rates reduce to small fractions that 64-bit
// division handles.
int64_t MonthInterest(int64_t Balance, const ExactRate& Rate) {
  if (Rate.Huge) OwedTooLarge();
  const u128 Twice = 2 * (static_cast<u128>(static_cast<uint64_t>(Balance)) * Rate.Mult) + Rate.Den;
  const u128 Divisor = 2 * Rate.Den;
  u128 Interest;
  if ((Twice >> 64) == 0 && (Divisor >> 64) == 0)
    Interest = static_cast<uint64_t>(Twice) / static_cast<uint64_t>(Divisor);
  else
    Interest = Twice / Divisor;
  if (Interest > static_cast<u128>(kMax)) OwedTooLarge();
  return static_cast<int64_t>(Interest);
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

int64_t ShownCents(long double Units) {
  ToCents(Units);  // the range checks
  // The same rounding as every amount's text, so the cents are those the user sees.
  NumberLocale Plain;
  Plain.DecimalSeparator = ".";
  Plain.ThousandSeparator = "";
  const std::string Text = FormatFixed(Units, 18, 2, Plain);
  // Below 10^14 units the text is fixed, with its two decimals.
  int64_t Cents = 0;
  for (char C : Text)
    if (C >= '0' && C <= '9') Cents = Cents * 10 + (C - '0');
  if (Cents > kMax) Fail("The amount is too large.");
  return Units < 0 ? -Cents : Cents;
}

}  // namespace quorbel
