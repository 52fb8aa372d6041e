// The printed schedule: the case and its totals at the top of the first page, then the
// table over as many pages as it needs, its column headings on every page and the page
// number in every footer. Laid out into the report's prepared pages (96 px per inch),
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
  QStringList Headings;                                 // six
  std::vector<QStringList> Rows;                        // six texts each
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
  static constexpr int kColumns = 6;

  // Every page of Report for paper of PageSize; Now is the time printed in the footers.
  static PreparedPages Prepare(const ScheduleReport& Report, QSizeF PageSize, const QDateTime& Now);
};

}  // namespace quorbel
