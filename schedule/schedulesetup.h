// Everything a schedule stands for, as one value: the loan as the main window or a grid
// cell states it (monthly), the first payment's date, how often it is paid and how
// interest compounds, extras, lump sums, rate changes, an interest-only start, what a
// lump sum does, and the home's costs. The schedule window edits one; a loan file or a command line can make
// one, and the functions here and in schedule/scheduletable.h give exactly the window's
// schedule, totals and exports from it without a window.
#pragma once

#include <QDate>
#include <QString>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/costs.h"
#include "engine/modes.h"
#include "engine/numtext.h"
#include "engine/schedule.h"

namespace quorbel {

// The longest name of a scenario, in characters: a title's worth.
inline constexpr int kMaxSetupNameLength = 200;

struct ScheduleSetup {
  QString Name;  // the scenario's own name; empty: none

  // The case: what is borrowed, its rate in percent a year, the monthly payment and the
  // term in months (0: until paid off). The plain monthly schedule every other choice is
  // compared with is this case's, and the payment of another frequency is worked out
  // from it (RegularOf).
  int64_t LoanCents = 0;
  double AnnualRate = 0;
  int64_t MonthlyPaymentCents = 0;
  int32_t TermMonths = 0;

  QDate FirstPayment;
  PaymentFrequency Frequency = PaymentFrequency::Monthly;
  Compounding Compound = Compounding::EachPayment;
  // The regular payment of the frequency and the term in its payments (0: until paid
  // off), where they are stated rather than worked out from the case (a loan file
  // states them); none: worked out.
  std::optional<int64_t> PaymentCents;
  std::optional<int32_t> Term;

  // Counted in payments of the frequency, as in ScheduleTerms.
  std::vector<ExtraPayment> Extras;
  std::vector<LumpSum> LumpSums;
  std::vector<RateChange> RateChanges;
  int32_t InterestOnly = 0;
  bool Recast = false;  // a lump sum lowers the payment instead of shortening the term

  // What the home costs beside the loan: with each payment, at closing, and the price.
  HomeCosts Costs;
  // The property tax as it was given: a percent of the home price a year, which
  // Costs.PropertyTaxCentsPerYear follows (WithTaxOfPrice); none: an amount a year.
  std::optional<double> PropertyTaxPercent;
};

// Field by field: the same setup gives the same schedule.
bool operator==(const ScheduleSetup& A, const ScheduleSetup& B);
bool SameCosts(const HomeCosts& A, const HomeCosts& B);

// The setup of a case as the main window hands it over, every amount in the cents its
// field shows, monthly, with the first payment on FirstPayment. Throws EScheduleError
// for an amount that is no number of cents.
ScheduleSetup SetupOf(const LoanCase& Case, const QDate& FirstPayment);
// The case a setup stands for, in currency units.
LoanCase CaseOf(const ScheduleSetup& Setup);

// The regular payment and the term in payments of the setup's frequency. Unless the
// setup states them: monthly payments with interest compounded monthly (or with each
// payment) keep the case's payment and term; with a term, another frequency or
// compounding pays the level payment over the payments of the term's months; an
// accelerated plan pays the monthly payment of its compounding halved (bi-weekly) or
// quartered (weekly) until paid off; without a term, the monthly payment x 12 over the
// payments a year. Throws EScheduleError where the case gives none.
struct RegularPayment {
  int64_t PaymentCents = 0;
  int32_t Term = 0;  // 0: until paid off
};
RegularPayment RegularOf(const ScheduleSetup& Setup);

// The schedule of the setup; Throws EScheduleError where there is none, a first payment
// semi-monthly payments cannot start on included.
ScheduleTerms TermsOf(const ScheduleSetup& Setup);
// The case's own schedule: monthly, interest with each payment, nothing on top.
ScheduleTerms PlainTermsOf(const ScheduleSetup& Setup);
// Whether the setup's schedule is the plain monthly one (nothing to compare).
bool IsPlain(const ScheduleSetup& Setup);
// Whether it differs from the plain one only by what is paid on top (extras, lump sums).
bool OnlyPaysMore(const ScheduleSetup& Setup);

// The setup paid at another frequency: every payment number in it (extras, lump sums,
// rate changes, the end of the interest-only period) moves to the first payment of the
// new frequency on or after the date it fell on, and an extra's recurrence to as near
// the same time as whole payments come; a stated payment and term are dropped.
ScheduleSetup WithFrequency(const ScheduleSetup& Setup, PaymentFrequency Frequency);

// The first payments a schedule takes (the window's date field and a loan file alike).
inline QDate EarliestFirstPayment() { return QDate(1900, 1, 1); }
inline QDate LatestFirstPayment() { return QDate(9000, 12, 31); }

// Payment dates, as the engine's calendar gives them. Throws EScheduleError.
QDate PaymentDateOf(const ScheduleSetup& Setup, int32_t Payment);
QDate PlainPaymentDateOf(const ScheduleSetup& Setup, int32_t Payment);
// The number of the last payment on or before Date; 0 when the first falls after it.
int32_t PaymentOnOrBefore(const ScheduleSetup& Setup, const QDate& Date);
std::chrono::year_month_day ToYearMonthDay(const QDate& Date);
QDate ToDate(const std::chrono::year_month_day& Date);

// The names of the choices in files and settings ("monthly", "semi-monthly", "bi-weekly",
// "weekly", "accelerated-bi-weekly", "accelerated-weekly"; "each-payment", "monthly",
// "semi-annual", "annual", "daily"), and back: none for a name that is none of them.
std::string_view FrequencyKey(PaymentFrequency Frequency);
std::string_view CompoundingKey(Compounding Compound);
std::optional<PaymentFrequency> FrequencyOfKey(std::string_view Key);
std::optional<Compounding> CompoundingOfKey(std::string_view Key);

// The totals of a schedule and how it compares with the plain monthly schedule.
struct ScheduleSummary {
  int32_t Payments = 0;
  QDate Payoff;  // the last payment's date
  int64_t PaidCents = 0;
  int64_t InterestCents = 0;
  bool Compared = false;  // the setup is not the plain schedule: the figures below say how it differs
  int32_t PlainPayments = 0;
  QDate PlainPayoff;
  int64_t PlainInterestCents = 0;
  int64_t InterestSavedCents = 0;  // the plain schedule's interest less this one's (below 0: it costs more)
};
// Rows: the setup's schedule; PlainRows: the plain monthly one. Throws EScheduleError.
ScheduleSummary SummaryOf(const ScheduleSetup& Setup, const std::vector<ScheduleRow>& Rows,
                          const std::vector<ScheduleRow>& PlainRows);

// Setup with its property tax worked out from the price where the tax is a percent of it.
// Throws EScheduleError for a percentage that gives none.
ScheduleSetup WithTaxOfPrice(const ScheduleSetup& Setup);
// Whether the payments carry costs: tax, insurance, HOA dues, or mortgage insurance (a
// rate with a price). The table and its exports then have the costs' columns.
bool PaysCosts(const HomeCosts& Costs);
// Whether any cost is given at all: those, a home price, points or fees.
bool HasCosts(const HomeCosts& Costs);

// What the home costs, worked out from a setup and its schedule.
struct CostSummary {
  bool Given = false;            // HasCosts
  bool WithPayments = false;     // PaysCosts
  ScheduleRow FirstRow{};        // the first payment, its principal and interest
  CostRow First{};               // and its costs
  CostTotals Totals;             // over the life of the loan
  int64_t PaidCents = 0;         // principal and interest (and extras) over the life
  int64_t DownPaymentCents = 0;  // the price less the loan; 0 without a price or where the loan is more
  double LoanToValue = 0;        // the loan in percent of the price; 0: no price
  int64_t PointsCents = 0, FeesCents = 0;
  int64_t CashAtClosingCents = 0;  // the down payment, points and fees
  int64_t TotalCostCents = 0;      // the down payment, everything paid, points and fees
  bool PmiCharged = false;         // a rate and a price: mortgage insurance is due while the balance is high
  int32_t PmiPayments = 0;         // the first this many payments carry it; 0: none
  QDate PmiEnds;                   // the date of the last of them
  // The annual percentage rate, in percent; none where the loan as agreed (without its
  // extras and lump sums) is never repaid.
  std::optional<double> Apr;
};
// Rows: Amortize(TermsOf(Setup)). Throws EScheduleError where the costs give no figures:
// a bad amount or percentage, points and fees that leave nothing financed.
CostSummary CostSummaryOf(const ScheduleSetup& Setup, const std::vector<ScheduleRow>& Rows);

// The time from one date to a later one in years and months, the days too when under a
// month: "10 years 2 months", "1 month", "12 days"; "no time" for none.
QString SpanText(const QDate& From, const QDate& To);

// The case in a few words, in the user's number format: "100,000 at 8.75 % for 360
// months", then the plan where it is not monthly (", bi-weekly"); the name instead when
// the setup has one.
QString CaseWords(const ScheduleSetup& Setup, const NumberLocale& Locale);
// A file name for what is exported of the setup, without its extension: "Schedule "
// and the case's words, with what a file name cannot hold left out.
QString DefaultFileName(const ScheduleSetup& Setup, const NumberLocale& Locale);

}  // namespace quorbel
