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

// The background of an edit field.
void SetBaseColour(QWidget* Edit, const QColor& Colour);

struct MainControls {
  // Yellow marks computed values, white inputs; the centre cell's text is red.
  static inline const QColor kYellow{255, 255, 0};
  static inline const QColor kWhite{255, 255, 255};
  static inline const QColor kRed{255, 0, 0};

  QWidget* Client = nullptr;
  QFrame* Panel1 = nullptr;
  QFrame* Panel2 = nullptr;
  TNumEdit* edtLoan = nullptr;
  TFnpNumericEdit* edtTerm = nullptr;
  TFnpNumericEdit* edtInterest = nullptr;
  TNumEdit* edtPayment = nullptr;
  TRadioGroup* rgInterest = nullptr;
  TRadioGroup* rgLoan = nullptr;
  TRadioGroup* rgPayments = nullptr;
  TRadioGroup* rgCalculate = nullptr;
  TNumEdit* edtTotalPaid = nullptr;
  TNumEdit* edtInterestPaid = nullptr;
  QLabel* lblLeft = nullptr;
  QLabel* lblRight = nullptr;
  TStringAlignGrid* grdSpread = nullptr;
  TPictureButton* btnPrint = nullptr;
  TPictureButton* btnPrinterSetup = nullptr;
  TPictureButton* btnDisclaim = nullptr;
  TPictureButton* btnUpdate = nullptr;
  TPictureButton* btnHelp = nullptr;
  TPictureButton* btnExit = nullptr;
  QStatusBar* StatusBar1 = nullptr;
  QLabel* StatusText = nullptr;  // the status bar's one panel

  QMenuBar* MainMenu1 = nullptr;
  QMenu* File1 = nullptr;
  QAction* mnuFilePrintSetup = nullptr;
  QAction* mnuFilePrint = nullptr;
  QAction* mnuFileExit = nullptr;
  QMenu* Internet1 = nullptr;
  QAction* mnuInternetWebHome = nullptr;
  QAction* mnuInternetWebFreeware = nullptr;
  QAction* SuggestionBox1 = nullptr;
  QAction* SendSuggestions1 = nullptr;
  QAction* ContactTechSupport1 = nullptr;
  std::vector<QAction*> mnuInternetDownloadItems;  // one per other product, in their order
  QAction* mnuInternetUpdate = nullptr;
  QMenu* Help1 = nullptr;
  QAction* Contents1 = nullptr;
  QAction* SearchforHelpOn1 = nullptr;
  QAction* HowtoUseHelp1 = nullptr;
  QAction* mnuHelpEmailSupport = nullptr;
  QAction* mnuHelpUpdate = nullptr;
  QAction* About1 = nullptr;
  QMenu* mnuPop = nullptr;
  QAction* mnuPopPrint = nullptr;
  QAction* mnuPopAbout = nullptr;
  QAction* mnuPopExit = nullptr;

  // The amortization schedule and the grid's copy and export.
  TPictureButton* btnSchedule = nullptr;
  QAction* mnuFileSchedule = nullptr;
  QAction* mnuFileExportGrid = nullptr;
  QAction* mnuPopSchedule = nullptr;   // shown only when the popup is over the grid
  QAction* mnuPopCopy = nullptr;       // Ctrl+C whenever the window has it
  QAction* actGridSchedule = nullptr;  // Enter in the grid: the current cell's schedule

  // The field of a quantity, and its increment group (none for the term).
  QLineEdit* Field(Quantity Which) const;
  TRadioGroup* Group(Quantity Which) const;
};

// The window's font, frame, input panel, increment groups, grid, toolbar and status bar,
// in the look the window opens with. The edits keep a reference to Locale.
void CreateControls(QMainWindow& Window, const NumberLocale& Locale, MainControls& Ui);
// The main menu and the popup menu.
void CreateMenus(QMainWindow& Window, MainControls& Ui);

}  // namespace quorbel
