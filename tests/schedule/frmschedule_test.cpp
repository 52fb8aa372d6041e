// The amortization schedule window, driven through the main window as a user drives it:
// every way of opening it, the loan a grid cell stands for, extras and what they save,
// the home's costs and what they come to, the CSV file, the clipboard, the printed pages,
// help, and bad input.
#include "schedule/frmschedule.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineSeries>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <memory>

#include "files/filesaver.h"
#include "info/help.h"
#include "main/frmmain.h"
#include "report/chartprinting.h"
#include "report/frmpreview.h"
#include "schedule/csvfile.h"
#include "schedule/paymentparts.h"
#include "schedule/schedulechart.h"
#include "schedule/scheduleexport.h"
#include "schedule/schedulemodel.h"
#include "schedule/schedulepages.h"
#include "schedule/schedulesetup.h"
#include "tests/common/palettes.h"
#include "tests/schedule/children.h"
#include "widgets/msgpresenter.h"
#include "widgets/numedit.h"
#include "widgets/radiogroup.h"
#include "widgets/stringaligngrid.h"

using namespace quorbel;
using quorbel::testing::Child;
using quorbel::testing::Type;

Q_DECLARE_METATYPE(PaymentFrequency)
Q_DECLARE_METATYPE(Compounding)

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

// Adds an extra payment through the list's edits as a user does: Every is the index of
// "How often" (each payment, once a year, every N payments).
void AddExtra(TfrmSchedule* S, const QString& Amount, const QString& From = QStringLiteral("1"),
              const QString& Until = QString(), int Every = 0, const QString& EveryN = QString()) {
  Type(Child<TNumEdit>(S, "edtExtra"), Amount);
  Type(Child<TFnpNumericEdit>(S, "edtExtraFrom"), From);
  auto* Last = Child<TFnpNumericEdit>(S, "edtExtraUntil");
  if (Until.isEmpty()) {
    Last->clear();
  } else {
    Type(Last, Until);
  }
  Child<QComboBox>(S, "cbExtraEvery")->setCurrentIndex(Every);
  if (!EveryN.isEmpty()) Type(Child<TFnpNumericEdit>(S, "edtExtraEvery"), EveryN);
  QTest::mouseClick(Child<QPushButton>(S, "btnExtraAdd"), Qt::LeftButton);
}

void AddLump(TfrmSchedule* S, const QString& Payment, const QString& Amount) {
  Type(Child<TFnpNumericEdit>(S, "edtLumpMonth"), Payment, false);
  Type(Child<TNumEdit>(S, "edtLumpAmount"), Amount, false);
  QTest::mouseClick(Child<QPushButton>(S, "btnLumpAdd"), Qt::LeftButton);
}

// Chooses Item of a drop-down list as a user does, from its list.
void Choose(QComboBox* Box, int Item) {
  Box->setFocus();
  Box->showPopup();
  QAbstractItemView* List = Box->view();
  List->setCurrentIndex(Box->model()->index(Item, 0));
  QTest::keyClick(List, Qt::Key_Return);
  QCoreApplication::processEvents();
  // The list closed, its window has the keyboard again.
  QWidget* Window = Box->window();
  Window->activateWindow();
  if (!QTest::qWaitFor([Window] { return QGuiApplication::focusWindow() == Window->windowHandle(); }))
    qWarning("the window did not become active again");
}

int IndexOf(PaymentFrequency F) {
  return static_cast<int>(std::find(kFrequencyChoices.begin(), kFrequencyChoices.end(), F) -
                          kFrequencyChoices.begin());
}
int IndexOf(Compounding C) {
  return static_cast<int>(std::find(kCompoundingChoices.begin(), kCompoundingChoices.end(), C) -
                          kCompoundingChoices.begin());
}

// The text of a table cell.
QString Cell(const TfrmSchedule* S, int Row, int Column) {
  return Child<QTableView>(S, "grdSchedule")->model()->index(Row, Column).data().toString();
}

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

// Empties a field as a user does, and leaves it.
void Clear(QLineEdit* Edit) {
  Edit->setFocus();
  Edit->selectAll();
  QTest::keyClick(Edit, Qt::Key_Backspace);
  QTest::keyClick(Edit, Qt::Key_Tab);
  QCoreApplication::processEvents();
}

// Types the costs of Typed ("edtHomePrice=125000", "cbPropertyTaxPer=1") into S.
void TypeCosts(TfrmSchedule* S, const QStringList& Typed) {
  for (const QString& Entry : Typed) {
    const QString Name = Entry.section(QLatin1Char('='), 0, 0), Text = Entry.section(QLatin1Char('='), 1);
    if (auto* Box = S->findChild<QComboBox*>(Name))
      Choose(Box, Text.toInt());
    else
      Type(Child<QLineEdit>(S, Name.toLatin1().constData()), Text);
  }
}

// Where every named control stands, outside the tables (whose columns follow the costs),
// with the inputs scrolled to their top; the tax's two fields, of which one shows, as one.
QStringList Places(const TfrmSchedule* S) {
  Child<QScrollArea>(S, "scrInputs")->verticalScrollBar()->setValue(0);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  const QWidget* Table = Child<QTableView>(S, "grdSchedule");
  QStringList Where;
  for (const QWidget* W : S->findChildren<QWidget*>())
    if (W->isVisible() && !W->objectName().isEmpty() && !Table->isAncestorOf(W))
      Where << QString(W->objectName()).replace(QLatin1String("TaxPercent"), QLatin1String("Tax")) +
                   QLatin1Char(' ') + QString::number(W->mapTo(S, QPoint()).x()) + QLatin1Char(',') +
                   QString::number(W->mapTo(S, QPoint()).y()) + QLatin1Char(' ') +
                   QString::number(W->width()) + QLatin1Char('x') + QString::number(W->height());
  return Where;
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
  void amountsKeepEveryCentUpToTheCap();
  void firstPaymentAndPlanAreRememberedBetweenRuns();
  void byYearAddsUpThePayments();
  void csvReadsBackAsTheSchedule();
  void csvIsPlainInEveryLocale();
  void aNameWithoutItsExtensionReplacesNoFileUnasked();
  void copyPutsRowsOnTheClipboard();
  void gridCopyAndExport();
  void printsSeveralPagesWithHeadings();
  void printedYearsStandInTheirColumns();
  void printsToPdfWithoutAPrinter();
  void pagesMakeRoomForABlockAndTinyPaper();
  void printedLumpSumsTellThoseNeverReached();
  void helpTopicAndF1();
  void closingTheMainWindowClosesSchedules();
  void printedPagesTellTheTimeAsTheChartDoes();
  void eachPlanChangesTheScheduleAsTheEngineSays_data();
  void eachPlanChangesTheScheduleAsTheEngineSays();
  void rateChangesInterestOnlyAndRecast();
  void extrasRecurAndPayOffByADate();
  void savesGoThroughTheFileSaver();
  void everyMnemonicIsOnlyOne();
  void setupGoesInAndOut();
  void cellSchedulesTakeThePlan();
  void eachCostChangesTheWindowAsTheEngineSays_data();
  void eachCostChangesTheWindowAsTheEngineSays();
  void badCostsAreToldAndNothingElseIsLost();
  void costsGoWithEveryPlanAndExtra();
  void costsAreRememberedAndGoToCellSchedules();
  void thePartsRingReadsOnLightAndDark_data();
  void thePartsRingReadsOnLightAndDark();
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
  AddExtra(Own, QStringLiteral("100"));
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
  QWidget* Pane = Child<QScrollArea>(S, "scrInputs")->widget();
  const QPoint AddAt = Add->mapTo(Pane, QPoint(0, 0));
  const QRect TableAt = Child<QTableView>(S, "grdSchedule")->geometry();

  AddExtra(S, QStringLiteral("100"));
  QVERIFY2(F.Boxes.Shown.empty(), qPrintable(F.Texts().join('\n')));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  QCOMPARE(Add->mapTo(Pane, QPoint(0, 0)), AddAt);
  QCOMPARE(Child<QTableView>(S, "grdSchedule")->geometry(), TableAt);
  QCOMPARE(Label(S, "lblPayments"), QStringLiteral("238"));
  QCOMPARE(Label(S, "lblTotalInterest"), QStringLiteral("$110,882.68"));
  QVERIFY(!SavedInterest->isHidden());
  QCOMPARE(SavedInterest->text(), QStringLiteral("$72,330.29"));
  QCOMPARE(Label(S, "lblPaymentsSaved"), QStringLiteral("122"));
  QCOMPARE(Label(S, "lblPaidSooner"), QStringLiteral("10 years 2 months"));
  // The table follows at once.
  QAbstractItemModel* Model = Child<QTableView>(S, "grdSchedule")->model();
  QCOMPARE(Model->rowCount(), 238);
  QCOMPARE(Cell(S, 0, TScheduleModel::PaidColumn), QStringLiteral("$886.70"));

  // From payment 13 on: the first year pays the plain payment.
  auto* Extras = Child<QTreeWidget>(S, "lstExtras");
  Extras->setCurrentItem(Extras->topLevelItem(0));
  Type(Child<TFnpNumericEdit>(S, "edtExtraFrom"), QStringLiteral("13"));
  QTest::mouseClick(Child<QPushButton>(S, "btnExtraChange"), Qt::LeftButton);
  QCOMPARE(Extras->topLevelItemCount(), 1);
  QCOMPARE(Cell(S, 11, TScheduleModel::PaidColumn), QStringLiteral("$786.70"));
  QCOMPARE(Cell(S, 12, TScheduleModel::PaidColumn), QStringLiteral("$886.70"));
  const int From13 = Label(S, "lblPayments").toInt();
  QVERIFY(From13 > 238 && From13 < 360);

  // A lump sum: added, changed, removed.
  auto* List = Child<QTreeWidget>(S, "lstLumpSums");
  AddLump(S, QStringLiteral("12"), QStringLiteral("5000"));
  QCOMPARE(List->topLevelItemCount(), 1);
  QCOMPARE(List->topLevelItem(0)->text(2), QStringLiteral("$5,000.00"));
  QCOMPARE(Cell(S, 11, TScheduleModel::PaidColumn), QStringLiteral("$5,786.70"));
  const int WithLump = Label(S, "lblPayments").toInt();
  QVERIFY(WithLump < From13);
  const QString InterestWithLump = Label(S, "lblTotalInterest");

  // A second one with the same payment adds up with it.
  QTest::mouseClick(Child<QPushButton>(S, "btnLumpAdd"), Qt::LeftButton);
  QCOMPARE(List->topLevelItemCount(), 2);
  QCOMPARE(Cell(S, 11, TScheduleModel::PaidColumn), QStringLiteral("$10,786.70"));

  List->setCurrentItem(List->topLevelItem(1));
  QVERIFY(Child<QPushButton>(S, "btnLumpChange")->isEnabled());
  Type(Child<TFnpNumericEdit>(S, "edtLumpMonth"), QStringLiteral("24"), false);
  Type(Child<TNumEdit>(S, "edtLumpAmount"), QStringLiteral("1000"), false);
  QTest::mouseClick(Child<QPushButton>(S, "btnLumpChange"), Qt::LeftButton);
  QCOMPARE(List->topLevelItemCount(), 2);
  QCOMPARE(List->topLevelItem(1)->text(0), QStringLiteral("24"));
  QCOMPARE(Cell(S, 11, TScheduleModel::PaidColumn), QStringLiteral("$5,786.70"));
  QCOMPARE(Cell(S, 23, TScheduleModel::PaidColumn), QStringLiteral("$1,886.70"));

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
  Extras->setFocus();
  Extras->setCurrentItem(Extras->topLevelItem(0));
  QTest::keyClick(Extras, Qt::Key_Delete);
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
  QTest::keyClick(Extra, Qt::Key_Return);
  QCOMPARE(S->Terms().Extras.at(0).Cents, int64_t(1000));
  QVERIFY(F.Boxes.Shown.empty());
  // A text that is no amount is told when the field is left; the amount stays.
  Type(Extra, QStringLiteral("1,2"));
  QCOMPARE(F.Texts(),
           QStringList({QStringLiteral("That is not an amount of money. The extra payment stays $10.00.")}));
  QCOMPARE(Extra->Value(), 10.0L);
  F.Boxes.Shown.clear();

  // A payment number past the end is told, and the last good one kept; one of four
  // digits is not cut to three.
  auto* From = Child<TFnpNumericEdit>(S, "edtExtraFrom");
  for (const char* Typed : {"400", "2000"}) {
    Type(From, QString::fromLatin1(Typed));
    QCOMPARE(F.Texts(), QStringList({QStringLiteral("The extra payment can start with payment 1 to 360.")}));
    QCOMPARE(From->text(), QStringLiteral("1"));
    F.Boxes.Shown.clear();
  }
  // The last before the first, or past the end.
  Type(From, QStringLiteral("24"));
  Type(Child<TFnpNumericEdit>(S, "edtExtraUntil"), QStringLiteral("12"));
  QTest::mouseClick(Child<QPushButton>(S, "btnExtraAdd"), Qt::LeftButton);
  QCOMPARE(F.Texts(),
           QStringList({QStringLiteral("The extra payment can end with payment 24 to 360, or leave the "
                                       "field empty to pay it to the end.")}));
  QCOMPARE(S->Terms().Extras.size(), size_t{1});
  Child<TFnpNumericEdit>(S, "edtExtraUntil")->clear();
  F.Boxes.Shown.clear();

  AddLump(S, QStringLiteral("361"), QStringLiteral("100"));
  AddLump(S, QStringLiteral("3"), QStringLiteral("0"));
  QCOMPARE(F.Texts(), QStringList({QStringLiteral("A lump sum can be paid with payment 1 to 360."),
                                   QStringLiteral("A lump sum must be more than $0.00.")}));
  QCOMPARE(Child<QTreeWidget>(S, "lstLumpSums")->topLevelItemCount(), 0);
  F.Boxes.Shown.clear();

  // What the schedule refuses is told in its words, and the field shows what stays.
  auto* InterestOnly = Child<TFnpNumericEdit>(S, "edtInterestOnly");
  Type(InterestOnly, QStringLiteral("360"));
  QCOMPARE(F.Texts(), QStringList({QStringLiteral(
                          "The interest-only period must end before the term: at most 359 payments here.")}));
  QCOMPARE(InterestOnly->text(), QStringLiteral("0"));
  QCOMPARE(S->Terms().InterestOnly, 0);
  F.Boxes.Shown.clear();
  // Semi-monthly payments cannot start after the 15th: the plan stays monthly.
  Child<QDateEdit>(S, "edtFirstPayment")->setDate(QDate(2027, 1, 20));
  auto* Plan = Child<QComboBox>(S, "cbFrequency");
  Choose(Plan, IndexOf(PaymentFrequency::SemiMonthly));
  QCOMPARE(F.Texts(),
           QStringList({QStringLiteral("Semi-monthly payments fall on a day and the day 15 later: the "
                                       "first payment must fall on day 1 to 15 of its month.")}));
  QCOMPARE(Plan->currentIndex(), IndexOf(PaymentFrequency::Monthly));
  QCOMPARE(S->Setup().Frequency, PaymentFrequency::Monthly);
  F.Boxes.Shown.clear();
  // A rate change needs a payment and a rate.
  Type(Child<TFnpNumericEdit>(S, "edtRateFrom"), QStringLiteral("0"));
  QTest::mouseClick(Child<QPushButton>(S, "btnRateAdd"), Qt::LeftButton);
  Type(Child<TFnpNumericEdit>(S, "edtRateFrom"), QStringLiteral("61"));
  QTest::mouseClick(Child<QPushButton>(S, "btnRateAdd"), Qt::LeftButton);
  QCOMPARE(F.Texts(), QStringList({QStringLiteral("A rate change can take effect with payment 1 to 360."),
                                   QStringLiteral("Enter the interest rate from that payment on.")}));
  QVERIFY(S->Terms().RateChanges.empty());

  // An extra that repays everything at once: one payment, nothing left.
  F.Boxes.Shown.clear();
  AddExtra(S, QStringLiteral("999999999999"));
  QCOMPARE(Label(S, "lblPayments"), QStringLiteral("1"));
  QCOMPARE(S->Rows().back().BalanceCents, int64_t(0));
  QVERIFY2(F.Boxes.Shown.empty(), qPrintable(F.Texts().join('\n')));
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
  auto* List = Child<QTreeWidget>(S, "lstExtras");
  for (const auto& [Typed, Shown] : Extras) {
    auto* Extra = Child<TNumEdit>(S, "edtExtra");
    Type(Extra, QString::fromLatin1(Typed));
    QCOMPARE(Extra->DisplayText(), AmountText(Shown, NumberLocale()));
    if (List->topLevelItemCount() == 0) {
      QTest::mouseClick(Child<QPushButton>(S, "btnExtraAdd"), Qt::LeftButton);
    } else {
      List->setCurrentItem(List->topLevelItem(0));
      Type(Extra, QString::fromLatin1(Typed));
      QTest::mouseClick(Child<QPushButton>(S, "btnExtraChange"), Qt::LeftButton);
    }
    QCOMPARE(S->Terms().Extras.size(), size_t{1});
    QCOMPARE(S->Terms().Extras.at(0).Cents, Shown);
    QCOMPARE(List->topLevelItem(0)->text(0), AmountText(Shown, NumberLocale()));
    QCOMPARE(Model->index(0, TScheduleModel::PaidColumn).data().toString(),
             AmountText(PaymentCents + Shown, NumberLocale()));
  }
  List->setCurrentItem(List->topLevelItem(0));
  QTest::mouseClick(Child<QPushButton>(S, "btnExtraRemove"), Qt::LeftButton);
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

void FrmScheduleTest::amountsKeepEveryCentUpToTheCap() {
  Fixture F;
  TfrmSchedule* S = F.OpenOwn();
  // Listed, shown again for a change, and paid, each to the cent: no rounding to twelve digits.
  AddLump(S, QStringLiteral("12"), QStringLiteral("98765432109.87"));
  QVERIFY2(F.Boxes.Shown.empty(), qPrintable(F.Texts().join('\n')));
  auto* Lumps = Child<QTreeWidget>(S, "lstLumpSums");
  QCOMPARE(Lumps->topLevelItem(0)->text(2), QStringLiteral("$98,765,432,109.87"));
  QCOMPARE(S->Terms().LumpSums.at(0).Cents, int64_t{9876543210987});
  Lumps->setCurrentItem(Lumps->topLevelItem(0));
  QCOMPARE(Child<TNumEdit>(S, "edtLumpAmount")->DisplayText(), QStringLiteral("$98,765,432,109.87"));
  QTest::mouseClick(Child<QPushButton>(S, "btnLumpChange"), Qt::LeftButton);
  QCOMPARE(S->Terms().LumpSums.at(0).Cents, int64_t{9876543210987});
  AddExtra(S, QStringLiteral("12345678901.23"));
  QCOMPARE(Child<TNumEdit>(S, "edtExtra")->DisplayText(), QStringLiteral("$12,345,678,901.23"));
  QCOMPARE(S->Terms().Extras.at(0).Cents, int64_t{1234567890123});
  // The cap of the main window, however it is written.
  auto* Extra = Child<TNumEdit>(S, "edtExtra");
  for (const char* Beyond : {"9999999999999", "1e15", "999999999999.995"}) {
    Type(Extra, QString::fromLatin1(Beyond), false);
    QVERIFY2(Extra->text() != QString::fromLatin1(Beyond), Beyond);
  }
  Type(Extra, QStringLiteral("999999999999.99"), false);
  QCOMPARE(Extra->text(), QStringLiteral("999999999999.99"));
  QVERIFY2(F.Boxes.Shown.empty(), qPrintable(F.Texts().join('\n')));

  // A Swiss keyboard's apostrophe groups the thousands as the locale's own mark does.
  const NumberLocale Swiss{".", "\u2019", ".", "\u2019", "CHF", 2, 12};
  ScheduleContext Context;
  Context.FirstPayment = QDate(2027, 1, 1);
  TfrmSchedule W(testing::kMortgage, Context, Swiss);
  W.show();
  W.activateWindow();
  QVERIFY(QTest::qWaitFor([&W] { return QGuiApplication::focusWindow() == W.windowHandle(); }));
  auto* Typed = Child<TNumEdit>(&W, "edtExtra");
  Type(Typed, QStringLiteral("1'000.50"), false);
  QCOMPARE(Typed->text(), QStringLiteral("1'000.50"));
  QTest::keyClick(Typed, Qt::Key_Return);
  QCOMPARE(W.Terms().Extras.at(0).Cents, int64_t{100050});
  QCOMPARE(Child<QTreeWidget>(&W, "lstExtras")->topLevelItem(0)->text(0), AmountText(100050, Swiss));
  QVERIFY2(F.Boxes.Shown.empty(), qPrintable(F.Texts().join('\n')));
}

void FrmScheduleTest::firstPaymentAndPlanAreRememberedBetweenRuns() {
  Fixture F;
  TfrmSchedule* S = F.OpenOwn();
  auto* First = Child<TDateEdit>(S, "edtFirstPayment");
  const QDate Today = QDate::currentDate();
  QCOMPARE(First->date(), QDate(Today.year(), Today.month(), 1).addMonths(1));
  QVERIFY(First->calendarPopup());

  First->setFocus();
  First->setDate(QDate(2030, 11, 30));
  QCOMPARE(Cell(S, 0, TScheduleModel::DateColumn), ShortDateText(QDate(2030, 11, 30)));
  // A day past a month's end falls on its last day.
  QCOMPARE(Cell(S, 3, TScheduleModel::DateColumn), ShortDateText(QDate(2031, 2, 28)));
  QCOMPARE(Label(S, "lblPayoff"), DateText(QDate(2060, 10, 30)));
  // Stepping the day goes on into the next month, the month into the next year.
  First->setCurrentSection(QDateTimeEdit::DaySection);
  First->stepBy(2);
  QCOMPARE(First->date(), QDate(2030, 12, 2));
  First->setCurrentSection(QDateTimeEdit::MonthSection);
  First->stepBy(1);
  QCOMPARE(First->date(), QDate(2031, 1, 2));
  // The plan, chosen as a user does.
  Choose(Child<QComboBox>(S, "cbFrequency"), IndexOf(PaymentFrequency::AcceleratedBiWeekly));
  Choose(Child<QComboBox>(S, "cbCompounding"), IndexOf(Compounding::SemiAnnual));
  QCOMPARE(S->Terms().Frequency, PaymentFrequency::AcceleratedBiWeekly);
  QCOMPARE(S->Terms().Compound, Compounding::SemiAnnual);

  // The next window starts there, and so does the next run.
  const auto SameStart = [](TfrmSchedule* W) {
    QCOMPARE(Child<TDateEdit>(W, "edtFirstPayment")->date(), QDate(2031, 1, 2));
    QCOMPARE(Child<QComboBox>(W, "cbFrequency")->currentIndex(),
             IndexOf(PaymentFrequency::AcceleratedBiWeekly));
    QCOMPARE(Child<QComboBox>(W, "cbCompounding")->currentIndex(), IndexOf(Compounding::SemiAnnual));
    QCOMPARE(W->Terms().Frequency, PaymentFrequency::AcceleratedBiWeekly);
    QCOMPARE(W->Terms().Compound, Compounding::SemiAnnual);
  };
  F.W->mnuFileScheduleClick();
  SameStart(F.Last());
  F.Find<QAction>("mnuFileExit")->trigger();
  QFile Saved(F.Dir.filePath(QStringLiteral("Vemtar.ini")));
  QVERIFY(Saved.open(QIODevice::ReadOnly));
  const QByteArray Text = Saved.readAll();
  QVERIFY2(Text.contains("[Schedule]") && Text.contains("FirstPayment=2031-01-02") &&
               Text.contains("Frequency=accelerated-bi-weekly") && Text.contains("Compounding=semi-annual"),
           Text.constData());
  QVERIFY(Text.contains("Loan=100000"));
  Saved.close();
  F.W.reset();
  F.Start();
  F.W->mnuFileScheduleClick();
  SameStart(F.Last());

  // A file of an older version: its year-month is that month's first day.
  F.Find<QAction>("mnuFileExit")->trigger();
  F.W.reset();
  QVERIFY(Saved.open(QIODevice::WriteOnly));
  Saved.write("[LastValues]\r\nLoan=100000\r\n[Schedule]\r\nFirstPayment=2031-01\r\n");
  Saved.close();
  F.Start();
  F.W->mnuFileScheduleClick();
  QCOMPARE(Child<TDateEdit>(F.Last(), "edtFirstPayment")->date(), QDate(2031, 1, 1));
  QCOMPARE(F.Last()->Terms().Frequency, PaymentFrequency::Monthly);
  QCOMPARE(Cell(F.Last(), 0, TScheduleModel::DateColumn), ShortDateText(QDate(2031, 1, 1)));

  // A date the file cannot mean is none: the next month after today again.
  F.Find<QAction>("mnuFileExit")->trigger();
  F.W.reset();
  QVERIFY(Saved.open(QIODevice::WriteOnly));
  Saved.write("[LastValues]\r\nLoan=100000\r\n[Schedule]\r\nFirstPayment=2031-13\r\n");
  Saved.close();
  F.Start();
  F.W->mnuFileScheduleClick();
  QCOMPARE(Child<TDateEdit>(F.Last(), "edtFirstPayment")->date(),
           QDate(Today.year(), Today.month(), 1).addMonths(1));
  QVERIFY(F.Boxes.Shown.empty());

  // A plan kept with a date it does not suit is left for the monthly one: the window opens.
  F.Find<QAction>("mnuFileExit")->trigger();
  F.W.reset();
  QVERIFY(Saved.open(QIODevice::WriteOnly));
  Saved.write(
      "[LastValues]\r\nLoan=100000\r\n[Schedule]\r\nFirstPayment=2031-01-20\r\nFrequency=semi-monthly\r\n");
  Saved.close();
  F.Start();
  F.W->mnuFileScheduleClick();
  QVERIFY(F.Last());
  QCOMPARE(F.Last()->Terms().Frequency, PaymentFrequency::Monthly);
  QVERIFY(F.Boxes.Shown.empty());
}

void FrmScheduleTest::byYearAddsUpThePayments() {
  Fixture F;
  TfrmSchedule* S = F.OpenOwn();
  Child<TDateEdit>(S, "edtFirstPayment")->setDate(QDate(2030, 7, 1));
  // Where everything stands, to see that switching views moves nothing.
  const auto Layout = [S] {
    QStringList Where;
    for (const QWidget* W : S->findChildren<QWidget*>())
      if (W->isVisible())
        Where << W->objectName() + QLatin1Char(' ') + QString::number(W->mapTo(S, QPoint()).x()) +
                     QLatin1Char(',') + QString::number(W->mapTo(S, QPoint()).y()) + QLatin1Char(' ') +
                     QString::number(W->width()) + QLatin1Char('x') + QString::number(W->height());
    auto* Table = Child<QTableView>(S, "grdSchedule");
    for (int C = 0; C < Table->model()->columnCount(); ++C) Where << QString::number(Table->columnWidth(C));
    return Where;
  };
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  const QStringList Before = Layout();
  QTest::mouseClick(Child<TRadioGroup>(S, "rgView")->Button(1), Qt::LeftButton);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  QCOMPARE(Layout(), Before);
  auto* Model = static_cast<TScheduleModel*>(Child<QTableView>(S, "grdSchedule")->model());
  // July 2030 to June 2060: 31 calendar years, the first and the last with 6 payments.
  QCOMPARE(Model->rowCount(), 31);
  QCOMPARE(Model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Year"));
  QCOMPARE(Model->index(0, 0).data().toString(), QStringLiteral("2030"));
  QCOMPARE(Model->index(0, 1).data().toString(), QStringLiteral("6"));
  QCOMPARE(Model->index(1, 1).data().toString(), QStringLiteral("12"));
  QCOMPARE(Model->index(30, 1).data().toString(), QStringLiteral("6"));
  QCOMPARE(Model->index(30, TScheduleModel::BalanceColumn).data().toString(), QStringLiteral("$0.00"));
  // The year's balance is the one after its last payment, and what is paid to date then.
  QCOMPARE(Model->index(0, TScheduleModel::BalanceColumn).data().toString(),
           AmountText(S->Rows()[5].BalanceCents, NumberLocale()));
  QCOMPARE(Model->index(0, TScheduleModel::PrincipalToDateColumn).data().toString(),
           AmountText(10000000 - S->Rows()[5].BalanceCents, NumberLocale()));
  QCOMPARE(Model->index(30, TScheduleModel::InterestToDateColumn).data().toString(),
           QStringLiteral("$183,212.97"));
  const std::vector<QStringList> Lines = ReadCsv(S->CsvBytes());
  QCOMPARE(Lines[0], QStringList({"Year", "Payments", "Paid", "Interest", "Principal", "Balance", "Rate",
                                  "Interest to date", "Principal to date"}));
  QCOMPARE(SumCents(Lines, 3), int64_t(18321297));
  QCOMPARE(SumCents(Lines, 4), int64_t(10000000));
  // The totals row under the table, whichever the view.
  QAbstractItemModel* Totals = Child<QTableView>(S, "grdTotals")->model();
  QCOMPARE(Totals->rowCount(), 1);
  QCOMPARE(Totals->index(0, TScheduleModel::NumberColumn).data().toString(), QStringLiteral("Total"));
  QCOMPARE(Totals->index(0, TScheduleModel::DateColumn).data().toString(), QStringLiteral("360"));
  QCOMPARE(Totals->index(0, TScheduleModel::InterestColumn).data().toString(), QStringLiteral("$183,212.97"));
  QCOMPARE(Totals->index(0, TScheduleModel::PaidColumn).data().toString(), QStringLiteral("$283,212.97"));
  QTest::mouseClick(Child<TRadioGroup>(S, "rgView")->Button(0), Qt::LeftButton);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  QCOMPARE(Layout(), Before);
  QCOMPARE(Model->rowCount(), 360);
  QCOMPARE(Totals->index(0, TScheduleModel::PrincipalColumn).data().toString(),
           QStringLiteral("$100,000.00"));
  QCOMPARE(Totals->index(0, TScheduleModel::DateColumn).data().toString(), QString());
}

void FrmScheduleTest::csvReadsBackAsTheSchedule() {
  Fixture F;
  TfrmSchedule* S = F.OpenOwn();
  Child<TDateEdit>(S, "edtFirstPayment")->setDate(QDate(2027, 3, 1));
  QTest::mouseClick(Child<QPushButton>(S, "btnExportCsv"), Qt::LeftButton);
  QCOMPARE(F.Suggested.size(), 1);
  QVERIFY2(F.Suggested[0].endsWith(QStringLiteral("/Schedule 100,000 at 8.75 % for 360 months.csv")),
           qPrintable(F.Suggested[0]));
  QFile File(F.SaveTo);
  QVERIFY(File.open(QIODevice::ReadOnly));
  const QByteArray Bytes = File.readAll();
  QVERIFY(Bytes.endsWith("\r\n"));
  QVERIFY(!Bytes.contains('$'));
  const std::vector<QStringList> Lines = ReadCsv(Bytes);
  QCOMPARE(Lines.size(), size_t(361));
  QCOMPARE(Lines[0], QStringList({"Payment", "Date", "Paid", "Interest", "Principal", "Balance", "Rate",
                                  "Interest to date", "Principal to date"}));
  QCOMPARE(Lines[1], QStringList({"1", "2027-03-01", "786.70", "729.17", "57.53", "99942.47", "8.75",
                                  "729.17", "57.53"}));
  QCOMPARE(Lines[10][1], QStringLiteral("2027-12-01"));
  QCOMPARE(Lines[11][1], QStringLiteral("2028-01-01"));
  // The file is the setup's, as anything without a window makes it.
  QCOMPARE(Bytes, ScheduleCsv(S->Setup(), S->Rows(), ScheduleView::ByPayment));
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
  QCOMPARE(Lines[1], QStringList({"1", "2027-01-01", "786.70", "729.17", "57.53", "99942.47", "8.75",
                                  "729.17", "57.53"}));
  // Copy gives what the table shows, a cell with a separator of the locale staying one cell.
  const QStringList Copied = S.ClipboardText().split(QLatin1Char('\n'));
  QCOMPARE(Copied[1].split(QLatin1Char('\t'))[TScheduleModel::BalanceColumn],
           QStringLiteral("99.942,47 \u20ac"));
  QCOMPARE(Copied[1].split(QLatin1Char('\t'))[TScheduleModel::RateColumn], QStringLiteral("8,75%"));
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
  Child<TDateEdit>(S, "edtFirstPayment")->setDate(QDate(2027, 1, 1));
  QClipboard* Clip = QGuiApplication::clipboard();
  Clip->clear();
  // Nothing selected: every row, and the totals.
  QTest::mouseClick(Child<QPushButton>(S, "btnCopy"), Qt::LeftButton);
  QStringList Lines = Clip->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  QCOMPARE(Lines.size(), 362);
  QCOMPARE(Lines[0], QStringLiteral("No.\tDate\tRate\tPaid\tInterest\tPrincipal\tBalance\tInterest to date\t"
                                    "Principal to date"));
  QCOMPARE(Lines[1], QStringLiteral("1\t%1\t8.75%\t$786.70\t$729.17\t$57.53\t$99,942.47\t$729.17\t$57.53")
                         .arg(ShortDateText(QDate(2027, 1, 1))));
  QCOMPARE(Lines[361], QStringLiteral("Total\t\t\t$283,212.97\t$183,212.97\t$100,000.00\t\t\t"));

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
  QVERIFY(Lines[1].startsWith(QStringLiteral("3\t%1\t").arg(ShortDateText(QDate(2027, 3, 1)))));
  QVERIFY(Lines[2].startsWith(QStringLiteral("5\t%1\t").arg(ShortDateText(QDate(2027, 5, 1)))));
  QCOMPARE(Lines[1].count(QLatin1Char('\t')), 8);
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
  AddExtra(S, QStringLiteral("100"));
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
  QVERIFY(FirstTexts.contains(QStringLiteral("$100.00 with each payment from payment 1")));
  QVERIFY(Shown.Pages[1].Text(QStringLiteral("lblValue1")).isEmpty());
  size_t Rows = 0;
  int Expected = 1;
  for (int P = 0; P < Count; ++P) {
    const PreparedPage& Page = Shown.Pages[static_cast<size_t>(P)];
    const QStringList Headings = {"No.",
                                  "Date",
                                  "Rate",
                                  "Paid",
                                  "Interest",
                                  "Principal",
                                  "Balance",
                                  "Interest to date",
                                  "Principal to date"};
    for (int C = 0; C < 9; ++C) QCOMPARE(Page.Text(QStringLiteral("lblHeading%1").arg(C + 1)), Headings[C]);
    // Every text whole in its box, on the page.
    for (const PageItem& I : Page.Items) {
      if (I.Kind != PageItem::ItemKind::Text || I.Text.isEmpty()) continue;
      QFont Font(QStringLiteral("Arial"));
      Font.setPixelSize(I.FontPx);
      Font.setBold(I.Bold);
      QVERIFY2(QFontMetricsF(Font).horizontalAdvance(I.Text) <= I.Rect.width() + 0.5,
               qPrintable(I.Name + QLatin1Char(' ') + I.Text));
      QVERIFY(I.Rect.right() <= Shown.PageSize.width());
    }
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
  // The totals after the last row.
  const PreparedPage& Last = Shown.Pages.back();
  QCOMPARE(Last.Text(QStringLiteral("lblTotal1")), QStringLiteral("Total"));
  QCOMPARE(Last.Text(QStringLiteral("lblTotal5")), QStringLiteral("$110,882.68"));
  // The preview has let the pages go, and the chart's printing is as it was.
  QVERIFY(!F.W->Printing().Pages());
}

void FrmScheduleTest::printedYearsStandInTheirColumns() {
  RecordingPresenter Boxes;
  ScheduleContext Context;
  Context.FirstPayment = QDate(2027, 7, 1);
  TfrmSchedule S(testing::kMortgage, Context, NumberLocale());
  QTest::mouseClick(Child<TRadioGroup>(&S, "rgView")->Button(1), Qt::LeftButton);
  const PreparedPages Pages = S.PreparePages(QSizeF(816, 1056), QDateTime());
  const PreparedPage& First = Pages.Pages[0];
  // A number stands right in its column, the count of payments under its heading as the
  // amounts stand under theirs.
  const auto Item = [&First](const QString& Name) {
    for (const PageItem& I : First.Items)
      if (I.Name == Name) return I;
    return PageItem();
  };
  for (const char* Column : {"2", "4", "9"}) {
    const PageItem Heading = Item(QStringLiteral("lblHeading") + QLatin1String(Column));
    const PageItem Cell = Item(QStringLiteral("lblCell") + QLatin1String(Column));
    QVERIFY2(Cell.Align & Qt::AlignRight, Column);
    QVERIFY2(Heading.Align & Qt::AlignRight, Column);
    QCOMPARE(Cell.Rect.right(), Heading.Rect.right());
  }
  QCOMPARE(Item(QStringLiteral("lblHeading2")).Text, QStringLiteral("Payments"));
  QCOMPARE(Item(QStringLiteral("lblCell2")).Text, QStringLiteral("6"));
  // By payment the date stands left, beside the number.
  QTest::mouseClick(Child<TRadioGroup>(&S, "rgView")->Button(0), Qt::LeftButton);
  const PreparedPages ByPayment = S.PreparePages(QSizeF(816, 1056), QDateTime());
  for (const PageItem& I : ByPayment.Pages[0].Items)
    if (I.Name == QLatin1String("lblCell2")) QVERIFY(I.Align & Qt::AlignLeft);
  QVERIFY(Boxes.Shown.empty());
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
  QVERIFY2(Offered.endsWith(QStringLiteral("/Schedule 100,000 at 8.75 % for 360 months.pdf")),
           qPrintable(Offered));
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
  QCOMPARE(Tiny.Count(), 361);
  for (int P = 0; P < 360; ++P) QCOMPARE(Tiny.Pages[static_cast<size_t>(P)].DetailRows.size(), size_t(1));
  // The totals on a page of their own after the last row.
  QCOMPARE(Tiny.Pages.back().Text(QStringLiteral("lblTotal1")), QStringLiteral("Total"));
}

void FrmScheduleTest::printedLumpSumsTellThoseNeverReached() {
  Fixture F;
  TfrmSchedule* S = F.OpenOwn();
  // The second pays the loan off at payment 100; the third would come after.
  for (const auto& [Month, Amount] : {std::pair{"24", "5000"}, {"100", "200000"}, {"150", "10"}})
    AddLump(S, QString::fromLatin1(Month), QString::fromLatin1(Amount));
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
  // Over the plan's choices, their own topic.
  auto* Plan = Child<QComboBox>(S, "cbFrequency");
  Plan->setFocus();
  QTest::keyClick(Plan, Qt::Key_F1);
  // Over the costs, theirs.
  auto* Price = Child<TNumEdit>(S, "edtHomePrice");
  Price->setFocus();
  QTest::keyClick(Price, Qt::Key_F1);
  const std::vector<std::pair<HelpCommand, int>> Want = {
      {HelpCommand::HELP_CONTEXT, TfrmSchedule::kHelpContext},
      {HelpCommand::HELP_CONTEXT, TfrmSchedule::kHelpContext},
      {HelpCommand::HELP_CONTEXT, TfrmSchedule::kPlansHelpContext},
      {HelpCommand::HELP_CONTEXT, TfrmSchedule::kCostsHelpContext}};
  QCOMPARE(Rec.Requests, Want);
  F.W->Help().SetBackend(nullptr);
  // The topics are in the help file, the plans' telling each choice.
  HelpDocument Help;
  QVERIFY2(Help.Load(QCoreApplication::applicationDirPath() + QStringLiteral("/vemtar.hlp")),
           qPrintable(Help.Error()));
  const HelpTopic* Topic = Help.Topic(TfrmSchedule::kHelpContext);
  QVERIFY(Topic);
  QVERIFY(Topic->Title.contains(QLatin1String("amortization schedule"), Qt::CaseInsensitive));
  const HelpTopic* Plans = Help.Topic(TfrmSchedule::kPlansHelpContext);
  QVERIFY(Plans);
  for (PaymentFrequency Frequency : kFrequencyChoices)
    QVERIFY2(Plans->Body.contains(QString::fromUtf8(FrequencyName(Frequency).data())),
             FrequencyName(Frequency).data());
  for (const char* Word : {"semi-annual", "Canad", "rate change", "interest only", "recast"})
    QVERIFY2(Plans->Body.contains(QLatin1String(Word), Qt::CaseInsensitive), Word);
  // The costs' topic tells each cost, the end of mortgage insurance, points and the APR.
  const HelpTopic* Costs = Help.Topic(TfrmSchedule::kCostsHelpContext);
  QVERIFY(Costs);
  for (const char* Word :
       {"Home price", "Property tax", "Home insurance", "HOA dues", "PMI until", "Points", "Fees", "escrow",
        "ends", "annual percentage rate", "note rate", "closing", "total cost"})
    QVERIFY2(Costs->Body.contains(QLatin1String(Word), Qt::CaseInsensitive), Word);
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

void FrmScheduleTest::eachPlanChangesTheScheduleAsTheEngineSays_data() {
  QTest::addColumn<PaymentFrequency>("Frequency");
  QTest::addColumn<Compounding>("Compound");
  QTest::addColumn<qint64>("Payment");
  QTest::addColumn<int>("Days");        // between the first two payments; 0: a month
  QTest::addColumn<QString>("Escrow");  // a year's 3,000.00 of tax over the payments of a year
  using P = PaymentFrequency;
  using C = Compounding;
  // The payments worked out by hand (see the setup's tests).
  QTest::newRow("bi-weekly") << P::BiWeekly << C::EachPayment << qint64{36295} << 14 << "$115.38";
  QTest::newRow("accelerated bi-weekly")
      << P::AcceleratedBiWeekly << C::EachPayment << qint64{39335} << 14 << "$115.38";
  QTest::newRow("weekly") << P::Weekly << C::EachPayment << qint64{18144} << 7 << "$57.69";
  QTest::newRow("accelerated weekly")
      << P::AcceleratedWeekly << C::EachPayment << qint64{19668} << 7 << "$57.69";
  QTest::newRow("semi-monthly") << P::SemiMonthly << C::EachPayment << qint64{39320} << 15 << "$125.00";
  QTest::newRow("compounded semi-annually") << P::Monthly << C::SemiAnnual << qint64{77563} << 0 << "$250.00";
  QTest::newRow("compounded daily") << P::Monthly << C::Daily << qint64{78891} << 0 << "$250.00";
}

void FrmScheduleTest::eachPlanChangesTheScheduleAsTheEngineSays() {
  QFETCH(PaymentFrequency, Frequency);
  QFETCH(Compounding, Compound);
  QFETCH(qint64, Payment);
  QFETCH(int, Days);
  Fixture F;
  TfrmSchedule* S = F.OpenOwn();
  Child<TDateEdit>(S, "edtFirstPayment")->setDate(QDate(2027, 1, 1));
  QTest::mouseClick(Child<QTabWidget>(S, "tabPages")->tabBar(), Qt::LeftButton, Qt::NoModifier,
                    Child<QTabWidget>(S, "tabPages")->tabBar()->tabRect(1).center());
  Choose(Child<QComboBox>(S, "cbFrequency"), IndexOf(Frequency));
  Choose(Child<QComboBox>(S, "cbCompounding"), IndexOf(Compound));
  QVERIFY2(F.Boxes.Shown.empty(), qPrintable(F.Texts().join('\n')));
  // The schedule is the engine's for the plan.
  QCOMPARE(S->Terms().Frequency, Frequency);
  QCOMPARE(S->Terms().Compound, Compound);
  QCOMPARE(S->Terms().PaymentCents, Payment);
  const std::vector<ScheduleRow> Rows = Amortize(S->Terms());
  QCOMPARE(S->Rows().size(), Rows.size());
  QCOMPARE(S->Rows().back().PaidCents, Rows.back().PaidCents);
  QCOMPARE(Label(S, "lblRegular").left(AmountText(Payment, NumberLocale()).size()),
           AmountText(Payment, NumberLocale()));
  // The table: its rows, the dates of the plan, the interest of the first payment.
  QCOMPARE(Child<QTableView>(S, "grdSchedule")->model()->rowCount(), static_cast<int>(Rows.size()));
  const QDate Second = Days ? QDate(2027, 1, 1).addDays(Days) : QDate(2027, 2, 1);
  QCOMPARE(Cell(S, 1, TScheduleModel::DateColumn), ShortDateText(Second));
  QCOMPARE(Cell(S, 0, TScheduleModel::InterestColumn), AmountText(Rows[0].InterestCents, NumberLocale()));
  // The totals, against the plain monthly schedule of the case.
  const ScheduleTotals Now = Totals(Rows);
  QCOMPARE(Label(S, "lblPayments"), QString::number(Rows.size()));
  QCOMPARE(Label(S, "lblTotalInterest"), AmountText(Now.InterestCents, NumberLocale()));
  const int64_t Saved = 18321297 - Now.InterestCents;
  QCOMPARE(Label(S, "lblInterestSaved"), AmountText(std::abs(Saved), NumberLocale()));
  QCOMPARE(Label(S, "Label14"),
           Saved >= 0 ? QStringLiteral("Interest saved:") : QStringLiteral("More interest:"));
  const QDate Payoff = PaymentDateOf(S->Setup(), static_cast<int32_t>(Rows.size()));
  QCOMPARE(Label(S, "lblPayoff"), DateText(Payoff));
  QCOMPARE(Label(S, "lblPaidSooner"), Payoff <= QDate(2056, 12, 1) ? SpanText(Payoff, QDate(2056, 12, 1))
                                                                   : SpanText(QDate(2056, 12, 1), Payoff));
  QCOMPARE(Child<QLabel>(S, "lblPaymentsSaved")->isHidden(), Frequency != PaymentFrequency::Monthly);
  // The file: the dates of the plan.
  const std::vector<QStringList> Csv = ReadCsv(S->CsvBytes());
  QCOMPARE(Csv.size(), Rows.size() + 1);
  QCOMPARE(Csv[2][1], Second.toString(QStringLiteral("yyyy-MM-dd")));
  QCOMPARE(SumCents(Csv, 3), Now.InterestCents);
  // The charts: time in years, the plain monthly schedule beside it.
  const ScheduleCharts& Charts = Child<TScheduleChart>(S, "chtSchedule")->Charts();
  QCOMPARE(Charts.srsBalance->points().back().x(),
           static_cast<double>(Rows.size()) / PaymentsPerYear(Frequency));
  QVERIFY(Charts.srsPlainBalance->isVisible());
  QCOMPARE(Charts.srsPlainBalance->points().back().x(), 30.0);
  // The home's costs over the payments of the plan, its APR by the engine.
  QFETCH(QString, Escrow);
  TypeCosts(S, {"edtPropertyTax=3000", "edtPoints=1"});
  QCOMPARE(Cell(S, 0, TScheduleModel::EscrowColumn), Escrow);
  QCOMPARE(Cell(S, 0, TScheduleModel::TotalPaymentColumn),
           AmountText(Rows[0].PaidCents + ShownCents(Escrow.mid(1).toDouble()), NumberLocale()));
  QCOMPARE(Label(S, "lblApr"), AprText(AnnualPercentageRate(S->Terms(), S->Setup().Costs), NumberLocale()));
}

void FrmScheduleTest::rateChangesInterestOnlyAndRecast() {
  Fixture F;
  TfrmSchedule* S = F.OpenOwn();
  Child<TDateEdit>(S, "edtFirstPayment")->setDate(QDate(2027, 1, 1));
  // 10 % from payment 61: the payment is the level payment of what is owed then over the
  // 300 left, and the table shows the rate where it changes.
  Type(Child<TFnpNumericEdit>(S, "edtRateFrom"), QStringLiteral("61"));
  Type(Child<TFnpNumericEdit>(S, "edtRateNew"), QStringLiteral("10"));
  QTest::mouseClick(Child<QPushButton>(S, "btnRateAdd"), Qt::LeftButton);
  QCOMPARE(S->Terms().RateChanges.size(), size_t{1});
  QCOMPARE(S->Rows()[60].PaidCents, int64_t{86953});
  QCOMPARE(Cell(S, 59, TScheduleModel::RateColumn), QStringLiteral("8.75%"));
  QCOMPARE(Cell(S, 60, TScheduleModel::RateColumn), QStringLiteral("10%"));
  QCOMPARE(Cell(S, 60, TScheduleModel::PaidColumn), QStringLiteral("$869.53"));
  QCOMPARE(Label(S, "lblTotalInterest"), QStringLiteral("$208,056.50"));
  QCOMPARE(Label(S, "Label14"), QStringLiteral("More interest:"));
  auto* Changes = Child<QTreeWidget>(S, "lstRateChanges");
  QCOMPARE(Changes->topLevelItem(0)->text(1), ShortDateText(QDate(2032, 1, 1)));
  // The shortcut says the same: fixed for five years, then 10 %.
  Changes->setCurrentItem(Changes->topLevelItem(0));
  QTest::mouseClick(Child<QPushButton>(S, "btnRateRemove"), Qt::LeftButton);
  QCOMPARE(Label(S, "lblTotalInterest"), QStringLiteral("$183,212.97"));
  Type(Child<TFnpNumericEdit>(S, "edtArmYears"), QStringLiteral("5"));
  Type(Child<TFnpNumericEdit>(S, "edtArmRate"), QStringLiteral("10"));
  QTest::mouseClick(Child<QPushButton>(S, "btnArmSet"), Qt::LeftButton);
  QCOMPARE(Changes->topLevelItemCount(), 1);
  QCOMPARE(S->Terms().RateChanges.at(0).Payment, 61);
  QCOMPARE(Label(S, "lblTotalInterest"), QStringLiteral("$208,056.50"));
  // Bi-weekly, the change moves to the first payment on or after its date.
  Choose(Child<QComboBox>(S, "cbFrequency"), IndexOf(PaymentFrequency::BiWeekly));
  QCOMPARE(S->Terms().RateChanges.at(0).Payment, 132);
  Choose(Child<QComboBox>(S, "cbFrequency"), IndexOf(PaymentFrequency::Monthly));
  Changes->setCurrentItem(Changes->topLevelItem(0));
  QTest::mouseClick(Child<QPushButton>(S, "btnRateRemove"), Qt::LeftButton);
  QVERIFY(S->Terms().RateChanges.empty());

  // Twelve payments of the interest alone, then the loan over the 348 left.
  Type(Child<TFnpNumericEdit>(S, "edtInterestOnly"), QStringLiteral("12"));
  QCOMPARE(S->Terms().InterestOnly, 12);
  QCOMPARE(Cell(S, 11, TScheduleModel::PaidColumn), QStringLiteral("$729.17"));
  QCOMPARE(Cell(S, 11, TScheduleModel::BalanceColumn), QStringLiteral("$100,000.00"));
  QCOMPARE(S->Rows()[12].PaidCents,
           LevelPaymentCents(10000000, 8.75, 348, PaymentFrequency::Monthly, Compounding::EachPayment));
  Type(Child<TFnpNumericEdit>(S, "edtInterestOnly"), QStringLiteral("0"));

  // A lump sum shortens the term, or with a recast lowers the payment to the term's end.
  AddLump(S, QStringLiteral("12"), QStringLiteral("10000"));
  QCOMPARE(Label(S, "lblPayments"), QStringLiteral("254"));
  auto* Effect = Child<TRadioGroup>(S, "rgLumpEffect");
  QVERIFY(Effect->isEnabled());
  QTest::mouseClick(Effect->Button(1), Qt::LeftButton);
  QVERIFY(S->Terms().Recast);
  QCOMPARE(Label(S, "lblPayments"), QStringLiteral("360"));
  QCOMPARE(Cell(S, 12, TScheduleModel::PaidColumn), QStringLiteral("$707.46"));
  QCOMPARE(Child<QLabel>(S, "lblPaidSooner")->text(), QStringLiteral("no time"));
  // Without a term there is no payment to rework: the choice is not offered.
  Choose(Child<QComboBox>(S, "cbFrequency"), IndexOf(PaymentFrequency::AcceleratedBiWeekly));
  QVERIFY(!Effect->isEnabled());
  QVERIFY2(F.Boxes.Shown.empty(), qPrintable(F.Texts().join('\n')));
}

void FrmScheduleTest::extrasRecurAndPayOffByADate() {
  Fixture F;
  TfrmSchedule* S = F.OpenOwn();
  Child<TDateEdit>(S, "edtFirstPayment")->setDate(QDate(2027, 1, 1));
  // Once a year from payment 12 to 60; every 6 payments from 100 on; each payment to 24.
  AddExtra(S, QStringLiteral("1000"), QStringLiteral("12"), QStringLiteral("60"), 1);
  AddExtra(S, QStringLiteral("300"), QStringLiteral("100"), QString(), 2, QStringLiteral("6"));
  AddExtra(S, QStringLiteral("50"), QStringLiteral("1"), QStringLiteral("24"), 0);
  QVERIFY2(F.Boxes.Shown.empty(), qPrintable(F.Texts().join('\n')));
  const std::vector<ExtraPayment> Want = {{100000, 12, 60, 12}, {30000, 100, 0, 6}, {5000, 1, 24, 1}};
  QCOMPARE(S->Terms().Extras.size(), Want.size());
  for (size_t I = 0; I < Want.size(); ++I) {
    QCOMPARE(S->Terms().Extras[I].Cents, Want[I].Cents);
    QCOMPARE(S->Terms().Extras[I].From, Want[I].From);
    QCOMPARE(S->Terms().Extras[I].Until, Want[I].Until);
    QCOMPARE(S->Terms().Extras[I].Every, Want[I].Every);
  }
  auto* List = Child<QTreeWidget>(S, "lstExtras");
  QCOMPARE(List->topLevelItem(0)->text(3), QStringLiteral("once a year"));
  QCOMPARE(List->topLevelItem(1)->text(2), QStringLiteral("the end"));
  QCOMPARE(List->topLevelItem(1)->text(3), QStringLiteral("every 6 payments"));
  QCOMPARE(List->topLevelItem(2)->text(3), QStringLiteral("each payment"));
  const auto Paid = [S](int Payment) { return S->Rows()[static_cast<size_t>(Payment - 1)].PaidCents; };
  QCOMPARE(Paid(1), int64_t{78670 + 5000});
  QCOMPARE(Paid(12), int64_t{78670 + 5000 + 100000});
  QCOMPARE(Paid(25), int64_t{78670});
  QCOMPARE(Paid(48), int64_t{78670 + 100000});
  QCOMPARE(Paid(72), int64_t{78670});
  QCOMPARE(Paid(106), int64_t{78670 + 30000});

  // Paid off by a date: the extra with each payment that does it, added with a click.
  auto* By = Child<TDateEdit>(S, "edtPayoffBy");
  By->setDate(QDate(2042, 1, 15));
  const int32_t ByPayment = 181;  // 1 January 2042
  const int64_t Needed = ExtraNeededCents(S->Terms(), ByPayment);
  QVERIFY(Needed > 0);
  QCOMPARE(Label(S, "lblExtraNeeded"),
           QStringLiteral("Pay %1 more with each payment to pay the loan off by payment 181, %2.")
               .arg(AmountText(Needed, NumberLocale()), DateText(QDate(2042, 1, 1))));
  QVERIFY(Child<QPushButton>(S, "btnAddNeeded")->isEnabled());
  QTest::mouseClick(Child<QPushButton>(S, "btnAddNeeded"), Qt::LeftButton);
  QCOMPARE(S->Terms().Extras.back().Cents, Needed);
  QVERIFY(S->Rows().size() <= size_t{181});
  QCOMPARE(Label(S, "lblExtraNeeded").left(19), QStringLiteral("No extra is needed:"));
  QVERIFY(!Child<QPushButton>(S, "btnAddNeeded")->isEnabled());
  // Before the first payment there is none.
  By->setDate(QDate(2026, 1, 1));
  QCOMPARE(Label(S, "lblExtraNeeded"), QStringLiteral("The first payment falls after that date."));
  QVERIFY2(F.Boxes.Shown.empty(), qPrintable(F.Texts().join('\n')));
}

void FrmScheduleTest::savesGoThroughTheFileSaver() {
  Fixture F;
  TfrmSchedule* S = F.OpenOwn();
  for (const char* Name : {"kept.csv", "kept.png"}) {
    F.SaveTo = F.Dir.filePath(QLatin1String(Name));
    QFile Kept(F.SaveTo);
    QVERIFY(Kept.open(QIODevice::WriteOnly));
    Kept.write("the user's own\n");
    Kept.close();
    // The saver stops just before the new file would take the old one's place.
    bool Asked = false;
    SetSaveBeforeReplaceHook([&Asked] {
      Asked = true;
      return false;
    });
    F.Boxes.Shown.clear();
    QTest::mouseClick(
        Child<QPushButton>(S, QByteArray(Name).endsWith("csv") ? "btnExportCsv" : "btnSaveChart"),
        Qt::LeftButton);
    SetSaveBeforeReplaceHook(nullptr);
    QVERIFY2(Asked, Name);
    QCOMPARE(F.Boxes.Shown.size(), size_t{1});
    QVERIFY2(F.Texts()[0].startsWith(QStringLiteral("Unable to write to ") + F.SaveTo),
             qPrintable(F.Texts()[0]));
    QVERIFY(Kept.open(QIODevice::ReadOnly));
    QCOMPARE(Kept.readAll(), QByteArray("the user's own\n"));
    Kept.close();
    QCOMPARE(QDir(F.Dir.path()).entryList(QDir::Files | QDir::Hidden).filter(QLatin1String(Name)).size(), 1);
  }
}

void FrmScheduleTest::everyMnemonicIsOnlyOne() {
  Fixture F;
  TfrmSchedule* S = F.OpenOwn();
  // The letters after an ampersand, of every control that shows one, the tabs' too.
  QMap<QChar, QStringList> Keys;
  const auto Take = [&Keys](const QString& Text, const QString& Who) {
    for (qsizetype I = 0; I + 1 < Text.size(); ++I)
      if (Text[I] == QLatin1Char('&')) {
        if (Text[I + 1] != QLatin1Char('&')) Keys[Text[I + 1].toLower()] << Who;
        ++I;
      }
  };
  for (const QAbstractButton* B : S->findChildren<QAbstractButton*>())
    Take(B->text(), B->objectName() + B->text());
  for (const QLabel* L : S->findChildren<QLabel*>()) {
    if (L->text().contains(QLatin1Char('&'))) QVERIFY2(L->buddy(), qPrintable(L->text()));
    Take(L->text(), L->objectName() + L->text());
  }
  for (const QGroupBox* G : S->findChildren<QGroupBox*>()) Take(G->title(), G->objectName());
  const QTabWidget* Pages = Child<QTabWidget>(S, "tabPages");
  for (int I = 0; I < Pages->count(); ++I) Take(Pages->tabText(I), Pages->tabText(I));
  for (auto K = Keys.cbegin(); K != Keys.cend(); ++K)
    QVERIFY2(K.value().size() == 1,
             qPrintable(QString(K.key()) + QStringLiteral(": ") + K.value().join(", ")));
  QVERIFY(Pages->tabText(1).contains(QLatin1Char('&')));
  // Alt and the Charts' letter brings them to the front.
  S->activateWindow();
  QVERIFY(QTest::qWaitFor([S] { return QGuiApplication::focusWindow() == S->windowHandle(); }));
  const QString Charts = Pages->tabText(1);
  const QChar Letter = Charts[Charts.indexOf(QLatin1Char('&')) + 1];
  QTest::keyClick(S, static_cast<Qt::Key>(Letter.toUpper().unicode()), Qt::AltModifier);
  QCOMPARE(Pages->currentIndex(), 1);
}

void FrmScheduleTest::setupGoesInAndOut() {
  Fixture F;
  TfrmSchedule* S = F.OpenOwn();
  int Changes = 0;
  QObject::connect(S, &TfrmSchedule::SetupChanged, S, [&Changes] { ++Changes; });
  AddExtra(S, QStringLiteral("100"));
  Choose(Child<QComboBox>(S, "cbFrequency"), IndexOf(PaymentFrequency::BiWeekly));
  QCOMPARE(Changes, 2);
  ScheduleSetup Setup = S->Setup();
  QCOMPARE(Setup.Frequency, PaymentFrequency::BiWeekly);
  QCOMPARE(Setup.Extras.size(), size_t{1});
  QCOMPARE(Setup.MonthlyPaymentCents, int64_t{78670});
  // Another window given the setup shows the same schedule, and follows the first; what
  // it does not show yet, the home's costs, it keeps.
  Setup.Costs.HomePriceCents = 12500000;
  Setup.Costs.PointsPercent = 1;
  ScheduleContext Context;
  TfrmSchedule Other(Setup, Context, NumberLocale());
  QCOMPARE(Other.Setup(), Setup);
  QCOMPARE(Other.Rows().size(), S->Rows().size());
  QCOMPARE(Other.CsvBytes(), S->CsvBytes());
  QCOMPARE(Child<QComboBox>(&Other, "cbFrequency")->currentIndex(), IndexOf(PaymentFrequency::BiWeekly));
  Other.show();
  Other.activateWindow();
  QVERIFY(QTest::qWaitFor([&Other] { return QGuiApplication::focusWindow() == Other.windowHandle(); }));
  AddLump(&Other, QStringLiteral("52"), QStringLiteral("1000"));
  QCOMPARE(Other.Setup().LumpSums.size(), size_t{1});
  QCOMPARE(Other.Setup().Costs.HomePriceCents, int64_t{12500000});
  QCOMPARE(Other.Setup().Costs.PointsPercent, 1.0);
  QObject::connect(S, &TfrmSchedule::SetupChanged, &Other, [&] { Other.SetSetup(S->Setup()); });
  AddLump(S, QStringLiteral("26"), QStringLiteral("5000"));
  QCOMPARE(Other.Setup(), S->Setup());
  QCOMPARE(Label(&Other, "lblTotalInterest"), Label(S, "lblTotalInterest"));
  QCOMPARE(Child<QTreeWidget>(&Other, "lstLumpSums")->topLevelItemCount(), 1);
  // A setup that gives no schedule is refused, told, and changes nothing.
  const int Before = Changes;
  ScheduleSetup Bad = S->Setup();
  Bad.InterestOnly = 780;
  QVERIFY(!S->SetSetup(Bad));
  QCOMPARE(Changes, Before);
  QCOMPARE(F.Texts().size(), 1);
  QCOMPARE(S->Setup().InterestOnly, 0);
  // The setup's name titles the window.
  Setup = S->Setup();
  Setup.Name = QStringLiteral("Bank A, 30 years");
  QVERIFY(S->SetSetup(Setup));
  QVERIFY(S->windowTitle().startsWith(QStringLiteral("Bank A, 30 years")));
  QCOMPARE(S->FileName(), QStringLiteral("Bank A, 30 years"));
}

void FrmScheduleTest::cellSchedulesTakeThePlan() {
  Fixture F;
  TfrmSchedule* Own = F.OpenOwn();
  Choose(Child<QComboBox>(Own, "cbFrequency"), IndexOf(PaymentFrequency::BiWeekly));
  Choose(Child<QComboBox>(Own, "cbCompounding"), IndexOf(Compounding::SemiAnnual));
  // A cell's loan, paid as last chosen.
  F.DoubleClick(2, 3);
  TfrmSchedule* S = F.Last();
  QVERIFY(S && S != Own);
  QCOMPARE(S->Case().Loan, 97000.0);
  QCOMPARE(S->Terms().Frequency, PaymentFrequency::BiWeekly);
  QCOMPARE(S->Terms().Compound, Compounding::SemiAnnual);
  QCOMPARE(S->Terms().Term, 780);
  QCOMPARE(S->Terms().PaymentCents, LevelPaymentCents(9700000, S->Case().Rate, 780,
                                                      PaymentFrequency::BiWeekly, Compounding::SemiAnnual));
  // Every choice applies to it.
  AddExtra(S, QStringLiteral("50"));
  AddLump(S, QStringLiteral("52"), QStringLiteral("3000"));
  QTest::mouseClick(Child<TRadioGroup>(S, "rgLumpEffect")->Button(1), Qt::LeftButton);
  QVERIFY(S->Terms().Recast);
  const std::vector<ScheduleRow> Engine = Amortize(S->Terms());
  QCOMPARE(S->Rows().size(), Engine.size());
  for (size_t I = 0; I < Engine.size(); ++I) QCOMPARE(S->Rows()[I].PaidCents, Engine[I].PaidCents);
  // In the term mode a cell runs until paid off: its payment is the year's monthly ones over the year.
  F.Mode(3);
  F.DoubleClick(7, 4);
  TfrmSchedule* Term = F.Last();
  QVERIFY(Term);
  QCOMPARE(Term->Terms().Frequency, PaymentFrequency::BiWeekly);
  if (Term->Case().Term) return;  // a term shown whole is kept
  QCOMPARE(Term->Terms().Term, 0);
  QCOMPARE(
      Term->Terms().PaymentCents,
      static_cast<int64_t>(std::llround(static_cast<double>(Term->Setup().MonthlyPaymentCents) * 12 / 26)));
  QVERIFY2(F.Boxes.Shown.empty(), qPrintable(F.Texts().join('\n')));
}

void FrmScheduleTest::eachCostChangesTheWindowAsTheEngineSays_data() {
  QTest::addColumn<QStringList>("Typed");
  QTest::addColumn<qint64>("First");  // the first payment with its costs, worked by hand
  QTest::addColumn<bool>("Columns");  // the table has the costs' columns
  QTest::addColumn<QString>("Apr");
  const QString Price = QStringLiteral("edtHomePrice=125000");
  // 786.70 and a twelfth of each year's cost, the month's dues, 0.5 % of 100,000.00 over 12.
  QTest::newRow("home price") << QStringList{Price} << qint64{78670} << false << "8.750%";
  QTest::newRow("property tax") << QStringList{"edtPropertyTax=3000"} << qint64{103670} << true << "8.750%";
  QTest::newRow("tax in percent of the price")
      << QStringList{Price, "cbPropertyTaxPer=1", "edtPropertyTaxPercent=2.4"} << qint64{103670} << true
      << "8.750%";
  QTest::newRow("home insurance") << QStringList{"edtInsurance=1200"} << qint64{88670} << true << "8.750%";
  QTest::newRow("HOA dues") << QStringList{"edtHoa=50"} << qint64{83670} << true << "8.750%";
  QTest::newRow("mortgage insurance")
      << QStringList{Price, "edtPmiRate=0.5"} << qint64{82837} << true << "8.903%";
  // 100,000.00 is 80 % of the price: not above it, so none from the start.
  QTest::newRow("mortgage insurance to 80 %")
      << QStringList{Price, "edtPmiRate=0.5", "edtPmiUntil=80"} << qint64{78670} << true << "8.750%";
  // The engine's checked figure.
  QTest::newRow("points and fees") << QStringList{"edtPoints=1", "edtFees=1500"} << qint64{78670} << false
                                   << "9.031%";
}

void FrmScheduleTest::eachCostChangesTheWindowAsTheEngineSays() {
  QFETCH(QStringList, Typed);
  QFETCH(qint64, First);
  QFETCH(bool, Columns);
  QFETCH(QString, Apr);
  Fixture F;
  TfrmSchedule* S = F.OpenOwn();
  QCOMPARE(Label(S, "lblApr"), QStringLiteral("8.750%"));
  QVERIFY(!Child<QLabel>(S, "lblCostsHint")->isHidden());
  const QStringList Before = Places(S);
  TypeCosts(S, Typed);
  QVERIFY2(F.Boxes.Shown.empty(), qPrintable(F.Texts().join('\n')));
  // Typing costs moves nothing but the table's columns.
  QCOMPARE(Places(S), Before);
  const NumberLocale L;
  const HomeCosts& Costs = S->Setup().Costs;
  const std::vector<ScheduleRow> Rows = Amortize(S->Terms());
  const std::vector<CostRow> Engine = PaymentCosts(S->Terms(), Rows, Costs);
  const CostTotals Life = SumCosts(Engine);
  QCOMPARE(Engine[0].TotalCents, First);
  // The table, its totals row and the file.
  auto* Table = Child<QTableView>(S, "grdSchedule");
  QCOMPARE(Table->model()->columnCount(), Columns ? 13 : 9);
  QCOMPARE(Child<QTableView>(S, "grdTotals")->model()->columnCount(), Columns ? 13 : 9);
  const std::vector<QStringList> Csv = ReadCsv(S->CsvBytes());
  QCOMPARE(Csv[0].size(), Columns ? 13 : 9);
  if (Columns) {
    for (const size_t Row : {size_t{0}, size_t{37}, size_t{38}, Rows.size() - 1}) {
      const CostRow& C = Engine[Row];
      const int R = static_cast<int>(Row);
      QCOMPARE(Cell(S, R, TScheduleModel::EscrowColumn), AmountText(C.TaxCents + C.InsuranceCents, L));
      QCOMPARE(Cell(S, R, TScheduleModel::PmiColumn), AmountText(C.PmiCents, L));
      QCOMPARE(Cell(S, R, TScheduleModel::HoaColumn), AmountText(C.HoaCents, L));
      QCOMPARE(Cell(S, R, TScheduleModel::TotalPaymentColumn), AmountText(C.TotalCents, L));
      QCOMPARE(Csv[Row + 1][12], PlainCents(C.TotalCents));
    }
    QCOMPARE(Child<QTableView>(S, "grdTotals")->model()->index(0, TScheduleModel::TotalPaymentColumn).data(),
             QVariant(AmountText(Life.TotalCents, L)));
    QCOMPARE(SumCents(Csv, 12), Life.TotalCents);
  }
  // The parts of the first payment and over the life of the loan.
  const std::pair<const char*, std::pair<int64_t, int64_t>> Parts[] = {
      {"PrincipalInterest", {Rows[0].PaidCents, Totals(Rows).PaidCents}},
      {"Tax", {Engine[0].TaxCents, Life.TaxCents}},
      {"Insurance", {Engine[0].InsuranceCents, Life.InsuranceCents}},
      {"Pmi", {Engine[0].PmiCents, Life.PmiCents}},
      {"Hoa", {Engine[0].HoaCents, Life.HoaCents}},
      {"Total", {First, Life.TotalCents}}};
  for (const auto& [Name, Cents] : Parts) {
    QCOMPARE(Label(S, (QByteArray("lblPart") + Name).constData()), AmountText(Cents.first, L));
    QCOMPARE(Label(S, (QByteArray("lblLife") + Name).constData()), AmountText(Cents.second, L));
  }
  auto* Ring = Child<TPaymentParts>(S, "chtPaymentParts");
  QCOMPARE(Ring->Centre(), AmountText(First, L));
  int64_t InRing = 0;
  for (const TPaymentParts::Part& P : Ring->Parts()) InRing += P.Cents;
  QCOMPARE(InRing, First);
  QVERIFY(Child<QLabel>(S, "lblCostsHint")->isHidden());
  // Closing and the whole cost, the rate beside the note rate.
  const int64_t Down = Costs.HomePriceCents > 0 ? Costs.HomePriceCents - S->Setup().LoanCents : 0;
  const int64_t Closing = Down + PointsCents(S->Setup().LoanCents, Costs) + Costs.FeesCents;
  QCOMPARE(Label(S, "lblCashAtClosing"), AmountText(Closing, L));
  QCOMPARE(Label(S, "lblTotalCost"), AmountText(Closing + Life.TotalCents, L));
  QCOMPARE(Label(S, "lblApr"), Apr);
  QCOMPARE(Label(S, "lblApr"), AprText(AnnualPercentageRate(S->Terms(), Costs), L));
  QVERIFY(Label(S, "lblAprCompared").startsWith(Apr + QStringLiteral(", against a note rate of 8.75%")));
  if (Costs.HomePriceCents > 0)
    QCOMPARE(Label(S, "lblDownPayment"), QStringLiteral("Down payment $25,000.00, loan-to-value 80%."));
  QCOMPARE(Label(S, "lblPmiEnds"),
           Life.PmiPayments > 0 ? QStringLiteral("after payment %1, %2")
                                      .arg(Life.PmiPayments)
                                      .arg(DateText(PaymentDateOf(S->Setup(), Life.PmiPayments)))
           : Costs.PmiPercentPerYear > 0 ? QStringLiteral("none: the loan starts at 80% of the price or less")
                                         : QStringLiteral("none"));
  if (Costs.PmiPercentPerYear > 0 && Costs.PmiUntilPercent == 78) QCOMPARE(Life.PmiPayments, 38);
  // The yearly bars carry the costs of the payments that fall in the year.
  QTabWidget* Pages = Child<QTabWidget>(S, "tabPages");
  Pages->setCurrentWidget(Child<QWidget>(S, "tsChart"));
  const ScheduleFigures& Figures = Child<TScheduleChart>(S, "chtSchedule")->Figures();
  QCOMPARE(Figures.WithCosts, Columns);
  int64_t Year = 0;
  for (size_t I = 0; I < 12; ++I) Year += Engine[I].TotalCents - Rows[I].PaidCents;
  QCOMPARE(Figures.Periods.front().CostCents, Columns ? Year : 0);

  // Empty is none again: the payments are as they were.
  for (const QString& Entry : Typed)
    if (Entry.startsWith(QLatin1String("edt")))
      Clear(Child<QLineEdit>(S, Entry.section('=', 0, 0).toLatin1()));
  QVERIFY2(F.Boxes.Shown.empty(), qPrintable(F.Texts().join('\n')));
  QVERIFY(!HasCosts(S->Setup().Costs));
  QCOMPARE(S->Setup().Costs.PmiUntilPercent, 78.0);
  QCOMPARE(Table->model()->columnCount(), 9);
  QCOMPARE(Label(S, "lblPartTotal"), QStringLiteral("$786.70"));
  QCOMPARE(Label(S, "lblApr"), QStringLiteral("8.750%"));
}

void FrmScheduleTest::badCostsAreToldAndNothingElseIsLost() {
  Fixture F;
  TfrmSchedule* S = F.OpenOwn();
  AddExtra(S, QStringLiteral("100"));
  TypeCosts(S, {"edtHomePrice=125000", "edtPropertyTax=3000", "edtPoints=1"});
  const ScheduleSetup Kept = S->Setup();
  QVERIFY(F.Boxes.Shown.empty());
  struct Case {
    const char* Field;
    const char* Typed;
    const char* Told;
    const char* Shown;  // what the field shows afterwards
  };
  const Case Cases[] = {
      // Grouped as no amount is: the field keeps what it had.
      {"edtInsurance", "1,2,3", "That is not an amount of money. The home insurance stays empty.", ""},
      {"edtPropertyTax", "30,00", "That is not an amount of money. The property tax stays $3,000.00.",
       "$3,000.00"},
      {"edtPmiUntil", "150", "Mortgage insurance ends at a loan-to-value of 100 % or less: lower the figure.",
       "78.00"},
      {"edtFees", "99000",
       "The points and fees leave nothing financed: together they must come to less than the loan amount.",
       ""},
  };
  for (const Case& C : Cases) {
    Type(Child<QLineEdit>(S, C.Field), QString::fromLatin1(C.Typed));
    QCOMPARE(F.Texts(), QStringList{QString::fromLatin1(C.Told)});
    auto* Field = Child<QLineEdit>(S, C.Field);
    auto* Amount = qobject_cast<TNumEdit*>(Field);
    QCOMPARE(Amount ? Amount->DisplayText() : Field->text(), QString::fromLatin1(C.Shown));
    QCOMPARE(S->Setup(), Kept);
    F.Boxes.Shown.clear();
  }
  // A tax in percent needs the price it is a percent of.
  Clear(Child<QLineEdit>(S, "edtHomePrice"));
  auto* Per = Child<QComboBox>(S, "cbPropertyTaxPer");
  Choose(Per, 1);
  QCOMPARE(F.Texts(), QStringList{QStringLiteral(
                          "Give the home price first: a property tax in percent is a percent of it.")});
  QCOMPARE(Per->currentIndex(), 0);
  QCOMPARE(S->Setup().Costs.PropertyTaxCentsPerYear, int64_t{300000});
  QVERIFY(!S->Setup().PropertyTaxPercent);
  // The rest of the schedule is as it was.
  QCOMPARE(S->Setup().Extras.size(), size_t{1});
  QCOMPARE(S->Setup().Costs.PointsPercent, 1.0);
}

void FrmScheduleTest::costsGoWithEveryPlanAndExtra() {
  Fixture F;
  TfrmSchedule* S = F.OpenOwn();
  Child<TDateEdit>(S, "edtFirstPayment")->setDate(QDate(2027, 1, 1));
  TypeCosts(S, {"edtHomePrice=125000", "edtPmiRate=0.5", "edtPropertyTax=3000"});
  const NumberLocale L;
  const auto EndsWith = [&](int Payment) {
    QCOMPARE(Label(S, "lblPmiEnds"), QStringLiteral("after payment %1, %2")
                                         .arg(Payment)
                                         .arg(DateText(PaymentDateOf(S->Setup(), Payment))));
    QCOMPARE(Cell(S, Payment - 1, TScheduleModel::PmiColumn), QStringLiteral("$41.67"));
    QCOMPARE(Cell(S, Payment, TScheduleModel::PmiColumn), QStringLiteral("$0.00"));
  };
  EndsWith(38);
  const QString Apr = Label(S, "lblApr");
  QCOMPARE(Apr, QStringLiteral("8.903%"));
  // Extras and lump sums pay the balance down, so the insurance ends sooner; the APR is
  // the loan's as agreed.
  AddExtra(S, QStringLiteral("100"));
  EndsWith(16);
  QCOMPARE(Label(S, "lblApr"), Apr);
  Child<QTreeWidget>(S, "lstExtras")->setCurrentItem(Child<QTreeWidget>(S, "lstExtras")->topLevelItem(0));
  QTest::mouseClick(Child<QPushButton>(S, "btnExtraRemove"), Qt::LeftButton);
  AddLump(S, QStringLiteral("12"), QStringLiteral("2000"));
  EndsWith(12);
  // A rate change raises the APR as it raises the payments.
  Type(Child<TFnpNumericEdit>(S, "edtRateFrom"), QStringLiteral("61"));
  Type(Child<TFnpNumericEdit>(S, "edtRateNew"), QStringLiteral("10"));
  QTest::mouseClick(Child<QPushButton>(S, "btnRateAdd"), Qt::LeftButton);
  QCOMPARE(Label(S, "lblApr"), AprText(AnnualPercentageRate(S->Terms(), S->Setup().Costs), L));
  QVERIFY(Label(S, "lblApr") > Apr);
  // Bi-weekly, compounded semi-annually: each payment carries a 26th of the year's tax and
  // insurance (3,000.00 / 26 = 115.38, 500.00 / 26 = 19.23).
  Choose(Child<QComboBox>(S, "cbFrequency"), IndexOf(PaymentFrequency::BiWeekly));
  Choose(Child<QComboBox>(S, "cbCompounding"), IndexOf(Compounding::SemiAnnual));
  QVERIFY2(F.Boxes.Shown.empty(), qPrintable(F.Texts().join('\n')));
  QCOMPARE(Cell(S, 0, TScheduleModel::EscrowColumn), QStringLiteral("$115.38"));
  QCOMPARE(Cell(S, 0, TScheduleModel::PmiColumn), QStringLiteral("$19.23"));
  const std::vector<CostRow> Engine = PaymentCosts(S->Terms(), S->Rows(), S->Setup().Costs);
  const CostTotals Life = SumCosts(Engine);
  QCOMPARE(Label(S, "lblLifeTotal"), AmountText(Life.TotalCents, L));
  QCOMPARE(Label(S, "lblPmiEnds"), QStringLiteral("after payment %1, %2")
                                       .arg(Life.PmiPayments)
                                       .arg(DateText(PaymentDateOf(S->Setup(), Life.PmiPayments))));
  QCOMPARE(Label(S, "lblApr"), AprText(AnnualPercentageRate(S->Terms(), S->Setup().Costs), L));
  // By year, each of the year's payments.
  QTest::mouseClick(Child<TRadioGroup>(S, "rgView")->Button(1), Qt::LeftButton);
  int64_t Escrow = 0;
  for (size_t I = 0; I < S->Rows().size(); ++I)
    if (PaymentDateOf(S->Setup(), S->Rows()[I].Payment).year() == 2027)
      Escrow += Engine[I].TaxCents + Engine[I].InsuranceCents;
  QCOMPARE(Cell(S, 0, TScheduleModel::EscrowColumn), AmountText(Escrow, L));
  QCOMPARE(Escrow, int64_t{11538} * 27);  // 27 payments fall in 2027
}

void FrmScheduleTest::costsAreRememberedAndGoToCellSchedules() {
  Fixture F;
  TfrmSchedule* Own = F.OpenOwn();
  TypeCosts(Own,
            {"edtHomePrice=125000", "cbPropertyTaxPer=1", "edtPropertyTaxPercent=1.25", "edtInsurance=1200"});
  QCOMPARE(Own->Setup().Costs.PropertyTaxCentsPerYear, int64_t{156250});
  // A cell's loan for the same home: its own down payment and loan-to-value.
  F.DoubleClick(2, 3);
  TfrmSchedule* Other = F.Last();
  QVERIFY(Other && Other != Own);
  QCOMPARE(Other->Case().Loan, 97000.0);
  QVERIFY(SameCosts(Other->Setup().Costs, Own->Setup().Costs));
  QCOMPARE(Other->Setup().PropertyTaxPercent, std::optional<double>(1.25));
  QCOMPARE(Label(Other, "lblDownPayment"), QStringLiteral("Down payment $28,000.00, loan-to-value 77.6%."));
  QCOMPARE(Label(Other, "lblPartTax"), QStringLiteral("$130.21"));
  // A price changed there carries the tax in percent with it, and is the next window's.
  Type(Child<TNumEdit>(Other, "edtHomePrice"), QStringLiteral("150000"));
  QCOMPARE(Other->Setup().Costs.PropertyTaxCentsPerYear, int64_t{187500});
  // And the next run's.
  F.Find<QAction>("mnuFileExit")->trigger();
  QFile Saved(F.Dir.filePath(QStringLiteral("Vemtar.ini")));
  QVERIFY(Saved.open(QIODevice::ReadOnly));
  const QByteArray Text = Saved.readAll();
  for (const char* Line : {"HomePrice=150000.00", "PropertyTaxPerYear=1875.00", "PropertyTaxPercent=1.25",
                           "InsurancePerYear=1200.00", "PmiUntilPercent=78"})
    QVERIFY2(Text.contains(Line), Line);
  Saved.close();
  F.W.reset();
  F.Start();
  TfrmSchedule* Next = F.OpenOwn();
  QCOMPARE(Next->Setup().Costs.HomePriceCents, int64_t{15000000});
  QCOMPARE(Child<QComboBox>(Next, "cbPropertyTaxPer")->currentIndex(), 1);
  QVERIFY(Child<QLineEdit>(Next, "edtPropertyTaxPercent")->isVisible());
  QVERIFY(!Child<QLineEdit>(Next, "edtPropertyTax")->isVisible());
  QCOMPARE(Child<QLineEdit>(Next, "edtPropertyTaxPercent")->text(), QStringLiteral("1.250"));
  QCOMPARE(Child<TNumEdit>(Next, "edtInsurance")->Value(), 1200.0L);
  QCOMPARE(Cell(Next, 0, TScheduleModel::EscrowColumn), QStringLiteral("$256.25"));
  QVERIFY2(F.Boxes.Shown.empty(), qPrintable(F.Texts().join('\n')));
}

void FrmScheduleTest::thePartsRingReadsOnLightAndDark_data() {
  QTest::addColumn<bool>("Dark");
  QTest::newRow("light") << false;
  QTest::newRow("dark") << true;
}

void FrmScheduleTest::thePartsRingReadsOnLightAndDark() {
  QFETCH(bool, Dark);
  const testing::ApplicationPalette Palette(Dark ? testing::DarkPalette() : QPalette());
  RecordingPresenter Boxes;
  ScheduleContext Context;
  Context.FirstPayment = QDate(2027, 1, 1);
  ScheduleSetup Setup = SetupOf(testing::kMortgage, Context.FirstPayment);
  Setup.Costs.HomePriceCents = 12500000;
  Setup.Costs.PropertyTaxCentsPerYear = 300000;
  Setup.Costs.InsuranceCentsPerYear = 120000;
  Setup.Costs.HoaCentsPerMonth = 5000;
  Setup.Costs.PmiPercentPerYear = 0.5;
  TfrmSchedule S(Setup, Context, NumberLocale());
  Child<QTabWidget>(&S, "tabPages")->setCurrentWidget(Child<QWidget>(&S, "tsCosts"));
  S.resize(1180, 780);
  S.show();
  QVERIFY(QTest::qWaitForWindowExposed(&S));
  auto* Ring = Child<TPaymentParts>(&S, "chtPaymentParts");
  const QImage Shot = Ring->grab().toImage();
  const QColor Background = Ring->palette().color(Ring->backgroundRole());
  // Each part in a colour of its own that stands out from the page, as its swatch shows it.
  const std::array<QColor, 5> Colours = PartColours(Background);
  QCOMPARE(Ring->Parts().size(), size_t{5});
  for (size_t I = 0; I < Colours.size(); ++I) {
    QCOMPARE(Ring->Parts()[I].Colour.rgb(), Colours[I].rgb());
    QVERIFY2(ContrastRatio(Colours[I], Background) >= 3, qPrintable(Colours[I].name()));
    for (size_t J = 0; J < I; ++J) QVERIFY(Colours[I] != Colours[J]);
    const QLabel* Swatch =
        S.findChild<QLabel*>(QStringLiteral("PartSwatch") +
                             QStringList{"PrincipalInterest", "Tax", "Insurance", "Pmi", "Hoa"}[int(I)]);
    QCOMPARE(Swatch->pixmap().toImage().pixel(1, 1), Colours[I].rgb());
  }
  // Drawn: the ring holds every part's colour, the whole inside it reads.
  QSet<QRgb> Drawn;
  for (int Y = 0; Y < Shot.height(); ++Y)
    for (int X = 0; X < Shot.width(); ++X) Drawn.insert(Shot.pixel(X, Y));
  for (const QColor& C : Colours) QVERIFY2(Drawn.contains(C.rgb()), qPrintable(C.name()));
  const QRect Middle(Shot.width() * 3 / 10, Shot.height() * 2 / 5, Shot.width() * 2 / 5, Shot.height() / 5);
  QVERIFY(testing::DrawnContrast(Shot, Middle) >= 4.5);
  QVERIFY(Boxes.Shown.empty());
}

QTEST_MAIN(FrmScheduleTest)
#include "frmschedule_test.moc"
