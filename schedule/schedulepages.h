// The printed schedule: the case and its totals at the top of the first page, then the
// table over as many pages as it needs, its columns as wide as their texts, its column
// headings on every page, a totals row after the last, and the page number in every
// footer. Laid out into the report's prepared pages (96 px per inch),
// which the program's own preview shows and prints.
#pragma once

#include <QDateTime>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

#include "report/paymentchart.h"

namespace quorbel {

// Something printed on the first page between the case and the table (a chart), in a
// band of its own height across the page.
struct PageBlock {
  double Height = 0;
  std::function<void(PreparedPage& Page, const QRectF& Band)> Add;
};

struct ScheduleReport {
  QString Title;
  std::vector<std::pair<QString, QString>> CaseLines;   // caption, value: left column
  std::vector<std::pair<QString, QString>> TotalLines;  // right column
  QStringList Headings;                                 // one a column
  std::vector<int> Alignments;                          // of each column's texts; none: right
  std::vector<QStringList> Rows;                        // a text a column each
  QStringList TotalRow;                                 // after the rows, in bold; empty: none
  std::vector<PageBlock> FirstPageBlocks;
};

class SchedulePages {
 public:
  // Page layout in 96 px per inch.
  static constexpr double kLeft = 45, kRight = 740;
  static constexpr double kTopMargin = 48, kBottomMargin = 38;
  static constexpr double kLineHeight = 18;  // a line of the case and the totals
  static constexpr double kRowHeight = 16;   // a row of the table
  static constexpr double kFooterHeight = 24;
  // The table's texts; smaller, down to the least, where its columns need more room.
  static constexpr int kTableFontPx = 11, kLeastTableFontPx = 7;

  // Every page of Report for paper of PageSize; Now is the time printed in the footers.
  static PreparedPages Prepare(const ScheduleReport& Report, QSizeF PageSize, const QDateTime& Now);
};

}  // namespace quorbel
