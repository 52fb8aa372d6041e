// What a home loan costs beyond principal and interest: property tax, home insurance and
// association (HOA) dues with each payment, mortgage insurance (PMI) until enough of the
// home is paid for, and points and fees at closing; and the annual percentage rate (APR)
// that all finance charges give. Amounts are whole cents, rounded from their exact values,
// halves away from zero, each on its own; percentages are read as the decimal they show
// (0.55 is 0.55, not the binary value next to it).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/schedule.h"

namespace quorbel {

struct HomeCosts {
  int64_t HomePriceCents = 0;  // 0: no price given, so no mortgage insurance
  int64_t PropertyTaxCentsPerYear = 0;
  int64_t InsuranceCentsPerYear = 0;  // home (hazard) insurance
  int64_t HoaCentsPerMonth = 0;
  double PmiPercentPerYear = 0;  // mortgage insurance, percent a year of the loan as borrowed
  double PmiUntilPercent = 78;   // none once the balance is at most this percent of the price
  double PointsPercent = 0;      // percent of the loan, paid at closing
  int64_t FeesCents = 0;         // other finance charges paid at closing
};

struct CostRow {
  int32_t Payment;
  int64_t TaxCents, InsuranceCents, HoaCents, PmiCents;
  int64_t TotalCents;  // the schedule row's PaidCents plus the four above
};

// One row for each row of the schedule. Raises EScheduleError for costs that give none.
// Each payment carries a year's tax and insurance over the payments of a year, and a
// month's dues times 12 over them. Mortgage insurance is loan x PmiPercentPerYear / 100
// over the payments of a year, with every payment from the first for as long as the
// balance before it stays above PmiUntilPercent of the price; once it has ended it stays
// ended. Rows must be those Amortize gives for Terms (extras and lump sums included: they
// end mortgage insurance sooner).
std::vector<CostRow> PaymentCosts(const ScheduleTerms& Terms, const std::vector<ScheduleRow>& Rows,
                                  const HomeCosts& Costs);

// Points in cents: round(loan x PointsPercent / 100).
int64_t PointsCents(int64_t LoanCents, const HomeCosts& Costs);

// The annual percentage rate, in percent, by the actuarial method. Raises EScheduleError where
// there is none.
// The payments are those of the contract (Terms without extras and lump sums) with their
// mortgage insurance, discounted per payment period at the rate that gives back the amount
// financed; the APR is that rate times the payments of a year, to within 1e-7 percentage
// points. With interest compounded once a payment and no finance charges it is the note rate
// but for the interest's rounding; compounded otherwise, it is the nominal rate of the same
// period rate (6 % compounded semi-annually, paid monthly: 5.926 %).
double AnnualPercentageRate(const ScheduleTerms& Terms, const HomeCosts& Costs);

// ---------------------------------------------------------------- helpers beside them

// Raises EScheduleError, with a message the user can act on, for costs that give no figures:
// a negative amount or percentage, a percentage that is no finite number, an amount beyond
// kMaxScheduleCents, PmiUntilPercent above 100.
void CheckHomeCosts(const HomeCosts& Costs);

// round(Cents x Percent / 100), Percent read as its shortest decimal: a property tax of
// 1.25 % of the price, the points of a loan. Raises EScheduleError for a negative or
// non-finite percentage, a negative amount, or a result beyond kMaxScheduleCents.
int64_t PercentOfCents(int64_t Cents, double Percent);

// Points plus fees: what closing costs beyond the down payment.
int64_t ClosingCostsCents(int64_t LoanCents, const HomeCosts& Costs);
// The loan less points and fees. Raises EScheduleError where that leaves nothing.
int64_t AmountFinancedCents(int64_t LoanCents, const HomeCosts& Costs);

// The sums of the rows' columns over the life of the loan.
struct CostTotals {
  int64_t TaxCents = 0, InsuranceCents = 0, HoaCents = 0, PmiCents = 0;
  int64_t TotalCents = 0;   // everything paid: principal, interest and the four above
  int32_t PmiPayments = 0;  // the first this many payments carry mortgage insurance; 0: none
};
// Raises EScheduleError where a sum would exceed kMaxScheduleCents.
CostTotals SumCosts(const std::vector<CostRow>& Rows);

}  // namespace quorbel
