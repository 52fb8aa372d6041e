// The refinance window, driven from a schedule window as a user drives it: the break-even
// of a hand-worked case with its costs paid in cash and added to the loan, one that never
// pays, a refinance at or after the last payment refused with a message, the next payment
// after today to start from, the new loan opened as a schedule and compared, and a window
// that follows its schedule and goes with it.
#include "compare/frmrefinance.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

#include "compare/comparemodel.h"
#include "info/help.h"
#include "tests/compare/comparefixture.h"
#include "widgets/numedit.h"
#include "widgets/radiogroup.h"

using namespace quorbel;
using namespace quorbel::testing;

namespace {

QString Label(const QWidget* W, const char* Name) { return Child<QLabel>(W, Name)->text(); }

struct RecordingHelp : HelpBackend {
  std::vector<int> Topics;
  void Request(HelpCommand, int Data, const QString&, QWidget*) override { Topics.push_back(Data); }
};

TfrmRefinance* OpenRefinance(TfrmSchedule* S) {
  QTest::mouseClick(Child<QPushButton>(S, "btnRefinance"), Qt::LeftButton);
  auto* R = S->findChild<TfrmRefinance*>();
  if (R && !Activate(R)) qWarning("the refinance window did not become active");
  return R;
}

// The offer of 6.5 % over 300 months with a point and 2,000.00 of fees, from payment 61.
void TypeOffer(TfrmRefinance* R, bool Financed) {
  Type(Child<TFnpNumericEdit>(R, "edtFromPayment"), QStringLiteral("61"));
  Type(Child<TFnpNumericEdit>(R, "edtNewRate"), QStringLiteral("6.5"));
  Type(Child<TFnpNumericEdit>(R, "edtNewTerm"), QStringLiteral("300"));
  Type(Child<TFnpNumericEdit>(R, "edtPoints"), QStringLiteral("1"));
  Type(Child<TNumEdit>(R, "edtFees"), QStringLiteral("2000"));
  QTest::mouseClick(Child<TRadioGroup>(R, "rgCosts")->Button(Financed ? 1 : 0), Qt::LeftButton);
  QCoreApplication::processEvents();
}

const QString kMinus = QString(QChar(0x2212));

}  // namespace

class FrmRefinanceTest : public QObject {
  Q_OBJECT

 private slots:
  void breakEvenOfAHandWorkedCase_data();
  void breakEvenOfAHandWorkedCase();
  void aRefinanceThatNeverPaysSaysSo();
  void refusedAtOrAfterTheLastPayment_data();
  void refusedAtOrAfterTheLastPayment();
  void startsWithTheNextPaymentAfterToday();
  void newLoanOpensAsAScheduleAndJoinsTheComparison();
  void followsItsScheduleAndGoesWithIt();
};

// 100,000.00 at 8.75 % paying 786.70 owes 95,688.99 before payment 61 (January 1, 2031).
// In cash: 956.89 of points and 2,000.00 of fees; the new loan of 95,688.99 pays 646.10,
// 140.60 less, and has saved 2,952.60 after 21 payments, 3,093.20 after 22. Added to the
// loan: 98,675.75 is the least loan that leaves 97,688.99 once its points (986.76) are
// taken; it pays 666.27, 120.43 less, and has saved 2,890.32 after 24 payments, 3,010.75
// after 25, against 2,986.76.
void FrmRefinanceTest::breakEvenOfAHandWorkedCase_data() {
  QTest::addColumn<bool>("Financed");
  QTest::addColumn<QStringList>("Figures");
  QTest::newRow("paid in cash") << false
                                << QStringList{
                                       "$646.10 monthly, 300 payments",
                                       kMinus + "$140.60 (lower)",
                                       "Paid at closing:",
                                       "$2,956.89 (points $956.89, fees $2,000.00)",
                                       "payment 22 of the new loan, 1 October 2032",
                                       "$98,140.18",
                                       "$196,786.06",
                                       "Refinancing pays for itself from October 2032 on: from then on the "
                                       "payments it saves come to more than its $2,956.89 of points and "
                                       "fees. In all it costs $39,224.91 less than keeping the loan."};
  QTest::newRow("added to the loan") << true
                                     << QStringList{
                                            "$666.27 monthly, 300 payments",
                                            kMinus + "$120.43 (lower)",
                                            "New loan:",
                                            "$98,675.75 (points and fees of $2,986.76 added)",
                                            "payment 25 of the new loan, 1 January 2033",
                                            "$101,202.13",
                                            "$199,877.88",
                                            "Refinancing pays for itself from January 2033 on: from then on "
                                            "the payments it saves come to more than its $2,986.76 of "
                                            "points and fees. In all it costs $36,133.09 less than keeping "
                                            "the loan."};
}

void FrmRefinanceTest::breakEvenOfAHandWorkedCase() {
  QFETCH(bool, Financed);
  QFETCH(QStringList, Figures);
  CompareFixture F;
  TfrmSchedule* S = F.Open(ThirtyYears());
  QCOMPARE(Child<QPushButton>(S, "btnRefinance")->text(), QStringLiteral("Refinance..."));
  TfrmRefinance* R = OpenRefinance(S);
  QVERIFY(R && R->isVisible());
  TypeOffer(R, Financed);
  QVERIFY2(F.Boxes.Shown.empty(), qPrintable(F.Texts().join('\n')));
  QCOMPARE(Label(R, "lblFrom"), QStringLiteral("1 January 2031: $95,688.99 still owed"));
  QCOMPARE(Label(R, "lblOldPayment"), QStringLiteral("$786.70"));
  QCOMPARE(Label(R, "lblNewPayment"), Figures[0]);
  QCOMPARE(Label(R, "lblPaymentChange"), Figures[1]);
  QCOMPARE(Label(R, "Label11"), Figures[2]);
  QCOMPARE(Label(R, "lblClosing"), Figures[3]);
  QCOMPARE(Label(R, "lblBreakEven"), Figures[4]);
  // The rest of the old loan, payments 61 to 360, either way.
  QCOMPARE(Label(R, "lblOldInterest"), QStringLiteral("$140,321.98"));
  QCOMPARE(Label(R, "lblNewInterest"), Figures[5]);
  QCOMPARE(Label(R, "lblKeepCost"), QStringLiteral("$236,010.97"));
  QCOMPARE(Label(R, "lblRefinanceCost"), Figures[6]);
  QCOMPARE(Label(R, "lblVerdict"), Figures[7]);
}

void FrmRefinanceTest::aRefinanceThatNeverPaysSaysSo() {
  CompareFixture F;
  TfrmRefinance* R = OpenRefinance(F.Open(ThirtyYears()));
  TypeOffer(R, false);
  // At 9.5 % the new payment is above the old one from the start.
  Type(Child<TFnpNumericEdit>(R, "edtNewRate"), QStringLiteral("9.5"));
  QCOMPARE(Label(R, "lblBreakEven"), QStringLiteral("never"));
  QVERIFY(
      Label(R, "lblVerdict")
          .startsWith(QStringLiteral("Refinancing never pays for itself: the payments it saves never come to "
                                     "its $2,956.89 of points and fees for good.")));
  QVERIFY(Label(R, "lblPaymentChange").endsWith(QStringLiteral("(higher)")));
}

void FrmRefinanceTest::refusedAtOrAfterTheLastPayment_data() {
  QTest::addColumn<QString>("Typed");
  QTest::addColumn<QString>("Message");
  const QString Last = QStringLiteral(
      "The loan is paid off with payment 360: a refinance must start before it, with payment 359 "
      "at the latest.");
  QTest::newRow("the last payment") << "360" << Last;
  QTest::newRow("after it") << "400" << Last;
  QTest::newRow("before the first") << "0"
                                    << "A refinance must start with payment 1 or later.";
  QTest::newRow("the one before the last") << "359"
                                           << "";
}

void FrmRefinanceTest::refusedAtOrAfterTheLastPayment() {
  QFETCH(QString, Typed);
  QFETCH(QString, Message);
  CompareFixture F;
  TfrmRefinance* R = OpenRefinance(F.Open(ThirtyYears()));
  TypeOffer(R, false);
  const QString Before = Label(R, "lblNewPayment");
  Type(Child<TFnpNumericEdit>(R, "edtFromPayment"), Typed);
  if (Message.isEmpty()) {
    QVERIFY(F.Boxes.Shown.empty());
    QCOMPARE(R->FromPayment(), 359);
    // The last two payments' principal: 775.34 and 781.97.
    QCOMPARE(Label(R, "lblFrom"), QStringLiteral("1 November 2055: $1,557.31 still owed"));
    return;
  }
  QCOMPARE(F.Texts(), QStringList{Message});
  // Nothing changed: the field and the figures are those of payment 61.
  QCOMPARE(Child<TFnpNumericEdit>(R, "edtFromPayment")->text(), QStringLiteral("61"));
  QCOMPARE(R->FromPayment(), 61);
  QCOMPARE(Label(R, "lblNewPayment"), Before);
}

void FrmRefinanceTest::startsWithTheNextPaymentAfterToday() {
  CompareFixture F;
  // Paid on the first of each month from three months ago: four payments are due by
  // today (this month's on its first day), the next is the fifth.
  ScheduleSetup Started = ThirtyYears();
  const QDate Today = QDate::currentDate();
  Started.FirstPayment = QDate(Today.year(), Today.month(), 1).addMonths(-3);
  TfrmRefinance* R = OpenRefinance(F.Open(Started));
  QCOMPARE(R->FromPayment(), 5);
  QCOMPARE(Child<TFnpNumericEdit>(R, "edtFromPayment")->text(), QStringLiteral("5"));
  // The offer starts as the loan stands: its rate, term and plan, no costs.
  QCOMPARE(R->Offer().AnnualRate, 8.75);
  QCOMPARE(R->Offer().TermMonths, 360);
  QCOMPARE(R->Offer().Frequency, PaymentFrequency::Monthly);
  QCOMPARE(R->Offer().PointsPercent, 0.0);
  QCOMPARE(Child<TRadioGroup>(R, "rgCosts")->ItemIndex(), 0);
  QVERIFY(R->Result());
  // A loan not started yet starts from its first payment.
  ScheduleSetup Later = ThirtyYears();
  Later.FirstPayment = Today.addYears(1);
  QCOMPARE(OpenRefinance(F.Open(Later))->FromPayment(), 1);
}

void FrmRefinanceTest::newLoanOpensAsAScheduleAndJoinsTheComparison() {
  CompareFixture F;
  TfrmSchedule* S = F.Open(ThirtyYears());
  TfrmRefinance* R = OpenRefinance(S);
  TypeOffer(R, false);
  QTest::mouseClick(Child<QPushButton>(R, "btnOpenSchedule"), Qt::LeftButton);
  QCOMPARE(F.Hub().Schedules().size(), 2);
  TfrmSchedule* New = F.Hub().Schedules()[1];
  QCOMPARE(New->windowTitle(), QStringLiteral("Refinanced at 6.5 % from payment 61 - Amortization Schedule"));
  QCOMPARE(Label(New, "lblLoan"), QStringLiteral("$95,688.99"));
  QCOMPARE(Label(New, "lblPayments"), QStringLiteral("300"));
  QCOMPARE(Label(New, "lblTotalInterest"), QStringLiteral("$98,140.18"));
  QCOMPARE(New->Setup().FirstPayment, QDate(2031, 1, 1));
  QCOMPARE(New->Setup().Costs.FeesCents, int64_t(200000));
  // Asked again, the same window comes to the front.
  QTest::mouseClick(Child<QPushButton>(R, "btnOpenSchedule"), Qt::LeftButton);
  QCOMPARE(F.Hub().Schedules().size(), 2);

  QTest::mouseClick(Child<QPushButton>(R, "btnAddToComparison"), Qt::LeftButton);
  TfrmCompare* C = F.Comparison();
  QVERIFY(C && C->isVisible());
  QCOMPARE(C->Count(), 2);
  QCOMPARE(C->WindowOf(0), S);
  QCOMPARE(C->WindowOf(1), New);
  const auto* M = static_cast<const TCompareModel*>(Child<QTableView>(C, "grdCompare")->model());
  QCOMPARE(M->index(M->RowOf(Figure::Name), 1).data().toString(),
           QStringLiteral("Refinanced at 6.5 % from payment 61"));
  QCOMPARE(M->index(M->RowOf(Figure::PointsAndFees), 1).data().toString(), QStringLiteral("$2,956.89"));
  // A new offer opens a schedule of its own, and a comparison holds it beside the first.
  Type(Child<TFnpNumericEdit>(R, "edtNewRate"), QStringLiteral("6"));
  QTest::mouseClick(Child<QPushButton>(R, "btnAddToComparison"), Qt::LeftButton);
  QCOMPARE(F.Hub().Schedules().size(), 3);
  QCOMPARE(C->Count(), 3);
  QVERIFY(F.Boxes.Shown.empty());
}

void FrmRefinanceTest::followsItsScheduleAndGoesWithIt() {
  CompareFixture F;
  TfrmSchedule* S = F.Open(ThirtyYears());
  QPointer<TfrmRefinance> R = OpenRefinance(S);
  TypeOffer(R, false);
  // A lump sum of 10,000.00 with payment 12 leaves 81,516.29 owed before payment 61.
  QVERIFY(Activate(S));
  Type(Child<TFnpNumericEdit>(S, "edtLumpMonth"), QStringLiteral("12"));
  Type(Child<TNumEdit>(S, "edtLumpAmount"), QStringLiteral("10000"));
  QTest::mouseClick(Child<QPushButton>(S, "btnLumpAdd"), Qt::LeftButton);
  QCOMPARE(Label(R, "lblFrom"), QStringLiteral("1 January 2031: $81,516.29 still owed"));
  QCOMPARE(R->Result()->BalanceCents, int64_t(8151629));
  // Asked again from the schedule, the same window comes to the front.
  QTest::mouseClick(Child<QPushButton>(S, "btnRefinance"), Qt::LeftButton);
  QCOMPARE(S->findChildren<TfrmRefinance*>().size(), 1);

  RecordingHelp Rec;
  F.W->Help().SetBackend(&Rec);
  QVERIFY(Activate(R));
  QTest::mouseClick(Child<QPushButton>(R, "btnHelp"), Qt::LeftButton);
  QTest::keyClick(Child<TFnpNumericEdit>(R, "edtNewRate"), Qt::Key_F1);
  QCOMPARE(Rec.Topics, std::vector<int>({TfrmRefinance::kHelpContext, TfrmRefinance::kHelpContext}));
  F.W->Help().SetBackend(nullptr);
  HelpDocument Help;
  QVERIFY(Help.Load(QCoreApplication::applicationDirPath() + QStringLiteral("/vemtar.hlp")));
  QVERIFY(Help.TopicsFor(QStringLiteral("refinancing")).contains(TfrmRefinance::kHelpContext));
  QVERIFY(Help.TopicsFor(QStringLiteral("break-even")).contains(TfrmRefinance::kHelpContext));

  // Its schedule window closed, it goes too.
  S->close();
  QCoreApplication::processEvents();
  QVERIFY(!R);
}

QTEST_MAIN(FrmRefinanceTest)
#include "frmrefinance_test.moc"
