// The schedule window's charts as the window sees them. The charts themselves (Qt Charts
// and SVG) are a module of their own, quorbel_charts.so, loaded when the first schedule
// window is built, so the program starts without those libraries.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "engine/numtext.h"
#include "engine/schedule.h"

class QPainter;
class QWidget;

namespace quorbel {

// The chart page's content, a widget owned by the parent it was made with.
class ScheduleChartPage {
 public:
  virtual ~ScheduleChartPage();

  virtual QWidget* Widget() = 0;
  // Rows: the schedule as it stands; PlainRows: the same case without the extras, or none.
  virtual void SetSchedule(const std::vector<ScheduleRow>& Rows, const std::vector<ScheduleRow>& PlainRows,
                           const QDate& FirstPayment) = 0;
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

// The file name of the module and the name of its maker.
inline constexpr char kChartModuleFile[] = "quorbel_charts.so";
inline constexpr char kChartMakerName[] = "quorbel_make_schedule_chart";

// The maker of the chart pages: the one put in place by UseScheduleCharts, else the
// module's, loaded at the first call from beside the program or, for an installed copy,
// from its library folder. None when the module is missing or does not load; Problem
// (when given) then says why.
ScheduleChartMaker ChartPageMaker(QString* Problem = nullptr);
// Makes the chart pages with Maker from now on (none: no charts) and never looks for the
// module; for programs that link the charts themselves.
void UseScheduleCharts(ScheduleChartMaker Maker);
// The module's maker from the first of Folders that holds the module; none, with Problem
// saying why, when none does or it does not load.
ScheduleChartMaker LoadChartModule(const QStringList& Folders, QString* Problem);

}  // namespace quorbel
