// A small string grid: fixed header column and row, per-cell/column/row background
// colours, one selected cell drawn in its own colours, no editing and no scrolling.
#pragma once

#include <QColor>
#include <QFont>
#include <QFrame>
#include <QImage>
#include <QKeySequence>
#include <QPointer>
#include <QString>
#include <QTextLayout>
#include <QTimer>
#include <memory>
#include <vector>

class QShortcut;

namespace quorbel {

class TStringAlignGrid : public QFrame {
  Q_OBJECT

 public:
  explicit TStringAlignGrid(QWidget* Parent = nullptr, int ColCount = 8, int RowCount = 12);

  int ColCount() const { return Cols; }
  int RowCount() const { return Rows; }
  void SetRowCount(int Count);
  int FixedCols() const { return 1; }
  int FixedRows() const { return 1; }

  QString Cell(int Col, int Row) const;
  void SetCell(int Col, int Row, const QString& Text);
  // What the cell shows: its text, or, when that is too wide for the cell, its start
  // (sign and leading digits) up to an ellipsis, and an exponent after it.
  QString ShownText(int Col, int Row) const;

  int ColWidth(int Col) const;
  void SetColWidth(int Col, int Width);
  int RowHeight(int Row) const;
  void SetRowHeight(int Row, int Height);
  int GridLineWidth() const { return 1; }

  // An invalid colour means "not set".
  QColor CellColor(int Col, int Row) const;
  void SetCellColor(int Col, int Row, const QColor& Colour);
  QColor ColColor(int Col) const;
  void SetColColor(int Col, const QColor& Colour);
  QColor RowColor(int Row) const;
  void SetRowColor(int Row, const QColor& Colour);
  // What a cell is painted with, selection included.
  QColor EffectiveBackground(int Col, int Row) const;
  QColor EffectiveTextColor(int Col, int Row) const;

  int SelectedCol() const { return SelCol; }
  int SelectedRow() const { return SelRow; }
  void SetSelection(int Col, int Row);
  QColor SelectedColor() const { return SelBack; }
  void SetSelectedColor(const QColor& Colour);
  QColor SelectedFontColor() const { return SelText; }
  void SetSelectedFontColor(const QColor& Colour);

  // The cell the keyboard is on: the arrow keys move it over every cell, headers
  // included, to read them; it never moves the selection. It returns to the selected
  // cell whenever the selection moves and after every click.
  int CurrentCol() const { return CurCol; }
  int CurrentRow() const { return CurRow; }
  // A key that brings the keyboard into the grid from anywhere in its window, and back
  // to where it came from.
  void SetFocusKey(const QKeySequence& Key);

  // Pop-up hint shown after the pointer rests HintPause ms over the grid.
  void SetShowHint(bool On) { ShowHintPopup = On; }
  bool ShowHint() const { return ShowHintPopup; }
  void SetHintPause(int Ms) { HintTimer.setInterval(Ms); }

  // Cell under a point in widget coordinates; false outside the cells.
  bool CellAt(const QPoint& Pos, int* Col, int* Row) const;
  QRect CellRect(int Col, int Row) const;  // widget coordinates

  QSize sizeHint() const override;
  QVariant inputMethodQuery(Qt::InputMethodQuery Query) const override;

 signals:
  void Clicked(int Col, int Row);
  // A double click of the left button on a cell.
  void DoubleClicked(int Col, int Row);
  void MouseMoved(Qt::KeyboardModifiers Modifiers, int X, int Y);

 protected:
  void paintEvent(QPaintEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseDoubleClickEvent(QMouseEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  bool event(QEvent* Event) override;
  void leaveEvent(QEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  void focusInEvent(QFocusEvent* Event) override;
  void focusOutEvent(QFocusEvent* Event) override;

 private:
  // The colour set for the cell, its column or its row (for a header cell only those of
  // header columns and rows); invalid when none is set.
  QColor OwnBackground(int Col, int Row) const;
  void SetCurrent(int Col, int Row);
  void UpdateCell(int Col, int Row);
  void FocusKeyPressed();
  void FitLastColumn();
  void ShowHintNow();
  // Target is the image P draws into, if any; Painted, the region the paint covers.
  void PaintCell(QPainter& P, const QRect& Cell, int Col, int Row, const QImage* Target,
                 const QRegion& Painted);
  // Text, or as much of it as ShownText keeps within Width, laid out in Font as drawText lays
  // out one centred line; null for a text that drawText alters before its layout.
  static std::unique_ptr<QTextLayout> ShapeText(const QString& Text, const QFont& Font,
                                                Qt::LayoutDirection Direction, int Width);
  int Index(int Col, int Row) const { return Row * Cols + Col; }
  bool Valid(int Col, int Row) const { return Col >= 0 && Col < Cols && Row >= 0 && Row < Rows; }

  int Cols;
  int Rows;
  std::vector<QString> Texts;
  std::vector<QColor> CellColours;
  std::vector<QColor> ColColours;
  std::vector<QColor> RowColours;
  std::vector<int> ColWidths;
  std::vector<int> RowHeights;
  int SelCol = 1;
  int SelRow = 1;
  QColor SelBack = QColor(255, 255, 0);
  QColor SelText = QColor(255, 0, 0);
  int CurCol = 1;
  int CurRow = 1;
  QShortcut* FocusKey = nullptr;
  QPointer<QWidget> FocusReturn;
  int PressedCol = -1;
  int PressedRow = -1;
  QRect PendingPaint;  // asked to be painted since the last paint
  bool ShowHintPopup = false;
  QTimer HintTimer;

  // Each cell as last painted, with what it was painted from: a paint that finds the same
  // text, colours and size copies the picture instead of laying the text out again.
  struct CellPicture {
    QImage Image;
    QString Text;
    QRgb Back = 0, Fore = 0;
    bool Header = false;
    // What of Text fits ShapedWidth, laid out in ShapedDirection; none for an empty text or
    // one that drawText must treat itself.
    std::unique_ptr<QTextLayout> Shaped;
    int ShapedWidth = -1;
    Qt::LayoutDirection ShapedDirection = Qt::LeftToRight;
  };
  std::vector<CellPicture> Pictures;
  // What every picture depends on alike; a change clears them all.
  QFont PictureFont;
  QRgb PictureLight = 0, PictureDark = 0, PictureBase = 0;
  QImage::Format PictureFormat = QImage::Format_Invalid;
  qreal PictureRatio = 0;
};

}  // namespace quorbel
