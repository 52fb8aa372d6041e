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

const QStringList LoanRows = {" $95,000",  " $96,000",  " $97,000",  " $98,000",  " $99,000", " $100,000",
                              " $101,000", " $102,000", " $103,000", " $104,000", " $105,000"};
const QStringList RateCols = {"8.00%", "8.25%", "8.50%", "8.75%", "9.00%", "9.25%", "9.50%"};
const QStringList RateRows = {" 7.50%", " 7.75%", " 8.00%", " 8.25%", " 8.50%", " 8.75%",
                              " 9.00%", " 9.25%", " 9.50%", " 9.75%", "10.00%"};
const QStringList PaymentCols = {"$650.00", "$700.00", "$750.00", "$800.00", "$850.00", "$900.00", "$950.00"};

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
  edtLoan->SetValue(100000);

  edtTerm = new TFnpNumericEdit(Loc, 0, Panel1);
  edtTerm->setObjectName(QStringLiteral("edtTerm"));
  edtTerm->setGeometry(54, 47, 100, 22);
  edtTerm->setAlignment(Qt::AlignCenter);
  SetHint(edtTerm, QStringLiteral("Enter the term of the loan in months"));
  edtTerm->SetValue(360);
  edtTerm->SetBounds(1, 999);

  edtInterest = new TFnpNumericEdit(Loc, 3, Panel1);
  edtInterest->setObjectName(QStringLiteral("edtInterest"));
  edtInterest->setGeometry(54, 73, 100, 22);
  edtInterest->setAlignment(Qt::AlignCenter);
  SetHint(edtInterest, QStringLiteral(" Enter the interest rate"));
  edtInterest->SetValue(8.75);

  edtPayment = new TNumEdit(Loc, Panel1);
  edtPayment->setObjectName(QStringLiteral("edtPayment"));
  edtPayment->setGeometry(54, 99, 100, 22);
  SetHint(edtPayment, QStringLiteral("Calculated payment amount"));
  SetColour(edtPayment, Yellow);
  edtPayment->setFocusPolicy(Qt::ClickFocus);

  rgInterest =
      new TRadioGroup({"1/8's", "1/4's", "3/8's", "1/2's", "5/8's", "3/4's", "7/8's", "1 %"}, 3, Panel1);
  rgInterest->setObjectName(QStringLiteral("rgInterest"));
  rgInterest->setGeometry(451, 15, 150, 78);
  rgInterest->SetItemIndex(3);
  SetHint(rgInterest,
          QStringLiteral(" Click the radio button of the interest rate increment to use for calculations"));

  rgLoan = new TRadioGroup({"100", "250", "500", "1000", "2000", "2500", "3000", "4000", "5000"}, 3, Panel1);
  rgLoan->setObjectName(QStringLiteral("rgLoan"));
  rgLoan->setGeometry(284, 15, 150, 78);
  rgLoan->SetItemIndex(3);
  SetHint(rgLoan,
          QStringLiteral(" Click the radio button of the loan amount increment to use for calculations"));

  rgPayments = new TRadioGroup({"10", "25", "50", "75", "100", "125", "150", "175", "200"}, 3, Panel1);
  rgPayments->setObjectName(QStringLiteral("rgPayments"));
  rgPayments->setGeometry(276, 15, 150, 78);
  rgPayments->SetItemIndex(3);
  rgPayments->hide();
  SetHint(rgPayments,
          QStringLiteral(" Click the radio button of the payment increment to use for calculations"));

  rgCalculate = new TRadioGroup({"PMT (P && I)", "Loans", "Rates", "Term (months)"}, 1, Panel1);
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
  switch (St.CalcMode) {
    case 0:
      PaymentSpread(St, *this, Loc);
      break;
    case 1:
      LoanAmountSpread(St, *this, Loc);
      break;
    case 2:
      InterestRateSpread(St, *this, Loc);
      break;
    case 3:
      TermSpread(St, *this, Loc);
      break;
    default:
      break;
  }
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
  grdSpread->SetSelection(4, 6);
  grdSpread->SetColColor(4, Yellow);
  grdSpread->SetRowColor(6, Yellow);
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
  const int M = rgCalculate->ItemIndex();
  if (M < 0 || M > 3) return;
  St.CalcMode = M;
  (M == 0 ? rgPayments : M == 1 ? rgLoan : rgInterest)->hide();

  auto Payment = [&] {
    SetRole(edtPayment, M == 0,
            M == 0 ? QStringLiteral("Calculated Monthly Payment") : QStringLiteral("Enter Monthly Payment"));
  };
  auto Loan = [&] {
    SetRole(edtLoan, M == 1,
            M == 1 ? QStringLiteral("Calculated Loan Amount") : QStringLiteral("Enter Loan Amount"));
  };
  auto Term = [&] {
    SetRole(edtTerm, M == 3,
            M == 3 ? QStringLiteral("Calculated Term in Months") : QStringLiteral("Enter Term in Months"));
  };
  auto Interest = [&] {
    SetRole(edtInterest, M == 2,
            M == 2 ? QStringLiteral("Calculated Interest Rate") : QStringLiteral("Enter Interest Rate"));
  };
  if (M == 1) {
    Loan();
    Payment();
    Term();
    Interest();
  } else {
    Payment();
    Loan();
    Term();
    Interest();
  }

  struct Place {
    TRadioGroup* Group;
    int Left;
  };
  const Place Shown[2][2] = {{{rgLoan, 284}, {rgInterest, 451}}, {{rgInterest, 451}, {rgPayments, 284}}};
  const Place Later[2] = {{rgLoan, 284}, {rgPayments, 451}};
  for (int I = 0; I < 2; ++I) {
    const Place& P = M <= 1 ? Shown[M][I] : Later[I];
    P.Group->show();
    P.Group->move(P.Left, 14);
  }
  const QString LoanCaption = QStringLiteral("Increment Loan Amounts By");
  const QString RateCaption = QStringLiteral("Increment Interest Rates By");
  const QString PaymentCaption = QStringLiteral("Increment Payments By");
  lblLeft->setText(M == 1 ? PaymentCaption : LoanCaption);
  lblRight->setText(M == 0 || M == 1 ? RateCaption : PaymentCaption);
  lblLeft->adjustSize();
  lblRight->adjustSize();

  (M == 1 ? static_cast<QWidget*>(edtTerm) : edtLoan)->setFocus(Qt::OtherFocusReason);
  CleanGrid();
  RecalculateSpread();
}

void TfrmMain::FormActivate() {
  (rgCalculate->ItemIndex() == 1 ? static_cast<QWidget*>(edtPayment) : edtLoan)
      ->setFocus(Qt::OtherFocusReason);
}

void TfrmMain::grdSpreadMouseMove(Qt::KeyboardModifiers, int, int) {
  static const QString GridHints[] = {QStringLiteral(" Grid is displaying Payment Amounts"),
                                      QStringLiteral(" Grid is displaying Loan Amounts"),
                                      QStringLiteral(" Grid is displaying Interest Rates"),
                                      QStringLiteral(" Grid is displaying Term in Months")};
  const int M = rgCalculate->ItemIndex();
  if (M >= 0 && M <= 3) SetHint(grdSpread, GridHints[M]);
}

void TfrmMain::CleanGrid() {
  grdSpread->SetRowCount(12);
  for (int C = 0; C < grdSpread->ColCount(); ++C)
    for (int R = 0; R < grdSpread->RowCount(); ++R) grdSpread->SetCell(C, R, QString());
  HighlightCentre();
  const int M = St.CalcMode;
  if (M < 0 || M > 3) return;
  for (int C = 0; C <= 7; ++C) grdSpread->SetColWidth(C, 75);
  const char* Corner = M == 0 ? " Loan / Rate" : M == 1 ? " Pmt / Rate" : " Loan / Pmt";
  const QStringList& Rows = M == 1 ? RateRows : LoanRows;
  const QStringList& Cols = M == 0 ? RateCols : PaymentCols;
  grdSpread->SetCell(0, 0, QString::fromLatin1(Corner));
  for (int R = 1; R <= 11; ++R) grdSpread->SetCell(0, R, Rows[R - 1]);
  for (int C = 1; C <= 7; ++C) grdSpread->SetCell(C, 0, Cols[C - 1]);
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
  const bool CanFocus = isVisible();  // the first calculation runs before the window shows
  switch (rgCalculate->ItemIndex()) {
    case 0:
      edtLoan->SetValue(100000.0L);
      edtInterest->SetValue(8.75);
      edtTerm->SetValue(360);
      if (CanFocus) edtLoan->setFocus(Qt::OtherFocusReason);
      break;
    case 1:
      edtPayment->SetValue(786.7L);
      edtInterest->SetValue(8.75);
      edtTerm->SetValue(360);
      if (CanFocus) edtPayment->setFocus(Qt::OtherFocusReason);
      break;
    case 2:
      edtTerm->SetValue(360);
      edtLoan->SetValue(100000.0L);
      edtPayment->SetValue(786.7L);
      if (CanFocus) edtLoan->setFocus(Qt::OtherFocusReason);
      break;
    case 3:
      edtInterest->SetValue(8.75);
      edtLoan->SetValue(100000.0L);
      edtPayment->SetValue(786.7L);
      if (CanFocus) edtLoan->setFocus(Qt::OtherFocusReason);
      break;
    default:
      break;
  }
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
