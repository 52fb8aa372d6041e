#include "main/frmmain.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QTemporaryDir>
#include <QTest>
#include <clocale>
#include <functional>
#include <memory>

#include "info/help.h"
#include "tests/common/palettes.h"
#include "widgets/colours.h"
#include "widgets/msgpresenter.h"
#include "widgets/numedit.h"
#include "widgets/picturebutton.h"
#include "widgets/radiogroup.h"
#include "widgets/stringaligngrid.h"

using namespace quorbel;

namespace {

const QColor kYellow(255, 255, 0);
const QColor kWhite(255, 255, 255);
const QColor kRed(255, 0, 0);
// Compared character for character, including the "\n\r" order of its line breaks.
const QString kMathText = QStringLiteral(
    "Valid results cannot be calculated using\n\rthe variables you have entered.\n\r\n\r"
    "Please try again with reasonable values.");
const QString kBoundsText = QStringLiteral("The number of months must be between 1 and 999.");
const QString kOtherText = QStringLiteral("An unidentified error has occurred.");

// Records every box. With Desktop set, each box also takes the activation while it is
// open and hands it back to the window when it closes, as on a desktop.
struct Presenter : RecordingPresenter {
  // False just records the request. True also moves the activation away and back, which makes Qt
  // send the extra focus events that a real dialog causes.
  bool Desktop = false;
  std::function<void()> WhileShown;  // what the user does while the box is up
  QMessageBox::StandardButton Show(QWidget* Parent, const MessageRequest& Request) override {
    if (WhileShown) WhileShown();
    if (Desktop && Parent) {
      QWidget Box;
      Box.setWindowModality(Qt::ApplicationModal);
      Box.show();
      // A warning is used because QVERIFY returns without a value, which does not compile in a
      // function that returns a button.
      if (!QTest::qWaitForWindowActive(&Box)) qWarning("the box did not become active");
      Box.hide();
      // The window is activated explicitly, and waited for, so that the focus has settled before
      // the caller goes on after its box.
      Parent->window()->activateWindow();
      if (!QTest::qWaitForWindowActive(Parent->window())) qWarning("the window did not become active");
    }
    return RecordingPresenter::Show(Parent, Request);
  }
};

// One window in a folder of its own, shown and active, with every box recorded.
struct Fixture {
  // Boxes stands before W because a box can come up while the window is being built, as in
  // mathErrorInFirstCalculation.
  QTemporaryDir Dir;
  Presenter Boxes;
  std::unique_ptr<TfrmMain> W;

  explicit Fixture(const QByteArray& Settings = QByteArray()) {
    // Tests for null, not for empty: the default argument writes no file at all, while an empty
    // but non-null array would write an empty one.
    if (!Settings.isNull()) {
      // The file has to be complete before the window is built, since the window takes its
      // starting values from it. Leaving the block closes and flushes it.
      QFile F(Dir.path() + QStringLiteral("/Vemtar.ini"));
      F.open(QIODevice::WriteOnly);
      F.write(Settings);
    }
    W = std::make_unique<TfrmMain>(Dir.path());
    W->show();
    if (!QTest::qWaitForWindowActive(W.get())) qWarning("the window did not become active");
    // Handles what the window posted to itself while it was opening, so tests begin from a settled
    // state.
    QCoreApplication::processEvents();
  }

  template <typename T>
  T* Find(const char* Name) const {
    // Null when the name is unknown or the object is not a T, so a wrong class shows up in the
    // same way as a missing control.
    return W->findChild<T*>(QString::fromLatin1(Name));
  }
  TNumEdit* Num(const char* Name) const { return Find<TNumEdit>(Name); }
  TFnpNumericEdit* Fnp(const char* Name) const { return Find<TFnpNumericEdit>(Name); }
  TRadioGroup* Group(const char* Name) const { return Find<TRadioGroup>(Name); }
  TStringAlignGrid* Grid() const { return Find<TStringAlignGrid>("grdSpread"); }
  // Column first, then row, as in the rest of the grid's interface.
  QString Cell(int C, int R) const { return Grid()->Cell(C, R); }

  // Types into a field as a user does and leaves it with Tab.
  void Type(QLineEdit* Edit, const QString& Text) {
    QTest::mouseClick(Edit, Qt::LeftButton);
    QVERIFY(Edit->hasFocus());
    Edit->selectAll();
    QTest::keyClicks(Edit, Text);
    QTest::keyClick(Edit, Qt::Key_Tab);
    QCoreApplication::processEvents();
  }
  // The pointer coming to rest over a control.
  void Hover(QWidget* Control, QPoint At = QPoint(3, 3)) {
    QMouseEvent Move(QEvent::MouseMove, At, Control->mapToGlobal(At), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(Control, &Move);
    QCoreApplication::processEvents();
  }
  void Choose(TRadioGroup* G, int Index) {
    QTest::mouseClick(G->Button(Index), Qt::LeftButton);
    QCoreApplication::processEvents();
  }
  void Mode(int Index) { Choose(Group("rgCalculate"), Index); }
  // Another window of the program takes the activation and closes; the window takes it
  // back.
  void VisitAnotherWindow(Qt::WindowModality Modality) {
    {
      QWidget Other;
      Other.setWindowModality(Modality);
      Other.show();
      QVERIFY(QTest::qWaitForWindowActive(&Other));
    }
    W->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(W.get()));
  }

  // The button and the two menu commands must agree. If they do not, this warns and returns false,
  // so a test expecting printing enabled fails.
  bool PrintingEnabled() const {
    const bool A = Find<QWidget>("btnPrint")->isEnabled();
    const bool B = Find<QAction>("mnuFilePrint")->isEnabled();
    const bool C = Find<QAction>("mnuPopPrint")->isEnabled();
    if (A != B || B != C) qWarning("printing commands out of step");
    return A && B && C;
  }
  QStringList Texts() const {
    QStringList T;
    for (const MessageRequest& R : Boxes.Shown) T << R.Text;
    return T;
  }
};

// A table of cases as _data() rows: each row holds its case's index and has its name.
template <class Case, size_t N>
void CaseRows(const Case (&Cases)[N]) {
  QTest::addColumn<int>("Case");
  for (size_t I = 0; I < N; ++I) QTest::newRow(Cases[I].Name) << static_cast<int>(I);
}

// Every case twice: with the boxes only recorded, and with each box taking the
// activation while it is open and handing it back when it closes, as on a desktop.
void BoxKindRows() {
  QTest::addColumn<bool>("Desktop");
  QTest::newRow("boxes") << false;
  QTest::newRow("boxes taking the activation") << true;
}

struct CellText {
  int Col, Row;
  const char* Text;
};

QColor Base(const QWidget* W) { return W->palette().color(QPalette::Base); }
// Looks at the Tab bit alone: a control with ClickFocus can still take the focus from the mouse
// and yet counts as no tab stop.
bool TabStop(const QWidget* W) { return (W->focusPolicy() & Qt::TabFocus) != 0; }

// Measures the text as a single line in the label's current font; equal widths still fit.
bool TextFits(const QLabel* L) { return L->fontMetrics().horizontalAdvance(L->text()) <= L->width(); }

// Each control lies inside its parent and clear of the others.
bool LaidOut(const QList<QWidget*>& Controls) {
  // J starts after I, so each pair is looked at once. Geometries are relative to the parent, so
  // the controls passed in need the same parent for the overlap test to mean anything. Controls
  // that merely touch do not intersect.
  for (int I = 0; I < Controls.size(); ++I) {
    if (!Controls[I]->parentWidget()->rect().contains(Controls[I]->geometry())) return false;
    for (int J = I + 1; J < Controls.size(); ++J)
      if (Controls[I]->geometry().intersects(Controls[J]->geometry())) return false;
  }
  return true;
}

// Caption stands over Group: the same left edge, above it and clear of its items, and
// its text fits.
bool StandsOver(const QLabel* Caption, const TRadioGroup* Group) {
  // The caption and the group are compared in their parent's coordinates, so they must share one.
  const QRect Label = Caption->geometry();
  if (Label.left() != Group->x() || Label.top() >= Group->y() || !TextFits(Caption)) return false;
  for (int I = 0; I < Group->Count(); ++I) {
    const QRadioButton* Item = Group->Button(I);
    // The items lie in the group's coordinates and are mapped to the caption's parent first. The
    // caption may overlap the group's frame, but none of its items.
    if (Label.intersects(QRect(Item->mapTo(Caption->parentWidget(), QPoint(0, 0)), Item->size())))
      return false;
  }
  return true;
}

}  // namespace

class FrmMainTest : public QObject {
  Q_OBJECT

 private slots:
  void startsWithDefaultsWhenThereIsNoSettingsFile();
  void windowCarriesItsMenusAndControls();
  void workedExamples_data();
  void workedExamples();
  void modeChangesRelabelAndRecolour_data();
  void modeChangesRelabelAndRecolour();
  void modeKeepsHiddenSelectionAndIgnoresReselect();
  void modeChosenByKeyboardMovesTheFocus();
  void clicksKeepTheCentreHighlight();
  void hintsReachTheStatusBar();
  void activationFromAnotherWindowMovesTheFocus();
  void mathErrorResetsAndRecalculates_data();
  void mathErrorResetsAndRecalculates();
  void conversionErrorOnlyReports_data() { BoxKindRows(); }
  void conversionErrorOnlyReports();
  void mathErrorInFirstCalculation();
  void settingsProblemsAreToldOnceAndClosingSaves();
  void cellCasesFollowTheGrid();
  void typingAfterAnErrorBoxReplacesTheText_data();
  void typingAfterAnErrorBoxReplacesTheText();
  void clickInterruptedByABoxLeavesNoButtonPressed_data();
  void clickInterruptedByABoxLeavesNoButtonPressed();
  void darkDesktopKeepsTextReadable_data();
  void darkDesktopKeepsTextReadable();
  void incrementCaptionsStandByTheirButtons_data();
  void incrementCaptionsStandByTheirButtons();
  void typedValuesAreNeverMisread_data();
  void typedValuesAreNeverMisread();
};

void FrmMainTest::startsWithDefaultsWhenThereIsNoSettingsFile() {
  Fixture F;
  QCOMPARE(F.Boxes.Shown.size(), size_t(0));
  QCOMPARE(F.W->windowTitle(), QStringLiteral("Quorbel, 1.6.17"));
  QCOMPARE(F.W->AppDir(), F.Dir.path() + QLatin1Char('/'));
  QCOMPARE(F.W->centralWidget()->size(), QSize(612, 415));
  QCOMPARE(F.W->size().width(), 612);
  QCOMPARE(F.W->minimumSize(), F.W->maximumSize());
  QVERIFY(!(F.W->windowFlags() & Qt::WindowMaximizeButtonHint));
  QVERIFY(F.W->windowFlags() & Qt::WindowMinimizeButtonHint);
  // The icon, every size of it, goes to the window system once the window is painted.
  QTRY_COMPARE(F.W->windowIcon().availableSizes(), ApplicationIcon().availableSizes());

  QCOMPARE(F.Num("edtLoan")->Value(), 100000.0L);
  QCOMPARE(F.Fnp("edtInterest")->text(), QStringLiteral("8.750"));
  QCOMPARE(F.Fnp("edtTerm")->text(), QStringLiteral("360"));
  QCOMPARE(F.Num("edtPayment")->text(), QStringLiteral("$786.70"));
  QCOMPARE(qRound64(double(F.Num("edtPayment")->Value()) * 1e7), Q_INT64_C(7867004056));
  QVERIFY(F.PrintingEnabled());
  QVERIFY(F.Num("edtLoan")->hasFocus());
  QCOMPARE(F.W->StatusText(), QStringLiteral(" Welcome to Quorbel by Harrowind Software, LLC!"));

  const CalcState& S = F.W->State();
  QCOMPARE(S.CalcMode, quorbel::Mode::Payment);
  QCOMPARE(S.LastLoan, 100000.0);
  QCOMPARE(S.LastInterest, 8.75);
  QCOMPARE(S.LastTerm, 360.0);
  QCOMPARE(S.LastPayment, 786.7);
  QCOMPARE(S.LoanStepText, std::string("$1000"));
  QCOMPARE(S.RateStepText, std::string("1/2%"));
  QCOMPARE(S.PaymentStepText, std::string(" "));

  // The start look, which differs from mode 0 after a mode change.
  auto* Payment = F.Num("edtPayment");
  QCOMPARE(Base(Payment), kYellow);
  QVERIFY(!Payment->isReadOnly());
  QVERIFY(!TabStop(Payment));
  QCOMPARE(Base(F.Num("edtLoan")), kWhite);
  QVERIFY(F.Group("rgPayments")->isHidden());
  QVERIFY(StandsOver(F.Find<QLabel>("lblLeft"), F.Group("rgLoan")));
  QVERIFY(StandsOver(F.Find<QLabel>("lblRight"), F.Group("rgInterest")));
  QVERIFY(LaidOut({F.Group("rgCalculate"), F.Group("rgLoan"), F.Group("rgInterest")}));
  QCOMPARE(F.Find<QLabel>("lblLeft")->text(), QStringLiteral("Increment Loan Amounts By:"));
  QCOMPARE(F.Find<QLabel>("lblRight")->text(), QStringLiteral("Increment Interest Rates By:"));
  for (const char* Total : {"edtTotalPaid", "edtInterestPaid"}) {
    QCOMPARE(Base(F.Num(Total)), kYellow);
    QVERIFY(F.Num(Total)->isReadOnly());
    QVERIFY(!TabStop(F.Num(Total)));
  }

  // The grid: the calculator's table, a yellow cross and the red centre.
  TStringAlignGrid* G = F.Grid();
  QCOMPARE(G->ColCount(), 8);
  QCOMPARE(G->RowCount(), 12);
  QCOMPARE(F.Cell(0, 0), QStringLiteral(" Loan / Rate"));
  QCOMPARE(G->SelectedCol(), 4);
  QCOMPARE(G->SelectedRow(), 6);
  QCOMPARE(G->EffectiveBackground(4, 6), kYellow);
  QCOMPARE(G->EffectiveTextColor(4, 6), kRed);
  QCOMPARE(G->EffectiveBackground(4, 2), kYellow);
  QCOMPARE(G->EffectiveBackground(2, 6), kYellow);
  QCOMPARE(G->EffectiveTextColor(2, 6), G->palette().color(QPalette::Text));
  QVERIFY(G->EffectiveBackground(4, 0) != kYellow);
  QVERIFY(G->EffectiveBackground(0, 6) != kYellow);
  // Equal columns, the last one reaching the grid's right edge (but for its line).
  for (int C = 1; C < 8; ++C) QCOMPARE(G->ColWidth(C), G->ColWidth(0));
  const int Gap = G->contentsRect().right() - G->CellRect(7, 0).right();
  QVERIFY(Gap >= 0 && Gap <= 1);
  QVERIFY(!TabStop(G));
}

void FrmMainTest::windowCarriesItsMenusAndControls() {
  Fixture F;
  struct Expect {
    const char* Name;
    const char* Text;
  };
  const Expect Actions[] = {
      {"mnuFilePrintSetup", "Prin&t Setup..."},
      {"mnuFilePrint", "&Print"},
      {"mnuFileCompare", "&Compare..."},
      {"mnuFileExit", "E&xit"},
      {"mnuInternetWebHome", "&Home Page"},
      {"mnuInternetWebFreeware", "Freeware Page"},
      {"SuggestionBox1", "&Suggestion Box"},
      {"SendSuggestions1", "&Send Suggestions"},
      {"ContactTechSupport1", "Contact &Tech Support"},
      {"mnuInternetUpdate", "Check for &New Version ..."},
      {"Contents1", "&Contents"},
      {"SearchforHelpOn1", "&Search for Help On..."},
      {"HowtoUseHelp1", "&How to Use Help"},
      {"mnuHelpUpdate", "Check for &Update ..."},
      {"About1", "&About..."},
      {"mnuPopPrint", "&Print Preview"},
      {"mnuPopAbout", "&About..."},
      {"mnuPopExit", "E&xit"},
  };
  for (const Expect& E : Actions) {
    auto* A = F.Find<QAction>(E.Name);
    QVERIFY2(A, E.Name);
    QCOMPARE(A->text(), QString::fromLatin1(E.Text));
  }
  QCOMPARE(F.Find<QAction>("Contents1")->shortcut(), QKeySequence(Qt::Key_F1));
  for (const char* Sep : {"N1", "N3", "N5", "N6", "N7", "N8", "N9", "N11"}) {
    auto* A = F.Find<QAction>(Sep);
    QVERIFY2(A && A->isSeparator(), Sep);
  }
  // Each menu's items in their order, "-" a separator.
  const std::pair<const char*, QStringList> Menus[] = {
      {"File1",
       {"mnuFilePrintSetup", "mnuFilePrint", "-", "mnuFileSchedule", "mnuFileOpenLoan", "mnuFileOpenRecent",
        "mnuFileCompare", "mnuFileExportGrid", "-", "mnuFileExit"}},
      {"Internet1",
       {"HarrowindontheWeb1", "ContactHarrowindbyEmail1", "mnuInternetDownload", "-", "mnuInternetUpdate"}},
      {"Help1",
       {"Contents1", "-", "SearchforHelpOn1", "HowtoUseHelp1", "-", "ContactTechSupportbyEmail1", "-",
        "mnuHelpUpdate", "-", "About1"}},
      {"mnuPop", {"mnuPopSchedule", "mnuPopCopy", "-", "mnuPopPrint", "mnuPopAbout", "-", "mnuPopExit"}},
  };
  for (const auto& [Name, Expected] : Menus) {
    QStringList Items;
    for (QAction* A : F.Find<QMenu>(Name)->actions())
      Items << (A->isSeparator() ? QStringLiteral("-") : A->objectName());
    QCOMPARE(Items, Expected);
  }
  QMenu* Support = F.Find<QMenu>("ContactTechSupportbyEmail1");
  QCOMPARE(Support->actions().size(), 1);
  QVERIFY(Support->actions()[0]->text().contains(QLatin1Char('@')));
  QVERIFY(!F.Find<QMenu>("mnuInternetDownload")->actions().isEmpty());
  // The toolbar: a row of pictures in their order, centred in its height, Exit at the far end.
  QWidget* Toolbar = F.Find<QWidget>("Panel2");
  QList<QWidget*> Row;
  for (const char* B : {"btnPrint", "btnPrinterSetup", "btnDisclaim", "btnUpdate", "btnHelp", "btnExit"}) {
    // A build without the update check has the button hidden, the row closed up.
    if (!QUORBEL_UPDATE_CHECK && QLatin1String(B) == QLatin1String("btnUpdate")) continue;
    auto* Btn = F.Find<TPictureButton>(B);
    QVERIFY2(Btn && Btn->parentWidget() == Toolbar, B);
    QVERIFY(!Btn->icon().isNull());
    QVERIFY(Btn->iconSize().width() <= Btn->width() && Btn->iconSize().height() <= Btn->height());
    QVERIFY(qAbs(Btn->y() - (Toolbar->height() - 1 - Btn->geometry().bottom())) <= 1);
    if (!Row.isEmpty()) QVERIFY2(Row.last()->geometry().right() < Btn->x(), B);
    Row << Btn;
  }
  QVERIFY(LaidOut(Row));
  const QRect HelpButton = Row[Row.size() - 2]->geometry(), Exit = Row.last()->geometry();
  QVERIFY(Toolbar->width() - 1 - Exit.right() < Exit.left() - HelpButton.right());

  // Exit from the popup closes the window.
  QSignalSpy Closed(F.W.get(), &TfrmMain::Closed);
  F.Find<QAction>("mnuPopExit")->trigger();
  QCOMPARE(Closed.count(), 1);
  QVERIFY(!F.W->isVisible());
}

// The worked examples: what is typed (and left) into each field, where empty nothing, then
// cells of the grid, the result field and the two totals.
struct WorkedExample {
  const char* Name;
  int Mode;
  const char *Loan, *Rate, *Term, *Payment;
  std::vector<CellText> Cells;
  const char* ResultName;
  const char* ResultText;
  double TotalPaid, InterestPaid;
};
const WorkedExample kWorkedExamples[] = {
    {"payments",
     0,
     "",
     "",
     "",
     "",
     {{0, 0, " Loan / Rate"},
      {1, 0, "  7.25%"},
      {7, 0, "  10.25%"},
      {0, 1, " $95,000"},
      {0, 11, " $105,000"},
      {1, 1, " $648.07"},
      {7, 1, " $851.30"},
      {4, 6, " $786.70"},
      {1, 11, " $716.29"},
      {7, 11, " $940.91"},
      {4, 1, " $747.37"},
      {4, 11, " $826.04"}},
     "edtPayment",
     "$786.70",
     283212.1460208,
     183212.1460208},
    {"loan amounts",
     1,
     "",
     "",
     "",
     "786.70",
     {{0, 0, " Pmt / Rate"},
      {0, 1, " $411.70"},
      {0, 6, " $786.70"},
      {0, 11, " $1,161.70"},
      {1, 1, " $60,351"},
      {7, 1, " $45,943"},
      {4, 6, " $100,000"},
      {1, 11, " $170,293"},
      {7, 11, " $129,639"},
      {4, 1, " $52,333"},
      {4, 11, " $147,667"}},
     "edtLoan",
     "$99,999.95",
     283212.0,
     183212.0515588},
    {"rates",
     2,
     "100000",
     "",
     "360",
     "786.70",
     {{0, 0, " Loan / Pmt"},
      {1, 0, "  $561.70"},
      {7, 0, "  $1,011.70"},
      {0, 1, " $95,000"},
      {1, 1, " 5.871%"},
      {7, 1, " 12.470%"},
      {4, 6, " 8.750%"},
      {1, 11, " 4.969%"},
      {7, 11, " 11.148%"},
      {4, 1, " 9.325%"},
      {4, 11, " 8.221%"}},
     "edtInterest",
     "8.750",
     283212.0,
     183212.0},
    {"terms",
     3,
     "100000",
     "8.75",
     "",
     "786.70",
     {{0, 0, " Loan / Pmt"},
      {1, 0, "  $561.70"},
      {1, 1, "0.00"},
      {1, 11, "0.00"},
      {2, 5, " 0.00"},
      {3, 1, " 498.77"},
      {3, 3, " 699.80"},
      {3, 4, " 0.00"},
      {7, 1, " 158.87"},
      {4, 6, " 360.00"},
      {7, 11, " 194.59"},
      {4, 1, " 292.44"},
      {4, 11, " 498.23"}},
     "edtTerm",
     "360",
     283212.7075704,
     183212.7075704},
};

void FrmMainTest::workedExamples_data() { CaseRows(kWorkedExamples); }

void FrmMainTest::workedExamples() {
  QFETCH(int, Case);
  const WorkedExample& E = kWorkedExamples[Case];
  Fixture F;
  if (E.Mode != 0) F.Mode(E.Mode);
  const std::pair<QLineEdit*, const char*> Typed[] = {{F.Num("edtLoan"), E.Loan},
                                                      {F.Fnp("edtInterest"), E.Rate},
                                                      {F.Fnp("edtTerm"), E.Term},
                                                      {F.Num("edtPayment"), E.Payment}};
  for (const auto& [Field, Text] : Typed)
    if (*Text) F.Type(Field, QString::fromLatin1(Text));
  QCOMPARE(F.Texts(), QStringList());
  if (qEnvironmentVariableIsSet("DUMPGRID"))
    for (int R = 0; R < 12; ++R) {
      QStringList L;
      for (int C = 0; C < 8; ++C) L << F.Cell(C, R);
      qDebug() << L;
    }

  for (const CellText& C : E.Cells) QCOMPARE(F.Cell(C.Col, C.Row), QString::fromUtf8(C.Text));
  QCOMPARE(F.W->findChild<QLineEdit*>(E.ResultName)->text(), QString::fromUtf8(E.ResultText));
  QCOMPARE(qRound64(double(F.Num("edtTotalPaid")->Value()) * 1e6), qRound64(E.TotalPaid * 1e6));
  QCOMPARE(qRound64(double(F.Num("edtInterestPaid")->Value()) * 1e6), qRound64(E.InterestPaid * 1e6));
  QVERIFY(F.PrintingEnabled());
  QCOMPARE(F.W->State().CalcMode, static_cast<quorbel::Mode>(E.Mode));
  QCOMPARE(F.Grid()->SelectedCol(), 4);
  QCOMPARE(F.Grid()->SelectedRow(), 6);
}

// What a mode change shows: the result field, the hidden group and the two shown under
// their captions, where the focus goes, the corner and the grid's hint.
struct ModeLook {
  const char* Name;
  int Mode;
  const char *Result, *Hidden, *Left, *Right;
  const char *LeftCaption, *RightCaption;
  const char *Focus, *Corner, *GridHint;
};
const ModeLook kModeLooks[] = {
    {"loans", 1, "edtLoan", "rgLoan", "rgPayments", "rgInterest", "Increment Payments By",
     "Increment Interest Rates By", "edtTerm", " Pmt / Rate", " Grid is displaying Loan Amounts"},
    {"rates", 2, "edtInterest", "rgInterest", "rgLoan", "rgPayments", "Increment Loan Amounts By",
     "Increment Payments By", "edtLoan", " Loan / Pmt", " Grid is displaying Interest Rates"},
    {"terms", 3, "edtTerm", "rgInterest", "rgLoan", "rgPayments", "Increment Loan Amounts By",
     "Increment Payments By", "edtLoan", " Loan / Pmt", " Grid is displaying Term in Months"},
    {"payments again", 0, "edtPayment", "rgPayments", "rgLoan", "rgInterest", "Increment Loan Amounts By",
     "Increment Interest Rates By", "edtLoan", " Loan / Rate", " Grid is displaying Payment Amounts"},
};

void FrmMainTest::modeChangesRelabelAndRecolour_data() { CaseRows(kModeLooks); }

void FrmMainTest::modeChangesRelabelAndRecolour() {
  QFETCH(int, Case);
  const ModeLook& L = kModeLooks[Case];
  const int Mode = L.Mode;
  const QString Result = QString::fromLatin1(L.Result);
  Fixture F;
  if (Mode == 0) F.Mode(2);  // mode 0 again, after another mode
  F.Mode(Mode);
  QCOMPARE(F.W->State().CalcMode, static_cast<quorbel::Mode>(Mode));

  struct Field {
    const char* Name;
    const char* InputHint;
    const char* ResultHint;
  };
  const Field Fields[] = {{"edtPayment", "Enter Monthly Payment", "Calculated Monthly Payment"},
                          {"edtLoan", "Enter Loan Amount", "Calculated Loan Amount"},
                          {"edtTerm", "Enter Term in Months", "Calculated Term in Months"},
                          {"edtInterest", "Enter Interest Rate", "Calculated Interest Rate"}};
  for (const Field& Fd : Fields) {
    auto* E = F.W->findChild<QLineEdit*>(QString::fromLatin1(Fd.Name));
    const bool IsResult = Result == QLatin1String(Fd.Name);
    QCOMPARE(Base(E), IsResult ? kYellow : kWhite);
    QCOMPARE(E->isReadOnly(), IsResult);
    QCOMPARE(TabStop(E), !IsResult);
    QCOMPARE(E->property("quorbelHint").toString(),
             QString::fromLatin1(IsResult ? Fd.ResultHint : Fd.InputHint));
  }
  QVERIFY(F.Group(L.Hidden)->isHidden());
  QVERIFY(F.Group(L.Left)->isVisible());
  QVERIFY(F.Group(L.Right)->isVisible());
  QCOMPARE(F.Find<QLabel>("lblLeft")->text(), QString::fromLatin1(L.LeftCaption));
  QCOMPARE(F.Find<QLabel>("lblRight")->text(), QString::fromLatin1(L.RightCaption));
  // Each group under its caption, the two side by side and clear of the mode group.
  QVERIFY(StandsOver(F.Find<QLabel>("lblLeft"), F.Group(L.Left)));
  QVERIFY(StandsOver(F.Find<QLabel>("lblRight"), F.Group(L.Right)));
  QVERIFY(F.Group(L.Left)->x() < F.Group(L.Right)->x());
  QVERIFY(LaidOut({F.Group("rgCalculate"), F.Group(L.Left), F.Group(L.Right)}));
  QVERIFY(LaidOut({F.Find<QLabel>("lblLeft"), F.Find<QLabel>("lblRight")}));
  QVERIFY(F.W->findChild<QWidget*>(L.Focus)->hasFocus());
  QCOMPARE(F.Cell(0, 0), QString::fromLatin1(L.Corner));
  QVERIFY(F.PrintingEnabled());

  // The grid names what it shows, in its own hint and in the status bar.
  F.Hover(F.Grid(), F.Grid()->CellRect(3, 3).center());
  QCOMPARE(F.W->StatusText(), QString::fromLatin1(L.GridHint));
  QCOMPARE(F.Grid()->property("quorbelHint").toString(), QString::fromLatin1(L.GridHint));
}

void FrmMainTest::modeKeepsHiddenSelectionAndIgnoresReselect() {
  Fixture F;
  // Item 5 is the $2500 step. After the round trip through mode 1 the first row must still use it:
  // 100000 - 5 * 2500 = 87500.
  F.Choose(F.Group("rgLoan"), 5);
  QCOMPARE(F.W->State().LoanStepText, std::string("$2500"));
  F.Mode(1);
  QVERIFY(F.Group("rgLoan")->isHidden());
  F.Mode(0);
  QCOMPARE(F.Group("rgLoan")->ItemIndex(), 5);
  QCOMPARE(F.Cell(0, 1), QStringLiteral(" $87,500"));
  // Choosing the mode that is already chosen does nothing (the focus is in the grid
  // first, so that no field's exit recalculates either).
  QTest::mouseClick(F.Grid(), Qt::LeftButton, {}, F.Grid()->CellRect(2, 2).center());
  // A marker no calculation would write; if it survives, the grid was not filled again.
  F.Grid()->SetCell(1, 1, QStringLiteral("untouched"));
  F.Mode(0);
  QCOMPARE(F.Cell(1, 1), QStringLiteral("untouched"));
  // An increment click recalculates.
  F.Choose(F.Group("rgInterest"), 7);
  // Item 7 is the 1% step, so column 1 lies three whole points below the centre: 8.75 - 3 = 5.75.
  QCOMPARE(F.Cell(1, 0), QStringLiteral("  5.75%"));
  QCOMPARE(F.W->State().RateStepText, std::string("1%"));
}

void FrmMainTest::modeChosenByKeyboardMovesTheFocus() {
  Fixture F;
  // Tab from the term field through the rate field and the two shown groups.
  QRadioButton* Payments = F.Group("rgCalculate")->Button(0);
  QTest::mouseClick(F.Fnp("edtTerm"), Qt::LeftButton);
  for (int I = 0; I < 4; ++I) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QVERIFY(Payments->hasFocus());
  QTest::keyClick(Payments, Qt::Key_Down);
  QCOMPARE(F.W->State().CalcMode, quorbel::Mode::LoanAmount);
  QVERIFY(F.Fnp("edtTerm")->hasFocus());
  QCOMPARE(F.Cell(0, 0), QStringLiteral(" Pmt / Rate"));
}

void FrmMainTest::clicksKeepTheCentreHighlight() {
  Fixture F;
  TStringAlignGrid* G = F.Grid();
  // Covers the corner heading, both ends of the value area, the headings of the centre column and
  // row, and a plain cell.
  const QPoint Cells[] = {{0, 0}, {1, 1}, {7, 11}, {4, 0}, {0, 6}, {3, 8}};
  for (const QPoint& C : Cells) {
    QTest::mouseClick(G, Qt::LeftButton, {}, G->CellRect(C.x(), C.y()).center());
    QCOMPARE(G->SelectedCol(), 4);
    QCOMPARE(G->SelectedRow(), 6);
    QCOMPARE(G->EffectiveBackground(4, 6), kYellow);
    QCOMPARE(G->EffectiveTextColor(4, 6), kRed);
    // Picks a cell near the click but off the centre's column and row by using 5 in their place: a
    // click on (4, 0) looks at (5, 0). Its background must not have turned red.
    QVERIFY(G->EffectiveBackground(C.x() == 4 ? 5 : C.x(), C.y() == 6 ? 5 : C.y()) != kRed);
  }
  QVERIFY(G->hasFocus());
  // The button pressed on a cell and let go outside the grid.
  QTest::mousePress(G, Qt::LeftButton, {}, G->CellRect(2, 9).center());
  // The release point is beyond the right edge and above the top, so the press has no matching
  // cell at its end.
  QTest::mouseRelease(G, Qt::LeftButton, {}, QPoint(G->width() + 20, -10));
  QCOMPARE(G->SelectedCol(), 4);
  QCOMPARE(G->SelectedRow(), 6);
}

void FrmMainTest::hintsReachTheStatusBar() {
  Fixture F;
  const QString Welcome = F.W->StatusText();
  // A control without a hint on its chain leaves the welcome text.
  F.Hover(F.Find<QLabel>("lbl1"));
  QCOMPARE(F.W->StatusText(), Welcome);
  F.Hover(F.Num("edtLoan"));
  QCOMPARE(F.W->StatusText(), QStringLiteral(" Enter the amount of the loan"));
  F.Hover(F.Find<QLabel>("lbl1"));
  QCOMPARE(F.W->StatusText(), QString());
  // A radio button shows its group's hint.
  F.Hover(F.Group("rgCalculate")->Button(2));
  QCOMPARE(
      F.W->StatusText(),
      QStringLiteral(" Click the radio button of the variable to be calculated and displayed in the grid."));
  F.Hover(F.Find<QWidget>("btnExit"));
  QCOMPARE(F.W->StatusText(), QStringLiteral("Close Quorbel"));
  F.Hover(F.Grid(), QPoint(100, 100));
  QCOMPARE(F.W->StatusText(), QStringLiteral(" Grid is displaying Payment Amounts"));
  // A modal box over the window, then gone: the pointer still rests on the loan field.
  QTest::mouseMove(F.Num("edtLoan"), QPoint(5, 5));
  QTRY_COMPARE(F.W->StatusText(), QStringLiteral(" Enter the amount of the loan"));
  F.VisitAnotherWindow(Qt::ApplicationModal);
  QTRY_COMPARE(F.W->StatusText(), QStringLiteral(" Enter the amount of the loan"));
  // Only the grid pops its hint up.
  QVERIFY(F.Grid()->ShowHint());
  // (The preview, a window of its own, pops up its tool strip's hints.)
  for (QWidget* W : F.W->findChildren<QWidget*>())
    if (W->window() == F.W.get()) QVERIFY(W->toolTip().isEmpty());
}

void FrmMainTest::activationFromAnotherWindowMovesTheFocus() {
  Fixture F;
  F.Mode(1);
  QVERIFY(F.Fnp("edtTerm")->hasFocus());
  // Back from a modal window: the focus stays where it was.
  F.VisitAnotherWindow(Qt::ApplicationModal);
  QVERIFY(F.Fnp("edtTerm")->hasFocus());
  // Back from the help viewer, which stands for a help program of its own: the same.
  F.W->Help().Contents();
  QVERIFY(F.W->Help().Viewer());
  F.W->Help().Viewer()->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(F.W->Help().Viewer()));
  F.W->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(F.W.get()));
  QCoreApplication::processEvents();
  QVERIFY(F.Fnp("edtTerm")->hasFocus());
  F.W->Help().Quit();
  // Back from a non-modal window of the program (the splash): the mode's field.
  F.VisitAnotherWindow(Qt::NonModal);
  QTRY_VERIFY(F.Num("edtPayment")->hasFocus());
}

void FrmMainTest::mathErrorResetsAndRecalculates_data() { BoxKindRows(); }

void FrmMainTest::mathErrorResetsAndRecalculates() {
  // With boxes taking the activation, closing the bounds box hands the focus back to the
  // field Tab was moving to; that field was never entered and leaving it again must not
  // recalculate.
  QFETCH(bool, Desktop);
  Fixture F;
  F.Boxes.Desktop = Desktop;
  F.Mode(1);
  // 200000 is above 999, so the bounds box comes first; the calculation then still runs with that
  // term, fails, and brings the second box.
  F.Type(F.Fnp("edtTerm"), QStringLiteral("200000"));
  QCOMPARE(F.Texts(), QStringList({kBoundsText, kMathText}));
  for (const MessageRequest& R : F.Boxes.Shown) {
    QCOMPARE(R.Caption, QStringLiteral("Information"));
    QCOMPARE(R.Icon, QMessageBox::Information);
    QCOMPARE(R.Buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
  }
  // Mode 1's inputs are back to their defaults and the grid is computed from them.
  QCOMPARE(F.Num("edtPayment")->Value(), 786.7L);
  QCOMPARE(F.Fnp("edtInterest")->text(), QStringLiteral("8.750"));
  QCOMPARE(F.Fnp("edtTerm")->text(), QStringLiteral("360"));
  QVERIFY(F.Num("edtPayment")->hasFocus());
  // The field has the focus and so shows the bare number, without the dollar sign it has when
  // left.
  QCOMPARE(F.Num("edtPayment")->text(), QStringLiteral("786.70"));  // offered for editing
  QCOMPARE(F.Fnp("edtInterest")->text(), QStringLiteral("8.750"));
  QCOMPARE(F.Cell(0, 0), QStringLiteral(" Pmt / Rate"));
  QCOMPARE(F.Cell(4, 6), QStringLiteral(" $100,000"));
  // The defaults are back in the grid's headings too: 786.70 - 5 * 75 = 411.70.
  QCOMPARE(F.Cell(0, 1), QStringLiteral(" $411.70"));
  // Printing stays off although the grid holds good values again: the automatic recalculation
  // after an error does not enable it.
  QVERIFY(!F.PrintingEnabled());
  // The next calculation the user starts enables printing again.
  F.Type(F.Fnp("edtTerm"), QStringLiteral("240"));
  QVERIFY(F.PrintingEnabled());
  // Still the two boxes from before, so neither the bounds check nor the new calculation
  // complained about 240.
  QCOMPARE(F.Texts().size(), 2);
}

void FrmMainTest::conversionErrorOnlyReports() {
  QFETCH(bool, Desktop);
  Fixture F;
  F.Boxes.Desktop = Desktop;
  // The centre and the first rate heading are kept to show that the failed run leaves the old grid
  // standing.
  const QString Before = F.Cell(4, 6);
  const QString Corner = F.Cell(1, 0);
  // 3000000000 is above 2147483647, the largest signed 32-bit integer, while the 200000 of the
  // math error test is far below it. Here the second box has the other text and nothing is reset:
  // the field and LastTerm keep the value.
  F.Type(F.Fnp("edtTerm"), QStringLiteral("3000000000"));
  QCOMPARE(F.Texts(), QStringList({kBoundsText, kOtherText}));
  QCOMPARE(F.Fnp("edtTerm")->text(), QStringLiteral("3000000000"));
  QCOMPARE(F.W->State().LastTerm, 3000000000.0);
  QCOMPARE(F.Cell(4, 6), Before);
  QCOMPARE(F.Cell(1, 0), Corner);
  QVERIFY(!F.PrintingEnabled());
  // Focus was sent back to the term field by the bounds check.
  QVERIFY(F.Fnp("edtTerm")->hasFocus());
  // The term spread takes such a term without complaint (set here by program: the
  // field is the result in that mode).
  Fixture G;
  G.Mode(3);
  // Moves the focus to the grid first, so that the click on the increment does not also leave an
  // edited field.
  QTest::mouseClick(G.Grid(), Qt::LeftButton, {}, G.Grid()->CellRect(2, 2).center());
  G.Fnp("edtTerm")->SetValue(3000000000.0);
  G.Choose(G.Group("rgLoan"), 4);
  QCOMPARE(G.Texts(), QStringList());
  // LastTerm keeps the value that went in, while the field is overwritten with the calculated 360.
  QCOMPARE(G.W->State().LastTerm, 3000000000.0);
  QCOMPARE(G.Fnp("edtTerm")->text(), QStringLiteral("360"));
  QVERIFY(G.PrintingEnabled());
}

void FrmMainTest::mathErrorInFirstCalculation() {
  // A term that overflows the payment function at start-up: told, reset, recalculated.
  // A stored rate of -1200 % makes the first column's monthly rate fall below -1.
  Fixture F(QByteArray("[LastValues]\nLoan=100000\nInterest=-1200\nTerm=240\nPayment=786.7\n"));
  QCOMPARE(F.Texts().first(), kMathText);
  QCOMPARE(F.Texts().size(), 1);
  // The stored 240 is replaced by the default as well: the reset covers the mode's inputs, not
  // just the rate that caused the error.
  QCOMPARE(F.Fnp("edtTerm")->text(), QStringLiteral("360"));
  QCOMPARE(F.Fnp("edtInterest")->text(), QStringLiteral("8.750"));
  QCOMPARE(F.Cell(4, 6), QStringLiteral(" $786.70"));
  QCOMPARE(F.Cell(0, 0), QStringLiteral(" Loan / Rate"));
  QVERIFY(!F.PrintingEnabled());
  QVERIFY(F.Num("edtLoan")->hasFocus());
}

void FrmMainTest::settingsProblemsAreToldOnceAndClosingSaves() {
  {
    // One value cannot be read and one can: the loan falls back to its default, while the term of
    // 240 is still taken.
    Fixture F(QByteArray("[LastValues]\nLoan=abc\nTerm=240\n"));
    QTRY_COMPARE(F.Boxes.Shown.size(), size_t(1));
    // The first check just waits for a box to arrive. Running the events once more gives a second
    // box the chance to appear, so "once" is really tested.
    QCoreApplication::processEvents();
    QCOMPARE(F.Boxes.Shown.size(), size_t(1));
    QCOMPARE(F.Num("edtLoan")->Value(), 100000.0L);
    QCOMPARE(F.Fnp("edtTerm")->text(), QStringLiteral("240"));
    QVERIFY(F.PrintingEnabled());
  }
  Fixture F;
  F.Type(F.Num("edtLoan"), QStringLiteral("150000"));
  // Exit follows Tab, so the loan has been taken by then. The file is read after the trigger has
  // returned, when closing has already written it.
  F.Find<QAction>("mnuFileExit")->trigger();
  QFile Saved(F.Dir.path() + QStringLiteral("/Vemtar.ini"));
  QVERIFY(Saved.open(QIODevice::ReadOnly));
  const QByteArray Text = Saved.readAll();
  QVERIFY2(Text.contains("Loan=150000"), Text.constData());
  QVERIFY(Text.contains("Term=360"));
}

void FrmMainTest::cellCasesFollowTheGrid() {
  Fixture F;
  // The centre cell is the user's own case.
  const std::optional<LoanCase> Centre = CellCase(F.W->State().LastRun, 4, 6);
  QVERIFY(Centre);
  QCOMPARE(Centre->Loan, 100000.0);
  QCOMPARE(Centre->Rate, 8.75);
  QCOMPARE(Centre->Payment, double(F.Num("edtPayment")->Value()));
  QVERIFY(Centre->Term == 360);
  // A mode change resets the grid; when the new mode cannot calculate, no cell stands
  // for a case any more.
  F.Fnp("edtTerm")->SetValue(3000000000.0);
  F.Mode(1);
  QVERIFY(F.Texts().contains(kOtherText));
  QCOMPARE(F.Cell(4, 6), QString());
  // An empty optional is the answer for a cell without a calculated case, so callers have to test
  // it before use.
  QVERIFY(!CellCase(F.W->State().LastRun, 4, 6));
}

// A box comes up after the term is typed and left; the field that has the focus once it
// is gone takes the next text in place of its own.
struct RetypeCase {
  const char* Name;
  int Mode;
  const char* Term;    // typed and left with Tab
  const char* Focus;   // where the focus is after the boxes
  const char* Retype;  // typed there next, and then the field's whole text
};
const RetypeCase kRetypeCases[] = {
    {"term out of bounds", 0, "1000", "edtTerm", "360"},
    {"math error", 1, "200000", "edtPayment", "900"},
    {"other error", 0, "3000000000", "edtTerm", "240"},
};

void FrmMainTest::typingAfterAnErrorBoxReplacesTheText_data() {
  QTest::addColumn<bool>("Desktop");
  QTest::addColumn<int>("Case");
  for (bool Desktop : {false, true})
    for (int I = 0; I < int(std::size(kRetypeCases)); ++I)
      QTest::newRow(qPrintable(QString::fromLatin1(kRetypeCases[I].Name) +
                               QLatin1String(Desktop ? " (boxes taking the activation)" : "")))
          << Desktop << I;
}

void FrmMainTest::typingAfterAnErrorBoxReplacesTheText() {
  QFETCH(bool, Desktop);
  QFETCH(int, Case);
  const RetypeCase& C = kRetypeCases[Case];
  Fixture F;
  F.Boxes.Desktop = Desktop;
  if (C.Mode != 0) F.Mode(C.Mode);
  F.Type(F.Fnp("edtTerm"), QString::fromLatin1(C.Term));
  QVERIFY(!F.Boxes.Shown.empty());
  auto* Field = F.W->findChild<QLineEdit*>(C.Focus);
  QTRY_VERIFY(Field->hasFocus());
  QTest::keyClicks(Field, QString::fromLatin1(C.Retype));
  QCOMPARE(Field->text(), QString::fromLatin1(C.Retype));
}

void FrmMainTest::clickInterruptedByABoxLeavesNoButtonPressed_data() { BoxKindRows(); }

void FrmMainTest::clickInterruptedByABoxLeavesNoButtonPressed() {
  // Pressing an increment while the term is out of bounds: the term box comes up before
  // the button sees the press, and the button comes up while the box is open.
  QFETCH(bool, Desktop);
  Fixture F;
  F.Boxes.Desktop = Desktop;
  QTest::mouseClick(F.Fnp("edtTerm"), Qt::LeftButton);
  F.Fnp("edtTerm")->selectAll();
  QTest::keyClicks(F.Fnp("edtTerm"), QStringLiteral("1000"));
  QRadioButton* Button = F.Group("rgLoan")->Button(5);
  // The release is delivered while the press is still being handled, since WhileShown runs inside
  // the box that the press caused.
  F.Boxes.WhileShown = [&] { QTest::mouseRelease(Button, Qt::LeftButton); };
  QTest::mousePress(Button, Qt::LeftButton);
  // Cleared at once, so that a later box does not send the button another release.
  F.Boxes.WhileShown = {};
  // Exactly one box: the interrupted click must neither ask for the term a second time nor start a
  // calculation that fails.
  QCOMPARE(F.Texts(), QStringList{kBoundsText});
  QVERIFY(!Button->isDown());
  QVERIFY(F.Fnp("edtTerm")->hasFocus());
  // The next click is an ordinary one.
  F.Type(F.Fnp("edtTerm"), QStringLiteral("240"));
  F.Choose(F.Group("rgLoan"), 5);
  QVERIFY(!Button->isDown());
  QCOMPARE(F.Group("rgLoan")->ItemIndex(), 5);
  QCOMPARE(F.W->State().LoanStepText, std::string("$2500"));
}

void FrmMainTest::darkDesktopKeepsTextReadable_data() {
  QTest::addColumn<int>("Mode");
  // -1 stands for a window in which no mode has been chosen, whose look differs from mode 0 chosen
  // again.
  QTest::newRow("start") << -1;
  for (int Mode = 0; Mode < 4; ++Mode) QTest::newRow(qPrintable(QStringLiteral("mode %1").arg(Mode))) << Mode;
}

void FrmMainTest::darkDesktopKeepsTextReadable() {
  // A dark desktop gives every program light text; on our yellow and white it must not
  // be used.
  QFETCH(int, Mode);
  // Set before the window is built, so that its controls take their colours from the dark palette;
  // declared first, it also outlives the window.
  testing::ApplicationPalette Dark(testing::DarkPalette());
  Fixture F;
  // Goes through mode 1, since choosing mode 0 in a new window would change nothing.
  if (Mode == 0) F.Mode(1);
  if (Mode >= 0) F.Mode(Mode);
  QTest::mouseClick(F.Grid(), Qt::LeftButton, {}, F.Grid()->CellRect(1, 1).center());  // no field edited
  for (const char* Name :
       {"edtLoan", "edtTerm", "edtInterest", "edtPayment", "edtTotalPaid", "edtInterestPaid"}) {
    auto* E = F.W->findChild<QLineEdit*>(QString::fromLatin1(Name));
    const QColor Back = Base(E);
    QVERIFY2(Back == kYellow || Back == kWhite, Name);
    // 4.5 is the WCAG minimum contrast for normal text. It is applied to the colours the palette
    // names; the next check looks at the pixels actually drawn.
    QVERIFY2(ContrastRatio(Back, E->palette().color(QPalette::Text)) >= 4.5, Name);
    // The field is cut in by 3 pixels on each side, which keeps the frame's colours out of the
    // measurement.
    QVERIFY2(testing::DrawnContrast(E->grab().toImage(), E->rect().adjusted(3, 3, -3, -3)) >= 3, Name);
  }
  TStringAlignGrid* G = F.Grid();
  for (int C = 0; C < G->ColCount(); ++C)
    for (int R = 0; R < G->RowCount(); ++R) {
      // By the WCAG formula red on yellow comes to about 3.7, below the 4.5 asked of the other
      // cells. The painted check further down includes the centre, with its limit of 3.
      if (C == G->SelectedCol() && R == G->SelectedRow()) continue;  // red on yellow, its own pair
      QVERIFY2(ContrastRatio(G->EffectiveBackground(C, R), G->EffectiveTextColor(C, R)) >= 4.5,
               qPrintable(QStringLiteral("cell %1,%2").arg(C).arg(R)));
    }
  // As painted: the yellow cross, a plain cell and the centre.
  const QImage Painted = G->grab().toImage();
  for (const QPoint& Cell : {QPoint(4, 2), QPoint(2, 6), QPoint(2, 2), QPoint(4, 6)})
    QVERIFY2(testing::DrawnContrast(Painted, G->CellRect(Cell.x(), Cell.y()).adjusted(2, 2, -2, -2)) >= 3,
             qPrintable(QStringLiteral("cell %1,%2").arg(Cell.x()).arg(Cell.y())));
}

void FrmMainTest::incrementCaptionsStandByTheirButtons_data() {
  QTest::addColumn<int>("Mode");
  for (int Mode = 0; Mode < 4; ++Mode) QTest::newRow(qPrintable(QStringLiteral("mode %1").arg(Mode))) << Mode;
}

void FrmMainTest::incrementCaptionsStandByTheirButtons() {
  // Where the circle and the caption of an item are drawn, in its group's coordinates.
  struct Face {
    QRect Circle, Caption;
  };
  // Asks the widget's style where it draws the two parts, so the check holds for whichever style
  // is in use and no pixel positions are fixed here.
  const auto FaceOf = [](const QRadioButton* B) {
    QStyleOptionButton Option;
    Option.initFrom(B);
    Option.text = B->text();
    const QRect Circle = B->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &Option, B);
    const QRect Contents = B->style()->subElementRect(QStyle::SE_RadioButtonContents, &Option, B);
    // The style's contents rectangle can reach beyond the text, so the width is measured from the
    // text itself; a gap taken from the rectangle would come out too small.
    const QRect Caption(Contents.left(), Contents.top(), B->fontMetrics().horizontalAdvance(B->text()),
                        Contents.height());
    return Face{Circle.translated(B->pos()), Caption.translated(B->pos())};
  };
  QFETCH(int, Mode);
  Fixture F;
  if (Mode != 0) F.Mode(Mode);
  int Seen = 0;
  for (TRadioGroup* G : F.W->findChildren<TRadioGroup*>()) {
    // Skips the group hidden in this mode and groups of a single column, which have no neighbour
    // in the same row.
    if (!G->isVisible() || G->Columns() < 2) continue;
    ++Seen;
    for (int I = 0; I < G->Count(); ++I) {
      const QRadioButton* Item = G->Button(I);
      const Face Own = FaceOf(Item);
      const QString What = G->objectName() + QStringLiteral(" \"") + Item->text() + QStringLiteral("\"");
      // The caption is whole: inside its own item and inside the frame.
      QVERIFY2(Item->geometry().contains(Own.Caption) && G->contentsRect().contains(Own.Caption),
               qPrintable(What));
      // Every item beside it in the same row begins clearly further from the caption than
      // the caption's own circle is.
      const int OwnGap = Own.Caption.left() - Own.Circle.right() - 1;
      for (int J = 0; J < G->Count(); ++J) {
        const QRadioButton* Next = G->Button(J);
        const Face Other = FaceOf(Next);
        // Leaves out the item itself, items not further right, and items whose circle lies wholly
        // above or below the caption. What remains stands to the right in the same row, near or
        // far.
        if (J == I || Other.Circle.left() <= Own.Circle.left() || Other.Circle.top() > Own.Caption.bottom() ||
            Other.Circle.bottom() < Own.Caption.top())
          continue;
        QVERIFY2(!Next->geometry().intersects(Own.Caption), qPrintable(What));
        // With 5 pixels between a caption and its own circle, the next circle must be at least 10
        // pixels away; otherwise the caption could be read as belonging to its neighbour.
        QVERIFY2(Other.Circle.left() - Own.Caption.right() - 1 >= 2 * OwnGap,
                 qPrintable(QStringLiteral("%1: %2 pixels to \"%3\", %4 to its own circle")
                                .arg(What)
                                .arg(Other.Circle.left() - Own.Caption.right() - 1)
                                .arg(Next->text())
                                .arg(OwnGap)));
      }
    }
  }
  // Also keeps the test from passing without having measured anything, should the groups be hidden
  // or have a single column.
  QCOMPARE(Seen, 2);  // the rate increments and those of the quantity beside them
}

void FrmMainTest::typedValuesAreNeverMisread_data() {
  QTest::addColumn<QByteArray>("Locale");
  QTest::addColumn<QString>("Field");
  QTest::addColumn<QString>("Typed");
  QTest::addColumn<QString>("Shown");    // the field once left
  QTest::addColumn<QString>("Payment");  // the payment calculated from it
  const QString Euro(QChar(0x20AC)), Rupee(QChar(0x20B9)), Swiss(QChar(0x2019));
  QTest::newRow("German rate with a point") << QByteArray("de_DE.UTF-8") << "edtInterest"
                                            << "8.75"
                                            << "8,750"
                                            << "786,70 " + Euro;
  QTest::newRow("English rate with a comma") << QByteArray("C") << "edtInterest"
                                             << "8,75"
                                             << "8.750"
                                             << "$786.70";
  QTest::newRow("rate of thirty digits") << QByteArray("C") << "edtInterest"
                                         << "123456789012345678901234567890"
                                         << "123.000"
                                         << "$10,250.00";
  QTest::newRow("loan in lakh and crore") << QByteArray("en_IN.UTF-8") << "edtLoan"
                                          << "12,34,567.89" << Rupee + "12,34,567.89" << Rupee + "9,712.35";
  QTest::newRow("Swiss loan with apostrophes") << QByteArray("de_CH.UTF-8") << "edtLoan"
                                               << "1'234'567.50"
                                               << "CHF 1" + Swiss + "234" + Swiss + "567.50"
                                               << "CHF 9" + Swiss + "712.35";
  QTest::newRow("loan in exponent form") << QByteArray("C") << "edtLoan"
                                         << "1e15"
                                         << "$10.00"
                                         << "$0.08";
}

void FrmMainTest::typedValuesAreNeverMisread() {
  // What is typed is read as the user's locale writes it, and the field shows all of it.
  QFETCH(QByteArray, Locale);
  QFETCH(QString, Field);
  QFETCH(QString, Typed);
  QFETCH(QString, Shown);
  QFETCH(QString, Payment);
  const QByteArray Saved = std::setlocale(LC_ALL, nullptr);
  if (!std::setlocale(LC_ALL, Locale.constData())) QSKIP("the locale is not installed");
  struct Restore {
    QByteArray Name;
    ~Restore() { std::setlocale(LC_ALL, Name.constData()); }
  } Back{Saved};
  Fixture F;
  auto* Edit = F.Find<QLineEdit>(Field.toLatin1().constData());
  QTest::mouseClick(Edit, Qt::LeftButton);
  Edit->selectAll();
  QTest::keyClicks(Edit, Typed);
  // As the field lays out its text: inside its frame, two pixels in.
  auto Fits = [Edit] {
    QStyleOptionFrame Frame;
    Frame.initFrom(Edit);
    Frame.lineWidth = Edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &Frame, Edit);
    const QRect Room = Edit->style()->subElementRect(QStyle::SE_LineEditContents, &Frame, Edit);
    return Edit->fontMetrics().horizontalAdvance(Edit->text()) <= Room.width() - 4;
  };

  QVERIFY2(Fits(), qPrintable(Edit->text()));
  QTest::keyClick(Edit, Qt::Key_Tab);
  QCOMPARE(Edit->text(), Shown);
  QVERIFY2(Fits(), qPrintable(Edit->text()));
  QCOMPARE(F.Num("edtPayment")->text(), Payment);
  QCOMPARE(F.Texts(), QStringList());
}

QTEST_MAIN(FrmMainTest)
#include "frmmain_test.moc"
