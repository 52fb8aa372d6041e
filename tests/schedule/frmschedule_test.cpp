// The amortization schedule window, driven through the main window as a user drives it:
// every way of opening it, the loan a grid cell stands for, extras and what they save,
// the CSV file, the clipboard, the printed pages, help, and bad input.
#include "schedule/frmschedule.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <memory>

#include "info/help.h"
#include "main/frmmain.h"
#include "report/chartprinting.h"
#include "report/frmpreview.h"
#include "schedule/csvfile.h"
#include "schedule/schedulechart.h"
#include "schedule/schedulemodel.h"
#include "schedule/schedulepages.h"
#include "tests/schedule/children.h"
#include "widgets/msgpresenter.h"
#include "widgets/numedit.h"
#include "widgets/radiogroup.h"
#include "widgets/stringaligngrid.h"

using namespace quorbel;
using quorbel::testing::Child;
using quorbel::testing::Type;

namespace {

const QString kNoCaseText = QStringLiteral(
    "This cell stands for no loan that is repaid (a loan or payment of zero or less, a negative rate, "
    "or a payment that never repays the loan), so it has no schedule.");
const QString kHeaderCellText =
    QStringLiteral("The headers hold no loan. Choose a cell inside the grid to see its schedule.");

struct RecordingHelp : HelpBackend {
  std::vector<std::pair<HelpCommand, int>> Requests;
  void Request(HelpCommand Command, int Data, const QString&, QWidget*) override {
    Requests.emplace_back(Command, Data);
  }
};

// The main window in a folder of its own, with every box recorded and every save
// question answered with a file in that folder.
struct Fixture {
  QTemporaryDir Dir;
  RecordingPresenter Boxes;
  std::unique_ptr<TfrmMain> W;
  QString SaveTo;
  QStringList Suggested;

  explicit Fixture(bool Show = true) {
    SaveTo = Dir.filePath(QStringLiteral("out.csv"));
    SetSaveQuestion([this](QWidget*, const QString&, const QString& Offered, const QString&) {
      Suggested << Offered;
      return SaveTo;
    });
    if (Show) Start();
  }
  ~Fixture() {
    W.reset();
    SetSaveQuestion(nullptr);
  }
  void Start() {
    W = std::make_unique<TfrmMain>(Dir.path());
    W->show();
    if (!QTest::qWaitForWindowActive(W.get())) qWarning("the main window did not become active");
  }

  template <typename T>
  T* Find(const char* Name) const {
    return W->findChild<T*>(QString::fromLatin1(Name));
  }
  TStringAlignGrid* Grid() const { return Find<TStringAlignGrid>("grdSpread"); }
  QList<TfrmSchedule*> Windows() const { return W->findChildren<TfrmSchedule*>(); }
  // The schedule of the user's case, as the window that has the keyboard.
  TfrmSchedule* OpenOwn() {
    W->mnuFileScheduleClick();
    TfrmSchedule* S = Last();
    if (!S) return nullptr;
    S->activateWindow();
    if (!QTest::qWaitFor([S] { return QGuiApplication::focusWindow() == S->windowHandle(); }))
      qWarning("the schedule window did not become active");
    return S;
  }
  // The window opened last.
  TfrmSchedule* Last() const { return Windows().isEmpty() ? nullptr : Windows().back(); }
  void Mode(int Index) {
    QTest::mouseClick(Find<TRadioGroup>("rgCalculate")->Button(Index), Qt::LeftButton);
    QCoreApplication::processEvents();
  }
  void DoubleClick(int Col, int Row) {
    QTest::mouseDClick(Grid(), Qt::LeftButton, Qt::NoModifier, Grid()->CellRect(Col, Row).center());
    QCoreApplication::processEvents();
  }
  // The popup menu over a grid cell, and its schedule item.
  void PopupSchedule(int Col, int Row) {
    emit Grid()->customContextMenuRequested(Grid()->CellRect(Col, Row).center());
    QAction* Item = Find<QAction>("mnuPopSchedule");
    QVERIFY(Item->isVisible());
    Item->trigger();
    Find<QMenu>("mnuPop")->hide();
    QCoreApplication::processEvents();
  }
  QStringList Texts() const {
    QStringList T;
    for (const MessageRequest& R : Boxes.Shown) T << R.Text;
    return T;
  }
};

QString Label(const QWidget* W, const char* Name) { return Child<QLabel>(W, Name)->text(); }

// Types into a field as a user does; Leave then tabs out of it.
// RFC 4180 as a spreadsheet reads it: fields, quotes doubled inside quoted fields, CR LF.
std::vector<QStringList> ReadCsv(const QByteArray& Bytes) {
  const QString Text = QString::fromUtf8(Bytes);
  std::vector<QStringList> Lines;
  QStringList Line;
  QString Field;
  bool Quoted = false;
  for (qsizetype I = 0; I < Text.size(); ++I) {
    const QChar C = Text[I];
    if (Quoted) {
      if (C == QLatin1Char('"') && I + 1 < Text.size() && Text[I + 1] == QLatin1Char('"')) {
        Field += C;
        ++I;
      } else if (C == QLatin1Char('"')) {
        Quoted = false;
      } else {
        Field += C;
      }
    } else if (C == QLatin1Char('"')) {
      Quoted = true;
    } else if (C == QLatin1Char(',')) {
      Line << Field;
      Field.clear();
    } else if (C == QLatin1Char('\r') && I + 1 < Text.size() && Text[I + 1] == QLatin1Char('\n')) {
      Line << Field;
      Lines.push_back(Line);
      Line.clear();
      Field.clear();
      ++I;
    } else {
      Field += C;
    }
  }
  if (!Field.isEmpty() || !Line.isEmpty()) Lines.push_back(Line << Field);  // no CR LF at the end
  return Lines;
}

// Plain amounts added up in cents, as a spreadsheet would sum the column.
int64_t SumCents(const std::vector<QStringList>& Lines, int Column) {
  int64_t Sum = 0;
  for (size_t I = 1; I < Lines.size(); ++I) {
    const QStringList Parts = Lines[I][Column].split(QLatin1Char('.'));
    Sum += Parts[0].toLongLong() * 100 + Parts[1].toLongLong();
  }
  return Sum;
}

}  // namespace

class FrmScheduleTest : public QObject {
  Q_OBJECT

 private slots:
  // The charts are linked in here, not loaded.
  void initTestCase() { UseScheduleCharts(MakeScheduleChart); }
  void everyWayOfOpeningGivesAWindowOfItsOwn();
  void headersAndUnusableCellsAreRefused();
  void theUserCaseTakesTheFieldBeingEdited();
  void cellStandsForItsLoanInEveryMode_data();
  void cellStandsForItsLoanInEveryMode();
  void extrasAndLumpSumsChangeTheTotals();
  void badInputIsRefusedOrTold();
  void typedAmountsCountAsTheyAreShown();
  void firstPaymentIsRememberedBetweenRuns();
  void byYearAddsUpTheMonths();
  void csvReadsBackAsTheSchedule();
  void csvIsPlainInEveryLocale();
  void aNameWithoutItsExtensionReplacesNoFileUnasked();
  void copyPutsRowsOnTheClipboard();
  void gridCopyAndExport();
  void printsSeveralPagesWithHeadings();
  void printsToPdfWithoutAPrinter();
  void pagesMakeRoomForABlockAndTinyPaper();
  void printedLumpSumsTellThoseNeverReached();
  void helpTopicAndF1();
  void closingTheMainWindowClosesSchedules();
  void printedPagesTellTheTimeAsTheChartDoes();
};

void FrmScheduleTest::everyWayOfOpeningGivesAWindowOfItsOwn() {
  Fixture F;
  const QString Centre = F.Grid()->Cell(4, 6);
  // File menu: the user's case.
  QCOMPARE(F.Find<QAction>("mnuFileSchedule")->text(), QStringLiteral("Amortization &Schedule..."));
  F.Find<QAction>("mnuFileSchedule")->trigger();
  QCOMPARE(F.Windows().size(), 1);
  TfrmSchedule* Own = F.Last();
  QVERIFY(Own->isVisible());
  QVERIFY(!Own->isModal());
  QCOMPARE(Label(Own, "lblLoan"), QStringLiteral("$100,000.00"));
  QCOMPARE(Label(Own, "lblRate"), QStringLiteral("8.75%"));
  QCOMPARE(Label(Own, "lblPayment"), QStringLiteral("$786.70"));
  QCOMPARE(Label(Own, "lblTerm"), QStringLiteral("360 months"));
  QCOMPARE(Label(Own, "lblPayments"), QStringLiteral("360"));
  QCOMPARE(Label(Own, "lblTotalInterest"), QStringLiteral("$183,212.97"));
  QCOMPARE(Label(Own, "lblTotalPaid"), QStringLiteral("$283,212.97"));
  QCOMPARE(Child<QTableView>(Own, "grdSchedule")->model()->rowCount(), 360);
  // The table is the first page of the window's pages.
  auto* Pages = Child<QTabWidget>(Own, "tabPages");
  QCOMPARE(Pages->widget(0), Child<QWidget>(Own, "tsTable"));
  QVERIFY(Child<QWidget>(Own, "tsTable")->isAncestorOf(Child<QTableView>(Own, "grdSchedule")));

  // The toolbar button, with its hint in the status bar.
  auto* Button = F.Find<QToolButton>("btnSchedule");
  QMouseEvent Move(QEvent::MouseMove, QPointF(3, 3), Button->mapToGlobal(QPointF(3, 3)), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(Button, &Move);
  QCoreApplication::processEvents();
  QCOMPARE(F.W->StatusText(), QStringLiteral(" Amortization Schedule ..."));
  QTest::mouseClick(Button, Qt::LeftButton);
  QCOMPARE(F.Windows().size(), 2);
  QCOMPARE(F.Last()->Case().Loan, 100000.0);

  // The popup menu over a cell, and a double click on another: each its own loan.
  F.PopupSchedule(2, 3);
  QCOMPARE(F.Windows().size(), 3);
  QCOMPARE(F.Last()->Case().Loan, 97000.0);
  QCOMPARE(F.Last()->Case().Rate, 7.75);
  F.DoubleClick(6, 9);
  QCOMPARE(F.Windows().size(), 4);
  QCOMPARE(F.Last()->Case().Loan, 103000.0);
  QCOMPARE(F.Last()->Case().Rate, 9.75);
  // A double click on the centre is the user's case.
  F.DoubleClick(4, 6);
  QCOMPARE(F.Windows().size(), 5);
  QCOMPARE(F.Last()->Terms().PaymentCents, Own->Terms().PaymentCents);

  // From the keyboard: F6 into the grid, the arrows to a cell, Enter.
  F.W->activateWindow();
  QVERIFY(QTest::qWaitFor([&F] { return QGuiApplication::focusWindow() == F.W->windowHandle(); }));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
  QVERIFY(F.Grid()->hasFocus());
  QTest::keyClick(F.Grid(), Qt::Key_Right);
  QTest::keyClick(F.Grid(), Qt::Key_Down);
  QTest::keyClick(F.Grid(), Qt::Key_Return);
  QCOMPARE(F.Windows().size(), 6);
  QCOMPARE(F.Last()->Case().Loan, 101000.0);
  QCOMPARE(F.Last()->Case().Rate, 9.25);

  // Extras in one window leave the others, and the main window, as they are.
  Type(Child<TNumEdit>(Own, "edtExtra"), QStringLiteral("100"));
  QCOMPARE(Label(Own, "lblPayments"), QStringLiteral("238"));
  QCOMPARE(Label(F.Windows()[1], "lblPayments"), QStringLiteral("360"));
  QCOMPARE(F.Grid()->Cell(4, 6), Centre);
  QCOMPARE(F.Grid()->SelectedCol(), 4);
  QCOMPARE(F.Grid()->SelectedRow(), 6);
  QCOMPARE(F.Find<TNumEdit>("edtPayment")->Value(), F.W->State().LastRun.Cells[4][6]);
  QVERIFY(F.Boxes.Shown.empty());

  // The popup's schedule item is there only over the grid.
  emit F.Find<QWidget>("Panel1")->customContextMenuRequested(QPoint(2, 2));
  QVERIFY(!F.Find<QAction>("mnuPopSchedule")->isVisible());
  F.Find<QMenu>("mnuPop")->hide();
}

void FrmScheduleTest::headersAndUnusableCellsAreRefused() {
  Fixture F;
  F.DoubleClick(0, 6);
  F.DoubleClick(4, 0);
  QCOMPARE(F.Texts(), QStringList({kHeaderCellText, kHeaderCellText}));
  // In the term mode the smallest payment does not pay the smallest loan's interest.
  F.Mode(3);
  F.Boxes.Shown.clear();
  F.DoubleClick(1, 1);
  QCOMPARE(F.Texts(), QStringList({kNoCaseText}));
  // A payment a little above the interest repays in more months than a schedule holds.
  F.Boxes.Shown.clear();
  auto* Payment = F.Find<TNumEdit>("edtPayment");
  Payment->setFocus();
  Payment->selectAll();
  QTest::keyClicks(Payment, QStringLiteral("729.50"));
  QTest::keyClick(Payment, Qt::Key_Tab);
  QVERIFY(F.Grid()->Cell(4, 6).toDouble() > 999);
  F.DoubleClick(4, 6);
  QCOMPARE(F.Texts(),
           QStringList({QStringLiteral("This loan has no amortization schedule.\n\n"
                                       "The loan is not paid off within 999 months: raise the payment.")}));
  QVERIFY(F.Windows().isEmpty());

  // A grid that no calculation filled has no loans, nor numbers to export.
  F.Boxes.Shown.clear();
  F.Find<TFnpNumericEdit>("edtTerm")->SetValue(3000000000.0);
  F.Mode(1);
  F.Boxes.Shown.clear();
  F.DoubleClick(4, 6);
  const QString NoRun =
      QStringLiteral("The grid holds no results. Enter the loan and leave the field to calculate it first.");
  // (Leaving the bad term for the grid tells of it again, as the main window always does.)
  QCOMPARE(F.Texts().count(NoRun), 1);
  // The bad term has the focus back: the schedule of the user's case takes it first, as
  // leaving it does, which tells of it again and opens nothing.
  QCOMPARE(F.W->focusWidget()->objectName(), QStringLiteral("edtTerm"));
  F.Boxes.Shown.clear();
  F.Find<QAction>("mnuFileSchedule")->trigger();
  QCOMPARE(F.Texts().first(), QStringLiteral("The number of months must be between 1 and 999."));
  QVERIFY(!F.Texts().contains(NoRun));
  // So does the grid's export, which writes nothing.
  F.Boxes.Shown.clear();
  F.Find<QAction>("mnuFileExportGrid")->trigger();
  QCOMPARE(F.Texts().first(), QStringLiteral("The number of months must be between 1 and 999."));
  QVERIFY(!F.Texts().contains(NoRun));
  QVERIFY(F.Windows().isEmpty());
  QVERIFY(!QFile::exists(F.SaveTo));
}

void FrmScheduleTest::theUserCaseTakesTheFieldBeingEdited() {
  Fixture F;
  // Back to the main window, as a user goes back to type in it.
  auto Activate = [&F] {
    F.W->activateWindow();
    QVERIFY(QTest::qWaitFor([&F] { return QGuiApplication::focusWindow() == F.W->windowHandle(); }));
  };
  auto* Loan = F.Find<TNumEdit>("edtLoan");
  // Typed, not left: the toolbar and the menu open the schedule of what the field shows.
  Type(Loan, QStringLiteral("150000"), false);
  QTest::mouseClick(F.Find<QToolButton>("btnSchedule"), Qt::LeftButton);
  QVERIFY(F.Last());
  QCOMPARE(F.Last()->Case().Loan, 150000.0);
  QCOMPARE(Label(F.Last(), "lblLoan"), QStringLiteral("$150,000.00"));
  QCOMPARE(F.Grid()->Cell(0, 6).trimmed(), QStringLiteral("$150,000"));
  QCOMPARE(F.W->focusWidget(), Loan);
  Activate();
  Type(F.Find<TFnpNumericEdit>("edtTerm"), QStringLiteral("120"), false);
  F.Find<QAction>("mnuFileSchedule")->trigger();
  QCOMPARE(F.Windows().size(), 2);
  QCOMPARE(F.Last()->Terms().Term, 120);
  // A text that is no amount is refused as leaving refuses it, and opens nothing.
  Activate();
  Type(Loan, QStringLiteral("12,34"), false);
  F.Find<QAction>("mnuFileSchedule")->trigger();
  QCOMPARE(F.Windows().size(), 2);
  QCOMPARE(Loan->Value(), 150000.0L);
  QVERIFY2(F.Boxes.Shown.empty(), qPrintable(F.Texts().join('\n')));
}

void FrmScheduleTest::cellStandsForItsLoanInEveryMode_data() {
  QTest::addColumn<int>("Mode");
  QTest::addColumn<int>("Col");
  QTest::addColumn<int>("Row");
  QTest::newRow("PMT") << 0 << 2 << 9;
  QTest::newRow("Loans") << 1 << 6 << 2;
  QTest::newRow("Rates") << 2 << 3 << 10;
  QTest::newRow("Term") << 3 << 7 << 4;
}

void FrmScheduleTest::cellStandsForItsLoanInEveryMode() {
  QFETCH(int, Mode);
  QFETCH(int, Col);
  QFETCH(int, Row);
  Fixture F;
  F.Mode(Mode);
  const SpreadRun& Run = F.W->State().LastRun;
  QVERIFY(Run.Complete);
  const double RowValue = Run.Rows[static_cast<size_t>(Row)],
               ColumnValue = Run.Columns[static_cast<size_t>(Col)];
  const double CellValue = Run.Cells[static_cast<size_t>(Col)][static_cast<size_t>(Row)];
  // Loan, rate, payment and term as each mode's grid lays them out.
  struct {
    double Loan, Rate, Payment;
    int32_t Term;
  } Want[] = {{RowValue, ColumnValue, CellValue, 360},
              {CellValue, ColumnValue, RowValue, 360},
              {RowValue, CellValue, ColumnValue, 360},
              {RowValue, 8.75, ColumnValue, 0}};
  const auto& W = Want[Mode];
  F.DoubleClick(Col, Row);
  QVERIFY2(F.Boxes.Shown.empty(), qPrintable(F.Texts().join('\n')));
  TfrmSchedule* S = F.Last();
  QVERIFY(S);
  QCOMPARE(S->Case().Loan, W.Loan);
  QCOMPARE(S->Case().Rate, W.Rate);
  QCOMPARE(S->Case().Payment, W.Payment);
  QCOMPARE(S->Terms().Term, W.Term);
  // Shown as a lender bills it: whole cents.
  QCOMPARE(S->Terms().PaymentCents, static_cast<int64_t>(std::llround(W.Payment * 100)));
  QCOMPARE(Label(S, "lblTerm"), W.Term ? QStringLiteral("360 months") : QStringLiteral("until paid off"));
  QCOMPARE(Label(S, "lblLoan"), AmountText(static_cast<int64_t>(std::llround(W.Loan * 100)), NumberLocale()));
  // The schedule repays exactly the loan.
  int64_t Principal = 0;
  for (const ScheduleRow& R : S->Rows()) Principal += R.PrincipalCents;
  QCOMPARE(Principal, S->Terms().LoanCents);
  QCOMPARE(S->Rows().back().BalanceCents, int64_t(0));
  if (!W.Term) QCOMPARE(Label(S, "lblPayments"), QString::number(S->Rows().size()));
}

void FrmScheduleTest::extrasAndLumpSumsChangeTheTotals() {
  Fixture F;
  TfrmSchedule* S = F.OpenOwn();
  auto* SavedInterest = Child<QLabel>(S, "lblInterestSaved");
  // No savings shown without extras.
  QVERIFY(SavedInterest->isHidden());
  // Where the user types and clicks stays put when the savings come up.
  auto* Add = Child<QPushButton>(S, "btnLumpAdd");
  const QPoint AddAt = Add->mapTo(S, QPoint(0, 0));

  Type(Child<TNumEdit>(S, "edtExtra"), QStringLiteral("100"));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  QCOMPARE(Add->mapTo(S, QPoint(0, 0)), AddAt);
  QCOMPARE(Label(S, "lblPayments"), QStringLiteral("238"));
  QCOMPARE(Label(S, "lblTotalInterest"), QStringLiteral("$110,882.68"));
  QVERIFY(!SavedInterest->isHidden());
  QCOMPARE(SavedInterest->text(), QStringLiteral("$72,330.29"));
  QCOMPARE(Label(S, "lblPaymentsSaved"), QStringLiteral("122"));
  // The table follows at once.
  QAbstractItemModel* Model = Child<QTableView>(S, "grdSchedule")->model();
  QCOMPARE(Model->rowCount(), 238);
  QCOMPARE(Model->index(0, TScheduleModel::PaidColumn).data().toString(), QStringLiteral("$886.70"));

  // From payment 13 on: the first year pays the plain payment.
  Type(Child<TFnpNumericEdit>(S, "edtExtraFrom"), QStringLiteral("13"));
  QCOMPARE(Model->index(11, TScheduleModel::PaidColumn).data().toString(), QStringLiteral("$786.70"));
  QCOMPARE(Model->index(12, TScheduleModel::PaidColumn).data().toString(), QStringLiteral("$886.70"));
  const int From13 = Label(S, "lblPayments").toInt();
  QVERIFY(From13 > 238 && From13 < 360);

  // A lump sum: added, changed, removed.
  auto* List = Child<QTreeWidget>(S, "lstLumpSums");
  Type(Child<TFnpNumericEdit>(S, "edtLumpMonth"), QStringLiteral("12"), false);
  Type(Child<TNumEdit>(S, "edtLumpAmount"), QStringLiteral("5000"), false);
  QTest::mouseClick(Child<QPushButton>(S, "btnLumpAdd"), Qt::LeftButton);
  QCOMPARE(List->topLevelItemCount(), 1);
  QCOMPARE(List->topLevelItem(0)->text(2), QStringLiteral("$5,000.00"));
  QCOMPARE(Model->index(11, TScheduleModel::PaidColumn).data().toString(), QStringLiteral("$5,786.70"));
  const int WithLump = Label(S, "lblPayments").toInt();
  QVERIFY(WithLump < From13);
  const QString InterestWithLump = Label(S, "lblTotalInterest");

  // A second one in the same month adds up with it.
  QTest::mouseClick(Child<QPushButton>(S, "btnLumpAdd"), Qt::LeftButton);
  QCOMPARE(List->topLevelItemCount(), 2);
  QCOMPARE(Model->index(11, TScheduleModel::PaidColumn).data().toString(), QStringLiteral("$10,786.70"));

  List->setCurrentItem(List->topLevelItem(1));
  QVERIFY(Child<QPushButton>(S, "btnLumpChange")->isEnabled());
  Type(Child<TFnpNumericEdit>(S, "edtLumpMonth"), QStringLiteral("24"), false);
  Type(Child<TNumEdit>(S, "edtLumpAmount"), QStringLiteral("1000"), false);
  QTest::mouseClick(Child<QPushButton>(S, "btnLumpChange"), Qt::LeftButton);
  QCOMPARE(List->topLevelItemCount(), 2);
  QCOMPARE(List->topLevelItem(1)->text(0), QStringLiteral("24"));
  QCOMPARE(Model->index(11, TScheduleModel::PaidColumn).data().toString(), QStringLiteral("$5,786.70"));
  QCOMPARE(Model->index(23, TScheduleModel::PaidColumn).data().toString(), QStringLiteral("$1,886.70"));

  List->setCurrentItem(List->topLevelItem(1));
  QTest::mouseClick(Child<QPushButton>(S, "btnLumpRemove"), Qt::LeftButton);
  QCOMPARE(List->topLevelItemCount(), 1);
  QCOMPARE(Label(S, "lblTotalInterest"), InterestWithLump);
  // Delete in the list removes the chosen one.
  List->setFocus();
  List->setCurrentItem(List->topLevelItem(0));
  QTest::keyClick(List, Qt::Key_Delete);
  QCOMPARE(List->topLevelItemCount(), 0);
  QCOMPARE(Label(S, "lblPayments"), QString::number(From13));

  // Back to no extras: the plain schedule, and no savings.
  Type(Child<TNumEdit>(S, "edtExtra"), QStringLiteral("0"));
  QCOMPARE(Label(S, "lblTotalInterest"), QStringLiteral("$183,212.97"));
  QVERIFY(SavedInterest->isHidden());
  QVERIFY2(F.Boxes.Shown.empty(), qPrintable(F.Texts().join('\n')));
}

void FrmScheduleTest::badInputIsRefusedOrTold() {
  Fixture F;
  TfrmSchedule* S = F.OpenOwn();
  auto* Extra = Child<TNumEdit>(S, "edtExtra");
  // Letters and minus signs cannot be typed.
  Extra->setFocus();
  Extra->selectAll();
  QTest::keyClick(Extra, Qt::Key_Backspace);
  QTest::keyClicks(Extra, QStringLiteral("-1x0y"));
  QCOMPARE(Extra->text(), QStringLiteral("10"));
  QCOMPARE(S->Terms().Extras.at(0).Cents, int64_t(1000));
  QTest::keyClick(Extra, Qt::Key_Tab);
  QVERIFY(F.Boxes.Shown.empty());
  // A text that is no amount is told when the field is left; the extra stays.
  Type(Extra, QStringLiteral("1,2"));
  QCOMPARE(F.Texts(),
           QStringList({QStringLiteral("That is not an amount of money. The extra payment stays $10.00.")}));
  QCOMPARE(S->Terms().Extras.at(0).Cents, int64_t(1000));
  QCOMPARE(Extra->Value(), 10.0L);
  F.Boxes.Shown.clear();

  // A payment number past the end is told, and the last good one kept.
  auto* From = Child<TFnpNumericEdit>(S, "edtExtraFrom");
  Type(From, QStringLiteral("400"));
  QCOMPARE(F.Texts(), QStringList({QStringLiteral("The extra payment can start with payment 1 to 360.")}));
  QCOMPARE(From->text(), QStringLiteral("1"));
  QCOMPARE(S->Terms().Extras.at(0).From, 1);

  F.Boxes.Shown.clear();
  Type(Child<TFnpNumericEdit>(S, "edtLumpMonth"), QStringLiteral("361"), false);
  Type(Child<TNumEdit>(S, "edtLumpAmount"), QStringLiteral("100"), false);
  QTest::mouseClick(Child<QPushButton>(S, "btnLumpAdd"), Qt::LeftButton);
  Type(Child<TFnpNumericEdit>(S, "edtLumpMonth"), QStringLiteral("3"), false);
  Type(Child<TNumEdit>(S, "edtLumpAmount"), QStringLiteral("0"), false);
  QTest::mouseClick(Child<QPushButton>(S, "btnLumpAdd"), Qt::LeftButton);
  QCOMPARE(F.Texts(), QStringList({QStringLiteral("A lump sum can be paid with payment 1 to 360."),
                                   QStringLiteral("A lump sum must be more than $0.00.")}));
  QCOMPARE(Child<QTreeWidget>(S, "lstLumpSums")->topLevelItemCount(), 0);

  // An extra that repays everything at once: one payment, nothing left.
  F.Boxes.Shown.clear();
  Type(Extra, QStringLiteral("999999999999"));
  QCOMPARE(Label(S, "lblPayments"), QStringLiteral("1"));
  QCOMPARE(S->Rows().back().BalanceCents, int64_t(0));
  QVERIFY(F.Boxes.Shown.empty());
}

void FrmScheduleTest::typedAmountsCountAsTheyAreShown() {
  Fixture F;
  TfrmSchedule* S = F.OpenOwn();
  // Typed halves that binary stores a little below, as extras and lump sums: each pays what
  // its field or the list shows.
  auto* Model = Child<QTableView>(S, "grdSchedule")->model();
  const QString Payment = Label(S, "lblPayment");
  const int64_t PaymentCents = S->Terms().PaymentCents;
  const std::pair<const char*, int64_t> Extras[] = {{"1.005", 101}, {"2.675", 268}, {"1234.565", 123457}};
  for (const auto& [Typed, Shown] : Extras) {
    auto* Extra = Child<TNumEdit>(S, "edtExtra");
    Type(Extra, QString::fromLatin1(Typed));
    QCOMPARE(Extra->DisplayText(), AmountText(Shown, NumberLocale()));
    QCOMPARE(S->Terms().Extras.at(0).Cents, Shown);
    QCOMPARE(Model->index(0, TScheduleModel::PaidColumn).data().toString(),
             AmountText(PaymentCents + Shown, NumberLocale()));
  }
  Type(Child<TNumEdit>(S, "edtExtra"), QStringLiteral("0"));
  Type(Child<TFnpNumericEdit>(S, "edtLumpMonth"), QStringLiteral("2"), false);
  Type(Child<TNumEdit>(S, "edtLumpAmount"), QStringLiteral("0.285"), false);
  QTest::mouseClick(Child<QPushButton>(S, "btnLumpAdd"), Qt::LeftButton);
  QCOMPARE(Child<QTreeWidget>(S, "lstLumpSums")->topLevelItem(0)->text(2), QStringLiteral("$0.29"));
  QCOMPARE(Model->index(1, TScheduleModel::PaidColumn).data().toString(),
           AmountText(PaymentCents + 29, NumberLocale()));
  QCOMPARE(Model->index(0, TScheduleModel::PaidColumn).data().toString(), Payment);
  QVERIFY2(F.Boxes.Shown.empty(), qPrintable(F.Texts().join('\n')));

  // The same for the case the main window hands over: its loan as its field shows it.
  F.W->activateWindow();
  QVERIFY(QTest::qWaitFor([&F] { return QGuiApplication::focusWindow() == F.W->windowHandle(); }));
  Type(F.Find<TNumEdit>("edtLoan"), QStringLiteral("100000.025"));
  QCOMPARE(F.Find<TNumEdit>("edtLoan")->text(), QStringLiteral("$100,000.03"));
  TfrmSchedule* Half = F.OpenOwn();
  QVERIFY(Half && Half != S);
  QCOMPARE(Half->Terms().LoanCents, int64_t{10000003});
  QCOMPARE(Label(Half, "lblLoan"), QStringLiteral("$100,000.03"));
}

void FrmScheduleTest::firstPaymentIsRememberedBetweenRuns() {
  Fixture F;
  TfrmSchedule* S = F.OpenOwn();
  auto* First = Child<TMonthEdit>(S, "edtFirstPayment");
  const QDate Today = QDate::currentDate();
  QCOMPARE(First->Month(), QDate(Today.year(), Today.month(), 1).addMonths(1));

  First->setFocus();
  First->SetMonth(QDate(2030, 11, 1));
  QAbstractItemModel* Model = Child<QTableView>(S, "grdSchedule")->model();
  QCOMPARE(Model->index(0, TScheduleModel::DateColumn).data().toString(), QStringLiteral("Nov 2030"));
  QCOMPARE(Model->index(2, TScheduleModel::DateColumn).data().toString(), QStringLiteral("Jan 2031"));
  QCOMPARE(Label(S, "lblPayoff"), QStringLiteral("October 2060"));
  // Stepping the month goes on into the next year.
  First->setCurrentSection(QDateTimeEdit::MonthSection);
  First->stepBy(2);
  QCOMPARE(First->Month(), QDate(2031, 1, 1));

  // The next window starts there, and so does the next run.
  F.W->mnuFileScheduleClick();
  QCOMPARE(Child<TMonthEdit>(F.Last(), "edtFirstPayment")->Month(), QDate(2031, 1, 1));
  F.Find<QAction>("mnuFileExit")->trigger();
  QFile Saved(F.Dir.filePath(QStringLiteral("Vemtar.ini")));
  QVERIFY(Saved.open(QIODevice::ReadOnly));
  const QByteArray Text = Saved.readAll();
  QVERIFY2(Text.contains("[Schedule]") && Text.contains("FirstPayment=2031-01"), Text.constData());
  QVERIFY(Text.contains("Loan=100000"));
  Saved.close();
  F.W.reset();
  F.Start();
  F.W->mnuFileScheduleClick();
  QCOMPARE(Child<TMonthEdit>(F.Last(), "edtFirstPayment")->Month(), QDate(2031, 1, 1));

  // A month the file cannot mean is no month: the next one after today again.
  F.Find<QAction>("mnuFileExit")->trigger();
  F.W.reset();
  QVERIFY(Saved.open(QIODevice::WriteOnly));
  Saved.write("[LastValues]\r\nLoan=100000\r\n[Schedule]\r\nFirstPayment=2031-13\r\n");
  Saved.close();
  F.Start();
  F.W->mnuFileScheduleClick();
  QCOMPARE(Child<TMonthEdit>(F.Last(), "edtFirstPayment")->Month(),
           QDate(Today.year(), Today.month(), 1).addMonths(1));
  QVERIFY(F.Boxes.Shown.empty());
}

void FrmScheduleTest::byYearAddsUpTheMonths() {
  Fixture F;
  TfrmSchedule* S = F.OpenOwn();
  Child<TMonthEdit>(S, "edtFirstPayment")->SetMonth(QDate(2030, 7, 1));
  QTest::mouseClick(Child<TRadioGroup>(S, "rgView")->Button(1), Qt::LeftButton);
  auto* Model = static_cast<TScheduleModel*>(Child<QTableView>(S, "grdSchedule")->model());
  // July 2030 to June 2060: 31 calendar years, the first and the last with 6 payments.
  QCOMPARE(Model->rowCount(), 31);
  QCOMPARE(Model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Year"));
  QCOMPARE(Model->index(0, 0).data().toString(), QStringLiteral("2030"));
  QCOMPARE(Model->index(0, 1).data().toString(), QStringLiteral("6"));
  QCOMPARE(Model->index(1, 1).data().toString(), QStringLiteral("12"));
  QCOMPARE(Model->index(30, 1).data().toString(), QStringLiteral("6"));
  QCOMPARE(Model->index(30, TScheduleModel::BalanceColumn).data().toString(), QStringLiteral("$0.00"));
  // The year's balance is the one after its last payment.
  QCOMPARE(Model->index(0, TScheduleModel::BalanceColumn).data().toString(),
           AmountText(S->Rows()[5].BalanceCents, NumberLocale()));
  const std::vector<QStringList> Lines = ReadCsv(S->CsvBytes());
  QCOMPARE(Lines[0], QStringList({"Year", "Payments", "Paid", "Interest", "Principal", "Balance"}));
  QCOMPARE(SumCents(Lines, 3), int64_t(18321297));
  QCOMPARE(SumCents(Lines, 4), int64_t(10000000));
  QTest::mouseClick(Child<TRadioGroup>(S, "rgView")->Button(0), Qt::LeftButton);
  QCOMPARE(Model->rowCount(), 360);
}

void FrmScheduleTest::csvReadsBackAsTheSchedule() {
  Fixture F;
  TfrmSchedule* S = F.OpenOwn();
  Child<TMonthEdit>(S, "edtFirstPayment")->SetMonth(QDate(2027, 3, 1));
  QTest::mouseClick(Child<QPushButton>(S, "btnExportCsv"), Qt::LeftButton);
  QCOMPARE(F.Suggested.size(), 1);
  QVERIFY(F.Suggested[0].endsWith(QStringLiteral("/Amortization Schedule.csv")));
  QFile File(F.SaveTo);
  QVERIFY(File.open(QIODevice::ReadOnly));
  const QByteArray Bytes = File.readAll();
  QVERIFY(Bytes.endsWith("\r\n"));
  QVERIFY(!Bytes.contains('$'));
  const std::vector<QStringList> Lines = ReadCsv(Bytes);
  QCOMPARE(Lines.size(), size_t(361));
  QCOMPARE(Lines[0], QStringList({"Payment", "Date", "Paid", "Interest", "Principal", "Balance"}));
  QCOMPARE(Lines[1], QStringList({"1", "2027-03", "786.70", "729.17", "57.53", "99942.47"}));
  QCOMPARE(Lines[10][1], QStringLiteral("2027-12"));
  QCOMPARE(Lines[11][1], QStringLiteral("2028-01"));
  QCOMPARE(Lines[360][0], QStringLiteral("360"));
  QCOMPARE(Lines[360][2], QStringLiteral("787.67"));
  QCOMPARE(Lines[360][5], QStringLiteral("0.00"));
  QCOMPARE(SumCents(Lines, 3), int64_t(18321297));
  QCOMPARE(SumCents(Lines, 4), int64_t(10000000));
  // A file that cannot be written is told, and nothing is left half written.
  F.SaveTo = F.Dir.filePath(QStringLiteral("no-such-folder/x.csv"));
  QTest::mouseClick(Child<QPushButton>(S, "btnExportCsv"), Qt::LeftButton);
  QCOMPARE(F.Boxes.Shown.size(), size_t(1));
  QVERIFY(F.Boxes.Shown[0].Text.startsWith(QStringLiteral("Unable to write to ")));
  // The next question starts in the folder the file went to.
  F.SaveTo = F.Dir.filePath(QStringLiteral("second"));
  QTest::mouseClick(Child<QPushButton>(S, "btnExportCsv"), Qt::LeftButton);
  QVERIFY(F.Suggested.back().startsWith(F.Dir.path() + QLatin1Char('/')));
  QVERIFY(QFile::exists(F.SaveTo + QStringLiteral(".csv")));
}

void FrmScheduleTest::csvIsPlainInEveryLocale() {
  // Money with a comma for decimals and the symbol after the amount; the file keeps plain
  // numbers, and the table the user's own format.
  const NumberLocale German{",", ".", ",", ".", "\u20ac", 3, 8};
  RecordingPresenter Boxes;
  ScheduleContext Context;
  Context.FirstPayment = QDate(2027, 1, 1);
  TfrmSchedule S(LoanCase{100000, 8.75, 786.70, 360}, Context, German);
  QCOMPARE(Label(&S, "lblLoan"), QStringLiteral("100.000,00 \u20ac"));
  const std::vector<QStringList> Lines = ReadCsv(S.CsvBytes());
  QCOMPARE(Lines[1], QStringList({"1", "2027-01", "786.70", "729.17", "57.53", "99942.47"}));
  // Copy gives what the table shows, a cell with a separator of the locale staying one cell.
  const QStringList Copied = S.ClipboardText().split(QLatin1Char('\n'));
  QCOMPARE(Copied[1].split(QLatin1Char('\t'))[5], QStringLiteral("99.942,47 \u20ac"));
  // No printer given: no printing, but nothing else missing.
  QVERIFY(!Child<QPushButton>(&S, "btnPrint")->isEnabled());
}

void FrmScheduleTest::aNameWithoutItsExtensionReplacesNoFileUnasked() {
  Fixture F;
  TfrmSchedule* S = F.OpenOwn();
  SetSaveQuestion(nullptr);  // the real file dialog
  QFile Kept(F.Dir.filePath(QStringLiteral("kept.csv")));
  QVERIFY(Kept.open(QIODevice::WriteOnly));
  Kept.write("the user's own figures\r\n");
  Kept.close();
  // The user types the name without ".csv" and answers the question about replacing with
  // Answer; a dialog that asked and was told No is then cancelled.
  QStringList Asked;
  auto Export = [&](QMessageBox::StandardButton Answer) {
    Asked.clear();
    QTimer Driver;
    Driver.setInterval(20);
    QObject::connect(&Driver, &QTimer::timeout, [&] {
      QWidget* Modal = QApplication::activeModalWidget();
      if (auto* Box = qobject_cast<QMessageBox*>(Modal)) {
        Asked << Box->text();
        Box->button(Answer)->click();
      } else if (auto* Dialog = qobject_cast<QFileDialog*>(Modal)) {
        if (!Asked.isEmpty()) {
          Dialog->reject();
          return;
        }
        auto* Name = Dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (Name->text() == F.Dir.filePath("kept")) return;
        Name->setText(F.Dir.filePath("kept"));
        // Outside this timer's call, which cannot run again until it returns.
        QTimer::singleShot(0, Name, [Name] { QTest::keyClick(Name, Qt::Key_Return); });
      }
    });
    Driver.start();
    QTest::mouseClick(Child<QPushButton>(S, "btnExportCsv"), Qt::LeftButton);
  };
  auto Contents = [&Kept] {
    Kept.open(QIODevice::ReadOnly);
    const QByteArray Bytes = Kept.readAll();
    Kept.close();
    return Bytes;
  };
  Export(QMessageBox::No);
  QCOMPARE(Asked.size(), 1);
  QVERIFY2(Asked[0].contains(QLatin1String("kept.csv")), qPrintable(Asked[0]));
  QCOMPARE(Contents(), QByteArray("the user's own figures\r\n"));
  QVERIFY(!QFile::exists(F.Dir.filePath(QStringLiteral("kept"))));
  Export(QMessageBox::Yes);
  QCOMPARE(Asked.size(), 1);
  QVERIFY(Contents().startsWith("Payment,Date,Paid,"));
  QVERIFY(F.Boxes.Shown.empty());
}

void FrmScheduleTest::copyPutsRowsOnTheClipboard() {
  Fixture F;
  TfrmSchedule* S = F.OpenOwn();
  Child<TMonthEdit>(S, "edtFirstPayment")->SetMonth(QDate(2027, 1, 1));
  QClipboard* Clip = QGuiApplication::clipboard();
  Clip->clear();
  // Nothing selected: every row.
  QTest::mouseClick(Child<QPushButton>(S, "btnCopy"), Qt::LeftButton);
  QStringList Lines = Clip->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  QCOMPARE(Lines.size(), 361);
  QCOMPARE(Lines[0], QStringLiteral("No.\tDate\tPaid\tInterest\tPrincipal\tBalance"));
  QCOMPARE(Lines[1], QStringLiteral("1\tJan 2027\t$786.70\t$729.17\t$57.53\t$99,942.47"));

  // The rows chosen in the table, in their order, with Ctrl+C there.
  auto* Table = Child<QTableView>(S, "grdSchedule");
  Table->setFocus();
  Table->selectRow(4);
  QTest::mouseClick(Table->viewport(), Qt::LeftButton, Qt::ControlModifier,
                    Table->visualRect(Table->model()->index(2, 2)).center());
  Clip->clear();
  QTest::keyClick(Table, Qt::Key_C, Qt::ControlModifier);
  Lines = Clip->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  QCOMPARE(Lines.size(), 3);
  QVERIFY(Lines[1].startsWith(QStringLiteral("3\tMar 2027\t")));
  QVERIFY(Lines[2].startsWith(QStringLiteral("5\tMay 2027\t")));
  QCOMPARE(Lines[1].count(QLatin1Char('\t')), 5);
}

void FrmScheduleTest::gridCopyAndExport() {
  Fixture F;
  QClipboard* Clip = QGuiApplication::clipboard();
  Clip->clear();
  // Ctrl+C once the grid has the focus, and the popup's Copy: the whole grid.
  QTest::mouseClick(F.Grid(), Qt::LeftButton, Qt::NoModifier, F.Grid()->CellRect(2, 2).center());
  QTest::keyClick(F.Grid(), Qt::Key_C, Qt::ControlModifier);
  const QString Copied = Clip->text();
  QStringList Lines = Copied.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  QCOMPARE(Lines.size(), 12);
  QCOMPARE(Lines[0].split(QLatin1Char('\t')),
           QStringList({"Loan / Rate", "7.25%", "7.75%", "8.25%", "8.75%", "9.25%", "9.75%", "10.25%"}));
  QCOMPARE(Lines[6].split(QLatin1Char('\t'))[0], QStringLiteral("$100,000"));
  QCOMPARE(Lines[6].split(QLatin1Char('\t'))[4], QStringLiteral("$786.70"));
  Clip->clear();
  QCOMPARE(F.Find<QAction>("mnuPopCopy")->text(), QStringLiteral("&Copy"));
  F.Find<QAction>("mnuPopCopy")->trigger();
  QCOMPARE(Clip->text(), Copied);

  // File > Export Grid as CSV: the numbers behind it, plain.
  QCOMPARE(F.Find<QAction>("mnuFileExportGrid")->text(), QStringLiteral("Export &Grid as CSV..."));
  F.Find<QAction>("mnuFileExportGrid")->trigger();
  QFile File(F.SaveTo);
  QVERIFY(File.open(QIODevice::ReadOnly));
  const std::vector<QStringList> Csv = ReadCsv(File.readAll());
  QCOMPARE(Csv.size(), size_t(12));
  QCOMPARE(Csv[0],
           QStringList({"Loan / Rate", "7.250", "7.750", "8.250", "8.750", "9.250", "9.750", "10.250"}));
  QCOMPARE(Csv[6][0], QStringLiteral("100000.00"));
  QCOMPARE(Csv[6][4], QStringLiteral("786.70"));
  QCOMPARE(Csv[1][1], QStringLiteral("648.07"));
  QVERIFY(F.Boxes.Shown.empty());

  // A loan typed and not left is taken first, as leaving it would.
  File.close();
  Type(F.Find<TNumEdit>("edtLoan"), QStringLiteral("150000"), false);
  F.Find<QAction>("mnuFileExportGrid")->trigger();
  QVERIFY(File.open(QIODevice::ReadOnly));
  const std::vector<QStringList> Typed = ReadCsv(File.readAll());
  QCOMPARE(Typed.size(), size_t(12));
  QCOMPARE(Typed[6][0], QStringLiteral("150000.00"));
  QCOMPARE(F.Grid()->Cell(0, 6).trimmed(), QStringLiteral("$150,000"));
  QVERIFY(F.Boxes.Shown.empty());
}

void FrmScheduleTest::printsSeveralPagesWithHeadings() {
  Fixture F;
  TfrmSchedule* S = F.OpenOwn();
  Type(Child<TNumEdit>(S, "edtExtra"), QStringLiteral("100"));
  PreparedPages Shown;
  QWidget* Over = nullptr;
  F.W->Printing().SetShowModal([&](TfrmPreview& Preview) {
    Shown = *F.W->Printing().Pages();
    Over = Preview.parentWidget();
  });
  QTest::mouseClick(Child<QPushButton>(S, "btnPrint"), Qt::LeftButton);
  QVERIFY2(F.Boxes.Shown.empty(), qPrintable(F.Texts().join('\n')));
  QCOMPARE(Over, S);
  const int Count = Shown.Count();
  QVERIFY(Count > 2);
  // The case and its totals on the first page only.
  const PreparedPage& First = Shown.Pages[0];
  QCOMPARE(First.Text(QStringLiteral("lblTitle")), QStringLiteral("Amortization Schedule"));
  QCOMPARE(First.Text(QStringLiteral("lblValue1")), QStringLiteral("$100,000.00"));
  QStringList FirstTexts;
  for (const PageItem& I : First.Items) FirstTexts << I.Text;
  QVERIFY(FirstTexts.contains(QStringLiteral("$110,882.68")));
  QVERIFY(FirstTexts.contains(QStringLiteral("$72,330.29")));
  QVERIFY(FirstTexts.contains(QStringLiteral("$100.00 a month from payment 1")));
  QVERIFY(Shown.Pages[1].Text(QStringLiteral("lblValue1")).isEmpty());
  size_t Rows = 0;
  int Expected = 1;
  for (int P = 0; P < Count; ++P) {
    const PreparedPage& Page = Shown.Pages[static_cast<size_t>(P)];
    const QStringList Headings = {"No.", "Date", "Paid", "Interest", "Principal", "Balance"};
    for (int C = 0; C < 6; ++C) QCOMPARE(Page.Text(QStringLiteral("lblHeading%1").arg(C + 1)), Headings[C]);
    QCOMPARE(Page.Text(QStringLiteral("lblPageNumber")),
             QStringLiteral("Page %1 of %2").arg(P + 1).arg(Count));
    QVERIFY(!Page.DetailRows.empty());
    // Every row in order, none lost between pages, none below the footer.
    double Footer = 0;
    for (const PageItem& I : Page.Items)
      if (I.Name == QLatin1String("shpFooterLine")) Footer = I.Rect.top();
    for (const PageItem& I : Page.Items)
      if (I.Name.startsWith(QLatin1String("lblCell"))) QVERIFY(I.Rect.bottom() <= Footer);
    for (const std::vector<QString>& Row : Page.DetailRows) QCOMPARE(Row[0], QString::number(Expected++));
    Rows += Page.DetailRows.size();
  }
  QCOMPARE(Rows, size_t(238));
  // The preview has let the pages go, and the chart's printing is as it was.
  QVERIFY(!F.W->Printing().Pages());
}

void FrmScheduleTest::printsToPdfWithoutAPrinter() {
  Fixture F;
  TfrmSchedule* S = F.OpenOwn();
  ChartPrinting& P = F.W->Printing();
  P.Printer().setOutputFormat(QPrinter::PdfFormat);
  const QString Pdf = F.Dir.filePath(QStringLiteral("schedule.pdf"));
  QString Offered;
  P.SetFileQuestion([&](QWidget*, const QString& Suggested) {
    Offered = Suggested;
    return Pdf;
  });
  int Pages = 0;
  P.SetShowModal([&](TfrmPreview& Preview) {
    Pages = P.Pages()->Count();
    QTimer::singleShot(0, &Preview, [&Preview] { Preview.bbPrint->click(); });
    Preview.exec();
  });
  Child<QPushButton>(S, "btnPrint")->click();
  QVERIFY2(F.Boxes.Shown.empty(), qPrintable(F.Texts().join('\n')));
  QVERIFY(Offered.endsWith(QStringLiteral("Amortization Schedule.pdf")));
  QFile File(Pdf);
  QVERIFY(File.open(QIODevice::ReadOnly));
  const QByteArray Bytes = File.readAll();
  QVERIFY(Bytes.startsWith("%PDF"));
  static const QRegularExpression Page(QStringLiteral("/Type\\s*/Page[^s]"));
  QCOMPARE(QString::fromLatin1(Bytes).count(Page), Pages);
  QVERIFY(Pages > 1);
}

void FrmScheduleTest::pagesMakeRoomForABlockAndTinyPaper() {
  RecordingPresenter Boxes;
  ScheduleContext Context;
  Context.FirstPayment = QDate(2027, 1, 1);
  TfrmSchedule S(LoanCase{100000, 8.75, 786.70, 360}, Context, NumberLocale::UnitedStates());
  ScheduleReport Report = S.Report();
  const QSizeF Letter(816, 1056);
  const PreparedPages Plain = SchedulePages::Prepare(Report, Letter, QDateTime());
  // A block on the first page gets a band of its height between the totals and the table,
  // and the table moves down for it.
  QRectF Band;
  Report.FirstPageBlocks.push_back({200, [&Band](PreparedPage& Page, const QRectF& Given) {
                                      Band = Given;
                                      PageItem Item;
                                      Item.Kind = PageItem::ItemKind::Rectangle;
                                      Item.Name = QStringLiteral("shpBlock");
                                      Item.Rect = Given;
                                      Page.Items.push_back(Item);
                                    }});
  const PreparedPages WithBlock = SchedulePages::Prepare(Report, Letter, QDateTime());
  QCOMPARE(Band.height(), 200.0);
  double LastCaseLine = 0, FirstHeading = 0;
  for (const PageItem& I : WithBlock.Pages[0].Items) {
    if (I.Name.startsWith(QLatin1String("lblTotalValue")) || I.Name.startsWith(QLatin1String("lblValue")))
      LastCaseLine = std::max(LastCaseLine, I.Rect.bottom());
    if (I.Name == QLatin1String("lblHeading1")) FirstHeading = I.Rect.top();
  }
  QVERIFY(Band.top() >= LastCaseLine);
  QVERIFY(Band.bottom() <= FirstHeading);
  QVERIFY(WithBlock.Pages[0].DetailRows.size() < Plain.Pages[0].DetailRows.size());
  QVERIFY(WithBlock.Count() >= Plain.Count());
  // Paper too small for a row below the headings still gets every row, one a page.
  const PreparedPages Tiny = SchedulePages::Prepare(S.Report(), QSizeF(760, 120), QDateTime());
  QCOMPARE(Tiny.Count(), 360);
  for (const PreparedPage& Page : Tiny.Pages) QCOMPARE(Page.DetailRows.size(), size_t(1));
}

void FrmScheduleTest::printedLumpSumsTellThoseNeverReached() {
  Fixture F;
  TfrmSchedule* S = F.OpenOwn();
  // The second pays the loan off at payment 100; the third would come after.
  for (const auto& [Month, Amount] : {std::pair{"24", "5000"}, {"100", "200000"}, {"150", "10"}}) {
    Type(Child<TFnpNumericEdit>(S, "edtLumpMonth"), QString::fromLatin1(Month), false);
    Type(Child<TNumEdit>(S, "edtLumpAmount"), QString::fromLatin1(Amount), false);
    QTest::mouseClick(Child<QPushButton>(S, "btnLumpAdd"), Qt::LeftButton);
  }
  QCOMPARE(Label(S, "lblPayments"), QStringLiteral("100"));
  QStringList Lumps;
  for (const auto& [Caption, Value] : S->Report().CaseLines)
    if (Caption.contains(QLatin1String("Lump Sum"))) Lumps << Caption + QLatin1Char(' ') + Value;
  QCOMPARE(Lumps,
           QStringList({"Lump Sum: $5,000.00 with payment 24", "Lump Sum: $200,000.00 with payment 100",
                        "Unused Lump Sum: $10.00 with payment 150"}));
  // Past six the rest are counted.
  for (const char* Month : {"1", "2", "3", "4", "5"}) {
    Type(Child<TFnpNumericEdit>(S, "edtLumpMonth"), QString::fromLatin1(Month), false);
    QTest::mouseClick(Child<QPushButton>(S, "btnLumpAdd"), Qt::LeftButton);
    if (S->Terms().LumpSums.size() == 7)
      QCOMPARE(S->Report().CaseLines.back().second, QStringLiteral("and 1 more lump sum"));
  }
  QCOMPARE(S->Report().CaseLines.back().second, QStringLiteral("and 2 more lump sums"));
  QVERIFY2(F.Boxes.Shown.empty(), qPrintable(F.Texts().join('\n')));
}

void FrmScheduleTest::helpTopicAndF1() {
  Fixture F;
  RecordingHelp Rec;
  F.W->Help().SetBackend(&Rec);
  TfrmSchedule* S = F.OpenOwn();
  auto* Extra = Child<TNumEdit>(S, "edtExtra");
  Extra->setFocus();
  QTest::keyClick(Extra, Qt::Key_F1);
  QTest::mouseClick(Child<QPushButton>(S, "btnHelp"), Qt::LeftButton);
  const std::vector<std::pair<HelpCommand, int>> Want = {
      {HelpCommand::HELP_CONTEXT, TfrmSchedule::kHelpContext},
      {HelpCommand::HELP_CONTEXT, TfrmSchedule::kHelpContext}};
  QCOMPARE(Rec.Requests, Want);
  F.W->Help().SetBackend(nullptr);
  // The topic is in the help file.
  HelpDocument Help;
  QVERIFY2(Help.Load(QCoreApplication::applicationDirPath() + QStringLiteral("/vemtar.hlp")),
           qPrintable(Help.Error()));
  const HelpTopic* Topic = Help.Topic(TfrmSchedule::kHelpContext);
  QVERIFY(Topic);
  QVERIFY(Topic->Title.contains(QLatin1String("amortization schedule"), Qt::CaseInsensitive));
}

void FrmScheduleTest::closingTheMainWindowClosesSchedules() {
  Fixture F;
  F.W->mnuFileScheduleClick();
  F.DoubleClick(3, 3);
  QPointer<TfrmSchedule> A = F.Windows()[0], B = F.Windows()[1];
  // Closing one leaves the other.
  Child<QPushButton>(A, "btnClose")->click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QVERIFY(!A);
  QVERIFY(B && B->isVisible());
  QTest::keyClick(B, Qt::Key_Escape);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QVERIFY(!B);
  F.W->mnuFileScheduleClick();
  QPointer<TfrmSchedule> C = F.Last();
  F.Find<QAction>("mnuFileExit")->trigger();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QVERIFY(!C);
  F.W.reset();
}

void FrmScheduleTest::printedPagesTellTheTimeAsTheChartDoes() {
  // Every printed page tells the time in one format: the clock's, without a time zone.
  Fixture F;
  TfrmSchedule* S = F.OpenOwn();
  QVERIFY(S);
  const QDateTime When(QDate(2026, 3, 4), QTime(0, 2, 11));
  const PreparedPages Schedule = SchedulePages::Prepare(S->Report(), QSizeF(816, 1056), When);
  TQRPaymentChart Chart;
  const PreparedPages Payments = Chart.Prepare(*F.W, QSizeF(816, 1056), When);
  const QString Footer = Schedule.Pages.back().Text(QStringLiteral("lblPrintedAt"));
  QCOMPARE(Footer, Payments.Pages[0].Text(QStringLiteral("QRSysData1")));
  QVERIFY(Footer.contains(QStringLiteral("02:11")));
  QVERIFY2(!Footer.contains(When.timeZoneAbbreviation()), qPrintable(Footer));
}

QTEST_MAIN(FrmScheduleTest)
#include "frmschedule_test.moc"
