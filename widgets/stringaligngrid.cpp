#include "widgets/stringaligngrid.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QRegularExpression>
#include <QShortcut>
#include <QStyle>
#include <QStyleOption>
#include <QTextLayout>
#include <QToolTip>
#include <algorithm>
#include <cstring>

#include "widgets/colours.h"
#include "widgets/gridaccessible.h"
#include "widgets/hints.h"

namespace quorbel {
namespace {

// The space a cell's text is drawn in.
QRect TextArea(const QRect& Cell) { return Cell.adjusted(2, 2, -2, -2); }

// A text cut to Width. A number cut anywhere but at its end reads as another number, and
// one cut before its exponent as a smaller one: the start stays, then the ellipsis, then
// the exponent.
QString FitText(const QFontMetrics& Metrics, const QString& Text, int Width) {
  // The pattern and the cutting below are reached only by a text too wide for its place.
  if (Metrics.horizontalAdvance(Text) <= Width) return Text;
  // Finds an exponent at the very end, trailing blanks allowed: "E-05" in "1.23456E-05". Static,
  // so the pattern is built once and not at every paint.
  static const QRegularExpression Exponent(QStringLiteral("[eE][-+]?[0-9]+\\s*$"));
  const QRegularExpressionMatch Match = Exponent.match(Text);
  const QString Tail = QString(QChar(0x2026)) + (Match.hasMatch() ? Match.captured().trimmed() : QString());
  // For "1.23456E-05" the head is "1.23456" and the tail the ellipsis with "E-05". The loop takes
  // digits off the head's end until both fit, for example "1.23" before the tail. Without an
  // exponent the tail is the ellipsis alone.
  QString Head = Match.hasMatch() ? Text.left(Match.capturedStart()) : Text;
  while (!Head.isEmpty() && Metrics.horizontalAdvance(Head + Tail) > Width) Head.chop(1);
  // Not even one digit with its exponent: the mark alone, never a digit that misleads.
  if (Head.trimmed().isEmpty() || Head.trimmed() == QLatin1String("-")) return QString(QChar(0x2026));
  return Head + Tail;
}

// What drawText does with a text before laying it out (line breaks and tabs become spaces,
// a 0x9c starts another variant) and what it measures other than the line does (trailing
// spaces): such texts are drawn by drawText itself.
bool PlainText(const QString& Text) {
  for (const QChar C : Text)
    if (C == u'\t' || C == u'\n' || C == u'\r' || C == QChar(0x9c) || C == QChar::LineSeparator) return false;
  return !Text.isEmpty() && !Text.back().isSpace();
}

// Text laid out on one line as drawText lays it out, shaped once and kept for drawing.
std::unique_ptr<QTextLayout> LayOut(const QString& Text, const QFont& Font, Qt::LayoutDirection Direction) {
  auto Layout = std::make_unique<QTextLayout>(Text, Font);
  QTextOption Option;
  Option.setTextDirection(Direction);
  Option.setAlignment(Qt::AlignLeft);
  Layout->setTextOption(Option);
  // Keeps the shaped glyphs after the layout, for the draw.
  Layout->setCacheEnabled(true);
  Layout->beginLayout();
  QTextLine Line = Layout->createLine();
  if (Line.isValid()) {
    Line.setLineWidth(0x01000000);
    Line.setPosition(QPointF(0, 0));
  }
  Layout->endLayout();
  return Layout;
}

}  // namespace

std::unique_ptr<QTextLayout> TStringAlignGrid::ShapeText(const QString& Text, const QFont& Font,
                                                         Qt::LayoutDirection Direction, int Width) {
  if (!PlainText(Text)) return nullptr;
  std::unique_ptr<QTextLayout> Layout = LayOut(Text, Font, Direction);
  if (Layout->lineCount() != 1) return nullptr;
  // The measure FitText takes, from the same shaping.
  if (qRound(Layout->lineAt(0).horizontalAdvance()) <= Width) return Layout;
  const QString Shown = FitText(QFontMetrics(Font), Text, Width);
  Layout = LayOut(Shown, Font, Direction);
  return Layout->lineCount() == 1 ? std::move(Layout) : nullptr;
}

// Both counts have to be at least 1: FitLastColumn writes to column Cols - 1, and keyPressEvent
// clamps to the range 0 to Cols - 1 and 0 to Rows - 1.
TStringAlignGrid::TStringAlignGrid(QWidget* Parent, int ColCount, int RowCount)
    : QFrame(Parent), Cols(ColCount), Rows(RowCount) {
  Texts.resize(static_cast<size_t>(Cols * Rows));
  // Default colours are invalid, which OwnBackground reads as "none set".
  CellColours.resize(Texts.size());
  ColColours.resize(static_cast<size_t>(Cols));
  RowColours.resize(static_cast<size_t>(Rows));
  ColWidths.assign(static_cast<size_t>(Cols), 75);
  RowHeights.assign(static_cast<size_t>(Rows), 20);
  setFrameStyle(QFrame::Panel | QFrame::Sunken);
  setLineWidth(2);
  setFocusPolicy(Qt::ClickFocus);
  // Without tracking, moves arrive only while a button is down, and both MouseMoved and the hint
  // need them with none pressed.
  setMouseTracking(true);
  // Qt no longer clears the background before a paint, so paintEvent has to cover the whole
  // contents itself, including the space the cells leave free.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // One shot, started again by each move: the hint comes up once the pointer has rested for 500
  // ms.
  HintTimer.setSingleShot(true);
  HintTimer.setInterval(500);
  connect(&HintTimer, &QTimer::timeout, this, &TStringAlignGrid::ShowHintNow);
  InstallGridAccessibility();
}

// Cells that both sizes have keep their text and colour; added rows come empty, uncoloured and 20
// high. Counts below 1 are ignored.
void TStringAlignGrid::SetRowCount(int Count) {
  if (Count < 1 || Count == Rows) return;
  std::vector<QString> NewTexts(static_cast<size_t>(Cols * Count));
  std::vector<QColor> NewColours(NewTexts.size());
  for (int R = 0; R < std::min(Rows, Count); ++R)
    for (int C = 0; C < Cols; ++C) {
      // The column count stays the same, so a cell keeps its index: with 3 columns, column 1 of
      // row 2 is at 2 * 3 + 1 = 7 before and after.
      NewTexts[static_cast<size_t>(R * Cols + C)] = Texts[static_cast<size_t>(Index(C, R))];
      NewColours[static_cast<size_t>(R * Cols + C)] = CellColours[static_cast<size_t>(Index(C, R))];
    }
  // Once Texts has another size, the next paintEvent sees that Pictures no longer matches it and
  // starts the cell pictures anew.
  Texts.swap(NewTexts);
  CellColours.swap(NewColours);
  RowColours.resize(static_cast<size_t>(Count));
  RowHeights.resize(static_cast<size_t>(Count), 20);
  Rows = Count;
  // If the current row was cut off, the last remaining row becomes current: row 9 turns into row 4
  // when 5 rows are left.
  CurRow = std::min(CurRow, Rows - 1);
  update();
}

// Outside the grid this gives a null string, which isEmpty() does not tell from an empty cell.
QString TStringAlignGrid::Cell(int Col, int Row) const {
  return Valid(Col, Row) ? Texts[static_cast<size_t>(Index(Col, Row))] : QString();
}

void TStringAlignGrid::SetCell(int Col, int Row, const QString& Text) {
  if (!Valid(Col, Row)) return;
  QString& Slot = Texts[static_cast<size_t>(Index(Col, Row))];
  if (Slot == Text) return;
  Slot = Text;
  UpdateCell(Col, Row);
  NotifyGridCell(this, Col, Row, QAccessible::NameChanged);
}

void TStringAlignGrid::UpdateCell(int Col, int Row) {
  // A paint draws every cell in the bounding rectangle of what it was asked to paint, so
  // the cells a recalculation sets are asked for as that rectangle: one rectangle for Qt
  // to merge at each cell rather than a region of a hundred.
  const QRect Cell = CellRect(Col, Row);
  if (PendingPaint.contains(Cell)) return;
  PendingPaint |= Cell;
  update(PendingPaint);
}

// The text as the cell shows it, cut by the same FitText and TextArea that DrawCell uses, with the
// widget's own font.
QString TStringAlignGrid::ShownText(int Col, int Row) const {
  if (!Valid(Col, Row)) return QString();
  return FitText(fontMetrics(), Texts[static_cast<size_t>(Index(Col, Row))],
                 TextArea(CellRect(Col, Row)).width());
}

int TStringAlignGrid::ColWidth(int Col) const {
  return Col >= 0 && Col < Cols ? ColWidths[static_cast<size_t>(Col)] : 0;
}

// Zero is accepted, negative widths are not. A width given to the last column lasts only until
// FitLastColumn next finds room to share out, on a resize or a mouse release.
void TStringAlignGrid::SetColWidth(int Col, int Width) {
  if (Col < 0 || Col >= Cols || Width < 0) return;
  ColWidths[static_cast<size_t>(Col)] = Width;
  update();
}

int TStringAlignGrid::RowHeight(int Row) const {
  return Row >= 0 && Row < Rows ? RowHeights[static_cast<size_t>(Row)] : 0;
}

void TStringAlignGrid::SetRowHeight(int Row, int Height) {
  if (Row < 0 || Row >= Rows || Height < 0) return;
  RowHeights[static_cast<size_t>(Row)] = Height;
  update();
}

QColor TStringAlignGrid::CellColor(int Col, int Row) const {
  return Valid(Col, Row) ? CellColours[static_cast<size_t>(Index(Col, Row))] : QColor();
}

void TStringAlignGrid::SetCellColor(int Col, int Row, const QColor& Colour) {
  if (!Valid(Col, Row)) return;
  CellColours[static_cast<size_t>(Index(Col, Row))] = Colour;
  UpdateCell(Col, Row);
}

QColor TStringAlignGrid::ColColor(int Col) const {
  return Col >= 0 && Col < Cols ? ColColours[static_cast<size_t>(Col)] : QColor();
}

void TStringAlignGrid::SetColColor(int Col, const QColor& Colour) {
  if (Col < 0 || Col >= Cols) return;
  // Only a real change repaints, since a column's colour can touch every row and update() redraws
  // the whole grid.
  if (ColColours[static_cast<size_t>(Col)] == Colour) return;
  ColColours[static_cast<size_t>(Col)] = Colour;
  update();
}

QColor TStringAlignGrid::RowColor(int Row) const {
  return Row >= 0 && Row < Rows ? RowColours[static_cast<size_t>(Row)] : QColor();
}

void TStringAlignGrid::SetRowColor(int Row, const QColor& Colour) {
  if (Row < 0 || Row >= Rows) return;
  if (RowColours[static_cast<size_t>(Row)] == Colour) return;
  RowColours[static_cast<size_t>(Row)] = Colour;
  update();
}

// The colour set for a cell, invalid when none applies. The selection and the palette are left to
// EffectiveBackground, so EffectiveTextColor can tell whether a background was set or is the
// desktop's.
QColor TStringAlignGrid::OwnBackground(int Col, int Row) const {
  const bool Fixed = Col < FixedCols() || Row < FixedRows();
  if (Fixed) {
    // Header cells follow only the colours of header columns and header rows.
    if (Col < FixedCols() && ColColor(Col).isValid()) return ColColor(Col);
    // The column was asked first, so a corner cell with both a coloured header column and a
    // coloured header row takes the column's. A header cell's own CellColor has no effect.
    if (Row < FixedRows() && RowColor(Row).isValid()) return RowColor(Row);
    return QColor();
  }
  // The narrowest setting wins: a data cell without a colour of its own, in a yellow column and a
  // grey row, is yellow.
  if (CellColor(Col, Row).isValid()) return CellColor(Col, Row);
  if (ColColor(Col).isValid()) return ColColor(Col);
  return RowColor(Row);
}

QColor TStringAlignGrid::EffectiveBackground(int Col, int Row) const {
  if (!Valid(Col, Row)) return QColor();
  const bool Fixed = Col < FixedCols() || Row < FixedRows();
  // The selection goes before every colour set, but header cells are never drawn as selected.
  if (!Fixed && Col == SelCol && Row == SelRow) return SelBack;
  const QColor Own = OwnBackground(Col, Row);
  if (Own.isValid()) return Own;
  return palette().color(Fixed ? QPalette::Button : QPalette::Base);
}

// Has to take the same branches as EffectiveBackground, or a cell would get text meant for another
// background.
QColor TStringAlignGrid::EffectiveTextColor(int Col, int Row) const {
  if (!Valid(Col, Row)) return QColor();
  const bool Fixed = Col < FixedCols() || Row < FixedRows();
  if (!Fixed && Col == SelCol && Row == SelRow) return SelText;
  const QColor Text = palette().color(Fixed ? QPalette::ButtonText : QPalette::Text);
  // On a colour of our own the desktop's text colour may not read (a dark theme's light
  // text on yellow).
  const QColor Own = OwnBackground(Col, Row);
  return Own.isValid() ? ReadableText(Own, Text) : Text;
}

void TStringAlignGrid::SetSelection(int Col, int Row) {
  // Only data cells can be selected.
  if (!Valid(Col, Row) || Col < FixedCols() || Row < FixedRows()) return;
  // A press on the cell already selected ends here, even if the keys have moved the current cell
  // away; mouseReleaseEvent brings that one back.
  if (Col == SelCol && Row == SelRow) return;
  // Taken before the indices change, so that the old cell is repainted too. With no valid
  // selection yet the rectangle is empty and its update does nothing.
  const QRect Old = CellRect(SelCol, SelRow);
  SelCol = Col;
  SelRow = Row;
  update(Old);
  update(CellRect(SelCol, SelRow));
  NotifyGridCell(this, SelCol, SelRow, QAccessible::Selection);
  SetCurrent(SelCol, SelRow);
}

// Unlike SetSelection this accepts header cells, so the keys can walk through them.
void TStringAlignGrid::SetCurrent(int Col, int Row) {
  if (!Valid(Col, Row) || (Col == CurCol && Row == CurRow)) return;
  update(CellRect(CurCol, CurRow));
  CurCol = Col;
  CurRow = Row;
  update(CellRect(CurCol, CurRow));
  // Without the focus nothing is announced here; focusInEvent reports the current cell when the
  // focus arrives.
  if (hasFocus()) NotifyGridCell(this, CurCol, CurRow, QAccessible::Focus);
}

void TStringAlignGrid::SetFocusKey(const QKeySequence& Key) {
  // The shortcut is made on the first call; later calls only give it another key, so the
  // connection exists once.
  if (!FocusKey) {
    FocusKey = new QShortcut(this);
    FocusKey->setContext(Qt::WindowShortcut);
    connect(FocusKey, &QShortcut::activated, this, &TStringAlignGrid::FocusKeyPressed);
  }
  FocusKey->setKey(Key);
}

// The key works as a switch: the first press brings the focus into the grid, the next one sends it
// back to where it came from.
void TStringAlignGrid::FocusKeyPressed() {
  if (!hasFocus()) {
    QWidget* From = QApplication::focusWidget();
    // Read before setFocus changes it. A widget of another window is not remembered, so that the
    // way back stays in this window.
    FocusReturn = From && From->window() == window() ? From : nullptr;
    setFocus(Qt::ShortcutFocusReason);
  } else if (FocusReturn && FocusReturn->isVisible() && FocusReturn->isEnabled()) {
    FocusReturn->setFocus(Qt::ShortcutFocusReason);
  } else {
    // With no usable widget to return to, the key still leaves the grid, along the tab order.
    focusNextChild();
  }
}

void TStringAlignGrid::SetSelectedColor(const QColor& Colour) {
  SelBack = Colour;
  update(CellRect(SelCol, SelRow));
}

void TStringAlignGrid::SetSelectedFontColor(const QColor& Colour) {
  SelText = Colour;
  update(CellRect(SelCol, SelRow));
}

// Each column and row is followed by its grid line, which is not part of the rectangle. With
// widths of 75 and one-pixel lines, column 2 starts 152 pixels from the left edge. Cells beyond
// the visible area are not cut.
QRect TStringAlignGrid::CellRect(int Col, int Row) const {
  if (!Valid(Col, Row)) return QRect();
  const QRect Area = contentsRect();
  int X = Area.left();
  for (int C = 0; C < Col; ++C) X += ColWidths[static_cast<size_t>(C)] + GridLineWidth();
  int Y = Area.top();
  for (int R = 0; R < Row; ++R) Y += RowHeights[static_cast<size_t>(R)] + GridLineWidth();
  return QRect(X, Y, ColWidths[static_cast<size_t>(Col)], RowHeights[static_cast<size_t>(Row)]);
}

// The reverse of CellRect, except that a grid line counts to the cell on its left or above it:
// with a width of 75 and a one-pixel line, offsets 0 to 75 are column 0 and 76 begins column 1.
bool TStringAlignGrid::CellAt(const QPoint& Pos, int* Col, int* Row) const {
  const QRect Area = contentsRect();
  int X = Area.left();
  int FoundCol = -1;
  for (int C = 0; C < Cols; ++C) {
    const int W = ColWidths[static_cast<size_t>(C)] + GridLineWidth();
    if (Pos.x() >= X && Pos.x() < X + W) {
      FoundCol = C;
      break;
    }
    X += W;
  }
  int Y = Area.top();
  int FoundRow = -1;
  for (int R = 0; R < Rows; ++R) {
    const int H = RowHeights[static_cast<size_t>(R)] + GridLineWidth();
    if (Pos.y() >= Y && Pos.y() < Y + H) {
      FoundRow = R;
      break;
    }
    Y += H;
  }
  // The outputs are written only when both indices were found, and either pointer may be null.
  if (FoundCol < 0 || FoundRow < 0) return false;
  if (Col) *Col = FoundCol;
  if (Row) *Row = FoundRow;
  return true;
}

QSize TStringAlignGrid::sizeHint() const {
  int W = 2 * frameWidth();
  for (int C : ColWidths) W += C + GridLineWidth();
  int H = 2 * frameWidth();
  for (int R : RowHeights) H += R + GridLineWidth();
  return QSize(W, H);
}

// Asks for no repaint itself; mouseReleaseEvent calls update() after it.
void TStringAlignGrid::FitLastColumn() {
  // The last column takes whatever the others leave of the client width.
  int Used = 0;
  for (int C = 0; C < Cols - 1; ++C) Used += ColWidths[static_cast<size_t>(C)];
  // Every column has a line, the last one too. With 300 pixels, three columns of which the first
  // two are 75, and one-pixel lines: 300 - 150 - 3 = 147.
  const int Width = contentsRect().width() - Used - Cols * GridLineWidth();
  // When the other columns leave no room, the last one keeps the width it had.
  if (Width > 0) ColWidths[static_cast<size_t>(Cols - 1)] = Width;
}

namespace {

// Draws a laid-out line centred in Area, at the place and with the clip drawText gives it.
void DrawCentred(QPainter& P, const QRectF& Area, const QTextLayout& Layout) {
  const QTextLine Line = Layout.lineAt(0);
  const qreal Height = Line.ascent() + Line.descent();
  const qreal Width = Line.naturalTextWidth();
  const qreal Top = (Area.height() - Height) / 2;
  const bool Clip =
      !Area.contains(QRectF(Area.x() + (Area.width() - Width) / 2, Area.y() + Top, Width, Height));
  if (Clip) {
    P.save();
    P.setClipRect(Area, Qt::IntersectClip);
  }
  Line.draw(&P, QPointF(Area.x() + (Area.width() - Line.horizontalAdvance()) / 2, Area.y() + Top));
  if (Clip) P.restore();
}

// One cell: its background (over the grid's own where it lets that through), the raised
// look of a header, its text fitted and centred: from Shaped, its shown text laid out,
// or, without it, by drawText.
void DrawCell(QPainter& P, const QRect& Cell, const QColor& Base, const QColor& Back, const QColor& Fore,
              bool Header, const QColor& Light, const QColor& Dark, const QString& Text,
              const QTextLayout* Shaped) {
  if (Back.alpha() != 255) P.fillRect(Cell, Base);
  P.fillRect(Cell, Back);
  if (Header && P.deviceTransform().type() <= QTransform::TxTranslate &&
      !P.testRenderHint(QPainter::Antialiasing)) {
    // The raised edges, each a row or column of whole device pixels here: filled, which is
    // what the lines below come to, without stroking them.
    P.fillRect(QRect(Cell.topLeft(), Cell.topRight()), Light);
    P.fillRect(QRect(Cell.topLeft(), Cell.bottomLeft()), Light);
    P.fillRect(QRect(Cell.bottomLeft(), Cell.bottomRight()), Dark);
    P.fillRect(QRect(Cell.topRight(), Cell.bottomRight()), Dark);
  } else if (Header) {
    P.setPen(Light);
    P.drawLine(Cell.topLeft(), Cell.topRight());
    P.drawLine(Cell.topLeft(), Cell.bottomLeft());
    P.setPen(Dark);
    P.drawLine(Cell.bottomLeft(), Cell.bottomRight());
    P.drawLine(Cell.topRight(), Cell.bottomRight());
  }
  if (Text.isEmpty()) return;
  P.setPen(Fore);
  const QRect Area = TextArea(Cell);
  if (Shaped)
    DrawCentred(P, Area, *Shaped);
  else
    P.drawText(Area, Qt::AlignCenter | Qt::TextSingleLine, FitText(P.fontMetrics(), Text, Area.width()));
}

// Whether Cell lies whole within one rectangle of Region.
bool Covers(const QRegion& Region, const QRect& Cell) {
  for (const QRect& Part : Region)
    if (Part.contains(Cell)) return true;
  return false;
}

// The image the painter draws into, when it is one (the window's backing store).
const QImage* TargetImage(QPainter& P) {
  // While a widget is painted, the painter's own device is the widget; the engine's is what the
  // pixels really go into.
  const QPaintDevice* Device = P.paintEngine() ? P.paintEngine()->paintDevice() : nullptr;
  return Device && Device->devType() == QInternal::Image ? static_cast<const QImage*>(Device) : nullptr;
}

}  // namespace

void TStringAlignGrid::PaintCell(QPainter& P, const QRect& Cell, int Col, int Row, const QImage* Target,
                                 const QRegion& Painted) {
  const QColor Back = EffectiveBackground(Col, Row);
  const QColor Fore = EffectiveTextColor(Col, Row);
  const bool Header = Col < FixedCols() || Row < FixedRows();
  const QColor Light = palette().color(QPalette::Light);
  const QColor Dark = palette().color(QPalette::Dark);
  const QColor Base = palette().color(QPalette::Base);
  const QString& Text = Texts[static_cast<size_t>(Index(Col, Row))];
  const int Width = TextArea(Cell).width();
  const Qt::LayoutDirection Direction = P.layoutDirection();
  // A picture is only a copy of the direct paint where cells start on whole device
  // pixels and the painter draws straight into an image; elsewhere the cell is painted.
  if (PictureFormat == QImage::Format_Invalid) {
    const std::unique_ptr<QTextLayout> Shaped =
        Text.isEmpty() ? nullptr : ShapeText(Text, P.font(), Direction, Width);
    DrawCell(P, Cell, Base, Back, Fore, Header, Light, Dark, Text, Shaped.get());
    return;
  }
  // A picture that covers its cell whole is copied, not blended: the same pixels, sooner.
  const bool Opaque = Back.alpha() == 255 || Base.alpha() == 255;
  CellPicture& Pic = Pictures[static_cast<size_t>(Index(Col, Row))];
  const QSize Pixels = Cell.size() * PictureRatio;
  if (Pic.Image.size() == Pixels && Pic.Back == Back.rgba() && Pic.Fore == Fore.rgba() &&
      Pic.Header == Header && Pic.Text == Text) {
    if (Opaque) P.setCompositionMode(QPainter::CompositionMode_Source);
    P.drawImage(Cell.topLeft(), Pic.Image);
    if (Opaque) P.setCompositionMode(QPainter::CompositionMode_SourceOver);
    return;
  }
  // The text is shaped once, here, and drawn from that shaping now and whenever only the
  // colours change.
  if (Pic.Text != Text || Pic.ShapedWidth != Width || Pic.ShapedDirection != Direction || !Pic.Shaped) {
    Pic.Shaped = Text.isEmpty() ? nullptr : ShapeText(Text, P.font(), Direction, Width);
    Pic.ShapedWidth = Width;
    Pic.ShapedDirection = Direction;
  }
  if (Pic.Image.size() != Pixels || Pic.Image.format() != PictureFormat) {
    Pic.Image = QImage(Pixels, PictureFormat);
    Pic.Image.setDevicePixelRatio(PictureRatio);
  }
  Pic.Text = Text;
  Pic.Back = Back.rgba();
  Pic.Fore = Fore.rgba();
  Pic.Header = Header;
  // A cell painted whole and opaque in the window is painted there and its pixels kept,
  // which spares a painter of its own; any other is painted in its picture.
  const QRect Device(P.deviceTransform().map(Cell.topLeft()), Pixels);
  if (Opaque && Target->rect().contains(Device) && contentsRect().contains(Cell) && Covers(Painted, Cell)) {
    DrawCell(P, Cell, Base, Back, Fore, Header, Light, Dark, Text, Pic.Shaped.get());
    // Row by row from the start of each image: scanLine() would check for sharing at every row.
    const qsizetype Bytes = static_cast<qsizetype>(Pixels.width()) * Target->depth() / 8;
    const qsizetype Into = Pic.Image.bytesPerLine(), From = Target->bytesPerLine();
    uchar* To = Pic.Image.bits();
    const uchar* Source = Target->constBits() + Device.top() * From +
                          static_cast<qsizetype>(Device.left()) * Target->depth() / 8;
    for (int Y = 0; Y < Pixels.height(); ++Y, To += Into, Source += From)
      std::memcpy(To, Source, static_cast<size_t>(Bytes));
    return;
  }
  {
    QPainter Into(&Pic.Image);
    Into.setRenderHints(P.renderHints());
    Into.setFont(P.font());
    Into.setLayoutDirection(Direction);
    DrawCell(Into, QRect(QPoint(0, 0), Cell.size()), Base, Back, Fore, Header, Light, Dark, Text,
             Pic.Shaped.get());
  }
  if (Opaque) P.setCompositionMode(QPainter::CompositionMode_Source);
  P.drawImage(Cell.topLeft(), Pic.Image);
  if (Opaque) P.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void TStringAlignGrid::paintEvent(QPaintEvent* Event) {
  PendingPaint = QRect();
  const QRect Area = contentsRect();
  // The frame is only drawn when the paint reaches it: a recalculation repaints cells only.
  if (!Area.contains(Event->rect())) QFrame::paintEvent(Event);
  QPainter P(this);
  P.setClipRect(Area);

  // The cell pictures hold for this font, palette, target format and scale.
  const QImage* Target = TargetImage(P);
  const qreal Ratio = Target ? Target->devicePixelRatio() : 0;
  const QImage::Format Format = Target && Ratio == qRound(Ratio) && P.transform().isIdentity()
                                    ? Target->format()
                                    : QImage::Format_Invalid;
  const QRgb Light = palette().color(QPalette::Light).rgba(), Dark = palette().color(QPalette::Dark).rgba();
  const QRgb BaseRgb = palette().color(QPalette::Base).rgba();
  if (Format != PictureFormat || Ratio != PictureRatio || Light != PictureLight || Dark != PictureDark ||
      BaseRgb != PictureBase || P.font() != PictureFont || Pictures.size() != Texts.size()) {
    Pictures.clear();
    Pictures.resize(Texts.size());
    PictureFormat = Format;
    PictureRatio = Ratio;
    PictureLight = Light;
    PictureBase = BaseRgb;
    PictureDark = Dark;
    PictureFont = P.font();
  }

  // The cells and their lines cover the area from its top left corner; only what they
  // leave takes the background.
  int Right = Area.left(), Bottom = Area.top();
  for (int W : ColWidths) Right += W + GridLineWidth();
  for (int H : RowHeights) Bottom += H + GridLineWidth();
  const QColor Base = palette().color(QPalette::Base);
  P.fillRect(QRect(QPoint(Right, Area.top()), Area.bottomRight()), Base);
  P.fillRect(QRect(QPoint(Area.left(), Bottom), Area.bottomRight()), Base);
  const QColor LineColour = palette().color(QPalette::Mid);
  int Y = Area.top();
  for (int R = 0; R < Rows; ++R) {
    const int H = RowHeights[static_cast<size_t>(R)];
    int X = Area.left();
    for (int C = 0; C < Cols; ++C) {
      const int W = ColWidths[static_cast<size_t>(C)];
      const QRect Cell(X, Y, W, H);
      if (Event->rect().intersects(Cell.adjusted(0, 0, 1, 1)))
        PaintCell(P, Cell, C, R, Target, Event->region());
      X += W;
      P.fillRect(QRect(X, Y, GridLineWidth(), H + GridLineWidth()), LineColour);
      X += GridLineWidth();
    }
    Y += H;
    P.fillRect(QRect(Area.left(), Y, X - Area.left(), GridLineWidth()), LineColour);
    Y += GridLineWidth();
  }
  if (hasFocus() && Valid(CurCol, CurRow)) {
    // The keyboard's cell.
    QStyleOptionFocusRect Focus;
    Focus.initFrom(this);
    Focus.rect = CellRect(CurCol, CurRow).adjusted(1, 1, -1, -1);
    Focus.backgroundColor = EffectiveBackground(CurCol, CurRow);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &Focus, &P, this);
  }
}

void TStringAlignGrid::mousePressEvent(QMouseEvent* Event) {
  HintTimer.stop();
  QToolTip::hideText();
  if (Event->button() != Qt::LeftButton) {
    QFrame::mousePressEvent(Event);
    return;
  }
  setFocus(Qt::MouseFocusReason);
  // Cleared first, so that a press beside the cells is not followed by a click for an earlier one.
  PressedCol = PressedRow = -1;
  int C = 0, R = 0;
  if (CellAt(Event->position().toPoint(), &C, &R)) {
    PressedCol = C;
    PressedRow = R;
    // A header cell is not selected by this, but it was noted as pressed and so still gets its
    // Clicked.
    SetSelection(C, R);
  }
}

void TStringAlignGrid::mouseReleaseEvent(QMouseEvent* Event) {
  FitLastColumn();
  update();
  if (Event->button() == Qt::LeftButton && PressedCol >= 0) {
    // Copied and cleared before the signal, so the state is already settled when a handler runs.
    // The click reports the pressed cell, not the one under the pointer at release.
    const int Col = PressedCol, Row = PressedRow;
    PressedCol = PressedRow = -1;
    // The press has moved the selection; wherever the button comes up, the click
    // handler gets to put it right.
    emit Clicked(Col, Row);
  }
  // Comes after Clicked, so that the current cell follows a selection the handler has changed.
  SetCurrent(SelCol, SelRow);
}

void TStringAlignGrid::keyPressEvent(QKeyEvent* Event) {
  const Qt::KeyboardModifiers Held = Event->modifiers() & ~Qt::KeypadModifier;
  if (Event->key() == Qt::Key_F10 && Held == Qt::ShiftModifier) {
    // The keyboard's popup key, as the Menu key: the popup of the keyboard's cell.
    const QPoint At = CellRect(CurCol, CurRow).center();
    QContextMenuEvent Popup(QContextMenuEvent::Keyboard, At, mapToGlobal(At), Event->modifiers());
    QCoreApplication::sendEvent(this, &Popup);
    Event->accept();
    return;
  }
  if (Held & ~Qt::ControlModifier) {
    QFrame::keyPressEvent(Event);
    return;
  }
  const bool Ctrl = Held == Qt::ControlModifier;
  int Col = CurCol, Row = CurRow;
  switch (Event->key()) {
    case Qt::Key_Left:
      --Col;
      break;
    case Qt::Key_Right:
      ++Col;
      break;
    case Qt::Key_Up:
      --Row;
      break;
    case Qt::Key_Down:
      ++Row;
      break;
    case Qt::Key_Home:
      Col = 0;
      if (Ctrl) Row = 0;
      break;
    case Qt::Key_End:
      Col = Cols - 1;
      if (Ctrl) Row = Rows - 1;
      break;
    case Qt::Key_PageUp:
      Row = 0;
      break;
    case Qt::Key_PageDown:
      Row = Rows - 1;
      break;
    default:
      QFrame::keyPressEvent(Event);
      return;
  }
  SetCurrent(std::clamp(Col, 0, Cols - 1), std::clamp(Row, 0, Rows - 1));
  Event->accept();
}

void TStringAlignGrid::focusInEvent(QFocusEvent* Event) {
  QFrame::focusInEvent(Event);
  // The focus frame is drawn only while the grid has the focus, so its cell is repainted here and
  // again in focusOutEvent.
  update(CellRect(CurCol, CurRow));
  NotifyGridCell(this, CurCol, CurRow, QAccessible::Focus);
}

void TStringAlignGrid::focusOutEvent(QFocusEvent* Event) {
  QFrame::focusOutEvent(Event);
  update(CellRect(CurCol, CurRow));
}

void TStringAlignGrid::mouseDoubleClickEvent(QMouseEvent* Event) {
  // The second press still presses, so its release clicks as the first one did.
  mousePressEvent(Event);
  // A double click therefore gives Clicked, DoubleClicked on the second press, then Clicked again
  // on its release.
  int C = 0, R = 0;
  if (Event->button() == Qt::LeftButton && CellAt(Event->position().toPoint(), &C, &R))
    emit DoubleClicked(C, R);
}

void TStringAlignGrid::mouseMoveEvent(QMouseEvent* Event) {
  // Sent for every move, with a button held or not and with hints on or off.
  emit MouseMoved(Event->modifiers(), qRound(Event->position().x()), qRound(Event->position().y()));
  if (ShowHintPopup && Event->buttons() == Qt::NoButton) {
    if (QToolTip::isVisible())
      ShowHintNow();  // follows a hint that changed under the pointer
    else
      HintTimer.start();
  }
}

void TStringAlignGrid::leaveEvent(QEvent* Event) {
  // A pause that began inside the grid must not bring up a hint after the pointer has gone.
  HintTimer.stop();
  QFrame::leaveEvent(Event);
}

void TStringAlignGrid::ShowHintNow() {
  const QString Text = Hint(this);
  // Asked again here, because the hint or the pointer may have changed while the timer ran.
  if (!ShowHintPopup || Text.isEmpty() || !underMouse()) return;
  QToolTip::showText(QCursor::pos(), Text, this);
}

QVariant TStringAlignGrid::inputMethodQuery(Qt::InputMethodQuery Query) const {
  // The Menu key opens the popup where the keyboard's cell is.
  if (Query == Qt::ImCursorRectangle) return CellRect(CurCol, CurRow);
  return QFrame::inputMethodQuery(Query);
}

bool TStringAlignGrid::event(QEvent* Event) {
  // The pop-up hint runs on its own pause; Qt's tool-tip request is not used.
  if (Event->type() == QEvent::ToolTip) return true;
  return QFrame::event(Event);
}

void TStringAlignGrid::resizeEvent(QResizeEvent* Event) {
  QFrame::resizeEvent(Event);
  // The contents have their new width by now, and the last column takes up the difference.
  FitLastColumn();
}

}  // namespace quorbel
