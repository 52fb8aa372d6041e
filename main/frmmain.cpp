#include "main/frmmain.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include "compare/comparehub.h"
#include "config/quorbel_config.h"
#include "config/settingtext.h"
#include "engine/finance.h"
#include "info/aboutbox.h"
#include "info/frmdisclaim.h"
#include "info/help.h"
#include "info/links.h"
#include "main/datafiles.h"
#include "main/gridexport.h"
#include "main/lastvalues.h"
#include "main/recentfiles.h"
#include "main/updatesequence.h"
#include "report/chartprinting.h"
#include "schedule/csvfile.h"
#include "schedule/frmschedule.h"
#if QUORBEL_UPDATE_CHECK
#include "update/updatecheck.h"
#endif
#include "widgets/colours.h"
#include "widgets/guard.h"
#include "widgets/hints.h"
#include "widgets/msgpresenter.h"
#include "widgets/numedit.h"
#include "widgets/picturebutton.h"
#include "widgets/radiogroup.h"
#include "widgets/stringaligngrid.h"

namespace quorbel {
namespace {

const QString kMathErrorText = QStringLiteral(
    "Valid results cannot be calculated using\n\rthe variables you have entered.\n\r\n\r"
    "Please try again with reasonable values.");
const QString kOtherErrorText = QStringLiteral("An unidentified error has occurred.");

// Look of one of the four fields as the result or as an input of a mode.
void SetRole(QLineEdit* Edit, bool Result, const QString& HintText) {
  SetBaseColour(Edit, Result ? MainControls::kYellow : MainControls::kWhite);
  Edit->setReadOnly(Result);
  Edit->setFocusPolicy(Result ? Qt::ClickFocus : Qt::StrongFocus);
  SetHint(Edit, HintText);
}

}  // namespace

TfrmMain::TfrmMain(const QString& AppDirOverride, QWidget* Parent)
    : QMainWindow(Parent), Loc(NumberLocale::FromSystem()) {
  setObjectName(QStringLiteral("frmMain"));
  Guard.SetErrorHandler([this](std::exception_ptr E) { AppOnException(E); });
  FAppDir = AppDirOverride;
  CreateControls(*this, Loc, Ui);
  CreateMenus(*this, Ui);
  ConnectHandlers();
  CreateComponents();
  FormCreate();
}

TfrmMain::~TfrmMain() {
  // The comparison and the schedule windows share this window's members: they go first.
  FCompare.reset();
  for (TfrmSchedule* W : findChildren<TfrmSchedule*>(Qt::FindDirectChildrenOnly)) delete W;
}

void TfrmMain::CreateComponents() {
  FPrinting = std::make_unique<ChartPrinting>(this);
  FPrinting->SetErrorHandler([this](std::exception_ptr E) { AppOnException(E); });
  FHelp = new THelpSystem(this);
  FLinks = std::make_unique<LinkLaunchers>(CreateLinks(this));
  FSchedules.Printing = FPrinting.get();
  FSchedules.Help = [this](int Topic) { FHelp->Context(Topic); };
  FCompare = std::make_unique<TCompareHub>(*this, FSchedules, Loc);
  FSchedules.FileUsed = [this](const QString& Path) { LoanFileUsed(Path); };
}

void TfrmMain::ConnectHandlers() {
  Guard.Wire(Ui.Inputs.edtLoan, &TNumEdit::Exited, this, &TfrmMain::RecalculateSpread);
  Guard.Wire(Ui.Inputs.edtTerm, &TFnpNumericEdit::InvalidEntry, this, &TfrmMain::edtTermInvalidEntry);
  Guard.Wire(Ui.Inputs.edtTerm, &TFnpNumericEdit::Exited, this, &TfrmMain::RecalculateSpread);
  Guard.Wire(Ui.Inputs.edtInterest, &TFnpNumericEdit::Exited, this, &TfrmMain::RecalculateSpread);
  Guard.Wire(Ui.Inputs.edtPayment, &TNumEdit::Exited, this, &TfrmMain::RecalculateSpread);
  Guard.Wire(Ui.Increments.rgInterest, &TRadioGroup::Clicked, this, &TfrmMain::RecalculateSpread);
  Guard.Wire(Ui.Increments.rgLoan, &TRadioGroup::Clicked, this, &TfrmMain::RecalculateSpread);
  Guard.Wire(Ui.Increments.rgPayments, &TRadioGroup::Clicked, this, &TfrmMain::RecalculateSpread);
  Guard.Wire(Ui.Inputs.rgCalculate, &TRadioGroup::Clicked, this, &TfrmMain::rgCalculateClick);
  Guard.Wire(Ui.Grid.grdSpread, &TStringAlignGrid::Clicked, this, &TfrmMain::grdSpreadClick);
  Guard.Wire(Ui.Grid.grdSpread, &TStringAlignGrid::MouseMoved,
             [this](Qt::KeyboardModifiers S, int X, int Y) { grdSpreadMouseMove(S, X, Y); });
  Guard.Wire(Ui.Toolbar.btnPrint, &QToolButton::clicked, this, &TfrmMain::mnuFilePrintClick);
  Guard.Wire(Ui.Toolbar.btnPrinterSetup, &QToolButton::clicked, this, &TfrmMain::mnuFilePrinterSetupClick);
  Guard.Wire(Ui.Toolbar.btnDisclaim, &QToolButton::clicked, this, &TfrmMain::ShowDisclaim);
#if QUORBEL_UPDATE_CHECK
  Guard.Wire(Ui.Toolbar.btnUpdate, &QToolButton::clicked, this, &TfrmMain::ShowUpdate);
#endif
  Guard.Wire(Ui.Toolbar.btnHelp, &QToolButton::clicked, this, &TfrmMain::mnuHelpContentsClick);
  Guard.Wire(Ui.Toolbar.btnExit, &QToolButton::clicked, this, &TfrmMain::mnuFileExitClick);

  Guard.Wire(Ui.Menus.mnuFilePrintSetup, &QAction::triggered, this, &TfrmMain::mnuFilePrinterSetupClick);
  Guard.Wire(Ui.Menus.mnuFilePrint, &QAction::triggered, this, &TfrmMain::mnuFilePrintClick);
  Guard.Wire(Ui.Menus.mnuFileExit, &QAction::triggered, this, &TfrmMain::mnuFileExitClick);
  Guard.Wire(Ui.Menus.mnuInternetWebHome, &QAction::triggered, this, &TfrmMain::mnuInternetWebHomeClick);
  Guard.Wire(Ui.Menus.mnuInternetWebFreeware, &QAction::triggered, this,
             &TfrmMain::mnuInternetWebFreewareClick);
  Guard.Wire(Ui.Menus.mnuInternetWebSuggest, &QAction::triggered, this,
             &TfrmMain::mnuInternetWebSuggestClick);
  Guard.Wire(Ui.Menus.mnuInternetEmailSuggest, &QAction::triggered, this,
             &TfrmMain::mnuInternetEmailSuggestClick);
  Guard.Wire(Ui.Menus.mnuInternetEmailSupport, &QAction::triggered, this,
             &TfrmMain::mnuInternetEmailSupportClick);
  for (int Index = 0; Index < static_cast<int>(Ui.Menus.mnuInternetDownloadItems.size()); ++Index)
    Guard.Wire(Ui.Menus.mnuInternetDownloadItems[static_cast<size_t>(Index)], &QAction::triggered,
               [this, Index] { mnuInternetDownloadClick(Index); });
#if QUORBEL_UPDATE_CHECK
  Guard.Wire(Ui.Menus.mnuInternetUpdate, &QAction::triggered, this, &TfrmMain::ShowUpdate);
#endif
  Guard.Wire(Ui.Menus.mnuHelpContents, &QAction::triggered, this, &TfrmMain::mnuHelpContentsClick);
  Guard.Wire(Ui.Menus.mnuHelpSearch, &QAction::triggered, this, &TfrmMain::mnuHelpSearchClick);
  Guard.Wire(Ui.Menus.mnuHelpHow, &QAction::triggered, this, &TfrmMain::mnuHelpHowClick);
  Guard.Wire(Ui.Menus.mnuHelpEmailSupport, &QAction::triggered, this,
             &TfrmMain::mnuInternetEmailSupportClick);
#if QUORBEL_UPDATE_CHECK
  Guard.Wire(Ui.Menus.mnuHelpUpdate, &QAction::triggered, this, &TfrmMain::ShowUpdate);
#endif
  Guard.Wire(Ui.Menus.mnuHelpAbout, &QAction::triggered, this, &TfrmMain::ShowAbout);
  Guard.Wire(Ui.Menus.mnuPopPrint, &QAction::triggered, this, &TfrmMain::mnuFilePrintClick);
  Guard.Wire(Ui.Menus.mnuPopAbout, &QAction::triggered, this, &TfrmMain::ShowAbout);
  Guard.Wire(Ui.Menus.mnuPopExit, &QAction::triggered, this, &TfrmMain::mnuFileExitClick);
  // The popup menu belongs to the panels, the groups and the grid.
  for (QWidget* W : std::initializer_list<QWidget*>{
           Ui.Inputs.Panel1, Ui.Toolbar.Panel2, Ui.Increments.rgInterest, Ui.Increments.rgLoan,
           Ui.Increments.rgPayments, Ui.Inputs.rgCalculate, Ui.Grid.grdSpread}) {
    W->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(W, &QWidget::customContextMenuRequested, this, [this, W](const QPoint& Pos) {
      PreparePopup(W, Pos);
      Ui.Menus.mnuPop->popup(W->mapToGlobal(Pos));
    });
  }
  Guard.Wire(Ui.Toolbar.btnSchedule, &QToolButton::clicked, this, &TfrmMain::mnuFileScheduleClick);
  Guard.Wire(Ui.Menus.mnuFileSchedule, &QAction::triggered, this, &TfrmMain::mnuFileScheduleClick);
  Guard.Wire(Ui.Menus.mnuFileCompare, &QAction::triggered, this, &TfrmMain::mnuFileCompareClick);
  Guard.Wire(Ui.Menus.mnuFileExportGrid, &QAction::triggered, this, &TfrmMain::mnuFileExportGridClick);
  Guard.Wire(Ui.Menus.mnuFileOpenLoan, &QAction::triggered, this, &TfrmMain::mnuFileOpenLoanClick);
  Guard.Wire(Ui.Menus.mnuPopSchedule, &QAction::triggered, this, &TfrmMain::mnuPopScheduleClick);
  Guard.Wire(Ui.Menus.mnuPopCopy, &QAction::triggered, this, &TfrmMain::mnuPopCopyClick);
  Guard.Wire(Ui.Grid.grdSpread, &TStringAlignGrid::DoubleClicked,
             [this](int Col, int Row) { grdSpreadDblClick(Col, Row); });
  // The keyboard's double click: the grid's current cell.
  Guard.Wire(Ui.Grid.actGridSchedule, &QAction::triggered,
             [this] { ShowSchedule(Ui.Grid.grdSpread->CurrentCol(), Ui.Grid.grdSpread->CurrentRow()); });
}

void TfrmMain::FormCreate() {
  // Caption and the program folder.
  setWindowTitle(config::Text(config::Title) + QStringLiteral(", ") + config::Text(config::ProgramVersion));
  if (FAppDir.isEmpty()) FAppDir = QCoreApplication::applicationDirPath();
  if (!FAppDir.endsWith(QLatin1Char('/'))) FAppDir += QLatin1Char('/');

  // The last values, into the state and the four fields (the state starts in the
  // payment mode, with no step captions yet).
  const LastValuesRead Read = ReadLastValues(LastValuesReadFolder(FAppDir), Loc);
  St.LastLoan = Read.Values.Loan;
  St.LastInterest = Read.Values.Interest;
  St.LastTerm = Read.Values.Term;
  St.LastPayment = Read.Values.Payment;
  FSchedules.FirstPayment = Read.Values.FirstPayment;
  FSchedules.Frequency = Read.Values.Frequency;
  FSchedules.Compound = Read.Values.Compound;
  KeepRecentFiles(ReadRecentFiles(LastValuesReadFolder(FAppDir)));
  FSchedules.Costs = Read.Values.Costs;
  FSchedules.PropertyTaxPercent = Read.Values.PropertyTaxPercent;
  Ui.Inputs.edtLoan->SetValue(St.LastLoan);
  Ui.Inputs.edtInterest->SetValue(St.LastInterest);
  Ui.Inputs.edtTerm->SetValue(St.LastTerm);
  Ui.Inputs.edtPayment->SetValue(St.LastPayment);
  if (!Read.Problems.isEmpty()) {
    // Told once the program is up; the values in question have taken their defaults.
    const QStringList Problems = Read.Problems;
    QTimer::singleShot(0, this, [this, Problems] {
      for (const QString& Problem : Problems) ShowInformation(this, Problem);
      SelectFocusedField();
    });
  }

  // Printing and the centre highlight.
  AllowPrinting();
  HighlightCentre();

  // The application-wide handlers: errors of windows without a handler of their own,
  // hints and activation.
  SetProgramErrorHandler(this, [this](std::exception_ptr E) { AppOnException(E); });
  Hints = new THintTracker(this);
  Guard.Wire(Hints, &THintTracker::HintChanged, [this](const QString& Hint) { DisplayHint(Hint); });
  Guard.Wire(qApp, &QGuiApplication::applicationStateChanged, [this](Qt::ApplicationState S) {
    if (S == Qt::ApplicationActive) ApplicationActivate();
  });
  Guard.Wire(qApp, &QGuiApplication::focusWindowChanged, [this](QWindow* W) { OnFocusWindowChanged(W); });
  Ui.Status.StatusText->setText(
      QStringLiteral(" Welcome to %1 by %2!").arg(config::Text(config::Title), config::Text(config::Maker)));

  // Help file and the grid's hint pause.
  FHelpFile = FindHelpFile(FAppDir);
  FHelp->SetHelpFile(FHelpFile);
  Ui.Grid.grdSpread->SetHintPause(500);

  // The window opens centred on the screen.
  const int MenuHeight = menuBar()->sizeHint().height();
  setFixedSize(612, 434 + MenuHeight);
  if (QScreen* Screen = QGuiApplication::primaryScreen()) {
    const QRect Avail = Screen->availableGeometry();
    move(Avail.left() + std::max(0, (Avail.width() - width()) / 2),
         Avail.top() + std::max(0, (Avail.height() - height()) / 2));
  }
  Ui.Inputs.edtLoan->setFocus();

  // The first calculation, always in the payment mode.
  Guard.Run([this] { RecalculateSpread(); });
}

// ---------------------------------------------------------------- calculation

void TfrmMain::RecalculateSpread() {
  if (const ModeRow* M = FindMode(St.CalcMode)) RunSpread(M->Id, St, *this, Loc);
}

int TfrmMain::CalculateIndex() const { return Ui.Inputs.rgCalculate->ItemIndex(); }

int TfrmMain::StepIndex(Quantity Which) const {
  const TRadioGroup* Group = Ui.Increments.Group(Which);
  return Group ? Group->ItemIndex() : -1;
}

// The loan and the payment are amount fields, the rate and the term numeric ones.
long double TfrmMain::Value(Quantity Which) const {
  const QLineEdit* Field = Ui.Inputs.Field(Which);
  if (const auto* Amount = qobject_cast<const TNumEdit*>(Field)) return Amount->Value();
  return static_cast<const TFnpNumericEdit*>(Field)->Value();
}

void TfrmMain::SetValue(Quantity Which, long double Value) {
  QLineEdit* Field = Ui.Inputs.Field(Which);
  if (auto* Amount = qobject_cast<TNumEdit*>(Field))
    Amount->SetValue(Value);
  else
    static_cast<TFnpNumericEdit*>(Field)->SetValue(static_cast<double>(Value));
}

std::string TfrmMain::Text(Quantity Which) const {
  const QLineEdit* Field = Ui.Inputs.Field(Which);
  // A rate's or a term's decimal mark, whichever was typed, as the locale writes it.
  if (const auto* Number = qobject_cast<const TFnpNumericEdit*>(Field))
    return Number->ValueText().toStdString();
  return Field->text().toStdString();
}

void TfrmMain::SetCell(int Col, int Row, std::string_view Text) {
  Ui.Grid.grdSpread->SetCell(Col, Row, QString::fromUtf8(Text));
}

void TfrmMain::SetTotalPaid(long double Value) { Ui.Totals.edtTotalPaid->SetValue(Value); }
void TfrmMain::SetInterestPaid(long double Value) { Ui.Totals.edtInterestPaid->SetValue(Value); }

void TfrmMain::HighlightCentre() {
  Ui.Grid.grdSpread->SetSelection(kCentreColumn, kCentreRow);
  Ui.Grid.grdSpread->SetColColor(kCentreColumn, MainControls::kYellow);
  Ui.Grid.grdSpread->SetRowColor(kCentreRow, MainControls::kYellow);
}

int TfrmMain::GridRowCount() const { return Ui.Grid.grdSpread->RowCount(); }
QString TfrmMain::GridCell(int Col, int Row) const { return Ui.Grid.grdSpread->Cell(Col, Row); }
long double TfrmMain::TotalPaidValue() const { return Ui.Totals.edtTotalPaid->Value(); }
long double TfrmMain::InterestPaidValue() const { return Ui.Totals.edtInterestPaid->Value(); }

QString TfrmMain::StepText(Quantity Which) const {
  const std::string* Caption = St.StepText(Which);
  return Caption ? QString::fromStdString(*Caption) : QString();
}

// ---------------------------------------------------------------- modes and grid

void TfrmMain::rgCalculateClick() {
  const ModeRow* M = FindMode(Ui.Inputs.rgCalculate->ItemIndex());
  if (!M) return;
  St.CalcMode = M->Id;
  MainControls::IncrementControls& Inc = Ui.Increments;
  for (const QuantityRow& Q : Quantities())
    if (!Q.Increments.empty() && Q.Id != M->Rows && Q.Id != M->Columns) Inc.Group(Q.Id)->hide();

  for (Quantity Q : M->StyleOrder) {
    const bool Result = Q == M->Result;
    SetRole(Ui.Inputs.Field(Q), Result,
            config::Text(Result ? QuantityOf(Q).ResultHint : QuantityOf(Q).InputHint));
  }

  const Side Order[2] = {M->ShownFirst, M->ShownFirst == Side::Left ? Side::Right : Side::Left};
  for (Side Place : Order) {
    TRadioGroup* G = Inc.Group(Place == Side::Left ? M->Rows : M->Columns);
    G->show();
    G->move(Inc.kLeft[static_cast<int>(Place)], Inc.kTop);
  }
  Inc.lblLeft->setText(config::Text(QuantityOf(M->Rows).IncrementLabel));
  Inc.lblRight->setText(config::Text(QuantityOf(M->Columns).IncrementLabel));
  Inc.lblLeft->adjustSize();
  Inc.lblRight->adjustSize();
  Inc.lblLeft->setBuddy(Inc.Group(M->Rows));
  Inc.lblRight->setBuddy(Inc.Group(M->Columns));

  Ui.Inputs.Field(M->ChangeFocus)->setFocus(Qt::OtherFocusReason);
  CleanGrid();
  RecalculateSpread();
}

void TfrmMain::FormActivate() {
  // With no mode selected the loan takes the focus, as in the payment mode.
  const ModeRow* M = FindMode(Ui.Inputs.rgCalculate->ItemIndex());
  Ui.Inputs.Field(M ? M->ActivationFocus : Quantity::Loan)->setFocus(Qt::OtherFocusReason);
}

void TfrmMain::grdSpreadMouseMove(Qt::KeyboardModifiers, int, int) {
  if (const ModeRow* M = FindMode(Ui.Inputs.rgCalculate->ItemIndex()))
    SetHint(Ui.Grid.grdSpread, config::Text(M->GridHint));
}

void TfrmMain::CleanGrid() {
  // The grid no longer shows a run's numbers.
  St.LastRun.Complete = false;
  Ui.Grid.grdSpread->SetRowCount(kGridRows);
  for (int C = 0; C < Ui.Grid.grdSpread->ColCount(); ++C)
    for (int R = 0; R < Ui.Grid.grdSpread->RowCount(); ++R) Ui.Grid.grdSpread->SetCell(C, R, QString());
  HighlightCentre();
  const ModeRow* M = FindMode(St.CalcMode);
  if (!M) return;
  for (int C = 0; C < kGridColumns; ++C) Ui.Grid.grdSpread->SetColWidth(C, 75);
  Ui.Grid.grdSpread->SetCell(0, 0, config::Text(M->Corner));
  for (int R = 1; R < kGridRows; ++R) Ui.Grid.grdSpread->SetCell(0, R, config::Text(M->SampleRows[R - 1]));
  for (int C = 1; C < kGridColumns; ++C)
    Ui.Grid.grdSpread->SetCell(C, 0, config::Text(M->SampleColumns[C - 1]));
}

void TfrmMain::grdSpreadClick() {
  Ui.Grid.grdSpread->SetSelectedFontColor(MainControls::kRed);
  HighlightCentre();
}

// ---------------------------------------------------------------- hints, printing, focus

void TfrmMain::DisplayHint(const QString& LongHint) { Ui.Status.StatusText->setText(LongHint); }

QString TfrmMain::StatusText() const { return Ui.Status.StatusText->text(); }

void TfrmMain::ApplicationActivate() {
  if (QWidget* Active = QApplication::activeWindow()) Active->raise();
}

void TfrmMain::OnFocusWindowChanged(QWindow* Window) {
  if (!Window) return;  // another program took the focus
  // The help viewer stands in for a help program of its own: going there and coming
  // back is leaving the program and coming back, which is not an activation.
  if (THelpViewer* Viewer = FHelp->Viewer(); Viewer && Window == Viewer->windowHandle()) return;
  if (Window == windowHandle()) {
    // Only a non-modal window of the program handing over the focus counts; a closing
    // message box or modal window gives it back silently.
    const bool FromOwnNonModal = LastFocusWasOther && !LastFocusWasModal;
    if (!EverActivated || FromOwnNonModal) Guard.Run([this] { FormActivate(); });
    EverActivated = true;
    LastFocusWasOther = false;
    return;
  }
  LastFocusWasOther = true;
  LastFocusWasModal = Window->modality() != Qt::NonModal;
}

void TfrmMain::AllowPrinting() {
  Ui.Toolbar.btnPrint->setEnabled(true);
  Ui.Menus.mnuFilePrint->setEnabled(true);
  Ui.Menus.mnuPopPrint->setEnabled(true);
}

void TfrmMain::DisallowPrinting() {
  Ui.Toolbar.btnPrint->setEnabled(false);
  Ui.Menus.mnuFilePrint->setEnabled(false);
  Ui.Menus.mnuPopPrint->setEnabled(false);
}

void TfrmMain::edtTermInvalidEntry() {
  ShowInformation(this, QStringLiteral("The number of months must be between 1 and 999."));
  FocusSelected(Ui.Inputs.edtTerm);
}

void TfrmMain::SelectFocusedField() {
  // A message box gives the focus back without a selection: typing would add to the
  // text instead of replacing it, as it does after a Tab into the field.
  if (!isVisible()) return;
  for (const QuantityRow& Q : Quantities())
    if (Ui.Inputs.Field(Q.Id) == focusWidget()) FocusSelected(Ui.Inputs.Field(Q.Id));
}

// ---------------------------------------------------------------- errors

void TfrmMain::ResetInputsAfterMathError() {
  const ModeRow* M = FindMode(Ui.Inputs.rgCalculate->ItemIndex());
  if (!M) return;
  for (Quantity Q : M->Reset) SetValue(Q, QuantityOf(Q).Default);
  // The first calculation runs before the window shows.
  if (isVisible()) FocusSelected(Ui.Inputs.Field(M->ResetFocus));
}

void TfrmMain::AppOnException(std::exception_ptr E) {
  auto Report = [this](std::exception_ptr Error) {
    try {
      std::rethrow_exception(Error);
    } catch (const EMathError&) {
      ShowInformation(this, kMathErrorText);
      return true;
    } catch (const EPrintError& Failure) {
      // The printer or the file, and why: something the user can put right.
      ShowInformation(this, QString::fromUtf8(Failure.what()));
      return false;
    } catch (...) {
      ShowInformation(this, kOtherErrorText);
      return false;
    }
  };
  try {
    if (Report(E)) {
      ResetInputsAfterMathError();
      CleanGrid();
      try {
        RecalculateSpread();
      } catch (...) {
        // The defaults failed as well: tell it, without another reset round.
        Report(std::current_exception());
      }
    }
  } catch (...) {
    // The handler itself must never let an error through to the event loop.
  }
  DisallowPrinting();
  SelectFocusedField();
}

// ---------------------------------------------------------------- closing

void TfrmMain::mnuFileExitClick() { close(); }

bool TfrmMain::event(QEvent* Event) {
  // The window's icon goes to the window system once the window's first paint is on its
  // way: on X11 that is all eight sizes of it, decoded and sent in one property (2 ms),
  // which showing the window's content need not wait for.
  if (Event->type() == QEvent::Paint && !IconGiven) {
    IconGiven = true;
    QTimer::singleShot(0, this, [this] { setWindowIcon(ApplicationIcon()); });
  }
  return QMainWindow::event(Event);
}

void TfrmMain::closeEvent(QCloseEvent* Event) {
  // A loan with unsaved changes whose save the user cancelled keeps the program open.
  if (!Closing && !EndingForUpdate && !CloseSchedules()) {
    Event->ignore();
    return;
  }
  if (!Closing && !EndingForUpdate) {
    Closing = true;
    // A value typed and not yet left is the user's last input: taken as leaving the field
    // takes it, so it is what is kept. An untouched field is not taken again, so the kept
    // payment stays the one shown when the last calculation started.
    Guard.Run([this] {
      if (const QLineEdit* Edited = EditedField(); Edited && Edited->isModified()) TakeEditedField();
    });
    Guard.Run([this] { FormClose(); });
  }
  CloseSchedules();
  Event->accept();
  emit Closed();
}

void TfrmMain::FormClose() {
  HelpQuit();  // first, so our help window closes with us
  SaveValuesAtExit();
}

void TfrmMain::HelpQuit() { FHelp->Quit(); }

void TfrmMain::SaveValuesAtExit() {
  LastValues Values;
  Values.Loan = St.LastLoan;
  Values.Interest = St.LastInterest;
  Values.Term = St.LastTerm;
  Values.Payment = St.LastPayment;
  Values.FirstPayment = FSchedules.FirstPayment;
  Values.Frequency = FSchedules.Frequency;
  Values.Compound = FSchedules.Compound;
  Values.Costs = FSchedules.Costs;
  Values.PropertyTaxPercent = FSchedules.PropertyTaxPercent;
  const QString Problem = SaveLastValues(LastValuesSaveFolder(FAppDir), Values, Loc);
  // The window closes all the same; the user learns the values were not kept.
  if (!Problem.isEmpty()) ShowInformation(this, Problem);
}

// ---------------------------------------------------------------- other areas

QLineEdit* TfrmMain::EditedField() const {
  for (const QuantityRow& Q : Quantities())
    if (Ui.Inputs.Field(Q.Id) == focusWidget()) return Ui.Inputs.Field(Q.Id);
  return nullptr;
}

bool TfrmMain::TakeEditedField() {
  QLineEdit* Edited = EditedField();
  if (auto* Amount = qobject_cast<TNumEdit*>(Edited)) return Amount->Commit();
  if (auto* Number = qobject_cast<TFnpNumericEdit*>(Edited)) return Number->Commit();
  return true;
}

void TfrmMain::mnuFilePrintClick() {
  // The chart is of the case the grid shows: a field being edited is taken first, as
  // leaving it takes it, and a value that is refused or fails the calculation prints
  // nothing (the error has been told, and printing is off after an error).
  if (TakeEditedField() && Ui.Toolbar.btnPrint->isEnabled()) FPrinting->Print(*this);
}
void TfrmMain::mnuFilePrinterSetupClick() { FPrinting->PrinterSetup(); }
#if QUORBEL_UPDATE_CHECK
void TfrmMain::ShowUpdate() {
  if (UpdateCheck* Check = Updates()) Check->Show(this);
}

UpdateCheck* TfrmMain::Updates() {
  if (FUpdates) return FUpdates.get();
  QString Problem;
  const UpdateCheckMaker Make = UpdateCheckFactory(&Problem);
  if (!Make) {
    ShowInformation(this, QStringLiteral("%1\n\n%2").arg(QLatin1String(kNoUpdateCheckText), Problem));
    return nullptr;
  }
  UpdateHooks Hooks;
  // Installing an update ends the program at once, without the usual close: a loan with
  // unsaved changes is asked about before the update starts, and Cancel starts none.
  Hooks.MayExit = [this] { return CloseSchedules(); };
  Hooks.ExitProgram = [this] {
    EndingForUpdate = true;
    QCoreApplication::exit(0);
  };
  // The check's memory against old pages served again lives in the settings file.
  Hooks.ReadHighestSequence = [this] { return ReadUpdateSequence(FAppDir); };
  Hooks.KeepHighestSequence = [this](qint64 Sequence) {
    // Not kept is no reason to refuse an update: the check holds for this run all the same.
    SaveUpdateSequence(FAppDir, Sequence);
  };
  FUpdates.reset(Make(Hooks));
  return FUpdates.get();
}
#endif
void TfrmMain::ShowAbout() { quorbel::ShowAbout(this); }
void TfrmMain::ShowDisclaim() { quorbel::ShowDisclaim(this); }
void TfrmMain::mnuHelpContentsClick() { FHelp->Contents(); }
void TfrmMain::mnuHelpSearchClick() { FHelp->Search(); }
void TfrmMain::mnuHelpHowClick() { FHelp->HowToUse(); }
void TfrmMain::mnuInternetWebHomeClick() { FLinks->UrlHarrowind->Click(); }
void TfrmMain::mnuInternetWebFreewareClick() { FLinks->UrlFreeware->Click(); }
void TfrmMain::mnuInternetWebSuggestClick() { FLinks->UrlSuggest->Click(); }
void TfrmMain::mnuInternetEmailSuggestClick() { FLinks->UrlEmailSuggest->Open(); }
void TfrmMain::mnuInternetEmailSupportClick() { FLinks->UrlEmailSupport->Open(); }
void TfrmMain::mnuInternetDownloadClick(int Index) {
  if (Index >= 0 && Index < static_cast<int>(FLinks->Products.size())) FLinks->Products[Index]->Click();
}

// ---------------------------------------------------------------- schedule and grid copies

namespace {

const QString kHeaderCellText =
    QStringLiteral("The headers hold no loan. Choose a cell inside the grid to see its schedule.");
const QString kNoRunText =
    QStringLiteral("The grid holds no results. Enter the loan and leave the field to calculate it first.");
const QString kNoCaseText = QStringLiteral(
    "This cell stands for no loan that is repaid (a loan or payment of zero or less, a negative rate, "
    "or a payment that never repays the loan), so it has no schedule.");

}  // namespace

void TfrmMain::mnuFileScheduleClick() {
  // The toolbar and the menu leave the focus where it is: the value being typed is taken
  // first, as for printing, so the schedule is of the loan the fields show.
  if (TakeEditedField()) ShowSchedule(kCentreColumn, kCentreRow);
}
void TfrmMain::mnuFileCompareClick() { FCompare->OpenComparison(); }
void TfrmMain::mnuPopScheduleClick() { ShowSchedule(PopupCol, PopupRow); }
void TfrmMain::grdSpreadDblClick(int Col, int Row) { ShowSchedule(Col, Row); }

void TfrmMain::ShowSchedule(int Col, int Row) {
  if (Col < 1 || Col >= kGridColumns || Row < 1 || Row >= kGridRows) {
    ShowInformation(this, kHeaderCellText);
    return;
  }
  if (!St.LastRun.Complete) {
    ShowInformation(this, kNoRunText);
    return;
  }
  const std::optional<LoanCase> Case = CellCase(St.LastRun, Col, Row);
  if (!Case) {
    ShowInformation(this, kNoCaseText);
    return;
  }
  OpenSchedule(*Case, FSchedules, Loc, this);
}

void TfrmMain::PreparePopup(QWidget* Over, const QPoint& Pos) {
  PopupCol = PopupRow = -1;
  const bool OverGrid = Over == Ui.Grid.grdSpread;
  if (OverGrid && !Ui.Grid.grdSpread->CellAt(Pos, &PopupCol, &PopupRow)) PopupCol = PopupRow = -1;
  Ui.Menus.mnuPopSchedule->setVisible(OverGrid);
}

bool TfrmMain::CloseSchedules() {
  for (TfrmSchedule* W : findChildren<TfrmSchedule*>(Qt::FindDirectChildrenOnly))
    if (W->isVisible() && !W->close()) return false;
  // The comparison goes once every schedule has; while one stays open, so does it.
  FCompare->Close();
  return true;
}

// ---------------------------------------------------------------- loan files

namespace {

const QString kLoanFiles = QStringLiteral("Loan files (*.quorbel);;All files (*)");

bool SameFile(const QString& A, const QString& B) {
  const QString CanonicalA = QFileInfo(A).canonicalFilePath(), CanonicalB = QFileInfo(B).canonicalFilePath();
  return CanonicalA.isEmpty() || CanonicalB.isEmpty() ? QDir::cleanPath(A) == QDir::cleanPath(B)
                                                      : CanonicalA == CanonicalB;
}

}  // namespace

void TfrmMain::mnuFileOpenLoanClick() {
  const QString File = AskOpenFile(this, QStringLiteral("Open Loan"), kLoanFiles);
  if (!File.isEmpty()) OpenLoanFile(File);
}

void TfrmMain::mnuFileRecentClick(int Index) {
  if (Index < 0 || Index >= FRecentFiles.size()) return;
  const QString File = FRecentFiles[Index];
  if (!QFileInfo::exists(File)) {
    QStringList Files = FRecentFiles;
    Files.removeAt(Index);
    KeepRecentFiles(Files);
    SaveRecentFiles(LastValuesSaveFolder(FAppDir), FRecentFiles);
    ShowInformation(this, QStringLiteral("The loan file \"%1\" is no longer there. It has been taken off the "
                                         "recent files.")
                              .arg(QDir::toNativeSeparators(File)));
    return;
  }
  OpenLoanFile(File);
}

TfrmSchedule* TfrmMain::OpenLoanFile(const QString& Path) {
  const QString File = QFileInfo(Path).absoluteFilePath();
  // A file already open is not opened twice: its window, with its changes, comes forward.
  for (TfrmSchedule* W : findChildren<TfrmSchedule*>(Qt::FindDirectChildrenOnly))
    if (W->isVisible() && !W->FilePath().isEmpty() && SameFile(W->FilePath(), File)) {
      if (W->isMinimized()) W->showNormal();
      W->raise();
      W->activateWindow();
      LoanFileUsed(W->FilePath());
      return W;
    }
  return quorbel::OpenLoanFile(File, FSchedules, Loc, this);
}

TfrmSchedule* TfrmMain::OpenLoanFiles(const QStringList& Paths) {
  TfrmSchedule* Last = nullptr;
  for (const QString& Path : Paths)
    if (TfrmSchedule* W = OpenLoanFile(Path)) Last = W;
  return Last;
}

void TfrmMain::LoanFileUsed(const QString& Path) {
  KeepRecentFiles(WithRecentFile(FRecentFiles, Path));
  // Kept at once: the list is the user's whether the program closes well or not.
  SaveRecentFiles(LastValuesSaveFolder(FAppDir), FRecentFiles);
}

void TfrmMain::KeepRecentFiles(const QStringList& Files) {
  FRecentFiles = Files;
  QMenu* Menu = Ui.Menus.mnuFileOpenRecent;
  // Later: the item chosen may be the one whose handler runs now.
  for (QAction* A : Menu->actions()) {
    Menu->removeAction(A);
    A->deleteLater();
  }
  QStringList Names;
  for (const QString& F : Files) Names << QFileInfo(F).fileName();
  for (int I = 0; I < Files.size(); ++I) {
    // The name alone, unless another file of the list has it too.
    QString Shown = Names.count(Names[I]) > 1 ? QDir::toNativeSeparators(Files[I]) : Names[I];
    Shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
    QAction* A = Menu->addAction(QStringLiteral("&%1 %2").arg(I + 1).arg(Shown));
    A->setObjectName(QStringLiteral("mnuFileRecent%1").arg(I + 1));
    A->setToolTip(QDir::toNativeSeparators(Files[I]));
    Guard.Wire(A, &QAction::triggered, [this, I] { mnuFileRecentClick(I); });
  }
  Menu->menuAction()->setEnabled(!Files.isEmpty());
}

void TfrmMain::mnuPopCopyClick() {
  QGuiApplication::clipboard()->setText(GridClipboardText(*Ui.Grid.grdSpread));
}

void TfrmMain::mnuFileExportGridClick() {
  // The grid of the case the fields show: a field being edited is taken first.
  if (!TakeEditedField()) return;
  if (!St.LastRun.Complete) {
    ShowInformation(this, kNoRunText);
    return;
  }
  const QByteArray Csv = GridCsv(St.LastRun);
  QString File = AskSaveFile(this, QStringLiteral("Export Grid as CSV"), GridCsvName(St.LastRun),
                             QStringLiteral("CSV files (*.csv);;All files (*)"));
  if (File.isEmpty()) return;
  if (QFileInfo(File).suffix().isEmpty()) File += QStringLiteral(".csv");
  const QString Problem = SaveFileSafely(File, Csv);
  if (!Problem.isEmpty()) {
    ShowInformation(this, Problem);
    return;
  }
  FileSaved(File);
}

}  // namespace quorbel
