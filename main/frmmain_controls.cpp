/*
 * Builds the main window's fixed-pixel controls, then its menus, and stores pointers to them in
 * the MainControls it is handed; it connects no handlers. Captions, defaults, increments, modes
 * and products are read from tables, so each list here has the order of its table. CreateControls
 * has to run before CreateMenus, which hangs an action on the spread grid made by the first. The
 * widgets and actions belong to their Qt parents, so the stored pointers are for use, not for
 * deletion.
 */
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
  // Qt draws a doubled ampersand as a single one: "R&D" is passed on as "R&&D" and appears as
  // "R&D".
  return config::Text(Text).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// A caption; the control it names, if any, takes it as its accessible name.
QLabel* MakeLabel(QWidget* Parent, const char* Name, const QString& Text, int Left, int Top,
                  Qt::Alignment Align = Qt::AlignLeft, QWidget* Buddy = nullptr) {
  auto* L = new QLabel(Text, Parent);
  L->setObjectName(QString::fromLatin1(Name));
  L->setAlignment(Align | Qt::AlignTop);
  // The label is sized to its text in the font inherited from the window, so the window's font has
  // to be set before any label is made.
  L->adjustSize();
  L->move(Left, Top);
  if (Buddy) {
    L->setBuddy(Buddy);
    QString Spoken = Text;
    // The colon is for the eye only: "Calculate:" gives its radio group the spoken name
    // "Calculate".
    if (Spoken.endsWith(QLatin1Char(':'))) Spoken.chop(1);
    Buddy->setAccessibleName(Spoken);
  }
  return L;
}

// An increment group is named by its quantity's caption, each item by that caption and
// the step it stands for: "Increment Loan Amounts By $1000".
void NameIncrementGroup(TRadioGroup* Group, Quantity Which) {
  const QuantityRow& Q = QuantityOf(Which);
  // This local hides the Caption function for the rest of the body; the accessible names are built
  // from the plain text, with no ampersands doubled.
  const QString Caption = config::Text(Q.IncrementLabel);
  Group->setAccessibleName(Caption);
  for (int I = 0; I < Group->Count() && I < static_cast<int>(Q.Increments.size()); ++I)
    Group->Button(I)->setAccessibleName(Caption + QLatin1Char(' ') +
                                        config::Text(Q.Increments[static_cast<size_t>(I)].Caption));
}

// The items of an increment group, from the quantity's increments.
QStringList IncrementItems(Quantity Which) {
  // The order matters: an item's index in the radio group is also its index in the quantity's
  // Increments.
  QStringList Items;
  for (const Increment& I : QuantityOf(Which).Increments) Items << config::Text(I.Item);
  return Items;
}

}  // namespace

// Payment leaves the switch by its own case instead of a default label, so a compiler that checks
// switches can point out a quantity added later. Such a value would get the payment field.
QLineEdit* MainControls::InputControls::Field(Quantity Which) const {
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

// Returns null for the term, which has no increment group, so a caller that may pass Term has to
// check the result.
TRadioGroup* MainControls::IncrementControls::Group(Quantity Which) const {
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

// Fills Ui from top to bottom, and later steps use what earlier ones stored: the labels take the
// fields and groups as buddies, and the tab order at the end needs the buttons, fields and groups
// to exist already.
void CreateControls(QMainWindow& Window, const NumberLocale& Locale, MainControls& Ui) {
  QFont F(QStringLiteral("Arial"));
  // The size is in pixels, not points, because the controls are placed by pixel coordinates; a
  // point size would grow with the screen's resolution and the text would no longer fit its place.
  F.setPixelSize(11);
  Window.setFont(F);
  // CustomizeWindowHint drops the default title bar, so just the listed parts appear and there is
  // no maximize button. Changing the flags hides a window that is already visible, so this belongs
  // before the first show.
  Window.setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                        Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

  Ui.Client = new QWidget(&Window);
  Ui.Client->setObjectName(QStringLiteral("Client"));
  // No layout manages what is inside the client area. The toolbar takes y 0 to 32, the input panel
  // 32 to 161 (32 + 129), and the grid starts at 161; changing one height means moving what lies
  // below it.
  Ui.Client->setFixedSize(612, 415);
  Window.setCentralWidget(Ui.Client);

  // Toolbar.
  MainControls::ToolbarControls& Bar = Ui.Toolbar;
  Bar.Panel2 = new QFrame(Ui.Client);
  Bar.Panel2->setObjectName(QStringLiteral("Panel2"));
  Bar.Panel2->setFrameStyle(QFrame::Panel | QFrame::Raised);
  Bar.Panel2->setGeometry(0, 0, 612, 32);
  // Field is the address of the toolbar member that receives the new button, so one loop can fill
  // them all.
  struct ButtonDef {
    TPictureButton** Field;
    const char* Name;
    ToolbarPicture Picture;
    int Left;
    const char* HintText;
  };
  // The table's order is not the order on screen: Left decides the place. The buttons stand 26
  // pixels apart from 5 to 135, and the exit button sits alone at the right edge.
  const ButtonDef Buttons[] = {
      {&Bar.btnPrint, "btnPrint", ToolbarPicture::Print, 5, "Print ..."},
      {&Bar.btnPrinterSetup, "btnPrinterSetup", ToolbarPicture::PrinterSetup, 31, " Printer Setup ..."},
      {&Bar.btnDisclaim, "btnDisclaim", ToolbarPicture::Disclaimer, 57, " Disclaimer ..."},
      {&Bar.btnUpdate, "btnUpdate", ToolbarPicture::Update, 83, " Check for Update ..."},
      {&Bar.btnHelp, "btnHelp", ToolbarPicture::Help, 109, " Help ..."},
      {&Bar.btnExit, "btnExit", ToolbarPicture::Exit, 584, "Close Quorbel"},
      {&Bar.btnSchedule, "btnSchedule", ToolbarPicture::Schedule, 135, " Amortization Schedule ..."},
  };
  for (const ButtonDef& B : Buttons) {
    auto* Btn = new TPictureButton(B.Picture, Bar.Panel2);
    Btn->setObjectName(QString::fromLatin1(B.Name));
    Btn->move(B.Left, 3);
    // The hint is passed on with its leading space, if it has one; only the accessible name is
    // trimmed.
    SetHint(Btn, QString::fromLatin1(B.HintText));
    // A picture says nothing to a screen reader: the hint names the button. The keyboard
    // reaches it with Tab; a click leaves the focus where it was.
    Btn->setAccessibleName(QString::fromLatin1(B.HintText).trimmed());
    Btn->setFocusPolicy(Qt::TabFocus);
    *B.Field = Btn;
  }
  if (!QUORBEL_UPDATE_CHECK) {
    // A build without the update check: no button for it, and the ones after it close up.
    const int Step = Bar.btnHelp->x() - Bar.btnUpdate->x();
    // The step is 109 - 83 = 26, so the help button moves to 83 and the schedule button to 109,
    // while the exit button stays. The update button is hidden rather than left out, so its
    // pointer stays valid for the tab order below.
    Bar.btnUpdate->hide();
    for (QWidget* B : {Bar.btnHelp, Bar.btnSchedule}) B->move(B->x() - Step, B->y());
  }

  // Inputs.
  MainControls::InputControls& In = Ui.Inputs;
  In.Panel1 = new QFrame(Ui.Client);
  In.Panel1->setObjectName(QStringLiteral("Panel1"));
  In.Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
  In.Panel1->setGeometry(0, 32, 612, 129);
  In.Panel1->setFocusPolicy(Qt::NoFocus);

  In.edtLoan = new TNumEdit(Locale, In.Panel1);
  In.edtLoan->setObjectName(QStringLiteral("edtLoan"));
  SetBaseColour(In.edtLoan, MainControls::kWhite);
  In.edtLoan->setGeometry(54, 21, 100, 22);
  SetHint(In.edtLoan, QStringLiteral(" Enter the amount of the loan"));
  In.edtLoan->SetValue(QuantityOf(Quantity::Loan).Default);

  In.edtTerm = new TFnpNumericEdit(Locale, 0, In.Panel1);
  In.edtTerm->setObjectName(QStringLiteral("edtTerm"));
  SetBaseColour(In.edtTerm, MainControls::kWhite);
  In.edtTerm->setGeometry(54, 47, 100, 22);
  In.edtTerm->setAlignment(Qt::AlignCenter);
  SetHint(In.edtTerm, QStringLiteral("Enter the term of the loan in months"));
  In.edtTerm->SetValue(static_cast<double>(QuantityOf(Quantity::Term).Default));
  In.edtTerm->SetBounds(1, 999);

  In.edtInterest = new TFnpNumericEdit(Locale, 3, In.Panel1);
  In.edtInterest->setObjectName(QStringLiteral("edtInterest"));
  SetBaseColour(In.edtInterest, MainControls::kWhite);
  In.edtInterest->setGeometry(54, 73, 100, 22);
  In.edtInterest->setAlignment(Qt::AlignCenter);
  SetHint(In.edtInterest, QStringLiteral(" Enter the interest rate"));
  In.edtInterest->SetValue(static_cast<double>(QuantityOf(Quantity::Rate).Default));
  In.edtInterest->SetIntegerDigits(3);  // up to 999.999 %: the field shows all of it

  In.edtPayment = new TNumEdit(Locale, In.Panel1);
  In.edtPayment->setObjectName(QStringLiteral("edtPayment"));
  In.edtPayment->setGeometry(54, 99, 100, 22);
  SetHint(In.edtPayment, QStringLiteral("Calculated payment amount"));
  // Yellow marks a calculated field and white an input. The payment opens as a result, so it is
  // coloured like the two totals.
  SetBaseColour(In.edtPayment, MainControls::kYellow);
  // Tab passes over the field while a click can still enter it. Unlike the totals, it is not made
  // read-only here.
  In.edtPayment->setFocusPolicy(Qt::ClickFocus);

  // The increment groups as the window opens: the payments' hidden.
  MainControls::IncrementControls& Inc = Ui.Increments;
  struct GroupDef {
    TRadioGroup** Field;
    Quantity Of;
    const char* Name;
    int Left;
    bool Shown;
    const char* HintText;
  };
  // At opening the loan group takes the left place and the rate group the right one, which has to
  // agree with lblLeft and lblRight below.
  const GroupDef Groups[] = {
      {&Inc.rgInterest, Quantity::Rate, "rgInterest", Inc.kLeft[1], true,
       " Click the radio button of the interest rate increment to use for calculations"},
      {&Inc.rgLoan, Quantity::Loan, "rgLoan", Inc.kLeft[0], true,
       " Click the radio button of the loan amount increment to use for calculations"},
      {&Inc.rgPayments, Quantity::Payment, "rgPayments", Inc.kOpeningPaymentsLeft, false,
       " Click the radio button of the payment increment to use for calculations"},
  };
  for (const GroupDef& D : Groups) {
    auto* G = new TRadioGroup(IncrementItems(D.Of), 3, In.Panel1);
    G->setObjectName(QString::fromLatin1(D.Name));
    G->setGeometry(D.Left, Inc.kOpeningTop, 150, 78);
    // Items count from zero, so each group opens with its fourth increment selected.
    G->SetItemIndex(3);
    if (!D.Shown) G->hide();
    SetHint(G, QString::fromLatin1(D.HintText));
    NameIncrementGroup(G, D.Of);
    *D.Field = G;
  }

  // The items follow the rows of Modes(), so the index of the selected button is also the index of
  // its mode.
  QStringList ModeItems;
  for (const ModeRow& M : Modes()) ModeItems << config::Text(M.Item);
  In.rgCalculate = new TRadioGroup(ModeItems, 1, In.Panel1);
  In.rgCalculate->setObjectName(QStringLiteral("rgCalculate"));
  In.rgCalculate->setGeometry(165, 15, 102, 78);
  // The window opens in the first mode, so the field colours and the choice of visible groups in
  // this function have to suit that row of Modes().
  In.rgCalculate->SetItemIndex(0);
  SetHint(
      In.rgCalculate,
      QStringLiteral(" Click the radio button of the variable to be calculated and displayed in the grid."));

  MainControls::TotalControls& Sum = Ui.Totals;
  Sum.edtTotalPaid = new TNumEdit(Locale, In.Panel1);
  Sum.edtTotalPaid->setObjectName(QStringLiteral("edtTotalPaid"));
  Sum.edtTotalPaid->setGeometry(284, 99, 105, 22);
  SetHint(Sum.edtTotalPaid, QStringLiteral("Total Amount Paid (Payment * Term)"));
  SetBaseColour(Sum.edtTotalPaid, MainControls::kYellow);
  // A read-only line edit still lets its text be selected and copied, which is why a click may
  // give it the focus.
  Sum.edtTotalPaid->setReadOnly(true);
  Sum.edtTotalPaid->setFocusPolicy(Qt::ClickFocus);

  Sum.edtInterestPaid = new TNumEdit(Locale, In.Panel1);
  Sum.edtInterestPaid->setObjectName(QStringLiteral("edtInterestPaid"));
  Sum.edtInterestPaid->setGeometry(496, 99, 105, 22);
  SetHint(Sum.edtInterestPaid, QStringLiteral("Total Interest Paid (Total Amount Paid - Loan Amount)"));
  SetBaseColour(Sum.edtInterestPaid, MainControls::kYellow);
  Sum.edtInterestPaid->setReadOnly(true);
  Sum.edtInterestPaid->setFocusPolicy(Qt::ClickFocus);

  // Right-aligned labels end where their left position plus their width puts them.
  MakeLabel(In.Panel1, "lbl1", QStringLiteral("Loan"), 27, 24, Qt::AlignRight, In.edtLoan);
  MakeLabel(In.Panel1, "lbl2", QStringLiteral("Months"), 16, 50, Qt::AlignRight, In.edtTerm);
  MakeLabel(In.Panel1, "lbl3", QStringLiteral("Rate"), 29, 76, Qt::AlignRight, In.edtInterest);
  MakeLabel(In.Panel1, "Label2", QStringLiteral("Payment"), 10, 102, Qt::AlignRight, In.edtPayment);
  MakeLabel(In.Panel1, "Label1", QStringLiteral("Loan Variables:"), 54, 2);
  MakeLabel(In.Panel1, "Label7", QStringLiteral("Calculate:"), 165, 2, Qt::AlignLeft, In.rgCalculate);
  // The pointers of this label and the next are kept, because they caption the two increment
  // places. The other labels are reachable only through their parent, Panel1.
  Inc.lblLeft =
      MakeLabel(In.Panel1, "lblLeft", QStringLiteral("Increment Loan Amounts By:"), Inc.kLeft[0], 2);
  Inc.lblRight =
      MakeLabel(In.Panel1, "lblRight", QStringLiteral("Increment Interest Rates By:"), Inc.kLeft[1], 2);
  // The buddies are set directly and not through MakeLabel, which would replace the accessible
  // names that NameIncrementGroup has given the groups with the text of these labels.
  Inc.lblLeft->setBuddy(Inc.rgLoan);
  Inc.lblRight->setBuddy(Inc.rgInterest);
  MakeLabel(In.Panel1, "Label3", QStringLiteral("Total Amount Paid"), 194, 102, Qt::AlignRight,
            Sum.edtTotalPaid);
  MakeLabel(In.Panel1, "Label4", QStringLiteral("Interest Paid"), 432, 102, Qt::AlignRight,
            Sum.edtInterestPaid);

  // The spread grid.
  TStringAlignGrid*& Grid = Ui.Grid.grdSpread;
  // Grid is a reference to the member of Ui, so this assignment also stores the pointer that
  // CreateMenus uses later.
  Grid = new TStringAlignGrid(Ui.Client, 8, 12);
  Grid->setObjectName(QStringLiteral("grdSpread"));
  Grid->setGeometry(0, 161, 612, 257);
  Grid->SetShowHint(true);
  // Tab never enters the grid; F6 takes the keyboard there and back.
  Grid->SetFocusKey(QKeySequence(Qt::Key_F6));

  MainControls::StatusControls& Status = Ui.Status;
  Status.StatusBar1 = new QStatusBar(&Window);
  Status.StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
  Status.StatusBar1->setSizeGripEnabled(false);
  Status.StatusBar1->setFixedHeight(19);
  Status.StatusText = new QLabel(Status.StatusBar1);
  Status.StatusText->setObjectName(QStringLiteral("StatusText"));
  // The system's own sans-serif family, resolved once: the family the status line was
  // designed with exists on no Linux system, and asking for it by name costs a search for
  // a substitute that ends at this same family.
  static const QString StatusFamily = QFontInfo(QApplication::font()).family();
  QFont StatusFont(StatusFamily);
  StatusFont.setPointSize(8);
  Status.StatusText->setFont(StatusFont);
  QPalette SP = Status.StatusText->palette();
  // Only the text role is overridden, with the highlight colour of this moment; a later change of
  // the system palette leaves the colour as it is.
  SP.setColor(QPalette::WindowText, SP.color(QPalette::Highlight));
  Status.StatusText->setPalette(SP);
  // The stretch of 1 gives the label the free width of the bar. A widget added this way is covered
  // while the status bar shows a temporary message.
  Status.StatusBar1->addWidget(Status.StatusText, 1);
  Window.setStatusBar(Status.StatusBar1);

  // Tab order: the inputs of Panel1, then the grid (never by Tab), then the toolbar.
  QList<QWidget*> Order = {In.edtLoan, In.edtTerm, In.edtInterest, In.edtPayment};
  // The single buttons are chained, not the groups. Those of the hidden payments group are
  // included too: Tab skips hidden widgets, and their place is ready when the group is shown.
  for (TRadioGroup* G : {Inc.rgInterest, Inc.rgLoan, Inc.rgPayments, In.rgCalculate})
    for (int I = 0; I < G->Count(); ++I) Order.append(G->Button(I));
  Order.append(Sum.edtTotalPaid);
  Order.append(Sum.edtInterestPaid);
  for (QWidget* B : {Bar.btnPrint, Bar.btnPrinterSetup, Bar.btnDisclaim, Bar.btnUpdate, Bar.btnHelp,
                     Bar.btnSchedule, Bar.btnExit})
    Order.append(B);
  // Each call places the second widget right after the first, so the pairs have to run from front
  // to back: first and second, then second and third. In another order the chain would come apart.
  for (int I = 1; I < Order.size(); ++I) QWidget::setTabOrder(Order[I - 1], Order[I]);
}

// Needs the grid from CreateControls, which it dereferences at the end. It is meant to run once
// per window: a second call would add the menus to the same menu bar again and append the download
// items twice.
void CreateMenus(QMainWindow& Window, MainControls& Ui) {
  MainControls::MenuControls& M = Ui.Menus;
  M.mnuMain = Window.menuBar();
  M.mnuMain->setObjectName(QStringLiteral("MainMenu1"));
  auto Item = [](QMenu* Menu, const char* Name, const QString& Text) {
    QAction* A = Menu->addAction(Text);
    A->setObjectName(QString::fromLatin1(Name));
    return A;
  };
  auto Separator = [](QMenu* Menu, const char* Name) {
    QAction* A = Menu->addSeparator();
    A->setObjectName(QString::fromLatin1(Name));
    return A;
  };
  // Both the submenu and the action that represents it in the parent menu get the name, so a
  // search by name finds either one, depending on the type asked for.
  auto SubMenu = [](QMenu* Menu, const char* Name, const QString& Text) {
    QMenu* Sub = Menu->addMenu(Text);
    Sub->setObjectName(QString::fromLatin1(Name));
    Sub->menuAction()->setObjectName(QString::fromLatin1(Name));
    return Sub;
  };

  // Printing, the amortization schedule, loan files, the comparison and the grid's export, Exit.
  M.mnuFile = M.mnuMain->addMenu(QStringLiteral("&File"));
  M.mnuFile->setObjectName(QStringLiteral("File1"));
  M.mnuFilePrintSetup = Item(M.mnuFile, "mnuFilePrintSetup", QStringLiteral("Prin&t Setup..."));
  M.mnuFilePrint = Item(M.mnuFile, "mnuFilePrint", QStringLiteral("&Print"));
  // Printing is disabled at the start, here and in the popup menu, and has to be enabled in both
  // places. The shortcut of a disabled action does not fire, so Ctrl+P does nothing until then.
  M.mnuFilePrint->setEnabled(false);
  M.mnuFilePrint->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
  Separator(M.mnuFile, "sepFileSchedule");
  M.mnuFileSchedule = Item(M.mnuFile, "mnuFileSchedule", QStringLiteral("Amortization &Schedule..."));
  M.mnuFileOpenLoan = Item(M.mnuFile, "mnuFileOpenLoan", QStringLiteral("&Open Loan..."));
  M.mnuFileOpenLoan->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  // The submenu is left empty here; its items depend on the recent files.
  M.mnuFileOpenRecent = SubMenu(M.mnuFile, "mnuFileOpenRecent", QStringLiteral("Open &Recent"));
  // Each file's full path where the item shows only its name.
  M.mnuFileOpenRecent->setToolTipsVisible(true);
  M.mnuFileCompare = Item(M.mnuFile, "mnuFileCompare", QStringLiteral("&Compare..."));
  M.mnuFileExportGrid = Item(M.mnuFile, "mnuFileExportGrid", QStringLiteral("Export &Grid as CSV..."));
  Separator(M.mnuFile, "N3");
  M.mnuFileExit = Item(M.mnuFile, "mnuFileExit", QStringLiteral("E&xit"));
  M.mnuFileExit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

  M.mnuInternet = M.mnuMain->addMenu(QStringLiteral("&Internet"));
  M.mnuInternet->setObjectName(QStringLiteral("Internet1"));
  QMenu* Web = SubMenu(M.mnuInternet, "HarrowindontheWeb1", QStringLiteral("&Harrowind on the Web"));
  M.mnuInternetWebHome = Item(Web, "mnuInternetWebHome", QStringLiteral("&Home Page"));
  M.mnuInternetWebFreeware = Item(Web, "mnuInternetWebFreeware", QStringLiteral("Freeware Page"));
  Separator(Web, "N5");
  // An object name need not match the member that holds the action, here SuggestionBox1 for
  // mnuInternetWebSuggest, so a lookup by name has to use the string.
  M.mnuInternetWebSuggest = Item(Web, "SuggestionBox1", QStringLiteral("&Suggestion Box"));
  QMenu* Mail =
      SubMenu(M.mnuInternet, "ContactHarrowindbyEmail1", QStringLiteral("Contact Harrowind by &Email"));
  M.mnuInternetEmailSuggest = Item(Mail, "SendSuggestions1", QStringLiteral("&Send Suggestions"));
  M.mnuInternetEmailSupport = Item(Mail, "ContactTechSupport1", QStringLiteral("Contact &Tech Support"));
  QMenu* Download =
      SubMenu(M.mnuInternet, "mnuInternetDownload", QStringLiteral("&Download Evaluation Software"));
  int Index = 0;
  for (const config::Product& P : config::Products) {
    QAction* A = Download->addAction(Caption(P.Name));
    // The names count from one and the list from zero: the first product's action is named
    // mnuInternetDownload1 but is item 0, the same index as in config::Products.
    A->setObjectName(QStringLiteral("mnuInternetDownload%1").arg(Index + 1));
    M.mnuInternetDownloadItems.push_back(A);
    ++Index;
  }
  // Kept in a local, unlike most separators, so that it can be hidden together with the update
  // item it introduces.
  QAction* N11 = Separator(M.mnuInternet, "N11");
  M.mnuInternetUpdate =
      Item(M.mnuInternet, "mnuInternetUpdate", QStringLiteral("Check for &New Version ..."));

  M.mnuHelp = M.mnuMain->addMenu(QStringLiteral("&Help"));
  M.mnuHelp->setObjectName(QStringLiteral("Help1"));
  M.mnuHelpContents = Item(M.mnuHelp, "Contents1", QStringLiteral("&Contents"));
  M.mnuHelpContents->setShortcut(QKeySequence(Qt::Key_F1));
  M.mnuHelpContents->setShortcutContext(Qt::WindowShortcut);
  Separator(M.mnuHelp, "N8");
  M.mnuHelpSearch = Item(M.mnuHelp, "SearchforHelpOn1", QStringLiteral("&Search for Help On..."));
  M.mnuHelpHow = Item(M.mnuHelp, "HowtoUseHelp1", QStringLiteral("&How to Use Help"));
  Separator(M.mnuHelp, "N7");
  QMenu* Support =
      SubMenu(M.mnuHelp, "ContactTechSupportbyEmail1", QStringLiteral("Contact Tech Support by &Email"));
  M.mnuHelpEmailSupport = Item(Support, "mnuHelpEmailSupport", Caption(config::SupportEmail));
  Separator(M.mnuHelp, "N6");
  M.mnuHelpUpdate = Item(M.mnuHelp, "mnuHelpUpdate", QStringLiteral("Check for &Update ..."));
  // When this separator is hidden with the update item, N6 still divides the support submenu from
  // About.
  QAction* N9 = Separator(M.mnuHelp, "N9");
  // A build without the update check shows none of its commands.
  for (QAction* A : {N11, M.mnuInternetUpdate, M.mnuHelpUpdate, N9}) A->setVisible(QUORBEL_UPDATE_CHECK);
  M.mnuHelpAbout = Item(M.mnuHelp, "About1", QStringLiteral("&About..."));

  // The schedule and the grid's copy first, then printing, About and Exit.
  M.mnuPop = new QMenu(&Window);
  M.mnuPop->setObjectName(QStringLiteral("mnuPop"));
  M.mnuPopSchedule = Item(M.mnuPop, "mnuPopSchedule", QStringLiteral("&Schedule for This Cell"));
  M.mnuPopCopy = Item(M.mnuPop, "mnuPopCopy", QStringLiteral("&Copy"));
  M.mnuPopCopy->setShortcut(QKeySequence::Copy);
  // The shortcut works wherever the focus is in the window. A focused QLineEdit claims the copy
  // key first, so there it copies the field's own selected text.
  M.mnuPopCopy->setShortcutContext(Qt::WindowShortcut);
  Window.addAction(M.mnuPopCopy);  // its shortcut works while the menu is closed
  Separator(M.mnuPop, "sepPopPrint");
  M.mnuPopPrint = Item(M.mnuPop, "mnuPopPrint", QStringLiteral("&Print Preview"));
  M.mnuPopPrint->setEnabled(false);
  M.mnuPopAbout = Item(M.mnuPop, "mnuPopAbout", QStringLiteral("&About..."));
  Separator(M.mnuPop, "N1");
  M.mnuPopExit = Item(M.mnuPop, "mnuPopExit", QStringLiteral("E&xit"));

  QAction*& GridSchedule = Ui.Grid.actGridSchedule;
  GridSchedule = new QAction(Ui.Grid.grdSpread);
  GridSchedule->setObjectName(QStringLiteral("actGridSchedule"));
  // Qt reports the main Return key and the keypad's Enter as different keys, so both are listed.
  GridSchedule->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
  // Limited to the grid's own focus, so that pressing Enter in an input field does not trigger the
  // schedule action.
  GridSchedule->setShortcutContext(Qt::WidgetShortcut);
  // Being the action's parent gives the grid ownership only; the action has to be added to the
  // widget as well before its shortcut can fire.
  Ui.Grid.grdSpread->addAction(GridSchedule);
}

}  // namespace quorbel
