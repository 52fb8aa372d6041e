// The main window: inputs, increments, the spread grid, toolbar, menus and status bar.
#pragma once

#include <QMainWindow>
#include <exception>
#include <memory>

#include "config/quorbel_config.h"
#include "engine/numtext.h"
#include "engine/spread.h"
#include "main/frmmain_controls.h"
#include "report/chartsource.h"
#include "schedule/schedulecase.h"
#include "widgets/guard.h"

namespace quorbel {

class ChartPrinting;
class TCompareHub;
class TfrmSchedule;
class THelpSystem;
struct LinkLaunchers;
class THintTracker;
class UpdateCheck;

class TfrmMain : public QMainWindow, public SpreadView, public ChartSource {
  Q_OBJECT

 public:
  // An empty AppDirOverride means the folder of the running executable.
  explicit TfrmMain(const QString& AppDirOverride = QString(), QWidget* Parent = nullptr);
  ~TfrmMain() override;

  const QString& AppDir() const { return FAppDir; }
  QString HelpFile() const { return FHelpFile; }
  CalcState& State() { return St; }
  const CalcState& State() const { return St; }
  const NumberLocale& Locale() const override { return Loc; }
  QString StatusText() const;

  // Components that live as long as the window.
  ChartPrinting& Printing() { return *FPrinting; }
  // What the schedule windows share: the printer, help, the remembered first payment.
  ScheduleContext& Schedules() { return FSchedules; }
  // The comparison and the refinance views of the schedule windows.
  TCompareHub& Comparisons() { return *FCompare; }
  THelpSystem& Help() { return *FHelp; }
#if QUORBEL_UPDATE_CHECK
  // The update check, made (its module loaded) at the first check; none, once the user has
  // been told why, when the module is missing or does not load.
  UpdateCheck* Updates();
#endif
  const LinkLaunchers& Links() const { return *FLinks; }

  // Reports an error that no handler caught; a math error also resets the mode's inputs
  // and the grid and recalculates. Never throws.
  void AppOnException(std::exception_ptr E);

  // SpreadView (the calculators) and ChartSource (the payment chart).
  int CalculateIndex() const override;
  int StepIndex(Quantity Which) const override;
  long double Value(Quantity Which) const override;
  std::string Text(Quantity Which) const override;
  void SetCell(int Col, int Row, std::string_view Text) override;
  void SetValue(Quantity Which, long double Value) override;
  void SetTotalPaid(long double Value) override;
  void SetInterestPaid(long double Value) override;
  void HighlightCentre() override;
  int GridRowCount() const override;
  QString GridCell(int Col, int Row) const override;
  long double TotalPaidValue() const override;
  long double InterestPaidValue() const override;
  QString StepText(Quantity Which) const override;

 public slots:
  void RecalculateSpread();
  void rgCalculateClick();
  void FormActivate();
  void grdSpreadMouseMove(Qt::KeyboardModifiers Shift, int X, int Y);
  void CleanGrid();
  void grdSpreadClick();
  void DisplayHint(const QString& LongHint);
  void ApplicationActivate();
  void AllowPrinting() override;
  void DisallowPrinting();
  void edtTermInvalidEntry();
  void mnuFileExitClick();

  // Handlers whose bodies come with the printing, update, information and help areas.
  void mnuFilePrintClick();
  void mnuFilePrinterSetupClick();
#if QUORBEL_UPDATE_CHECK
  void ShowUpdate();
#endif
  void ShowAbout();
  void ShowDisclaim();
  void mnuHelpContentsClick();
  void mnuHelpSearchClick();
  void mnuHelpHowClick();
  void mnuInternetWebHomeClick();
  void mnuInternetWebFreewareClick();
  void mnuInternetWebSuggestClick();
  void mnuInternetEmailSuggestClick();
  void mnuInternetEmailSupportClick();
  // One item per other product of the maker; Index into quorbel::config::Products.
  void mnuInternetDownloadClick(int Index);

  // The amortization schedule of the user's case or of a grid cell, and the grid's copy
  // and export.
  void mnuFileScheduleClick();
  // The comparison of the open schedule windows.
  void mnuFileCompareClick();
  void mnuPopScheduleClick();
  void grdSpreadDblClick(int Col, int Row);
  void mnuPopCopyClick();
  void mnuFileExportGridClick();
  // Opens the schedule of grid cell (Col, Row), or tells why the cell has none.
  void ShowSchedule(int Col, int Row);

  // Loan files: each in a schedule window of its own (one already open comes to the
  // front); a file that cannot be opened is told. The window shown last, or null.
  void mnuFileOpenLoanClick();
  void mnuFileRecentClick(int Index);
  TfrmSchedule* OpenLoanFile(const QString& Path);
  TfrmSchedule* OpenLoanFiles(const QStringList& Paths);
  // The loan files opened or saved last, the latest first.
  const QStringList& RecentFiles() const { return FRecentFiles; }

 signals:
  // The window has been closed; the program ends.
  void Closed();

 protected:
  void closeEvent(QCloseEvent* Event) override;
  bool event(QEvent* Event) override;

 private:
  // Every handler to its control; the controls are built apart (frmmain_controls).
  void ConnectHandlers();
  void FormCreate();
  void FormClose();
  void HelpQuit();
  void SaveValuesAtExit();
  void ResetInputsAfterMathError();
  void SelectFocusedField();
  // Takes the loan field being edited, if any, as leaving it does; false when its text
  // was refused.
  bool TakeEditedField();
  // The loan field that has the focus, if any.
  QLineEdit* EditedField() const;
  void OnFocusWindowChanged(QWindow* Window);

  void CreateComponents();

  NumberLocale Loc;  // first: the edits keep a reference to it
  MainControls Ui;
  // Every handler runs under it; what they throw goes to AppOnException.
  HandlerGuard Guard{this};
  CalcState St;
  QString FAppDir;
  QString FHelpFile;
  THintTracker* Hints = nullptr;
  bool Closing = false;
  bool IconGiven = false;
  bool EverActivated = false;
  bool LastFocusWasOther = false;
  bool LastFocusWasModal = false;
  std::unique_ptr<ChartPrinting> FPrinting;
  THelpSystem* FHelp = nullptr;
#if QUORBEL_UPDATE_CHECK
  std::unique_ptr<UpdateCheck> FUpdates;  // behind Updates()
#endif
  std::unique_ptr<LinkLaunchers> FLinks;
  // Set when the program ends to run an update: the last values are not written then.
  bool EndingForUpdate = false;
  ScheduleContext FSchedules;
  std::unique_ptr<TCompareHub> FCompare;  // after FSchedules, which it hooks into
  // The grid cell the popup menu was opened over; -1 when it was not over a cell.
  int PopupCol = -1, PopupRow = -1;
  void PreparePopup(QWidget* Over, const QPoint& Pos);
  // Closes every schedule window; false when one stays open (its changes kept).
  bool CloseSchedules();
  QStringList FRecentFiles;
  void LoanFileUsed(const QString& Path);
  void KeepRecentFiles(const QStringList& Files);
};

}  // namespace quorbel
