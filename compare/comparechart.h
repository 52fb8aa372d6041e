// The comparison's charts, drawn with the painter alone (start-up never loads a chart
// library for them): several loans' lines on one calendar, each a step that stands until
// the loan's next payment, with marks where one line overtakes another. The same drawing
// serves the window, the printed page and the tests.
#pragma once

#include <QColor>
#include <QDate>
#include <QRectF>
#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <vector>

#include "compare/comparison.h"
#include "engine/numtext.h"

class QPainter;
class QPalette;

namespace quorbel {

struct CompareLine {
  QString Key;   // "A"
  QString Name;  // the loan's words, in the legend where there is room
  // From the first point on, the value Cents[i] stands from Days[i] (Julian days) until the next.
  std::vector<qint64> Days;
  std::vector<int64_t> Cents;
  bool HoldsAfterEnd = false;  // the last value stands to the chart's end (a cost paid stays paid)
};

// A point marked on a line, with a few words beside it.
struct CompareMark {
  int Line = 0;
  qint64 Day = 0;
  int64_t Cents = 0;
  QString Text;
};

struct CompareChartData {
  QString Title;
  std::vector<CompareLine> Lines;
  std::vector<CompareMark> Marks;
  bool Empty() const { return Lines.empty(); }
  // The value of Line on Day: none before its first point, nor after its last unless it holds.
  std::optional<int64_t> ValueOn(size_t Line, qint64 Day) const;
  qint64 FirstDay() const;
  qint64 LastDay() const;
};

// What is still owed by each loan after each payment, and what each has cost by then
// (closing costs first, held after it is paid off) with the crossings of the reference's.
CompareChartData BalanceChartOf(const std::vector<ComparedLoan>& Loans, const NumberLocale& Locale);
CompareChartData CostChartOf(const std::vector<ComparedLoan>& Loans,
                             const std::vector<CostCrossing>& Crossings, int Reference,
                             const NumberLocale& Locale);

struct CompareChartColours {
  QColor Background, Text, Grid;
  std::array<QColor, kMostCompared> Lines;
  static CompareChartColours For(const QPalette& Palette);
  static CompareChartColours Paper();  // black on white
};

// Draws Data into Box, texts FontPx pixels high.
void DrawCompareChart(QPainter& Painter, const QRectF& Box, const CompareChartData& Data,
                      const CompareChartColours& Colours, int FontPx, const NumberLocale& Locale);

// A chart on screen, in the desktop's colours; the tip over it tells each loan's value on
// the date under the pointer.
class TCompareChart : public QWidget {
  Q_OBJECT

 public:
  TCompareChart(const NumberLocale& Locale, QWidget* Parent = nullptr);
  void SetData(CompareChartData Data);
  const CompareChartData& Data() const { return FData; }
  // The tip's text for a point of the widget; empty off the plot.
  QString TipAt(QPointF Pos) const;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* Event) override;
  bool event(QEvent* Event) override;

 private:
  const NumberLocale& Loc;
  CompareChartData FData;
};

}  // namespace quorbel
