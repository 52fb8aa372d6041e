// The schedule as pictures: what is still owed month by month (and, with extras, what
// would be owed without them, the gap between the two shaded), and each year's principal
// and interest with the interest paid so far. Drawn by Qt Charts on the window's chart
// page, saved as an image and printed on the schedule's first page.
#pragma once

#include <QColor>
#include <QDate>
#include <QImage>
#include <QPalette>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/numtext.h"
#include "engine/schedule.h"
#include "schedule/chartpage.h"

class QAreaSeries;
class QBarSet;
class QCategoryAxis;
class QChart;
class QChartView;
class QGraphicsScene;
class QLabel;
class QLineSeries;
class QPainter;
class QStackedBarSeries;
class QValueAxis;

namespace quorbel {

// One year of the loan: payments 12 (Year - 1) + 1 to 12 Year; the last year may be partial.
struct ChartYear {
  int32_t Year = 0;    // 1, 2, ...
  int32_t Months = 0;  // payments in it
  int64_t PrincipalCents = 0;
  int64_t InterestCents = 0;
  int64_t InterestSoFarCents = 0;  // all the interest up to the end of the year
};

// What the charts show, taken from a schedule's rows.
struct ScheduleFigures {
  QDate FirstPayment;                 // the first day of the first payment's month
  std::vector<int64_t> Balance;       // [0] the loan, [M] still owed after payment M
  std::vector<int64_t> PlainBalance;  // the same without the extras; empty when there are none
  std::vector<ChartYear> Years;

  // PlainRows: the schedule of the same case without the extras, or none when it has none.
  static ScheduleFigures Of(const std::vector<ScheduleRow>& Rows, const std::vector<ScheduleRow>& PlainRows,
                            const QDate& FirstPayment);
  bool Empty() const { return Balance.empty(); }
};

// The colours of the charts: blue against orange, which colour-blind eyes tell apart, in
// shades that stand out from the background they are drawn on.
struct ChartColours {
  QColor Background, Text, Grid;
  QColor Balance, PlainBalance, Saving;
  QColor Principal, Interest, InterestSoFar;

  static ChartColours For(const QPalette& Palette);
  // Black on white, for paper and image files.
  static ChartColours Paper();
};

// The two charts and their series, built once and refilled for each schedule.
class ScheduleCharts {
 public:
  explicit ScheduleCharts(const NumberLocale& Locale);
  ~ScheduleCharts();
  ScheduleCharts(const ScheduleCharts&) = delete;
  ScheduleCharts& operator=(const ScheduleCharts&) = delete;

  // Shows Figures, or nothing at all when they are empty.
  void Fill(const ScheduleFigures& Figures);
  void SetColours(const ChartColours& Colours);
  // Texts of Px page pixels, for paper and files; the screen keeps the desktop's font.
  void SetFontPx(int Px);
  const ChartColours& Colours() const { return FColours; }
  // Owned here, whichever view or scene shows them.
  QChart* Balance() const { return chtBalance; }
  QChart* Years() const { return chtYears; }

  // The series, by what they hold: points (years from the first payment, cents) and one
  // bar per year (cents).
  QLineSeries* srsBalance = nullptr;
  QLineSeries* srsPlainBalance = nullptr;
  QAreaSeries* srsSaving = nullptr;
  QStackedBarSeries* srsYears = nullptr;
  QBarSet* setPrincipal = nullptr;
  QBarSet* setInterest = nullptr;
  QLineSeries* srsInterestSoFar = nullptr;

 private:
  const NumberLocale& Loc;
  QChart* chtBalance = nullptr;
  QChart* chtYears = nullptr;
  QLineSeries* SavingUpper = nullptr;
  QLineSeries* SavingLower = nullptr;
  QValueAxis* axBalanceYears = nullptr;
  QCategoryAxis* axBalanceAmount = nullptr;
  QCategoryAxis* axYears = nullptr;
  QCategoryAxis* axYearAmount = nullptr;
  QCategoryAxis* axInterestSoFar = nullptr;
  ChartColours FColours;
  // The tops of the amount axes, in cents; their labels as many as the plot's height holds.
  int64_t BalanceTop = 0, YearTop = 0, SoFarTop = 0;
  int BalanceParts = 0, YearParts = 0;
  void Relabel(bool Force);
};

// The chart page's content: both charts one above the other, following the palette, with
// a tool tip of the month or the year under the pointer anywhere over a plot.
class TScheduleChart : public QWidget, public ScheduleChartPage {
  Q_OBJECT

 public:
  // Locale outlives the chart.
  explicit TScheduleChart(const NumberLocale& Locale, QWidget* Parent = nullptr);
  ~TScheduleChart() override;

  // Rows: the schedule as it stands; PlainRows: the same case without the extras, or none.
  void SetSchedule(const std::vector<ScheduleRow>& Rows, const std::vector<ScheduleRow>& PlainRows,
                   const QDate& FirstPayment) override;
  // Shows no chart: the case has no schedule.
  void Clear() override;
  bool Empty() const override { return FFigures.Empty(); }
  QWidget* Widget() override { return this; }
  const ScheduleFigures& Figures() const { return FFigures; }
  const ScheduleCharts& Charts() const { return *FCharts; }
  QChartView* BalanceView() const { return chvBalance; }
  QChartView* YearsView() const { return chvYears; }

  // The tool tips: after payment Month (0: the loan before the first), and of a year by
  // its index (0 for year 1).
  QString MonthTip(int Month) const;
  QString YearTip(int Index) const;

  // The charts of Figures in Target, one above the other or side by side (Along), laid
  // out for its size, in paper colours, with texts of FontPx.
  static void Render(QPainter& Painter, const QRectF& Target, const ScheduleFigures& Figures,
                     const NumberLocale& Locale, Qt::Orientation Along, int FontPx);
  // What a printed page draws of the charts shown, side by side in its box (page pixels):
  // drawn anew for a printer or a PDF file, kept as a picture at the scale of the screen
  // for the preview.
  std::function<void(QPainter& Painter, const QRectF& Box)> PageDrawing(int FontPx) const override;
  // The charts shown, one above the other, as a picture file has them.
  QImage Image(QSize Size) const;
  // The charts as a PNG file, or as SVG when AsSvg.
  QByteArray FileBytes(QSize Size, bool AsSvg) const override;

 protected:
  void changeEvent(QEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  // Shows Text at At (global), or hides the tip when Text is empty.
  void ShowTip(const QString& Text, const QPoint& At);

  const NumberLocale& Loc;
  ScheduleFigures FFigures;
  std::unique_ptr<ScheduleCharts> FCharts;
  QChartView* chvBalance = nullptr;
  QChartView* chvYears = nullptr;
  QLabel* lblNoSchedule = nullptr;
};

// The maker of the chart pages, for UseScheduleCharts where the charts are linked in.
ScheduleChartPage* MakeScheduleChart(const NumberLocale& Locale, QWidget* Parent);

}  // namespace quorbel
