// The schedule window's charts as the window sees them. The charts themselves (Qt Charts
// and SVG) are a module of their own, quorbel_charts.so, loaded when the first schedule
// window is built, so the program starts without those libraries. This header and those it
// names are the module's interface: its id changes with them (widgets/module.h).
#pragma once

#include <QByteArray>
#include <QDate>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/numtext.h"
#include "engine/schedule.h"

class QPainter;
class QWidget;

namespace quorbel {

// What the charts draw: a schedule, and the one it is compared with.
struct ChartSchedule {
  std::vector<ScheduleRow> Rows;
  std::vector<QDate> Dates;  // of each row's payment
  // What each row's payment carries beside principal and interest: tax, insurance, HOA
  // dues and mortgage insurance; empty: none.
  std::vector<int64_t> CostCents;
  int32_t PaymentsPerYear = 12;
  // The plain schedule of the same case, or none; its name in the legend and the tips.
  std::vector<ScheduleRow> PlainRows;
  std::vector<QDate> PlainDates;
  int32_t PlainPaymentsPerYear = 12;
  QString PlainName;
  QDate FirstPayment;
  QString Caption;  // the case, over a saved picture
};

// The chart page's content, a widget owned by the parent it was made with.
class ScheduleChartPage {
 public:
  virtual ~ScheduleChartPage() = default;

  virtual QWidget* Widget() = 0;
  virtual void SetSchedule(const ChartSchedule& Schedule) = 0;
  // Shows no chart: the case has no schedule.
  virtual void Clear() = 0;
  virtual bool Empty() const = 0;
  // What a printed page draws of the charts shown, in its box (page pixels), texts of FontPx.
  virtual std::function<void(QPainter& Painter, const QRectF& Box)> PageDrawing(int FontPx) const = 0;
  // The charts as a PNG file, or as SVG when AsSvg.
  virtual QByteArray FileBytes(QSize Size, bool AsSvg) const = 0;
};

// Makes the chart page; Locale outlives it.
using ScheduleChartMaker = ScheduleChartPage* (*)(const NumberLocale& Locale, QWidget* Parent);

// What the module calls of the program, handed to it when it is loaded.
struct ChartHost {
  QString (*AmountText)(int64_t Cents, const NumberLocale& Locale);
  QString (*MonthText)(const QDate& Month);
  QString (*ShortMonthText)(const QDate& Month);
  QString (*DateText)(const QDate& Date);
  QString (*ShortDateText)(const QDate& Date);
  std::string (*FormatCurrency)(long double X, int P, int D, const NumberLocale& Locale);
};

// What the program takes of the module.
struct ChartModule {
  ScheduleChartMaker Make = nullptr;
};

inline constexpr char kChartModuleFile[] = "quorbel_charts.so";

// The maker of the chart pages: the one put in place by UseScheduleCharts, else the
// module's, loaded at the first call from beside the program or, for an installed copy,
// from its library folder. None when the module is missing or does not load; Problem
// (when given) then says why.
ScheduleChartMaker ChartPageMaker(QString* Problem = nullptr);
// Makes the chart pages with Maker from now on (none: no charts) and never looks for the
// module; for programs that link the charts themselves.
void UseScheduleCharts(ScheduleChartMaker Maker);
// The module's maker from the first of Folders that holds the module; none, with Problem
// saying why, when none does, it does not load or it was built for another interface.
ScheduleChartMaker LoadChartModule(const QStringList& Folders, QString* Problem);

}  // namespace quorbel
