// The schedule in whole cents. A period's interest is rounded with integer arithmetic
// from an exact decimal: the rate's own (balance x rate / (100 x payments a year)) when
// interest compounds with each payment, else the period rate to 17 significant digits.
// So a half cent is told from a value next to it; floating point would round the
// product first and get some halves wrong.
#include "engine/schedule.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

#include "engine/numtext.h"
#include "engine/uint128.h"

namespace quorbel {
namespace {

using u128 = detail::U128;

constexpr int64_t kMax = kMaxScheduleCents;

[[noreturn]] void Fail(const std::string& Message) { throw EScheduleError(Message); }

constexpr const char* kOwedTooLarge =
    "The amount owed grows too large: lower the loan amount or the interest rate.";
constexpr const char* kTotalTooLarge =
    "The total paid grows too large: lower the loan amount or the interest rate.";

bool Known(PaymentFrequency F) { return static_cast<int32_t>(F) >= 0 && static_cast<int32_t>(F) <= 5; }
bool Known(Compounding C) { return static_cast<int32_t>(C) >= 0 && static_cast<int32_t>(C) <= 4; }

void CheckKinds(PaymentFrequency F, Compounding C) {
  if (!Known(F)) Fail("The payment frequency is not one of those offered.");
  if (!Known(C)) Fail("The compounding is not one of those offered.");
}

// Compounding periods a year; EachPayment: the payments'.
int32_t CompoundsPerYear(PaymentFrequency F, Compounding C) {
  switch (C) {
    case Compounding::EachPayment:
      return PaymentsPerYear(F);
    case Compounding::Monthly:
      return 12;
    case Compounding::SemiAnnual:
      return 2;
    case Compounding::Annual:
      return 1;
    case Compounding::Daily:
      break;
  }
  return 365;
}

std::string Plural(int64_t Count, const char* One, const char* Many) {
  return std::to_string(Count) + " " + (Count == 1 ? One : Many);
}

// ---------------------------------------------------------------- exact interest

// A rate of zero or more as the fraction of a cent of interest per cent of balance:
// a period's interest is round(B x Mult / Den).
struct ExactRate {
  u128 Mult = 0;
  u128 Den = 1;
  bool Huge = false;  // any balance owes more interest than the cap
  // Set for the usual rates, where Mult and the odd part of 2 Den fit 64 bits: a schedule
  // divides by the same 2 Den at every payment, and a division costs several times what
  // a shift and a multiplication by a reciprocal computed once do.
  bool Fast = false;
  uint64_t Mult64 = 0, Den64 = 0;
  uint64_t SmallBalance = 0;  // up to here 2 B Mult + Den fits 64 bits (none when Den does not)
  int Twos = 0;               // 2 Den = Odd x 2^Twos
  uint64_t Odd = 0;
  uint64_t Magic = 0;                // N / Odd = (T + (N - T) / 2) >> (MagicShift - 1), T = N x Magic / 2^64
  int MagicShift = 0;                // ceil(log2 Odd)
  uint64_t Normal = 0, Inverse = 0;  // Odd shifted to its top bit, and its reciprocal
  int NormalShift = 0;
};

uint64_t MulHigh(uint64_t A, uint64_t B) { return static_cast<uint64_t>((u128(A) * B) >> 64); }

// The reciprocals of Odd for the two kinds of division below.
void PrepareDivision(ExactRate& Rate) {
  constexpr u128 Wide = u128(1) << 64;
  if (Rate.Huge || Rate.Mult >= Wide) return;
  u128 Odd = 2 * Rate.Den;
  int Twos = 0;
  while ((Odd & 1) == 0) {
    Odd >>= 1;
    ++Twos;
  }
  if (Odd >= Wide) return;
  Rate.Fast = true;
  Rate.Mult64 = static_cast<uint64_t>(Rate.Mult);
  if (Rate.Den < Wide) {
    Rate.Den64 = static_cast<uint64_t>(Rate.Den);
    Rate.SmallBalance = Rate.Mult64 == 0
                            ? std::numeric_limits<uint64_t>::max()
                            : (std::numeric_limits<uint64_t>::max() - Rate.Den64) / (2 * Rate.Mult64);
  }
  Rate.Twos = Twos;
  Rate.Odd = static_cast<uint64_t>(Odd);
  // Division by an invariant integer: L = ceil(log2 Odd), Magic = 2^64 (2^L - Odd) / Odd + 1.
  const int L = Rate.Odd == 1 ? 0 : 64 - std::countl_zero(Rate.Odd - 1);
  const uint64_t Excess = L == 64 ? uint64_t(0) - Rate.Odd : (uint64_t(1) << L) - Rate.Odd;
  Rate.Magic = static_cast<uint64_t>((u128(Excess) << 64) / Rate.Odd) + 1;
  Rate.MagicShift = L;
  // Two words by one: the normalised divisor's reciprocal (2^128 - 1) / Normal - 2^64.
  Rate.NormalShift = std::countl_zero(Rate.Odd);
  Rate.Normal = Rate.Odd << Rate.NormalShift;
  Rate.Inverse = static_cast<uint64_t>(((u128(~Rate.Normal) << 64) | ~uint64_t(0)) / Rate.Normal);
}

// High:Low / Normal for High < Normal, Normal with its top bit set, through its reciprocal.
uint64_t DivideTwoWords(uint64_t High, uint64_t Low, uint64_t Normal, uint64_t Inverse) {
  const u128 Product = u128(Inverse) * High + ((u128(High) << 64) | Low);
  uint64_t Q = static_cast<uint64_t>(Product >> 64) + 1;
  uint64_t R = Low - Q * Normal;
  if (R > static_cast<uint64_t>(Product)) {
    --Q;
    R += Normal;
  }
  if (R >= Normal) ++Q;
  return Q;
}

int TrailingZeros(u128 X) {
  const uint64_t Low = static_cast<uint64_t>(X);
  return Low ? std::countr_zero(Low) : 64 + std::countr_zero(static_cast<uint64_t>(X >> 64));
}

// Binary: shifts and subtractions instead of 128-bit remainders.
u128 Gcd(u128 A, u128 B) {
  if (A == 0) return B;
  if (B == 0) return A;
  const int Twos = std::min(TrailingZeros(A), TrailingZeros(B));
  A >>= TrailingZeros(A);
  do {
    B >>= TrailingZeros(B);
    if (A > B) std::swap(A, B);
    B -= A;
  } while (B != 0);
  return A << Twos;
}

u128 Pow10(int N) {
  u128 P = 1;
  while (N-- > 0) P *= 10;
  return P;
}

// Digits x 10^Power / Divisor, Digits below 2^57 and Divisor at most 5200.
ExactRate FromDecimal(uint64_t Digits, int Power, uint32_t Divisor) {
  ExactRate Rate;
  if (Digits == 0) return Rate;
  constexpr uint64_t Cap = static_cast<uint64_t>(kMax) + 1;
  if (Power >= 0) {
    // 10^22 / 5200 is already beyond the cap for one cent of balance.
    if (Power > 21) {
      Rate.Huge = true;
      return Rate;
    }
    Rate.Mult = u128(Digits) * Pow10(Power);
    Rate.Den = Divisor;
    if (Rate.Mult > u128(Cap) * Divisor * 2) {
      Rate.Huge = true;
      return Rate;
    }
  } else {
    // A balance below 2^53: from 10^35 on the interest is below half a cent for every
    // balance.
    if (-Power > 34) return Rate;
    Rate.Mult = Digits;
    Rate.Den = u128(Divisor) * Pow10(-Power);
  }
  const u128 Common = Gcd(Rate.Mult, Rate.Den);
  Rate.Mult /= Common;
  Rate.Den /= Common;
  PrepareDivision(Rate);
  return Rate;
}

// The digits and power of ten of a text "d.ddde+XX", or of a plain "ddd.ddd".
void ReadDecimal(const char* Text, const char* End, uint64_t& Digits, int& Power) {
  Digits = 0;
  int Fraction = 0;
  bool AfterPoint = false;
  const char* P = Text;
  for (; P < End && *P != 'e'; ++P) {
    if (*P == '.') {
      AfterPoint = true;
      continue;
    }
    Digits = Digits * 10 + static_cast<uint64_t>(*P - '0');
    if (AfterPoint) ++Fraction;
  }
  int Exponent = 0;
  if (P < End) std::from_chars(P + 1 + (P[1] == '+'), End, Exponent);
  Power = Exponent - Fraction;
}

// The annual rate as the decimal it stands for: the shortest decimal that reads back as
// this double, which is the rate as typed (8.75, 2.3) or as solved, at full precision.
// The binary value of 2.3 lies a little below 2.3 and would turn a lender's exact half
// cent into less than a half.
ExactRate FromAnnualRate(double AnnualRate, int32_t PerYear) {
  if (AnnualRate == 0) return {};
  char Text[40];
  const std::to_chars_result Written =
      std::to_chars(Text, Text + sizeof Text, AnnualRate, std::chars_format::scientific);
  uint64_t Digits;  // at most 17, so they fit 57 bits
  int Power;
  ReadDecimal(Text, Written.ptr, Digits, Power);
  return FromDecimal(Digits, Power, static_cast<uint32_t>(100 * PerYear));
}

// A period rate compounded on another calendar, to 17 significant digits.
ExactRate FromPeriodRate(long double Rate) {
  if (!(Rate < std::numeric_limits<long double>::infinity())) return {0, 1, true};
  if (Rate <= 0) return {};
  char Text[64];
  const int Length = std::snprintf(Text, sizeof Text, "%.16Le", Rate);
  uint64_t Digits;
  int Power;
  ReadDecimal(Text, Text + Length, Digits, Power);
  return FromDecimal(Digits, Power, 1);
}

// Balance x rate rounded to the cent, halves up: floor((2 B Mult + Den) / 2 Den), or -1
// beyond the cap. The product stays below 2^118; the usual rates take the reciprocal,
// the others a plain division.
[[gnu::always_inline]] inline int64_t PeriodInterest(int64_t Balance, const ExactRate& Rate) {
  if (Rate.Huge) return -1;
  if (Rate.Fast) {
    // (2 B Mult + Den) / 2 Den: the twos first, then the odd part; in one word where
    // the balance allows.
    const uint64_t B = static_cast<uint64_t>(Balance);
    uint64_t High = 0, Low;
    if (B <= Rate.SmallBalance) {
      Low = (2 * B * Rate.Mult64 + Rate.Den64) >> Rate.Twos;
    } else {
      const u128 N = (2 * (u128(B) * Rate.Mult64) + Rate.Den) >> Rate.Twos;
      High = static_cast<uint64_t>(N >> 64);
      Low = static_cast<uint64_t>(N);
    }
    uint64_t Cents;
    if (High == 0) {
      const uint64_t T = MulHigh(Low, Rate.Magic);
      Cents = Rate.MagicShift == 0 ? Low : (T + ((Low - T) >> 1)) >> (Rate.MagicShift - 1);
    } else {
      if (High >= Rate.Odd) return -1;  // 2^64 cents or more
      const int S = Rate.NormalShift;
      const uint64_t Top = S ? (High << S) | (Low >> (64 - S)) : High;
      Cents = DivideTwoWords(Top, Low << S, Rate.Normal, Rate.Inverse);
    }
    return Cents > static_cast<uint64_t>(kMax) ? -1 : static_cast<int64_t>(Cents);
  }
  const u128 Twice = 2 * (u128(static_cast<uint64_t>(Balance)) * Rate.Mult) + Rate.Den;
  const u128 Divisor = 2 * Rate.Den;
  u128 Result;
  if ((Twice >> 64) == 0 && (Divisor >> 64) == 0)
    Result = static_cast<uint64_t>(Twice) / static_cast<uint64_t>(Divisor);
  else
    Result = Twice / Divisor;
  if (Result > u128(static_cast<uint64_t>(kMax))) return -1;
  return static_cast<int64_t>(Result);
}

// ---------------------------------------------------------------- level payments

// What a rate means for a payment period.
struct PeriodInfo {
  double Annual;       // percent a year
  long double Rate;    // the period rate as a fraction
  long double Growth;  // ln(1 + Rate)
  ExactRate Exact;     // for the interest
};

long double PeriodRateOf(double AnnualRate, int32_t PerYear, int32_t Compounds) {
  if (Compounds == PerYear) return AnnualRate / (100.0L * PerYear);
  // (1 + r / 100m)^(m/f) - 1 without the loss of digits that subtracting 1 from a power brings.
  return std::expm1(static_cast<long double>(Compounds) / PerYear *
                    std::log1p(AnnualRate / (100.0L * Compounds)));
}

PeriodInfo PeriodOf(double AnnualRate, PaymentFrequency F, Compounding C) {
  const int32_t PerYear = PaymentsPerYear(F);
  const int32_t Compounds = CompoundsPerYear(F, C);
  PeriodInfo P;
  P.Annual = AnnualRate;
  P.Rate = PeriodRateOf(AnnualRate, PerYear, Compounds);
  P.Growth = std::log1p(P.Rate);
  P.Exact = Compounds == PerYear ? FromAnnualRate(AnnualRate, PerYear) : FromPeriodRate(P.Rate);
  return P;
}

// The level payment of Balance over Payments periods in cents, halves away from zero;
// kMax + 1 for anything beyond the cap (it pays off any balance).
int64_t LevelCents(int64_t Balance, const PeriodInfo& P, int32_t Payments) {
  const long double N = Payments;
  // 1 - (1 + i)^-n, from the logarithm without cancellation.
  const long double Discount = P.Rate > 0 ? -std::expm1(-N * P.Growth) : 0;
  long double Level;
  if (Discount > 0) {
    Level = Balance * P.Rate / Discount;
  } else {
    // No interest, or too little to tell from none: the loan over the payments.
    const u128 Twice = 2 * u128(static_cast<uint64_t>(Balance)) + static_cast<uint64_t>(Payments);
    return static_cast<int64_t>(Twice / (2 * u128(static_cast<uint64_t>(Payments))));
  }
  if (!(Level < static_cast<long double>(kMax) + 0.5L)) return kMax + 1;
  return static_cast<int64_t>(std::llround(Level));
}

// ---------------------------------------------------------------- the schedule

// The terms checked and in the order a run takes them.
struct Plan {
  int64_t Loan = 0;
  int64_t Payment = 0;
  int32_t Term = 0;
  int32_t Last = 0;  // the last payment there may be
  int32_t InterestOnly = 0;
  bool Recast = false;
  std::vector<PeriodInfo> Rates;  // the terms' rate first, then one per change
  struct Change {
    int32_t Payment;
    size_t Rate;
  };
  std::vector<Change> Changes;  // by payment; of one payment only the last entry
  std::vector<LumpSum> Lumps;   // by payment, those of one payment summed (at most the cap + 1)
  struct Extra {
    int64_t Cents;
    int64_t Next;   // the next payment it falls on
    int64_t Until;  // its last payment
    int64_t Every;
  };
  std::vector<Extra> Extras;
};

void CheckAmount(int64_t Cents, const char* Negative, const char* TooLarge) {
  if (Cents < 0) Fail(Negative);
  if (Cents > kMax) Fail(TooLarge);
}

void CheckRate(double Rate, const char* Invalid, const char* Negative) {
  if (!std::isfinite(Rate)) Fail(Invalid);
  if (Rate < 0) Fail(Negative);
}

std::string TermMessage(PaymentFrequency F) {
  if (F == PaymentFrequency::Monthly)
    return "The term must be 1 to 999 months, or 0 to run until the loan is paid off.";
  const char* Kind = F == PaymentFrequency::SemiMonthly ? "semi-monthly"
                     : F == PaymentFrequency::Weekly || F == PaymentFrequency::AcceleratedWeekly
                         ? "weekly"
                         : "bi-weekly";
  return "The term must be 1 to " + std::to_string(MaxSchedulePayments(F)) + " " + Kind +
         " payments (999 months), or 0 to run until the loan is paid off.";
}

Plan Prepare(const ScheduleTerms& T) {
  if (T.LoanCents <= 0) Fail("The loan amount must be more than zero.");
  if (T.LoanCents > kMax) Fail("The loan amount is too large.");
  CheckRate(T.AnnualRate, "The interest rate is not a valid number.",
            "The interest rate must not be negative.");
  if (T.PaymentCents <= 0) Fail("The payment must be more than zero.");
  if (T.PaymentCents > kMax) Fail("The payment is too large.");
  CheckKinds(T.Frequency, T.Compound);
  const int32_t Longest = MaxSchedulePayments(T.Frequency);
  if (T.Term < 0 || T.Term > Longest) Fail(TermMessage(T.Frequency));

  Plan P;
  P.Loan = T.LoanCents;
  P.Payment = T.PaymentCents;
  P.Term = T.Term;
  P.Last = T.Term > 0 ? T.Term : Longest;
  P.Recast = T.Recast;

  for (const ExtraPayment& E : T.Extras) {
    CheckAmount(E.Cents, "The extra payment must not be negative.", "The extra payment is too large.");
    if (E.From < 1) Fail("The extra payment must start with payment 1 or later.");
    if (E.Every < 1) Fail("The extra payment must recur every 1 or more payments.");
    if (E.Until != 0 && E.Until < E.From)
      Fail("The extra payment must not end before it starts: its last payment is before its first.");
    const int64_t Until = E.Until == 0 ? P.Last : std::min<int64_t>(E.Until, P.Last);
    if (E.Cents > 0 && E.From <= Until) P.Extras.push_back({E.Cents, E.From, Until, E.Every});
  }

  for (const LumpSum& Lump : T.LumpSums) {
    if (Lump.Payment < 1) Fail("A lump sum must be paid with payment 1 or later.");
    CheckAmount(Lump.Cents, "A lump sum must not be negative.", "A lump sum is too large.");
    // After the schedule's end whatever happens; nothing paid is no lump sum.
    if (Lump.Payment <= P.Last && Lump.Cents > 0) P.Lumps.push_back(Lump);
  }
  std::stable_sort(P.Lumps.begin(), P.Lumps.end(),
                   [](const LumpSum& A, const LumpSum& B) { return A.Payment < B.Payment; });
  size_t Kept = 0;
  for (const LumpSum& Lump : P.Lumps) {
    // Each payment's sum held at most one cent above the cap: any due amount that large
    // pays the loan off anyway.
    if (Kept > 0 && P.Lumps[Kept - 1].Payment == Lump.Payment)
      P.Lumps[Kept - 1].Cents = std::min(P.Lumps[Kept - 1].Cents + Lump.Cents, kMax + 1);
    else
      P.Lumps[Kept++] = Lump;
  }
  P.Lumps.resize(Kept);

  P.Rates.push_back(PeriodOf(T.AnnualRate, T.Frequency, T.Compound));
  std::vector<RateChange> Changes;
  for (const RateChange& C : T.RateChanges) {
    if (C.Payment < 1) Fail("A rate change must take effect with payment 1 or later.");
    CheckRate(C.AnnualRate, "A changed interest rate is not a valid number.",
              "A changed interest rate must not be negative.");
    if (C.Payment <= P.Last) Changes.push_back(C);
  }
  std::stable_sort(Changes.begin(), Changes.end(),
                   [](const RateChange& A, const RateChange& B) { return A.Payment < B.Payment; });
  for (size_t I = 0; I < Changes.size(); ++I) {
    if (I + 1 < Changes.size() && Changes[I + 1].Payment == Changes[I].Payment) continue;  // the later wins
    P.Changes.push_back({Changes[I].Payment, P.Rates.size()});
    P.Rates.push_back(PeriodOf(Changes[I].AnnualRate, T.Frequency, T.Compound));
  }

  if (T.InterestOnly < 0) Fail("The interest-only period must not be negative.");
  if (T.Term > 0 && T.InterestOnly >= T.Term)
    Fail("The interest-only period must end before the term: at most " +
         Plural(T.Term - 1, "payment", "payments") + " here.");
  if (T.Term == 0 && T.InterestOnly >= Longest)
    Fail("The interest-only period must end within 999 months: at most " +
         Plural(Longest - 1, "payment", "payments") + " here.");
  P.InterestOnly = T.InterestOnly;
  return P;
}

enum class Outcome { Ended, Stopped, NeverPaidOff, NotWithinLimit, OwedTooLarge, TotalTooLarge };

struct RunResult {
  Outcome How;
  int32_t At;  // the payment it came to
};

int64_t AddCapped(int64_t A, int64_t B) { return std::min(A + B, kMax + 1); }  // both at most kMax + 1

// The schedule payment by payment, each row handed to Row, until the loan is paid off,
// something goes wrong, or payment StopAfter has been made. Extra is paid on top of
// every payment. Between two payments where something changes (a rate, a lump sum, an
// extra starting, stopping or falling due, the end of the interest-only period, the
// last payment) every payment is alike, and a short loop makes them.
template <class RowFn>
RunResult Run(const Plan& P, int64_t Extra, int32_t StopAfter, RowFn&& Row) {
  std::vector<Plan::Extra> Extras = P.Extras;
  const bool HasTerm = P.Term > 0;
  size_t NextChange = 0, NextLump = 0;
  const PeriodInfo* Rate = &P.Rates[0];
  int64_t Balance = P.Loan;  // always in 1..kMax before a payment
  int64_t Regular = P.Payment;
  int64_t TotalPaid = 0;
  int32_t AfterLump = 0;  // the payment after the latest with a lump sum
  RunResult Result{Outcome::Stopped, 0};

  // The interest of payment K; false, with Result set, beyond the cap.
  const auto InterestOf = [&](int32_t K, int64_t& Interest) {
    Interest = PeriodInterest(Balance, Rate->Exact);
    if (Interest >= 0 && Interest <= kMax - Balance) return true;
    Result = {Outcome::OwedTooLarge, K};
    return false;
  };
  // Payment K of Due (at most the cap + 1): false, with Result set, once the schedule
  // has ended or cannot go on.
  const auto Pay = [&](int32_t K, int64_t Interest, int64_t Due, bool OnlyInterest) {
    const int64_t Owed = Balance + Interest;
    const bool Ends = Due >= Owed || K == P.Term;
    if (!Ends) {
      if (!HasTerm && !OnlyInterest && Due <= Interest) {
        Result = {Outcome::NeverPaidOff, K};
        return false;
      }
      if (K == P.Last) {
        Result = {Outcome::NotWithinLimit, K};
        return false;
      }
    }
    const int64_t Paid = Ends ? Owed : Due;
    TotalPaid += Paid;
    if (TotalPaid > kMax) {
      Result = {Outcome::TotalTooLarge, K};
      return false;
    }
    Balance = Owed - Paid;
    Row(ScheduleRow{K, Paid, Interest, Paid - Interest, Balance, Rate->Annual});
    if (Ends) Result = {Outcome::Ended, K};
    return !Ends && K != StopAfter;
  };

  for (int32_t K = 1;;) {
    bool Rework = false;
    if (NextChange < P.Changes.size() && P.Changes[NextChange].Payment == K) {
      Rate = &P.Rates[P.Changes[NextChange++].Rate];
      Rework = HasTerm;
    }
    if (HasTerm && K == P.InterestOnly + 1 && P.InterestOnly > 0) Rework = true;
    if (HasTerm && P.Recast && K == AfterLump) Rework = true;
    int64_t Interest;
    if (!InterestOf(K, Interest)) return Result;
    if (Rework) Regular = LevelCents(Balance, *Rate, P.Term - K + 1);

    // What this payment adds, what every payment up to the next change adds, and that change.
    int64_t Once = 0, Steady = Extra;
    int32_t Next = std::min(P.Last, StopAfter);
    for (Plan::Extra& E : Extras) {
      if (E.Every == 1) {
        if (K < E.Next) {
          Next = static_cast<int32_t>(std::min<int64_t>(Next, E.Next));
        } else if (K <= E.Until) {
          Steady = AddCapped(Steady, E.Cents);
          Next = static_cast<int32_t>(std::min<int64_t>(Next, E.Until + 1));
        }
      } else if (E.Next != 0) {
        if (E.Next == K) {
          Once = AddCapped(Once, E.Cents);
          E.Next = E.Next + E.Every <= E.Until ? E.Next + E.Every : 0;
        }
        if (E.Next != 0) Next = static_cast<int32_t>(std::min<int64_t>(Next, E.Next));
      }
    }
    if (NextLump < P.Lumps.size() && P.Lumps[NextLump].Payment == K) {
      Once = AddCapped(Once, P.Lumps[NextLump++].Cents);
      if (HasTerm && P.Recast) AfterLump = K + 1;
    }
    if (NextLump < P.Lumps.size()) Next = std::min(Next, P.Lumps[NextLump].Payment);
    if (NextChange < P.Changes.size()) Next = std::min(Next, P.Changes[NextChange].Payment);
    if (AfterLump > K) Next = std::min(Next, AfterLump);
    const bool OnlyInterest = K <= P.InterestOnly;
    if (OnlyInterest) Next = std::min(Next, P.InterestOnly + 1);

    if (!Pay(K, Interest, AddCapped(AddCapped(OnlyInterest ? Interest : Regular, Steady), Once),
             OnlyInterest))
      return Result;
    const int64_t SteadyDue = AddCapped(Regular, Steady);
    for (++K; K < Next; ++K) {
      if (!InterestOf(K, Interest)) return Result;
      if (!Pay(K, Interest, OnlyInterest ? AddCapped(Interest, Steady) : SteadyDue, OnlyInterest))
        return Result;
    }
  }
}

[[noreturn]] void Report(const RunResult& R) {
  switch (R.How) {
    case Outcome::NeverPaidOff:
      Fail("The payment does not cover the interest of payment " + std::to_string(R.At) +
           ": the loan is never paid off. Raise the payment.");
    case Outcome::NotWithinLimit:
      Fail("The loan is not paid off within 999 months: raise the payment.");
    case Outcome::OwedTooLarge:
      Fail(kOwedTooLarge);
    case Outcome::TotalTooLarge:
    default:
      Fail(kTotalTooLarge);
  }
}

}  // namespace

std::string_view FrequencyName(PaymentFrequency Frequency) {
  switch (Frequency) {
    case PaymentFrequency::Monthly:
      return "Monthly";
    case PaymentFrequency::SemiMonthly:
      return "Semi-monthly";
    case PaymentFrequency::BiWeekly:
      return "Bi-weekly";
    case PaymentFrequency::Weekly:
      return "Weekly";
    case PaymentFrequency::AcceleratedBiWeekly:
      return "Accelerated bi-weekly";
    case PaymentFrequency::AcceleratedWeekly:
      return "Accelerated weekly";
  }
  return {};
}

std::string_view CompoundingName(Compounding Compound) {
  switch (Compound) {
    case Compounding::EachPayment:
      return "with each payment";
    case Compounding::Monthly:
      return "monthly";
    case Compounding::SemiAnnual:
      return "semi-annually";
    case Compounding::Annual:
      return "annually";
    case Compounding::Daily:
      return "daily";
  }
  return {};
}

int32_t PaymentsPerYear(PaymentFrequency Frequency) {
  switch (Frequency) {
    case PaymentFrequency::Monthly:
      return 12;
    case PaymentFrequency::SemiMonthly:
      return 24;
    case PaymentFrequency::BiWeekly:
    case PaymentFrequency::AcceleratedBiWeekly:
      return 26;
    case PaymentFrequency::Weekly:
    case PaymentFrequency::AcceleratedWeekly:
      return 52;
  }
  Fail("The payment frequency is not one of those offered.");
}

int32_t PaymentsForMonths(int32_t Months, PaymentFrequency Frequency) {
  const int64_t Scaled = static_cast<int64_t>(Months) * PaymentsPerYear(Frequency);
  // Rounded up for either sign.
  const int64_t Payments = Scaled >= 0 ? (Scaled + 11) / 12 : -(-Scaled / 12);
  return static_cast<int32_t>(std::clamp<int64_t>(Payments, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

int32_t MaxSchedulePayments(PaymentFrequency Frequency) {
  return PaymentsForMonths(kMaxScheduleMonths, Frequency);
}

long double PeriodRate(double AnnualRate, PaymentFrequency Frequency, Compounding Compound) {
  CheckKinds(Frequency, Compound);
  return PeriodRateOf(AnnualRate, PaymentsPerYear(Frequency), CompoundsPerYear(Frequency, Compound));
}

int64_t LevelPaymentCents(int64_t LoanCents, double AnnualRate, int32_t Payments, PaymentFrequency Frequency,
                          Compounding Compound) {
  if (LoanCents <= 0) Fail("The loan amount must be more than zero.");
  if (LoanCents > kMax) Fail("The loan amount is too large.");
  CheckRate(AnnualRate, "The interest rate is not a valid number.",
            "The interest rate must not be negative.");
  if (Payments < 1) Fail("The number of payments must be 1 or more.");
  CheckKinds(Frequency, Compound);
  const int64_t Cents = LevelCents(LoanCents, PeriodOf(AnnualRate, Frequency, Compound), Payments);
  if (Cents > kMax) Fail("The payment grows too large: lower the loan amount or the interest rate.");
  return Cents;
}

bool IsAccelerated(PaymentFrequency Frequency) {
  return Frequency == PaymentFrequency::AcceleratedBiWeekly ||
         Frequency == PaymentFrequency::AcceleratedWeekly;
}

int64_t AcceleratedPaymentCents(int64_t MonthlyCents, PaymentFrequency Frequency) {
  if (!IsAccelerated(Frequency)) return MonthlyCents;
  const int64_t Parts = Frequency == PaymentFrequency::AcceleratedBiWeekly ? 2 : 4;
  // Halves away from zero, for either sign.
  const int64_t Whole = MonthlyCents / Parts, Rest = MonthlyCents % Parts;
  return Whole + (2 * Rest >= Parts ? 1 : 2 * Rest <= -Parts ? -1 : 0);
}

std::vector<ScheduleRow> Amortize(const ScheduleTerms& Terms) {
  const Plan P = Prepare(Terms);
  std::vector<ScheduleRow> Rows;
  Rows.reserve(static_cast<size_t>(P.Last));
  const RunResult R = Run(P, 0, P.Last, [&Rows](const ScheduleRow& Row) { Rows.push_back(Row); });
  if (R.How != Outcome::Ended) Report(R);
  return Rows;
}

int64_t ExtraNeededCents(const ScheduleTerms& Terms, int32_t ByPayment) {
  const Plan P = Prepare(Terms);
  if (ByPayment < 1) Fail("The loan can be paid off with payment 1 at the earliest.");
  const auto Ends = [&](int64_t Extra) { return Run(P, Extra, ByPayment, [](const ScheduleRow&) {}); };
  const RunResult Plain = Ends(0);
  if (Plain.How == Outcome::Ended) return 0;
  // No extra helps against interest beyond the cap from the start.
  if (Plain.How == Outcome::OwedTooLarge && Plain.At == 1) Report(Plain);
  // An extra of the cap ends the loan with the first payment. More extra never ends it
  // later (but for a cent of rounding a recast or rate change may bring), so a bisection
  // between finds the least.
  int64_t Enough = kMax;
  int64_t TooLittle = 0;
  while (Enough - TooLittle > 1) {
    const int64_t Middle = TooLittle + (Enough - TooLittle) / 2;
    (Ends(Middle).How == Outcome::Ended ? Enough : TooLittle) = Middle;
  }
  return Enough;
}

std::chrono::year_month_day PaymentDate(std::chrono::year_month_day First, PaymentFrequency Frequency,
                                        int32_t Payment) {
  using namespace std::chrono;
  if (!First.ok()) Fail("The first payment's date is not a valid date.");
  if (Payment < 1) Fail("A payment's number must be 1 or later.");
  const int64_t Later = Payment - 1;  // payments after the first
  constexpr int64_t kFirstYear = -32767, kLastYear = 32767;
  const auto OnDay = [](int64_t Month, unsigned Day) {  // Month counted from year 0
    const int64_t Year = Month >= 0 ? Month / 12 : -((-Month + 11) / 12);
    if (Year < kFirstYear || Year > kLastYear) Fail("The payment's date is beyond the calendar.");
    const year_month Ym{year{static_cast<int>(Year)}, month{static_cast<unsigned>(Month - Year * 12 + 1)}};
    const unsigned LastDay = static_cast<unsigned>((Ym / last).day());
    return Ym / day{std::min(Day, LastDay)};
  };
  const int64_t Month =
      static_cast<int64_t>(static_cast<int>(First.year())) * 12 + static_cast<unsigned>(First.month()) - 1;
  const unsigned Day = static_cast<unsigned>(First.day());
  int64_t Step = 0;
  switch (Frequency) {
    case PaymentFrequency::Monthly:
      return OnDay(Month + Later, Day);
    case PaymentFrequency::SemiMonthly:
      if (Day > 15)
        Fail(
            "Semi-monthly payments fall on a day and the day 15 later: the first payment must fall on day 1 "
            "to 15 of its month.");
      return OnDay(Month + Later / 2, Later % 2 ? Day + 15 : Day);
    case PaymentFrequency::BiWeekly:
    case PaymentFrequency::AcceleratedBiWeekly:
      Step = 14;
      break;
    case PaymentFrequency::Weekly:
    case PaymentFrequency::AcceleratedWeekly:
      Step = 7;
      break;
    default:
      Fail("The payment frequency is not one of those offered.");
  }
  const sys_days Date = sys_days{First} + days{Step * Later};
  if (Date > sys_days{year{kLastYear} / December / 31}) Fail("The payment's date is beyond the calendar.");
  return year_month_day{Date};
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
  if (!std::isfinite(Units)) Fail("The amount is not a valid number.");
  const long double Magnitude = std::fabs(Units);
  if (Magnitude >= 1e14L) Fail("The amount is too large.");  // 10^16 cents
  uint64_t Cents = 0;
  if constexpr (Digits <= 64) {
    // Magnitude = Significand x 2^(Exp - Digits) exactly, Exp <= 47 here.
    int Exp = 0;
    const uint64_t Significand = static_cast<uint64_t>(std::ldexp(std::frexp(Magnitude, &Exp), Digits));
    const u128 Hundredfold = u128(Significand) * 100;  // below 2^71
    const int Drop = Digits - Exp;
    // A drop of 72 or more leaves less than half a cent.
    if (Drop < 72)
      Cents =
          static_cast<uint64_t>(Hundredfold >> Drop) + static_cast<uint64_t>((Hundredfold >> (Drop - 1)) & 1);
  } else {
    // A significand too wide for 64 bits: the whole units and the fraction apart (both
    // exact), the fraction's hundredths compared with the half through fused
    // multiply-adds, whose sign is exact.
    const long double Whole = std::trunc(Magnitude);
    const long double Part = Magnitude - Whole;
    long double Hundredths = std::floor(Part * 100);
    if (std::fma(Part, 100.0L, -Hundredths) < 0) Hundredths -= 1;
    const bool Up = std::fma(Part, 100.0L, -(Hundredths + 0.5L)) >= 0;
    Cents = static_cast<uint64_t>(Whole) * 100 + static_cast<uint64_t>(Hundredths) + (Up ? 1 : 0);
  }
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
