// The comparison window, driven as a user drives it: opened from the File menu and from
// the schedule windows, loans added by name, a column that follows its window's edits,
// removing and re-choosing the reference, six loans at most, differences that read on
// light and dark palettes, copy, CSV and printing, help and closing.
#include "compare/frmcompare.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>
#include <QTest>

#include "compare/comparechart.h"
#include "compare/comparemodel.h"
#include "info/help.h"
#include "report/chartprinting.h"
#include "report/frmpreview.h"
#include "schedule/loanfile.h"
#include "tests/common/palettes.h"
#include "tests/compare/comparefixture.h"
#include "widgets/numedit.h"

using namespace quorbel;
using namespace quorbel::testing;

namespace {

struct RecordingHelp : HelpBackend {
  std::vector<int> Topics;
  void Request(HelpCommand, int Data, const QString&, QWidget*) override { Topics.push_back(Data); }
};

QTableView* Table(const TfrmCompare* C) { return Child<QTableView>(C, "grdCompare"); }

// A cell's figure and its difference, as the table shows them.
QString Shown(const TfrmCompare* C, quorbel::Figure Which, int Loan) {
  const auto* M = static_cast<const TCompareModel*>(Table(C)->model());
  return M->index(M->RowOf(Which), Loan).data().toString();
}
QString Difference(const TfrmCompare* C, quorbel::Figure Which, int Loan) {
  const auto* M = static_cast<const TCompareModel*>(Table(C)->model());
  return M->index(M->RowOf(Which), Loan).data(TCompareModel::DifferenceRole).toString();
}
QStringList Headings(const TfrmCompare* C) {
  QStringList H;
  for (int I = 0; I < Table(C)->model()->columnCount(); ++I)
    H << Table(C)->model()->headerData(I, Qt::Horizontal).toString();
  return H;
}

// The Add menu's items of the schedule windows as it shows them, and its loan file item.
QList<QAction*> MenuItems(TfrmCompare* C) {
  auto* Menu = Child<QMenu>(C, "mnuAdd");
  emit Menu->aboutToShow();
  return Menu->actions();
}
QList<QAction*> AddItems(TfrmCompare* C) {
  QList<QAction*> Windows;
  for (QAction* A : MenuItems(C))
    if (!A->isSeparator() && A->objectName() != QLatin1String("mnuAddLoanFile")) Windows << A;
  return Windows;
}
QAction* AddFileItem(TfrmCompare* C) {
  for (QAction* A : MenuItems(C))
    if (A->objectName() == QLatin1String("mnuAddLoanFile")) return A;
  return nullptr;
}

void AddExtra(TfrmSchedule* S, const QString& Amount) {
  Type(Child<TNumEdit>(S, "edtExtra"), Amount);
  Type(Child<TFnpNumericEdit>(S, "edtExtraFrom"), QStringLiteral("1"));
  QTest::mouseClick(Child<QPushButton>(S, "btnExtraAdd"), Qt::LeftButton);
}

const QString kMinus = QString(QChar(0x2212));

}  // namespace

class FrmCompareTest : public QObject {
  Q_OBJECT

 private slots:
  void openedFromTheFileMenuAndEachScheduleWindow();
  void aColumnFollowsItsWindowWhileItIsOpen();
  void costsGivenInAScheduleWindowAreCompared();
  void removingAndChoosingTheReference();
  void sixLoansAtMost();
  void loanFilesJoinAsColumns();
  void differencesReadOnLightAndDarkPalettes();
  void copyExportAndPrint();
  void helpAndClosing();
};

void FrmCompareTest::openedFromTheFileMenuAndEachScheduleWindow() {
  CompareFixture F;
  auto* Menu = F.W->findChild<QAction*>(QStringLiteral("mnuFileCompare"));
  QVERIFY(Menu);
  // Nothing open yet: an empty comparison that says how to fill it.
  Menu->trigger();
  TfrmCompare* C = F.Comparison();
  QVERIFY(C && C->isVisible());
  QCOMPARE(C->Count(), 0);
  QVERIFY(Child<QLabel>(C, "lblHint")->isVisibleTo(C));
  QVERIFY(Child<QLabel>(C, "lblHint")->text().startsWith(QStringLiteral("No loans to compare yet.")));
  QCOMPARE(AddItems(C).size(), 1);
  QVERIFY(!AddItems(C)[0]->isEnabled());
  C->close();
  QCoreApplication::processEvents();
  QVERIFY(!F.Comparison());

  // The open schedule windows, in the order they opened.
  TfrmSchedule* A = F.Open(ThirtyYears());
  TfrmSchedule* B = F.Open(WithPoints());
  Menu->trigger();
  C = F.Comparison();
  QCOMPARE(C->Count(), 2);
  QCOMPARE(C->WindowOf(0), A);
  QCOMPARE(C->WindowOf(1), B);
  QCOMPARE(Headings(C), QStringList({"A (reference)", "B"}));
  QVERIFY(!Child<QLabel>(C, "lblHint")->isVisibleTo(C));
  QCOMPARE(Child<QLabel>(C, "lblCrossings")->text(),
           QStringLiteral("B costs less than A from payment 57, September 2030, on."));
  // The File menu again brings the same comparison to the front.
  Menu->trigger();
  QCOMPARE(F.Comparison(), C);

  // A schedule window's Compare... adds its loan to it, once.
  TfrmSchedule* Third = F.Open(FifteenYears());
  auto* Compare = Child<QPushButton>(Third, "btnCompare");
  QCOMPARE(Compare->text(), QStringLiteral("Compare..."));
  QVERIFY(Compare->isEnabled());
  QTest::mouseClick(Compare, Qt::LeftButton);
  QCOMPARE(C->Count(), 3);
  QCOMPARE(C->WindowOf(2), Third);
  QTest::mouseClick(Compare, Qt::LeftButton);
  QCOMPARE(C->Count(), 3);
  QCOMPARE(Shown(C, Figure::Payment, 2), QStringLiteral("$970.14"));

  // Add lists every open schedule window by name, those compared already greyed.
  TfrmSchedule* Fourth = F.Open(MonthlyLoan(20000000, 6, 360, 119910));
  const QList<QAction*> Items = AddItems(C);
  QCOMPARE(Items.size(), 4);
  QCOMPARE(Items[0]->text(), QStringLiteral("100,000 at 8.75 % for 360 months (compared)"));
  QVERIFY(!Items[2]->isEnabled());
  QCOMPARE(Items[3]->text(), QStringLiteral("200,000 at 6 % for 360 months"));
  QVERIFY(Items[3]->isEnabled());
  Items[3]->trigger();
  QCOMPARE(C->Count(), 4);
  QCOMPARE(C->WindowOf(3), Fourth);
  QCOMPARE(Shown(C, Figure::Loan, 3), QStringLiteral("$200,000.00"));
  QCOMPARE(Difference(C, Figure::Loan, 3), QStringLiteral("+$100,000.00"));
  QVERIFY(F.Boxes.Shown.empty());

  // Closed, a schedule window's Compare... opens a comparison of its own loan first.
  C->close();
  QCoreApplication::processEvents();
  QTest::mouseClick(Child<QPushButton>(Third, "btnCompare"), Qt::LeftButton);
  C = F.Comparison();
  QCOMPARE(C->Count(), 4);
  QCOMPARE(C->WindowOf(0), Third);
  QCOMPARE(C->WindowOf(1), A);
}

void FrmCompareTest::aColumnFollowsItsWindowWhileItIsOpen() {
  CompareFixture F;
  TfrmSchedule* A = F.Open(ThirtyYears());
  F.Open(WithPoints());
  TfrmCompare* C = F.Hub().OpenComparison();
  QCOMPARE(Shown(C, Figure::Interest, 0), QStringLiteral("$183,212.97"));
  QCOMPARE(Shown(C, Figure::InterestSaved, 0), QStringLiteral("none"));
  // 100.00 more with each payment: paid off with payment 238, 110,882.68 of interest.
  QVERIFY(Activate(A));
  AddExtra(A, QStringLiteral("100"));
  QCOMPARE(Shown(C, Figure::Interest, 0), QStringLiteral("$110,882.68"));
  QCOMPARE(Shown(C, Figure::InterestSaved, 0), QStringLiteral("$72,330.29"));
  QCOMPARE(Shown(C, Figure::Payments, 0), QStringLiteral("238"));
  QCOMPARE(Difference(C, Figure::Interest, 1), QStringLiteral("+$59,569.08 (worse)"));
  // A has cost 210,882.68 in all; B 2,000.00 + 208,853.06 after payment 278, 211,604.33 after 279.
  QCOMPARE(
      Child<QLabel>(C, "lblCrossings")->text(),
      QStringLiteral("B never costs less than A for good: A, paid off by then, costs less than B from B's "
                     "payment 279, March 2049, on."));
  // The charts follow too.
  QCOMPARE(Child<TCompareChart>(C, "chtBalances")->Data().Lines[0].Days.size(), size_t(239));

  // Once its window closes the column keeps the last figures.
  A->close();
  QCoreApplication::processEvents();
  QCOMPARE(C->Count(), 2);
  QVERIFY(!C->WindowOf(0));
  QCOMPARE(Shown(C, Figure::Interest, 0), QStringLiteral("$110,882.68"));
  QCOMPARE(AddItems(C).size(), 1);
}

void FrmCompareTest::costsGivenInAScheduleWindowAreCompared() {
  CompareFixture F;
  TfrmSchedule* A = F.Open(ThirtyYears());
  F.Open(WithPoints());
  TfrmCompare* C = F.Hub().OpenComparison();
  // A home of 125,000.00 taxed 1.2 % of its price a year (1,500.00), insured for 600.00 a
  // year, a point and 1,000.00 of fees.
  QVERIFY(Activate(A));
  Type(Child<QLineEdit>(A, "edtHomePrice"), QStringLiteral("125000"));
  Choose(Child<QComboBox>(A, "cbPropertyTaxPer"), 1);
  Type(Child<QLineEdit>(A, "edtPropertyTaxPercent"), QStringLiteral("1.2"));
  Type(Child<QLineEdit>(A, "edtInsurance"), QStringLiteral("600"));
  Type(Child<QLineEdit>(A, "edtPoints"), QStringLiteral("1"));
  Type(Child<QLineEdit>(A, "edtFees"), QStringLiteral("1000"));
  QVERIFY2(F.Boxes.Shown.empty(), qPrintable(F.Texts().join('\n')));
  // 786.70 with 125.00 of tax and 50.00 of insurance; 98,000.00 financed against 359
  // payments of 786.70 and a last one of 787.67: 8.974 %, as the window says.
  QCOMPARE(Shown(C, Figure::PaymentWithCosts, 0), QStringLiteral("$961.70"));
  QCOMPARE(Shown(C, Figure::PaymentWithCosts, 1), QStringLiteral("\u2014"));
  QCOMPARE(Shown(C, Figure::PointsAndFees, 0), QStringLiteral("$2,000.00"));
  QCOMPARE(Shown(C, Figure::Apr, 0), QStringLiteral("8.974%"));
  QCOMPARE(Child<QLabel>(A, "lblApr")->text(), QStringLiteral("8.974%"));
  QCOMPARE(Difference(C, Figure::Apr, 1), kMinus + QStringLiteral("0.507% (better)"));
  // The tax and insurance are the home's either way: the total cost is the loan's.
  QCOMPARE(Shown(C, Figure::TotalCost, 0), QStringLiteral("$285,212.97"));
  QCOMPARE(Difference(C, Figure::TotalCost, 1), kMinus + QStringLiteral("$12,761.21 (better)"));
}

void FrmCompareTest::removingAndChoosingTheReference() {
  CompareFixture F;
  F.Open(ThirtyYears());
  TfrmSchedule* B = F.Open(WithPoints());
  F.Open(FifteenYears());
  TfrmCompare* C = F.Hub().OpenComparison();
  QVERIFY(Activate(C));
  auto* Remove = Child<QPushButton>(C, "btnRemove");
  QVERIFY(!Remove->isEnabled());

  // B as the reference: the others compared with it.
  auto* Reference = Child<QComboBox>(C, "cbReference");
  QCOMPARE(Reference->count(), 3);
  QCOMPARE(Reference->itemText(1), QStringLiteral("B: 100,000 at 8.25 % for 360 months"));
  Choose(Reference, 1);
  QCOMPARE(C->Reference(), 1);
  QCOMPARE(Headings(C), QStringList({"A", "B (reference)", "C"}));
  QCOMPARE(Difference(C, Figure::Payment, 0), QStringLiteral("+$35.43 (worse)"));
  QVERIFY(Difference(C, Figure::Payment, 1).isEmpty());
  QCOMPARE(Difference(C, Figure::Payment, 2), QStringLiteral("+$218.87 (worse)"));
  // The 15-year loan costs less until payment 9 and, once paid off, from B's payment 230
  // on: 174,792.10 against its 174,625.31 (174,040.83 after 229).
  QCOMPARE(
      Child<QLabel>(C, "lblCrossings")->text(),
      QStringLiteral("A never costs less than B for good: B costs less than A from payment 57, September "
                     "2030, on.\nC, paid off by then, costs less than B from B's payment 230, February 2045, "
                     "on."));

  // Removing A keeps B the reference, now the first column.
  QTableView* T = Table(C);
  T->setFocus();
  T->setCurrentIndex(T->model()->index(2, 0));
  QVERIFY(Remove->isEnabled());
  QTest::mouseClick(Remove, Qt::LeftButton);
  QCOMPARE(C->Count(), 2);
  QCOMPARE(C->Reference(), 0);
  QCOMPARE(C->WindowOf(0), B);
  QCOMPARE(Headings(C), QStringList({"A (reference)", "B"}));
  QCOMPARE(Shown(C, Figure::Payment, 0), QStringLiteral("$751.27"));
  QCOMPARE(Difference(C, Figure::Payment, 1), QStringLiteral("+$218.87 (worse)"));
  // Its window stays open.
  QCOMPARE(F.Hub().Schedules().size(), 3);
  QVERIFY(F.Hub().Schedules()[0]->isVisible());

  // Removing the reference (Delete in the table) makes the first loan left the reference.
  Choose(Reference, 1);
  T->setFocus();
  T->setCurrentIndex(T->model()->index(2, 1));
  QTest::keyClick(T, Qt::Key_Delete);
  QCOMPARE(C->Count(), 1);
  QCOMPARE(C->Reference(), 0);
  QCOMPARE(C->WindowOf(0), B);
  QVERIFY(Child<QLabel>(C, "lblHint")->isVisibleTo(C));
  QVERIFY(!Reference->isEnabled());
  QVERIFY(Child<QLabel>(C, "lblCrossings")->text().isEmpty());
}

void FrmCompareTest::sixLoansAtMost() {
  CompareFixture F;
  QList<TfrmSchedule*> Open;
  for (int I = 0; I < 7; ++I) Open << F.Open(MonthlyLoan(10000000 + I * 100000, 8.75, 360, 78670 + I * 787));
  TfrmCompare* C = F.Hub().OpenComparison();
  QCOMPARE(C->Count(), 6);
  QVERIFY(!Child<QPushButton>(C, "btnAdd")->isEnabled());
  QVERIFY(F.Boxes.Shown.empty());
  QTest::mouseClick(Child<QPushButton>(Open[6], "btnCompare"), Qt::LeftButton);
  QCOMPARE(C->Count(), 6);
  QCOMPARE(F.Texts(), QStringList({"A comparison holds up to 6 loans: remove one to add another."}));
  QCOMPARE(Headings(C).last(), QStringLiteral("F"));
}

void FrmCompareTest::loanFilesJoinAsColumns() {
  CompareFixture F;
  QString Answer;
  SetOpenQuestion([&Answer](QWidget*, const QString&, const QString&, const QString&) { return Answer; });
  const auto Unset = qScopeGuard([] { SetOpenQuestion(nullptr); });
  // Add, Loan File..., and the file chosen.
  const auto AddFile = [&](TfrmCompare* C, const QString& Path) {
    Answer = Path;
    QAction* Item = AddFileItem(C);
    if (!Item || !Item->isEnabled()) return false;
    Item->trigger();
    return true;
  };
  const QString Fifteen = F.Dir.filePath(QStringLiteral("fifteen years.quorbel"));
  QCOMPARE(SaveLoanFile(Fifteen, FifteenYears()), QString());
  ScheduleSetup Named = WithPoints();
  Named.Name = QStringLiteral("Two points");
  const QString Points = F.Dir.filePath(QStringLiteral("points.quorbel"));
  QCOMPARE(SaveLoanFile(Points, Named), QString());
  const QString Newer = F.Dir.filePath(QStringLiteral("later.quorbel"));
  QFile Bad(Newer);
  QVERIFY(Bad.open(QIODevice::WriteOnly));
  Bad.write(R"({"format": "quorbel-loan", "version": 2, "loan": {"amount": "1", "currency": "EUR"}})");
  Bad.close();

  TfrmSchedule* A = F.Open(ThirtyYears());
  TfrmCompare* C = F.Hub().OpenComparison();
  // A file without a name of its own is named by the file.
  QVERIFY(AddFile(C, Fifteen));
  QVERIFY2(F.Boxes.Shown.empty(), qPrintable(F.Texts().join('\n')));
  QCOMPARE(C->Count(), 2);
  QVERIFY(!C->WindowOf(1));
  QCOMPARE(C->FileOf(1), Fifteen);
  QCOMPARE(Shown(C, Figure::Name, 1), QStringLiteral("fifteen years"));
  QCOMPARE(Difference(C, Figure::Payment, 1), QStringLiteral("+$183.44 (worse)"));
  QCOMPARE(F.W->RecentFiles(), QStringList{Fifteen});
  // Once is enough; a file that does not read is told as the reader tells it, and nothing
  // is added.
  QVERIFY(AddFile(C, Fifteen));
  QCOMPARE(C->Count(), 2);
  QVERIFY(AddFile(C, Newer));
  QCOMPARE(F.Texts(),
           QStringList{QStringLiteral("Cannot open the loan file \"%1\": it was saved by a newer version "
                                      "of Quorbel (loan file version 2; this version opens version "
                                      "1). Update Quorbel to open it.")
                           .arg(Newer)});
  QCOMPARE(C->Count(), 2);
  F.Boxes.Shown.clear();

  // A file open in a schedule window is that window's loan, which the column follows.
  TfrmSchedule* Open = F.Hub().OpenLoanFile(Points);
  QVERIFY(Open);
  QVERIFY(AddFile(C, Points));
  QCOMPARE(C->Count(), 3);
  QCOMPARE(C->WindowOf(2), Open);
  QCOMPARE(Shown(C, Figure::Name, 2), QStringLiteral("Two points"));
  QCOMPARE(Shown(C, Figure::PointsAndFees, 2), QStringLiteral("$2,000.00"));

  // A file's column asked for its schedule opens the file, and follows that window from then on.
  emit Table(C)->horizontalHeader()->sectionDoubleClicked(1);
  TfrmSchedule* Shown15 = C->WindowOf(1);
  QVERIFY(Shown15 && Shown15 != A && Shown15 != Open);
  QCOMPARE(Shown15->FilePath(), Fifteen);
  QVERIFY(C->FileOf(1).isEmpty());
  QVERIFY(Activate(Shown15));
  AddExtra(Shown15, QStringLiteral("100"));
  // 100.00 more with each payment: 151 payments and 60,635.11 of interest, 13,990.20 less.
  QCOMPARE(Shown(C, Figure::Payments, 1), QStringLiteral("151"));
  QCOMPARE(Shown(C, Figure::InterestSaved, 1), QStringLiteral("$13,990.20"));
  QVERIFY(F.Boxes.Shown.empty());
}

void FrmCompareTest::differencesReadOnLightAndDarkPalettes() {
  for (const QPalette& P : {QApplication::palette(), DarkPalette()}) {
    const ApplicationPalette Using(P);
    CompareFixture F;
    F.Open(ThirtyYears());
    F.Open(WithPoints());
    TfrmCompare* C = F.Hub().OpenComparison();
    QVERIFY(QTest::qWaitForWindowExposed(C));
    for (Verdict Mark : {Verdict::Better, Verdict::Worse})
      QVERIFY(ContrastRatio(VerdictColour(Mark, C->palette()), C->palette().color(QPalette::Base)) >= 4.5);
    QVERIFY(VerdictColour(Verdict::Better, C->palette()) != VerdictColour(Verdict::Worse, C->palette()));
    // Drawn: the better payment's difference and the dearer points' read on the table.
    QTableView* T = Table(C);
    const auto* M = static_cast<const TCompareModel*>(T->model());
    const QImage Image = T->viewport()->grab().toImage();
    for (quorbel::Figure Which : {Figure::Payment, Figure::PointsAndFees}) {
      const QRect Cell = T->visualRect(M->index(M->RowOf(Which), 1));
      const QRect Lower(Cell.left(), Cell.center().y(), Cell.width(), Cell.height() / 2);
      QVERIFY(DrawnContrast(Image, Lower) >= 4.5);
    }
    // The charts take the palette's colours.
    QImage Chart(Child<TCompareChart>(C, "chtCosts")->size(), QImage::Format_RGB32);
    Child<TCompareChart>(C, "chtCosts")->render(&Chart);
    QCOMPARE(Chart.pixel(2, Chart.height() - 2), P.color(QPalette::Base).rgb());
  }
}

void FrmCompareTest::copyExportAndPrint() {
  CompareFixture F;
  F.Open(ThirtyYears());
  F.Open(WithPoints());
  F.Open(FifteenYears());
  TfrmCompare* C = F.Hub().OpenComparison();
  const NumberLocale& Loc = F.W->Locale();

  QGuiApplication::clipboard()->clear();
  QTest::mouseClick(Child<QPushButton>(C, "btnCopy"), Qt::LeftButton);
  QCOMPARE(QGuiApplication::clipboard()->text(), ComparisonText(C->Compared(), 0, Loc));
  QVERIFY(QGuiApplication::clipboard()->text().contains(
      QStringLiteral("Regular payment\t$786.70\t$751.27\t$970.14\n\t\t") + kMinus +
      QStringLiteral("$35.43 (better)\t+$183.44 (worse)\n")));
  // Ctrl+C in the table.
  QVERIFY(Activate(C));
  QGuiApplication::clipboard()->clear();
  Table(C)->setFocus();
  QTest::keyClick(Table(C), Qt::Key_C, Qt::ControlModifier);
  QCOMPARE(QGuiApplication::clipboard()->text(), ComparisonText(C->Compared(), 0, Loc));

  QTest::mouseClick(Child<QPushButton>(C, "btnExportCsv"), Qt::LeftButton);
  QCOMPARE(F.Suggested.size(), 1);
  QCOMPARE(QFileInfo(F.Suggested[0]).fileName(), QStringLiteral("Loan Comparison.csv"));
  QFile Csv(F.SaveTo);
  QVERIFY(Csv.open(QIODevice::ReadOnly));
  const QByteArray Bytes = Csv.readAll();
  QCOMPARE(Bytes, ComparisonCsv(C->Compared(), 0, Loc));
  QVERIFY(Bytes.contains("Total cost,283212.97,272451.76,174625.31,-10761.21,-108587.66\r\n"));

  // Printed through the preview: the loans, both charts, the crossings, the table.
  PreparedPages Shown;
  QWidget* Over = nullptr;
  F.W->Printing().SetShowModal([&](TfrmPreview& Preview) {
    Shown = *F.W->Printing().Pages();
    Over = Preview.parentWidget();
  });
  QTest::mouseClick(Child<QPushButton>(C, "btnPrint"), Qt::LeftButton);
  QVERIFY2(F.Boxes.Shown.empty(), qPrintable(F.Texts().join('\n')));
  QCOMPARE(Over, C);
  QVERIFY(Shown.Count() >= 1);
  const PreparedPage& First = Shown.Pages[0];
  QCOMPARE(First.Text(QStringLiteral("lblTitle")), QStringLiteral("Loan Comparison"));
  QCOMPARE(First.Text(QStringLiteral("lblValue2")), QStringLiteral("100,000 at 8.25 % for 360 months"));
  QCOMPARE(First.Text(QStringLiteral("lblCrossing1")),
           QStringLiteral("B costs less than A from payment 57, September 2030, on."));
  QStringList Drawings, Texts;
  for (const PreparedPage& Page : Shown.Pages)
    for (const PageItem& Item : Page.Items) {
      if (Item.Kind == PageItem::ItemKind::Drawing) Drawings << Item.Name;
      Texts << Item.Text;
    }
  QCOMPARE(Drawings, QStringList({"imgBalances", "imgCosts"}));
  QVERIFY(Texts.contains(QStringLiteral("$272,451.76")));
  QVERIFY(Texts.contains(kMinus + QStringLiteral("$10,761.21 (better)")));
  // The charts draw on the page, black on white.
  QImage Page(816, 1056, QImage::Format_RGB32);
  Page.fill(Qt::white);
  {
    QPainter Painter(&Page);
    DrawPage(Painter, Shown, 0, 1.0);
  }
  const CompareChartColours Paper = CompareChartColours::Paper();
  int Blue = 0;
  for (int Y = 0; Y < Page.height(); ++Y)
    for (int X = 0; X < Page.width(); ++X) Blue += Page.pixelColor(X, Y) == Paper.Lines[0];
  QVERIFY(Blue > 100);
  F.W->Printing().SetShowModal(nullptr);
}

void FrmCompareTest::helpAndClosing() {
  CompareFixture F;
  RecordingHelp Rec;
  F.W->Help().SetBackend(&Rec);
  TfrmSchedule* A = F.Open(ThirtyYears());
  F.Open(WithPoints());
  TfrmCompare* C = F.Hub().OpenComparison();
  QVERIFY(Activate(C));
  QTest::mouseClick(Child<QPushButton>(C, "btnHelp"), Qt::LeftButton);
  Table(C)->setFocus();
  QTest::keyClick(Table(C), Qt::Key_F1);
  QCOMPARE(Rec.Topics, std::vector<int>({TfrmCompare::kHelpContext, TfrmCompare::kHelpContext}));
  F.W->Help().SetBackend(nullptr);
  HelpDocument Help;
  QVERIFY(Help.Load(QCoreApplication::applicationDirPath() + QStringLiteral("/vemtar.hlp")));
  QVERIFY(Help.Topic(TfrmCompare::kHelpContext));
  QVERIFY(Help.TopicsFor(QStringLiteral("comparing loans")).contains(TfrmCompare::kHelpContext));

  // Escape closes it, leaving the schedules open.
  QTest::keyClick(C, Qt::Key_Escape);
  QCoreApplication::processEvents();
  QVERIFY(!F.Comparison());
  QVERIFY(A->isVisible());
  // Closing the main window closes the comparison with the schedules.
  QPointer<TfrmCompare> Again = F.Hub().OpenComparison();
  F.W->close();
  QCoreApplication::processEvents();
  QVERIFY(!Again || !Again->isVisible());
}

QTEST_MAIN(FrmCompareTest)
#include "frmcompare_test.moc"
