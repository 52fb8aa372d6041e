/*
 * Presents a TStringAlignGrid to screen readers and other assistive tools as a table of cells.
 * InstallGridAccessibility registers GridFactory, through which Qt gets a GridTable for a grid; it
 * should run before a grid is first asked for its interface. The table makes GridCell objects on
 * demand and remembers their ids, while the cells hold only a position and read text, place and
 * state from the grid at each question. GridChildIndex numbers the cells row by row, and the
 * table's lookups and the events sent by NotifyGridCell share that numbering.
 */
#include "widgets/gridaccessible.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <QWindow>

#include "widgets/stringaligngrid.h"

namespace quorbel {
namespace {

class GridTable;

// One cell. It has no object of its own: it reads the grid it belongs to.
class GridCell : public QAccessibleInterface, public QAccessibleTableCellInterface {
 public:
  GridCell(TStringAlignGrid* Grid, int Col, int Row) : Grid(Grid), Col(Col), Row(Row) {}

  // A tool may keep a cell after the grid has shrunk or gone, so the position is tested at each
  // use. In a grid of five rows, a cell made for row 5 is invalid, as rows count from 0.
  bool isValid() const override { return Grid && Col < Grid->ColCount() && Row < Grid->RowCount(); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return Grid ? Grid->window()->windowHandle() : nullptr; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  // Qt keeps one interface per object, so this gives the GridTable the cell came from;
  // indexOfChild relies on that when it compares pointers.
  QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(Grid); }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }

  QString text(QAccessible::Text T) const override {
    if (!isValid() || T != QAccessible::Name) return QString();
    return Grid->Cell(Col, Row).trimmed();
  }
  void setText(QAccessible::Text, const QString&) override {}  // cells cannot be edited
  QRect rect() const override {
    if (!isValid()) return QRect();
    const QRect Cell = Grid->CellRect(Col, Row);
    // CellRect is in the grid's own coordinates, whereas accessibility expects screen positions.
    return QRect(Grid->mapToGlobal(Cell.topLeft()), Cell.size());
  }
  QAccessible::Role role() const override {
    if (!Grid) return QAccessible::Cell;
    // Rows are tested before columns, so a corner cell that lies in both fixed areas is a column
    // header.
    if (Row < Grid->FixedRows()) return QAccessible::ColumnHeader;
    if (Col < Grid->FixedCols()) return QAccessible::RowHeader;
    return QAccessible::Cell;
  }
  QAccessible::State state() const override {
    QAccessible::State S;
    if (!isValid()) {
      S.invalid = true;
      return S;
    }
    S.readOnly = true;
    S.focusable = true;
    // Focus follows the grid's current cell and selection its selected cell. The two are separate
    // positions, so one cell can be focused while another is selected.
    S.focused = Grid->hasFocus() && Grid->CurrentCol() == Col && Grid->CurrentRow() == Row;
    S.selectable = Col >= Grid->FixedCols() && Row >= Grid->FixedRows();
    S.selected = isSelected();
    if (!Grid->isVisible()) S.invisible = true;
    return S;
  }
  void* interface_cast(QAccessible::InterfaceType T) override {
    // The table cell part is a second base class with its own address inside the object, so the
    // cast has to happen before the pointer becomes a void*.
    if (T == QAccessible::TableCellInterface) return static_cast<QAccessibleTableCellInterface*>(this);
    return nullptr;
  }

  bool isSelected() const override {
    return isValid() && Grid->SelectedCol() == Col && Grid->SelectedRow() == Row;
  }
  QList<QAccessibleInterface*> columnHeaderCells() const override;
  QList<QAccessibleInterface*> rowHeaderCells() const override;
  int columnIndex() const override { return Col; }
  int rowIndex() const override { return Row; }
  int columnExtent() const override { return 1; }
  int rowExtent() const override { return 1; }
  QAccessibleInterface* table() const override { return parent(); }

 private:
  // Becomes null when the grid is destroyed, which isValid and the other methods test for.
  QPointer<TStringAlignGrid> Grid;
  int Col;
  int Row;
};

// The grid as a table. Its cells are made when first asked for and live as long as it.
class GridTable : public QAccessibleWidget, public QAccessibleTableInterface {
 public:
  explicit GridTable(TStringAlignGrid* Grid) : QAccessibleWidget(Grid, QAccessible::Table) {}
  ~GridTable() override {
    // The cells have no QObject whose end would remove them from Qt's registry, so the table has
    // to delete them by id.
    for (QAccessible::Id Id : std::as_const(Cells)) QAccessible::deleteAccessibleInterface(Id);
  }

  TStringAlignGrid* Grid() const { return static_cast<TStringAlignGrid*>(widget()); }

  // Takes the column first, unlike Qt's cellAt. A position outside the grid gives null; otherwise
  // the cell is looked up under its child index and is made and registered if it is not there yet.
  QAccessibleInterface* CellOf(int Col, int Row) const {
    const TStringAlignGrid* G = Grid();
    if (Col < 0 || Col >= G->ColCount() || Row < 0 || Row >= G->RowCount()) return nullptr;
    const int Index = GridChildIndex(*G, Col, Row);
    if (const auto Found = Cells.constFind(Index); Found != Cells.constEnd())
      return QAccessible::accessibleInterface(*Found);
    auto* Cell = new GridCell(Grid(), Col, Row);
    // Registering hands the cell to Qt, which gives back the id the table keeps in place of a
    // pointer.
    Cells.insert(Index, QAccessible::registerAccessibleInterface(Cell));
    return Cell;
  }

  void* interface_cast(QAccessible::InterfaceType T) override {
    if (T == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(T);
  }
  // Header cells count as children too, so the numbers cover the whole grid.
  int childCount() const override { return Grid()->ColCount() * Grid()->RowCount(); }
  QAccessibleInterface* child(int Index) const override {
    const int Cols = Grid()->ColCount();
    // Undoes GridChildIndex: with 4 columns, index 9 is column 1 (9 % 4) in row 2 (9 / 4). An
    // index past the end leads to a row that does not exist, for which CellOf gives null.
    return Index < 0 ? nullptr : CellOf(Index % Cols, Index / Cols);
  }
  int indexOfChild(const QAccessibleInterface* Child) const override {
    // Only cells of this table have a number here; an interface with another parent gives -1.
    if (!Child || Child->parent() != this) return -1;
    auto* Cell = const_cast<QAccessibleInterface*>(Child)->tableCellInterface();
    return Cell ? GridChildIndex(*Grid(), Cell->columnIndex(), Cell->rowIndex()) : -1;
  }
  QAccessibleInterface* childAt(int X, int Y) const override {
    int Col = 0, Row = 0;
    // The point comes in screen coordinates. One that hits no cell gives null.
    if (!Grid()->CellAt(Grid()->mapFromGlobal(QPoint(X, Y)), &Col, &Row)) return nullptr;
    return CellOf(Col, Row);
  }
  QAccessibleInterface* focusChild() const override {
    return Grid()->hasFocus() ? CellOf(Grid()->CurrentCol(), Grid()->CurrentRow()) : nullptr;
  }
  QString text(QAccessible::Text T) const override {
    QString Text = QAccessibleWidget::text(T);
    // Without a name of its own the table is named by its corner, which says what its
    // rows and columns hold.
    if (T == QAccessible::Name && Text.isEmpty()) Text = Grid()->Cell(0, 0).trimmed();
    return Text;
  }

  QAccessibleInterface* caption() const override { return nullptr; }
  QAccessibleInterface* summary() const override { return nullptr; }
  QAccessibleInterface* cellAt(int Row, int Column) const override { return CellOf(Column, Row); }
  // The grid has a single selected cell, so this count has to agree with the one entry of
  // selectedCells.
  int selectedCellCount() const override { return 1; }
  QList<QAccessibleInterface*> selectedCells() const override {
    return {CellOf(Grid()->SelectedCol(), Grid()->SelectedRow())};
  }
  // Row 0 holds the column titles and, in rowDescription, column 0 the row titles.
  QString columnDescription(int Column) const override { return Grid()->Cell(Column, 0).trimmed(); }
  QString rowDescription(int Row) const override { return Grid()->Cell(0, Row).trimmed(); }
  // Selection is by single cell, so whole rows and columns are never reported as selected.
  int selectedColumnCount() const override { return 0; }
  int selectedRowCount() const override { return 0; }
  int columnCount() const override { return Grid()->ColCount(); }
  int rowCount() const override { return Grid()->RowCount(); }
  QList<int> selectedColumns() const override { return {}; }
  QList<int> selectedRows() const override { return {}; }
  bool isColumnSelected(int) const override { return false; }
  bool isRowSelected(int) const override { return false; }
  // The program alone places the selection.
  bool selectRow(int) override { return false; }
  bool selectColumn(int) override { return false; }
  bool unselectRow(int) override { return false; }
  bool unselectColumn(int) override { return false; }
  void modelChange(QAccessibleTableModelChangeEvent*) override {}

 private:
  // Mutable because CellOf is const, as Qt's query methods are, yet adds cells as they are asked
  // for.
  mutable QHash<int, QAccessible::Id> Cells;  // by child index
};

// A cell within the fixed rows is a header itself and has none. Other cells name the one in row 0
// of their column, even where several rows are fixed. The cast holds because GridFactory makes a
// GridTable for the grid.
QList<QAccessibleInterface*> GridCell::columnHeaderCells() const {
  if (!isValid() || Row < Grid->FixedRows()) return {};
  return {static_cast<GridTable*>(parent())->CellOf(Col, 0)};
}

QList<QAccessibleInterface*> GridCell::rowHeaderCells() const {
  if (!isValid() || Col < Grid->FixedCols()) return {};
  return {static_cast<GridTable*>(parent())->CellOf(0, Row)};
}

QAccessibleInterface* GridFactory(const QString& ClassName, QObject* Object) {
  // Asked once per class of the object's ancestry: answer for the grid's own.
  auto* Grid = qobject_cast<TStringAlignGrid*>(Object);
  // For a class derived from the grid, Qt asks first with the derived name and gets null, then
  // with the grid's own name and gets the table.
  if (!Grid || ClassName != QLatin1String(TStringAlignGrid::staticMetaObject.className())) return nullptr;
  return new GridTable(Grid);
}

}  // namespace

void InstallGridAccessibility() {
  // The static initialiser runs once, so further calls do nothing.
  static const bool Installed = [] {
    QAccessible::installFactory(&GridFactory);
    return true;
  }();
  (void)Installed;
}

// With 4 columns, column 1 of row 2 is 2 * 4 + 1 = 9. GridTable::child does the reverse, so the
// two have to change together.
int GridChildIndex(const TStringAlignGrid& Grid, int Col, int Row) { return Row * Grid.ColCount() + Col; }

// Sends the event for the grid with the cell's child index, from which the receiver finds the cell
// through the table. When no assistive tool is active it returns at once. Col and Row are not
// checked here, so the caller has to pass a position inside the grid.
void NotifyGridCell(TStringAlignGrid* Grid, int Col, int Row, QAccessible::Event Kind) {
  if (!QAccessible::isActive()) return;
  QAccessibleEvent Event(Grid, Kind);
  Event.setChild(GridChildIndex(*Grid, Col, Row));
  QAccessible::updateAccessibility(&Event);
}

}  // namespace quorbel
