/*
 * Keeps at most one comparison window and one refinance window for each schedule window, and
 * brings an open one to the front instead of making another. Its constructor puts two callbacks
 * into the shared context, through which schedule windows reach it. Open windows are looked up
 * among Qt children rather than in a list of its own.
 */
#include "compare/comparehub.h"

#include <QDir>
#include <QFileInfo>
#include <QWidget>

#include "compare/frmcompare.h"
#include "compare/frmrefinance.h"
#include "schedule/frmschedule.h"

namespace quorbel {
namespace {

template <typename W>
W* Front(W* Window) {
  Window->show();
  Window->raise();
  Window->activateWindow();
  return Window;
}

}  // namespace

TCompareHub::TCompareHub(QWidget& Owner, ScheduleContext& Context, const NumberLocale& Locale)
    : FOwner(Owner), Ctx(Context), Loc(Locale) {
  // The callbacks capture this hub, so the destructor has to clear them before it is gone.
  Ctx.Compare = [this](TfrmSchedule& From) { CompareFrom(From); };
  Ctx.Refinance = [this](TfrmSchedule& From) { Refinance(From); };
}

TCompareHub::~TCompareHub() {
  Ctx.Compare = nullptr;
  Ctx.Refinance = nullptr;
  // The QPointer is null once the window has been destroyed, and deleting null does nothing.
  delete FComparison.data();
}

TfrmCompare* TCompareHub::Comparison() const { return FComparison.data(); }

QList<TfrmSchedule*> TCompareHub::Schedules() const {
  return FOwner.findChildren<TfrmSchedule*>(Qt::FindDirectChildrenOnly);
}

TfrmCompare* TCompareHub::NewComparison(const QList<TfrmSchedule*>& Windows) {
  auto* C = new TfrmCompare(*this, Loc, &FOwner);
  FComparison = C;
  for (TfrmSchedule* W : Windows) {
    // Windows beyond the limit are dropped in list order, which is why CompareFrom puts From
    // first.
    if (C->Count() >= kMostCompared) break;
    C->AddSchedule(W);
  }
  return C;
}

TfrmCompare* TCompareHub::OpenComparison() {
  if (FComparison) return Front(FComparison.data());
  return Front(NewComparison(Schedules()));
}

TfrmCompare* TCompareHub::CompareFrom(TfrmSchedule& From) {
  if (FComparison) {
    FComparison->AddSchedule(&From);
    return Front(FComparison.data());
  }
  QList<TfrmSchedule*> Windows{&From};
  for (TfrmSchedule* W : Schedules())
    if (W != &From) Windows << W;
  return Front(NewComparison(Windows));
}

TfrmCompare* TCompareHub::CompareBoth(TfrmSchedule& Old, TfrmSchedule& New) {
  if (FComparison) {
    // New is tried only if Old was accepted.
    if (FComparison->AddSchedule(&Old)) FComparison->AddSchedule(&New);
    return Front(FComparison.data());
  }
  return Front(NewComparison({&Old, &New}));
}

TfrmRefinance* TCompareHub::Refinance(TfrmSchedule& From) {
  if (auto* Open = From.findChild<TfrmRefinance*>(QString(), Qt::FindDirectChildrenOnly)) return Front(Open);
  return Front(new TfrmRefinance(From, *this, Loc));
}

TfrmSchedule* TCompareHub::OpenSchedule(const ScheduleSetup& Setup) {
  return quorbel::OpenSchedule(Setup, Ctx, Loc, &FOwner);
}

TfrmSchedule* TCompareHub::OpenLoanFile(const QString& Path) {
  // Canonical paths resolve links and relative parts; a file that does not exist gives an empty
  // one, which must not count as a match.
  const QString File = QFileInfo(Path).canonicalFilePath();
  for (TfrmSchedule* W : Schedules())
    if (!W->FilePath().isEmpty() && !File.isEmpty() && QFileInfo(W->FilePath()).canonicalFilePath() == File)
      return Front(W);
  return quorbel::OpenLoanFile(Path, Ctx, Loc, &FOwner);
}

void TCompareHub::Close() {
  if (FComparison) FComparison->close();
}

}  // namespace quorbel
