// The schedule's charts: they hold the schedule's own figures and follow its extras, every
// series is drawn where the plot is, a case without a schedule leaves nothing of the last
// one, and the charts save as pictures and print on the first page.
#include "schedule/schedulechart.h"

#include <QAreaSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QFile>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QImageReader>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QPicture>
#include <QPointer>
#include <QPushButton>
#include <QStackedBarSeries>
#include <QSvgRenderer>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <QTreeWidget>
#include <QValueAxis>

#include "engine/schedule.h"
#include "schedule/csvfile.h"
#include "schedule/frmschedule.h"
#include "schedule/frmschedule_controls.h"
#include "schedule/scheduleexport.h"
#include "schedule/schedulesetup.h"
#include "tests/schedule/children.h"
#include "widgets/msgpresenter.h"
#include "widgets/numedit.h"

using namespace quorbel;
using quorbel::testing::Child;
using quorbel::testing::kMortgage;
using quorbel::testing::Type;

namespace {

// Builds terms for the engine, with amounts in cents. Term 0 gives no length: the schedule then
// runs until the payments have paid the loan off, as with 2,400.00 in 25 payments of 96.00 at no
// interest.
ScheduleTerms Terms(int64_t Loan, double Rate, int64_t Payment, int32_t Term, int64_t Extra = 0,
                    std::vector<LumpSum> Lumps = {}) {
  ScheduleTerms T;
  T.LoanCents = Loan;
  T.AnnualRate = Rate;
  T.PaymentCents = Payment;
  T.Term = Term;
  if (Extra > 0) T.Extras = {{Extra}};
  T.LumpSums = std::move(Lumps);
  return T;
}

const QDate kFirst(2027, 1, 1);

// What the charts get of a schedule paid PerYear times a year from 1 January 2027 (every
// 14 days for 26, monthly for 12), compared with a monthly Plain where given.
ChartSchedule DataOf(const std::vector<ScheduleRow>& Rows, const std::vector<ScheduleRow>& Plain = {},
                     int PerYear = 12) {
  // Dates runs parallel to Rows, and PlainDates to PlainRows. Payments are numbered from 1, so
  // payment 1 falls on kFirst; at 26 a year payment 27 falls 14 x 26 = 364 days later, on 31
  // December 2027.
  ChartSchedule C;
  C.Rows = Rows;
  C.PaymentsPerYear = PerYear;
  C.FirstPayment = kFirst;
  for (const ScheduleRow& R : Rows)
    C.Dates.push_back(PerYear == 26 ? kFirst.addDays(14 * (R.Payment - 1)) : kFirst.addMonths(R.Payment - 1));
  C.PlainRows = Plain;
  for (const ScheduleRow& R : Plain) C.PlainDates.push_back(kFirst.addMonths(R.Payment - 1));
  C.Caption = QStringLiteral("Amortization schedule: 100,000 at 8.75 % for 360 months");
  return C;
}

// The balance line as the schedule has it: the loan, then what is owed after each
// payment, in years from the loan's start.
void CompareBalance(const QLineSeries* Series, const std::vector<ScheduleRow>& Rows, int PerYear = 12) {
  // Needs at least one row. A check that fails returns from this helper alone: the test is marked
  // as failed, but its caller goes on.
  const QList<QPointF> P = Series->points();
  QCOMPARE(P.size(), qsizetype(Rows.size() + 1));
  // The loan itself is in no row. It is what is owed after the first payment plus the principal
  // which that payment took off, so the line has one point more than there are rows.
  QCOMPARE(P[0], QPointF(0, static_cast<double>(Rows[0].BalanceCents + Rows[0].PrincipalCents)));
  for (size_t M = 0; M < Rows.size(); ++M) {
    QCOMPARE(P[static_cast<qsizetype>(M + 1)].y(), static_cast<double>(Rows[M].BalanceCents));
    // The payment's number over the payments in a year: payment 26 of a bi-weekly loan and payment
    // 12 of a monthly one both stand at 1.0.
    QCOMPARE(P[static_cast<qsizetype>(M + 1)].x(), static_cast<double>(Rows[M].Payment) / PerYear);
  }
}

// Each year's bars and the interest so far, summed here from the payments that fall in
// each year counted from the first payment's date.
void CompareYears(const ScheduleCharts& C, const std::vector<ScheduleRow>& Rows, int PerYear = 12) {
  // Used for its dates. They must be those the charts were given, so PerYear has to match the
  // schedule's frequency.
  const ChartSchedule Data = DataOf(Rows, {}, PerYear);
  // Counts the whole years gone by since kFirst: 31 December 2027 is still in year 0, and 1
  // January 2028 is in year 1.
  const auto YearOf = [](const QDate& Date) {
    int Y = 0;
    while (kFirst.addYears(Y + 1) <= Date) ++Y;
    return Y;
  };
  // The last payment's year sets the count, so a last year with a single payment still gets its
  // bar: 25 monthly payments make three bars.
  const qsizetype Years = YearOf(Data.Dates.back()) + 1;
  QCOMPARE(C.setPrincipal->count(), Years);
  QCOMPARE(C.setInterest->count(), Years);
  QCOMPARE(C.srsInterestSoFar->count(), Years);
  int64_t SoFar = 0;
  for (qsizetype Y = 0; Y < Years; ++Y) {
    int64_t Principal = 0, Interest = 0;
    for (size_t I = 0; I < Rows.size(); ++I)
      if (YearOf(Data.Dates[I]) == Y) {
        Principal += Rows[I].PrincipalCents;
        Interest += Rows[I].InterestCents;
      }
    SoFar += Interest;
    QCOMPARE(C.setPrincipal->at(Y), static_cast<double>(Principal));
    QCOMPARE(C.setInterest->at(Y), static_cast<double>(Interest));
    QCOMPARE(C.srsInterestSoFar->at(Y), QPointF(static_cast<double>(Y), static_cast<double>(SoFar)));
  }
  // A row that fell in none of the years would make this sum smaller than the total taken over the
  // rows directly.
  QCOMPARE(SoFar, Totals(Rows).InterestCents);
}

// The values an amount axis labels, as fractions of its range.
QList<double> Marks(const QChart* Chart, Qt::Alignment Side) {
  // Fractions let two axes with different amounts be compared: a label of 50,000 on a scale up to
  // 100,000 gives 0.5, and so does 10,000 on a scale up to 20,000.
  QList<double> At;
  for (QAbstractAxis* Axis : Chart->axes())
    if (Axis->alignment() == Side)
      if (auto* Category = qobject_cast<QCategoryAxis*>(Axis))
        for (const QString& Label : Category->categoriesLabels())
          At << Category->endValue(Label) / Category->max();
  return At;
}

// Every text the scene draws.
QStringList SceneTexts(const QGraphicsScene& Scene) {
  // The scene may hold two classes of text item that share no call for their text, so both are
  // tried. A label that was cut short comes back as cut, unlike those that Labels() reads from the
  // axis.
  QStringList Texts;
  for (const QGraphicsItem* Item : Scene.items()) {
    if (const auto* Text = qgraphicsitem_cast<const QGraphicsTextItem*>(Item))
      Texts << Text->toPlainText();
    else if (const auto* Simple = qgraphicsitem_cast<const QGraphicsSimpleTextItem*>(Item))
      Texts << Simple->text();
  }
  return Texts;
}

// The texts the axis was given, not what is drawn of them. The first category axis on that side
// answers; with none there the list is empty, as it is for an axis without labels.
QStringList Labels(const QChart* Chart, Qt::Alignment Side) {
  for (QAbstractAxis* Axis : Chart->axes())
    if (Axis->alignment() == Side)
      if (auto* Category = qobject_cast<QCategoryAxis*>(Axis)) return Category->categoriesLabels();
  return {};
}

// How many pixels inside Plot are Colour, or so near it that only antialiasing tells them
// apart; the series' colours are far from each other and from the background.
int Pixels(const QImage& Image, const QRectF& Plot, const QColor& Colour) {
  // Three pixels are taken off each side so that the plot's border is not counted. The rest is
  // held within the image, since pixelColor needs a valid position.
  const QRect Inside = Plot.toAlignedRect().adjusted(3, 3, -3, -3).intersected(Image.rect());
  int Count = 0;
  for (int Y = Inside.top(); Y <= Inside.bottom(); ++Y)
    for (int X = Inside.left(); X <= Inside.right(); ++X) {
      const QColor P = Image.pixelColor(X, Y);
      const int R = P.red() - Colour.red(), G = P.green() - Colour.green(), B = P.blue() - Colour.blue();
      // The squared distance spares a root: 24 x 24 = 576. A colour 13 off in each channel gives
      // 507 and counts; one 14 off gives 588 and does not.
      if (R * R + G * G + B * B <= 24 * 24) ++Count;
    }
  return Count;
}

// A colour with alpha as it shows over Background.
QColor Over(const QColor& Colour, const QColor& Background) {
  // Each channel is the colour's share plus what shows through: black at alpha 0.25 over white
  // gives 0 x 0.25 + 1 x 0.75 = 0.75, a light grey. The result is opaque, like the pixels of a
  // shot.
  const double A = Colour.alphaF();
  return QColor::fromRgbF(Colour.redF() * A + Background.redF() * (1 - A),
                          Colour.greenF() * A + Background.greenF() * (1 - A),
                          Colour.blueF() * A + Background.blueF() * (1 - A));
}

QImage Shot(QChartView* View) { return View->grab().toImage().convertToFormat(QImage::Format_RGB32); }

}  // namespace

// The tests work at three levels: ScheduleCharts laid out in a bare scene, the TScheduleChart
// widget given its data by SetSchedule, and the TfrmSchedule window driven by keys and clicks.
// QTest runs initTestCase before the others, so the maker of charts is set by the time a window is
// built.
class ScheduleChartTest : public QObject {
  Q_OBJECT

 private slots:
  // The charts are linked in here, not loaded.
  void initTestCase() { UseScheduleCharts(MakeScheduleChart); }
  void seriesHoldTheScheduleFigures_data();
  void seriesHoldTheScheduleFigures();
  void chartsFollowTheExtras();
  void timeIsInYearsWhateverTheFrequency();
  void costsStackOnTheYearsBars();
  void shortLoansAreToldInMonths_data();
  void shortLoansAreToldInMonths();
  void rightScaleLinesUpWithTheGrid_data();
  void rightScaleLinesUpWithTheGrid();
  void printedLabelsAreNeverCutShort_data();
  void printedLabelsAreNeverCutShort();
  void axesAreInTheUsersMoneyAndInYears();
  void tipsNameThePaymentOrYearAndItsAmounts();
  void everySeriesIsDrawn_data();
  void everySeriesIsDrawn();
  void noScheduleLeavesNoChart();
  void chartsFreeEverySeries();
  void chartSavesAsPngAndSvg();
  void chartPrintsAboveTheTable();
};

void ScheduleChartTest::seriesHoldTheScheduleFigures_data() {
  QTest::addColumn<int64_t>("Loan");
  QTest::addColumn<double>("Rate");
  QTest::addColumn<int64_t>("Payment");
  QTest::addColumn<int>("Term");
  QTest::addColumn<int64_t>("Extra");
  QTest::addColumn<int>("LumpMonth");
  QTest::addColumn<int64_t>("Lump");
  QTest::newRow("30 years") << int64_t{10000000} << 8.75 << int64_t{78670} << 360 << int64_t{0} << 0
                            << int64_t{0};
  QTest::newRow("extra and lump sum")
      << int64_t{10000000} << 8.75 << int64_t{78670} << 360 << int64_t{10000} << 12 << int64_t{500000};
  // A last year of a single payment: past two years, time is told in years.
  QTest::newRow("25 months") << int64_t{240000} << 0.0 << int64_t{9600} << 0 << int64_t{0} << 0 << int64_t{0};
  QTest::newRow("999 months") << int64_t{10000000} << 8.1 << int64_t{67582} << 0 << int64_t{0} << 0
                              << int64_t{0};
}

void ScheduleChartTest::seriesHoldTheScheduleFigures() {
  QFETCH(int64_t, Loan);
  QFETCH(double, Rate);
  QFETCH(int64_t, Payment);
  QFETCH(int, Term);
  QFETCH(int64_t, Extra);
  QFETCH(int, LumpMonth);
  QFETCH(int64_t, Lump);
  const std::vector<ScheduleRow> Plain = Amortize(Terms(Loan, Rate, Payment, Term));
  const bool Extras = Extra > 0 || Lump > 0;
  std::vector<LumpSum> Lumps;
  if (Lump > 0) Lumps.push_back({LumpMonth, Lump});
  const std::vector<ScheduleRow> Rows = Amortize(Terms(Loan, Rate, Payment, Term, Extra, Lumps));
  const NumberLocale Locale;
  TScheduleChart Chart(Locale);
  // The plain schedule is handed over only when there are extras to compare it with. Otherwise the
  // second line and the gap must be hidden, and the line must hold no points.
  Chart.SetSchedule(DataOf(Rows, Extras ? Plain : std::vector<ScheduleRow>()));
  QVERIFY(!Chart.Figures().InMonths);
  const ScheduleCharts& C = Chart.Charts();
  CompareBalance(C.srsBalance, Rows);
  CompareYears(C, Rows);
  QCOMPARE(C.srsPlainBalance->isVisible(), Extras);
  QCOMPARE(C.srsSaving->isVisible(), Extras);
  if (Extras) {
    CompareBalance(C.srsPlainBalance, Plain);
    // The shaded gap runs between the two lines.
    QCOMPARE(C.srsSaving->upperSeries()->points(), C.srsPlainBalance->points());
    QCOMPARE(C.srsSaving->lowerSeries()->points(), C.srsBalance->points());
  } else {
    QCOMPARE(C.srsPlainBalance->count(), 0);
  }
}

void ScheduleChartTest::chartsFollowTheExtras() {
  RecordingPresenter Boxes;
  ScheduleContext Context;
  Context.FirstPayment = kFirst;
  TfrmSchedule S(kMortgage, Context, NumberLocale());
  auto* Chart = Child<TScheduleChart>(&S, "chtSchedule");
  const ScheduleCharts& C = Chart->Charts();
  CompareBalance(C.srsBalance, S.Rows());
  QVERIFY(!C.srsPlainBalance->isVisible());

  // Out of sight the charts wait; in sight they follow every change.
  Type(Child<TNumEdit>(&S, "edtExtra"), QStringLiteral("100"));
  QTest::mouseClick(Child<QPushButton>(&S, "btnExtraAdd"), Qt::LeftButton);
  // The page with the charts is not in front yet, so they still show the loan from before the
  // extra, which is what PlainRows() gives now.
  CompareBalance(C.srsBalance, S.PlainRows());
  // Bringing the page to the front makes the charts catch up. It stays there, so the later checks
  // can follow a change directly.
  Child<QTabWidget>(&S, "tabPages")->setCurrentWidget(Child<QWidget>(&S, "tsChart"));
  CompareBalance(C.srsBalance, S.Rows());
  Child<QTreeWidget>(&S, "lstExtras")->setCurrentItem(Child<QTreeWidget>(&S, "lstExtras")->topLevelItem(0));
  QTest::mouseClick(Child<QPushButton>(&S, "btnExtraRemove"), Qt::LeftButton);
  CompareBalance(C.srsBalance, S.PlainRows());

  Type(Child<TNumEdit>(&S, "edtExtra"), QStringLiteral("100"));
  QTest::mouseClick(Child<QPushButton>(&S, "btnExtraAdd"), Qt::LeftButton);
  // Makes sure that the extra shortened the loan; with equal schedules the next checks could not
  // tell the two lines apart.
  QVERIFY(S.Rows().size() < S.PlainRows().size());
  CompareBalance(C.srsBalance, S.Rows());
  CompareYears(C, S.Rows());
  QVERIFY(C.srsPlainBalance->isVisible());
  CompareBalance(C.srsPlainBalance, S.PlainRows());
  QCOMPARE(C.srsPlainBalance->name(), QStringLiteral("Without the extras"));

  Type(Child<QLineEdit>(&S, "edtLumpMonth"), QStringLiteral("24"));
  Type(Child<TNumEdit>(&S, "edtLumpAmount"), QStringLiteral("20000"));
  QTest::mouseClick(Child<QPushButton>(&S, "btnLumpAdd"), Qt::LeftButton);
  QCOMPARE(S.Terms().LumpSums.size(), size_t{1});
  CompareBalance(C.srsBalance, S.Rows());
  CompareYears(C, S.Rows());

  // Back to the case as it is: one line again.
  auto* Lumps = Child<QTreeWidget>(&S, "lstLumpSums");
  Lumps->setCurrentItem(Lumps->topLevelItem(0));
  QTest::mouseClick(Child<QPushButton>(&S, "btnLumpRemove"), Qt::LeftButton);
  auto* Extras = Child<QTreeWidget>(&S, "lstExtras");
  Extras->setCurrentItem(Extras->topLevelItem(0));
  QTest::mouseClick(Child<QPushButton>(&S, "btnExtraRemove"), Qt::LeftButton);
  QVERIFY(S.Terms().LumpSums.empty());
  QVERIFY(S.Terms().Extras.empty());
  CompareBalance(C.srsBalance, S.PlainRows());
  QVERIFY(!C.srsPlainBalance->isVisible());

  // Another first payment: the years count from it.
  Child<QDateEdit>(&S, "edtFirstPayment")->setDate(QDate(2030, 5, 10));
  QVERIFY(C.Balance()->axes(Qt::Horizontal).first()->titleText().contains(ShortDateText(QDate(2030, 5, 10))));
  // Tips count from 0, so 1 is the second year. It is told from 10 May 2031 to its last payment on
  // 10 April 2032, not to the day before the next anniversary.
  QVERIFY(Chart->PeriodTip(1).startsWith(
      QStringLiteral("Year 2: %1 to %2")
          .arg(ShortDateText(QDate(2031, 5, 10)), ShortDateText(QDate(2032, 4, 10)))));
  QVERIFY(Boxes.Shown.empty());
}

void ScheduleChartTest::timeIsInYearsWhateverTheFrequency() {
  // Every 14 days: the line ends 780 payments, 30 years, on; the first year from 1 January
  // holds 27 payments (the 27th on 31 December), and every year the payments that fall in it.
  ScheduleSetup Setup = SetupOf(kMortgage, kFirst);
  Setup.Frequency = PaymentFrequency::BiWeekly;
  const std::vector<ScheduleRow> Rows = Amortize(TermsOf(Setup));
  const std::vector<ScheduleRow> Plain = Amortize(PlainTermsOf(Setup));
  const NumberLocale Locale;
  TScheduleChart Chart(Locale);
  Chart.SetSchedule(ChartScheduleOf(Setup, Rows, Plain, Locale));
  const ScheduleCharts& C = Chart.Charts();
  CompareBalance(C.srsBalance, Rows, 26);
  // The axis goes by the payment's number, not by its date: 780 / 26 is exactly 30, although the
  // last payment falls 14 x 779 days after the first, a little under 30 years.
  QCOMPARE(C.srsBalance->points().back().x(), 30.0);
  CompareYears(C, Rows, 26);
  QCOMPARE(Chart.Figures().Periods.front().Payments, 27);
  QCOMPARE(Chart.Figures().Periods.front().To, QDate(2027, 12, 31));
  // The plain monthly schedule on the same axis, named as what it is.
  CompareBalance(C.srsPlainBalance, Plain);
  QCOMPARE(C.srsPlainBalance->name(), QStringLiteral("Plain monthly"));
  QVERIFY(C.srsSaving->isVisible());
  QVERIFY(Chart.PeriodTip(0).contains(QStringLiteral(", 27 payments")));
  QVERIFY(Chart.PaymentTip(27).startsWith(
      QStringLiteral("Payment 27, %1\nStill owed: ").arg(DateText(QDate(2027, 12, 31)))));
  // Plain[11] is monthly payment 12, of 1 December 2027, the last one made by 31 December. The tip
  // matches the two schedules by time, not by payment number, or it would set payment 27 against
  // payment 27.
  QVERIFY(Chart.PaymentTip(27).contains(QStringLiteral("Plain monthly: ") +
                                        AmountText(Plain[11].BalanceCents, Locale)));
}

void ScheduleChartTest::costsStackOnTheYearsBars() {
  // Bi-weekly with tax, insurance, dues and mortgage insurance: each year's bar holds what
  // its payments carry beside principal and interest, summed here by the payments' dates.
  ScheduleSetup Setup = SetupOf(kMortgage, kFirst);
  Setup.Frequency = PaymentFrequency::BiWeekly;
  Setup.Costs.HomePriceCents = 12500000;
  Setup.Costs.PropertyTaxCentsPerYear = 300000;
  Setup.Costs.InsuranceCentsPerYear = 120000;
  Setup.Costs.HoaCentsPerMonth = 5000;
  Setup.Costs.PmiPercentPerYear = 0.5;
  const std::vector<ScheduleRow> Rows = Amortize(TermsOf(Setup));
  // One row of costs for each payment, in the order of Rows; the sums below use the same index for
  // both.
  const std::vector<CostRow> Costs = PaymentCosts(TermsOf(Setup), Rows, Setup.Costs);
  const NumberLocale Locale;
  TScheduleChart Chart(Locale);
  Chart.SetSchedule(ChartScheduleOf(Setup, Rows, {}, Locale));
  const ScheduleCharts& C = Chart.Charts();
  QVERIFY(C.srsYears->barSets().contains(C.setCosts));
  CompareYears(C, Rows, 26);
  // A zero for each bar drawn. The at() below throws if a payment falls in a year that has no bar.
  std::vector<int64_t> Years(static_cast<size_t>(C.setCosts->count()));
  int64_t Tallest = 0;
  for (size_t I = 0; I < Rows.size(); ++I) {
    const QDate Date = PaymentDateOf(Setup, Rows[I].Payment);
    int Y = 0;
    while (kFirst.addYears(Y + 1) <= Date) ++Y;
    // TotalCents includes the loan payment, so what was paid on the loan is taken off to leave the
    // costs.
    Years.at(static_cast<size_t>(Y)) += Costs[I].TotalCents - Rows[I].PaidCents;
  }
  for (size_t Y = 0; Y < Years.size(); ++Y) {
    QCOMPARE(C.setCosts->at(static_cast<qsizetype>(Y)), static_cast<double>(Years[Y]));
    // The bars are stacked, so a year's height is the sum of its three parts, not the largest of
    // them.
    Tallest = std::max<int64_t>(Tallest, static_cast<int64_t>(C.setPrincipal->at(static_cast<qsizetype>(Y)) +
                                                              C.setInterest->at(static_cast<qsizetype>(Y))) +
                                             Years[Y]);
  }
  // 27 payments in the first year: 27 x (115.38 + 46.15 + 23.08 + 19.23).
  QCOMPARE(Years[0], int64_t{27 * 20384});
  // The scale reaches the tallest bar, the tip tells the costs and all that is paid.
  QVERIFY(C.Years()->axes(Qt::Vertical).first()->property("max").toDouble() >= static_cast<double>(Tallest));
  QVERIFY(Chart.PeriodTip(0).contains(QStringLiteral("Taxes, insurance, PMI and HOA: ") +
                                      AmountText(Years[0], Locale)));
  QCOMPARE(C.Years()->title(), QStringLiteral("Principal, interest and costs paid each year"));
  // Drawn in a colour of its own.
  Chart.resize(900, 700);
  Chart.show();
  QVERIFY(QTest::qWaitForWindowExposed(&Chart));
  QCoreApplication::processEvents();
  QVERIFY(Pixels(Shot(Chart.YearsView()), C.Years()->plotArea(), C.Colours().Costs) > 1000);
  // Without costs the bars are principal and interest again.
  Setup.Costs = HomeCosts();
  // The same charts are filled again. The set of costs must be taken out of the series, not merely
  // emptied, or the legend would keep a third entry.
  Chart.SetSchedule(ChartScheduleOf(Setup, Rows, {}, Locale));
  QVERIFY(!C.srsYears->barSets().contains(C.setCosts));
  QCOMPARE(C.Years()->legend()->markers(C.srsYears).size(), 2);
  QVERIFY(!Chart.PeriodTip(0).contains(QLatin1String("HOA")));
  QCOMPARE(C.Years()->title(), QStringLiteral("Principal and interest paid each year"));
}

void ScheduleChartTest::shortLoansAreToldInMonths_data() {
  QTest::addColumn<int>("Months");
  QTest::addColumn<bool>("InMonths");
  QTest::addColumn<qint64>("Loan");
  QTest::newRow("one payment") << 1 << true << qint64{500000};
  // Its interest, 100.00, a whole number of the right-hand scale's steps: its point on the
  // top of the scale would stand on the plot's border.
  QTest::newRow("a round interest") << 1 << true << qint64{2000000};
  QTest::newRow("7 months") << 7 << true << qint64{500000};
  // Two years is the longest loan told in months; the row after it, one month longer, goes over to
  // years.
  QTest::newRow("two years") << 24 << true << qint64{500000};
  QTest::newRow("a month more") << 25 << false << qint64{500000};
}

void ScheduleChartTest::shortLoansAreToldInMonths() {
  QFETCH(int, Months);
  QFETCH(bool, InMonths);
  QFETCH(qint64, Loan);
  // The payment is worked out for the length wanted, so the number of bars is known beforehand.
  // With the loan of 20,000.00 the one month's interest is 20,000.00 x 6 % / 12 = 100.00, the
  // round figure that its row needs.
  const std::vector<ScheduleRow> Rows = Amortize(Terms(
      Loan, 6.0, LevelPaymentCents(Loan, 6.0, Months, PaymentFrequency::Monthly, Compounding::EachPayment),
      Months));
  const NumberLocale Locale;
  TScheduleChart Chart(Locale);
  Chart.resize(700, 600);
  Chart.SetSchedule(DataOf(Rows));
  Chart.show();
  QVERIFY(QTest::qWaitForWindowExposed(&Chart));
  const ScheduleCharts& C = Chart.Charts();
  QCOMPARE(Chart.Figures().InMonths, InMonths);
  auto* Time = qobject_cast<QValueAxis*>(C.Balance()->axes(Qt::Horizontal).first());
  QCOMPARE(Time->titleText().startsWith(QLatin1String("Months")), InMonths);
  if (!InMonths) return;
  // A month of the axis for each payment, a bar for each month.
  QCOMPARE(C.srsBalance->points().back().x(), static_cast<double>(Months));
  QCOMPARE(Time->max(), static_cast<double>(Months));
  QCOMPARE(C.setPrincipal->count(), static_cast<qsizetype>(Months));
  QCOMPARE(C.Years()->title(), QStringLiteral("Principal and interest paid each month"));
  QVERIFY(Labels(C.Years(), Qt::AlignBottom).contains(QString::number(Months)));
  QVERIFY(Chart.PeriodTip(0).startsWith(QStringLiteral("Month 1: %1, 1 payment").arg(ShortDateText(kFirst))));
  // The points of the interest paid so far stand inside the plot, the last one too.
  QVERIFY(C.srsInterestSoFar->pointsVisible() || Months >= 4);
  // Asked for by its series, because this chart has two vertical axes: the bars' amounts on the
  // left and the interest so far on the right.
  auto* SoFar = qobject_cast<QCategoryAxis*>(C.Years()->axes(Qt::Vertical, C.srsInterestSoFar).first());
  QVERIFY(SoFar->max() > static_cast<double>(Totals(Rows).InterestCents));
  const QRectF Plot = C.Years()->plotArea();
  // The series is passed along because the bars and this line have scales of their own; without it
  // the point could be placed by the other one.
  const QPointF Last = C.Years()->mapToPosition(C.srsInterestSoFar->points().back(), C.srsInterestSoFar);
  // Four pixels in from the border leave room for the point's own size, not just for its centre.
  QVERIFY2(Plot.adjusted(4, 4, -4, -4).contains(Last),
           qPrintable(QStringLiteral("%1,%2").arg(Last.x()).arg(Last.y())));
}

void ScheduleChartTest::rightScaleLinesUpWithTheGrid_data() {
  QTest::addColumn<QSize>("Size");
  QTest::addColumn<int>("FontPx");
  QTest::addColumn<bool>("Stacked");
  QTest::newRow("window") << QSize(700, 600) << 0 << true;
  QTest::newRow("small window") << QSize(300, 320) << 0 << true;
  QTest::newRow("picture") << QSize(800, 640) << 13 << true;
  QTest::newRow("page") << QSize(695, 300) << 10 << false;
}

void ScheduleChartTest::rightScaleLinesUpWithTheGrid() {
  QFETCH(QSize, Size);
  QFETCH(int, FontPx);
  QFETCH(bool, Stacked);
  const NumberLocale Locale;
  // Different extras change the interest paid in all, so the right-hand scale has to find steps
  // that meet the grid for more than one range.
  for (int64_t Extra : {int64_t{0}, int64_t{10000}, int64_t{123456}}) {
    const std::vector<ScheduleRow> Rows = Amortize(Terms(10000000, 8.75, 78670, 360, Extra));
    ScheduleCharts C(Locale);
    if (FontPx > 0) C.SetFontPx(FontPx);
    C.Fill(ScheduleFigures::Of(DataOf(Rows)));
    // A bare scene takes the place of a window: LayOut is told the size, so a page or a picture
    // can be tried without a screen of that size.
    QGraphicsScene Scene;
    C.LayOut(Scene, QSizeF(Size), Stacked ? Qt::Vertical : Qt::Horizontal);
    const QList<double> Left = Marks(C.Years(), Qt::AlignLeft), Right = Marks(C.Years(), Qt::AlignRight);
    // Without this, two empty lists would pass as lined up.
    QVERIFY(Left.size() >= 2);
    QCOMPARE(Right, Left);
  }
}

void ScheduleChartTest::printedLabelsAreNeverCutShort_data() {
  QTest::addColumn<int>("Months");
  QTest::addColumn<bool>("Costs");  // the bars and the legend carry the costs
  QTest::newRow("30 years") << 360 << false;
  QTest::newRow("40 years") << 480 << false;
  QTest::newRow("999 months") << 999 << false;
  QTest::newRow("7 months") << 7 << false;
  QTest::newRow("30 years with costs") << 360 << true;
  QTest::newRow("7 months with costs") << 7 << true;
}

void ScheduleChartTest::printedLabelsAreNeverCutShort() {
  QFETCH(int, Months);
  QFETCH(bool, Costs);
  const int64_t Loan = 10000000;
  const std::vector<ScheduleRow> Rows = Amortize(Terms(
      Loan, 8.75, LevelPaymentCents(Loan, 8.75, Months, PaymentFrequency::Monthly, Compounding::EachPayment),
      Months));
  ChartSchedule Data = DataOf(Rows);
  // The same 441.67 for every payment, so that the bars get a third part and the legend one entry
  // more to find room for.
  if (Costs) Data.CostCents.assign(Rows.size(), 44167);
  const NumberLocale Locale;
  // As the printed page lays them out: side by side in its band, with its texts.
  for (const auto& [Size, Along] :
       {std::pair{QSizeF(695, 300), Qt::Horizontal}, {QSizeF(320, 500), Qt::Vertical}}) {
    ScheduleCharts C(Locale);
    C.SetFontPx(10);
    C.Fill(ScheduleFigures::Of(Data));
    QGraphicsScene Scene;
    C.LayOut(Scene, Size, Along);
    // What is drawn is set against what the axis was given: a label that was shortened is missing
    // from Texts in its full form.
    const QStringList Texts = SceneTexts(Scene);
    const QStringList Years = Labels(C.Years(), Qt::AlignBottom);
    QVERIFY(!Years.isEmpty());
    for (const QString& Year : Years) QVERIFY2(Texts.contains(Year), qPrintable(Year));
    // Looks through the other texts too, such as titles and the legend, for either form of an
    // ellipsis: three dots or the single character U+2026.
    for (const QString& Text : Texts)
      QVERIFY2(!Text.contains(QLatin1String("...")) && !Text.contains(QChar(0x2026)), qPrintable(Text));
  }
}
void ScheduleChartTest::axesAreInTheUsersMoneyAndInYears() {
  const NumberLocale German{",", ".", ",", ".", "\u20ac", 3, 8};
  RecordingPresenter Boxes;
  ScheduleContext Context;
  Context.FirstPayment = QDate(2027, 1, 1);
  TfrmSchedule S(kMortgage, Context, German);
  const ScheduleCharts& C = Child<TScheduleChart>(&S, "chtSchedule")->Charts();
  const QStringList Amounts = Labels(C.Balance(), Qt::AlignLeft);
  QVERIFY(Amounts.size() >= 2);
  QCOMPARE(Amounts.first(), QStringLiteral("0 \u20ac"));
  QVERIFY2(Amounts.contains(QStringLiteral("100.000 \u20ac")), qPrintable(Amounts.join(QLatin1Char('|'))));
  QVERIFY(Labels(C.Years(), Qt::AlignRight).last().endsWith(QStringLiteral(" \u20ac")));
  // Thirty years from the first payment, named on the axis; the years numbered from 1.
  auto* Years = qobject_cast<QValueAxis*>(C.Balance()->axes(Qt::Horizontal).first());
  QCOMPARE(Years->min(), 0.0);
  QCOMPARE(Years->max(), 30.0);
  QVERIFY(Years->titleText().contains(ShortDateText(QDate(2027, 1, 1))));
  const QStringList Numbered = Labels(C.Years(), Qt::AlignBottom);
  QVERIFY(!Numbered.isEmpty());
  QVERIFY(Numbered.contains(QStringLiteral("30")));
  QVERIFY(Boxes.Shown.empty());
}

void ScheduleChartTest::tipsNameThePaymentOrYearAndItsAmounts() {
  const NumberLocale Locale;
  const std::vector<ScheduleRow> Plain = Amortize(Terms(10000000, 8.75, 78670, 360));
  const std::vector<ScheduleRow> Rows = Amortize(Terms(10000000, 8.75, 78670, 360, 10000));
  TScheduleChart Chart(Locale);
  Chart.SetSchedule(DataOf(Rows, Plain));
  // Tip 0 is the start of the balance line, before any payment is made: both schedules owe the
  // whole loan, and nothing is paid ahead.
  QCOMPARE(Chart.PaymentTip(0), QStringLiteral("Before the first payment\nStill owed: $100,000.00\n"
                                               "Without the extras: $100,000.00\nPaid ahead: $0.00"));
  // Payments count from 1 and rows from 0, so tip 12 belongs to row 11. The amount paid ahead is
  // the plain balance less the balance with the extras.
  QCOMPARE(Chart.PaymentTip(12),
           QStringLiteral("Payment 12, %1\nStill owed: %2\nWithout the extras: %3\nPaid ahead: %4")
               .arg(DateText(QDate(2027, 12, 1)), AmountText(Rows[11].BalanceCents, Locale),
                    AmountText(Plain[11].BalanceCents, Locale),
                    AmountText(Plain[11].BalanceCents - Rows[11].BalanceCents, Locale)));
  // Past the payoff with the extras the tip is of the last payment.
  QVERIFY(Chart.PaymentTip(300).contains(QStringLiteral("Still owed: $0.00")));
  // The last year is partial, and says so.
  const int Last = static_cast<int>(Chart.Figures().Periods.size()) - 1;
  const ChartPeriod& Y = Chart.Figures().Periods.back();
  // The checks below need a last year that is not full. This confirms that the extra of 100.00
  // gives one, should the figures above be changed.
  QVERIFY(Y.Payments < 12);
  QVERIFY2(Chart.PeriodTip(Last).startsWith(QStringLiteral("Year %1: ").arg(Y.Number)),
           qPrintable(Chart.PeriodTip(Last)));
  QVERIFY(Chart.PeriodTip(Last).contains(QStringLiteral(", %1 payments").arg(Y.Payments)));
  QVERIFY(Chart.PeriodTip(Last).contains(QStringLiteral("Interest paid so far: ") +
                                         AmountText(Totals(Rows).InterestCents, Locale)));
  // A year with the usual twelve monthly payments does not mention their number; a partial one
  // does.
  QVERIFY(!Chart.PeriodTip(0).contains(QLatin1String("payments")));
  QVERIFY(Chart.PeriodTip(Last + 1).isEmpty());

  // The pointer anywhere over a plot: the tip of the month or year under it; off the
  // plot, none.
  Chart.resize(700, 600);
  Chart.show();
  QVERIFY(QTest::qWaitForWindowExposed(&Chart));
  QCoreApplication::processEvents();
  const ScheduleCharts& C = Chart.Charts();
  // Goes from a value on the series to the chart, from there to the scene, and from the scene to
  // the view, in whose coordinates the mouse is moved.
  auto Over = [](QChartView* View, QAbstractSeries* Series, QPointF Value) {
    return View->mapFromScene(View->chart()->mapToScene(View->chart()->mapToPosition(Value, Series)));
  };
  // Between the two lines, a year and a half in.
  QTest::mouseMove(Chart.BalanceView()->viewport(),
                   Over(Chart.BalanceView(), C.srsBalance,
                        QPointF(1.5, static_cast<double>(Rows[20].BalanceCents) + 50000)));
  // The time under the pointer picks the payment: 1.5 years x 12 = payment 18.
  QTRY_COMPARE(QToolTip::text(), Chart.PaymentTip(18));
  QTest::mouseMove(Chart.YearsView()->viewport(),
                   Over(Chart.YearsView(), C.srsInterestSoFar, QPointF(2, 1000)));
  // The years stand at 0, 1, 2 on this axis, so x = 2 is the third year and its tip has index 2.
  // QTRY gives the event loop time to handle the move and change the text.
  QTRY_COMPARE(QToolTip::text(), Chart.PeriodTip(2));
  QTest::mouseMove(Chart.YearsView()->viewport(), QPoint(2, 2));
  QTRY_VERIFY(QToolTip::text().isEmpty());
}

void ScheduleChartTest::everySeriesIsDrawn_data() {
  QTest::addColumn<bool>("Dark");
  QTest::newRow("light") << false;
  QTest::newRow("dark") << true;
}

void ScheduleChartTest::everySeriesIsDrawn() {
  QFETCH(bool, Dark);
  RecordingPresenter Boxes;
  ScheduleContext Context;
  Context.FirstPayment = QDate(2027, 1, 1);
  TfrmSchedule S(kMortgage, Context, NumberLocale());
  auto* Chart = Child<TScheduleChart>(&S, "chtSchedule");
  if (Dark) {
    QPalette P = Chart->palette();
    P.setColor(QPalette::Base, QColor(0x20, 0x20, 0x24));
    P.setColor(QPalette::Text, QColor(0xe8, 0xe8, 0xe8));
    Chart->setPalette(P);
  }
  Child<QTabWidget>(&S, "tabPages")->setCurrentWidget(Child<QWidget>(&S, "tsChart"));
  Type(Child<TNumEdit>(&S, "edtExtra"), QStringLiteral("100"));
  QTest::mouseClick(Child<QPushButton>(&S, "btnExtraAdd"), Qt::LeftButton);
  // As large as on a desktop's screen, whatever the test's.
  S.resize(1180, 900);
  S.show();
  QVERIFY(QTest::qWaitForWindowExposed(&S));
  QCoreApplication::processEvents();
  const ScheduleCharts& C = Chart->Charts();
  const ChartColours& Colour = C.Colours();
  QCOMPARE(Colour.Background, Chart->palette().color(QPalette::Base));
  // Blue against orange, and each of them far from the background.
  QVERIFY(Colour.Balance.blue() > Colour.Balance.red() &&
          Colour.PlainBalance.red() > Colour.PlainBalance.blue());
  // Lightness runs from 0 to 255. The lines must be more than 60 away from the background, on the
  // light palette and on the dark one alike.
  for (const QColor& Line : {Colour.Balance, Colour.PlainBalance, Colour.InterestSoFar})
    QVERIFY(std::abs(Line.lightness() - Colour.Background.lightness()) > 60);

  const QImage Balance = Shot(Chart->BalanceView());
  const QRectF BalancePlot = C.Balance()->plotArea();
  QCOMPARE(Pixels(Balance, BalancePlot, Colour.Background) > 0, true);
  // A line covers few pixels, so more than 100 is enough here; filled areas such as the gap and
  // the bars must give more than 1000.
  QVERIFY(Pixels(Balance, BalancePlot, Colour.Balance) > 100);
  QVERIFY(Pixels(Balance, BalancePlot, Colour.PlainBalance) > 100);
  // The background shows through a colour with alpha, so the pixels hold the mix that Over works
  // out, not Colour.Saving itself.
  QVERIFY(Pixels(Balance, BalancePlot, Over(Colour.Saving, Colour.Background)) > 1000);
  const QImage Years = Shot(Chart->YearsView());
  const QRectF YearsPlot = C.Years()->plotArea();
  QVERIFY(Pixels(Years, YearsPlot, Colour.Principal) > 1000);
  QVERIFY(Pixels(Years, YearsPlot, Colour.Interest) > 1000);
  QVERIFY(Pixels(Years, YearsPlot, Colour.InterestSoFar) > 50);

  // Without the extras the second line and the gap are gone from the plot.
  Child<QTreeWidget>(&S, "lstExtras")->setCurrentItem(Child<QTreeWidget>(&S, "lstExtras")->topLevelItem(0));
  QTest::mouseClick(Child<QPushButton>(&S, "btnExtraRemove"), Qt::LeftButton);
  QCoreApplication::processEvents();
  const QImage Plain = Shot(Chart->BalanceView());
  // The balance line must still be found in the new shot, so that the two zeros after it mean
  // missing series and not an empty plot.
  QVERIFY(Pixels(Plain, C.Balance()->plotArea(), Colour.Balance) > 100);
  QCOMPARE(Pixels(Plain, C.Balance()->plotArea(), Colour.PlainBalance), 0);
  QCOMPARE(Pixels(Plain, C.Balance()->plotArea(), Over(Colour.Saving, Colour.Background)), 0);
  QVERIFY(Boxes.Shown.empty());
}

void ScheduleChartTest::noScheduleLeavesNoChart() {
  const NumberLocale Locale;
  TScheduleChart Chart(Locale);
  Chart.resize(700, 600);
  Chart.show();
  QVERIFY(QTest::qWaitForWindowExposed(&Chart));
  const std::vector<ScheduleRow> Plain = Amortize(Terms(10000000, 8.75, 78670, 360));
  const std::vector<ScheduleRow> Rows = Amortize(Terms(10000000, 8.75, 78670, 360, 10000));
  Chart.SetSchedule(DataOf(Rows, Plain));
  QVERIFY(!Chart.Empty());
  const ChartColours Paper = ChartColours::Paper();
  // Shows that the search does find the balance colour in such a picture; without it the zeros
  // counted below would prove nothing.
  const QImage Before = Chart.Image(QSize(800, 640));
  QVERIFY(Pixels(Before, Before.rect(), Paper.Balance) > 100);

  // What the window does when a schedule is refused, and a schedule of no rows.
  for (bool Refused : {true, false}) {
    // Filled again for each pass, or the second would begin with charts that the first had already
    // emptied.
    Chart.SetSchedule(DataOf(Rows, Plain));
    if (Refused)
      Chart.Clear();
    else
      Chart.SetSchedule(DataOf({}));
    QVERIFY(Chart.Empty());
    const ScheduleCharts& C = Chart.Charts();
    // Hiding the series would not do: the points and bars themselves must be gone, so that no old
    // figure can come back with the next schedule.
    QCOMPARE(C.srsBalance->count(), 0);
    QCOMPARE(C.srsPlainBalance->count(), 0);
    QCOMPARE(C.srsSaving->upperSeries()->count(), 0);
    QCOMPARE(C.setPrincipal->count(), 0);
    QCOMPARE(C.setInterest->count(), 0);
    QCOMPARE(C.srsInterestSoFar->count(), 0);
    QVERIFY(Labels(C.Balance(), Qt::AlignLeft).isEmpty());
    QVERIFY(Labels(C.Years(), Qt::AlignBottom).isEmpty());
    QVERIFY(Chart.PaymentTip(1).isEmpty());
    QVERIFY(Chart.PeriodTip(0).isEmpty());
    QVERIFY(Child<QLabel>(&Chart, "lblNoSchedule")->isVisible());
    QVERIFY(!Chart.BalanceView()->isVisible());
    QVERIFY(!Chart.YearsView()->isVisible());
    // Not a trace of the charts in a picture of them, legend and all.
    const QImage After = Chart.Image(QSize(800, 640));
    for (const QColor& Colour : {Paper.Balance, Paper.PlainBalance, Paper.Principal, Paper.Interest})
      QCOMPARE(Pixels(After, After.rect(), Colour), 0);
  }
}

// Every window, saved picture and printed page makes a pair of charts: nothing of them may
// outlive it, the lines that bound the shaded gap included.
void ScheduleChartTest::chartsFreeEverySeries() {
  // A QPointer turns null when its object is deleted, so the parts can still be asked about after
  // the charts have gone, where a plain pointer would dangle.
  std::vector<QPointer<QObject>> Parts;
  {
    const NumberLocale Locale;
    ScheduleCharts C(Locale);
    // Both schedules are given, so that the two lines bounding the gap are filled as well when
    // they are freed.
    C.Fill(ScheduleFigures::Of(DataOf(Amortize(Terms(10000000, 8.75, 78670, 360, 10000)),
                                      Amortize(Terms(10000000, 8.75, 78670, 360)))));
    for (QObject* Part : std::initializer_list<QObject*>{
             C.Balance(), C.Years(), C.srsBalance, C.srsPlainBalance, C.srsSaving, C.srsSaving->upperSeries(),
             C.srsSaving->lowerSeries(), C.srsYears, C.setPrincipal, C.setInterest, C.srsInterestSoFar}) {
      // A part that was null from the start would pass the check after the block, so that is ruled
      // out here.
      QVERIFY(Part);
      Parts.emplace_back(Part);
    }
  }
  for (const QPointer<QObject>& Part : Parts)
    QVERIFY2(Part.isNull(), Part ? Part->metaObject()->className() : "");
}

void ScheduleChartTest::chartSavesAsPngAndSvg() {
  QTemporaryDir Dir;
  RecordingPresenter Boxes;
  ScheduleContext Context;
  Context.FirstPayment = QDate(2027, 1, 1);
  TfrmSchedule S(kMortgage, Context, NumberLocale());
  QString Answer;
  QString Offered;
  // Answer and Offered are captured by reference, so one handler serves the three saves with a new
  // path each time. It must be taken down before they go out of scope, as the test's last line
  // does.
  SetSaveQuestion([&](QWidget*, const QString&, const QString& Suggested, const QString&) {
    Offered = Suggested;
    return Answer;
  });
  auto* Save = Child<QPushButton>(&S, "btnSaveChart");
  QVERIFY(Save->isEnabled());

  // No suffix: a PNG file.
  Answer = Dir.filePath(QStringLiteral("chart"));
  QTest::mouseClick(Save, Qt::LeftButton);
  QVERIFY2(Offered.endsWith(QStringLiteral("/Schedule 100,000 at 8.75 % for 360 months.png")),
           qPrintable(Offered));
  QImageReader Reader(Dir.filePath(QStringLiteral("chart.png")));
  QCOMPARE(Reader.format(), QByteArray("png"));
  const QImage Png = Reader.read();
  QVERIFY(!Png.isNull());
  QVERIFY(Png.width() >= 800 && Png.height() >= 640);
  QVERIFY(Pixels(Png, Png.rect(), ChartColours::Paper().Balance) > 100);
  QVERIFY(Pixels(Png, Png.rect(), ChartColours::Paper().Interest) > 100);

  Answer = Dir.filePath(QStringLiteral("chart.svg"));
  QTest::mouseClick(Save, Qt::LeftButton);
  QSvgRenderer Svg(Answer);
  QVERIFY(Svg.isValid());
  QVERIFY(Svg.defaultSize().width() >= 800);
  // A picture on its own says what loan it is of, above the charts.
  QFile SvgFile(Answer);
  QVERIFY(SvgFile.open(QIODevice::ReadOnly));
  const QByteArray SvgText = SvgFile.readAll();
  const QByteArray Caption = "Amortization schedule: 100,000 at 8.75 % for 360 months, first payment ";
  QVERIFY2(SvgText.count(Caption) >= 2, SvgText.left(2000).constData());  // its title and its text
  // The top 30 rows of pixels belong to the caption: they must hold black text and nothing of the
  // balance line, which would mean that the chart runs into it.
  const QImage Top = Png.copy(0, 0, Png.width(), 30);
  QVERIFY(Pixels(Top, Top.rect(), Qt::black) > 20);
  QCOMPARE(Pixels(Top, Top.rect(), ChartColours::Paper().Balance), 0);

  // A file that cannot be written is told, and nothing is left behind.
  QVERIFY(Boxes.Shown.empty());
  // The folder does not exist, so the file cannot be created. No box was shown up to here, which
  // is why exactly one is expected now.
  Answer = Dir.filePath(QStringLiteral("no such folder/chart.png"));
  QTest::mouseClick(Save, Qt::LeftButton);
  QCOMPARE(Boxes.Shown.size(), size_t{1});
  QVERIFY(Boxes.Shown[0].Text.startsWith(QStringLiteral("Unable to write to")));
  QVERIFY(!QFile::exists(Answer));
  SetSaveQuestion(nullptr);
}

void ScheduleChartTest::chartPrintsAboveTheTable() {
  RecordingPresenter Boxes;
  ScheduleContext Context;
  Context.FirstPayment = QDate(2027, 1, 1);
  TfrmSchedule S(kMortgage, Context, NumberLocale());
  Type(Child<TNumEdit>(&S, "edtExtra"), QStringLiteral("100"));
  QTest::mouseClick(Child<QPushButton>(&S, "btnExtraAdd"), Qt::LeftButton);
  // 816 by 1056 is US Letter paper at 96 dots an inch. The time is fixed too, so that the pages do
  // not depend on the clock.
  const PreparedPages Pages = S.PreparePages(QSizeF(816, 1056), QDateTime(QDate(2027, 1, 1), QTime(12, 0)));
  QVERIFY(Pages.Count() > 1);
  const PageItem* Chart = nullptr;
  double FirstHeading = 0;
  for (const PageItem& Item : Pages.Pages[0].Items) {
    if (Item.Name == QLatin1String("imgChart")) Chart = &Item;
    if (Item.Name == QLatin1String("lblHeading1")) FirstHeading = Item.Rect.top();
  }
  QVERIFY(Chart);
  QCOMPARE(Chart->Kind, PageItem::ItemKind::Drawing);
  // With no heading found FirstHeading is still 0 and this check fails, so a table missing from
  // the page is not overlooked.
  QVERIFY(Chart->Rect.bottom() <= FirstHeading);
  QVERIFY(Chart->Rect.width() > 600 && Chart->Rect.height() > 200);
  for (int P = 1; P < Pages.Count(); ++P)
    for (const PageItem& Item : Pages.Pages[static_cast<size_t>(P)].Items)
      QVERIFY(Item.Name != QLatin1String("imgChart"));

  // Drawn where the page puts it, in the colours of paper: as the preview draws it (a
  // picture kept for the screen, twice over), and as a printer does (drawn anew, here
  // recorded and played back).
  const ChartColours Paper = ChartColours::Paper();
  // Passes 0 and 1 draw straight onto the image, the second time with the picture that may have
  // been kept from the first. Pass 2 records into a QPicture, which is not a raster image, as a
  // printer is not, and plays it back.
  for (int Way = 0; Way < 3; ++Way) {
    QImage Page(816, 1056, QImage::Format_RGB32);
    Page.fill(Qt::white);
    QPainter Painter(&Page);
    if (Way < 2) {
      DrawPage(Painter, Pages, 0, 1.0);
    } else {
      QPicture Recorded;
      QPainter Recorder(&Recorded);
      DrawPage(Recorder, Pages, 0, 1.0);
      // The recording is complete once its painter has ended, so this must come before it is
      // played back.
      Recorder.end();
      Painter.drawPicture(0, 0, Recorded);
    }
    Painter.end();
    // The page was drawn at a scale of 1.0 onto an image of its own size, so Chart->Rect can be
    // used as pixels without converting it.
    QVERIFY(Pixels(Page, Chart->Rect, Paper.Balance) > 100);
    QVERIFY(Pixels(Page, Chart->Rect, Paper.Interest) > 100);
    // This band runs from the page's top to the chart, and the next from the chart to the bottom.
    // The line's colour in either would mean that the chart was drawn outside its place.
    QCOMPARE(Pixels(Page, QRectF(0, 0, 816, Chart->Rect.top()), Paper.Balance), 0);
    QCOMPARE(Pixels(Page, QRectF(0, Chart->Rect.bottom(), 816, 1056 - Chart->Rect.bottom()), Paper.Balance),
             0);
  }
}

QTEST_MAIN(ScheduleChartTest)
#include "schedulechart_test.moc"
