// The charts as a module of their own: the program finds this maker by its name.
#include <type_traits>

#include "schedule/schedulechart.h"

extern "C" __attribute__((visibility("default"))) quorbel::ScheduleChartPage* quorbel_make_schedule_chart(
    const quorbel::NumberLocale& Locale, QWidget* Parent) {
  return quorbel::MakeScheduleChart(Locale, Parent);
}

static_assert(std::is_same_v<decltype(&quorbel_make_schedule_chart), quorbel::ScheduleChartMaker>);
