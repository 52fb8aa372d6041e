/*
 * Turns the unpaid balance of one loan, just before a chosen payment, into a new loan and compares
 * both from that payment on. Refinance drives it: it checks the offer, amortizes the old loan,
 * takes the balance owed, settles points and fees, then builds and amortizes the new loan through
 * LevelLoan. Costs must be settled first, because financed ones enlarge the loan that the payment
 * is computed from. Totals and the break-even search then work on the two lists of rows. No state
 * is kept between calls, and input that gives no result ends in an EScheduleError.
 */
#include "engine/refinance.h"

#include <cmath>
#include <string>

#include "engine/costs.h"

namespace quorbel {
namespace {

constexpr int64_t kMax = kMaxScheduleCents;

[[noreturn]] void Fail(const std::string& Message) { throw EScheduleError(Message); }

void CheckOffer(const RefinanceOffer& New) {
  if (!std::isfinite(New.AnnualRate)) Fail("The new loan's interest rate is not a valid number.");
  if (New.AnnualRate < 0) Fail("The new loan's interest rate must not be negative.");
  if (New.TermMonths < 1 || New.TermMonths > kMaxScheduleMonths)
    Fail("The new loan's term must be 1 to 999 months.");
  // An enum can hold a value outside its enumerators; an empty name is how such a value is
  // recognised, here and for the two choices below.
  if (FrequencyName(New.Frequency).empty())
    Fail("The new loan's payment frequency is not one of those offered.");
  if (CompoundingName(New.Compound).empty()) Fail("The new loan's compounding is not one of those offered.");
  if (!std::isfinite(New.PointsPercent)) Fail("The new loan's points are not a valid number.");
  if (New.PointsPercent < 0) Fail("The new loan's points must not be negative.");
  if (New.FeesCents < 0) Fail("The new loan's fees must not be negative.");
  if (New.FeesCents > kMax) Fail("The new loan's fees are too large.");
  if (RefinanceCostsName(New.Costs).empty()) Fail("The way the costs are paid is not one of those offered.");
}

// The least loan L that leaves Target once its points are taken: L - points(L) grows by 0
// or 1 with each cent of L while the points are below 100 %, so it meets Target exactly.
int64_t FinancedLoan(int64_t Target, double PointsPercent) {
  if (PointsPercent >= 100)
    Fail("Points of 100 % or more cannot be added to the loan: pay them in cash or lower them.");
  // Points are charged on a loan that already contains them: to leave 200,000.00 at 2 points the
  // loan must be about 204,081.63, not 204,000.00.
  const auto Left = [PointsPercent](int64_t Loan) { return Loan - PercentOfCents(Loan, PointsPercent); };
  if (Left(kMax) < Target) Fail("The new loan with its costs is too large.");
  // The bisection keeps Left(Short) < Target <= Left(Enough). The check of Left(kMax) above makes
  // the upper bound true at the start, so when the two are one cent apart Enough is the least loan
  // that suffices.
  int64_t Short = Target - 1, Enough = kMax;  // Left(Target - 1) < Target
  while (Enough - Short > 1) {
    const int64_t Middle = Short + (Enough - Short) / 2;
    (Left(Middle) >= Target ? Enough : Short) = Middle;
  }
  return Enough;
}

int64_t Sum(std::vector<ScheduleRow>::const_iterator From, std::vector<ScheduleRow>::const_iterator To,
            int64_t ScheduleRow::*Field) {
  int64_t Total = 0;
  for (; From != To; ++From) {
    // Rows from Amortize are at most the cap, and so are their sums of paid amounts; an
    // interest total is no larger.
    Total += (*From).*Field;
  }
  return Total;
}

}  // namespace

std::string_view RefinanceCostsName(RefinanceCosts Costs) {
  switch (Costs) {
    case RefinanceCosts::PaidInCash:
      return "Paid in cash";
    case RefinanceCosts::Financed:
      return "Added to the loan";
  }
  return {};
}

ScheduleTerms LevelLoan(int64_t LoanCents, double AnnualRate, int32_t TermMonths, PaymentFrequency Frequency,
                        Compounding Compound) {
  if (TermMonths < 1 || TermMonths > kMaxScheduleMonths) Fail("The term must be 1 to 999 months.");
  ScheduleTerms Terms;
  Terms.LoanCents = LoanCents;
  Terms.AnnualRate = AnnualRate;
  Terms.Frequency = Frequency;
  Terms.Compound = Compound;
  if (IsAccelerated(Frequency)) {
    // The monthly level payment is computed first and then split: 1,000.01 becomes 500.01
    // bi-weekly (half cent up) or 250.00 weekly.
    Terms.PaymentCents = AcceleratedPaymentCents(
        LevelPaymentCents(LoanCents, AnnualRate, TermMonths, PaymentFrequency::Monthly, Compound), Frequency);
    // A term of 0 lets the schedule run until the loan is paid off, which sets the number of
    // payments.
    Terms.Term = 0;
  } else {
    // Rounded up to whole payments: 5 months bi-weekly are 130 / 12, so 11 payments.
    Terms.Term = PaymentsForMonths(TermMonths, Frequency);
    Terms.PaymentCents = LevelPaymentCents(LoanCents, AnnualRate, Terms.Term, Frequency, Compound);
  }
  return Terms;
}

Refinancing Refinance(const ScheduleTerms& Old, std::chrono::year_month_day FirstPayment, int32_t FromPayment,
                      const RefinanceOffer& New) {
  CheckOffer(New);
  const std::vector<ScheduleRow> OldRows = Amortize(Old);
  const int32_t Last = static_cast<int32_t>(OldRows.size());
  if (FromPayment < 1) Fail("A refinance must start with payment 1 or later.");
  // Tested before the range check below, whose message would otherwise offer payment 0 as the
  // latest.
  if (Last == 1) Fail("The loan is paid off with its first payment: there is nothing to refinance.");
  if (FromPayment >= Last)
    Fail("The loan is paid off with payment " + std::to_string(Last) +
         ": a refinance must start before it, with payment " + std::to_string(Last - 1) + " at the latest.");

  Refinancing R;
  R.FromPayment = FromPayment;
  // Row K - 1 holds payment K, so the balance before payment 5 is in row 3, left by payment 4.
  // Payment 1 has no row before it and takes the whole loan.
  R.BalanceCents = FromPayment == 1 ? Old.LoanCents : OldRows[FromPayment - 2].BalanceCents;
  R.FeesCents = New.FeesCents;
  int64_t Loan = R.BalanceCents;
  if (New.Costs == RefinanceCosts::Financed) {
    // Compared by subtraction so that the sum is formed only once it is known to fit under the
    // cap.
    if (R.FeesCents > kMax - R.BalanceCents) Fail("The new loan with its costs is too large.");
    Loan = FinancedLoan(R.BalanceCents + R.FeesCents, New.PointsPercent);
    // Taken as the difference, so balance, fees and points add up to the new loan to the cent.
    R.PointsCents = Loan - R.BalanceCents - R.FeesCents;
  } else {
    R.PointsCents = PercentOfCents(Loan, New.PointsPercent);
    if (R.PointsCents > kMax - R.FeesCents) Fail("The points and fees come to too much: lower them.");
    R.CashCents = R.PointsCents + R.FeesCents;
  }

  R.NewTerms = LevelLoan(Loan, New.AnnualRate, New.TermMonths, New.Frequency, New.Compound);
  R.NewRows = Amortize(R.NewTerms);
  R.NewFirstPayment = PaymentDate(FirstPayment, Old.Frequency, FromPayment);
  // This is the whole amount of that row, including an extra payment or lump sum that falls on it,
  // whereas the new figure is the regular payment.
  R.OldPaymentCents = OldRows[FromPayment - 1].PaidCents;
  R.NewPaymentCents = R.NewTerms.PaymentCents;
  R.PaymentChangeCents = R.NewPaymentCents - R.OldPaymentCents;

  const auto Rest = OldRows.begin() + (FromPayment - 1);
  R.OldInterestCents = Sum(Rest, OldRows.end(), &ScheduleRow::InterestCents);
  R.KeepCents = Sum(Rest, OldRows.end(), &ScheduleRow::PaidCents);
  const ScheduleTotals NewTotals = Totals(R.NewRows);
  R.NewInterestCents = NewTotals.InterestCents;
  if (NewTotals.PaidCents > kMax - R.CashCents) Fail("The new loan's total cost is too large.");
  // CashCents is 0 for financed costs, which the new loan's payments already repay, so they are
  // not counted twice here.
  R.RefinanceCents = NewTotals.PaidCents + R.CashCents;

  // Keeping the old loan against the new one with all its costs up front: B below A is a
  // saving beyond the costs.
  LoanOutlay Keep{FirstPayment, Old.Frequency, 0, {}, FromPayment};
  for (auto Row = Rest; Row != OldRows.end(); ++Row) Keep.PaymentCents.push_back(Row->PaidCents);
  if (R.PointsCents > kMax - R.FeesCents) Fail("The points and fees come to too much: lower them.");
  const LoanOutlay Change =
      OutlayOf(R.NewRows, New.Frequency, R.NewFirstPayment, R.PointsCents + R.FeesCents);
  R.BreakEven = CheaperFrom(Keep, Change);
  return R;
}

}  // namespace quorbel
