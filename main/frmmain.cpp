#include "main/frmmain.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QWindow>

#include "config/quorbel_config.h"
#include "config/settingtext.h"
#include "engine/finance.h"
#include "info/aboutbox.h"
#include "info/frmdisclaim.h"
#include "info/help.h"
#include "info/links.h"
#include "main/lastvalues.h"
#include "report/chartprinting.h"
#include "update/frmupdate.h"
#include "update/webfileinfo.h"
#include "widgets/hints.h"
#include "widgets/msgpresenter.h"
#include "widgets/numedit.h"
#include "widgets/picturebutton.h"
#include "widgets/radiogroup.h"
#include "widgets/stringaligngrid.h"

namespace quorbel {
namespace {

const QColor Yellow(255, 255, 0);
const QColor White(255, 255, 255);
const QColor Red(255, 0, 0);

const QString MathErrorText = QStringLiteral(
    "Valid results cannot be calculated using\n\rthe variables you have entered.\n\r\n\r"
    "Please try again with reasonable values.");
const QString OtherErrorText = QStringLiteral("An unidentified error has occurred.");

// A menu caption from a setting: its ampersands are shown, not taken as access keys.
QString Caption(std::string_view Text) {
  return config::Text(Text).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QLabel* MakeLabel(QWidget* Parent, const char* Name, const QString& Text, int Left, int Top,
                  Qt::Alignment Align = Qt::AlignLeft) {
  auto* L = new QLabel(Text, Parent);
  L->setObjectName(QString::fromLatin1(Name));
  L->setAlignment(Align | Qt::AlignTop);
  L->adjustSize();
  L->move(Left, Top);
  return L;
}

void SetColour(QWidget* Edit, const QColor& Colour) {
  QPalette P = Edit->palette();
  P.setColor(QPalette::Base, Colour);
  Edit->setPalette(P);
}

// Look of one of the four fields as the result or as an input of a mode.
void SetRole(QLineEdit* Edit, bool Result, const QString& HintText) {
  SetColour(Edit, Result ? Yellow : White);
  Edit->setReadOnly(Result);
  Edit->setFocusPolicy(Result ? Qt::ClickFocus : Qt::StrongFocus);
  SetHint(Edit, HintText);
}

// The increment groups stand at these left edges, the rows' on the left.
constexpr int kGroupLeft[] = {284, 451};
constexpr int kGroupTop = 14;

// The items of an increment group, from the quantity's increments.
QStringList IncrementItems(Quantity Which) {
  QStringList Items;
  for (const Increment& I : QuantityOf(Which).Increments) Items << config::Text(I.Item);
  return Items;
}

}  // namespace

template <typename Sender, typename Signal>
void TfrmMain::Wire(Sender* From, Signal Sig, void (TfrmMain::*Handler)()) {
  connect(From, Sig, this, [this, Handler] { RunGuarded([this, Handler] { (this->*Handler)(); }); });
}

TfrmMain::TfrmMain(const QString& AppDirOverride, QWidget* Parent)
    : QMainWindow(Parent), Loc(NumberLocale::FromSystem()) {
  setObjectName(QStringLiteral("frmMain"));
  FAppDir = AppDirOverride;
  CreateControls();
  CreateMenus();
  CreateComponents();
  FormCreate();
}

TfrmMain::~TfrmMain() = default;

void TfrmMain::CreateComponents() {
  FPrinting = std::make_unique<ChartPrinting>(this);
  FPrinting->SetErrorHandler([this](std::exception_ptr E) { AppOnException(E); });
  FHelp = new HelpSystem(this);
  FWebFileInfo = new TWebFileInfo(this);
  FWebFileInfo->setObjectName(QStringLiteral("WebFileInfo"));
  // Installing an update ends the program at once, without the usual close.
  FWebFileInfo->ExitProgram = [this] {
    EndingForUpdate = true;
    QCoreApplication::exit(0);
  };
  FLinks = std::make_unique<TLinks>(CreateLinks(this));
}

void TfrmMain::CreateControls() {
  QFont F(QStringLiteral("Arial"));
  F.setPixelSize(11);
  setFont(F);
  setWindowIcon(PictureIcon(TPicture::Application));
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

  auto* Client = new QWidget(this);
  Client->setObjectName(QStringLiteral("Client"));
  Client->setFixedSize(612, 415);
  setCentralWidget(Client);

  // Toolbar.
  Panel2 = new QFrame(Client);
  Panel2->setObjectName(QStringLiteral("Panel2"));
  Panel2->setFrameStyle(QFrame::Panel | QFrame::Raised);
  Panel2->setGeometry(0, 0, 612, 32);
  struct ButtonDef {
    TPictureButton** Field;
    const char* Name;
    TPicture Picture;
    int Left;
    const char* HintText;
  };
  const ButtonDef Buttons[] = {
      {&btnPrint, "btnPrint", TPicture::Print, 5, "Print ..."},
      {&btnPrinterSetup, "btnPrinterSetup", TPicture::PrinterSetup, 31, " Printer Setup ..."},
      {&btnDisclaim, "btnDisclaim", TPicture::Disclaimer, 57, " Disclaimer ..."},
      {&btnUpdate, "btnUpdate", TPicture::Update, 83, " Check for Update ..."},
      {&btnHelp, "btnHelp", TPicture::Help, 109, " Help ..."},
      {&btnExit, "btnExit", TPicture::Exit, 584, "Close Quorbel"},
  };
  for (const ButtonDef& B : Buttons) {
    auto* Btn = new TPictureButton(B.Picture, Panel2);
    Btn->setObjectName(QString::fromLatin1(B.Name));
    Btn->move(B.Left, 3);
    SetHint(Btn, QString::fromLatin1(B.HintText));
    *B.Field = Btn;
  }

  // Inputs.
  Panel1 = new QFrame(Client);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
  Panel1->setGeometry(0, 32, 612, 129);
  Panel1->setFocusPolicy(Qt::NoFocus);

  edtLoan = new TNumEdit(Loc, Panel1);
  edtLoan->setObjectName(QStringLiteral("edtLoan"));
  edtLoan->setGeometry(54, 21, 100, 22);
  SetHint(edtLoan, QStringLiteral(" Enter the amount of the loan"));
  edtLoan->SetValue(QuantityOf(Quantity::Loan).Default);

  edtTerm = new TFnpNumericEdit(Loc, 0, Panel1);
  edtTerm->setObjectName(QStringLiteral("edtTerm"));
  edtTerm->setGeometry(54, 47, 100, 22);
  edtTerm->setAlignment(Qt::AlignCenter);
  SetHint(edtTerm, QStringLiteral("Enter the term of the loan in months"));
  edtTerm->SetValue(static_cast<double>(QuantityOf(Quantity::Term).Default));
  edtTerm->SetBounds(1, 999);

  edtInterest = new TFnpNumericEdit(Loc, 3, Panel1);
  edtInterest->setObjectName(QStringLiteral("edtInterest"));
  edtInterest->setGeometry(54, 73, 100, 22);
  edtInterest->setAlignment(Qt::AlignCenter);
  SetHint(edtInterest, QStringLiteral(" Enter the interest rate"));
  edtInterest->SetValue(static_cast<double>(QuantityOf(Quantity::Rate).Default));

  edtPayment = new TNumEdit(Loc, Panel1);
  edtPayment->setObjectName(QStringLiteral("edtPayment"));
  edtPayment->setGeometry(54, 99, 100, 22);
  SetHint(edtPayment, QStringLiteral("Calculated payment amount"));
  SetColour(edtPayment, Yellow);
  edtPayment->setFocusPolicy(Qt::ClickFocus);

  rgInterest = new TRadioGroup(IncrementItems(Quantity::Rate), 3, Panel1);
  rgInterest->setObjectName(QStringLiteral("rgInterest"));
  rgInterest->setGeometry(451, 15, 150, 78);
  rgInterest->SetItemIndex(3);
  SetHint(rgInterest,
          QStringLiteral(" Click the radio button of the interest rate increment to use for calculations"));

  rgLoan = new TRadioGroup(IncrementItems(Quantity::Loan), 3, Panel1);
  rgLoan->setObjectName(QStringLiteral("rgLoan"));
  rgLoan->setGeometry(284, 15, 150, 78);
  rgLoan->SetItemIndex(3);
  SetHint(rgLoan,
          QStringLiteral(" Click the radio button of the loan amount increment to use for calculations"));

  rgPayments = new TRadioGroup(IncrementItems(Quantity::Payment), 3, Panel1);
  rgPayments->setObjectName(QStringLiteral("rgPayments"));
  rgPayments->setGeometry(276, 15, 150, 78);
  rgPayments->SetItemIndex(3);
  rgPayments->hide();
  SetHint(rgPayments,
          QStringLiteral(" Click the radio button of the payment increment to use for calculations"));

  QStringList ModeItems;
  for (const ModeRow& M : Modes()) ModeItems << config::Text(M.Item);
  rgCalculate = new TRadioGroup(ModeItems, 1, Panel1);
  rgCalculate->setObjectName(QStringLiteral("rgCalculate"));
  rgCalculate->setGeometry(165, 15, 102, 78);
  rgCalculate->SetItemIndex(0);
  SetHint(
      rgCalculate,
      QStringLiteral(" Click the radio button of the variable to be calculated and displayed in the grid."));

  edtTotalPaid = new TNumEdit(Loc, Panel1);
  edtTotalPaid->setObjectName(QStringLiteral("edtTotalPaid"));
  edtTotalPaid->setGeometry(284, 99, 105, 22);
  SetHint(edtTotalPaid, QStringLiteral("Total Amount Paid (Payment * Term)"));
  SetColour(edtTotalPaid, Yellow);
  edtTotalPaid->setReadOnly(true);
  edtTotalPaid->setFocusPolicy(Qt::ClickFocus);

  edtInterestPaid = new TNumEdit(Loc, Panel1);
  edtInterestPaid->setObjectName(QStringLiteral("edtInterestPaid"));
  edtInterestPaid->setGeometry(496, 99, 105, 22);
  SetHint(edtInterestPaid, QStringLiteral("Total Interest Paid (Total Amount Paid - Loan Amount)"));
  SetColour(edtInterestPaid, Yellow);
  edtInterestPaid->setReadOnly(true);
  edtInterestPaid->setFocusPolicy(Qt::ClickFocus);

  // Right-aligned labels end where their left position plus their width puts them.
  MakeLabel(Panel1, "lbl1", QStringLiteral("Loan"), 27, 24, Qt::AlignRight);
  MakeLabel(Panel1, "lbl2", QStringLiteral("Months"), 16, 50, Qt::AlignRight);
  MakeLabel(Panel1, "lbl3", QStringLiteral("Rate"), 29, 76, Qt::AlignRight);
  MakeLabel(Panel1, "Label2", QStringLiteral("Payment"), 10, 102, Qt::AlignRight);
  MakeLabel(Panel1, "Label1", QStringLiteral("Loan Variables:"), 54, 2);
  MakeLabel(Panel1, "Label7", QStringLiteral("Calculate:"), 165, 2);
  lblLeft = MakeLabel(Panel1, "lblLeft", QStringLiteral("Increment Loan Amounts By:"), 284, 2);
  lblRight = MakeLabel(Panel1, "lblRight", QStringLiteral("Increment Interest Rates By:"), 451, 2);
  MakeLabel(Panel1, "Label3", QStringLiteral("Total Amount Paid"), 194, 102, Qt::AlignRight);
  MakeLabel(Panel1, "Label4", QStringLiteral("Interest Paid"), 432, 102, Qt::AlignRight);

  // The spread grid.
  grdSpread = new TStringAlignGrid(Client, 8, 12);
  grdSpread->setObjectName(QStringLiteral("grdSpread"));
  grdSpread->setGeometry(0, 161, 612, 257);
  grdSpread->SetShowHint(true);

  StatusBar1 = new QStatusBar(this);
  StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
  StatusBar1->setSizeGripEnabled(false);
  StatusBar1->setFixedHeight(19);
  StatusLabel = new QLabel(StatusBar1);
  StatusLabel->setObjectName(QStringLiteral("StatusText"));
  QFont StatusFont(QStringLiteral("MS Sans Serif"));
  StatusFont.setPointSize(8);
  StatusLabel->setFont(StatusFont);
  QPalette SP = StatusLabel->palette();
  SP.setColor(QPalette::WindowText, SP.color(QPalette::Highlight));
  StatusLabel->setPalette(SP);
  StatusBar1->addWidget(StatusLabel, 1);
  setStatusBar(StatusBar1);

  // Tab order: the inputs of Panel1, then the grid (never by Tab), then the toolbar.
  QList<QWidget*> Order = {edtLoan, edtTerm, edtInterest, edtPayment};
  for (TRadioGroup* G : {rgInterest, rgLoan, rgPayments, rgCalculate})
    for (int I = 0; I < G->Count(); ++I) Order.append(G->Button(I));
  Order.append(edtTotalPaid);
  Order.append(edtInterestPaid);
  for (int I = 1; I < Order.size(); ++I) setTabOrder(Order[I - 1], Order[I]);

  // Handlers.
  Wire(edtLoan, &TNumEdit::Exited, &TfrmMain::RecalculateSpread);
  Wire(edtTerm, &TFnpNumericEdit::InvalidEntry, &TfrmMain::edtTermInvalidEntry);
  Wire(edtTerm, &TFnpNumericEdit::Exited, &TfrmMain::RecalculateSpread);
  Wire(edtInterest, &TFnpNumericEdit::Exited, &TfrmMain::RecalculateSpread);
  Wire(edtPayment, &TNumEdit::Exited, &TfrmMain::RecalculateSpread);
  Wire(rgInterest, &TRadioGroup::Clicked, &TfrmMain::RecalculateSpread);
  Wire(rgLoan, &TRadioGroup::Clicked, &TfrmMain::RecalculateSpread);
  Wire(rgPayments, &TRadioGroup::Clicked, &TfrmMain::RecalculateSpread);
  Wire(rgCalculate, &TRadioGroup::Clicked, &TfrmMain::rgCalculateClick);
  Wire(grdSpread, &TStringAlignGrid::Clicked, &TfrmMain::grdSpreadClick);
  connect(grdSpread, &TStringAlignGrid::MouseMoved, this, [this](Qt::KeyboardModifiers S, int X, int Y) {
    RunGuarded([&] { grdSpreadMouseMove(S, X, Y); });
  });
  Wire(btnPrint, &QToolButton::clicked, &TfrmMain::mnuFilePrintClick);
  Wire(btnPrinterSetup, &QToolButton::clicked, &TfrmMain::mnuFilePrinterSetupClick);
  Wire(btnDisclaim, &QToolButton::clicked, &TfrmMain::ShowDisclaim);
  Wire(btnUpdate, &QToolButton::clicked, &TfrmMain::ShowUpdate);
  Wire(btnHelp, &QToolButton::clicked, &TfrmMain::mnuHelpContentsClick);
  Wire(btnExit, &QToolButton::clicked, &TfrmMain::mnuFileExitClick);
}

void TfrmMain::CreateMenus() {
  QMenuBar* Bar = menuBar();
  Bar->setObjectName(QStringLiteral("MainMenu1"));
  auto Item = [this](QMenu* Menu, const char* Name, const QString& Text, void (TfrmMain::*Handler)()) {
    QAction* A = Menu->addAction(Text);
    A->setObjectName(QString::fromLatin1(Name));
    if (Handler) Wire(A, &QAction::triggered, Handler);
    return A;
  };
  auto Separator = [](QMenu* Menu, const char* Name) {
    QAction* A = Menu->addSeparator();
    A->setObjectName(QString::fromLatin1(Name));
  };
  auto SubMenu = [](QMenu* Menu, const char* Name, const QString& Text) {
    QMenu* Sub = Menu->addMenu(Text);
    Sub->setObjectName(QString::fromLatin1(Name));
    Sub->menuAction()->setObjectName(QString::fromLatin1(Name));
    return Sub;
  };

  QMenu* File1 = Bar->addMenu(QStringLiteral("&File"));
  File1->setObjectName(QStringLiteral("File1"));
  Item(File1, "mnuFilePrintSetup", QStringLiteral("Prin&t Setup..."), &TfrmMain::mnuFilePrinterSetupClick);
  mnuFilePrint = Item(File1, "mnuFilePrint", QStringLiteral("&Print"), &TfrmMain::mnuFilePrintClick);
  mnuFilePrint->setEnabled(false);
  Separator(File1, "N3");
  Item(File1, "mnuFileExit", QStringLiteral("E&xit"), &TfrmMain::mnuFileExitClick);

  QMenu* Internet1 = Bar->addMenu(QStringLiteral("&Internet"));
  Internet1->setObjectName(QStringLiteral("Internet1"));
  QMenu* Web = SubMenu(Internet1, "HarrowindontheWeb1", QStringLiteral("&Harrowind on the Web"));
  Item(Web, "mnuInternetWebHome", QStringLiteral("&Home Page"), &TfrmMain::mnuInternetWebHomeClick);
  Item(Web, "mnuInternetWebFreeware", QStringLiteral("Freeware Page"),
       &TfrmMain::mnuInternetWebFreewareClick);
  Separator(Web, "N5");
  Item(Web, "SuggestionBox1", QStringLiteral("&Suggestion Box"), &TfrmMain::mnuInternetWebSuggestClick);
  QMenu* Mail = SubMenu(Internet1, "ContactHarrowindbyEmail1", QStringLiteral("Contact Harrowind by &Email"));
  Item(Mail, "SendSuggestions1", QStringLiteral("&Send Suggestions"),
       &TfrmMain::mnuInternetEmailSuggestClick);
  Item(Mail, "ContactTechSupport1", QStringLiteral("Contact &Tech Support"),
       &TfrmMain::mnuInternetEmailSupportClick);
  QMenu* Download =
      SubMenu(Internet1, "mnuInternetDownload", QStringLiteral("&Download Evaluation Software"));
  int Index = 0;
  for (const config::Product& P : config::Products) {
    QAction* A = Download->addAction(Caption(P.Name));
    A->setObjectName(QStringLiteral("mnuInternetDownload%1").arg(Index + 1));
    connect(A, &QAction::triggered, this,
            [this, Index] { RunGuarded([this, Index] { mnuInternetDownloadClick(Index); }); });
    ++Index;
  }
  Separator(Internet1, "N11");
  Item(Internet1, "mnuInternetUpdate", QStringLiteral("Check for &New Version ..."), &TfrmMain::ShowUpdate);

  QMenu* Help1 = Bar->addMenu(QStringLiteral("&Help"));
  Help1->setObjectName(QStringLiteral("Help1"));
  QAction* Contents1 = Item(Help1, "Contents1", QStringLiteral("&Contents"), &TfrmMain::mnuHelpContentsClick);
  Contents1->setShortcut(QKeySequence(Qt::Key_F1));
  Contents1->setShortcutContext(Qt::WindowShortcut);
  Separator(Help1, "N8");
  Item(Help1, "SearchforHelpOn1", QStringLiteral("&Search for Help On..."), &TfrmMain::mnuHelpSearchClick);
  Item(Help1, "HowtoUseHelp1", QStringLiteral("&How to Use Help"), &TfrmMain::mnuHelpHowClick);
  Separator(Help1, "N7");
  QMenu* Support =
      SubMenu(Help1, "ContactTechSupportbyEmail1", QStringLiteral("Contact Tech Support by &Email"));
  Item(Support, "mnuHelpEmailSupport", Caption(config::SupportEmail),
       &TfrmMain::mnuInternetEmailSupportClick);
  Separator(Help1, "N6");
  Item(Help1, "mnuHelpUpdate", QStringLiteral("Check for &Update ..."), &TfrmMain::ShowUpdate);
  Separator(Help1, "N9");
  Item(Help1, "About1", QStringLiteral("&About..."), &TfrmMain::ShowAbout);

  mnuPop = new QMenu(this);
  mnuPop->setObjectName(QStringLiteral("mnuPop"));
  mnuPopPrint = Item(mnuPop, "mnuPopPrint", QStringLiteral("&Print Preview"), &TfrmMain::mnuFilePrintClick);
  mnuPopPrint->setEnabled(false);
  mnuPopAbout = Item(mnuPop, "mnuPopAbout", QStringLiteral("&About..."), &TfrmMain::ShowAbout);
  Separator(mnuPop, "N1");
  Item(mnuPop, "mnuPopExit", QStringLiteral("E&xit"), &TfrmMain::mnuFileExitClick);
  for (QWidget* W : std::initializer_list<QWidget*>{Panel1, Panel2, rgInterest, rgLoan, rgPayments,
                                                    rgCalculate, grdSpread}) {
    W->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(W, &QWidget::customContextMenuRequested, this,
            [this, W](const QPoint& Pos) { mnuPop->popup(W->mapToGlobal(Pos)); });
  }
}

void TfrmMain::FormCreate() {
  // Caption and the program folder.
  setWindowTitle(config::Text(config::Title) + QStringLiteral(", ") + config::Text(config::ProgramVersion));
  if (FAppDir.isEmpty()) FAppDir = QCoreApplication::applicationDirPath();
  if (!FAppDir.endsWith(QLatin1Char('/'))) FAppDir += QLatin1Char('/');

  // The last values, into the state and the four fields (the state starts in the
  // payment mode, with no step captions yet).
  const LastValuesRead Read = ReadLastValues(FAppDir, Loc);
  St.LastLoan = Read.Values.Loan;
  St.LastInterest = Read.Values.Interest;
  St.LastTerm = Read.Values.Term;
  St.LastPayment = Read.Values.Payment;
  edtLoan->SetValue(St.LastLoan);
  edtInterest->SetValue(St.LastInterest);
  edtTerm->SetValue(St.LastTerm);
  edtPayment->SetValue(St.LastPayment);
  if (!Read.Problems.isEmpty()) {
    // Told once the program is up; the values in question have taken their defaults.
    const QStringList Problems = Read.Problems;
    QTimer::singleShot(0, this, [this, Problems] {
      for (const QString& Problem : Problems) ShowInformation(this, Problem);
    });
  }

  // Printing and the centre highlight.
  AllowPrinting();
  HighlightCentre();

  // Errors go through RunGuarded; hints and activation are followed here.
  Hints = new THintTracker(this);
  connect(Hints, &THintTracker::HintChanged, this, &TfrmMain::DisplayHint);
  connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState S) {
    if (S == Qt::ApplicationActive) ApplicationActivate();
  });
  connect(qApp, &QGuiApplication::focusWindowChanged, this, &TfrmMain::OnFocusWindowChanged);
  StatusLabel->setText(QStringLiteral(" Welcome to Quorbel by Harrowind Software, LLC!"));

  // Help file and the grid's hint pause.
  FHelpFile = FAppDir + QStringLiteral("vemtar.hlp");
  FHelp->SetHelpFile(FHelpFile);
  grdSpread->SetHintPause(500);

  // The window opens centred on the screen.
  const int MenuHeight = menuBar()->sizeHint().height();
  setFixedSize(612, 434 + MenuHeight);
  if (QScreen* Screen = QGuiApplication::primaryScreen()) {
    const QRect Avail = Screen->availableGeometry();
    move(Avail.left() + std::max(0, (Avail.width() - width()) / 2),
         Avail.top() + std::max(0, (Avail.height() - height()) / 2));
  }
  edtLoan->setFocus();

  // The first calculation, always in the payment mode.
  RunGuarded([this] { RecalculateSpread(); });
}

// ---------------------------------------------------------------- calculation

void TfrmMain::RecalculateSpread() {
  if (const ModeRow* M = FindMode(St.CalcMode)) RunSpread(M->Id, St, *this, Loc);
}

int TfrmMain::CalculateIndex() const { return rgCalculate->ItemIndex(); }
int TfrmMain::LoanStepIndex() const { return rgLoan->ItemIndex(); }
int TfrmMain::RateStepIndex() const { return rgInterest->ItemIndex(); }
int TfrmMain::PaymentStepIndex() const { return rgPayments->ItemIndex(); }
long double TfrmMain::LoanValue() const { return edtLoan->Value(); }
long double TfrmMain::PaymentValue() const { return edtPayment->Value(); }
std::string TfrmMain::InterestText() const { return edtInterest->text().toStdString(); }
std::string TfrmMain::TermText() const { return edtTerm->text().toStdString(); }

void TfrmMain::SetCell(int Col, int Row, const std::string& Text) {
  grdSpread->SetCell(Col, Row, QString::fromStdString(Text));
}

void TfrmMain::SetLoanValue(long double Value) { edtLoan->SetValue(Value); }
void TfrmMain::SetPaymentValue(long double Value) { edtPayment->SetValue(Value); }
void TfrmMain::SetInterestValue(double Value) { edtInterest->SetValue(Value); }
void TfrmMain::SetTermValue(double Value) { edtTerm->SetValue(Value); }
void TfrmMain::SetTotalPaid(long double Value) { edtTotalPaid->SetValue(Value); }
void TfrmMain::SetInterestPaid(long double Value) { edtInterestPaid->SetValue(Value); }

void TfrmMain::HighlightCentre() {
  grdSpread->SetSelection(kCentreColumn, kCentreRow);
  grdSpread->SetColColor(kCentreColumn, Yellow);
  grdSpread->SetRowColor(kCentreRow, Yellow);
}

QLineEdit* TfrmMain::Field(Quantity Which) const {
  switch (Which) {
    case Quantity::Loan:
      return edtLoan;
    case Quantity::Rate:
      return edtInterest;
    case Quantity::Term:
      return edtTerm;
    case Quantity::Payment:
      break;
  }
  return edtPayment;
}

TRadioGroup* TfrmMain::Group(Quantity Which) const {
  switch (Which) {
    case Quantity::Loan:
      return rgLoan;
    case Quantity::Rate:
      return rgInterest;
    case Quantity::Payment:
      return rgPayments;
    case Quantity::Term:
      break;
  }
  return nullptr;
}

int TfrmMain::GridRowCount() const { return grdSpread->RowCount(); }
QString TfrmMain::GridCell(int Col, int Row) const { return grdSpread->Cell(Col, Row); }
long double TfrmMain::InterestValue() const { return edtInterest->Value(); }
long double TfrmMain::TermValue() const { return edtTerm->Value(); }
long double TfrmMain::TotalPaidValue() const { return edtTotalPaid->Value(); }
long double TfrmMain::InterestPaidValue() const { return edtInterestPaid->Value(); }
QString TfrmMain::LoanStepText() const { return QString::fromStdString(St.LoanStepText); }
QString TfrmMain::RateStepText() const { return QString::fromStdString(St.RateStepText); }
QString TfrmMain::PaymentStepText() const { return QString::fromStdString(St.PaymentStepText); }

// ---------------------------------------------------------------- modes and grid

void TfrmMain::rgCalculateClick() {
  const ModeRow* M = FindMode(rgCalculate->ItemIndex());
  if (!M) return;
  St.CalcMode = static_cast<int32_t>(M->Id);
  for (const QuantityRow& Q : Quantities())
    if (!Q.Increments.empty() && Q.Id != M->Rows && Q.Id != M->Columns) Group(Q.Id)->hide();

  for (Quantity Q : M->StyleOrder) {
    const bool Result = Q == M->Result;
    SetRole(Field(Q), Result, config::Text(Result ? QuantityOf(Q).ResultHint : QuantityOf(Q).InputHint));
  }

  const Side Order[2] = {M->ShownFirst, M->ShownFirst == Side::Left ? Side::Right : Side::Left};
  for (Side Place : Order) {
    TRadioGroup* G = Group(Place == Side::Left ? M->Rows : M->Columns);
    G->show();
    G->move(kGroupLeft[static_cast<int>(Place)], kGroupTop);
  }
  lblLeft->setText(config::Text(QuantityOf(M->Rows).IncrementLabel));
  lblRight->setText(config::Text(QuantityOf(M->Columns).IncrementLabel));
  lblLeft->adjustSize();
  lblRight->adjustSize();

  Field(M->ChangeFocus)->setFocus(Qt::OtherFocusReason);
  CleanGrid();
  RecalculateSpread();
}

void TfrmMain::FormActivate() {
  // With no mode selected the loan takes the focus, as in the payment mode.
  const ModeRow* M = FindMode(rgCalculate->ItemIndex());
  Field(M ? M->ActivationFocus : Quantity::Loan)->setFocus(Qt::OtherFocusReason);
}

void TfrmMain::grdSpreadMouseMove(Qt::KeyboardModifiers, int, int) {
  if (const ModeRow* M = FindMode(rgCalculate->ItemIndex())) SetHint(grdSpread, config::Text(M->GridHint));
}

void TfrmMain::CleanGrid() {
  // The grid no longer shows a run's numbers.
  St.LastRun.Complete = false;
  grdSpread->SetRowCount(kGridRows);
  for (int C = 0; C < grdSpread->ColCount(); ++C)
    for (int R = 0; R < grdSpread->RowCount(); ++R) grdSpread->SetCell(C, R, QString());
  HighlightCentre();
  const ModeRow* M = FindMode(St.CalcMode);
  if (!M) return;
  for (int C = 0; C < kGridColumns; ++C) grdSpread->SetColWidth(C, 75);
  grdSpread->SetCell(0, 0, config::Text(M->Corner));
  for (int R = 1; R < kGridRows; ++R) grdSpread->SetCell(0, R, config::Text(M->SampleRows[R - 1]));
  for (int C = 1; C < kGridColumns; ++C) grdSpread->SetCell(C, 0, config::Text(M->SampleColumns[C - 1]));
}

void TfrmMain::grdSpreadClick() {
  grdSpread->SetSelectedFontColor(Red);
  HighlightCentre();
}

// ---------------------------------------------------------------- hints, printing, focus

void TfrmMain::DisplayHint(const QString& LongHint) { StatusLabel->setText(LongHint); }

QString TfrmMain::StatusText() const { return StatusLabel->text(); }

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
    if (!EverActivated || FromOwnNonModal) RunGuarded([this] { FormActivate(); });
    EverActivated = true;
    LastFocusWasOther = false;
    return;
  }
  LastFocusWasOther = true;
  LastFocusWasModal = Window->modality() != Qt::NonModal;
}

void TfrmMain::AllowPrinting() {
  btnPrint->setEnabled(true);
  mnuFilePrint->setEnabled(true);
  mnuPopPrint->setEnabled(true);
}

void TfrmMain::DisallowPrinting() {
  btnPrint->setEnabled(false);
  mnuFilePrint->setEnabled(false);
  mnuPopPrint->setEnabled(false);
}

void TfrmMain::edtTermInvalidEntry() {
  ShowInformation(this, QStringLiteral("The number of months must be between 1 and 999."));
  edtTerm->setFocus(Qt::OtherFocusReason);
}

void TfrmMain::BringToFront() {
  if (isMinimized()) setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
  show();
  raise();
  activateWindow();
}

// ---------------------------------------------------------------- errors

void TfrmMain::RunGuarded(const std::function<void()>& Body) {
  try {
    Body();
  } catch (...) {
    AppOnException(std::current_exception());
  }
}

void TfrmMain::ResetInputsAfterMathError() {
  const ModeRow* M = FindMode(rgCalculate->ItemIndex());
  if (!M) return;
  for (Quantity Q : M->Reset) SetQuantity(*this, Q, QuantityOf(Q).Default);
  // The first calculation runs before the window shows.
  if (isVisible()) Field(M->ResetFocus)->setFocus(Qt::OtherFocusReason);
}

void TfrmMain::AppOnException(std::exception_ptr E) {
  auto Report = [this](std::exception_ptr Error) {
    try {
      std::rethrow_exception(Error);
    } catch (const EMathError&) {
      ShowInformation(this, MathErrorText);
      return true;
    } catch (...) {
      ShowInformation(this, OtherErrorText);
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
}

// ---------------------------------------------------------------- closing

void TfrmMain::mnuFileExitClick() { close(); }

void TfrmMain::closeEvent(QCloseEvent* Event) {
  if (!Closing && !EndingForUpdate) {
    Closing = true;
    RunGuarded([this] { FormClose(); });
  }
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
  const QString Problem = SaveLastValues(FAppDir, Values, Loc);
  // The window closes all the same; the user learns the values were not kept.
  if (!Problem.isEmpty()) ShowInformation(this, Problem);
}

// ---------------------------------------------------------------- other areas

void TfrmMain::mnuFilePrintClick() { FPrinting->Print(*this); }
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

}  // namespace quorbel
