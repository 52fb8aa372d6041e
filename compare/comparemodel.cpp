/*
 * Presents the comparison as a table with a row for each figure and a column for each loan, and
 * paints its cells. The model hands out a cell's value, its difference from the reference and the
 * verdict under separate roles; the delegate draws the value with the difference below it in
 * smaller, coloured type. Painting and size hint use the same fonts, so a row has the height its
 * two lines need.
 */
#include "compare/comparemodel.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPalette>
#include <QStyle>
#include <algorithm>

#include "widgets/colours.h"

namespace quorbel {
namespace {

constexpr int kPad = 6;
constexpr int kWrapWidth = 190;  // a cell's text without a difference wraps beyond this

// A font is sized either in pixels or in points, and the unused one reads as -1, so the one in use
// is scaled: 12 pixels become 10.
QFont DifferenceFont(QFont Font) {
  if (Font.pixelSize() > 0)
    Font.setPixelSize(std::max(8, Font.pixelSize() * 9 / 10));
  else
    Font.setPointSizeF(Font.pointSizeF() * 0.9);
  return Font;
}

}  // namespace

TCompareModel::TCompareModel(QObject* Parent) : QAbstractTableModel(Parent) {}

// The reset drops the views' indexes and selection, as rows and columns may both change. Loans
// sets the column count even where a row has fewer cells.
void TCompareModel::SetRows(std::vector<ComparisonRow> Rows, int Loans, int Reference) {
  beginResetModel();
  FRows = std::move(Rows);
  FLoans = Loans;
  FReference = Reference;
  endResetModel();
}

// Gives -1 when the figure has no row in this comparison.
int TCompareModel::RowOf(Figure Which) const {
  for (size_t I = 0; I < FRows.size(); ++I)
    if (FRows[I].Which == Which) return static_cast<int>(I);
  return -1;
}

// A table has no children, so a valid parent must report zero rows.
int TCompareModel::rowCount(const QModelIndex& Parent) const {
  return Parent.isValid() ? 0 : static_cast<int>(FRows.size());
}

int TCompareModel::columnCount(const QModelIndex& Parent) const { return Parent.isValid() ? 0 : FLoans; }

QVariant TCompareModel::data(const QModelIndex& Index, int Role) const {
  if (!Index.isValid() || Index.row() >= rowCount() || Index.column() >= FLoans) return {};
  const ComparisonRow& Row = FRows[static_cast<size_t>(Index.row())];
  // A row with fewer cells than there are loans shows blanks in the remaining columns.
  if (Index.column() >= static_cast<int>(Row.Cells.size())) return {};
  const FigureCell& C = Row.Cells[static_cast<size_t>(Index.column())];
  switch (Role) {
    case Qt::DisplayRole:
      return C.Value;
    case DifferenceRole:
      return C.Difference;
    case VerdictRole:
      return static_cast<int>(C.Mark);
    case Qt::AccessibleTextRole:
      // The difference is painted by the delegate and is not part of the display text, so it is
      // joined on here for screen readers.
      return C.Difference.isEmpty() ? C.Value : C.Value + QStringLiteral(", ") + C.Difference;
    case Qt::ToolTipRole:
      // A long name wraps in its cell: whole in the tip.
      return Row.Which == Figure::Name ? C.Value : QVariant();
    case Qt::TextAlignmentRole:
      return static_cast<int>(Qt::AlignCenter);
    default:
      return {};
  }
}

QVariant TCompareModel::headerData(int Section, Qt::Orientation Orientation, int Role) const {
  if (Orientation == Qt::Horizontal) {
    if (Section < 0 || Section >= FLoans) return {};
    if (Role == Qt::DisplayRole)
      return Section == FReference ? LoanLetter(Section) + QStringLiteral(" (reference)")
                                   : LoanLetter(Section);
    return {};
  }
  if (Section < 0 || Section >= rowCount()) return {};
  if (Role == Qt::DisplayRole) return FRows[static_cast<size_t>(Section)].Caption;
  if (Role == Qt::ToolTipRole) return FRows[static_cast<size_t>(Section)].Hint;
  return {};
}

QColor VerdictColour(Verdict Mark, const QPalette& Palette) {
  const QColor Base = Palette.color(QPalette::Base);
  const bool Dark = Base.lightness() < 128;
  // Green and red dark enough for a light background, light enough for a dark one.
  QColor Wanted;
  if (Mark == Verdict::Better)
    Wanted = Dark ? QColor(0x6c, 0xd9, 0x8b) : QColor(0x1a, 0x7a, 0x34);
  else if (Mark == Verdict::Worse)
    Wanted = Dark ? QColor(0xff, 0x8f, 0x80) : QColor(0xb8, 0x25, 0x1c);
  else
    return Palette.color(QPalette::Text);
  return ReadableText(Base, Wanted);
}

void TCompareDelegate::paint(QPainter* Painter, const QStyleOptionViewItem& Option,
                             const QModelIndex& Index) const {
  QStyleOptionViewItem Opt = Option;
  initStyleOption(&Opt, Index);
  const QString Value = Opt.text;
  const QString Difference = Index.data(TCompareModel::DifferenceRole).toString();
  // The style then draws only background, selection and focus; with the text left in, the value
  // would appear twice.
  Opt.text.clear();
  QStyle* Style = Opt.widget ? Opt.widget->style() : QApplication::style();
  Style->drawControl(QStyle::CE_ItemViewItem, &Opt, Painter, Opt.widget);

  const bool Selected = (Opt.state & QStyle::State_Selected) != 0;
  const QPalette::ColorGroup Group =
      (Opt.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
  const QColor Text = Opt.palette.color(Group, Selected ? QPalette::HighlightedText : QPalette::Text);
  const QRect Box = Opt.rect.adjusted(kPad, 2, -kPad, -2);
  Painter->save();
  Painter->setFont(Opt.font);
  Painter->setPen(Text);
  if (Difference.isEmpty()) {
    Painter->drawText(Box, Qt::AlignCenter | Qt::TextWordWrap, Value);
  } else {
    const QFontMetrics Metrics(Opt.font);
    const QFont Small = DifferenceFont(Opt.font);
    const int Height = Metrics.height() + QFontMetrics(Small).height();
    // Centres the two lines as one block: lines of 15 and 13 in a box 40 high start 6 below its
    // top. A box too low starts them at its top.
    const int Top = Box.top() + std::max(0, (Box.height() - Height) / 2);
    Painter->drawText(QRect(Box.left(), Top, Box.width(), Metrics.height()), Qt::AlignCenter, Value);
    Painter->setFont(Small);
    const auto Mark = static_cast<Verdict>(Index.data(TCompareModel::VerdictRole).toInt());
    // A selected cell keeps the highlight's text colour, since the verdict colours are chosen
    // against the ordinary base.
    Painter->setPen(Selected ? Text : VerdictColour(Mark, Opt.palette));
    Painter->drawText(QRect(Box.left(), Top + Metrics.height(), Box.width(), QFontMetrics(Small).height()),
                      Qt::AlignCenter, Difference);
  }
  Painter->restore();
}

QSize TCompareDelegate::sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const {
  QStyleOptionViewItem Opt = Option;
  initStyleOption(&Opt, Index);
  const QFontMetrics Metrics(Opt.font);
  const QFontMetrics Small(DifferenceFont(Opt.font));
  const QString Difference = Index.data(TCompareModel::DifferenceRole).toString();
  // Every row has room for two lines: a figure and its difference, or a long text wrapped.
  const int Height = Metrics.height() + Small.height() + 6;
  if (Difference.isEmpty()) {
    // The 1000 is only ample height to wrap in; the rectangle returned is what the text really
    // takes.
    const QRect Wrapped =
        Metrics.boundingRect(QRect(0, 0, kWrapWidth, 1000), Qt::AlignCenter | Qt::TextWordWrap, Opt.text);
    // A single long word can measure wider than the wrap width, so the width is capped, while the
    // height may grow beyond two lines.
    return QSize(std::min(Wrapped.width(), kWrapWidth) + 2 * kPad, std::max(Height, Wrapped.height() + 6));
  }
  // The wider of the two lines decides, each measured in its own font.
  return QSize(std::max(Metrics.horizontalAdvance(Opt.text), Small.horizontalAdvance(Difference)) + 2 * kPad,
               Height);
}

}  // namespace quorbel
