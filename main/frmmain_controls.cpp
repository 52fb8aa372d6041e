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

QLabel* MakeLabel(QWidget* Parent, const char* Name, const QString& Text, int Left, int Top,
                  Qt::Alignment Align = Qt::AlignLeft) {
  auto* L = new QLabel(Text, Parent);
  L->setObjectName(QString::fromLatin1(Name));
  L->setAlignment(Align | Qt::AlignTop);
  L->adjustSize();
  L->move(Left, Top);
  return L;
}

// The items of an increment group, from the quantity's increments.
QStringList IncrementItems(Quantity Which) {
  QStringList Items;
  for (const Increment& I : QuantityOf(Which).Increments) Items << config::Text(I.Item);
  return Items;
}

}  // namespace

void SetBaseColour(QWidget* Edit, const QColor& Colour) {
  QPalette P = Edit->palette();
  P.setColor(QPalette::Base, Colour);
  Edit->setPalette(P);
}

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
  };
  for (const ButtonDef& B : Buttons) {
    auto* Btn = new TPictureButton(B.Picture, Ui.Panel2);
    Btn->setObjectName(QString::fromLatin1(B.Name));
    Btn->move(B.Left, 3);
    SetHint(Btn, QString::fromLatin1(B.HintText));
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
  Ui.edtLoan->setGeometry(54, 21, 100, 22);
  SetHint(Ui.edtLoan, QStringLiteral(" Enter the amount of the loan"));
  Ui.edtLoan->SetValue(QuantityOf(Quantity::Loan).Default);

  Ui.edtTerm = new TFnpNumericEdit(Locale, 0, Ui.Panel1);
  Ui.edtTerm->setObjectName(QStringLiteral("edtTerm"));
  Ui.edtTerm->setGeometry(54, 47, 100, 22);
  Ui.edtTerm->setAlignment(Qt::AlignCenter);
  SetHint(Ui.edtTerm, QStringLiteral("Enter the term of the loan in months"));
  Ui.edtTerm->SetValue(static_cast<double>(QuantityOf(Quantity::Term).Default));
  Ui.edtTerm->SetBounds(1, 999);

  Ui.edtInterest = new TFnpNumericEdit(Locale, 3, Ui.Panel1);
  Ui.edtInterest->setObjectName(QStringLiteral("edtInterest"));
  Ui.edtInterest->setGeometry(54, 73, 100, 22);
  Ui.edtInterest->setAlignment(Qt::AlignCenter);
  SetHint(Ui.edtInterest, QStringLiteral(" Enter the interest rate"));
  Ui.edtInterest->SetValue(static_cast<double>(QuantityOf(Quantity::Rate).Default));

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
  MakeLabel(Ui.Panel1, "lbl1", QStringLiteral("Loan"), 27, 24, Qt::AlignRight);
  MakeLabel(Ui.Panel1, "lbl2", QStringLiteral("Months"), 16, 50, Qt::AlignRight);
  MakeLabel(Ui.Panel1, "lbl3", QStringLiteral("Rate"), 29, 76, Qt::AlignRight);
  MakeLabel(Ui.Panel1, "Label2", QStringLiteral("Payment"), 10, 102, Qt::AlignRight);
  MakeLabel(Ui.Panel1, "Label1", QStringLiteral("Loan Variables:"), 54, 2);
  MakeLabel(Ui.Panel1, "Label7", QStringLiteral("Calculate:"), 165, 2);
  Ui.lblLeft = MakeLabel(Ui.Panel1, "lblLeft", QStringLiteral("Increment Loan Amounts By:"), 284, 2);
  Ui.lblRight = MakeLabel(Ui.Panel1, "lblRight", QStringLiteral("Increment Interest Rates By:"), 451, 2);
  MakeLabel(Ui.Panel1, "Label3", QStringLiteral("Total Amount Paid"), 194, 102, Qt::AlignRight);
  MakeLabel(Ui.Panel1, "Label4", QStringLiteral("Interest Paid"), 432, 102, Qt::AlignRight);

  // The spread grid.
  Ui.grdSpread = new TStringAlignGrid(Ui.Client, 8, 12);
  Ui.grdSpread->setObjectName(QStringLiteral("grdSpread"));
  Ui.grdSpread->setGeometry(0, 161, 612, 257);
  Ui.grdSpread->SetShowHint(true);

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
  Separator(Ui.File1, "N3");
  Ui.mnuFileExit = Item(Ui.File1, "mnuFileExit", QStringLiteral("E&xit"));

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
}

}  // namespace quorbel
