// The refinance window of a schedule window: from a payment the user picks, what is still
// owed becomes a new loan with its own rate, term, plan, points and fees, and the window
// shows the new payment, the change, the break-even and what each way costs from then
// on. It follows its schedule window's changes, goes with it, and opens the new loan as a
// schedule of its own or beside the old one in the comparison.
#pragma once

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <exception>
#include <optional>

#include "compare/frmcompare_controls.h"
#include "engine/numtext.h"
#include "engine/refinance.h"
#include "schedule/frmschedule.h"
#include "schedule/schedulesetup.h"
#include "widgets/guard.h"

namespace quorbel {

class TCompareHub;

// The new loan of a refinancing as a schedule's setup: the old one's home costs, the
// offer's points and fees, named after what it replaces.
ScheduleSetup RefinancedSetup(const ScheduleSetup& Old, const Refinancing& R, const RefinanceOffer& Offer,
                              const NumberLocale& Locale);

class TfrmRefinance : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kHelpContext = 91;

  // A window of its own over From, which owns it; Hub outlives it. Refinances from the
  // first payment after today.
  TfrmRefinance(TfrmSchedule& From, TCompareHub& Hub, const NumberLocale& Locale);
  ~TfrmRefinance() override;

  TfrmSchedule* Schedule() const { return Old; }
  int32_t FromPayment() const { return FFrom; }
  const RefinanceOffer& Offer() const { return FOffer; }
  // The refinancing as it stands; none while the schedule gives none (lblVerdict says why).
  const std::optional<Refinancing>& Result() const { return FResult; }
  // The new loan as a schedule; only while there is a result.
  ScheduleSetup NewSetup() const;

  // Handlers.
  void InputExit();
  void btnOpenScheduleClick();
  void btnAddToComparisonClick();
  void btnHelpClick();
  void btnCloseClick();

 private:
  void ConnectHandlers();
  // Reads the fields; false, told why, when one holds nothing usable.
  bool ReadInputs(int32_t& From, RefinanceOffer& Offer);
  // Refinances From with Offer; true when it gives a refinancing, else the message in Problem.
  bool Calculate(int32_t From, const RefinanceOffer& Offer, QString& Problem);
  void ShowInputs();
  void ShowResult(const QString& Problem = {});
  void ScheduleChanged();
  TfrmSchedule* OpenNew();

  QPointer<TfrmSchedule> Old;
  TCompareHub& Hub;
  NumberLocale Loc;  // first of what the edits keep a reference to
  RefinanceControls Ui;
  HandlerGuard Guard{this};
  int32_t FFrom = 1;
  RefinanceOffer FOffer;
  std::optional<Refinancing> FResult;
  QPointer<TfrmSchedule> Opened;  // the new loan's schedule window, once opened
  ScheduleSetup OpenedSetup;      // what it was opened with
  bool Showing = false;           // the fields are being set
};

}  // namespace quorbel
