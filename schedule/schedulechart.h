// The schedule as pictures: what is still owed payment by payment (and what the plain
// monthly schedule of the same case would still owe, the gap between the two shaded), and
// each year's principal and interest (and the home's costs paid with them) with the
// interest paid so far; time in years
// whatever the frequency, in months for a loan of a few months. Drawn by Qt Charts on the window's chart
// page, saved as an image and printed on the schedule's first page.
#pragma once

#include <QColor>
#include <QDate>
#include <QImage>
#include <QPalette>
#include <QPointer>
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

// One year of the loan, counted from the first payment's date (year 1: the payments in the
// year that starts with it), or one month of it for a loan of a few months.
struct ChartPeriod {
  int32_t Number = 0;    // 1, 2, ...
  int32_t Payments = 0;  // that fall in it
  QDate From, To;        // its first and last payment's dates
  int64_t PrincipalCents = 0;
  int64_t InterestCents = 0;
  int64_t InterestSoFarCents = 0;  // all the interest up to its end
  int64_t CostCents = 0;           // tax, insurance, HOA dues and mortgage insurance
};

// What the charts show, taken from a schedule's rows.
struct ScheduleFigures {
  QDate FirstPayment;
  // A loan of two years or less: time is told in months, and each bar is a month.
  bool InMonths = false;
  int32_t PerYear = 12, PlainPerYear = 12;  // payments a year of each schedule
  std::vector<int64_t> Balance;             // [0] the loan, [K] still owed after payment K
  std::vector<QDate> Dates;                 // [K - 1] the date of payment K
  std::vector<int64_t> PlainBalance;        // the same for the schedule compared with; empty: none
  std::vector<QDate> PlainDates;
  QString PlainName;
  std::vector<ChartPeriod> Periods;
  bool WithCosts = false;  // the payments carry the home's costs
  QString Caption;

  static ScheduleFigures Of(const ChartSchedule& Schedule);
  bool Empty() const { return Balance.empty(); }
  // Where Balance[K] (or PlainBalance[K]) stands on the time axis: years or months from
  // the loan's start, one period before the first payment.
  double TimeOf(size_t K, bool Plain = false) const;
  // The time the longer of the two schedules spans, in the axis' unit.
  double Span() const;
};

// The colours of the charts: blue against orange, which colour-blind eyes tell apart, in
// shades that stand out from the background they are drawn on.
struct ChartColours {
  QColor Background, Text, Grid;
  QColor Balance, PlainBalance, Saving;
  QColor Principal, Interest, InterestSoFar, Costs;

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

  // The series, by what they hold: points (time, cents) and one bar per period (cents).
  QLineSeries* srsBalance = nullptr;
  QLineSeries* srsPlainBalance = nullptr;
  QAreaSeries* srsSaving = nullptr;
  QStackedBarSeries* srsYears = nullptr;
  QBarSet* setPrincipal = nullptr;
  QBarSet* setInterest = nullptr;
  QBarSet* setCosts = nullptr;
  QLineSeries* srsInterestSoFar = nullptr;

 private:
  const NumberLocale& Loc;
  QChart* chtBalance = nullptr;
  QChart* chtYears = nullptr;
  QPointer<QChart> OwnBalance, OwnYears;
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
  // The time axis and the periods' labels, as many as the plot's width holds.
  double TimeSpan = 0;
  bool TimeInMonths = false;
  int Periods = 0;
  double TimeInterval = 0;
  int PeriodEvery = 0;
  void Relabel(bool Force);
  void RelabelTime(bool Force);

 public:
  // Puts both charts into Scene, laid out for Size: one above the other (Vertical) or
  // side by side, below a caption line when Caption is given. What a picture and a page draw.
  void LayOut(QGraphicsScene& Scene, QSizeF Size, Qt::Orientation Along, const QString& Caption = QString());
};

// The chart page's content: both charts one above the other, following the palette, with
// a tool tip of the month or the year under the pointer anywhere over a plot.
class TScheduleChart : public QWidget, public ScheduleChartPage {
  Q_OBJECT

 public:
  // Locale outlives the chart.
  explicit TScheduleChart(const NumberLocale& Locale, QWidget* Parent = nullptr);
  ~TScheduleChart() override;

  void SetSchedule(const ChartSchedule& Schedule) override;
  // Shows no chart: the case has no schedule.
  void Clear() override;
  bool Empty() const override { return FFigures.Empty(); }
  QWidget* Widget() override { return this; }
  const ScheduleFigures& Figures() const { return FFigures; }
  const ScheduleCharts& Charts() const { return *FCharts; }
  QChartView* BalanceView() const { return chvBalance; }
  QChartView* YearsView() const { return chvYears; }

  // The tool tips: after payment K (0: the loan before the first), and of a period by its
  // index (0 for year 1).
  QString PaymentTip(int K) const;
  QString PeriodTip(int Index) const;

  // The charts of Figures in Target, one above the other or side by side (Along), laid
  // out for its size, in paper colours, with texts of FontPx, under the figures' caption
  // when WithCaption.
  static void Render(QPainter& Painter, const QRectF& Target, const ScheduleFigures& Figures,
                     const NumberLocale& Locale, Qt::Orientation Along, int FontPx, bool WithCaption = false);
  // What a printed page draws of the charts shown, side by side in its box (page pixels):
  // drawn anew for a printer or a PDF file, kept as a picture at the scale of the screen
  // for the preview.
  std::function<void(QPainter& Painter, const QRectF& Box)> PageDrawing(int FontPx) const override;
  // The charts shown, one above the other, as a picture file has them.
  QImage Image(QSize Size) const;
  // The charts as a PNG file, or as SVG when AsSvg, under the case's caption.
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
