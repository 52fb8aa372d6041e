// The main window's controls, by their design names, and the code that builds them.
// Building only lays out and labels: the window connects every handler itself.
#pragma once

#include <QColor>
#include <vector>

#include "engine/modes.h"
#include "engine/numtext.h"

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QMainWindow;
class QMenu;
class QMenuBar;
class QStatusBar;
class QWidget;

namespace quorbel {

class TFnpNumericEdit;
class TNumEdit;
class TPictureButton;
class TRadioGroup;
class TStringAlignGrid;

// Grouped as the window is: Panel1's fields and groups, the grid, the toolbar Panel2,
// the status bar and the menus. Each control's object name is its design name; the
// menu items are named by what they do where the design's names say nothing (its
// "Contents1" is mnuHelpContents here, its object name still "Contents1").
struct MainControls {
  // Yellow marks computed values, white inputs; the centre cell's text is red.
  static inline const QColor kYellow{255, 255, 0};
  static inline const QColor kWhite{255, 255, 255};
  static inline const QColor kRed{255, 0, 0};

  QWidget* Client = nullptr;  // the central widget: Panel2, Panel1 and the grid

  // Panel1's four loan fields and the mode.
  struct InputControls {
    QFrame* Panel1 = nullptr;
    TNumEdit* edtLoan = nullptr;
    TFnpNumericEdit* edtTerm = nullptr;
    TFnpNumericEdit* edtInterest = nullptr;
    TNumEdit* edtPayment = nullptr;
    TRadioGroup* rgCalculate = nullptr;

    // The field of a quantity.
    QLineEdit* Field(Quantity Which) const;
  } Inputs;

  // The increment groups, two of which a mode shows side by side under their captions.
  struct IncrementControls {
    // The window opens with rgLoan at the left place and rgInterest at the right one,
    // rgPayments hidden at kOpeningPaymentsLeft, all at kOpeningTop. A mode change puts
    // the rows' group at the left place and the columns' at the right, both at kTop.
    static constexpr int kLeft[2] = {284, 451};  // by Side
    static constexpr int kOpeningTop = 15;
    static constexpr int kOpeningPaymentsLeft = 276;
    static constexpr int kTop = 14;

    TRadioGroup* rgInterest = nullptr;
    TRadioGroup* rgLoan = nullptr;
    TRadioGroup* rgPayments = nullptr;
    QLabel* lblLeft = nullptr;  // over the left place's group
    QLabel* lblRight = nullptr;

    // The increment group of a quantity; none for the term.
    TRadioGroup* Group(Quantity Which) const;
  } Increments;

  // The read-only totals beside the increments.
  struct TotalControls {
    TNumEdit* edtTotalPaid = nullptr;
    TNumEdit* edtInterestPaid = nullptr;
  } Totals;

  struct GridControls {
    TStringAlignGrid* grdSpread = nullptr;
    QAction* actGridSchedule = nullptr;  // Enter in the grid: the current cell's schedule
  } Grid;

  // Panel2's picture buttons, left to right, Exit at the far end.
  struct ToolbarControls {
    QFrame* Panel2 = nullptr;
    TPictureButton* btnPrint = nullptr;
    TPictureButton* btnPrinterSetup = nullptr;
    TPictureButton* btnDisclaim = nullptr;
    TPictureButton* btnUpdate = nullptr;
    TPictureButton* btnHelp = nullptr;
    TPictureButton* btnSchedule = nullptr;
    TPictureButton* btnExit = nullptr;
  } Toolbar;

  struct StatusControls {
    QStatusBar* StatusBar1 = nullptr;
    QLabel* StatusText = nullptr;  // the status bar's one panel
  } Status;

  // The main menu and the popup menu, item by item in their order.
  struct MenuControls {
    QMenuBar* mnuMain = nullptr;  // MainMenu1
    QMenu* mnuFile = nullptr;     // File1
    QAction* mnuFilePrintSetup = nullptr;
    QAction* mnuFilePrint = nullptr;
    QAction* mnuFileSchedule = nullptr;
    QAction* mnuFileCompare = nullptr;
    QAction* mnuFileOpenLoan = nullptr;
    QMenu* mnuFileOpenRecent = nullptr;  // one item per recent loan file, made by the window
    QAction* mnuFileExportGrid = nullptr;
    QAction* mnuFileExit = nullptr;
    QMenu* mnuInternet = nullptr;  // Internet1
    QAction* mnuInternetWebHome = nullptr;
    QAction* mnuInternetWebFreeware = nullptr;
    QAction* mnuInternetWebSuggest = nullptr;        // SuggestionBox1
    QAction* mnuInternetEmailSuggest = nullptr;      // SendSuggestions1
    QAction* mnuInternetEmailSupport = nullptr;      // ContactTechSupport1
    std::vector<QAction*> mnuInternetDownloadItems;  // one per other product, in their order
    QAction* mnuInternetUpdate = nullptr;
    QMenu* mnuHelp = nullptr;            // Help1
    QAction* mnuHelpContents = nullptr;  // Contents1
    QAction* mnuHelpSearch = nullptr;    // SearchforHelpOn1
    QAction* mnuHelpHow = nullptr;       // HowtoUseHelp1
    QAction* mnuHelpEmailSupport = nullptr;
    QAction* mnuHelpUpdate = nullptr;
    QAction* mnuHelpAbout = nullptr;  // About1
    QMenu* mnuPop = nullptr;
    QAction* mnuPopSchedule = nullptr;  // shown only when the popup is over the grid
    QAction* mnuPopCopy = nullptr;      // Ctrl+C whenever the window has it
    QAction* mnuPopPrint = nullptr;
    QAction* mnuPopAbout = nullptr;
    QAction* mnuPopExit = nullptr;
  } Menus;
};

// The window's font, frame, input panel, increment groups, grid, toolbar and status bar,
// in the look the window opens with. The edits keep a reference to Locale.
void CreateControls(QMainWindow& Window, const NumberLocale& Locale, MainControls& Ui);
// The main menu and the popup menu.
void CreateMenus(QMainWindow& Window, MainControls& Ui);

}  // namespace quorbel
