/*
 * Turns a case's setup and the rows amortized from it into what leaves the program: CSV and
 * tab-separated tables, a plain key-and-value summary, captioned lines, chart data and the printed
 * report. Each function takes Setup and Rows as a matching pair, and only the plain schedule used
 * for comparison is amortized here. Tables are read from a temporary TScheduleModel, which is
 * given its schedule and then its view before any row is taken. The report is the widest path: it
 * joins the case, total and cost lines with the model's table. No state is kept between calls.
 */
#include "schedule/scheduleexport.h"

#include <algorithm>
#include <cmath>

#include "engine/costs.h"
#include "schedule/csvfile.h"
#include "schedule/schedulecase.h"

namespace quorbel {
namespace {

// A lump sum, an extra or a rate change more than this is left out of the printed case,
// with a line that counts the rest.
constexpr size_t kPrintedEntries = 6;

// Zero takes the plural, so 0 gives "0 payments" and 1 gives "1 payment". One and Many are read as
// Latin-1, so they must not hold other characters.
QString Count(qsizetype N, const char* One, const char* Many) {
  return N == 1 ? QStringLiteral("1 %1").arg(QLatin1String(One))
                : QStringLiteral("%1 %2").arg(N).arg(QLatin1String(Many));
}

// A string_view need not end in a null, so its length is passed along with the pointer.
QString Lower(std::string_view Name) {
  return QString::fromUtf8(Name.data(), static_cast<qsizetype>(Name.size())).toLower();
}

// "Paid off sooner:" as a printed page writes its captions, "Paid Off Sooner:".
QString TitleCase(QString Caption) {
  // True at the start and right after a space, for one character only. "PMI ends:" becomes "PMI
  // Ends:": capitals already there stay, and a letter after an opening bracket is not raised.
  bool Start = true;
  for (QChar& C : Caption) {
    if (Start && C.isLetter()) C = C.toUpper();
    Start = C == QLatin1Char(' ');
  }
  return Caption;
}

}  // namespace

std::vector<ScheduleRow> PlainRowsOf(const ScheduleSetup& Setup) {
  try {
    return Amortize(PlainTermsOf(Setup));
  } catch (const EScheduleError&) {
    // A plain schedule that can't be worked out comes back empty, and ChartScheduleOf then leaves
    // the comparison out. Only EScheduleError is caught; anything else reaches the caller.
    return {};
  }
}

QByteArray ScheduleCsv(const ScheduleSetup& Setup, const std::vector<ScheduleRow>& Rows, ScheduleView View) {
  // Declared before the model, so it is destroyed after it. The function takes no Locale because
  // the file does not follow the window's number format.
  const NumberLocale Plain;
  TScheduleModel Model(Plain);
  Model.SetSchedule(Setup, Rows);
  Model.SetView(View);
  std::vector<QStringList> Lines{Model.PlainHeadings()};
  // One more than the rows, for the headings already in the list.
  Lines.reserve(static_cast<size_t>(Model.rowCount()) + 1);
  for (int R = 0; R < Model.rowCount(); ++R) Lines.push_back(Model.PlainRow(R));
  return CsvText(Lines);
}

QString ScheduleText(const ScheduleSetup& Setup, const std::vector<ScheduleRow>& Rows, ScheduleView View,
                     const NumberLocale& Locale, QList<int> Chosen) {
  TScheduleModel Model(Locale);
  Model.SetSchedule(Setup, Rows);
  Model.SetView(View);
  // Puts the rows in schedule order whatever order they were picked in. They are row indexes of
  // the model in this View, so a selection made in another view would name other rows. A duplicate
  // index is written twice.
  std::sort(Chosen.begin(), Chosen.end());
  // Must be settled before the loop below fills Chosen, since the totals further down depend on
  // whether the caller chose rows.
  const bool All = Chosen.isEmpty();
  if (All)
    for (int R = 0; R < Model.rowCount(); ++R) Chosen << R;
  std::vector<QStringList> Lines{Model.Headings()};
  for (int R : Chosen) Lines.push_back(Model.RowTexts(R));
  // Totals go only with the full table: under a few chosen rows they would not match what stands
  // above them.
  if (All && Model.rowCount() > 0) Lines.push_back(Model.TotalTexts());
  return TabText(Lines);
}

ChartSchedule ChartScheduleOf(const ScheduleSetup& Setup, const std::vector<ScheduleRow>& Rows,
                              const std::vector<ScheduleRow>& PlainRows, const NumberLocale& Locale) {
  ChartSchedule Chart;
  Chart.Rows = Rows;
  Chart.PaymentsPerYear = PaymentsPerYear(Setup.Frequency);
  Chart.FirstPayment = Setup.FirstPayment;
  Chart.Dates.reserve(Rows.size());
  // One date per row in row order, so Dates[I] belongs to Rows[I].
  for (const ScheduleRow& R : Rows) Chart.Dates.push_back(PaymentDateOf(Setup, R.Payment));
  if (PaysCosts(Setup.Costs) && !Rows.empty()) {
    // Relies on getting one cost row for each schedule row, in the same order, because the loop
    // pairs them by index.
    const std::vector<CostRow> Costs = PaymentCosts(TermsOf(Setup), Rows, Setup.Costs);
    Chart.CostCents.reserve(Costs.size());
    // The total includes the loan payment, so taking that off leaves the costs alone: 245000 cents
    // in total with 200000 paid on the loan gives 45000.
    for (size_t I = 0; I < Costs.size(); ++I)
      Chart.CostCents.push_back(Costs[I].TotalCents - Rows[I].PaidCents);
  }
  // A case that is itself plain gets no second curve, as the two would coincide. PlainRows then
  // stays empty.
  if (!IsPlain(Setup) && !PlainRows.empty()) {
    Chart.PlainRows = PlainRows;
    // The plain schedule is monthly whatever Setup.Frequency says, so its count per year and its
    // dates are kept apart from the case's own.
    Chart.PlainPaymentsPerYear = 12;
    Chart.PlainDates.reserve(PlainRows.size());
    for (const ScheduleRow& R : PlainRows) Chart.PlainDates.push_back(PlainPaymentDateOf(Setup, R.Payment));
    Chart.PlainName =
        OnlyPaysMore(Setup) ? QStringLiteral("Without the extras") : QStringLiteral("Plain monthly");
  }
  Chart.Caption = QStringLiteral("Amortization schedule: ") + CaseWords(Setup, Locale) +
                  QStringLiteral(", first payment ") + DateText(Setup.FirstPayment);
  return Chart;
}

QByteArray SummaryText(const ScheduleSetup& Setup, const std::vector<ScheduleRow>& Rows) {
  // No plain rows are handed over, as none of the lines written here compares the two schedules.
  const ScheduleSummary S = SummaryOf(Setup, Rows, {});
  QString Text = QStringLiteral("payments: %1\n").arg(S.Payments) +
                 QStringLiteral("payoff_date: %1\n").arg(S.Payoff.toString(QStringLiteral("yyyy-MM-dd"))) +
                 QStringLiteral("total_paid: %1\n").arg(PlainCents(S.PaidCents)) +
                 QStringLiteral("total_interest: %1\n").arg(PlainCents(S.InterestCents));
  // The APR as the window states it: none where only the extras repay the loan.
  if (HasCosts(Setup.Costs))
    if (const std::optional<double> Apr = CostSummaryOf(Setup, Rows).Apr)
      Text += QStringLiteral("apr: %1\n").arg(PlainNumber(*Apr, 3));
  return Text.toUtf8();
}

QString HowOften(int32_t Every, PaymentFrequency Frequency) {
  // Tested first, so 0 also means each payment, and so does 1 where there is one payment a year.
  // With 12 payments a year, 12 gives "once a year" and 3 gives "every 3 payments".
  if (Every <= 1) return QStringLiteral("each payment");
  if (Every == PaymentsPerYear(Frequency)) return QStringLiteral("once a year");
  return QStringLiteral("every %1 payments").arg(Every);
}

QString ExtraWhen(const ExtraPayment& Extra, PaymentFrequency Frequency) {
  QString When = Extra.Every <= 1 ? QStringLiteral("with each payment") : HowOften(Extra.Every, Frequency);
  When += QStringLiteral(" from payment %1").arg(Extra.From);
  // An Until of 0 means no end, and the text then stops at the start. At 12 payments a year, Every
  // 12, From 1 and Until 60 read "once a year from payment 1 to payment 60".
  if (Extra.Until > 0) When += QStringLiteral(" to payment %1").arg(Extra.Until);
  return When;
}

QString PlanText(const ScheduleSetup& Setup, const RegularPayment& Regular, const NumberLocale& Locale,
                 const QString& Between) {
  // Regular.Term counts payments at the plan's own frequency, not months. A Term of 0 means no
  // fixed number of them.
  return AmountText(Regular.PaymentCents, Locale) + QLatin1Char(' ') + Lower(FrequencyName(Setup.Frequency)) +
         Between +
         (Regular.Term > 0 ? Count(Regular.Term, "payment", "payments") : QStringLiteral("until paid off"));
}

std::vector<std::pair<QString, QString>> TotalLines(const ScheduleSummary& S, const ScheduleSetup& Setup,
                                                    const NumberLocale& Locale) {
  std::vector<std::pair<QString, QString>> Lines = {
      {QStringLiteral("Payments:"), QString::number(S.Payments)},
      {QStringLiteral("Paid off:"), DateText(S.Payoff)},
      {QStringLiteral("Total paid:"), AmountText(S.PaidCents, Locale)},
      {QStringLiteral("Total interest:"), AmountText(S.InterestCents, Locale)}};
  // The lines below read the plain schedule's figures, which mean something only when a comparison
  // was made.
  if (!S.Compared) return Lines;
  // SpanText gets the earlier date first in both branches. Equal dates count as sooner.
  if (S.Payoff <= S.PlainPayoff)
    Lines.push_back({QStringLiteral("Paid off sooner:"), SpanText(S.Payoff, S.PlainPayoff)});
  else
    Lines.push_back({QStringLiteral("Paid off later:"), SpanText(S.PlainPayoff, S.Payoff)});
  // The sign picks the caption and the amount is shown without it: -5000 cents saved becomes "More
  // interest:" with 5000 cents.
  if (S.InterestSavedCents >= 0)
    Lines.push_back({QStringLiteral("Interest saved:"), AmountText(S.InterestSavedCents, Locale)});
  else
    Lines.push_back({QStringLiteral("More interest:"), AmountText(-S.InterestSavedCents, Locale)});
  // Counts of payments compare only between schedules paid as often.
  if (Setup.Frequency == PaymentFrequency::Monthly) {
    // A plain schedule of 360 payments against 300 gives "Payments saved: 60"; against 372 it
    // gives "Payments added: 12".
    const int32_t Fewer = S.PlainPayments - S.Payments;
    if (Fewer >= 0)
      Lines.push_back({QStringLiteral("Payments saved:"), QString::number(Fewer)});
    else
      Lines.push_back({QStringLiteral("Payments added:"), QString::number(-Fewer)});
  }
  return Lines;
}

QString AprText(double Apr, const NumberLocale& Locale) {
  return QString::fromStdString(FormatFixed(Apr, 18, 3, Locale)) + QLatin1Char('%');
}

QString PercentText(double Percent, const NumberLocale& Locale) {
  // Rounds to hundredths before formatting: 83.3333 becomes 8333.33, then 8333, then 83.33.
  return QString::fromStdString(FormatGeneral(std::round(Percent * 100) / 100, 6, Locale)) + QLatin1Char('%');
}

QString PmiEndText(const CostSummary& Costs, const ScheduleSetup& Setup, const NumberLocale& Locale) {
  // An empty text tells CostLines to leave out the PMI line altogether, unlike the "none" below,
  // which is printed with its reason.
  if (!Costs.PmiCharged) return QString();
  if (Costs.PmiPayments == 0)
    return QStringLiteral("none: the loan starts at %1 of the price or less")
        .arg(PercentText(Setup.Costs.PmiUntilPercent, Locale));
  return QStringLiteral("after payment %1, %2").arg(Costs.PmiPayments).arg(DateText(Costs.PmiEnds));
}

std::vector<std::pair<QString, QString>> CostLines(const CostSummary& C, const ScheduleSetup& Setup,
                                                   const NumberLocale& Locale) {
  std::vector<std::pair<QString, QString>> Lines;
  if (!C.Given) return Lines;
  if (C.WithPayments)
    Lines.push_back({QStringLiteral("Payment with costs:"), AmountText(C.First.TotalCents, Locale)});
  const QString Pmi = PmiEndText(C, Setup, Locale);
  if (!Pmi.isEmpty()) Lines.push_back({QStringLiteral("PMI ends:"), Pmi});
  Lines.push_back({QStringLiteral("Cash at closing:"), AmountText(C.CashAtClosingCents, Locale)});
  Lines.push_back({Setup.Costs.HomePriceCents > 0 ? QStringLiteral("Total cost of the home:")
                                                  : QStringLiteral("Total cost:"),
                   AmountText(C.TotalCostCents, Locale)});
  // Apr is optional and the line appears only when it has a value. The note rate stands beside it
  // so that the two can be compared.
  if (C.Apr)
    Lines.push_back({QStringLiteral("APR:"), AprText(*C.Apr, Locale) + QStringLiteral(" (note rate ") +
                                                 RateText(Setup.AnnualRate, Locale) + QLatin1Char(')')});
  return Lines;
}

std::vector<std::pair<QString, QString>> CaseLines(const ScheduleSetup& Setup,
                                                   const std::vector<ScheduleRow>& Rows,
                                                   const NumberLocale& Locale) {
  // These lines are always present, in this order; what follows is added only where the case has
  // it. Rows serves only to tell which lump sums the loan reaches.
  std::vector<std::pair<QString, QString>> Lines = {
      {QStringLiteral("Loan Amount:"), AmountText(Setup.LoanCents, Locale)},
      {QStringLiteral("Interest Rate:"), RateText(Setup.AnnualRate, Locale)},
      {QStringLiteral("Payment:"), AmountText(Setup.MonthlyPaymentCents, Locale)},
      {QStringLiteral("Term:"),
       Setup.TermMonths > 0 ? Count(Setup.TermMonths, "month", "months") : QStringLiteral("until paid off")}};
  if (!OnlyPaysMore(Setup)) {
    // If the regular payment can't be worked out, the exception comes before anything is added, so
    // only this line is missing and the rest of the case still prints.
    try {
      Lines.push_back({QStringLiteral("Payment Plan:"), PlanText(Setup, RegularOf(Setup), Locale)});
    } catch (const EScheduleError&) {
    }
  }
  if (Setup.Compound != Compounding::EachPayment)
    Lines.push_back({QStringLiteral("Interest Compounds:"),
                     QString::fromUtf8(CompoundingName(Setup.Compound).data(),
                                       static_cast<qsizetype>(CompoundingName(Setup.Compound).size()))});
  Lines.push_back({QStringLiteral("First Payment:"), DateText(Setup.FirstPayment)});
  if (Setup.InterestOnly > 0)
    Lines.push_back({QStringLiteral("Interest Only:"),
                     QStringLiteral("the first ") + Count(Setup.InterestOnly, "payment", "payments")});
  // The empty caption marks a line that continues the entries above it. Nothing is added when none
  // are left over.
  const auto More = [&Lines](size_t Left, const char* One, const char* Many) {
    if (Left > 0)
      Lines.push_back({QString(), QStringLiteral("and ") + Count(static_cast<qsizetype>(Left), One, Many)});
  };
  // Sorted in a copy, since Setup is const. The stable sort keeps changes at the same payment in
  // the order they were entered.
  std::vector<RateChange> Changes = Setup.RateChanges;
  std::stable_sort(Changes.begin(), Changes.end(),
                   [](const RateChange& A, const RateChange& B) { return A.Payment < B.Payment; });
  for (size_t I = 0; I < Changes.size() && I < kPrintedEntries; ++I)
    Lines.push_back({QStringLiteral("Rate Change:"), QStringLiteral("%1 from payment %2")
                                                         .arg(RateText(Changes[I].AnnualRate, Locale))
                                                         .arg(Changes[I].Payment)});
  // The size is compared before subtracting because size_t would wrap below zero. Eight changes
  // print six and then "and 2 more rate changes".
  More(Changes.size() > kPrintedEntries ? Changes.size() - kPrintedEntries : 0, "more rate change",
       "more rate changes");
  size_t Extras = 0;
  for (const ExtraPayment& E : Setup.Extras) {
    // Extras without a positive amount are neither printed nor counted among the rest.
    if (E.Cents <= 0) continue;
    // Counts before it skips, so entries past the sixth still reach the "more" line.
    if (++Extras > kPrintedEntries) continue;
    Lines.push_back({QStringLiteral("Extra Payment:"),
                     AmountText(E.Cents, Locale) + QLatin1Char(' ') + ExtraWhen(E, Setup.Frequency)});
  }
  More(Extras > kPrintedEntries ? Extras - kPrintedEntries : 0, "more extra payment", "more extra payments");
  // Lump sums keep the order of Setup; unlike the rate changes, they are not sorted by payment
  // here.
  for (size_t I = 0; I < Setup.LumpSums.size() && I < kPrintedEntries; ++I) {
    const LumpSum& Lump = Setup.LumpSums[I];
    // As the list greys it: on paper too, one the loan never reaches is not taken for paid.
    const bool Reached = Lump.Payment <= static_cast<int32_t>(Rows.size());
    Lines.push_back(
        {Reached ? QStringLiteral("Lump Sum:") : QStringLiteral("Unused Lump Sum:"),
         QStringLiteral("%1 with payment %2").arg(AmountText(Lump.Cents, Locale)).arg(Lump.Payment)});
  }
  More(Setup.LumpSums.size() > kPrintedEntries ? Setup.LumpSums.size() - kPrintedEntries : 0, "more lump sum",
       "more lump sums");
  if (Setup.Recast && !Setup.LumpSums.empty())
    Lines.push_back({QStringLiteral("After a Lump Sum:"), QStringLiteral("the payment is lowered (recast)")});
  const HomeCosts& C = Setup.Costs;
  if (C.HomePriceCents > 0) {
    Lines.push_back({QStringLiteral("Home Price:"), AmountText(C.HomePriceCents, Locale)});
    // The price is above zero here, so the division is sound. A loan of 24000000 cents on a price
    // of 30000000 gives 80.
    const double Ltv = static_cast<double>(Setup.LoanCents) * 100 / static_cast<double>(C.HomePriceCents);
    // A loan larger than the price shows a down payment of zero, while the loan-to-value goes
    // above 100%.
    Lines.push_back({QStringLiteral("Down Payment:"),
                     AmountText(std::max<int64_t>(0, C.HomePriceCents - Setup.LoanCents), Locale) +
                         QStringLiteral(", loan-to-value ") + PercentText(Ltv, Locale)});
  }
  if (C.PropertyTaxCentsPerYear > 0)
    Lines.push_back(
        {QStringLiteral("Property Tax:"),
         AmountText(C.PropertyTaxCentsPerYear, Locale) + QStringLiteral(" a year") +
             (Setup.PropertyTaxPercent
                  ? QStringLiteral(" (%1 of the price)").arg(RateText(*Setup.PropertyTaxPercent, Locale))
                  : QString())});
  if (C.InsuranceCentsPerYear > 0)
    Lines.push_back({QStringLiteral("Home Insurance:"),
                     AmountText(C.InsuranceCentsPerYear, Locale) + QStringLiteral(" a year")});
  if (C.HoaCentsPerMonth > 0)
    Lines.push_back(
        {QStringLiteral("HOA Dues:"), AmountText(C.HoaCentsPerMonth, Locale) + QStringLiteral(" a month")});
  // The limit is a share of the home's price, so without a price the line is left out even if a
  // PMI rate is set.
  if (C.PmiPercentPerYear > 0 && C.HomePriceCents > 0)
    Lines.push_back({QStringLiteral("Mortgage Insurance:"),
                     QStringLiteral("%1 a year to %2 loan-to-value")
                         .arg(RateText(C.PmiPercentPerYear, Locale), RateText(C.PmiUntilPercent, Locale))});
  if (C.PointsPercent > 0) {
    QString Points = RateText(C.PointsPercent, Locale);
    try {
      // The amount is worked out before anything is appended, so if it fails the line still shows
      // the percentage alone.
      Points += QStringLiteral(" of the loan, ") + AmountText(PointsCents(Setup.LoanCents, C), Locale);
    } catch (const EScheduleError&) {
    }
    Lines.push_back({QStringLiteral("Points:"), Points});
  }
  if (C.FeesCents > 0) Lines.push_back({QStringLiteral("Fees:"), AmountText(C.FeesCents, Locale)});
  return Lines;
}

ScheduleReport ScheduleReportOf(const ScheduleSetup& Setup, const std::vector<ScheduleRow>& Rows,
                                ScheduleView View, const NumberLocale& Locale) {
  ScheduleReport R;
  R.Title = QStringLiteral("Amortization Schedule");
  R.CaseLines = CaseLines(Setup, Rows, Locale);
  // The captions come in sentence case and are raised here for paper; the values stay as they are.
  for (auto& [Caption, Value] : TotalLines(SummaryOf(Setup, Rows, PlainRowsOf(Setup)), Setup, Locale))
    R.TotalLines.push_back({TitleCase(Caption), Value});
  if (HasCosts(Setup.Costs))
    for (auto& [Caption, Value] : CostLines(CostSummaryOf(Setup, Rows), Setup, Locale))
      R.TotalLines.push_back({TitleCase(Caption), Value});
  TScheduleModel Model(Locale);
  Model.SetSchedule(Setup, Rows);
  Model.SetView(View);
  R.Headings = Model.Headings();
  // One alignment per column, in the order of the headings.
  for (int C = 0; C < Model.Columns(); ++C) R.Alignments.push_back(Model.Alignment(C));
  R.Rows.reserve(static_cast<size_t>(Model.rowCount()));
  for (int Row = 0; Row < Model.rowCount(); ++Row) R.Rows.push_back(Model.RowTexts(Row));
  // Without rows TotalRow keeps its default value, so an empty schedule has no totals.
  if (Model.rowCount() > 0) R.TotalRow = Model.TotalTexts();
  return R;
}

}  // namespace quorbel
