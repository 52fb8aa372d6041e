// The amortization schedule of a loan in whole cents, month by month, with extra
// payments and lump sums. Each month's interest is rounded from the exact value of the
// rate, so every figure is the one a lender's ledger shows.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace quorbel {

// Input that gives no schedule; the message tells the user what to change.
class EScheduleError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// No amount, balance or total may exceed this: up to here every count of cents is also
// exact as a double.
constexpr int64_t kMaxScheduleCents = 9'000'000'000'000'000;
// The longest schedule: a term may be at most this, and a loan without a term must be
// paid off within it.
constexpr int32_t kMaxScheduleMonths = 999;

struct LumpSum {
  int32_t Month;
  int64_t Cents;
};  // a one-off payment on top, in that month

struct ScheduleTerms {
  int64_t LoanCents = 0;     // what is borrowed
  double AnnualRate = 0;     // percent a year, as in the window
  int64_t PaymentCents = 0;  // the regular monthly payment
  int32_t Term = 0;          // > 0: the loan ends in this month; 0: it runs until paid off
  int64_t ExtraCents = 0;    // paid on top of every payment from month ExtraFrom on
  int32_t ExtraFrom = 1;
  std::vector<LumpSum> LumpSums;  // several may fall in one month: they add up
};

struct ScheduleRow {
  int32_t Month;      // 1, 2, ...
  int64_t PaidCents;  // all that is paid that month
  int64_t InterestCents;
  int64_t PrincipalCents;  // PaidCents - InterestCents
  int64_t BalanceCents;    // still owed after the month
};

// One row a month until the loan is paid off or its term ends; the last balance is 0.
// Raises EScheduleError for input that gives no schedule.
std::vector<ScheduleRow> Amortize(const ScheduleTerms& Terms);

struct ScheduleTotals {
  int32_t Payments = 0;
  int64_t PaidCents = 0;
  int64_t InterestCents = 0;
};

// The sums over the rows; rows from Amortize never exceed kMaxScheduleCents.
// Raises EScheduleError where a sum would not fit.
ScheduleTotals Totals(const std::vector<ScheduleRow>& Rows);

// An amount in currency units to whole cents, from its exact value, halves away from
// zero. Raises EScheduleError for a value that is not finite or whose cents exceed
// kMaxScheduleCents either way.
int64_t ToCents(long double Units);

// An amount to whole cents as the program writes it: taken to 18 significant digits
// first, then to the cent, halves away from zero, so a typed 1.005 (stored a little
// below) is the 1.01 its field shows. Raises EScheduleError as ToCents does.
int64_t ShownCents(long double Units);

}  // namespace quorbel
