// The schedule window's controls, by their design names, and the code that builds them.
// Building only lays out and labels: the window connects every handler itself.
//
// On the left, in a pane that scrolls (scrInputs), the inputs in groups:
//   grpCase         the loan: edtName (the scenario's own name), lblLoan, lblRate (and lblApr
//                   beside it), lblPayment, lblTerm (captions Label31 and Label1 to Label4)
//   grpPayments     edtFirstPayment (the first payment's date), cbFrequency (how often it is
//                   paid), cbCompounding (how often interest compounds), lblRegular (the
//                   regular payment they give), edtInterestOnly (interest-only payments)
//   grpCosts        what the home costs: edtHomePrice and lblDownPayment (the down payment
//                   and loan-to-value it gives), edtPropertyTax (an amount) or
//                   edtPropertyTaxPercent (a percent of the price) as cbPropertyTaxPer
//                   chooses, edtInsurance, edtHoa, edtPmiRate and edtPmiUntil (mortgage
//                   insurance and the loan-to-value it ends at), edtPoints, edtFees
//   grpRateChanges  lstRateChanges (payment number, date, rate), edtRateFrom and edtRateNew
//                   for the one to add or change, btnRateAdd, btnRateChange, btnRateRemove;
//                   edtArmYears, edtArmRate and btnArmSet: a fixed rate for so many years,
//                   then another
//   grpExtras       lstExtras (amount, from, until, how often), edtExtra, edtExtraFrom,
//                   edtExtraUntil, cbExtraEvery and edtExtraEvery for the one to add or
//                   change, btnExtraAdd, btnExtraChange, btnExtraRemove; edtPayoffBy, the
//                   date to be paid off by, lblExtraNeeded, the extra that does it, and
//                   btnAddNeeded, which adds it
//   grpLumpSums     lstLumpSums (payment number, date, amount), edtLumpMonth and
//                   edtLumpAmount for the one to add or change, btnLumpAdd, btnLumpChange,
//                   btnLumpRemove; rgLumpEffect, whether a lump sum shortens the term or
//                   lowers the payment (recast)
// Across the top:
//   grpTotals  lblPayments, lblPayoff, lblTotalPaid, lblTotalInterest, and where the
//              schedule is not the plain monthly one lblPaidSooner, lblInterestSaved and
//              (monthly) lblPaymentsSaved; at their right btnCompare and btnRefinance
// On the right:
//   tabPages   tsTable holds rgView (by payment, by year), grdSchedule, the table, and
//              grdTotals, its totals row; tsChart holds chtSchedule, the charts (or
//              lblNoCharts when their module does not load), and btnSaveChart; tsCosts
//              the home's costs: chtPaymentParts, the parts of the first payment as a
//              ring, beside their figures (lblPart...) and those over the life of the loan
//              (lblLife...), lblPmiEnds, the cash needed at closing (lblClosingDownPayment,
//              lblClosingPoints, lblClosingFees, lblCashAtClosing), lblTotalCost and
//              lblAprCompared; lblCostsHint where no cost is given
//   btnSave, btnSaveAs (the loan file), btnCopy, btnExportCsv, btnPrint, btnHelp, btnClose
//   along the bottom
#pragma once

#include <QDateEdit>
#include <array>

#include "engine/numtext.h"

class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QTabWidget;
class QTableView;
class QTreeWidget;

namespace quorbel {

class TFnpNumericEdit;
class TNumEdit;
class TRadioGroup;
class TPaymentParts;
class ScheduleChartPage;

// Two widgets side by side where they fit the width, else one above the other.
class TReflowBox : public QWidget {
  Q_OBJECT

 public:
  TReflowBox(QWidget* First, QWidget* Second, QWidget* Parent);
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* Event) override;

 private:
  QWidget* A;
  QWidget* B;
};

// A date with a calendar to pick it from; stepping a day past a month's end goes on into
// the next month, and a month past December into the next year.
class TDateEdit : public QDateEdit {
  Q_OBJECT

 public:
  explicit TDateEdit(QWidget* Parent = nullptr);
  void stepBy(int Steps) override;

 protected:
  StepEnabled stepEnabled() const override;
};

struct ScheduleControls {
  QScrollArea* scrInputs = nullptr;

  QGroupBox* grpCase = nullptr;
  QLineEdit* edtName = nullptr;
  QLabel* lblLoan = nullptr;
  QLabel* lblRate = nullptr;
  QLabel* lblApr = nullptr;
  QLabel* lblPayment = nullptr;
  QLabel* lblTerm = nullptr;

  QGroupBox* grpPayments = nullptr;
  TDateEdit* edtFirstPayment = nullptr;
  QComboBox* cbFrequency = nullptr;
  QComboBox* cbCompounding = nullptr;
  QLabel* lblRegular = nullptr;
  TFnpNumericEdit* edtInterestOnly = nullptr;

  QGroupBox* grpCosts = nullptr;
  TNumEdit* edtHomePrice = nullptr;
  QLabel* lblDownPayment = nullptr;
  TNumEdit* edtPropertyTax = nullptr;
  TFnpNumericEdit* edtPropertyTaxPercent = nullptr;
  QComboBox* cbPropertyTaxPer = nullptr;    // 0: an amount a year, 1: a percent of the price
  QLabel* lblPropertyTaxCaption = nullptr;  // the buddy of the one shown
  TNumEdit* edtInsurance = nullptr;
  TNumEdit* edtHoa = nullptr;
  TFnpNumericEdit* edtPmiRate = nullptr;
  TFnpNumericEdit* edtPmiUntil = nullptr;
  TFnpNumericEdit* edtPoints = nullptr;
  TNumEdit* edtFees = nullptr;

  QGroupBox* grpRateChanges = nullptr;
  QTreeWidget* lstRateChanges = nullptr;
  TFnpNumericEdit* edtRateFrom = nullptr;
  TFnpNumericEdit* edtRateNew = nullptr;
  QPushButton* btnRateAdd = nullptr;
  QPushButton* btnRateChange = nullptr;
  QPushButton* btnRateRemove = nullptr;
  TFnpNumericEdit* edtArmYears = nullptr;
  TFnpNumericEdit* edtArmRate = nullptr;
  QPushButton* btnArmSet = nullptr;

  QGroupBox* grpExtras = nullptr;
  QTreeWidget* lstExtras = nullptr;
  TNumEdit* edtExtra = nullptr;
  TFnpNumericEdit* edtExtraFrom = nullptr;
  TFnpNumericEdit* edtExtraUntil = nullptr;
  QComboBox* cbExtraEvery = nullptr;
  TFnpNumericEdit* edtExtraEvery = nullptr;
  QPushButton* btnExtraAdd = nullptr;
  QPushButton* btnExtraChange = nullptr;
  QPushButton* btnExtraRemove = nullptr;
  TDateEdit* edtPayoffBy = nullptr;
  QLabel* lblExtraNeeded = nullptr;
  QPushButton* btnAddNeeded = nullptr;

  QGroupBox* grpLumpSums = nullptr;
  QTreeWidget* lstLumpSums = nullptr;
  TFnpNumericEdit* edtLumpMonth = nullptr;
  TNumEdit* edtLumpAmount = nullptr;
  QPushButton* btnLumpAdd = nullptr;
  QPushButton* btnLumpChange = nullptr;
  QPushButton* btnLumpRemove = nullptr;
  TRadioGroup* rgLumpEffect = nullptr;

  QGroupBox* grpTotals = nullptr;
  QGridLayout* TotalsGrid = nullptr;
  QLabel* lblPayments = nullptr;
  QLabel* lblPayoff = nullptr;
  QLabel* lblTotalPaid = nullptr;
  QLabel* lblTotalInterest = nullptr;
  QLabel* lblPaidSoonerCaption = nullptr;  // "Paid off sooner:" or "Paid off later:"
  QLabel* lblPaidSooner = nullptr;
  QLabel* lblInterestSavedCaption = nullptr;  // "Interest saved:" or "More interest:"
  QLabel* lblInterestSaved = nullptr;
  QLabel* lblPaymentsSavedCaption = nullptr;  // "Payments saved:" or "Payments added:"
  QLabel* lblPaymentsSaved = nullptr;

  QTabWidget* tabPages = nullptr;
  QWidget* tsTable = nullptr;
  TRadioGroup* rgView = nullptr;
  QTableView* grdSchedule = nullptr;
  QTableView* grdTotals = nullptr;
  QWidget* tsChart = nullptr;
  ScheduleChartPage* chtSchedule = nullptr;  // none without the chart module
  QLabel* lblNoCharts = nullptr;             // instead, saying so
  QPushButton* btnSaveChart = nullptr;
  QWidget* tsCosts = nullptr;
  QLabel* lblCostsHint = nullptr;
  TPaymentParts* chtPaymentParts = nullptr;
  QLabel* lblPartsCaption = nullptr;  // which payment the parts are of
  // By part: principal and interest, tax, insurance, mortgage insurance, HOA dues, and
  // the whole; the first payment's, and over the life of the loan.
  static constexpr int kParts = 5;
  std::array<QLabel*, kParts> PartSwatch{};
  std::array<QLabel*, kParts + 1> PartCaption{};
  std::array<QLabel*, kParts + 1> lblPart{};
  std::array<QLabel*, kParts + 1> lblLife{};
  QLabel* lblPmiEnds = nullptr;
  QLabel* lblClosingDownPayment = nullptr;
  QLabel* lblClosingPoints = nullptr;
  QLabel* lblClosingFees = nullptr;
  QLabel* lblCashAtClosing = nullptr;
  QLabel* lblTotalCostCaption = nullptr;  // of the home, or where no price is given of the loan
  QLabel* lblTotalCost = nullptr;
  QLabel* lblAprCompared = nullptr;

  QPushButton* btnSave = nullptr;
  QPushButton* btnSaveAs = nullptr;
  QPushButton* btnCopy = nullptr;
  QPushButton* btnExportCsv = nullptr;
  QPushButton* btnPrint = nullptr;
  QPushButton* btnCompare = nullptr;
  QPushButton* btnRefinance = nullptr;
  QPushButton* btnHelp = nullptr;
  QPushButton* btnClose = nullptr;
};

// Lays out and labels the window's controls; the edits keep a reference to Locale.
void CreateScheduleControls(QWidget& Window, const NumberLocale& Locale, ScheduleControls& Ui);

}  // namespace quorbel
