// The amortization schedule of one loan: month by month what is paid, how it splits into
// interest and principal and what is still owed, with extra payments and lump sums and
// what they save, exported, copied and printed. Modeless; each window keeps its own loan.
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
#include "widgets/guard.h"

class QAction;

namespace quorbel {

class TScheduleModel;

class TfrmSchedule : public QWidget {
  Q_OBJECT

 public:
  // The help file's topic of the window.
  static constexpr int kHelpContext = 80;

  // Context outlives the window. Throws EScheduleError when Case gives no schedule.
  TfrmSchedule(const LoanCase& Case, ScheduleContext& Context, const NumberLocale& Locale,
               QWidget* Parent = nullptr);
  ~TfrmSchedule() override;

  const LoanCase& Case() const { return FCase; }
  // The schedule as it stands, with the extras and lump sums, and without them.
  const ScheduleTerms& Terms() const { return FTerms; }
  const std::vector<ScheduleRow>& Rows() const { return FRows; }
  const std::vector<ScheduleRow>& PlainRows() const { return BaseRows; }
  TScheduleModel& Model() const { return *FModel; }

  // What the export, the clipboard and the printer get: the table as it is shown.
  QByteArray CsvBytes() const;
  // The rows selected in the table, or all when none is, with the headings.
  QString ClipboardText() const;
  ScheduleReport Report() const;
  PreparedPages PreparePages(QSizeF PageSize, const QDateTime& Now) const;

  // Handlers.
  void Recalculate();
  void edtFirstPaymentChange();
  void edtExtraEdited();
  void edtExtraExit();
  void edtExtraFromEdited();
  void edtExtraFromInvalidEntry();
  void edtExtraFromExit();
  void lstLumpSumsSelect();
  void btnLumpAddClick();
  void btnLumpChangeClick();
  void btnLumpRemoveClick();
  void rgViewClick();
  void btnCopyClick();
  void btnExportCsvClick();
  void btnSaveChartClick();
  void btnPrintClick();
  void btnHelpClick();
  void btnCloseClick();

 private:
  void ConnectHandlers();
  void ShowCase();
  void ShowTotals();
  void ShowLumpSums();
  void ShowChart();
  void SizeColumns();
  void ReportError(std::exception_ptr E);
  // The last payment a payment number may name: the term's, or the longest schedule's.
  int32_t LastMonth() const;
  // The lump sum of the two edits; false, once told why, when they name none.
  bool LumpOfEdits(LumpSum& Lump);
  bool HasExtras() const;
  // The window's extra payment, the one entry of FTerms.Extras.
  ExtraPayment& Extra() { return FTerms.Extras.front(); }
  const ExtraPayment& Extra() const { return FTerms.Extras.front(); }

  NumberLocale Loc;  // first: the edits keep a reference to it
  ScheduleControls Ui;
  // Every handler runs under it; what they throw is told in this window.
  HandlerGuard Guard{this};
  ScheduleContext& Ctx;
  LoanCase FCase;
  ScheduleTerms Base;    // the case as it is
  ScheduleTerms FTerms;  // with the extras and lump sums
  std::vector<ScheduleRow> BaseRows, FRows;
  TScheduleModel* FModel = nullptr;
  QAction* actCopy = nullptr;
  // Whether the extra's text was no amount when last typed into.
  bool ExtraTextBad = false;
  int32_t ExtraFromKept = 1;
};

// Opens the schedule window of Case over Parent and returns it; or, when the case gives no
// schedule, tells why (through the message presenter) and returns null.
TfrmSchedule* OpenSchedule(const LoanCase& Case, ScheduleContext& Context, const NumberLocale& Locale,
                           QWidget* Parent);

}  // namespace quorbel
