// Loans compared on what they cost over time: each loan's outlay (what is paid at closing,
// then each payment on its date), its cumulative cost on the calendar, and the date from
// which one loan has cost less than another for good. Loans of different payment
// frequencies meet on the one calendar their dates give. All amounts are whole cents.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/costs.h"
#include "engine/schedule.h"

namespace quorbel {

// What a loan costs, and when.
struct LoanOutlay {
  std::chrono::year_month_day FirstPayment;  // the date of payment 1; payment k's is PaymentDate's
  PaymentFrequency Frequency = PaymentFrequency::Monthly;
  int64_t UpFrontCents = 0;           // paid at closing, before the first payment: points, fees
  std::vector<int64_t> PaymentCents;  // what each payment costs, payment FromPayment first
  // 1 for a whole loan; k for what is left of one from its payment k on (payments keep
  // their numbers and dates).
  int32_t FromPayment = 1;
};

// The outlay of a schedule: each payment's PaidCents (principal and interest), or, from
// its costs, each payment's TotalCents (with tax, insurance, HOA dues and mortgage
// insurance). UpFrontCents is what closing costs, e.g. ClosingCostsCents. Taxes and
// insurance go on after a loan ends, so loans of different lengths compare fairly without
// them.
LoanOutlay OutlayOf(const std::vector<ScheduleRow>& Rows, PaymentFrequency Frequency,
                    std::chrono::year_month_day FirstPayment, int64_t UpFrontCents);
LoanOutlay OutlayOf(const std::vector<CostRow>& Rows, PaymentFrequency Frequency,
                    std::chrono::year_month_day FirstPayment, int64_t UpFrontCents);

struct CostStep {
  int32_t Payment;                   // FromPayment - 1 (0 for a whole loan): the closing, before them
  std::chrono::year_month_day Date;  // the payment's date; the closing's is that of the first payment
  int64_t CumulativeCents;           // the up-front costs and every payment up to this one
};

// The cumulative cost after the closing and after each payment: 1 + payments steps, each
// standing until the next one's date. Raises EScheduleError for a negative amount, a sum
// beyond kMaxScheduleCents, or dates PaymentDate refuses.
std::vector<CostStep> CumulativeCosts(const LoanOutlay& Loan);

// Where B has cost less than A from a date on, every payment of either loan up to that
// date counted.
struct Crossing {
  std::chrono::year_month_day Date;  // the first date from which B's cumulative cost stays below A's
  // Each loan's first payment on or after Date, by its number: the one from which on B has
  // cost less. 0 where that loan has no payment left by then.
  int32_t PaymentA;
  int32_t PaymentB;
};

// The first date from which B's cumulative cost stays below A's to the end of both loans,
// payments on one date counted together: the date of a payment of either, or the earlier
// first payment's where B costs less from the start (its closing costs against A's). None
// where B, all paid, costs as much as A or more ("never"). Raises EScheduleError as
// CumulativeCosts does.
std::optional<Crossing> CheaperFrom(const LoanOutlay& A, const LoanOutlay& B);

}  // namespace quorbel
