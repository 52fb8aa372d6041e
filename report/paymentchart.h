// The payment chart: a small banded page layout of its own. A run lays the bands out
// once into prepared pages (a display list in 96 px per inch units); the preview and the
// printer both draw those same pages, scaled to their device.
#pragma once

#include <QColor>
#include <QDateTime>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <functional>
#include <map>
#include <vector>

#include "report/chartsource.h"

class QPainter;

namespace quorbel {

// One drawn element of a prepared page, in page pixels at 96 per inch.
struct PageItem {
  enum class ItemKind { Text, Line, Rectangle, Drawing };
  ItemKind Kind = ItemKind::Text;
  QString Name;  // the design name of the label or shape
  QRectF Rect;   // text box, the line's box, or the rectangle
  QString Text;
  int FontPx = 11;
  bool Bold = false;
  int Align = 0;      // Qt::Alignment flags
  bool Clip = false;  // fixed-size labels keep to their box
  QColor Color = Qt::black;
  // What a drawing draws into its box, the painter in page pixels; it keeps what it draws.
  std::function<void(QPainter& Painter, const QRectF& Box)> Draw;
};

struct PreparedPage {
  std::vector<PageItem> Items;
  // The text of the named item on this page; empty when there is none.
  QString Text(const QString& Name) const;
  // Every detail row's eight texts, top to bottom.
  std::vector<std::vector<QString>> DetailRows;
};

struct PreparedPages {
  QSizeF PageSize;  // 96 px per inch
  QDateTime PreparedAt;
  std::vector<PreparedPage> Pages;
  int Count() const { return static_cast<int>(Pages.size()); }
};

// A time format as the clock shows the time: LongFormat (a QLocale time format) without
// its time zone, which the system's clock does not show.
QString ClockTimeFormat(const QString& LongFormat);

// The time a page was printed at, for every printed page's footer: "Printed at " and the
// system's short date and its long time as the clock shows it.
QString PrintedAtText(const QDateTime& Now);

// Draws one prepared page with its top left corner at the painter's origin; Scale is
// device pixels per page pixel (device dpi / 96 times the zoom).
void DrawPage(QPainter& Painter, const PreparedPages& Pages, int Index, double Scale);

class TQRPaymentChart {
 public:
  // A label or shape of the chart definition; texts persist from run to run.
  struct ChartElement {
    PageItem::ItemKind Kind = PageItem::ItemKind::Text;
    QRectF Rect;
    QString Text;
    int FontPx = 11;
    bool Bold = false;
    int Align = 0;
    bool Clip = false;
    QColor Color = Qt::black;
  };

  TQRPaymentChart();

  QString Caption() const { return QStringLiteral("Payment Chart"); }
  static QString ReportTitle() { return QStringLiteral("of Results"); }

  // Lays out every page of a run from the source for a page of PageSize (96 px per
  // inch); Now is the time printed in the footer. Progress(n) is told when page n starts.
  PreparedPages Prepare(const ChartSource& Source, QSizeF PageSize, const QDateTime& Now,
                        const std::function<void(int)>& Progress = {});

  // Band handlers of a run; they read the source given to Prepare.
  void RepBeforePrint(bool& PrintReport);
  void TitleBeforePrint(bool& PrintBand);
  void PageHeaderBeforePrint(bool& PrintBand);
  void RepNeedData(bool& MoreData);

  // Index of the grid row the next detail band prints.
  int ChartRow = 0;

  // Top and bottom page margins in 96 px units; left margin is 0.
  static constexpr double kTopMargin = 0;
  static constexpr double kBottomMargin = 38;
  static constexpr double kTitleHeight = 128;
  static constexpr double kPageHeaderHeight = 129;
  static constexpr double kDetailHeight = 24;
  static constexpr double kPageFooterHeight = 75;

  const ChartElement& Element(const QString& Name) const { return Elements.at(Name); }

 private:
  void AddLabel(const QString& Name, QRectF Rect, int FontPx, bool Bold, int Align, bool Clip,
                const QString& Text = {});
  void AddShape(const QString& Name, PageItem::ItemKind Kind, QRectF Rect, QColor Color);
  void SetText(const QString& Name, const QString& Text) { Elements.at(Name).Text = Text; }
  void PrintBand(PreparedPage& Page, const std::vector<QString>& Names, double Top);

  std::map<QString, ChartElement> Elements;
  std::vector<QString> TitleBand, HeaderBand, DetailBand, FooterBand;
  const ChartSource* Source = nullptr;
  QString PrintedAt;
};

}  // namespace quorbel
