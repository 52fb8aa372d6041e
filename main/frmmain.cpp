#include "main/frmmain.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <QWindow>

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
#include "report/chartprinting.h"
#include "schedule/csvfile.h"
#include "schedule/frmschedule.h"
#include "update/frmupdate.h"
#include "update/webfileinfo.h"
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

// The increment groups stand at these left edges, the rows' on the left.
constexpr int kGroupLeft[] = {284, 451};
constexpr int kGroupTop = 14;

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
  // The schedule windows share this window's members: they go first.
  for (TfrmSchedule* W : findChildren<TfrmSchedule*>(Qt::FindDirectChildrenOnly)) delete W;
}

void TfrmMain::CreateComponents() {
  FPrinting = std::make_unique<ChartPrinting>(this);
  FPrinting->SetErrorHandler([this](std::exception_ptr E) { AppOnException(E); });
  FHelp = new THelpSystem(this);
  FWebFileInfo = new TWebFileInfo(this);
  FWebFileInfo->setObjectName(QStringLiteral("WebFileInfo"));
  // Installing an update ends the program at once, without the usual close.
  FWebFileInfo->ExitProgram = [this] {
    EndingForUpdate = true;
    QCoreApplication::exit(0);
  };
  FLinks = std::make_unique<LinkLaunchers>(CreateLinks(this));
  FSchedules.Printing = FPrinting.get();
  FSchedules.Help = [this](int Topic) { FHelp->Context(Topic); };
}

void TfrmMain::ConnectHandlers() {
  Guard.Wire(Ui.edtLoan, &TNumEdit::Exited, this, &TfrmMain::RecalculateSpread);
  Guard.Wire(Ui.edtTerm, &TFnpNumericEdit::InvalidEntry, this, &TfrmMain::edtTermInvalidEntry);
  Guard.Wire(Ui.edtTerm, &TFnpNumericEdit::Exited, this, &TfrmMain::RecalculateSpread);
  Guard.Wire(Ui.edtInterest, &TFnpNumericEdit::Exited, this, &TfrmMain::RecalculateSpread);
  Guard.Wire(Ui.edtPayment, &TNumEdit::Exited, this, &TfrmMain::RecalculateSpread);
  Guard.Wire(Ui.rgInterest, &TRadioGroup::Clicked, this, &TfrmMain::RecalculateSpread);
  Guard.Wire(Ui.rgLoan, &TRadioGroup::Clicked, this, &TfrmMain::RecalculateSpread);
  Guard.Wire(Ui.rgPayments, &TRadioGroup::Clicked, this, &TfrmMain::RecalculateSpread);
  Guard.Wire(Ui.rgCalculate, &TRadioGroup::Clicked, this, &TfrmMain::rgCalculateClick);
  Guard.Wire(Ui.grdSpread, &TStringAlignGrid::Clicked, this, &TfrmMain::grdSpreadClick);
  Guard.Wire(Ui.grdSpread, &TStringAlignGrid::MouseMoved,
             [this](Qt::KeyboardModifiers S, int X, int Y) { grdSpreadMouseMove(S, X, Y); });
  Guard.Wire(Ui.btnPrint, &QToolButton::clicked, this, &TfrmMain::mnuFilePrintClick);
  Guard.Wire(Ui.btnPrinterSetup, &QToolButton::clicked, this, &TfrmMain::mnuFilePrinterSetupClick);
  Guard.Wire(Ui.btnDisclaim, &QToolButton::clicked, this, &TfrmMain::ShowDisclaim);
  Guard.Wire(Ui.btnUpdate, &QToolButton::clicked, this, &TfrmMain::ShowUpdate);
  Guard.Wire(Ui.btnHelp, &QToolButton::clicked, this, &TfrmMain::mnuHelpContentsClick);
  Guard.Wire(Ui.btnExit, &QToolButton::clicked, this, &TfrmMain::mnuFileExitClick);

  Guard.Wire(Ui.mnuFilePrintSetup, &QAction::triggered, this, &TfrmMain::mnuFilePrinterSetupClick);
  Guard.Wire(Ui.mnuFilePrint, &QAction::triggered, this, &TfrmMain::mnuFilePrintClick);
  Guard.Wire(Ui.mnuFileExit, &QAction::triggered, this, &TfrmMain::mnuFileExitClick);
  Guard.Wire(Ui.mnuInternetWebHome, &QAction::triggered, this, &TfrmMain::mnuInternetWebHomeClick);
  Guard.Wire(Ui.mnuInternetWebFreeware, &QAction::triggered, this, &TfrmMain::mnuInternetWebFreewareClick);
  Guard.Wire(Ui.SuggestionBox1, &QAction::triggered, this, &TfrmMain::mnuInternetWebSuggestClick);
  Guard.Wire(Ui.SendSuggestions1, &QAction::triggered, this, &TfrmMain::mnuInternetEmailSuggestClick);
  Guard.Wire(Ui.ContactTechSupport1, &QAction::triggered, this, &TfrmMain::mnuInternetEmailSupportClick);
  for (int Index = 0; Index < static_cast<int>(Ui.mnuInternetDownloadItems.size()); ++Index)
    Guard.Wire(Ui.mnuInternetDownloadItems[static_cast<size_t>(Index)], &QAction::triggered,
               [this, Index] { mnuInternetDownloadClick(Index); });
  Guard.Wire(Ui.mnuInternetUpdate, &QAction::triggered, this, &TfrmMain::ShowUpdate);
  Guard.Wire(Ui.Contents1, &QAction::triggered, this, &TfrmMain::mnuHelpContentsClick);
  Guard.Wire(Ui.SearchforHelpOn1, &QAction::triggered, this, &TfrmMain::mnuHelpSearchClick);
  Guard.Wire(Ui.HowtoUseHelp1, &QAction::triggered, this, &TfrmMain::mnuHelpHowClick);
  Guard.Wire(Ui.mnuHelpEmailSupport, &QAction::triggered, this, &TfrmMain::mnuInternetEmailSupportClick);
  Guard.Wire(Ui.mnuHelpUpdate, &QAction::triggered, this, &TfrmMain::ShowUpdate);
  Guard.Wire(Ui.About1, &QAction::triggered, this, &TfrmMain::ShowAbout);
  Guard.Wire(Ui.mnuPopPrint, &QAction::triggered, this, &TfrmMain::mnuFilePrintClick);
  Guard.Wire(Ui.mnuPopAbout, &QAction::triggered, this, &TfrmMain::ShowAbout);
  Guard.Wire(Ui.mnuPopExit, &QAction::triggered, this, &TfrmMain::mnuFileExitClick);
  // The popup menu belongs to the panels, the groups and the grid.
  for (QWidget* W : std::initializer_list<QWidget*>{Ui.Panel1, Ui.Panel2, Ui.rgInterest, Ui.rgLoan,
                                                    Ui.rgPayments, Ui.rgCalculate, Ui.grdSpread}) {
    W->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(W, &QWidget::customContextMenuRequested, this, [this, W](const QPoint& Pos) {
      PreparePopup(W, Pos);
      Ui.mnuPop->popup(W->mapToGlobal(Pos));
    });
  }
  Guard.Wire(Ui.btnSchedule, &QToolButton::clicked, this, &TfrmMain::mnuFileScheduleClick);
  Guard.Wire(Ui.mnuFileSchedule, &QAction::triggered, this, &TfrmMain::mnuFileScheduleClick);
  Guard.Wire(Ui.mnuFileExportGrid, &QAction::triggered, this, &TfrmMain::mnuFileExportGridClick);
  Guard.Wire(Ui.mnuPopSchedule, &QAction::triggered, this, &TfrmMain::mnuPopScheduleClick);
  Guard.Wire(Ui.mnuPopCopy, &QAction::triggered, this, &TfrmMain::mnuPopCopyClick);
  Guard.Wire(Ui.grdSpread, &TStringAlignGrid::DoubleClicked,
             [this](int Col, int Row) { grdSpreadDblClick(Col, Row); });
  // The keyboard's double click: the grid's current cell.
  Guard.Wire(Ui.actGridSchedule, &QAction::triggered,
             [this] { ShowSchedule(Ui.grdSpread->CurrentCol(), Ui.grdSpread->CurrentRow()); });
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
  Ui.edtLoan->SetValue(St.LastLoan);
  Ui.edtInterest->SetValue(St.LastInterest);
  Ui.edtTerm->SetValue(St.LastTerm);
  Ui.edtPayment->SetValue(St.LastPayment);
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
  Ui.StatusText->setText(QStringLiteral(" Welcome to Quorbel by Harrowind Software, LLC!"));

  // Help file and the grid's hint pause.
  FHelpFile = FindHelpFile(FAppDir);
  FHelp->SetHelpFile(FHelpFile);
  Ui.grdSpread->SetHintPause(500);

  // The window opens centred on the screen.
  const int MenuHeight = menuBar()->sizeHint().height();
  setFixedSize(612, 434 + MenuHeight);
  if (QScreen* Screen = QGuiApplication::primaryScreen()) {
    const QRect Avail = Screen->availableGeometry();
    move(Avail.left() + std::max(0, (Avail.width() - width()) / 2),
         Avail.top() + std::max(0, (Avail.height() - height()) / 2));
  }
  Ui.edtLoan->setFocus();

  // The first calculation, always in the payment mode.
  Guard.Run([this] { RecalculateSpread(); });
}

// ---------------------------------------------------------------- calculation

void TfrmMain::RecalculateSpread() {
  if (const ModeRow* M = FindMode(St.CalcMode)) RunSpread(M->Id, St, *this, Loc);
}

int TfrmMain::CalculateIndex() const { return Ui.rgCalculate->ItemIndex(); }
int TfrmMain::LoanStepIndex() const { return Ui.rgLoan->ItemIndex(); }
int TfrmMain::RateStepIndex() const { return Ui.rgInterest->ItemIndex(); }
int TfrmMain::PaymentStepIndex() const { return Ui.rgPayments->ItemIndex(); }
long double TfrmMain::LoanValue() const { return Ui.edtLoan->Value(); }
long double TfrmMain::PaymentValue() const { return Ui.edtPayment->Value(); }
std::string TfrmMain::InterestText() const { return Ui.edtInterest->ValueText().toStdString(); }
std::string TfrmMain::TermText() const { return Ui.edtTerm->ValueText().toStdString(); }

void TfrmMain::SetCell(int Col, int Row, std::string_view Text) {
  Ui.grdSpread->SetCell(Col, Row, QString::fromUtf8(Text));
}

void TfrmMain::SetLoanValue(long double Value) { Ui.edtLoan->SetValue(Value); }
void TfrmMain::SetPaymentValue(long double Value) { Ui.edtPayment->SetValue(Value); }
void TfrmMain::SetInterestValue(double Value) { Ui.edtInterest->SetValue(Value); }
void TfrmMain::SetTermValue(double Value) { Ui.edtTerm->SetValue(Value); }
void TfrmMain::SetTotalPaid(long double Value) { Ui.edtTotalPaid->SetValue(Value); }
void TfrmMain::SetInterestPaid(long double Value) { Ui.edtInterestPaid->SetValue(Value); }

void TfrmMain::HighlightCentre() {
  Ui.grdSpread->SetSelection(kCentreColumn, kCentreRow);
  Ui.grdSpread->SetColColor(kCentreColumn, MainControls::kYellow);
  Ui.grdSpread->SetRowColor(kCentreRow, MainControls::kYellow);
}

int TfrmMain::GridRowCount() const { return Ui.grdSpread->RowCount(); }
QString TfrmMain::GridCell(int Col, int Row) const { return Ui.grdSpread->Cell(Col, Row); }
long double TfrmMain::InterestValue() const { return Ui.edtInterest->Value(); }
long double TfrmMain::TermValue() const { return Ui.edtTerm->Value(); }
long double TfrmMain::TotalPaidValue() const { return Ui.edtTotalPaid->Value(); }
long double TfrmMain::InterestPaidValue() const { return Ui.edtInterestPaid->Value(); }
QString TfrmMain::LoanStepText() const { return QString::fromStdString(St.LoanStepText); }
QString TfrmMain::RateStepText() const { return QString::fromStdString(St.RateStepText); }
QString TfrmMain::PaymentStepText() const { return QString::fromStdString(St.PaymentStepText); }

// ---------------------------------------------------------------- modes and grid

void TfrmMain::rgCalculateClick() {
  const ModeRow* M = FindMode(Ui.rgCalculate->ItemIndex());
  if (!M) return;
  St.CalcMode = static_cast<int32_t>(M->Id);
  for (const QuantityRow& Q : Quantities())
    if (!Q.Increments.empty() && Q.Id != M->Rows && Q.Id != M->Columns) Ui.Group(Q.Id)->hide();

  for (Quantity Q : M->StyleOrder) {
    const bool Result = Q == M->Result;
    SetRole(Ui.Field(Q), Result, config::Text(Result ? QuantityOf(Q).ResultHint : QuantityOf(Q).InputHint));
  }

  const Side Order[2] = {M->ShownFirst, M->ShownFirst == Side::Left ? Side::Right : Side::Left};
  for (Side Place : Order) {
    TRadioGroup* G = Ui.Group(Place == Side::Left ? M->Rows : M->Columns);
    G->show();
    G->move(kGroupLeft[static_cast<int>(Place)], kGroupTop);
  }
  Ui.lblLeft->setText(config::Text(QuantityOf(M->Rows).IncrementLabel));
  Ui.lblRight->setText(config::Text(QuantityOf(M->Columns).IncrementLabel));
  Ui.lblLeft->adjustSize();
  Ui.lblRight->adjustSize();
  Ui.lblLeft->setBuddy(Ui.Group(M->Rows));
  Ui.lblRight->setBuddy(Ui.Group(M->Columns));

  Ui.Field(M->ChangeFocus)->setFocus(Qt::OtherFocusReason);
  CleanGrid();
  RecalculateSpread();
}

void TfrmMain::FormActivate() {
  // With no mode selected the loan takes the focus, as in the payment mode.
  const ModeRow* M = FindMode(Ui.rgCalculate->ItemIndex());
  Ui.Field(M ? M->ActivationFocus : Quantity::Loan)->setFocus(Qt::OtherFocusReason);
}

void TfrmMain::grdSpreadMouseMove(Qt::KeyboardModifiers, int, int) {
  if (const ModeRow* M = FindMode(Ui.rgCalculate->ItemIndex()))
    SetHint(Ui.grdSpread, config::Text(M->GridHint));
}

void TfrmMain::CleanGrid() {
  // The grid no longer shows a run's numbers.
  St.LastRun.Complete = false;
  Ui.grdSpread->SetRowCount(kGridRows);
  for (int C = 0; C < Ui.grdSpread->ColCount(); ++C)
    for (int R = 0; R < Ui.grdSpread->RowCount(); ++R) Ui.grdSpread->SetCell(C, R, QString());
  HighlightCentre();
  const ModeRow* M = FindMode(St.CalcMode);
  if (!M) return;
  for (int C = 0; C < kGridColumns; ++C) Ui.grdSpread->SetColWidth(C, 75);
  Ui.grdSpread->SetCell(0, 0, config::Text(M->Corner));
  for (int R = 1; R < kGridRows; ++R) Ui.grdSpread->SetCell(0, R, config::Text(M->SampleRows[R - 1]));
  for (int C = 1; C < kGridColumns; ++C) Ui.grdSpread->SetCell(C, 0, config::Text(M->SampleColumns[C - 1]));
}

void TfrmMain::grdSpreadClick() {
  Ui.grdSpread->SetSelectedFontColor(MainControls::kRed);
  HighlightCentre();
}

// ---------------------------------------------------------------- hints, printing, focus

void TfrmMain::DisplayHint(const QString& LongHint) { Ui.StatusText->setText(LongHint); }

QString TfrmMain::StatusText() const { return Ui.StatusText->text(); }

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
  Ui.btnPrint->setEnabled(true);
  Ui.mnuFilePrint->setEnabled(true);
  Ui.mnuPopPrint->setEnabled(true);
}

void TfrmMain::DisallowPrinting() {
  Ui.btnPrint->setEnabled(false);
  Ui.mnuFilePrint->setEnabled(false);
  Ui.mnuPopPrint->setEnabled(false);
}

void TfrmMain::edtTermInvalidEntry() {
  ShowInformation(this, QStringLiteral("The number of months must be between 1 and 999."));
  FocusSelected(Ui.edtTerm);
}

void TfrmMain::SelectFocusedField() {
  // A message box gives the focus back without a selection: typing would add to the
  // text instead of replacing it, as it does after a Tab into the field.
  if (!isVisible()) return;
  for (const QuantityRow& Q : Quantities())
    if (Ui.Field(Q.Id) == focusWidget()) FocusSelected(Ui.Field(Q.Id));
}

void TfrmMain::BringToFront() {
  if (isMinimized()) setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
  show();
  raise();
  activateWindow();
}

// ---------------------------------------------------------------- errors

void TfrmMain::ResetInputsAfterMathError() {
  const ModeRow* M = FindMode(Ui.rgCalculate->ItemIndex());
  if (!M) return;
  for (Quantity Q : M->Reset) SetQuantity(*this, Q, QuantityOf(Q).Default);
  // The first calculation runs before the window shows.
  if (isVisible()) FocusSelected(Ui.Field(M->ResetFocus));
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

void TfrmMain::closeEvent(QCloseEvent* Event) {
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
  const QString Problem = SaveLastValues(LastValuesSaveFolder(FAppDir), Values, Loc);
  // The window closes all the same; the user learns the values were not kept.
  if (!Problem.isEmpty()) ShowInformation(this, Problem);
}

// ---------------------------------------------------------------- other areas

QLineEdit* TfrmMain::EditedField() const {
  for (const QuantityRow& Q : Quantities())
    if (Ui.Field(Q.Id) == focusWidget()) return Ui.Field(Q.Id);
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
  if (TakeEditedField() && Ui.btnPrint->isEnabled()) FPrinting->Print(*this);
}
void TfrmMain::mnuFilePrinterSetupClick() { FPrinting->PrinterSetup(); }
void TfrmMain::ShowUpdate() { quorbel::ShowUpdate(this, *FWebFileInfo); }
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
  const bool OverGrid = Over == Ui.grdSpread;
  if (OverGrid && !Ui.grdSpread->CellAt(Pos, &PopupCol, &PopupRow)) PopupCol = PopupRow = -1;
  Ui.mnuPopSchedule->setVisible(OverGrid);
}

void TfrmMain::CloseSchedules() {
  for (TfrmSchedule* W : findChildren<TfrmSchedule*>(Qt::FindDirectChildrenOnly)) W->close();
}

void TfrmMain::mnuPopCopyClick() { QGuiApplication::clipboard()->setText(GridClipboardText(*Ui.grdSpread)); }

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
