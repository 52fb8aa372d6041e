// The amortization schedule of a loan in whole cents, payment by payment: monthly or
// more often, interest compounded with each payment or on a calendar of its own, rate
// changes, an interest-only start, extra payments, lump sums and recasting. Interest
// is rounded from exact values, halves away from zero, so every figure is the one a
// lender's ledger shows.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <string_view>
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
// The longest schedule in months, whatever the frequency: a term may span at most this,
// and a loan without a term must be paid off within it.
constexpr int32_t kMaxScheduleMonths = 999;

enum class PaymentFrequency : int32_t {
  Monthly,              // 12 a year
  SemiMonthly,          // 24 a year, twice a month
  BiWeekly,             // 26 a year, every 14 days
  Weekly,               // 52 a year, every 7 days
  AcceleratedBiWeekly,  // every 14 days, half the monthly payment
  AcceleratedWeekly,    // every 7 days, a quarter of the monthly payment
};
// How often interest compounds: 1 per payment, 12, 2, 1 or 365 times a year.
enum class Compounding : int32_t { EachPayment, Monthly, SemiAnnual, Annual, Daily };

// The choices in the order a list offers them.
inline constexpr std::array<PaymentFrequency, 6> kFrequencyChoices = {
    PaymentFrequency::Monthly,  PaymentFrequency::SemiMonthly,
    PaymentFrequency::BiWeekly, PaymentFrequency::AcceleratedBiWeekly,
    PaymentFrequency::Weekly,   PaymentFrequency::AcceleratedWeekly};
inline constexpr std::array<Compounding, 5> kCompoundingChoices = {
    Compounding::EachPayment, Compounding::Monthly, Compounding::SemiAnnual, Compounding::Annual,
    Compounding::Daily};
// Their names in such a list: "Monthly", "Semi-monthly", "Bi-weekly", "Accelerated
// bi-weekly", "Weekly", "Accelerated weekly"; "with each payment", "monthly",
// "semi-annually", "annually", "daily". Empty for a value that is none of them.
std::string_view FrequencyName(PaymentFrequency Frequency);
std::string_view CompoundingName(Compounding Compound);

int32_t PaymentsPerYear(PaymentFrequency Frequency);  // 12, 24, 26, 52, 26, 52
// The payments that span a term of months: ceil(Months x PaymentsPerYear / 12), within
// the range of int32_t.
int32_t PaymentsForMonths(int32_t Months, PaymentFrequency Frequency);
// The most payments a schedule may have: those of kMaxScheduleMonths.
int32_t MaxSchedulePayments(PaymentFrequency Frequency);
// The interest rate of one payment period as a fraction (not percent).
long double PeriodRate(double AnnualRate, PaymentFrequency Frequency, Compounding Compound);
// The level payment that pays LoanCents off in Payments periods at AnnualRate, in cents.
// Raises EScheduleError for a loan, rate or count that gives none, or a payment beyond
// kMaxScheduleCents.
int64_t LevelPaymentCents(int64_t LoanCents, double AnnualRate, int32_t Payments, PaymentFrequency Frequency,
                          Compounding Compound);

// An accelerated plan pays every 14 (7) days half (a quarter) of the monthly payment,
// rounded to the cent, and runs until paid off.
bool IsAccelerated(PaymentFrequency Frequency);
// The payment of an accelerated plan from the monthly one; the monthly one itself for
// the other frequencies.
int64_t AcceleratedPaymentCents(int64_t MonthlyCents, PaymentFrequency Frequency);

struct ExtraPayment {  // paid on top with payments From, From + Every, ... up to Until
  int64_t Cents;
  int32_t From = 1;
  int32_t Until = 0;  // 0: to the end
  int32_t Every = 1;  // 1: every payment; 12 with monthly payments: once a year
};

struct LumpSum {  // a one-off payment on top, with that payment; several add up
  int32_t Payment;
  int64_t Cents;
};

struct RateChange {  // the rate from that payment on
  int32_t Payment;
  double AnnualRate;
};

struct ScheduleTerms {
  int64_t LoanCents = 0;             // what is borrowed
  double AnnualRate = 0;             // percent a year, as in the window
  int64_t PaymentCents = 0;          // the regular payment of each period
  int32_t Term = 0;                  // > 0: the loan ends with this payment; 0: it runs until paid off
  std::vector<ExtraPayment> Extras;  // several add up
  std::vector<LumpSum> LumpSums;
  PaymentFrequency Frequency = PaymentFrequency::Monthly;
  Compounding Compound = Compounding::EachPayment;
  std::vector<RateChange> RateChanges;  // in any order; a later entry for the same payment wins
  int32_t InterestOnly = 0;             // the first InterestOnly payments pay the interest only
  bool Recast = false;  // after a lump sum the payment is worked out again for the payments left
};

struct ScheduleRow {
  int32_t Payment;    // 1, 2, ...
  int64_t PaidCents;  // all that is paid with this payment
  int64_t InterestCents;
  int64_t PrincipalCents;  // PaidCents - InterestCents
  int64_t BalanceCents;    // still owed after it
  double AnnualRate;       // the rate this payment's interest was charged at
};

// One row a payment until the loan is paid off or its term ends; the last balance is 0.
// Raises EScheduleError for input that gives no schedule.
std::vector<ScheduleRow> Amortize(const ScheduleTerms& Terms);

// The smallest whole-cent extra, paid with every payment from the first on (on top of the
// terms' own extras), with which the schedule ends by payment ByPayment: 0 where it already
// does. A loan that without it would never be paid off is no error here; terms Amortize
// refuses whatever is paid (input that is no loan, interest beyond the cap from the first
// payment) and a ByPayment below 1 raise EScheduleError.
int64_t ExtraNeededCents(const ScheduleTerms& Terms, int32_t ByPayment);

// The date of payment number Payment (1-based) when the first falls on First: monthly on
// First's day of the month, semi-monthly on that day and the day 15 later (First's day
// must be 1 to 15), a day past a month's end on its last day; every 14 or 7 days for the
// weekly plans. Raises EScheduleError for an invalid First or a date beyond the calendar.
std::chrono::year_month_day PaymentDate(std::chrono::year_month_day First, PaymentFrequency Frequency,
                                        int32_t Payment);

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
