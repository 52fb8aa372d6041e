// A schedule's setup without a window: the payment each plan gives the case, payment
// numbers carried to another plan by date, the exports a loan file or a command line
// makes from it, the home's costs in them and what they come to, the comparison with the
// plain monthly schedule and the default names.
#include "schedule/schedulesetup.h"

#include <QLocale>
#include <QTest>
#include <algorithm>

#include "schedule/csvfile.h"
#include "schedule/schedulecase.h"
#include "schedule/scheduleexport.h"
#include "schedule/schedulemodel.h"
#include "tests/schedule/children.h"

using namespace quorbel;

Q_DECLARE_METATYPE(PaymentFrequency)
Q_DECLARE_METATYPE(Compounding)

namespace {

// 100,000.00 at 8.75 % for 360 months paying 786.70, first paid on 1 January 2027.
ScheduleSetup Mortgage() { return SetupOf(testing::kMortgage, QDate(2027, 1, 1)); }

// The mortgage's home: 125,000.00 with 3,000.00 of tax and 1,200.00 of insurance a year,
// 50.00 of dues a month, mortgage insurance of 0.5 % until 78 %, a point and 1,500.00 of fees.
HomeCosts Home() {
  HomeCosts C;
  C.HomePriceCents = 12500000;
  C.PropertyTaxCentsPerYear = 300000;
  C.InsuranceCentsPerYear = 120000;
  C.HoaCentsPerMonth = 5000;
  C.PmiPercentPerYear = 0.5;
  C.PointsPercent = 1;
  C.FeesCents = 150000;
  return C;
}

QStringList CsvLine(const QByteArray& Csv, int Line) {
  return QString::fromUtf8(Csv).split(QStringLiteral("\r\n")).value(Line).split(QLatin1Char(','));
}

}  // namespace

class ScheduleSetupTest : public QObject {
  Q_OBJECT

 private slots:
  void eachPlanHasItsPayment_data();
  void eachPlanHasItsPayment();
  void datesFollowThePlan();
  void anotherPlanKeepsTheDates_data();
  void anotherPlanKeepsTheDates();
  void csvHasTheOldColumnsFirst();
  void costsFollowTheOldColumnsInEveryExport();
  void costsComeToWhatTheHomeCosts_data();
  void costsComeToWhatTheHomeCosts();
  void summaryComparesWithThePlainMonthlySchedule();
  void spansInYearsMonthsAndDays_data();
  void spansInYearsMonthsAndDays();
  void fileNamesCarryTheCase_data();
  void fileNamesCarryTheCase();
  void namesOfThePlansReadBack();
};

void ScheduleSetupTest::eachPlanHasItsPayment_data() {
  QTest::addColumn<PaymentFrequency>("Frequency");
  QTest::addColumn<Compounding>("Compound");
  QTest::addColumn<int>("TermMonths");
  QTest::addColumn<qint64>("Payment");
  QTest::addColumn<int>("Term");
  using F = PaymentFrequency;
  using C = Compounding;
  // The case's own payment, monthly whichever way the month compounds.
  QTest::newRow("monthly") << F::Monthly << C::EachPayment << 360 << qint64{78670} << 360;
  QTest::newRow("monthly, compounded monthly") << F::Monthly << C::Monthly << 360 << qint64{78670} << 360;
  // The level payment over the term's payments, worked out by hand.
  QTest::newRow("bi-weekly") << F::BiWeekly << C::EachPayment << 360 << qint64{36295} << 780;
  QTest::newRow("weekly") << F::Weekly << C::EachPayment << 360 << qint64{18144} << 1560;
  QTest::newRow("semi-monthly") << F::SemiMonthly << C::EachPayment << 360 << qint64{39320} << 720;
  QTest::newRow("monthly, semi-annually") << F::Monthly << C::SemiAnnual << 360 << qint64{77563} << 360;
  QTest::newRow("monthly, daily") << F::Monthly << C::Daily << 360 << qint64{78891} << 360;
  // Half and a quarter of the monthly payment, until paid off.
  QTest::newRow("accelerated bi-weekly")
      << F::AcceleratedBiWeekly << C::EachPayment << 360 << qint64{39335} << 0;
  QTest::newRow("accelerated weekly") << F::AcceleratedWeekly << C::EachPayment << 360 << qint64{19668} << 0;
  QTest::newRow("accelerated, semi-annually")
      << F::AcceleratedBiWeekly << C::SemiAnnual << 360 << qint64{38782} << 0;
  // Without a term: a year's monthly payments spread over the year.
  QTest::newRow("bi-weekly until paid off") << F::BiWeekly << C::EachPayment << 0 << qint64{36309} << 0;
}

void ScheduleSetupTest::eachPlanHasItsPayment() {
  QFETCH(PaymentFrequency, Frequency);
  QFETCH(Compounding, Compound);
  QFETCH(int, TermMonths);
  QFETCH(qint64, Payment);
  QFETCH(int, Term);
  ScheduleSetup S = Mortgage();
  S.TermMonths = TermMonths;
  S.Frequency = Frequency;
  S.Compound = Compound;
  const ScheduleTerms T = TermsOf(S);
  QCOMPARE(T.PaymentCents, Payment);
  QCOMPARE(T.Term, Term);
  QCOMPARE(T.Frequency, Frequency);
  QCOMPARE(T.Compound, Compound);
  QVERIFY(!Amortize(T).empty());
  // Stated in a file, the payment and the term are the schedule's.
  S.PaymentCents = 50000;
  S.Term = 0;
  QCOMPARE(TermsOf(S).PaymentCents, int64_t{50000});
  QCOMPARE(TermsOf(S).Term, 0);
  // The plain schedule is the case's whatever the plan.
  const ScheduleTerms Plain = PlainTermsOf(S);
  QCOMPARE(Plain.PaymentCents, int64_t{78670});
  QCOMPARE(Plain.Term, TermMonths);
  QCOMPARE(Plain.Frequency, PaymentFrequency::Monthly);
}

void ScheduleSetupTest::datesFollowThePlan() {
  ScheduleSetup S = Mortgage();
  S.FirstPayment = QDate(2027, 1, 31);
  QCOMPARE(PaymentDateOf(S, 2), QDate(2027, 2, 28));
  QCOMPARE(PaymentDateOf(S, 3), QDate(2027, 3, 31));
  S.Frequency = PaymentFrequency::BiWeekly;
  QCOMPARE(PaymentDateOf(S, 2), QDate(2027, 2, 14));
  QCOMPARE(PaymentOnOrBefore(S, QDate(2027, 2, 13)), 1);
  QCOMPARE(PaymentOnOrBefore(S, QDate(2027, 2, 14)), 2);
  QCOMPARE(PaymentOnOrBefore(S, QDate(2027, 1, 30)), 0);
  // Semi-monthly payments fall on a day and the day 15 later: none start after the 15th.
  S.Frequency = PaymentFrequency::SemiMonthly;
  QVERIFY_THROWS_EXCEPTION(EScheduleError, TermsOf(S));
  S.FirstPayment = QDate(2027, 1, 15);
  QCOMPARE(PaymentDateOf(S, 2), QDate(2027, 1, 30));
  QCOMPARE(PaymentDateOf(S, 4), QDate(2027, 2, 28));
  QCOMPARE(TermsOf(S).Term, 720);
}

void ScheduleSetupTest::anotherPlanKeepsTheDates_data() {
  QTest::addColumn<PaymentFrequency>("To");
  QTest::addColumn<int>("RateFrom");   // the rate change of payment 61 (1 January 2032)
  QTest::addColumn<int>("LumpAt");     // the lump sum of payment 12 (1 December 2027)
  QTest::addColumn<int>("ExtraFrom");  // the yearly extra from payment 13 (1 January 2028) to 120
  QTest::addColumn<int>("ExtraUntil");
  QTest::addColumn<int>("ExtraEvery");
  QTest::addColumn<int>("InterestOnly");  // 12 payments: amortized from 1 January 2028
  // Worked by hand from 1 January 2027: every 14 days, 1 January 2032 is 1,826 days on,
  // so payment 132 (1,834 days) is the first after it; 1 December 2027 is 334 days on,
  // payment 25 (336 days); 1 January 2028, 365 days, payment 28 (378 days). The extra
  // runs up to the next old payment, 1 January 2037, 3,653 days on: payment 261 (3,640
  // days) is the last before it.
  QTest::newRow("bi-weekly") << PaymentFrequency::BiWeekly << 132 << 25 << 28 << 261 << 26 << 27;
  // Twice a month on the 1st and the 16th: the 16th of December 2036 is payment 240.
  QTest::newRow("semi-monthly") << PaymentFrequency::SemiMonthly << 121 << 23 << 25 << 240 << 24 << 24;
  QTest::newRow("monthly again") << PaymentFrequency::Monthly << 61 << 12 << 13 << 120 << 12 << 12;
}

void ScheduleSetupTest::anotherPlanKeepsTheDates() {
  QFETCH(PaymentFrequency, To);
  QFETCH(int, RateFrom);
  QFETCH(int, LumpAt);
  QFETCH(int, ExtraFrom);
  QFETCH(int, ExtraUntil);
  QFETCH(int, ExtraEvery);
  QFETCH(int, InterestOnly);
  ScheduleSetup S = Mortgage();
  S.RateChanges = {{61, 10}};
  S.LumpSums = {{12, 500000}};
  S.Extras = {{10000, 13, 120, 12}};
  S.InterestOnly = 12;
  S.PaymentCents = 12345;  // stated for the old plan only
  const ScheduleSetup Moved = WithFrequency(S, To);
  QCOMPARE(Moved.Frequency, To);
  QCOMPARE(Moved.RateChanges.at(0).Payment, RateFrom);
  QCOMPARE(Moved.LumpSums.at(0).Payment, LumpAt);
  QCOMPARE(Moved.Extras.at(0).From, ExtraFrom);
  QCOMPARE(Moved.Extras.at(0).Until, ExtraUntil);
  QCOMPARE(Moved.Extras.at(0).Every, ExtraEvery);
  QCOMPARE(Moved.InterestOnly, InterestOnly);
  QVERIFY(!Moved.PaymentCents);
  // The dates they fall on are those of the old plan, or the first payments after them.
  QVERIFY(PaymentDateOf(Moved, RateFrom) >= QDate(2032, 1, 1));
  QVERIFY(PaymentDateOf(Moved, RateFrom - 1) < QDate(2032, 1, 1));
}

void ScheduleSetupTest::csvHasTheOldColumnsFirst() {
  ScheduleSetup S = Mortgage();
  S.FirstPayment = QDate(2027, 1, 15);
  S.RateChanges = {{61, 10.125}};
  const std::vector<ScheduleRow> Rows = Amortize(TermsOf(S));
  const QByteArray Csv = ScheduleCsv(S, Rows, ScheduleView::ByPayment);
  QCOMPARE(CsvLine(Csv, 0), QStringList({"Payment", "Date", "Paid", "Interest", "Principal", "Balance",
                                         "Rate", "Interest to date", "Principal to date"}));
  QCOMPARE(CsvLine(Csv, 1), QStringList({"1", "2027-01-15", "786.70", "729.17", "57.53", "99942.47", "8.75",
                                         "729.17", "57.53"}));
  QCOMPARE(CsvLine(Csv, 61).mid(0, 2), QStringList({"61", "2032-01-15"}));
  QCOMPARE(CsvLine(Csv, 61)[6], QStringLiteral("10.125"));
  QCOMPARE(CsvLine(Csv, 61)[2], PlainCents(Rows[60].PaidCents));
  // The amounts to date end at the totals; no totals line follows the rows.
  const QStringList Last = CsvLine(Csv, static_cast<int>(Rows.size()));
  QCOMPARE(Last[7], PlainCents(Totals(Rows).InterestCents));
  QCOMPARE(Last[8], QStringLiteral("100000.00"));
  QCOMPARE(CsvLine(Csv, static_cast<int>(Rows.size()) + 1), QStringList({""}));
  // By year: the year's payments in the second column, the rate of its last payment.
  const QByteArray Years = ScheduleCsv(S, Rows, ScheduleView::ByYear);
  QCOMPARE(CsvLine(Years, 0).mid(0, 2), QStringList({"Year", "Payments"}));
  QCOMPARE(CsvLine(Years, 1).mid(0, 2), QStringList({"2027", "12"}));
  QCOMPARE(CsvLine(Years, 6)[6], QStringLiteral("10.125"));
  // Plain in every locale: the same bytes as the window's.
  const NumberLocale German{",", ".", ",", ".", "\u20ac", 3, 8};
  TScheduleModel Model(German);
  Model.SetSchedule(S, Rows);
  QCOMPARE(Model.PlainRow(0), CsvLine(Csv, 1));
  QCOMPARE(Model.Text(60, TScheduleModel::RateColumn), QStringLiteral("10,125%"));
}

void ScheduleSetupTest::costsFollowTheOldColumnsInEveryExport() {
  ScheduleSetup S = Mortgage();
  S.Costs = Home();
  const std::vector<ScheduleRow> Rows = Amortize(TermsOf(S));
  // Worked by hand: 250.00 of tax and 100.00 of insurance, 41.67 of mortgage insurance,
  // 50.00 of dues; the insurance's last with payment 38, when the balance before it is
  // 97,566.57, above 78 % of the price (97,500.00), and none with 39 (97,491.29 before it).
  const QByteArray Csv = ScheduleCsv(S, Rows, ScheduleView::ByPayment);
  QCOMPARE(CsvLine(Csv, 0).mid(9), QStringList({"Escrow", "PMI", "HOA", "Total payment"}));
  QCOMPARE(CsvLine(Csv, 0).mid(0, 6),
           QStringList({"Payment", "Date", "Paid", "Interest", "Principal", "Balance"}));
  QCOMPARE(CsvLine(Csv, 1).mid(9), QStringList({"350.00", "41.67", "50.00", "1228.37"}));
  QCOMPARE(CsvLine(Csv, 38).mid(9, 2), QStringList({"350.00", "41.67"}));
  QCOMPARE(CsvLine(Csv, 39).mid(9), QStringList({"350.00", "0.00", "50.00", "1186.70"}));
  // The last payment settles the cents, its costs are those of every payment.
  QCOMPARE(CsvLine(Csv, 360)[12], PlainCents(Rows.back().PaidCents + 40000));
  // By year: the year's twelve payments of each.
  const QByteArray Years = ScheduleCsv(S, Rows, ScheduleView::ByYear);
  QCOMPARE(CsvLine(Years, 1).mid(9), QStringList({"4200.00", "500.04", "600.00", "14740.44"}));
  QCOMPARE(CsvLine(Years, 4)[10], QStringLiteral("83.34"));  // 2030: payments 37 and 38
  // Copied, the totals row sums them: 360 x 350.00, 38 x 41.67, 360 x 50.00, and all paid.
  const QStringList Copied = ScheduleText(S, Rows, ScheduleView::ByPayment, NumberLocale())
                                 .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                                 .back()
                                 .split(QLatin1Char('\t'));
  QCOMPARE(Copied.mid(9), QStringList({"$126,000.00", "$1,583.46", "$18,000.00", "$428,796.43"}));
  // Printed: the columns, the costs under the case and what they come to under the totals.
  const ScheduleReport Report = ScheduleReportOf(S, Rows, ScheduleView::ByPayment, NumberLocale());
  QCOMPARE(Report.Headings.size(), 13);
  QCOMPARE(Report.Alignments.size(), size_t{13});
  QCOMPARE(Report.TotalRow.value(12), QStringLiteral("$428,796.43"));
  const auto Has = [](const std::vector<std::pair<QString, QString>>& Lines, const QString& Caption,
                      const QString& Value) {
    return std::find(Lines.begin(), Lines.end(), std::pair{Caption, Value}) != Lines.end();
  };
  QVERIFY(Has(Report.CaseLines, "Down Payment:", "$25,000.00, loan-to-value 80%"));
  QVERIFY(Has(Report.CaseLines, "Points:", "1% of the loan, $1,000.00"));
  QVERIFY(Has(Report.TotalLines, "Payment With Costs:", "$1,228.37"));
  QVERIFY(Has(Report.TotalLines, "PMI Ends:", "after payment 38, " + DateText(QDate(2030, 2, 1))));
  QVERIFY(Has(Report.TotalLines, "Cash At Closing:", "$27,500.00"));
  QVERIFY(Has(Report.TotalLines, "Total Cost Of The Home:", "$456,296.43"));
  // The charts stack what each payment carries beside principal and interest.
  const ChartSchedule Chart = ChartScheduleOf(S, Rows, {}, NumberLocale());
  QCOMPARE(Chart.CostCents.size(), Rows.size());
  QCOMPARE(Chart.CostCents[37], int64_t{44167});
  QCOMPARE(Chart.CostCents[38], int64_t{40000});

  // Costs paid at closing alone add no columns: the payments are as they were.
  S.Costs = HomeCosts();
  S.Costs.PointsPercent = 1;
  S.Costs.HomePriceCents = 12500000;
  QCOMPARE(CsvLine(ScheduleCsv(S, Rows, ScheduleView::ByPayment), 0).size(), 9);
  QVERIFY(ChartScheduleOf(S, Rows, {}, NumberLocale()).CostCents.empty());
}

void ScheduleSetupTest::costsComeToWhatTheHomeCosts_data() {
  QTest::addColumn<qint64>("Price");
  QTest::addColumn<double>("TaxPercent");  // below 0: none
  QTest::addColumn<double>("Pmi");
  QTest::addColumn<double>("Points");
  QTest::addColumn<qint64>("Fees");
  QTest::addColumn<qint64>("Extra");
  QTest::addColumn<qint64>("Tax");  // a year, as the percent gives it
  QTest::addColumn<qint64>("Down");
  QTest::addColumn<QString>("Ltv");
  QTest::addColumn<int>("PmiPayments");
  QTest::addColumn<qint64>("Cash");
  QTest::addColumn<QString>("Apr");
  QTest::addColumn<QString>("Error");
  // The engine's checked figure: a point and 1,500.00 of fees on 100,000.00 at 8.75 %.
  QTest::newRow("points and fees") << qint64{0} << -1.0 << 0.0 << 1.0 << qint64{150000} << qint64{0}
                                   << qint64{0} << qint64{0} << QString() << 0 << qint64{250000} << "9.031%"
                                   << QString();
  // Without charges the APR is the note rate.
  QTest::newRow("a price alone") << qint64{12500000} << -1.0 << 0.0 << 0.0 << qint64{0} << qint64{0}
                                 << qint64{0} << qint64{2500000} << "80%" << 0 << qint64{2500000} << "8.750%"
                                 << QString();
  QTest::newRow("tax in percent") << qint64{12500000} << 1.25 << 0.0 << 0.0 << qint64{0} << qint64{0}
                                  << qint64{156250} << qint64{2500000} << "80%" << 0 << qint64{2500000}
                                  << "8.750%" << QString();
  QTest::newRow("mortgage insurance")
      << qint64{12500000} << -1.0 << 0.5 << 0.0 << qint64{0} << qint64{0} << qint64{0} << qint64{2500000}
      << "80%" << 38 << qint64{2500000} << "8.903%" << QString();
  // An extra pays the balance down sooner, so the insurance ends sooner: the APR is the
  // contract's and stays.
  QTest::newRow("mortgage insurance, extra")
      << qint64{12500000} << -1.0 << 0.5 << 0.0 << qint64{0} << qint64{10000} << qint64{0} << qint64{2500000}
      << "80%" << 16 << qint64{2500000} << "8.903%" << QString();
  // A loan at or below the limit from the start has none; a loan above the price, no
  // down payment.
  QTest::newRow("small loan") << qint64{20000000} << -1.0 << 0.5 << 0.0 << qint64{0} << qint64{0} << qint64{0}
                              << qint64{10000000} << "50%" << 0 << qint64{10000000} << "8.750%" << QString();
  QTest::newRow("loan above the price")
      << qint64{9500000} << -1.0 << 0.0 << 0.0 << qint64{0} << qint64{0} << qint64{0} << qint64{0}
      << "105.26%" << 0 << qint64{0} << "8.750%" << QString();
  QTest::newRow("nothing financed")
      << qint64{0} << -1.0 << 0.0 << 2.0 << qint64{9800000} << qint64{0} << qint64{0} << qint64{0}
      << QString() << 0 << qint64{0} << QString()
      << "The points and fees leave nothing financed: together they must come to less than the loan amount.";
}

void ScheduleSetupTest::costsComeToWhatTheHomeCosts() {
  QFETCH(qint64, Price);
  QFETCH(double, TaxPercent);
  QFETCH(double, Pmi);
  QFETCH(double, Points);
  QFETCH(qint64, Fees);
  QFETCH(qint64, Extra);
  QFETCH(qint64, Tax);
  QFETCH(qint64, Down);
  QFETCH(QString, Ltv);
  QFETCH(int, PmiPayments);
  QFETCH(qint64, Cash);
  QFETCH(QString, Apr);
  QFETCH(QString, Error);
  ScheduleSetup S = Mortgage();
  S.Costs.HomePriceCents = Price;
  S.Costs.PmiPercentPerYear = Pmi;
  S.Costs.PointsPercent = Points;
  S.Costs.FeesCents = Fees;
  if (TaxPercent >= 0) S.PropertyTaxPercent = TaxPercent;
  if (Extra > 0) S.Extras = {{Extra}};
  S = WithTaxOfPrice(S);
  QCOMPARE(S.Costs.PropertyTaxCentsPerYear, Tax);
  const std::vector<ScheduleRow> Rows = Amortize(TermsOf(S));
  try {
    const CostSummary C = CostSummaryOf(S, Rows);
    QVERIFY2(Error.isEmpty(), qPrintable(Error));
    QCOMPARE(C.DownPaymentCents, Down);
    QCOMPARE(C.LoanToValue > 0 ? PercentText(C.LoanToValue, NumberLocale()) : QString(), Ltv);
    QCOMPARE(C.PmiPayments, PmiPayments);
    QCOMPARE(C.CashAtClosingCents, Cash);
    QVERIFY(C.Apr);
    QCOMPARE(AprText(*C.Apr, NumberLocale()), Apr);
    // The whole cost: what closing asks, and all the payments with their costs.
    const CostTotals Life = SumCosts(PaymentCosts(TermsOf(S), Rows, S.Costs));
    QCOMPARE(C.TotalCostCents, C.CashAtClosingCents + Life.TotalCents);
    // Each payment's share of the year's tax, rounded: 1,562.50 / 12 is 130.21.
    QCOMPARE(C.First.TaxCents, Tax == 0 ? 0 : int64_t{13021});
    QCOMPARE(C.Totals.TaxCents, C.First.TaxCents * static_cast<int64_t>(Rows.size()));
    QCOMPARE(PmiEndText(C, S, NumberLocale()).isEmpty(), Pmi == 0);
    if (Pmi > 0 && PmiPayments == 0)
      QCOMPARE(PmiEndText(C, S, NumberLocale()),
               QStringLiteral("none: the loan starts at 78% of the price or less"));
  } catch (const EScheduleError& E) {
    QCOMPARE(QString::fromUtf8(E.what()), Error);
  }
}

void ScheduleSetupTest::summaryComparesWithThePlainMonthlySchedule() {
  const ScheduleSetup Plain = Mortgage();
  const std::vector<ScheduleRow> PlainRows = Amortize(PlainTermsOf(Plain));
  QVERIFY(IsPlain(Plain));
  QVERIFY(!SummaryOf(Plain, PlainRows, PlainRows).Compared);
  // An accelerated bi-weekly plan pays a thirteenth month a year: sooner, and less interest.
  ScheduleSetup Fast = Plain;
  Fast.Frequency = PaymentFrequency::AcceleratedBiWeekly;
  const std::vector<ScheduleRow> Rows = Amortize(TermsOf(Fast));
  const ScheduleSummary S = SummaryOf(Fast, Rows, PlainRows);
  QVERIFY(S.Compared);
  QCOMPARE(S.Payments, static_cast<int32_t>(Rows.size()));
  QCOMPARE(S.Payoff, QDate(2027, 1, 1).addDays(14 * (S.Payments - 1)));
  QCOMPARE(S.PlainPayoff, QDate(2056, 12, 1));
  QCOMPARE(S.InterestSavedCents, Totals(PlainRows).InterestCents - Totals(Rows).InterestCents);
  QVERIFY(S.InterestSavedCents > 0);
  const auto Lines = TotalLines(S, Fast, NumberLocale());
  QCOMPARE(Lines[4].first, QStringLiteral("Paid off sooner:"));
  QCOMPARE(Lines[4].second, SpanText(S.Payoff, QDate(2056, 12, 1)));
  QCOMPARE(Lines[5], std::make_pair(QStringLiteral("Interest saved:"),
                                    AmountText(S.InterestSavedCents, NumberLocale())));
  // No count of payments compares with another plan's.
  QCOMPARE(Lines.size(), size_t{6});
  // An interest-only start costs more and ends no sooner.
  ScheduleSetup Slow = Plain;
  Slow.InterestOnly = 24;
  const std::vector<ScheduleRow> SlowRows = Amortize(TermsOf(Slow));
  const auto SlowLines = TotalLines(SummaryOf(Slow, SlowRows, PlainRows), Slow, NumberLocale());
  QCOMPARE(SlowLines[4], std::make_pair(QStringLiteral("Paid off sooner:"), QStringLiteral("no time")));
  QCOMPARE(SlowLines[5].first, QStringLiteral("More interest:"));
  QCOMPARE(SlowLines[6], std::make_pair(QStringLiteral("Payments saved:"), QStringLiteral("0")));
}

void ScheduleSetupTest::spansInYearsMonthsAndDays_data() {
  QTest::addColumn<QDate>("From");
  QTest::addColumn<QDate>("To");
  QTest::addColumn<QString>("Text");
  QTest::newRow("years and months") << QDate(2044, 9, 1) << QDate(2057, 1, 1) << "12 years 4 months";
  QTest::newRow("one of each") << QDate(2030, 1, 31) << QDate(2031, 2, 28) << "1 year 1 month";
  QTest::newRow("whole years") << QDate(2030, 5, 5) << QDate(2035, 5, 5) << "5 years";
  QTest::newRow("short of a month") << QDate(2030, 5, 5) << QDate(2030, 6, 4) << "30 days";
  QTest::newRow("a day") << QDate(2030, 5, 5) << QDate(2030, 5, 6) << "1 day";
  QTest::newRow("none") << QDate(2030, 5, 5) << QDate(2030, 5, 5) << "no time";
}

void ScheduleSetupTest::spansInYearsMonthsAndDays() {
  QFETCH(QDate, From);
  QFETCH(QDate, To);
  QFETCH(QString, Text);
  QCOMPARE(SpanText(From, To), Text);
}

void ScheduleSetupTest::fileNamesCarryTheCase_data() {
  QTest::addColumn<QString>("Locale");
  QTest::addColumn<QString>("Name");
  QTest::addColumn<QString>("Words");
  QTest::newRow("monthly") << "en_US"
                           << ""
                           << "Schedule 100,000 at 8.75 % for 360 months";
  QTest::newRow("German") << "de_DE"
                          << ""
                          << "Schedule 100.000 at 8,75 % for 360 months";
  QTest::newRow("Swiss") << "de_CH"
                         << ""
                         << "Schedule 100\u2019000 at 8.75 % for 360 months";
  QTest::newRow("a name of its own") << "en_US"
                                     << "Bank A: 30/360 \"fixed\"?"
                                     << "Bank A 30360 fixed";
  QTest::newRow("nothing left") << "en_US"
                                << "..//.."
                                << "Schedule";
}

void ScheduleSetupTest::fileNamesCarryTheCase() {
  QFETCH(QString, Locale);
  QFETCH(QString, Name);
  QFETCH(QString, Words);
  const QByteArray Was = setlocale(LC_ALL, nullptr);
  if (!setlocale(LC_ALL, (Locale + QStringLiteral(".UTF-8")).toLatin1().constData()))
    QSKIP("the locale is not installed (scripts/bootstrap generates it)");
  const NumberLocale Numbers = NumberLocale::FromSystem();
  setlocale(LC_ALL, Was.constData());
  ScheduleSetup S = Mortgage();
  S.Name = Name;
  QCOMPARE(DefaultFileName(S, Numbers), Words);
  // Another plan and compounding are part of the case.
  if (Name.isEmpty() && Locale == QLatin1String("en_US")) {
    S.Frequency = PaymentFrequency::BiWeekly;
    S.Compound = Compounding::SemiAnnual;
    QCOMPARE(DefaultFileName(S, Numbers), Words + QStringLiteral(", bi-weekly, compounded semi-annually"));
    S.TermMonths = 0;
    S.LoanCents = 12345678;
    QVERIFY(DefaultFileName(S, Numbers)
                .startsWith(QStringLiteral("Schedule 123,456.78 at 8.75 % until paid off")));
  }
}

void ScheduleSetupTest::namesOfThePlansReadBack() {
  for (PaymentFrequency F : kFrequencyChoices) QCOMPARE(FrequencyOfKey(FrequencyKey(F)), F);
  for (Compounding C : kCompoundingChoices) QCOMPARE(CompoundingOfKey(CompoundingKey(C)), C);
  QCOMPARE(FrequencyKey(PaymentFrequency::AcceleratedBiWeekly), std::string_view("accelerated-bi-weekly"));
  QCOMPARE(CompoundingKey(Compounding::SemiAnnual), std::string_view("semi-annual"));
  QVERIFY(!FrequencyOfKey("fortnightly"));
  QVERIFY(!CompoundingOfKey(""));
}

QTEST_MAIN(ScheduleSetupTest)
#include "schedulesetup_test.moc"
