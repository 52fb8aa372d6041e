// The comparison as a table: a row a figure, a column a loan, each cell the loan's figure
// and under it the difference to the reference loan, in words and in a colour that says
// better or worse and reads on the palette's background.
#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QStyledItemDelegate>
#include <vector>

#include "compare/comparison.h"

class QPalette;

namespace quorbel {

class TCompareModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  // The difference under the figure, and how it compares (a Verdict).
  static constexpr int DifferenceRole = Qt::UserRole + 1;
  static constexpr int VerdictRole = Qt::UserRole + 2;

  explicit TCompareModel(QObject* Parent = nullptr);

  void SetRows(std::vector<ComparisonRow> Rows, int Loans, int Reference);
  const std::vector<ComparisonRow>& Rows() const { return FRows; }
  // The row of a figure; -1 where it is not shown.
  int RowOf(Figure Which) const;

  int rowCount(const QModelIndex& Parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& Parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
  QVariant headerData(int Section, Qt::Orientation Orientation, int Role = Qt::DisplayRole) const override;

 private:
  std::vector<ComparisonRow> FRows;
  int FLoans = 0;
  int FReference = 0;
};

// The colour of a better or a worse difference on Palette's base; the text's for others.
QColor VerdictColour(Verdict Mark, const QPalette& Palette);

// Draws a cell's figure and, smaller, its difference under it.
class TCompareDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;
  QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;
};

}  // namespace quorbel
