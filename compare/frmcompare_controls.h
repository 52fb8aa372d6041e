// The controls of the comparison window and of the refinance window, by their design
// names, and the code that builds them. Building only lays out and labels: each window
// connects its handlers itself.
//
// The comparison (frmCompare):
//   along the top    btnAdd (its menu mnuAdd lists the open schedule windows, then
//                    mnuAddLoanFile), btnRemove,
//                    cbReference (the loan the others are compared with)
//   grdCompare       a row a figure, a column a loan; lblHint over it while fewer than two
//                    loans are compared
//   under it         chtBalances and chtCosts side by side, lblCrossings under them
//   along the bottom btnCopy, btnExportCsv, btnPrint, btnHelp, btnClose
//
// The refinance (frmRefinance):
//   grpFrom     edtFromPayment, the old loan's payment the new loan replaces, and lblFrom,
//               its date and what is still owed then
//   grpOffer    edtNewRate, edtNewTerm, cbNewFrequency, cbNewCompounding, edtPoints, edtFees,
//               rgCosts (paid in cash or added to the loan)
//   grpResult   lblOldPayment, lblNewPayment, lblPaymentChange, lblClosing, lblBreakEven,
//               lblOldInterest, lblNewInterest, lblKeepCost, lblRefinanceCost, and lblVerdict,
//               whether and when refinancing pays for itself
//   along the bottom btnOpenSchedule, btnAddToComparison, btnHelp, btnClose
#pragma once

#include "engine/numtext.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QSplitter;
class QTableView;
class QWidget;

namespace quorbel {

class TCompareChart;
class TFnpNumericEdit;
class TNumEdit;
class TRadioGroup;

struct CompareControls {
  QPushButton* btnAdd = nullptr;
  QMenu* mnuAdd = nullptr;
  QPushButton* btnRemove = nullptr;
  QComboBox* cbReference = nullptr;
  QSplitter* Splitter1 = nullptr;  // the table above, the charts below
  QTableView* grdCompare = nullptr;
  QLabel* lblHint = nullptr;
  TCompareChart* chtBalances = nullptr;
  TCompareChart* chtCosts = nullptr;
  QLabel* lblCrossings = nullptr;
  QPushButton* btnCopy = nullptr;
  QPushButton* btnExportCsv = nullptr;
  QPushButton* btnPrint = nullptr;
  QPushButton* btnHelp = nullptr;
  QPushButton* btnClose = nullptr;
};

void CreateCompareControls(QWidget& Window, const NumberLocale& Locale, CompareControls& Ui);

struct RefinanceControls {
  QGroupBox* grpFrom = nullptr;
  TFnpNumericEdit* edtFromPayment = nullptr;
  QLabel* lblFrom = nullptr;

  QGroupBox* grpOffer = nullptr;
  TFnpNumericEdit* edtNewRate = nullptr;
  TFnpNumericEdit* edtNewTerm = nullptr;
  QComboBox* cbNewFrequency = nullptr;
  QComboBox* cbNewCompounding = nullptr;
  TFnpNumericEdit* edtPoints = nullptr;
  TNumEdit* edtFees = nullptr;
  TRadioGroup* rgCosts = nullptr;

  QGroupBox* grpResult = nullptr;
  QLabel* lblOldPayment = nullptr;
  QLabel* lblNewPayment = nullptr;
  QLabel* lblPaymentChange = nullptr;
  QLabel* lblClosingCaption = nullptr;  // "Paid at closing:" or "New loan:"
  QLabel* lblClosing = nullptr;
  QLabel* lblBreakEven = nullptr;
  QLabel* lblOldInterest = nullptr;
  QLabel* lblNewInterest = nullptr;
  QLabel* lblKeepCost = nullptr;
  QLabel* lblRefinanceCost = nullptr;
  QLabel* lblVerdict = nullptr;

  QPushButton* btnOpenSchedule = nullptr;
  QPushButton* btnAddToComparison = nullptr;
  QPushButton* btnHelp = nullptr;
  QPushButton* btnClose = nullptr;
};

// The edits keep a reference to Locale.
void CreateRefinanceControls(QWidget& Window, const NumberLocale& Locale, RefinanceControls& Ui);

}  // namespace quorbel
