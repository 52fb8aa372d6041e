// The string grid as assistive technology sees it, and its keyboard.
#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include "widgets/stringaligngrid.h"

using namespace quorbel;

namespace {

// A grid under an edit in a window of their own, every cell named after its place.
struct Window {
  QWidget Top;
  QLineEdit* Edit = new QLineEdit(&Top);
  TStringAlignGrid* Grid = new TStringAlignGrid(&Top, 8, 12);

  Window() {
    auto* Layout = new QVBoxLayout(&Top);
    Layout->addWidget(Edit);
    Layout->addWidget(Grid);
    for (int C = 0; C < 8; ++C)
      for (int R = 0; R < 12; ++R) Grid->SetCell(C, R, QStringLiteral(" %1:%2").arg(C).arg(R));
    Grid->SetCell(0, 0, QStringLiteral(" Loan / Rate"));
    Grid->SetSelection(4, 6);
    Grid->SetFocusKey(QKeySequence(Qt::Key_F6));
    Top.show();
    if (!QTest::qWaitForWindowActive(&Top)) qWarning("the window did not become active");
    Edit->setFocus();
  }
  QAccessibleInterface* Table() const { return QAccessible::queryAccessibleInterface(Grid); }
  QAccessibleInterface* At(int Col, int Row) const { return Table()->tableInterface()->cellAt(Row, Col); }
  void Key(Qt::Key Key, Qt::KeyboardModifiers Modifiers = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), Key, Modifiers);
  }
  // The cell assistive technology is told has the keyboard, as (col, row).
  QPoint Focused() const {
    QAccessibleInterface* Cell = Table()->focusChild();
    if (!Cell || !Cell->tableCellInterface() || !Cell->state().focused) return QPoint(-1, -1);
    return QPoint(Cell->tableCellInterface()->columnIndex(), Cell->tableCellInterface()->rowIndex());
  }
};

}  // namespace

class GridAccessibleTest : public QObject {
  Q_OBJECT

 private slots:
  void tableShowsCellsAndHeadings();
  void keyboardReadsCellsWithoutMovingTheSelection();
};

void GridAccessibleTest::tableShowsCellsAndHeadings() {
  Window W;
  QAccessibleInterface* Table = W.Table();
  QVERIFY(Table && Table->tableInterface());
  QCOMPARE(Table->role(), QAccessible::Table);
  QCOMPARE(Table->text(QAccessible::Name), QStringLiteral("Loan / Rate"));
  QCOMPARE(Table->tableInterface()->rowCount(), 12);
  QCOMPARE(Table->tableInterface()->columnCount(), 8);
  QCOMPARE(Table->childCount(), 96);

  // Each cell by its place, as a child and in the table, with its headings.
  QAccessibleInterface* Cell = W.At(2, 9);
  QCOMPARE(Cell->text(QAccessible::Name), QStringLiteral("2:9"));
  QCOMPARE(Cell->role(), QAccessible::Cell);
  QCOMPARE(Cell->parent(), Table);
  QCOMPARE(Table->child(Table->indexOfChild(Cell)), Cell);
  QCOMPARE(Cell->tableCellInterface()->columnHeaderCells(), QList<QAccessibleInterface*>{W.At(2, 0)});
  QCOMPARE(Cell->tableCellInterface()->rowHeaderCells(), QList<QAccessibleInterface*>{W.At(0, 9)});
  QCOMPARE(W.At(2, 0)->role(), QAccessible::ColumnHeader);
  QCOMPARE(W.At(0, 9)->role(), QAccessible::RowHeader);
  QVERIFY(W.At(2, 0)->tableCellInterface()->columnHeaderCells().isEmpty());
  QCOMPARE(Table->tableInterface()->columnDescription(2), QStringLiteral("2:0"));
  QCOMPARE(Table->tableInterface()->rowDescription(9), QStringLiteral("0:9"));
  QVERIFY(!Table->tableInterface()->cellAt(12, 0));
  QVERIFY(!Table->tableInterface()->cellAt(0, 8));

  // Where a cell is on the screen, and the cell at a point.
  const QRect Rect = Cell->rect();
  QCOMPARE(Rect.topLeft(), W.Grid->mapToGlobal(W.Grid->CellRect(2, 9).topLeft()));
  QCOMPARE(Table->childAt(Rect.center().x(), Rect.center().y()), Cell);

  // The selection, and a text that changes.
  QCOMPARE(Table->tableInterface()->selectedCells(), QList<QAccessibleInterface*>{W.At(4, 6)});
  QVERIFY(W.At(4, 6)->state().selected && !Cell->state().selected);
  QVERIFY(!W.At(0, 6)->state().selectable);
  W.Grid->SetSelection(3, 2);
  QCOMPARE(Table->tableInterface()->selectedCells(), QList<QAccessibleInterface*>{W.At(3, 2)});
  W.Grid->SetCell(2, 9, QStringLiteral(" $1,234.56"));
  QCOMPARE(Cell->text(QAccessible::Name), QStringLiteral("$1,234.56"));

  // Fewer rows: the cells below are gone.
  W.Grid->SetRowCount(5);
  QCOMPARE(Table->tableInterface()->rowCount(), 5);
  QVERIFY(!Cell->isValid());
  QVERIFY(!Table->tableInterface()->cellAt(9, 2));
}

void GridAccessibleTest::keyboardReadsCellsWithoutMovingTheSelection() {
  Window W;
  // Not while the keyboard is elsewhere; F6 brings it in, on the selected cell.
  QCOMPARE(W.Focused(), QPoint(-1, -1));
  W.Key(Qt::Key_F6);
  QVERIFY(W.Grid->hasFocus());
  QCOMPARE(W.Focused(), QPoint(4, 6));

  struct Step {
    Qt::Key Key;
    Qt::KeyboardModifiers Modifiers;
    QPoint To;
  };
  const Step Steps[] = {
      {Qt::Key_Right, Qt::NoModifier, {5, 6}},     {Qt::Key_Down, Qt::NoModifier, {5, 7}},
      {Qt::Key_Home, Qt::NoModifier, {0, 7}},      {Qt::Key_Left, Qt::NoModifier, {0, 7}},
      {Qt::Key_Home, Qt::ControlModifier, {0, 0}}, {Qt::Key_Up, Qt::NoModifier, {0, 0}},
      {Qt::Key_End, Qt::NoModifier, {7, 0}},       {Qt::Key_PageDown, Qt::NoModifier, {7, 11}},
      {Qt::Key_Right, Qt::NoModifier, {7, 11}},    {Qt::Key_PageUp, Qt::NoModifier, {7, 0}},
      {Qt::Key_End, Qt::ControlModifier, {7, 11}}, {Qt::Key_Left, Qt::KeypadModifier, {6, 11}},
  };
  for (const Step& S : Steps) {
    W.Key(S.Key, S.Modifiers);
    QCOMPARE(QPoint(W.Grid->CurrentCol(), W.Grid->CurrentRow()), S.To);
    QCOMPARE(W.Focused(), S.To);
    QCOMPARE(W.Grid->SelectedCol(), 4);
    QCOMPARE(W.Grid->SelectedRow(), 6);
  }
  QCOMPARE(W.At(6, 11)->text(QAccessible::Name), QStringLiteral("6:11"));

  // F6 again: back to the edit. A click brings the keyboard's cell back to the selection.
  W.Key(Qt::Key_F6);
  QVERIFY(W.Edit->hasFocus());
  QCOMPARE(W.Focused(), QPoint(-1, -1));
  QTest::mouseClick(W.Grid, Qt::LeftButton, {}, W.Grid->CellRect(2, 3).center());
  QVERIFY(W.Grid->hasFocus());
  QCOMPARE(W.Focused(), QPoint(2, 3));
  QCOMPARE(W.Focused(), QPoint(W.Grid->SelectedCol(), W.Grid->SelectedRow()));
  // Tab leaves the grid as from any control; the F6 key still comes back.
  W.Key(Qt::Key_Tab);
  QVERIFY(!W.Grid->hasFocus());
  W.Key(Qt::Key_F6);
  QVERIFY(W.Grid->hasFocus());
}

QTEST_MAIN(GridAccessibleTest)
#include "gridaccessible_test.moc"
