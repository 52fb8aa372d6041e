#include "schedule/schedulepages.h"

#include <algorithm>

#include "config/quorbel_config.h"
#include "config/settingtext.h"

namespace quorbel {
namespace {

using K = PageItem::ItemKind;

constexpr int kAlignLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr int kAlignRight = Qt::AlignRight | Qt::AlignVCenter;
constexpr int kAlignCentre = Qt::AlignHCenter | Qt::AlignVCenter;

// The table's columns: left edge and width; the number and the amounts stand right.
struct TableColumn {
  double Left, Width;
  int Align;
};
constexpr TableColumn kTable[SchedulePages::kColumns] = {{45, 50, kAlignRight},   {105, 110, kAlignLeft},
                                                         {215, 130, kAlignRight}, {345, 130, kAlignRight},
                                                         {475, 130, kAlignRight}, {605, 135, kAlignRight}};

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
  const double FooterTop = PageSize.height() - kBottomMargin - kFooterHeight;

  auto Headings = [&](PreparedPage& Page, double Top) {
    for (int C = 0; C < kColumns; ++C) {
      const TableColumn& Col = kTable[C];
      Page.Items.push_back(Text(QStringLiteral("lblHeading%1").arg(C + 1),
                                QRectF(Col.Left, Top, Col.Width - (Col.Align == kAlignRight ? 4 : 0), 16),
                                Report.Headings.value(C), 11, true, Col.Align));
    }
    Page.Items.push_back(Line(QStringLiteral("shpHeadingLine"), Top + 15));
    return Top + 22;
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
  const size_t Lines = std::max(Report.CaseLines.size(), Report.TotalLines.size());
  for (size_t I = 0; I < Lines; ++I) {
    const double Top = Y + static_cast<double>(I) * kLineHeight;
    const QString N = QString::number(I + 1);
    if (I < Report.CaseLines.size()) {
      Page->Items.push_back(Text(QStringLiteral("lblCaption") + N, QRectF(kLeft, Top, 154, 16),
                                 Report.CaseLines[I].first, 13, false, kAlignRight));
      Page->Items.push_back(Text(QStringLiteral("lblValue") + N, QRectF(204, Top, 250, 16),
                                 Report.CaseLines[I].second, 13, true, kAlignLeft));
    }
    if (I < Report.TotalLines.size()) {
      Page->Items.push_back(Text(QStringLiteral("lblTotalCaption") + N, QRectF(454, Top, 122, 16),
                                 Report.TotalLines[I].first, 13, false, kAlignRight));
      Page->Items.push_back(Text(QStringLiteral("lblTotalValue") + N, QRectF(581, Top, kRight - 581, 16),
                                 Report.TotalLines[I].second, 13, true, kAlignLeft));
    }
  }
  Y += static_cast<double>(Lines) * kLineHeight + 8;
  for (const PageBlock& Block : Report.FirstPageBlocks) {
    if (Block.Add) Block.Add(*Page, QRectF(kLeft, Y, kRight - kLeft, Block.Height));
    Y += Block.Height;
  }
  Y = Headings(*Page, Y + 8);

  // The rows, page after page; every page takes at least one, so tiny paper never loops.
  for (const QStringList& Row : Report.Rows) {
    if (Y + kRowHeight > FooterTop && !Page->DetailRows.empty()) {
      Result.Pages.emplace_back();
      Page = &Result.Pages.back();
      Page->Items.push_back(Text(QStringLiteral("lblTitle"), QRectF(kLeft, kTopMargin, kRight - kLeft, 18),
                                 Report.Title, 13, true, kAlignLeft));
      Y = Headings(*Page, kTopMargin + 26);
    }
    for (int C = 0; C < kColumns; ++C) {
      const TableColumn& Col = kTable[C];
      Page->Items.push_back(
          Text(QStringLiteral("lblCell%1").arg(C + 1),
               QRectF(Col.Left, Y, Col.Width - (Col.Align == kAlignRight ? 4 : 0), kRowHeight), Row.value(C),
               11, false, Col.Align));
    }
    Page->DetailRows.push_back(std::vector<QString>(Row.begin(), Row.end()));
    Y += kRowHeight;
  }

  // The footers, once the number of pages is known.
  const QString Program =
      config::Text(config::Title) + QStringLiteral(", ") + config::Text(config::ProgramVersion);
  for (int I = 0; I < Result.Count(); ++I) {
    PreparedPage& P = Result.Pages[static_cast<size_t>(I)];
    P.Items.push_back(Line(QStringLiteral("shpFooterLine"), FooterTop));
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
