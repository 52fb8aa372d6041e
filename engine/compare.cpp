/*
 * Reduces loans to dated running totals and finds the date from which one total stays below the
 * other. OutlayOf takes the payments from a schedule, CumulativeCosts checks and sums them, and
 * CheaperFrom walks two such lists by date, which lets loans of different payment frequencies be
 * compared.
 */
#include "engine/compare.h"

#include <algorithm>
#include <limits>
#include <string>

namespace quorbel {
namespace {

[[noreturn]] void Fail(const std::string& Message) { throw EScheduleError(Message); }

using Days = std::chrono::sys_days;

}  // namespace

LoanOutlay OutlayOf(const std::vector<ScheduleRow>& Rows, PaymentFrequency Frequency,
                    std::chrono::year_month_day FirstPayment, int64_t UpFrontCents) {
  LoanOutlay Loan{FirstPayment, Frequency, UpFrontCents, {}, 1};
  Loan.PaymentCents.reserve(Rows.size());
  for (const ScheduleRow& Row : Rows) Loan.PaymentCents.push_back(Row.PaidCents);
  return Loan;
}

LoanOutlay OutlayOf(const std::vector<CostRow>& Rows, PaymentFrequency Frequency,
                    std::chrono::year_month_day FirstPayment, int64_t UpFrontCents) {
  LoanOutlay Loan{FirstPayment, Frequency, UpFrontCents, {}, 1};
  Loan.PaymentCents.reserve(Rows.size());
  for (const CostRow& Row : Rows) Loan.PaymentCents.push_back(Row.TotalCents);
  return Loan;
}

std::vector<CostStep> CumulativeCosts(const LoanOutlay& Loan) {
  constexpr int64_t kMax = kMaxScheduleCents;
  if (Loan.UpFrontCents < 0) Fail("The closing costs must not be negative.");
  if (Loan.UpFrontCents > kMax) Fail("The closing costs are too large.");
  if (Loan.FromPayment < 1) Fail("A payment's number must be 1 or later.");
  // Keeps the last payment's number, FromPayment - 1 plus the count, within int32_t.
  if (Loan.PaymentCents.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max() - Loan.FromPayment))
    Fail("The schedule has too many payments.");
  std::vector<CostStep> Steps;
  Steps.reserve(Loan.PaymentCents.size() + 1);
  const auto DateOf = [&Loan](int32_t Payment) {
    return PaymentDate(Loan.FirstPayment, Loan.Frequency, Payment);
  };
  int32_t Payment = Loan.FromPayment - 1;
  int64_t Sum = Loan.UpFrontCents;
  Steps.push_back({Payment, DateOf(Loan.FromPayment), Sum});
  for (const int64_t Cents : Loan.PaymentCents) {
    ++Payment;
    if (Cents < 0) Fail("A payment's cost must not be negative.");
    // Sum never exceeds kMax, so the subtraction cannot go negative, and testing before adding
    // avoids overflow.
    if (Cents > kMax - Sum) Fail("The cumulative cost grows too large.");
    Sum += Cents;
    Steps.push_back({Payment, DateOf(Payment), Sum});
  }
  return Steps;
}

std::optional<Crossing> CheaperFrom(const LoanOutlay& A, const LoanOutlay& B) {
  const std::vector<CostStep> StepsA = CumulativeCosts(A), StepsB = CumulativeCosts(B);
  // The steps each loan has taken so far; the dates of one loan rise with its payments.
  size_t InA = 0, InB = 0;
  // Start of the current stretch in which B is cheaper; empty while it is not.
  std::optional<Days> From;
  if (StepsB[0].CumulativeCents < StepsA[0].CumulativeCents)
    From = std::min(Days{StepsA[0].Date}, Days{StepsB[0].Date});
  while (InA + 1 < StepsA.size() || InB + 1 < StepsB.size()) {
    // The loop condition leaves at least one loan with a step to take, so this placeholder is
    // always replaced.
    Days Date = Days::max();
    if (InA + 1 < StepsA.size()) Date = Days{StepsA[InA + 1].Date};
    if (InB + 1 < StepsB.size()) Date = std::min(Date, Days{StepsB[InB + 1].Date});
    while (InA + 1 < StepsA.size() && Days{StepsA[InA + 1].Date} <= Date) ++InA;
    while (InB + 1 < StepsB.size() && Days{StepsB[InB + 1].Date} <= Date) ++InB;
    // Both loans have now taken their steps up to Date, and a tie also ends the stretch. With A at
    // 100 a payment and B at 150 up front plus 50, on the same dates, the totals are 300 each at
    // the third, and B leads from the fourth, 350 to 400.
    if (StepsB[InB].CumulativeCents >= StepsA[InA].CumulativeCents)
      From.reset();
    else if (!From)
      From = Date;
  }
  if (!From) return std::nullopt;
  const Days Date = *From;
  const auto FirstFrom = [Date](const std::vector<CostStep>& Steps) {
    // Skips the closing step, which shares the first payment's date but is not a payment.
    const auto Step = std::find_if(Steps.begin() + 1, Steps.end(),
                                   [Date](const CostStep& S) { return Days{S.Date} >= Date; });
    return Step == Steps.end() ? 0 : Step->Payment;
  };
  return Crossing{std::chrono::year_month_day{Date}, FirstFrom(StepsA), FirstFrom(StepsB)};
}

}  // namespace quorbel
