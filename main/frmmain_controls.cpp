#include "main/frmmain_controls.h"

#include <QApplication>
#include <QFontInfo>
#include <QFrame>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QStatusBar>

#include "config/quorbel_config.h"
#include "config/settingtext.h"
#include "widgets/colours.h"
#include "widgets/hints.h"
#include "widgets/numedit.h"
#include "widgets/picturebutton.h"
#include "widgets/radiogroup.h"
#include "widgets/stringaligngrid.h"

namespace quorbel {
namespace {

// A menu caption from a setting: its ampersands are shown, not taken as access keys.
QString Caption(std::string_view Text) {
  return config::Text(Text).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// A caption; the control it names, if any, takes it as its accessible name.
QLabel* MakeLabel(QWidget* Parent, const char* Name, const QString& Text, int Left, int Top,
                  Qt::Alignment Align = Qt::AlignLeft, QWidget* Buddy = nullptr) {
  auto* L = new QLabel(Text, Parent);
  L->setObjectName(QString::fromLatin1(Name));
  L->setAlignment(Align | Qt::AlignTop);
  L->adjustSize();
  L->move(Left, Top);
  if (Buddy) {
    L->setBuddy(Buddy);
    QString Spoken = Text;
    if (Spoken.endsWith(QLatin1Char(':'))) Spoken.chop(1);
    Buddy->setAccessibleName(Spoken);
  }
  return L;
}

// An increment group is named by its quantity's caption, each item by that caption and
// the step it stands for: "Increment Loan Amounts By $1000".
void NameIncrementGroup(TRadioGroup* Group, Quantity Which) {
  const QuantityRow& Q = QuantityOf(Which);
  const QString Caption = config::Text(Q.IncrementLabel);
  Group->setAccessibleName(Caption);
  for (int I = 0; I < Group->Count() && I < static_cast<int>(Q.Increments.size()); ++I)
    Group->Button(I)->setAccessibleName(Caption + QLatin1Char(' ') +
                                        config::Text(Q.Increments[static_cast<size_t>(I)].Caption));
}

// The items of an increment group, from the quantity's increments.
QStringList IncrementItems(Quantity Which) {
  QStringList Items;
  for (const Increment& I : QuantityOf(Which).Increments) Items << config::Text(I.Item);
  return Items;
}

}  // namespace

QLineEdit* MainControls::Field(Quantity Which) const {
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

TRadioGroup* MainControls::Group(Quantity Which) const {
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

void CreateControls(QMainWindow& Window, const NumberLocale& Locale, MainControls& Ui) {
  QFont F(QStringLiteral("Arial"));
  F.setPixelSize(11);
  Window.setFont(F);
  Window.setWindowIcon(ApplicationIcon());
  Window.setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                        Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

  Ui.Client = new QWidget(&Window);
  Ui.Client->setObjectName(QStringLiteral("Client"));
  Ui.Client->setFixedSize(612, 415);
  Window.setCentralWidget(Ui.Client);

  // Toolbar.
  Ui.Panel2 = new QFrame(Ui.Client);
  Ui.Panel2->setObjectName(QStringLiteral("Panel2"));
  Ui.Panel2->setFrameStyle(QFrame::Panel | QFrame::Raised);
  Ui.Panel2->setGeometry(0, 0, 612, 32);
  struct ButtonDef {
    TPictureButton** Field;
    const char* Name;
    ToolbarPicture Picture;
    int Left;
    const char* HintText;
  };
  const ButtonDef Buttons[] = {
      {&Ui.btnPrint, "btnPrint", ToolbarPicture::Print, 5, "Print ..."},
      {&Ui.btnPrinterSetup, "btnPrinterSetup", ToolbarPicture::PrinterSetup, 31, " Printer Setup ..."},
      {&Ui.btnDisclaim, "btnDisclaim", ToolbarPicture::Disclaimer, 57, " Disclaimer ..."},
      {&Ui.btnUpdate, "btnUpdate", ToolbarPicture::Update, 83, " Check for Update ..."},
      {&Ui.btnHelp, "btnHelp", ToolbarPicture::Help, 109, " Help ..."},
      {&Ui.btnExit, "btnExit", ToolbarPicture::Exit, 584, "Close Quorbel"},
      {&Ui.btnSchedule, "btnSchedule", ToolbarPicture::Schedule, 135, " Amortization Schedule ..."},
  };
  for (const ButtonDef& B : Buttons) {
    auto* Btn = new TPictureButton(B.Picture, Ui.Panel2);
    Btn->setObjectName(QString::fromLatin1(B.Name));
    Btn->move(B.Left, 3);
    SetHint(Btn, QString::fromLatin1(B.HintText));
    // A picture says nothing to a screen reader: the hint names the button. The keyboard
    // reaches it with Tab; a click leaves the focus where it was.
    Btn->setAccessibleName(QString::fromLatin1(B.HintText).trimmed());
    Btn->setFocusPolicy(Qt::TabFocus);
    *B.Field = Btn;
  }

  // Inputs.
  Ui.Panel1 = new QFrame(Ui.Client);
  Ui.Panel1->setObjectName(QStringLiteral("Panel1"));
  Ui.Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
  Ui.Panel1->setGeometry(0, 32, 612, 129);
  Ui.Panel1->setFocusPolicy(Qt::NoFocus);

  Ui.edtLoan = new TNumEdit(Locale, Ui.Panel1);
  Ui.edtLoan->setObjectName(QStringLiteral("edtLoan"));
  SetBaseColour(Ui.edtLoan, MainControls::kWhite);
  Ui.edtLoan->setGeometry(54, 21, 100, 22);
  SetHint(Ui.edtLoan, QStringLiteral(" Enter the amount of the loan"));
  Ui.edtLoan->SetValue(QuantityOf(Quantity::Loan).Default);

  Ui.edtTerm = new TFnpNumericEdit(Locale, 0, Ui.Panel1);
  Ui.edtTerm->setObjectName(QStringLiteral("edtTerm"));
  SetBaseColour(Ui.edtTerm, MainControls::kWhite);
  Ui.edtTerm->setGeometry(54, 47, 100, 22);
  Ui.edtTerm->setAlignment(Qt::AlignCenter);
  SetHint(Ui.edtTerm, QStringLiteral("Enter the term of the loan in months"));
  Ui.edtTerm->SetValue(static_cast<double>(QuantityOf(Quantity::Term).Default));
  Ui.edtTerm->SetBounds(1, 999);

  Ui.edtInterest = new TFnpNumericEdit(Locale, 3, Ui.Panel1);
  Ui.edtInterest->setObjectName(QStringLiteral("edtInterest"));
  SetBaseColour(Ui.edtInterest, MainControls::kWhite);
  Ui.edtInterest->setGeometry(54, 73, 100, 22);
  Ui.edtInterest->setAlignment(Qt::AlignCenter);
  SetHint(Ui.edtInterest, QStringLiteral(" Enter the interest rate"));
  Ui.edtInterest->SetValue(static_cast<double>(QuantityOf(Quantity::Rate).Default));
  Ui.edtInterest->SetIntegerDigits(3);  // up to 999.999 %: the field shows all of it

  Ui.edtPayment = new TNumEdit(Locale, Ui.Panel1);
  Ui.edtPayment->setObjectName(QStringLiteral("edtPayment"));
  Ui.edtPayment->setGeometry(54, 99, 100, 22);
  SetHint(Ui.edtPayment, QStringLiteral("Calculated payment amount"));
  SetBaseColour(Ui.edtPayment, MainControls::kYellow);
  Ui.edtPayment->setFocusPolicy(Qt::ClickFocus);

  Ui.rgInterest = new TRadioGroup(IncrementItems(Quantity::Rate), 3, Ui.Panel1);
  Ui.rgInterest->setObjectName(QStringLiteral("rgInterest"));
  Ui.rgInterest->setGeometry(451, 15, 150, 78);
  Ui.rgInterest->SetItemIndex(3);
  SetHint(Ui.rgInterest,
          QStringLiteral(" Click the radio button of the interest rate increment to use for calculations"));

  Ui.rgLoan = new TRadioGroup(IncrementItems(Quantity::Loan), 3, Ui.Panel1);
  Ui.rgLoan->setObjectName(QStringLiteral("rgLoan"));
  Ui.rgLoan->setGeometry(284, 15, 150, 78);
  Ui.rgLoan->SetItemIndex(3);
  SetHint(Ui.rgLoan,
          QStringLiteral(" Click the radio button of the loan amount increment to use for calculations"));

  Ui.rgPayments = new TRadioGroup(IncrementItems(Quantity::Payment), 3, Ui.Panel1);
  Ui.rgPayments->setObjectName(QStringLiteral("rgPayments"));
  Ui.rgPayments->setGeometry(276, 15, 150, 78);
  Ui.rgPayments->SetItemIndex(3);
  Ui.rgPayments->hide();
  SetHint(Ui.rgPayments,
          QStringLiteral(" Click the radio button of the payment increment to use for calculations"));

  QStringList ModeItems;
  for (const ModeRow& M : Modes()) ModeItems << config::Text(M.Item);
  Ui.rgCalculate = new TRadioGroup(ModeItems, 1, Ui.Panel1);
  Ui.rgCalculate->setObjectName(QStringLiteral("rgCalculate"));
  Ui.rgCalculate->setGeometry(165, 15, 102, 78);
  Ui.rgCalculate->SetItemIndex(0);
  SetHint(
      Ui.rgCalculate,
      QStringLiteral(" Click the radio button of the variable to be calculated and displayed in the grid."));

  Ui.edtTotalPaid = new TNumEdit(Locale, Ui.Panel1);
  Ui.edtTotalPaid->setObjectName(QStringLiteral("edtTotalPaid"));
  Ui.edtTotalPaid->setGeometry(284, 99, 105, 22);
  SetHint(Ui.edtTotalPaid, QStringLiteral("Total Amount Paid (Payment * Term)"));
  SetBaseColour(Ui.edtTotalPaid, MainControls::kYellow);
  Ui.edtTotalPaid->setReadOnly(true);
  Ui.edtTotalPaid->setFocusPolicy(Qt::ClickFocus);

  Ui.edtInterestPaid = new TNumEdit(Locale, Ui.Panel1);
  Ui.edtInterestPaid->setObjectName(QStringLiteral("edtInterestPaid"));
  Ui.edtInterestPaid->setGeometry(496, 99, 105, 22);
  SetHint(Ui.edtInterestPaid, QStringLiteral("Total Interest Paid (Total Amount Paid - Loan Amount)"));
  SetBaseColour(Ui.edtInterestPaid, MainControls::kYellow);
  Ui.edtInterestPaid->setReadOnly(true);
  Ui.edtInterestPaid->setFocusPolicy(Qt::ClickFocus);

  // Right-aligned labels end where their left position plus their width puts them.
  MakeLabel(Ui.Panel1, "lbl1", QStringLiteral("Loan"), 27, 24, Qt::AlignRight, Ui.edtLoan);
  MakeLabel(Ui.Panel1, "lbl2", QStringLiteral("Months"), 16, 50, Qt::AlignRight, Ui.edtTerm);
  MakeLabel(Ui.Panel1, "lbl3", QStringLiteral("Rate"), 29, 76, Qt::AlignRight, Ui.edtInterest);
  MakeLabel(Ui.Panel1, "Label2", QStringLiteral("Payment"), 10, 102, Qt::AlignRight, Ui.edtPayment);
  MakeLabel(Ui.Panel1, "Label1", QStringLiteral("Loan Variables:"), 54, 2);
  MakeLabel(Ui.Panel1, "Label7", QStringLiteral("Calculate:"), 165, 2, Qt::AlignLeft, Ui.rgCalculate);
  Ui.lblLeft = MakeLabel(Ui.Panel1, "lblLeft", QStringLiteral("Increment Loan Amounts By:"), 284, 2);
  Ui.lblRight = MakeLabel(Ui.Panel1, "lblRight", QStringLiteral("Increment Interest Rates By:"), 451, 2);
  Ui.lblLeft->setBuddy(Ui.rgLoan);
  Ui.lblRight->setBuddy(Ui.rgInterest);
  MakeLabel(Ui.Panel1, "Label3", QStringLiteral("Total Amount Paid"), 194, 102, Qt::AlignRight,
            Ui.edtTotalPaid);
  MakeLabel(Ui.Panel1, "Label4", QStringLiteral("Interest Paid"), 432, 102, Qt::AlignRight,
            Ui.edtInterestPaid);
  NameIncrementGroup(Ui.rgLoan, Quantity::Loan);
  NameIncrementGroup(Ui.rgInterest, Quantity::Rate);
  NameIncrementGroup(Ui.rgPayments, Quantity::Payment);

  // The spread grid.
  Ui.grdSpread = new TStringAlignGrid(Ui.Client, 8, 12);
  Ui.grdSpread->setObjectName(QStringLiteral("grdSpread"));
  Ui.grdSpread->setGeometry(0, 161, 612, 257);
  Ui.grdSpread->SetShowHint(true);
  // Tab never enters the grid; F6 takes the keyboard there and back.
  Ui.grdSpread->SetFocusKey(QKeySequence(Qt::Key_F6));

  Ui.StatusBar1 = new QStatusBar(&Window);
  Ui.StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
  Ui.StatusBar1->setSizeGripEnabled(false);
  Ui.StatusBar1->setFixedHeight(19);
  Ui.StatusText = new QLabel(Ui.StatusBar1);
  Ui.StatusText->setObjectName(QStringLiteral("StatusText"));
  // The system's own sans-serif family, resolved once: the family the status line was
  // designed with exists on no Linux system, and asking for it by name costs a search for
  // a substitute that ends at this same family.
  static const QString StatusFamily = QFontInfo(QApplication::font()).family();
  QFont StatusFont(StatusFamily);
  StatusFont.setPointSize(8);
  Ui.StatusText->setFont(StatusFont);
  QPalette SP = Ui.StatusText->palette();
  SP.setColor(QPalette::WindowText, SP.color(QPalette::Highlight));
  Ui.StatusText->setPalette(SP);
  Ui.StatusBar1->addWidget(Ui.StatusText, 1);
  Window.setStatusBar(Ui.StatusBar1);

  // Tab order: the inputs of Ui.Panel1, then the grid (never by Tab), then the toolbar.
  QList<QWidget*> Order = {Ui.edtLoan, Ui.edtTerm, Ui.edtInterest, Ui.edtPayment};
  for (TRadioGroup* G : {Ui.rgInterest, Ui.rgLoan, Ui.rgPayments, Ui.rgCalculate})
    for (int I = 0; I < G->Count(); ++I) Order.append(G->Button(I));
  Order.append(Ui.edtTotalPaid);
  Order.append(Ui.edtInterestPaid);
  for (QWidget* B : {Ui.btnPrint, Ui.btnPrinterSetup, Ui.btnDisclaim, Ui.btnUpdate, Ui.btnHelp,
                     Ui.btnSchedule, Ui.btnExit})
    Order.append(B);
  for (int I = 1; I < Order.size(); ++I) QWidget::setTabOrder(Order[I - 1], Order[I]);
}

void CreateMenus(QMainWindow& Window, MainControls& Ui) {
  Ui.MainMenu1 = Window.menuBar();
  Ui.MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
  auto Item = [](QMenu* Menu, const char* Name, const QString& Text) {
    QAction* A = Menu->addAction(Text);
    A->setObjectName(QString::fromLatin1(Name));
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

  Ui.File1 = Ui.MainMenu1->addMenu(QStringLiteral("&File"));
  Ui.File1->setObjectName(QStringLiteral("File1"));
  Ui.mnuFilePrintSetup = Item(Ui.File1, "mnuFilePrintSetup", QStringLiteral("Prin&t Setup..."));
  Ui.mnuFilePrint = Item(Ui.File1, "mnuFilePrint", QStringLiteral("&Print"));
  Ui.mnuFilePrint->setEnabled(false);
  Ui.mnuFilePrint->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
  Separator(Ui.File1, "N3");
  Ui.mnuFileExit = Item(Ui.File1, "mnuFileExit", QStringLiteral("E&xit"));
  Ui.mnuFileExit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

  Ui.Internet1 = Ui.MainMenu1->addMenu(QStringLiteral("&Internet"));
  Ui.Internet1->setObjectName(QStringLiteral("Internet1"));
  QMenu* Web = SubMenu(Ui.Internet1, "HarrowindontheWeb1", QStringLiteral("&Harrowind on the Web"));
  Ui.mnuInternetWebHome = Item(Web, "mnuInternetWebHome", QStringLiteral("&Home Page"));
  Ui.mnuInternetWebFreeware = Item(Web, "mnuInternetWebFreeware", QStringLiteral("Freeware Page"));
  Separator(Web, "N5");
  Ui.SuggestionBox1 = Item(Web, "SuggestionBox1", QStringLiteral("&Suggestion Box"));
  QMenu* Mail =
      SubMenu(Ui.Internet1, "ContactHarrowindbyEmail1", QStringLiteral("Contact Harrowind by &Email"));
  Ui.SendSuggestions1 = Item(Mail, "SendSuggestions1", QStringLiteral("&Send Suggestions"));
  Ui.ContactTechSupport1 = Item(Mail, "ContactTechSupport1", QStringLiteral("Contact &Tech Support"));
  QMenu* Download =
      SubMenu(Ui.Internet1, "mnuInternetDownload", QStringLiteral("&Download Evaluation Software"));
  int Index = 0;
  for (const config::Product& P : config::Products) {
    QAction* A = Download->addAction(Caption(P.Name));
    A->setObjectName(QStringLiteral("mnuInternetDownload%1").arg(Index + 1));
    Ui.mnuInternetDownloadItems.push_back(A);
    ++Index;
  }
  Separator(Ui.Internet1, "N11");
  Ui.mnuInternetUpdate =
      Item(Ui.Internet1, "mnuInternetUpdate", QStringLiteral("Check for &New Version ..."));

  Ui.Help1 = Ui.MainMenu1->addMenu(QStringLiteral("&Help"));
  Ui.Help1->setObjectName(QStringLiteral("Help1"));
  Ui.Contents1 = Item(Ui.Help1, "Contents1", QStringLiteral("&Contents"));
  Ui.Contents1->setShortcut(QKeySequence(Qt::Key_F1));
  Ui.Contents1->setShortcutContext(Qt::WindowShortcut);
  Separator(Ui.Help1, "N8");
  Ui.SearchforHelpOn1 = Item(Ui.Help1, "SearchforHelpOn1", QStringLiteral("&Search for Help On..."));
  Ui.HowtoUseHelp1 = Item(Ui.Help1, "HowtoUseHelp1", QStringLiteral("&How to Use Help"));
  Separator(Ui.Help1, "N7");
  QMenu* Support =
      SubMenu(Ui.Help1, "ContactTechSupportbyEmail1", QStringLiteral("Contact Tech Support by &Email"));
  Ui.mnuHelpEmailSupport = Item(Support, "mnuHelpEmailSupport", Caption(config::SupportEmail));
  Separator(Ui.Help1, "N6");
  Ui.mnuHelpUpdate = Item(Ui.Help1, "mnuHelpUpdate", QStringLiteral("Check for &Update ..."));
  Separator(Ui.Help1, "N9");
  Ui.About1 = Item(Ui.Help1, "About1", QStringLiteral("&About..."));

  Ui.mnuPop = new QMenu(&Window);
  Ui.mnuPop->setObjectName(QStringLiteral("mnuPop"));
  Ui.mnuPopPrint = Item(Ui.mnuPop, "mnuPopPrint", QStringLiteral("&Print Preview"));
  Ui.mnuPopPrint->setEnabled(false);
  Ui.mnuPopAbout = Item(Ui.mnuPop, "mnuPopAbout", QStringLiteral("&About..."));
  Separator(Ui.mnuPop, "N1");
  Ui.mnuPopExit = Item(Ui.mnuPop, "mnuPopExit", QStringLiteral("E&xit"));

  // The amortization schedule and the grid's copy and export: in the File menu before
  // Exit, and first in the popup menu.
  QAction* BeforeExit = Ui.File1->actions().at(Ui.File1->actions().indexOf(Ui.mnuFileExit) - 1);
  auto Insert = [](QMenu* Menu, QAction* Before, const char* Name, const QString& Text) {
    auto* A = new QAction(Text, Menu);
    A->setObjectName(QString::fromLatin1(Name));
    Menu->insertAction(Before, A);
    return A;
  };
  Ui.mnuFileSchedule =
      Insert(Ui.File1, BeforeExit, "mnuFileSchedule", QStringLiteral("Amortization &Schedule..."));
  Ui.mnuFileExportGrid =
      Insert(Ui.File1, BeforeExit, "mnuFileExportGrid", QStringLiteral("Export &Grid as CSV..."));
  Ui.File1->insertSeparator(Ui.mnuFileSchedule)->setObjectName(QStringLiteral("N12"));
  Ui.mnuPopSchedule =
      Insert(Ui.mnuPop, Ui.mnuPopPrint, "mnuPopSchedule", QStringLiteral("&Schedule for This Cell"));
  Ui.mnuPopCopy = Insert(Ui.mnuPop, Ui.mnuPopPrint, "mnuPopCopy", QStringLiteral("&Copy"));
  Ui.mnuPopCopy->setShortcut(QKeySequence::Copy);
  Ui.mnuPopCopy->setShortcutContext(Qt::WindowShortcut);
  Window.addAction(Ui.mnuPopCopy);  // its shortcut works while the menu is closed
  Ui.mnuPop->insertSeparator(Ui.mnuPopPrint)->setObjectName(QStringLiteral("N13"));
  Ui.actGridSchedule = new QAction(Ui.grdSpread);
  Ui.actGridSchedule->setObjectName(QStringLiteral("actGridSchedule"));
  Ui.actGridSchedule->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
  Ui.actGridSchedule->setShortcutContext(Qt::WidgetShortcut);
  Ui.grdSpread->addAction(Ui.actGridSchedule);
}

}  // namespace quorbel
