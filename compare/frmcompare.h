// The comparison window: two to six loans side by side, a column each, every figure with
// its difference to the reference loan, the balances and the costs so far of all of them
// charted on one calendar, and where one overtakes the other. A loan added from a schedule
// window follows that window's changes while it is open. Copied, exported and printed.
#pragma once

#include <QDateTime>
#include <QPointer>
#include <QWidget>
#include <exception>
#include <vector>

#include "compare/comparison.h"
#include "compare/frmcompare_controls.h"
#include "engine/numtext.h"
#include "report/paymentchart.h"
#include "schedule/frmschedule.h"
#include "schedule/schedulepages.h"
#include "widgets/guard.h"

class QAction;

namespace quorbel {

class TCompareHub;
class TCompareModel;

class TfrmCompare : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kHelpContext = 90;

  // Hub outlives the window.
  TfrmCompare(TCompareHub& Hub, const NumberLocale& Locale, QWidget* Parent = nullptr);
  ~TfrmCompare() override;

  // Adds the loan of Window, which its column follows while the window is open. True when
  // it is compared (it was already); false, told why, when there is no room for it.
  bool AddSchedule(TfrmSchedule* Window);
  // Adds the loan of the loan file at Path; the schedule window that shows the file
  // instead, where one is open. False, told why, when the file cannot be read or there is
  // no room.
  bool AddLoanFile(const QString& Path);
  void RemoveLoan(int Index);
  void SetReference(int Index);

  int Count() const { return static_cast<int>(Loans.size()); }
  int Reference() const { return Ref; }
  const std::vector<ComparedLoan>& Compared() const { return Loans; }
  // The schedule window a column follows; none once it has closed.
  TfrmSchedule* WindowOf(int Index) const;
  // The loan file a column was read from; empty for a schedule window's.
  QString FileOf(int Index) const;
  bool Holds(const TfrmSchedule* Window) const;

  QByteArray CsvBytes() const;
  QString ClipboardText() const;
  ScheduleReport Report() const;
  PreparedPages PreparePages(QSizeF PageSize, const QDateTime& Now) const;
  QString FileName() const;

  // Handlers.
  void mnuAddShow();
  void mnuAddLoanFileClick();
  void btnRemoveClick();
  void cbReferenceChange();
  void btnCopyClick();
  void btnExportCsvClick();
  void btnPrintClick();
  void btnHelpClick();
  void btnCloseClick();

 protected:
  void showEvent(QShowEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  void ConnectHandlers();
  void FitScreen();
  void Follow(size_t Index);
  void ScheduleChanged(TfrmSchedule* Window);
  void Show();
  void SizeColumns();
  void ShowHeaderMenu(const QPoint& Pos);
  // The schedule window of a column brought to the front: a loan file's opened, which the
  // column follows from then on.
  void ShowScheduleOf(int Column);
  // The column chosen in the table; -1 for none.
  int ChosenColumn() const;

  TCompareHub& Hub;
  NumberLocale Loc;  // before the controls: the charts keep a reference to it
  CompareControls Ui;
  HandlerGuard Guard{this};
  TCompareModel* FModel = nullptr;
  QAction* actCopy = nullptr;
  QAction* actRemove = nullptr;  // Delete in the table
  std::vector<ComparedLoan> Loans;
  std::vector<QPointer<TfrmSchedule>> Windows;  // beside Loans: the window each follows
  std::vector<QString> Files;                   // and the loan file each was read from
  int Ref = 0;
  std::vector<int> ContentWidths;  // each column's, as its texts need
  bool Sized = false;              // the window has taken its first size
};

}  // namespace quorbel
