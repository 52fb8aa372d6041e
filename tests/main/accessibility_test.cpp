// The main window as assistive technology and the keyboard reach it.
#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "main/frmmain.h"
#include "schedule/frmschedule.h"
#include "widgets/msgpresenter.h"
#include "widgets/numedit.h"
#include "widgets/radiogroup.h"
#include "widgets/stringaligngrid.h"

using namespace quorbel;

namespace {

// One window in a folder of its own, shown and active, with every box recorded.
struct Fixture {
  // Members are destroyed in reverse order, so the window goes first, while the message recorder
  // and the folder it was given still exist.
  QTemporaryDir Dir;
  RecordingPresenter Boxes;
  std::unique_ptr<TfrmMain> W;

  // The window has to be active before a test starts: QApplication::focusWidget() is null while no
  // window of the application has the focus, and Key() sends its keys there. Events left over from
  // showing are delivered before the constructor returns.
  Fixture() {
    W = std::make_unique<TfrmMain>(Dir.path());
    W->show();
    if (!QTest::qWaitForWindowActive(W.get())) qWarning("the window did not become active");
    QCoreApplication::processEvents();
  }
  template <typename T = QWidget>
  T* Find(const QString& Name) const {
    return W->findChild<T*>(Name);
  }
  TRadioGroup* Group(const char* Name) const { return Find<TRadioGroup>(QLatin1String(Name)); }
  // Changes the calculation with a click on the radio button, so the window's own handlers run,
  // then delivers pending events before a test looks at the focus or the texts.
  void Mode(int Index) {
    QTest::mouseClick(Group("rgCalculate")->Button(Index), Qt::LeftButton);
    QCoreApplication::processEvents();
  }
  QAccessibleInterface* Grid() const {
    return QAccessible::queryAccessibleInterface(Find<TStringAlignGrid>(QStringLiteral("grdSpread")));
  }
  // Takes the column first, while cellAt() wants the row first: GridCell(4, 6) asks for cellAt(6,
  // 4). A cell without an interface reads as "(none)", so a comparison fails with a readable text.
  QString GridCell(int Col, int Row) const {
    QAccessibleInterface* Cell = Grid()->tableInterface()->cellAt(Row, Col);
    return Cell ? Cell->text(QAccessible::Name) : QStringLiteral("(none)");
  }
  // Sends the key to whatever has the focus at that moment, so consecutive calls follow the focus
  // as a user's keys would.
  void Key(Qt::Key Key, Qt::KeyboardModifiers Modifiers = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), Key, Modifiers);
  }
  // The name of the focused control: its object's, or for a radio button its group's and index.
  static QString FocusName() {
    // A radio button is looked up in the group that is its parent, which gives names such as
    // rgLoan/3 for the button at index 3. With nothing focused the name is empty.
    QWidget* F = QApplication::focusWidget();
    if (!F) return QString();
    if (auto* Group = qobject_cast<TRadioGroup*>(F->parentWidget()))
      for (int I = 0; I < Group->Count(); ++I)
        if (Group->Button(I) == F) return Group->objectName() + QLatin1Char('/') + QString::number(I);
    return F->objectName();
  }
};

// Asks the accessibility interface and not the widget's properties, so a test sees the text a
// screen reader would get, wherever it comes from.
QString Name(QWidget* W) { return QAccessible::queryAccessibleInterface(W)->text(QAccessible::Name); }
QString Description(QWidget* W) {
  return QAccessible::queryAccessibleInterface(W)->text(QAccessible::Description);
}

}  // namespace

class AccessibilityTest : public QObject {
  Q_OBJECT

 private slots:
  void controlsAreNamedByTheirCaptions();
  void tabWalksTheControlsInOrder_data();
  void tabWalksTheControlsInOrder();
  void gridShowsTheTableAndFollowsTheCalculation();
  void gridPopupOpensAtTheKeyboardCell_data();
  void gridPopupOpensAtTheKeyboardCell();
};

void AccessibilityTest::controlsAreNamedByTheirCaptions() {
  Fixture F;
  struct Field {
    const char* Edit;
    const char* Label;
    const char* Name;
    const char* Description;
  };
  const Field Fields[] = {
      {"edtLoan", "lbl1", "Loan", "Enter the amount of the loan"},
      {"edtTerm", "lbl2", "Months", "Enter the term of the loan in months"},
      {"edtInterest", "lbl3", "Rate", "Enter the interest rate"},
      {"edtPayment", "Label2", "Payment", "Calculated payment amount"},
      {"edtTotalPaid", "Label3", "Total Amount Paid", "Total Amount Paid (Payment * Term)"},
      {"edtInterestPaid", "Label4", "Interest Paid", "Total Interest Paid (Total Amount Paid - Loan Amount)"},
  };
  for (const Field& Fd : Fields) {
    QWidget* Edit = F.Find(QLatin1String(Fd.Edit));
    auto* Label = F.Find<QLabel>(QLatin1String(Fd.Label));
    // The buddy link is checked apart from the name, because a widget can also be given an
    // accessible name directly, without any label leading to it.
    QCOMPARE(Label->buddy(), Edit);
    QCOMPARE(Label->text(), QLatin1String(Fd.Name));  // the caption shows as it did
    QCOMPARE(Name(Edit), QLatin1String(Fd.Name));
    QCOMPARE(Description(Edit), QLatin1String(Fd.Description));
    QCOMPARE(QAccessible::queryAccessibleInterface(Edit)->role(), QAccessible::EditableText);
  }
  QCOMPARE(F.Find<QLabel>(QStringLiteral("Label7"))->buddy(), F.Group("rgCalculate"));
  QCOMPARE(Name(F.Group("rgCalculate")), QStringLiteral("Calculate"));
  QCOMPARE(Name(F.Group("rgCalculate")->Button(0)), QStringLiteral("PMT (P & I)"));
  QCOMPARE(Name(F.Group("rgLoan")), QStringLiteral("Increment Loan Amounts By"));
  // Heard alone, "1000" would say little, so the accessible name puts the group's caption and the
  // unit around it, while the visible text, checked below, stays 1000.
  QCOMPARE(Name(F.Group("rgLoan")->Button(3)), QStringLiteral("Increment Loan Amounts By $1000"));
  QCOMPARE(Name(F.Group("rgInterest")->Button(0)), QStringLiteral("Increment Interest Rates By 1/8%"));
  QCOMPARE(Name(F.Group("rgPayments")->Button(8)), QStringLiteral("Increment Payments By $200"));
  QCOMPARE(F.Group("rgLoan")->Button(3)->text(), QStringLiteral("1000"));
  QCOMPARE(F.Find<QLabel>(QStringLiteral("lblLeft"))->buddy(), F.Group("rgLoan"));
  QCOMPARE(F.Find<QLabel>(QStringLiteral("lblRight"))->buddy(), F.Group("rgInterest"));

  const char* Buttons[][2] = {{"btnPrint", "Print ..."},         {"btnPrinterSetup", "Printer Setup ..."},
                              {"btnDisclaim", "Disclaimer ..."}, {"btnUpdate", "Check for Update ..."},
                              {"btnHelp", "Help ..."},           {"btnExit", "Close Quorbel"}};
  for (const auto& B : Buttons) {
    if (!QUORBEL_UPDATE_CHECK && QLatin1String(B[0]) == QLatin1String("btnUpdate")) continue;  // left out
    QCOMPARE(Name(F.Find(QLatin1String(B[0]))), QLatin1String(B[1]));
  }

  // A mode change: the captions over the groups name the groups now shown there, and
  // the fields describe their new part.
  F.Mode(1);
  // Only the left label changes its group here, from rgLoan to rgPayments. In mode 3 it is back on
  // rgLoan, and the right one goes from rgInterest to rgPayments.
  QCOMPARE(F.Find<QLabel>(QStringLiteral("lblLeft"))->buddy(), F.Group("rgPayments"));
  QCOMPARE(F.Find<QLabel>(QStringLiteral("lblRight"))->buddy(), F.Group("rgInterest"));
  // Loan and payment have swapped roles: the loan is now the result and the payment is typed in.
  QCOMPARE(Description(F.Find(QStringLiteral("edtLoan"))), QStringLiteral("Calculated Loan Amount"));
  QCOMPARE(Description(F.Find(QStringLiteral("edtPayment"))), QStringLiteral("Enter Monthly Payment"));
  F.Mode(3);
  QCOMPARE(F.Find<QLabel>(QStringLiteral("lblLeft"))->buddy(), F.Group("rgLoan"));
  QCOMPARE(F.Find<QLabel>(QStringLiteral("lblRight"))->buddy(), F.Group("rgPayments"));
}

void AccessibilityTest::tabWalksTheControlsInOrder_data() {
  QTest::addColumn<int>("Mode");
  QTest::addColumn<QStringList>("Walk");
  QStringList Toolbar = {"btnPrint", "btnPrinterSetup", "btnDisclaim", "btnUpdate",
                         "btnHelp",  "btnSchedule",     "btnExit"};
  if (!QUORBEL_UPDATE_CHECK) Toolbar.removeOne(QStringLiteral("btnUpdate"));
  // A group is a single stop, named with the button that takes the focus. The field that shows the
  // mode's result is no stop: edtPayment is missing here, edtLoan in the next row.
  QTest::newRow("payments") << 0
                            << QStringList{"edtLoan",      "edtTerm",  "edtInterest",
                                           "rgInterest/3", "rgLoan/3", "rgCalculate/0"} +
                                   Toolbar;
  QTest::newRow("loan amounts") << 1
                                << QStringList{"edtTerm",      "edtInterest",  "edtPayment",
                                               "rgInterest/3", "rgPayments/3", "rgCalculate/1"} +
                                       Toolbar;
}

void AccessibilityTest::tabWalksTheControlsInOrder() {
  QFETCH(int, Mode);
  QFETCH(QStringList, Walk);
  Fixture F;
  // Mode 0 gets no click, so its row also checks where the focus is in a freshly opened window.
  if (Mode != 0) F.Mode(Mode);
  // From the mode's first field once round, back to where it began; never into the grid.
  QCOMPARE(F.FocusName(), Walk.first());
  // With the update button there are 6 + 7 = 13 stops, so 13 presses of Tab record 14 names, the
  // last equal to the first. A stop that is missing, added or out of place makes the lists differ.
  QStringList Seen{F.FocusName()};
  for (int I = 0; I < Walk.size(); ++I) {
    F.Key(Qt::Key_Tab);
    Seen << F.FocusName();
  }
  QCOMPARE(Seen, Walk + QStringList{Walk.first()});
  // Back from the first field is the last stop, and the focus stays there for the Space below.
  F.Key(Qt::Key_Backtab);
  QCOMPARE(F.FocusName(), QStringLiteral("btnExit"));
  QVERIFY(F.Boxes.Shown.empty());

  // A toolbar button reached with Tab works from the keyboard.
  QSignalSpy Closed(F.W.get(), &TfrmMain::Closed);
  F.Key(Qt::Key_Space);
  QCOMPARE(Closed.count(), 1);
}

void AccessibilityTest::gridShowsTheTableAndFollowsTheCalculation() {
  Fixture F;
  // This pointer is kept through the new loan and the mode change below, so the interface has to
  // read the grid's current contents.
  QAccessibleInterface* Grid = F.Grid();
  QVERIFY(Grid && Grid->tableInterface());
  // The counts include the header row and column. The user's own case is at row 6, column 4, and
  // the loans go up by 1,000 a row, so row 11 is headed 100,000 + 5 x 1,000 = 105,000.
  QCOMPARE(Grid->tableInterface()->rowCount(), 12);
  QCOMPARE(Grid->tableInterface()->columnCount(), 8);
  QCOMPARE(Grid->text(QAccessible::Name), QStringLiteral("Loan / Rate"));
  QCOMPARE(F.GridCell(1, 0), QStringLiteral("7.25%"));
  QCOMPARE(F.GridCell(0, 11), QStringLiteral("$105,000"));
  QCOMPARE(F.GridCell(4, 6), QStringLiteral("$786.70"));
  QCOMPARE(Grid->tableInterface()->selectedCells(), QList{Grid->tableInterface()->cellAt(6, 4)});

  // A new loan: the table reads the new run.
  QLineEdit* Loan = F.Find<QLineEdit>(QStringLiteral("edtLoan"));
  Loan->selectAll();
  QTest::keyClicks(Loan, QStringLiteral("200000"));
  // Leaving the field is what takes the typed value. Tab goes to the focused control, which is
  // edtLoan, the first field of the mode the window opened in.
  F.Key(Qt::Key_Tab);
  QCOMPARE(F.GridCell(0, 6), QStringLiteral("$200,000"));
  // Twice the loan at the same rate and term: 2 x 786.70 = 1,573.40.
  QCOMPARE(F.GridCell(4, 6), QStringLiteral("$1,573.40"));

  // Another mode: another table.
  F.Mode(1);
  QCOMPARE(Grid->text(QAccessible::Name), QStringLiteral("Pmt / Rate"));
  // The calculation now runs the other way: the payment found before heads row 6, and the same
  // rate gives back the loan of 200,000.
  QCOMPARE(F.GridCell(0, 6), QStringLiteral("$1,573.40"));
  QCOMPARE(F.GridCell(4, 6), QStringLiteral("$200,000"));

  // F6 takes the keyboard into the grid on the user's own case, the arrows read the
  // cells around it, and F6 goes back to the field it came from.
  QCOMPARE(F.FocusName(), QStringLiteral("edtTerm"));
  F.Key(Qt::Key_F6);
  QCOMPARE(F.FocusName(), QStringLiteral("grdSpread"));
  QCOMPARE(Grid->focusChild(), Grid->tableInterface()->cellAt(6, 4));
  F.Key(Qt::Key_Up);
  F.Key(Qt::Key_Left);
  QCOMPARE(Grid->focusChild(), Grid->tableInterface()->cellAt(5, 3));
  QVERIFY(Grid->focusChild()->state().focused);
  // The keyboard's cell and the selected cell are separate: the arrows move the first to row 5,
  // column 3, and the selection stays on the user's own case.
  QCOMPARE(Grid->tableInterface()->selectedCells(), QList{Grid->tableInterface()->cellAt(6, 4)});
  F.Key(Qt::Key_F6);
  QCOMPARE(F.FocusName(), QStringLiteral("edtTerm"));
  QVERIFY(F.Boxes.Shown.empty());
}

void AccessibilityTest::gridPopupOpensAtTheKeyboardCell_data() {
  QTest::addColumn<bool>("MenuKey");
  QTest::newRow("Shift+F10") << false;
  QTest::newRow("Menu key") << true;
}

void AccessibilityTest::gridPopupOpensAtTheKeyboardCell() {
  // Either popup key opens the grid's popup over the keyboard's cell, and its schedule is
  // that cell's.
  QFETCH(bool, MenuKey);
  Fixture F;
  auto* Grid = F.Find<TStringAlignGrid>(QStringLiteral("grdSpread"));
  // F6 enters at column 4, row 6, so the two arrows leave the keyboard at column 3, row 5, the
  // cell used in the checks below.
  F.Key(Qt::Key_F6);
  F.Key(Qt::Key_Up);
  F.Key(Qt::Key_Left);
  QCOMPARE(F.FocusName(), QStringLiteral("grdSpread"));
  auto* Popup = F.Find<QMenu>(QStringLiteral("mnuPop"));
  if (MenuKey) {
    // What the window system hands the window for the Menu key.
    QContextMenuEvent Key(QContextMenuEvent::Keyboard, QPoint(), QPoint());
    // Goes to the QWindow and not to the grid, so that Qt's way of passing it on to the focused
    // widget is tested too.
    QCoreApplication::sendEvent(F.W->windowHandle(), &Key);
  } else {
    F.Key(Qt::Key_F10, Qt::ShiftModifier);
  }
  // Checked as soon as the key has been handled, so the popup has to open without blocking until
  // it is closed.
  QVERIFY(Popup->isVisible());
  // CellRect() is in the grid's coordinates and the popup's position in the screen's, so the
  // corner is mapped first; the size needs no mapping.
  const QRect Cell(Grid->mapToGlobal(Grid->CellRect(3, 5).topLeft()), Grid->CellRect(3, 5).size());
  QVERIFY2(Cell.contains(Popup->pos()),
           qPrintable(QStringLiteral("popup at %1,%2").arg(Popup->x()).arg(Popup->y())));
  auto* Schedule = F.Find<QAction>(QStringLiteral("mnuPopSchedule"));
  QVERIFY(Schedule->isVisible());
  // The item is triggered with the popup already gone, so the cell it works on must still be known
  // after the popup has closed.
  Popup->hide();
  Schedule->trigger();
  auto* Opened = F.W->findChild<TfrmSchedule*>();
  QVERIFY(Opened);
  // The expected case comes from the last run for the same column and row. Comparing loan and rate
  // below tells this cell from the user's own case at column 4, row 6.
  const std::optional<LoanCase> Want = CellCase(F.W->State().LastRun, 3, 5);
  QVERIFY(Want);
  QCOMPARE(Opened->Case().Loan, Want->Loan);
  QCOMPARE(Opened->Case().Rate, Want->Rate);
  QVERIFY(F.Boxes.Shown.empty());
}

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
