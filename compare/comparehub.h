// Where the comparison and the refinance views meet the schedule windows: the one
// comparison window of the run, the refinance window of each schedule window, and the
// "Compare..." and "Refinance..." of every schedule window, put into the context the
// schedule windows share.
#pragma once

#include <QList>
#include <QPointer>

#include "engine/numtext.h"
#include "schedule/schedulecase.h"
#include "schedule/schedulesetup.h"

class QWidget;

namespace quorbel {

class TfrmCompare;
class TfrmRefinance;
class TfrmSchedule;

class TCompareHub {
 public:
  // Owner is the window the schedule windows and the comparison belong to (the main
  // window); Context is what they share. Both outlive the hub. Puts the schedule windows'
  // Compare and Refinance into Context.
  TCompareHub(QWidget& Owner, ScheduleContext& Context, const NumberLocale& Locale);
  ~TCompareHub();  // the comparison window goes with it
  TCompareHub(const TCompareHub&) = delete;
  TCompareHub& operator=(const TCompareHub&) = delete;

  QWidget& Owner() const { return FOwner; }
  ScheduleContext& Context() const { return Ctx; }
  // The schedule windows open now, the oldest first.
  QList<TfrmSchedule*> Schedules() const;
  // The comparison window while it is open.
  TfrmCompare* Comparison() const;

  // The comparison brought to the front; a new one holds every open schedule window (up
  // to six).
  TfrmCompare* OpenComparison();
  // The comparison with From in it: a new one holds From first, then the other open
  // schedule windows.
  TfrmCompare* CompareFrom(TfrmSchedule& From);
  // The comparison with Old and New in it; a new one holds those two alone.
  TfrmCompare* CompareBoth(TfrmSchedule& Old, TfrmSchedule& New);
  // The refinance window of From, brought to the front.
  TfrmRefinance* Refinance(TfrmSchedule& From);
  // A schedule window of Setup of its own, shown; none, told why, when it has no schedule.
  TfrmSchedule* OpenSchedule(const ScheduleSetup& Setup);
  // The schedule window of the loan file at Path, brought to the front where one shows it
  // already; none, told why, when the file cannot be opened.
  TfrmSchedule* OpenLoanFile(const QString& Path);
  // Closes the comparison.
  void Close();

 private:
  TfrmCompare* NewComparison(const QList<TfrmSchedule*>& Windows);

  QWidget& FOwner;
  ScheduleContext& Ctx;
  const NumberLocale& Loc;
  QPointer<TfrmCompare> FComparison;
};

}  // namespace quorbel
