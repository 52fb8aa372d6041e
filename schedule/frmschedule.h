// The amortization schedule of one loan: payment by payment what is paid, how it splits
// into interest and principal and what is still owed, paid monthly or more often, with
// the interest compounded as the lender does, rate changes, an interest-only start,
// extra payments and lump sums, and how all of it compares with the plain monthly
// schedule; exported, copied and printed. Modeless; each window keeps its own setup.
#pragma once

#include <QDateTime>
#include <QWidget>
#include <cstdint>
#include <exception>
#include <vector>

#include "engine/modes.h"
#include "engine/numtext.h"
#include "engine/schedule.h"
#include "report/paymentchart.h"
#include "schedule/frmschedule_controls.h"
#include "schedule/schedulecase.h"
#include "schedule/schedulepages.h"
#include "schedule/schedulesetup.h"
#include "widgets/guard.h"

class QAction;
class QLineEdit;

namespace quorbel {

class TScheduleModel;
class TScheduleTotalsModel;

class TfrmSchedule : public QWidget {
  Q_OBJECT

 public:
  // The help file's topics of the window, of its payment plans, of the home's costs and
  // of loan files.
  static constexpr int kHelpContext = 80;
  static constexpr int kPlansHelpContext = 81;
  static constexpr int kCostsHelpContext = 82;
  static constexpr int kFilesHelpContext = 83;

  // The schedule of Case with the first payment and the plan last chosen (Context);
  // where the plan gives none, monthly. Context outlives the window. Throws
  // EScheduleError when Case gives no schedule.
  TfrmSchedule(const LoanCase& Case, ScheduleContext& Context, const NumberLocale& Locale,
               QWidget* Parent = nullptr);
  // The schedule of Setup as it is. Throws EScheduleError when it gives none.
  TfrmSchedule(const ScheduleSetup& Setup, ScheduleContext& Context, const NumberLocale& Locale,
               QWidget* Parent = nullptr);
  ~TfrmSchedule() override;

  // Everything the window's inputs stand for, as they stand.
  const ScheduleSetup& Setup() const { return FSetup; }
  // Shows Setup instead; false, told why, when it gives no schedule (the window keeps
  // what it had).
  bool SetSetup(const ScheduleSetup& Setup);
  // The case the window was opened for, as the main window handed it over.
  const LoanCase& Case() const { return FCase; }
  // The schedule as it stands, and the plain monthly schedule of the same case.
  const ScheduleTerms& Terms() const { return FTerms; }
  const std::vector<ScheduleRow>& Rows() const { return FRows; }
  const std::vector<ScheduleRow>& PlainRows() const { return FPlainRows; }
  // What the home costs with the schedule as it stands.
  const CostSummary& Costs() const { return FCosts; }
  TScheduleModel& Model() const { return *FModel; }

  // What the export, the clipboard and the printer get: the table as it is shown.
  QByteArray CsvBytes() const;
  // The rows selected in the table, or all when none is, with the headings.
  QString ClipboardText() const;
  ScheduleReport Report() const;
  PreparedPages PreparePages(QSizeF PageSize, const QDateTime& Now) const;
  // What a saved file is offered as, without its extension.
  QString FileName() const;

  // The loan file the window shows, as an absolute path; empty: none yet.
  const QString& FilePath() const { return FFilePath; }
  // Setup() is what the file at Path holds: the title names it, and changes from now on
  // are the unsaved changes of that file.
  void SetFile(const QString& Path);
  // Whether the setup differs from its file's (false without a file).
  bool IsModified() const;
  // Saves the setup in its file, or asks for one first; false when it was not saved
  // (cancelled, or told why).
  bool Save();
  bool SaveAs();

  // Handlers.
  void edtFirstPaymentChange();
  void cbFrequencyChange();
  void cbCompoundingChange();
  void edtInterestOnlyExit();
  // A cost's field left (or Enter pressed in it) after typing.
  void CostExit(QLineEdit* Field);
  void cbPropertyTaxPerChange();
  void lstRateChangesSelect();
  void btnRateAddClick();
  void btnRateChangeClick();
  void btnRateRemoveClick();
  void btnArmSetClick();
  void lstExtrasSelect();
  void edtExtraEdited();
  void edtExtraExit();
  void edtExtraFromExit();
  void cbExtraEveryChange();
  void btnExtraAddClick();
  void btnExtraChangeClick();
  void btnExtraRemoveClick();
  void edtPayoffByChange();
  void btnAddNeededClick();
  void lstLumpSumsSelect();
  void btnLumpAddClick();
  void btnLumpChangeClick();
  void btnLumpRemoveClick();
  void rgLumpEffectClick();
  void rgViewClick();
  void btnCopyClick();
  void btnExportCsvClick();
  void btnSaveChartClick();
  void btnPrintClick();
  void btnCompareClick();
  void btnRefinanceClick();
  void btnHelpClick();
  void btnCloseClick();
  void edtNameEdited();
  void btnSaveClick();
  void btnSaveAsClick();

 signals:
  // The setup changed: by the user or by SetSetup.
  void SetupChanged();

 protected:
  // A loan file with unsaved changes asks whether to save them first.
  void closeEvent(QCloseEvent* Event) override;
  void changeEvent(QEvent* Event) override;

 private:
  void Build();
  void ConnectHandlers();
  void FitScreen();
  // Takes Candidate when it gives a schedule, showing it everywhere; else tells why and
  // puts the controls back as they were. True when taken.
  bool Apply(const ScheduleSetup& Candidate);
  void Calculate(const ScheduleSetup& Candidate);
  void ShowSetup();
  // The plan's own controls only: the schedule has not changed.
  void ShowInputs();
  void ShowCase();
  void ShowTitle();
  bool SaveTo(const QString& Path);
  // A value being typed is taken first, as leaving its field takes it, so the file holds
  // what the window shows; false when it was refused (and told).
  bool TakeEditedField();
  // Asks where to save, then saves there.
  bool AskAndSave();
  // Saves, discards or keeps the window open, as the user answers; true: it may close.
  bool AskToSave();
  void ShowTotals();
  void ShowLists();
  void ShowChart();
  void FillChart() const;
  void ShowExtraNeeded();
  void ShowCostInputs();
  void ShowCosts();
  void SizeColumns();
  void Remember();
  void RememberCosts();
  // The last payment a payment number may name: the term's, or the longest schedule's.
  int32_t LastPayment() const;
  // The entries of the edits; false, once told why, when they name none.
  bool LumpOfEdits(LumpSum& Lump);
  bool RateOfEdits(RateChange& Change);
  bool ExtraOfEdits(ExtraPayment& Extra);
  // A payment number of Edit from 1 to LastPayment(); false, told with What, when not.
  bool PaymentOfEdit(TFnpNumericEdit* Edit, const QString& What, int32_t& Payment);

  NumberLocale Loc;  // first: the edits keep a reference to it
  ScheduleControls Ui;
  // Every handler runs under it; what they throw is told in this window.
  HandlerGuard Guard{this};
  ScheduleContext& Ctx;
  LoanCase FCase;
  ScheduleSetup FSetup;
  ScheduleTerms FTerms;
  std::vector<ScheduleRow> FRows, FPlainRows;
  CostSummary FCosts;
  TScheduleModel* FModel = nullptr;
  TScheduleTotalsModel* FTotalsModel = nullptr;
  QAction* actCopy = nullptr;
  int64_t NeededCents = -1;         // the extra that pays off by edtPayoffBy's date; -1: none
  mutable bool ChartStale = false;  // the charts show an older schedule
  // Whether the extra's text was no amount when last typed into, and the last good
  // payment its extra starts with.
  bool ExtraTextBad = false;
  int32_t ExtraFromKept = 1;
  // The costs' fields typed into since they were last taken, each with whether its text
  // was no amount when last typed into.
  std::vector<std::pair<QLineEdit*, bool>> CostsTyped;
  bool Showing = false;  // the controls are being set from the setup
  QString FFilePath;
  ScheduleSetup FSaved;  // what the file holds
};

// Opens the schedule window of Case (or Setup) over Parent and returns it; or, when it
// gives no schedule, tells why (through the message presenter) and returns null.
TfrmSchedule* OpenSchedule(const LoanCase& Case, ScheduleContext& Context, const NumberLocale& Locale,
                           QWidget* Parent);
TfrmSchedule* OpenSchedule(const ScheduleSetup& Setup, ScheduleContext& Context, const NumberLocale& Locale,
                           QWidget* Parent);
// Opens the loan file at Path in a schedule window of its own over Parent and returns it;
// or, when the file cannot be opened, tells why (through the message presenter) and
// returns null.
TfrmSchedule* OpenLoanFile(const QString& Path, ScheduleContext& Context, const NumberLocale& Locale,
                           QWidget* Parent);

}  // namespace quorbel
