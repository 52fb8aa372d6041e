/*
 * Works on a ScheduleSetup as a plain value: it derives the regular payment, the engine's terms,
 * dates, summaries and wording from it. RegularOf settles payment and term, TermsOf checks the
 * date and adds the remaining choices, and the engine's rows made from those terms come back into
 * SummaryOf and CostSummaryOf. Payment numbers count in the setup's own frequency, so a change of
 * frequency has to go through WithFrequency, which renumbers them by date. The functions return
 * new values and leave the setup they were given unchanged; setups that give no schedule are
 * refused with EScheduleError.
 */
#include "schedule/schedulesetup.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <utility>

#include "schedule/schedulecase.h"

namespace quorbel {
namespace {

// Monthly payments whose interest is the monthly rate's: the case's own schedule.
bool MonthlyRate(const ScheduleSetup& S) {
  // RegularOf relies on this to keep the case's own payment unrecalculated, and OnlyPaysMore to
  // tell that the regular schedule is still the plain one.
  return S.Frequency == PaymentFrequency::Monthly &&
         (S.Compound == Compounding::EachPayment || S.Compound == Compounding::Monthly);
}

// Halves away from zero: Cents x Times / Parts for amounts of the schedule's range.
int64_t Scaled(int64_t Cents, int64_t Times, int64_t Parts) {
  // The product is formed in floating point, where it cannot overflow as a 64-bit integer could.
  // 100000 cents x 12 / 26 is 46153.85 and gives 46154.
  const long double Exact = static_cast<long double>(Cents) * Times / Parts;
  return static_cast<int64_t>(std::llround(Exact));
}

struct KeyedFrequency {
  PaymentFrequency Frequency;
  std::string_view Key;
};
// Both directions of the lookup read this table, so a key written out is read back as the same
// choice. Changing a key makes files and settings that hold the old one unreadable for that
// choice, and a new frequency needs a row here.
constexpr std::array<KeyedFrequency, 6> kFrequencyKeys = {{
    {PaymentFrequency::Monthly, "monthly"},
    {PaymentFrequency::SemiMonthly, "semi-monthly"},
    {PaymentFrequency::BiWeekly, "bi-weekly"},
    {PaymentFrequency::Weekly, "weekly"},
    {PaymentFrequency::AcceleratedBiWeekly, "accelerated-bi-weekly"},
    {PaymentFrequency::AcceleratedWeekly, "accelerated-weekly"},
}};
struct KeyedCompounding {
  Compounding Compound;
  std::string_view Key;
};
constexpr std::array<KeyedCompounding, 5> kCompoundingKeys = {{
    {Compounding::EachPayment, "each-payment"},
    {Compounding::Monthly, "monthly"},
    {Compounding::SemiAnnual, "semi-annual"},
    {Compounding::Annual, "annual"},
    {Compounding::Daily, "daily"},
}};

// The first payment at Frequency on or after Date, for a schedule starting on First.
int32_t FirstOnOrAfter(const QDate& First, PaymentFrequency Frequency, const QDate& Date) {
  if (Date <= First) return 1;
  // An estimate from the days, then a step or two to the exact payment.
  const double PerDay = PaymentsPerYear(Frequency) / 365.25;
  // The estimate may be off either way, and the two loops put it right. For weekly payments and a
  // date 100 days after the first, 100 x 52 / 365.25 gives 14; payment 14 falls on day 91 and
  // payment 15 on day 98, so the second loop stops at 16, on day 105.
  int32_t K = std::max(1, static_cast<int32_t>(std::floor(First.daysTo(Date) * PerDay)));
  const auto DateOf = [&](int32_t N) { return ToDate(PaymentDate(ToYearMonthDay(First), Frequency, N)); };
  while (K > 1 && DateOf(K - 1) >= Date) --K;
  while (DateOf(K) < Date) ++K;
  return K;
}

}  // namespace

// Percentages are compared exactly, without a tolerance. A field added to HomeCosts has to be
// added here, or setups that differ in it count as equal.
bool SameCosts(const HomeCosts& A, const HomeCosts& B) {
  return A.HomePriceCents == B.HomePriceCents && A.PropertyTaxCentsPerYear == B.PropertyTaxCentsPerYear &&
         A.InsuranceCentsPerYear == B.InsuranceCentsPerYear && A.HoaCentsPerMonth == B.HoaCentsPerMonth &&
         A.PmiPercentPerYear == B.PmiPercentPerYear && A.PmiUntilPercent == B.PmiUntilPercent &&
         A.PointsPercent == B.PointsPercent && A.FeesCents == B.FeesCents;
}

bool operator==(const ScheduleSetup& A, const ScheduleSetup& B) {
  const auto SameExtras = [](const std::vector<ExtraPayment>& X, const std::vector<ExtraPayment>& Y) {
    // With both ends given, lists of different lengths are unequal rather than read past the end.
    // Order counts: the same extras in another order make another setup.
    return std::equal(
        X.begin(), X.end(), Y.begin(), Y.end(), [](const ExtraPayment& P, const ExtraPayment& Q) {
          return P.Cents == Q.Cents && P.From == Q.From && P.Until == Q.Until && P.Every == Q.Every;
        });
  };
  const auto SameLumps = [](const std::vector<LumpSum>& X, const std::vector<LumpSum>& Y) {
    return std::equal(X.begin(), X.end(), Y.begin(), Y.end(), [](const LumpSum& P, const LumpSum& Q) {
      return P.Payment == Q.Payment && P.Cents == Q.Cents;
    });
  };
  const auto SameChanges = [](const std::vector<RateChange>& X, const std::vector<RateChange>& Y) {
    return std::equal(X.begin(), X.end(), Y.begin(), Y.end(), [](const RateChange& P, const RateChange& Q) {
      return P.Payment == Q.Payment && P.AnnualRate == Q.AnnualRate;
    });
  };
  return A.Name == B.Name && A.LoanCents == B.LoanCents && A.AnnualRate == B.AnnualRate &&
         A.MonthlyPaymentCents == B.MonthlyPaymentCents && A.TermMonths == B.TermMonths &&
         A.FirstPayment == B.FirstPayment && A.Frequency == B.Frequency && A.Compound == B.Compound &&
         A.PaymentCents == B.PaymentCents && A.Term == B.Term && SameExtras(A.Extras, B.Extras) &&
         SameLumps(A.LumpSums, B.LumpSums) && SameChanges(A.RateChanges, B.RateChanges) &&
         A.InterestOnly == B.InterestOnly && A.Recast == B.Recast && SameCosts(A.Costs, B.Costs) &&
         A.PropertyTaxPercent == B.PropertyTaxPercent;
}

ScheduleSetup SetupOf(const LoanCase& Case, const QDate& FirstPayment) {
  // The amounts pass through the case's terms, which hold them in whole cents; the fields not set
  // below keep their defaults, monthly payments among them.
  const ScheduleTerms Terms = TermsOf(Case);
  ScheduleSetup S;
  S.LoanCents = Terms.LoanCents;
  S.AnnualRate = Terms.AnnualRate;
  S.MonthlyPaymentCents = Terms.PaymentCents;
  S.TermMonths = Terms.Term;
  S.FirstPayment = FirstPayment;
  return S;
}

LoanCase CaseOf(const ScheduleSetup& Setup) {
  LoanCase Case{static_cast<double>(Setup.LoanCents) / 100, Setup.AnnualRate,
                static_cast<double>(Setup.MonthlyPaymentCents) / 100, std::nullopt};
  // A term of 0 months means until paid off, which a LoanCase states by having no term.
  if (Setup.TermMonths > 0) Case.Term = Setup.TermMonths;
  return Case;
}

// The order of the branches matters. Accelerated plans are taken before the test for a term,
// because they run until paid off even when the case has one; its months then serve only to find
// the monthly payment.
RegularPayment RegularOf(const ScheduleSetup& S) {
  RegularPayment R;
  if (MonthlyRate(S)) {
    R = {S.MonthlyPaymentCents, S.TermMonths};
  } else if (S.TermMonths < 0 || S.TermMonths > kMaxScheduleMonths) {
    throw EScheduleError("The term must be 1 to 999 months, or 0 to run until the loan is paid off.");
  } else if (IsAccelerated(S.Frequency)) {
    // Half or a quarter of what the month would pay with this compounding.
    const int64_t Monthly = S.TermMonths > 0 ? LevelPaymentCents(S.LoanCents, S.AnnualRate, S.TermMonths,
                                                                 PaymentFrequency::Monthly, S.Compound)
                                             : S.MonthlyPaymentCents;
    R = {AcceleratedPaymentCents(Monthly, S.Frequency), 0};
  } else if (S.TermMonths > 0) {
    const int32_t Payments = PaymentsForMonths(S.TermMonths, S.Frequency);
    R = {LevelPaymentCents(S.LoanCents, S.AnnualRate, Payments, S.Frequency, S.Compound), Payments};
  } else {
    // Until paid off: what a year of the monthly payments pays, spread over the year.
    R = {Scaled(S.MonthlyPaymentCents, 12, PaymentsPerYear(S.Frequency)), 0};
  }
  // Stated values replace the worked-out ones independently, so a stated payment can go with a
  // derived term. The working out above still runs first and can refuse the setup even where both
  // are stated.
  if (S.PaymentCents) R.PaymentCents = *S.PaymentCents;
  if (S.Term) R.Term = *S.Term;
  return R;
}

ScheduleTerms TermsOf(const ScheduleSetup& S) {
  // The calendar first: semi-monthly payments cannot start late in a month.
  if (!S.FirstPayment.isValid()) throw EScheduleError("The first payment's date is not a valid date.");
  // Called for its exception alone; the date it returns is not needed.
  PaymentDate(ToYearMonthDay(S.FirstPayment), S.Frequency, 1);
  ScheduleTerms T;
  T.LoanCents = S.LoanCents;
  T.AnnualRate = S.AnnualRate;
  const RegularPayment R = RegularOf(S);
  T.PaymentCents = R.PaymentCents;
  T.Term = R.Term;
  T.Extras = S.Extras;
  T.LumpSums = S.LumpSums;
  T.Frequency = S.Frequency;
  T.Compound = S.Compound;
  T.RateChanges = S.RateChanges;
  T.InterestOnly = S.InterestOnly;
  T.Recast = S.Recast;
  return T;
}

// A stated payment or term, the frequency, extras and rate changes are passed over on purpose, as
// this is the yardstick the setup is compared with.
ScheduleTerms PlainTermsOf(const ScheduleSetup& S) {
  ScheduleTerms T;
  T.LoanCents = S.LoanCents;
  T.AnnualRate = S.AnnualRate;
  T.PaymentCents = S.MonthlyPaymentCents;
  T.Term = S.TermMonths;
  return T;
}

// A plain setup passes as well, since extras and lump sums are not looked at. A stated payment or
// term fails the test even where it equals the case's own.
bool OnlyPaysMore(const ScheduleSetup& S) {
  return MonthlyRate(S) && !S.PaymentCents && !S.Term && S.RateChanges.empty() && S.InterestOnly == 0;
}

bool IsPlain(const ScheduleSetup& S) {
  // Entries of zero cents change nothing and do not count. The home's costs are not considered
  // either, as they are no part of the loan's schedule.
  const bool PaysOnTop =
      std::any_of(S.Extras.begin(), S.Extras.end(), [](const ExtraPayment& E) { return E.Cents > 0; }) ||
      std::any_of(S.LumpSums.begin(), S.LumpSums.end(), [](const LumpSum& L) { return L.Cents > 0; });
  return OnlyPaysMore(S) && !PaysOnTop;
}

ScheduleSetup WithFrequency(const ScheduleSetup& Setup, PaymentFrequency Frequency) {
  ScheduleSetup S = Setup;
  S.Frequency = Frequency;
  // The stated payment and term belong to the old frequency, and they are dropped even when the
  // new one is the same.
  S.PaymentCents.reset();
  S.Term.reset();
  if (Frequency == Setup.Frequency) return S;
  const QDate First = Setup.FirstPayment;
  // A first payment semi-monthly payments cannot start on keeps the numbers as they are:
  // the new setup is refused for its date anyway.
  try {
    // Moved needs both calendars: the old one to date a payment, the new one to find its
    // successor. Trying them here means that a refusal leaves all numbers unmoved instead of some.
    PaymentDate(ToYearMonthDay(First), Frequency, 1);
    PaymentDate(ToYearMonthDay(First), Setup.Frequency, 1);
  } catch (const EScheduleError&) {
    return S;
  }
  const auto Moved = [&](int32_t Payment) {
    // The first payment has the same date at either frequency, and a 0 is no payment number to be
    // moved.
    if (Payment <= 1) return Payment;
    return FirstOnOrAfter(First, Frequency, PaymentDateOf(Setup, Payment));
  };
  for (ExtraPayment& E : S.Extras) {
    const int32_t Last = E.Until;
    E.From = Moved(E.From);
    // The last payment on or before the old last one's date, never before the first.
    if (Last > 0) {
      // Counted from the old payment after the last, so the whole of the last period stays
      // covered. From monthly to weekly, starting 1 January with Until 1: payment 2 falls on 1
      // February, the first weekly payment from then on is number 6 on 5 February, and Until
      // becomes 5. An Until of 0 is left as it is.
      const int32_t After = Moved(Last + 1);
      E.Until = std::max(E.From, After - 1);
    }
    // Every third monthly payment becomes 3 x 52 / 12 = every 13th weekly one. Every second weekly
    // payment would round to 0 monthly ones, so the least is 1. The extra's amount is not changed.
    if (E.Every > 1)
      E.Every = std::max<int32_t>(
          1, static_cast<int32_t>(std::lround(static_cast<double>(E.Every) * PaymentsPerYear(Frequency) /
                                              PaymentsPerYear(Setup.Frequency))));
  }
  // Going to a rarer frequency can bring several lump sums onto one payment number; they stay
  // separate entries.
  for (LumpSum& L : S.LumpSums) L.Payment = Moved(L.Payment);
  for (RateChange& C : S.RateChanges) C.Payment = Moved(C.Payment);
  // The period is a count, so the payment after it is moved and one taken off. Twelve monthly
  // payments end before number 13, 365 days on; the first weekly payment from then is number 54,
  // on day 371, which leaves 53.
  if (S.InterestOnly > 0) S.InterestOnly = Moved(Setup.InterestOnly + 1) - 1;
  return S;
}

// Validity is not checked here: an invalid QDate gives zeros for year, month and day.
std::chrono::year_month_day ToYearMonthDay(const QDate& Date) {
  using namespace std::chrono;
  return year_month_day{year{Date.year()}, month{static_cast<unsigned>(Date.month())},
                        day{static_cast<unsigned>(Date.day())}};
}

QDate ToDate(const std::chrono::year_month_day& Date) {
  return QDate(static_cast<int>(Date.year()), static_cast<int>(static_cast<unsigned>(Date.month())),
               static_cast<int>(static_cast<unsigned>(Date.day())));
}

QDate PaymentDateOf(const ScheduleSetup& Setup, int32_t Payment) {
  if (!Setup.FirstPayment.isValid()) throw EScheduleError("The first payment's date is not a valid date.");
  return ToDate(PaymentDate(ToYearMonthDay(Setup.FirstPayment), Setup.Frequency, Payment));
}

// Monthly whatever the setup's frequency, so the plain schedule's payment numbers must be dated
// here and not with PaymentDateOf.
QDate PlainPaymentDateOf(const ScheduleSetup& Setup, int32_t Payment) {
  if (!Setup.FirstPayment.isValid()) throw EScheduleError("The first payment's date is not a valid date.");
  return ToDate(PaymentDate(ToYearMonthDay(Setup.FirstPayment), PaymentFrequency::Monthly, Payment));
}

int32_t PaymentOnOrBefore(const ScheduleSetup& Setup, const QDate& Date) {
  if (!Date.isValid() || Date < Setup.FirstPayment) return 0;
  // The first payment from the next day on, less one, is the last up to Date. For weekly payments
  // from 1 March and the date 10 March, payment 3 on 15 March is found and the answer is 2, on 8
  // March.
  const int32_t After = FirstOnOrAfter(Setup.FirstPayment, Setup.Frequency, Date.addDays(1));
  return After - 1;
}

std::string_view FrequencyKey(PaymentFrequency Frequency) {
  for (const KeyedFrequency& K : kFrequencyKeys)
    if (K.Frequency == Frequency) return K.Key;
  // An empty key tells the caller that the value has no row in the table.
  return {};
}

std::string_view CompoundingKey(Compounding Compound) {
  for (const KeyedCompounding& K : kCompoundingKeys)
    if (K.Compound == Compound) return K.Key;
  return {};
}

// The match is exact, capitals and hyphens included.
std::optional<PaymentFrequency> FrequencyOfKey(std::string_view Key) {
  for (const KeyedFrequency& K : kFrequencyKeys)
    if (K.Key == Key) return K.Frequency;
  return std::nullopt;
}

std::optional<Compounding> CompoundingOfKey(std::string_view Key) {
  for (const KeyedCompounding& K : kCompoundingKeys)
    if (K.Key == Key) return K.Compound;
  return std::nullopt;
}

ScheduleSummary SummaryOf(const ScheduleSetup& Setup, const std::vector<ScheduleRow>& Rows,
                          const std::vector<ScheduleRow>& PlainRows) {
  ScheduleSummary S;
  const ScheduleTotals Now = Totals(Rows);
  S.Payments = Now.Payments;
  S.PaidCents = Now.PaidCents;
  S.InterestCents = Now.InterestCents;
  // Without payments the payoff stays an invalid date, since there is no last payment to date.
  if (S.Payments > 0) S.Payoff = PaymentDateOf(Setup, S.Payments);
  // Where nothing is compared, the plain figures keep their zeros, so readers must look at
  // Compared before using them.
  S.Compared = !IsPlain(Setup) && !PlainRows.empty();
  if (S.Compared) {
    const ScheduleTotals Plain = Totals(PlainRows);
    S.PlainPayments = Plain.Payments;
    S.PlainPayoff = PlainPaymentDateOf(Setup, Plain.Payments);
    S.PlainInterestCents = Plain.InterestCents;
    S.InterestSavedCents = Plain.InterestCents - Now.InterestCents;
  }
  return S;
}

ScheduleSetup WithTaxOfPrice(const ScheduleSetup& Setup) {
  ScheduleSetup S = Setup;
  if (S.PropertyTaxPercent) {
    try {
      // The amount follows the price, so this has to be run again after either the price or the
      // percentage changes. Without a percentage, the yearly amount stays as it was entered.
      S.Costs.PropertyTaxCentsPerYear = PercentOfCents(S.Costs.HomePriceCents, *S.PropertyTaxPercent);
    } catch (const EScheduleError&) {
      // In the words of the field it was typed into.
      if (!std::isfinite(*S.PropertyTaxPercent) || *S.PropertyTaxPercent < 0)
        throw EScheduleError("The property tax must be a percentage of zero or more.");
      // Negative and non-finite percentages are dealt with above, so a failure that gets here is
      // put down to the size of the result.
      throw EScheduleError("The property tax is too large: lower its percentage.");
    }
  }
  return S;
}

bool PaysCosts(const HomeCosts& C) {
  // Amounts are tested against 0 and not for being above it, so a negative one counts as given
  // too. Mortgage insurance needs a price as well as its rate.
  return C.PropertyTaxCentsPerYear != 0 || C.InsuranceCentsPerYear != 0 || C.HoaCentsPerMonth != 0 ||
         (C.PmiPercentPerYear != 0 && C.HomePriceCents != 0);
}

bool HasCosts(const HomeCosts& C) {
  return PaysCosts(C) || C.HomePriceCents != 0 || C.PointsPercent != 0 || C.FeesCents != 0;
}

CostSummary CostSummaryOf(const ScheduleSetup& Setup, const std::vector<ScheduleRow>& Rows) {
  CostSummary S;
  const HomeCosts& C = Setup.Costs;
  const ScheduleTerms Terms = TermsOf(Setup);
  const std::vector<CostRow> Costs = PaymentCosts(Terms, Rows, C);
  S.Given = HasCosts(C);
  S.WithPayments = PaysCosts(C);
  if (!Rows.empty()) {
    S.FirstRow = Rows.front();
    // Relies on PaymentCosts giving its costs in the order of Rows, so that the front of each list
    // describes the same payment.
    S.First = Costs.front();
  }
  S.Totals = SumCosts(Costs);
  S.PaidCents = Totals(Rows).PaidCents;
  if (C.HomePriceCents > 0) {
    // A loan of 250,000 on a price of 200,000 gives a down payment of 0, not -50,000, and a loan
    // to value of 125.
    S.DownPaymentCents = std::max<int64_t>(0, C.HomePriceCents - Setup.LoanCents);
    S.LoanToValue = static_cast<double>(Setup.LoanCents) * 100 / static_cast<double>(C.HomePriceCents);
  }
  // Must stay outside the try block below, which would swallow the refusal and report it as a
  // missing rate.
  AmountFinancedCents(Setup.LoanCents, C);  // refuses points and fees that leave nothing financed
  try {
    S.Apr = AnnualPercentageRate(Terms, C);
  } catch (const EScheduleError&) {
    // Only the extras repay this loan: as agreed, it has no rate of its own.
  }
  S.PointsCents = PointsCents(Setup.LoanCents, C);
  S.FeesCents = C.FeesCents;
  // With 60,000 down, 2,400 in points and 1,600 in fees, 64,000 is due at closing. The three parts
  // must be set before this sum.
  S.CashAtClosingCents = S.DownPaymentCents + S.PointsCents + S.FeesCents;
  S.TotalCostCents = S.CashAtClosingCents + S.Totals.TotalCents;
  // Can be true while PmiPayments is 0; PmiEnds is then left invalid.
  S.PmiCharged = C.PmiPercentPerYear > 0 && C.HomePriceCents > 0;
  S.PmiPayments = S.Totals.PmiPayments;
  if (S.PmiPayments > 0) S.PmiEnds = PaymentDateOf(Setup, S.PmiPayments);
  return S;
}

QString SpanText(const QDate& From, const QDate& To) {
  if (!From.isValid() || !To.isValid() || To <= From) return QStringLiteral("no time");
  int Months = (To.year() - From.year()) * 12 + To.month() - From.month();
  // The difference of calendar months is at most one too high. From 15 January to 10 March it is
  // 2, but two months on is 15 March, so 1 is left.
  if (From.addMonths(Months) > To) --Months;
  const auto Count = [](int N, const char* One, const char* Many) {
    return N == 1 ? QStringLiteral("1 %1").arg(QLatin1String(One))
                  : QStringLiteral("%1 %2").arg(N).arg(QLatin1String(Many));
  };
  if (Months == 0) return Count(static_cast<int>(From.daysTo(To)), "day", "days");
  QStringList Parts;
  // 122 months give "10 years 2 months", and 24 give "2 years", as a part of zero is left out. Odd
  // days are dropped once there is a full month.
  if (Months >= 12) Parts << Count(Months / 12, "year", "years");
  if (Months % 12) Parts << Count(Months % 12, "month", "months");
  return Parts.join(QLatin1Char(' '));
}

QString CaseWords(const ScheduleSetup& S, const NumberLocale& Locale) {
  if (!S.Name.trimmed().isEmpty()) return S.Name.trimmed();
  // The amount as the money format writes it, without its currency symbol; whole units
  // without their cents.
  const bool Whole = S.LoanCents % 100 == 0;
  QString Loan = QString::fromStdString(
      FormatCurrency(static_cast<long double>(S.LoanCents) / 100.0L, 18, Whole ? 0 : 2, Locale));
  // The space that may have stood between symbol and amount goes with the trimming below.
  if (!Locale.CurrencySymbol.empty()) Loan.remove(QString::fromStdString(Locale.CurrencySymbol));
  QString Words = Loan.trimmed() + QStringLiteral(" at ") +
                  QString::fromStdString(FormatGeneral(S.AnnualRate, 6, Locale)) + QStringLiteral(" %");
  // The term is told in the case's months even where the payments are weekly, and the plan follows
  // after it.
  if (S.TermMonths == 1)
    Words += QStringLiteral(" for 1 month");
  else if (S.TermMonths > 0)
    Words += QStringLiteral(" for %1 months").arg(S.TermMonths);
  else
    Words += QStringLiteral(" until paid off");
  const std::string_view Plan = FrequencyName(S.Frequency), Compound = CompoundingName(S.Compound);
  if (S.Frequency != PaymentFrequency::Monthly)
    Words +=
        QStringLiteral(", ") + QString::fromUtf8(Plan.data(), static_cast<qsizetype>(Plan.size())).toLower();
  if (S.Compound != Compounding::EachPayment)
    Words += QStringLiteral(", compounded ") +
             QString::fromUtf8(Compound.data(), static_cast<qsizetype>(Compound.size()));
  return Words;
}

QString DefaultFileName(const ScheduleSetup& Setup, const NumberLocale& Locale) {
  QString Name =
      (Setup.Name.trimmed().isEmpty() ? QStringLiteral("Schedule ") : QString()) + CaseWords(Setup, Locale);
  // What no file name, here or on the systems files are mailed to, may hold.
  static const QString kBad = QStringLiteral("/\\:*?\"<>|");
  QString Clean;
  // Control characters go as well as the listed signs: a name "Home: A/B" becomes "Home AB".
  for (QChar C : Name)
    if (!kBad.contains(C) && C.unicode() >= 0x20 && C.unicode() != 0x7f) Clean += C;
  // Closes up the gaps left by removed characters before the ends are looked at. The last loop
  // takes dots and spaces together, because removing one can bare the other: "Plan ." ends as
  // "Plan".
  Clean = Clean.simplified();
  while (Clean.startsWith(QLatin1Char('.'))) Clean.remove(0, 1);
  while (Clean.endsWith(QLatin1Char('.')) || Clean.endsWith(QLatin1Char(' '))) Clean.chop(1);
  return Clean.isEmpty() ? QStringLiteral("Schedule") : Clean;
}

}  // namespace quorbel
