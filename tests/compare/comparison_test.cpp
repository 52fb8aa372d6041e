// Loans compared without a window: the figures of hand-worked loans and their
// differences to the reference, the reference chosen again, where the costs cross (and
// "never"), the charts' lines and marks, and the CSV, text and printed pages.
#include "compare/comparison.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include "compare/comparechart.h"
#include "compare/frmrefinance.h"
#include "schedule/csvfile.h"
#include "schedule/schedulecase.h"
#include "tests/common/palettes.h"

using namespace quorbel;

namespace {

// Monthly, the first payment on January 1, 2026; Payment as the lender bills it.
ScheduleSetup Loan(int64_t LoanCents, double Rate, int32_t Months, int64_t PaymentCents) {
  ScheduleSetup S;
  S.LoanCents = LoanCents;
  S.AnnualRate = Rate;
  S.TermMonths = Months;
  S.MonthlyPaymentCents = PaymentCents;
  S.FirstPayment = QDate(2026, 1, 1);
  return S;
}

// 100,000.00 at 8.75 % for 30 years, at 8.25 % with 2 points, and at 8.25 % for 15 years.
ScheduleSetup ThirtyYears() { return Loan(10000000, 8.75, 360, 78670); }
ScheduleSetup WithPoints() {
  ScheduleSetup S = Loan(10000000, 8.25, 360, 75127);
  S.Costs.PointsPercent = 2;
  return S;
}
ScheduleSetup FifteenYears() { return Loan(10000000, 8.25, 180, 97014); }

std::vector<ComparedLoan> Compared(const std::vector<ScheduleSetup>& Setups) {
  std::vector<ComparedLoan> Loans;
  for (const ScheduleSetup& S : Setups) Loans.push_back(CompareLoanOf(S));
  return Loans;
}

const ComparisonRow* RowOf(const std::vector<ComparisonRow>& Rows, Figure Which) {
  for (const ComparisonRow& R : Rows)
    if (R.Which == Which) return &R;
  return nullptr;
}

const QString kMinus = QString(QChar(0x2212));

}  // namespace

Q_DECLARE_METATYPE(Figure)
Q_DECLARE_METATYPE(quorbel::ScheduleSetup)

class ComparisonTest : public QObject {
  Q_OBJECT

 private slots:
  void figuresAndDifferencesOfHandWorkedLoans_data();
  void figuresAndDifferencesOfHandWorkedLoans();
  void rowsOfCostsOnlyWhereALoanHasThem();
  void extrasSaveInterestAgainstTheirAbsence();
  void anotherReferenceTurnsTheDifferences();
  void crossingOnThePaymentWhereCostsCross_data();
  void crossingOnThePaymentWhereCostsCross();
  void chartsDrawEveryLoanAndMarkTheCrossing();
  void csvTextAndPagesCarryTheComparison();
  void refinancedLoanIsTheRefinancingsSchedule();
};

// Worked apart in exact fractions: each month's interest rounded, halves away from zero;
// the last payment pays what is left.
void ComparisonTest::figuresAndDifferencesOfHandWorkedLoans_data() {
  QTest::addColumn<Figure>("Which");
  QTest::addColumn<int>("Loan");
  QTest::addColumn<QString>("Value");
  QTest::addColumn<QString>("Difference");
  QTest::newRow("reference payment") << Figure::Payment << 0 << "$786.70"
                                     << "";
  QTest::newRow("lower payment") << Figure::Payment << 1 << "$751.27" << kMinus + "$35.43 (better)";
  QTest::newRow("higher payment") << Figure::Payment << 2 << "$970.14"
                                  << "+$183.44 (worse)";
  QTest::newRow("lower rate") << Figure::Rate << 1 << "8.25%" << kMinus + "0.5% (better)";
  QTest::newRow("shorter term") << Figure::Term << 2 << "180 months" << kMinus + "180 months";
  QTest::newRow("same term") << Figure::Term << 1 << "360 months"
                             << "same";
  QTest::newRow("fewer payments") << Figure::Payments << 2 << "180" << kMinus + "180";
  QTest::newRow("paid off sooner") << Figure::Payoff << 2 << "1 December 2040"
                                   << "15 years sooner (better)";
  QTest::newRow("paid off the same day") << Figure::Payoff << 1 << "1 December 2055"
                                         << "same";
  QTest::newRow("reference interest") << Figure::Interest << 0 << "$183,212.97"
                                      << "";
  QTest::newRow("less interest") << Figure::Interest << 1 << "$170,451.76" << kMinus + "$12,761.21 (better)";
  QTest::newRow("much less interest")
      << Figure::Interest << 2 << "$74,625.31" << kMinus + "$108,587.66 (better)";
  QTest::newRow("total paid") << Figure::Paid << 1 << "$270,451.76" << kMinus + "$12,761.21 (better)";
  QTest::newRow("points cost more") << Figure::PointsAndFees << 1 << "$2,000.00"
                                    << "+$2,000.00 (worse)";
  QTest::newRow("no points") << Figure::PointsAndFees << 2 << "$0.00"
                             << "same";
  // 98,000.00 financed against 360 payments of 751.27 and a last one of 745.83.
  QTest::newRow("APR of the points") << Figure::Apr << 1 << "8.467%"
                                     << "";
  QTest::newRow("no APR without costs") << Figure::Apr << 0 << "\u2014"
                                        << "";
  QTest::newRow("total cost with points")
      << Figure::TotalCost << 1 << "$272,451.76" << kMinus + "$10,761.21 (better)";
  QTest::newRow("the same amount") << Figure::Loan << 2 << "$100,000.00"
                                   << "same";
  QTest::newRow("name") << Figure::Name << 2 << "100,000 at 8.25 % for 180 months"
                        << "";
}

void ComparisonTest::figuresAndDifferencesOfHandWorkedLoans() {
  QFETCH(Figure, Which);
  QFETCH(int, Loan);
  QFETCH(QString, Value);
  QFETCH(QString, Difference);
  const NumberLocale US = NumberLocale::UnitedStates();
  const std::vector<ComparisonRow> Rows =
      ComparisonRows(Compared({ThirtyYears(), WithPoints(), FifteenYears()}), 0, US);
  const ComparisonRow* Row = RowOf(Rows, Which);
  QVERIFY(Row);
  QCOMPARE(Row->Cells.size(), size_t(3));
  QCOMPARE(Row->Cells[static_cast<size_t>(Loan)].Value, Value);
  QCOMPARE(Row->Cells[static_cast<size_t>(Loan)].Difference, Difference);
}

void ComparisonTest::rowsOfCostsOnlyWhereALoanHasThem() {
  const NumberLocale US = NumberLocale::UnitedStates();
  // Without any costs: no payment with costs and no APR.
  const std::vector<ComparisonRow> Plain = ComparisonRows(Compared({ThirtyYears(), FifteenYears()}), 0, US);
  QVERIFY(!RowOf(Plain, Figure::PaymentWithCosts));
  QVERIFY(!RowOf(Plain, Figure::Apr));
  QVERIFY(RowOf(Plain, Figure::TotalCost));
  // Tax 2,400.00 and insurance 960.00 a year: 280.00 a month more; the loan without them
  // has no figure to compare with.
  ScheduleSetup Home = ThirtyYears();
  Home.Costs.PropertyTaxCentsPerYear = 240000;
  Home.Costs.InsuranceCentsPerYear = 96000;
  const std::vector<ComparisonRow> Rows = ComparisonRows(Compared({Home, FifteenYears()}), 0, US);
  const ComparisonRow* WithCosts = RowOf(Rows, Figure::PaymentWithCosts);
  QVERIFY(WithCosts);
  QCOMPARE(WithCosts->Cells[0].Value, QStringLiteral("$1,066.70"));
  QCOMPARE(WithCosts->Cells[1].Value, QStringLiteral("\u2014"));
  QVERIFY(WithCosts->Cells[1].Difference.isEmpty());
  // Taxes and insurance are the home's, not the loan's: they are no part of its cost.
  QCOMPARE(RowOf(Rows, Figure::TotalCost)->Cells[0].Value, QStringLiteral("$283,212.97"));
  // Mortgage insurance is: 0.5 % of 100,000.00 a year, 41.67 a month while the balance is
  // above 78 % of 125,000.00, which it is for the first 38 payments.
  ScheduleSetup Insured = ThirtyYears();
  Insured.Costs.HomePriceCents = 12500000;
  Insured.Costs.PmiPercentPerYear = 0.5;
  const ComparedLoan L = CompareLoanOf(Insured);
  QCOMPARE(L.PmiCents, int64_t(38 * 4167));
  QCOMPARE(L.TotalCostCents, int64_t(28321297 + 38 * 4167));
  QCOMPARE(L.PaymentWithCostsCents, int64_t(78670 + 4167));
  QCOMPARE(L.Cumulative[1].CumulativeCents, int64_t(78670 + 4167));
  QCOMPARE(L.Cumulative[39].CumulativeCents, int64_t(39 * 78670 + 38 * 4167));
}

void ComparisonTest::extrasSaveInterestAgainstTheirAbsence() {
  const NumberLocale US = NumberLocale::UnitedStates();
  // 100.00 more each month pays 100,000.00 at 8.75 % off with payment 246: the loan
  // without it pays 183,212.97 of interest.
  ScheduleSetup Extra = ThirtyYears();
  Extra.Extras.push_back(ExtraPayment{10000});
  const ComparedLoan L = CompareLoanOf(Extra);
  QVERIFY(L.PaysExtra);
  QCOMPARE(L.InterestSavedCents, int64_t(18321297) - L.InterestCents);
  QVERIFY(L.InterestSavedCents > 0);
  const std::vector<ComparisonRow> Rows =
      ComparisonRows(Compared({ThirtyYears(), Extra, FifteenYears()}), 0, US);
  const ComparisonRow* Saved = RowOf(Rows, Figure::InterestSaved);
  QCOMPARE(Saved->Cells[0].Value, QStringLiteral("none"));
  QCOMPARE(Saved->Cells[1].Value, AmountText(L.InterestSavedCents, US));
  QCOMPARE(Saved->Cells[1].Difference,
           QStringLiteral("+") + AmountText(L.InterestSavedCents, US) + QStringLiteral(" (better)"));
  // Two loans without extras have nothing to compare there.
  QCOMPARE(Saved->Cells[2].Value, QStringLiteral("none"));
  QVERIFY(Saved->Cells[2].Difference.isEmpty());
}

void ComparisonTest::anotherReferenceTurnsTheDifferences() {
  const NumberLocale US = NumberLocale::UnitedStates();
  const std::vector<ComparedLoan> Loans = Compared({ThirtyYears(), WithPoints(), FifteenYears()});
  const std::vector<ComparisonRow> Rows = ComparisonRows(Loans, 1, US);
  const ComparisonRow* Payment = RowOf(Rows, Figure::Payment);
  QCOMPARE(Payment->Cells[0].Difference, QStringLiteral("+$35.43 (worse)"));
  QVERIFY(Payment->Cells[1].Difference.isEmpty());
  QCOMPARE(Payment->Cells[2].Difference, QStringLiteral("+$218.87 (worse)"));
  QCOMPARE(RowOf(Rows, Figure::PointsAndFees)->Cells[0].Difference,
           kMinus + QStringLiteral("$2,000.00 (better)"));
  // The loan with the points has an APR, the others none: nothing to compare with.
  QVERIFY(RowOf(Rows, Figure::Apr)->Cells[0].Difference.isEmpty());
  QCOMPARE(RowOf(Rows, Figure::Payoff)->Cells[2].Difference, QStringLiteral("15 years sooner (better)"));
}

void ComparisonTest::crossingOnThePaymentWhereCostsCross_data() {
  QTest::addColumn<ScheduleSetup>("Reference");
  QTest::addColumn<ScheduleSetup>("Other");
  QTest::addColumn<QString>("Words");
  // What each has cost after payment 56: 44,055.20 and 2,000.00 + 44,071.12; after 57:
  // 44,841.90 and 44,822.39.
  QTest::newRow("points earned back")
      << ThirtyYears() << WithPoints() << "B costs less than A from payment 57, September 2030, on.";
  QTest::newRow("cheaper only until then")
      << WithPoints() << ThirtyYears()
      << "B never costs less than A for good: A costs less than B from payment 57, September 2030, on.";
  // The 15-year loan has cost 174,625.31 in all; the other 174,647.40 after payment 222
  // (173,860.70 after 221).
  QTest::newRow("overtaken once paid off")
      << ThirtyYears() << FifteenYears()
      << "B, paid off by then, costs less than A from A's payment 222, June 2044, on.";
  QTest::newRow("cheaper until the other is paid off")
      << FifteenYears() << ThirtyYears()
      << "B never costs less than A for good: A, paid off by then, costs less than B from B's payment 222, "
         "June 2044, on.";
  QTest::newRow("cheaper from the start") << ThirtyYears() << Loan(10000000, 8.25, 360, 75127)
                                          << "B costs less than A from payment 1, January 2026, on.";
  QTest::newRow("the same loan") << ThirtyYears() << ThirtyYears() << "B never costs less than A.";
  QTest::newRow("dearer all along") << WithPoints() << [] {
    ScheduleSetup S = WithPoints();
    S.Costs.FeesCents = 1;
    return S;
  }() << "B never costs less than A.";
}

void ComparisonTest::crossingOnThePaymentWhereCostsCross() {
  QFETCH(ScheduleSetup, Reference);
  QFETCH(ScheduleSetup, Other);
  QFETCH(QString, Words);
  const std::vector<CostCrossing> C = CostCrossings(Compared({Reference, Other}), 0);
  QCOMPARE(C.size(), size_t(1));
  QCOMPARE(C[0].Loan, 1);
  QCOMPARE(C[0].Words, Words);
}

void ComparisonTest::chartsDrawEveryLoanAndMarkTheCrossing() {
  const NumberLocale US = NumberLocale::UnitedStates();
  const std::vector<ComparedLoan> Loans = Compared({ThirtyYears(), WithPoints(), FifteenYears()});
  const std::vector<CostCrossing> Crossings = CostCrossings(Loans, 0);
  const CompareChartData Balances = BalanceChartOf(Loans, US);
  const CompareChartData Costs = CostChartOf(Loans, Crossings, 0, US);
  QCOMPARE(Balances.Lines.size(), size_t(3));
  QCOMPARE(Costs.Lines.size(), size_t(3));
  // The balance owed from the first payment's date until paid off, then nothing.
  QCOMPARE(Balances.ValueOn(0, QDate(2026, 1, 1).toJulianDay()),
           std::optional<int64_t>(Loans[0].Rows[0].BalanceCents));
  QCOMPARE(Balances.ValueOn(2, QDate(2040, 11, 30).toJulianDay()), std::optional<int64_t>(96363));
  QVERIFY(!Balances.ValueOn(2, QDate(2041, 6, 1).toJulianDay()));
  // A cost stays paid: the 15-year loan's line holds its total to the end.
  QCOMPARE(Costs.ValueOn(2, QDate(2055, 12, 1).toJulianDay()), std::optional<int64_t>(17462531));
  // The closing's points stand from the first payment's date, with that payment.
  QCOMPARE(Costs.ValueOn(1, QDate(2026, 1, 1).toJulianDay()), std::optional<int64_t>(200000 + 75127));
  // Each crossing marked on its loan's line, on the date it is told.
  QCOMPARE(Costs.Marks.size(), size_t(2));
  QCOMPARE(Costs.Marks[0].Line, 1);
  QCOMPARE(QDate::fromJulianDay(Costs.Marks[0].Day), QDate(2030, 9, 1));
  QCOMPARE(Costs.Marks[0].Cents, int64_t(4482239));
  QCOMPARE(QDate::fromJulianDay(Costs.Marks[1].Day), QDate(2044, 6, 1));
  QCOMPARE(Costs.Marks[1].Cents, int64_t(17462531));

  // Drawn in either palette, every loan's colour shows and the scale reads.
  for (const QPalette& P : {QPalette(), testing::DarkPalette()}) {
    const CompareChartColours Colours = CompareChartColours::For(P);
    QImage Image(640, 360, QImage::Format_RGB32);
    QPainter Painter(&Image);
    DrawCompareChart(Painter, QRectF(0, 0, 640, 360), Costs, Colours, 12, US);
    Painter.end();
    for (size_t I = 0; I < 3; ++I) {
      int Count = 0;
      for (int Y = 0; Y < Image.height(); ++Y)
        for (int X = 0; X < Image.width(); ++X) Count += Image.pixelColor(X, Y) == Colours.Lines[I];
      QVERIFY2(Count > 100, qPrintable(QStringLiteral("line %1").arg(I)));
      QVERIFY(ContrastRatio(Colours.Lines[I], Colours.Background) >= 3);
    }
    QVERIFY(testing::DrawnContrast(Image, QRect(0, 40, 70, 300)) >= 7);
  }
}

void ComparisonTest::csvTextAndPagesCarryTheComparison() {
  const NumberLocale US = NumberLocale::UnitedStates();
  const std::vector<ComparedLoan> Loans = Compared({ThirtyYears(), WithPoints(), FifteenYears()});
  const QStringList Csv = QString::fromUtf8(ComparisonCsv(Loans, 0, US)).split(QStringLiteral("\r\n"));
  QCOMPARE(Csv[0], QStringLiteral("Figure,A,B,C,B - A,C - A"));
  QVERIFY(Csv.contains(QStringLiteral("Total interest,183212.97,170451.76,74625.31,-12761.21,-108587.66")));
  QVERIFY(Csv.contains(QStringLiteral("Paid off,2055-12-01,2055-12-01,2040-12-01,0,-5478")));
  QVERIFY(Csv.contains(QStringLiteral("Interest rate,8.75,8.25,8.25,-0.50,-0.50")));
  QVERIFY(
      Csv.contains(QStringLiteral("Name,\"100,000 at 8.75 % for 360 months\",\"100,000 at 8.25 % for 360 "
                                  "months\",\"100,000 at 8.25 % for 180 months\",,")));

  // The text as the table shows it: a figure's line, its differences under it; the crossings.
  const QStringList Text = ComparisonText(Loans, 0, US).split(QLatin1Char('\n'));
  QCOMPARE(Text[0], QStringLiteral("\tA (reference)\tB\tC"));
  const qsizetype Payment = Text.indexOf(QStringLiteral("Regular payment\t$786.70\t$751.27\t$970.14"));
  QVERIFY(Payment > 0);
  QCOMPARE(Text[Payment + 1],
           QStringLiteral("\t\t") + kMinus + QStringLiteral("$35.43 (better)\t+$183.44 (worse)"));
  QVERIFY(Text.contains(QStringLiteral("B costs less than A from payment 57, September 2030, on.")));

  // Printed: the loans named above the table, which has no line of names.
  const ScheduleReport R = ComparisonReportOf(Loans, 2, US);
  QCOMPARE(R.Title, QStringLiteral("Loan Comparison"));
  QCOMPARE(R.CaseLines.size(), size_t(3));
  QCOMPARE(R.CaseLines[2].first, QStringLiteral("C (reference):"));
  QCOMPARE(R.CaseLines[2].second, QStringLiteral("100,000 at 8.25 % for 180 months"));
  QCOMPARE(R.Headings, QStringList({QString(), "A", "B", "C (reference)"}));
  QVERIFY(std::none_of(R.Rows.begin(), R.Rows.end(),
                       [](const QStringList& Row) { return Row[0] == QStringLiteral("Name"); }));
  const PreparedPages Pages =
      SchedulePages::Prepare(R, QSizeF(816, 1056), QDateTime(QDate(2026, 1, 1), QTime(9, 0)));
  QVERIFY(Pages.Count() >= 1);
  QStringList Cells;
  for (const PreparedPage& Page : Pages.Pages)
    for (const PageItem& Item : Page.Items) Cells << Item.Text;
  QVERIFY(Cells.contains(QStringLiteral("$970.14")));
  QVERIFY(Cells.contains(kMinus + QStringLiteral("$218.87 (better)")));
}

void ComparisonTest::refinancedLoanIsTheRefinancingsSchedule() {
  // From payment 61 into 6.5 % over 300 months, in each plan and both ways of paying the
  // costs: the new loan's own schedule is the one the refinancing worked out.
  const NumberLocale US = NumberLocale::UnitedStates();
  const ScheduleSetup Old = ThirtyYears();
  for (PaymentFrequency F : kFrequencyChoices)
    for (RefinanceCosts Way : kRefinanceCostsChoices) {
      RefinanceOffer Offer;
      Offer.AnnualRate = 6.5;
      Offer.TermMonths = 300;
      Offer.Frequency = F;
      Offer.Compound = F == PaymentFrequency::Weekly ? Compounding::SemiAnnual : Compounding::EachPayment;
      Offer.PointsPercent = 1;
      Offer.FeesCents = 200000;
      Offer.Costs = Way;
      const Refinancing R = Refinance(TermsOf(Old), ToYearMonthDay(Old.FirstPayment), 61, Offer);
      const ScheduleSetup New = RefinancedSetup(Old, R, Offer, US);
      const ComparedLoan L = CompareLoanOf(New);
      QCOMPARE(L.Setup.FirstPayment, QDate(2031, 1, 1));
      QCOMPARE(L.Terms.PaymentCents, R.NewTerms.PaymentCents);
      QCOMPARE(L.Terms.Term, R.NewTerms.Term);
      QCOMPARE(L.Rows.size(), R.NewRows.size());
      QCOMPARE(L.Rows.back().PaidCents, R.NewRows.back().PaidCents);
      QCOMPARE(L.ClosingCents, R.PointsCents + R.FeesCents);
    }
  RefinanceOffer Offer;
  Offer.AnnualRate = 6.5;
  Offer.TermMonths = 300;
  const Refinancing R = Refinance(TermsOf(Old), ToYearMonthDay(Old.FirstPayment), 61, Offer);
  QCOMPARE(RefinancedSetup(Old, R, Offer, US).Name, QStringLiteral("Refinanced at 6.5 % from payment 61"));
  ScheduleSetup Named = Old;
  Named.Name = QStringLiteral("Our house");
  QCOMPARE(RefinancedSetup(Named, R, Offer, US).Name,
           QStringLiteral("Our house refinanced at 6.5 % from payment 61"));
  // The home stays: its price, insurance and a tax given in percent of the price; the
  // points and fees are the new loan's.
  ScheduleSetup Home = Old;
  Home.Costs.HomePriceCents = 12500000;
  Home.Costs.InsuranceCentsPerYear = 60000;
  Home.Costs.PointsPercent = 2;
  Home.PropertyTaxPercent = 1.2;
  Home = WithTaxOfPrice(Home);
  const ScheduleSetup Moved = RefinancedSetup(Home, R, Offer, US);
  QCOMPARE(Moved.Costs.HomePriceCents, int64_t{12500000});
  QCOMPARE(Moved.Costs.InsuranceCentsPerYear, int64_t{60000});
  QCOMPARE(Moved.PropertyTaxPercent, std::optional<double>(1.2));
  QCOMPARE(Moved.Costs.PropertyTaxCentsPerYear, int64_t{150000});
  QCOMPARE(Moved.Costs.PointsPercent, 0.0);
}

QTEST_MAIN(ComparisonTest)
#include "comparison_test.moc"
