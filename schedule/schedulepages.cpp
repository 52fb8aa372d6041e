/*
 * Turns a ScheduleReport into pages of positioned texts and lines. LayOutTable first fixes one
 * text size and one set of column boxes, which the pages share so that the table lines up from
 * sheet to sheet. Prepare then moves a running height Y down the paper: the title, the case beside
 * its totals, the blocks, the headings, the rows and the totals row, with a new page where the
 * next row would run into the footer. The footers come last, in a second pass, because they state
 * the number of pages.
 */
#include "schedule/schedulepages.h"

#include <QFont>
#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

#include "config/quorbel_config.h"
#include "config/settingtext.h"

namespace quorbel {
namespace {

using K = PageItem::ItemKind;

constexpr int kAlignLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr int kAlignRight = Qt::AlignRight | Qt::AlignVCenter;
constexpr int kAlignCentre = Qt::AlignHCenter | Qt::AlignVCenter;

// A column of the printed table: where it stands and how its texts do.
struct TableColumn {
  double Left = 0, Width = 0;
  int Align = kAlignRight;
};

// The width holds for Arial at this pixel size and weight. Items made by Text are clipped to their
// boxes, so texts drawn wider than measured here would lose their ends.
double TextWidth(const QString& Text, int FontPx, bool Bold) {
  QFont Font(QStringLiteral("Arial"));
  Font.setPixelSize(FontPx);
  Font.setBold(Bold);
  return QFontMetricsF(Font).horizontalAdvance(Text);
}

// The case's texts in 13 pixels, smaller (to 9) where a long one would not fit its box.
int FittingPx(const QString& Text, double Width, bool Bold) {
  // At 9 pixels the search stops whether the text fits or not; a longer one is then cut off by its
  // box.
  int Px = 13;
  while (Px > 9 && TextWidth(Text, Px, Bold) > Width) --Px;
  return Px;
}

// Each column as wide as its widest text, the spare room shared out; where the page is too
// narrow, smaller texts. The widths are taken from a sample of rows: the first and the
// last, those with the longest texts being the largest amounts.
std::vector<TableColumn> LayOutTable(const ScheduleReport& Report, int& FontPx) {
  const int Columns = static_cast<int>(Report.Headings.size());
  // An index of -1 stands for a column with no text in any row; its heading and total alone then
  // set its width.
  std::vector<int> Longest(static_cast<size_t>(Columns), -1);
  std::vector<qsizetype> LongestSize(static_cast<size_t>(Columns), 0);
  const auto Consider = [&](const QStringList& Row, int Index) {
    // Length in characters picks the one row to measure for each column, which spares measuring
    // every cell with font metrics. Of equally long texts the first is kept, and cells beyond the
    // last heading are ignored.
    for (int C = 0; C < Columns && C < Row.size(); ++C)
      if (Row[C].size() > LongestSize[static_cast<size_t>(C)]) {
        LongestSize[static_cast<size_t>(C)] = Row[C].size();
        Longest[static_cast<size_t>(C)] = Index;
      }
  };
  for (int R = 0; R < static_cast<int>(Report.Rows.size()); ++R)
    Consider(Report.Rows[static_cast<size_t>(R)], R);
  const double Room = SchedulePages::kRight - SchedulePages::kLeft;
  std::vector<TableColumn> Table(static_cast<size_t>(Columns));
  // FontPx is also the caller's result: it keeps the size the returned widths were measured at,
  // and the cells must be printed in that size. The loop ends inside its body, at the least size
  // if not before.
  for (FontPx = SchedulePages::kTableFontPx;; --FontPx) {
    double Total = 0;
    for (int C = 0; C < Columns; ++C) {
      double Width = TextWidth(Report.Headings[C], FontPx, true);
      if (Longest[static_cast<size_t>(C)] >= 0)
        Width = std::max(
            Width,
            TextWidth(Report.Rows[static_cast<size_t>(Longest[static_cast<size_t>(C)])][C], FontPx, false));
      if (C < Report.TotalRow.size()) Width = std::max(Width, TextWidth(Report.TotalRow[C], FontPx, true));
      // Of the 8 pixels added, Cell takes 4 as a gap and the rest keeps the text off the box's
      // edge.
      Table[static_cast<size_t>(C)].Width = std::ceil(Width) + 8;
      Table[static_cast<size_t>(C)].Align = C < static_cast<int>(Report.Alignments.size())
                                                ? Report.Alignments[static_cast<size_t>(C)]
                                                : kAlignRight;
      Total += Table[static_cast<size_t>(C)].Width;
    }
    if (Total <= Room || FontPx == SchedulePages::kLeastTableFontPx) {
      // With a room of 695, five columns that need 595 together get 20 more each. Spare is 0 where
      // the columns need more than the room, and the divisor is at least 1 for a report without
      // headings.
      const double Spare = std::max(0.0, Room - Total) / std::max(1, Columns);
      double Left = SchedulePages::kLeft;
      for (TableColumn& Col : Table) {
        Col.Width += Spare;
        Col.Left = Left;
        Left += Col.Width;
      }
      return Table;
    }
  }
}

PageItem Text(const QString& Name, QRectF Rect, const QString& Value, int FontPx, bool Bold, int Align) {
  PageItem Item;
  Item.Kind = K::Text;
  Item.Name = Name;
  Item.Rect = Rect;
  Item.Text = Value;
  Item.FontPx = FontPx;
  Item.Bold = Bold;
  Item.Align = Align;
  Item.Clip = true;
  return Item;
}

PageItem Line(const QString& Name, double Top, QColor Colour = Qt::black) {
  PageItem Item;
  Item.Kind = K::Line;
  Item.Name = Name;
  Item.Rect = QRectF(SchedulePages::kLeft, Top, SchedulePages::kRight - SchedulePages::kLeft, 4);
  Item.Color = Colour;
  return Item;
}

}  // namespace

PreparedPages SchedulePages::Prepare(const ScheduleReport& Report, QSizeF PageSize, const QDateTime& Now) {
  PreparedPages Result;
  Result.PageSize = PageSize;
  Result.PreparedAt = Now;
  const QString PrintedAt = PrintedAtText(Now);
  // The lower limit for rows: paper 1056 pixels high gives 1056 - 38 - 24 = 994.
  const double FooterTop = PageSize.height() - kBottomMargin - kFooterHeight;

  int FontPx = kTableFontPx;
  const std::vector<TableColumn> Table = LayOutTable(Report, FontPx);
  // A cell's box: the column less a gap on the side its text keeps to.
  const auto Cell = [](const TableColumn& Col, double Top, double Height) {
    // A column 100 wide at 45 gives a box from 45 to 141 when aligned right, and from 49 to 145
    // otherwise.
    const bool Right = (Col.Align & Qt::AlignRight) != 0;
    return QRectF(Col.Left + (Right ? 0 : 4), Top, Col.Width - 4, Height);
  };
  // Returns the height at which the first row goes, 22 pixels below the headings' top. A heading
  // missing from the list prints as an empty text.
  auto Headings = [&](PreparedPage& Page, double Top) {
    for (size_t C = 0; C < Table.size(); ++C)
      Page.Items.push_back(Text(QStringLiteral("lblHeading%1").arg(C + 1), Cell(Table[C], Top, 16),
                                Report.Headings.value(static_cast<qsizetype>(C)), FontPx, true,
                                Table[C].Align));
    Page.Items.push_back(Line(QStringLiteral("shpHeadingLine"), Top + 15));
    return Top + 22;
  };
  // Adding a page can move the others in memory, so a pointer to an earlier page is no longer
  // good; callers must go on with the returned one. The column headings are left to the caller.
  const auto NewPage = [&] {
    Result.Pages.emplace_back();
    PreparedPage* Next = &Result.Pages.back();
    Next->Items.push_back(Text(QStringLiteral("lblTitle"), QRectF(kLeft, kTopMargin, kRight - kLeft, 18),
                               Report.Title, 13, true, kAlignLeft));
    return Next;
  };

  // The first page: the title, the case and its totals side by side, the blocks.
  Result.Pages.emplace_back();
  PreparedPage* Page = &Result.Pages.back();
  double Y = kTopMargin;
  Page->Items.push_back(Text(QStringLiteral("lblTitle"), QRectF(kLeft, Y, kRight - kLeft, 32), Report.Title,
                             27, true, kAlignLeft));
  Y += 40;
  Page->Items.push_back(Line(QStringLiteral("shpTitleLine"), Y));
  Y += 12;
  // The longer of the two lists sets the height: five case lines beside three totals take 5 x 18 +
  // 8 = 98 pixels before the blocks begin.
  const size_t Lines = std::max(Report.CaseLines.size(), Report.TotalLines.size());
  for (size_t I = 0; I < Lines; ++I) {
    const double Top = Y + static_cast<double>(I) * kLineHeight;
    const QString N = QString::number(I + 1);
    if (I < Report.CaseLines.size()) {
      Page->Items.push_back(Text(QStringLiteral("lblCaption") + N, QRectF(kLeft, Top, 154, 16),
                                 Report.CaseLines[I].first, FittingPx(Report.CaseLines[I].first, 154, false),
                                 false, kAlignRight));
      Page->Items.push_back(Text(QStringLiteral("lblValue") + N, QRectF(204, Top, 246, 16),
                                 Report.CaseLines[I].second, FittingPx(Report.CaseLines[I].second, 246, true),
                                 true, kAlignLeft));
    }
    if (I < Report.TotalLines.size()) {
      Page->Items.push_back(Text(QStringLiteral("lblTotalCaption") + N, QRectF(454, Top, 122, 16),
                                 Report.TotalLines[I].first,
                                 FittingPx(Report.TotalLines[I].first, 122, false), false, kAlignRight));
      Page->Items.push_back(Text(QStringLiteral("lblTotalValue") + N, QRectF(581, Top, kRight - 581, 16),
                                 Report.TotalLines[I].second,
                                 FittingPx(Report.TotalLines[I].second, kRight - 581, true), true,
                                 kAlignLeft));
    }
  }
  Y += static_cast<double>(Lines) * kLineHeight + 8;
  for (const PageBlock& Block : Report.FirstPageBlocks) {
    // A block without a function still takes up its height, as an empty band.
    if (Block.Add) Block.Add(*Page, QRectF(kLeft, Y, kRight - kLeft, Block.Height));
    Y += Block.Height;
  }
  Y = Headings(*Page, Y + 8);

  // The rows, page after page; every page takes at least one, so tiny paper never loops.
  for (const QStringList& Row : Report.Rows) {
    // With the footer at 994, a row starting at 978 ends on the limit and stays, while one at 979
    // goes to a new page.
    if (Y + kRowHeight > FooterTop && !Page->DetailRows.empty()) {
      Page = NewPage();
      Y = Headings(*Page, kTopMargin + 26);
    }
    for (size_t C = 0; C < Table.size(); ++C)
      Page->Items.push_back(Text(QStringLiteral("lblCell%1").arg(C + 1), Cell(Table[C], Y, kRowHeight),
                                 Row.value(static_cast<qsizetype>(C)), FontPx, false, Table[C].Align));
    // Needed for the layout too: the page break tests whether this list is empty, so a row left
    // out of it could let a page overflow.
    Page->DetailRows.push_back(std::vector<QString>(Row.begin(), Row.end()));
    Y += kRowHeight;
  }
  // The totals under a line of their own, on the last page of rows or a page after it.
  if (!Report.TotalRow.isEmpty()) {
    // The line and the totals row need 6 + 16 pixels together, so that they are not parted. A
    // report without rows keeps its totals on the first page.
    if (Y + 6 + kRowHeight > FooterTop && !Page->DetailRows.empty()) {
      Page = NewPage();
      Y = Headings(*Page, kTopMargin + 26);
    }
    Page->Items.push_back(Line(QStringLiteral("shpTotalLine"), Y + 1));
    Y += 6;
    for (size_t C = 0; C < Table.size(); ++C)
      Page->Items.push_back(Text(QStringLiteral("lblTotal%1").arg(C + 1), Cell(Table[C], Y, kRowHeight),
                                 Report.TotalRow.value(static_cast<qsizetype>(C)), FontPx, true,
                                 Table[C].Align));
  }

  // The footers, once the number of pages is known.
  const QString Program =
      config::Text(config::Title) + QStringLiteral(", ") + config::Text(config::ProgramVersion);
  for (int I = 0; I < Result.Count(); ++I) {
    PreparedPage& P = Result.Pages[static_cast<size_t>(I)];
    P.Items.push_back(Line(QStringLiteral("shpFooterLine"), FooterTop));
    // Three texts share this band and are kept apart by their alignment alone.
    const QRectF Band(kLeft, FooterTop + 6, kRight - kLeft, 14);
    P.Items.push_back(Text(QStringLiteral("lblProgram"), Band, Program, 11, false, kAlignLeft));
    P.Items.push_back(Text(QStringLiteral("lblPrintedAt"), Band, PrintedAt, 11, false, kAlignCentre));
    P.Items.push_back(Text(QStringLiteral("lblPageNumber"), Band,
                           QStringLiteral("Page %1 of %2").arg(I + 1).arg(Result.Count()), 11, false,
                           kAlignRight));
  }
  return Result;
}

}  // namespace quorbel
