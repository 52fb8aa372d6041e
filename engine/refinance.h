// Refinancing: what is still owed on a loan before one of its payments becomes a new loan
// with its own rate, term, frequency, points and fees, and the two ways compared on what
// they pay from then on. Principal and interest only: taxes, insurance and dues are the
// same either way. Amounts are whole cents, rates percent a year.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/compare.h"
#include "engine/schedule.h"

namespace quorbel {

// How the refinancing's points and fees are paid.
enum class RefinanceCosts : int32_t {
  PaidInCash,  // at closing, out of pocket: the new loan is the balance owed
  Financed,    // added to the new loan: it is the balance plus the costs, its points included
};
inline constexpr std::array<RefinanceCosts, 2> kRefinanceCostsChoices = {RefinanceCosts::PaidInCash,
                                                                         RefinanceCosts::Financed};
// "Paid in cash", "Added to the loan"; empty for a value that is neither.
std::string_view RefinanceCostsName(RefinanceCosts Costs);

// The terms of a level-payment loan as a schedule window gives them: TermMonths spanned by
// PaymentsForMonths payments of the frequency, each the level payment; an accelerated plan
// pays the monthly level payment over TermMonths halved (quartered) and runs until paid
// off. Raises EScheduleError for a loan, rate, term or choice that gives no payment.
ScheduleTerms LevelLoan(int64_t LoanCents, double AnnualRate, int32_t TermMonths, PaymentFrequency Frequency,
                        Compounding Compound);

struct RefinanceOffer {
  double AnnualRate = 0;     // percent a year
  int32_t TermMonths = 360;  // 1 to 999
  PaymentFrequency Frequency = PaymentFrequency::Monthly;
  Compounding Compound = Compounding::EachPayment;
  double PointsPercent = 0;  // percent of the new loan
  int64_t FeesCents = 0;     // the other closing costs
  RefinanceCosts Costs = RefinanceCosts::PaidInCash;
};

struct Refinancing {
  int32_t FromPayment = 0;   // the old loan's first payment the new loan replaces
  int64_t BalanceCents = 0;  // owed before it: what is refinanced
  int64_t PointsCents = 0;   // of the new loan
  int64_t FeesCents = 0;
  int64_t CashCents = 0;   // paid at closing: points and fees in cash, else 0
  ScheduleTerms NewTerms;  // the new loan, a schedule of its own; no extras
  std::vector<ScheduleRow> NewRows;
  std::chrono::year_month_day NewFirstPayment;  // the date old payment FromPayment would have
  int64_t OldPaymentCents = 0;                  // what the old loan asks with payment FromPayment
  int64_t NewPaymentCents = 0;                  // the new loan's regular payment
  int64_t PaymentChangeCents = 0;               // new less old: below 0 when the payment falls
  // Break-even: from Date on the cumulative saving in payments (what the old loan would
  // have asked less what the new one asks) exceeds the refinancing's points and fees,
  // financed or not, to the end of both loans. PaymentB is the new loan's break-even
  // payment (0 where it comes after the new loan's end), PaymentA the old loan's payment
  // then, by its own number. None: it never breaks even.
  std::optional<Crossing> BreakEven;
  int64_t OldInterestCents = 0;  // the interest of the old loan from payment FromPayment on
  int64_t NewInterestCents = 0;  // the interest of the new loan
  int64_t KeepCents = 0;         // all the old loan asks from payment FromPayment on
  int64_t RefinanceCents = 0;    // all the new loan asks, and the cash paid at closing
};

// Refinances the schedule of Old (as given: its extras and lump sums stay with it), whose
// payment 1 falls on FirstPayment, from payment FromPayment on; the new loan's first
// payment falls on that payment's date. Raises EScheduleError with a message for input
// that gives no schedule, a FromPayment before 1 or at or after the old loan's last
// payment, and an offer that gives no loan.
Refinancing Refinance(const ScheduleTerms& Old, std::chrono::year_month_day FirstPayment, int32_t FromPayment,
                      const RefinanceOffer& New);

}  // namespace quorbel
