// The schedule window's controls, by their design names, and the code that builds them.
// Building only lays out and labels: the window connects every handler itself.
//
//   grpCase      the loan: lblLoan, lblRate, lblPayment, lblTerm (captions Label1 to Label4)
//   grpPayments  edtFirstPayment (the first payment's month), edtExtra (paid on top of every
//                payment) and edtExtraFrom (the payment number the extra starts with)
//   grpLumpSums  lstLumpSums (payment number, month, amount), edtLumpMonth and edtLumpAmount
//                for the one to add or change, btnLumpAdd, btnLumpChange, btnLumpRemove
//   grpTotals    lblPayments, lblPayoff, lblTotalPaid, lblTotalInterest, and with extras or
//                lump sums lblInterestSaved and lblPaymentsSaved
//   tabPages  the pages beside each other; tsTable holds rgView (by month, by year) and
//                grdSchedule, the table; tsChart holds chtSchedule, the charts (or
//                lblNoCharts when their module does not load), and btnSaveChart
//   btnCopy, btnExportCsv, btnPrint, btnHelp, btnClose along the bottom
#pragma once

#include <QDateEdit>

#include "engine/numtext.h"

class QFormLayout;
class QGroupBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableView;
class QTreeWidget;

namespace quorbel {

class TFnpNumericEdit;
class TNumEdit;
class TRadioGroup;
class ScheduleChartPage;

// A month and its year; stepping the month past December goes on into the next year.
class TMonthEdit : public QDateEdit {
  Q_OBJECT

 public:
  explicit TMonthEdit(QWidget* Parent = nullptr);
  // The first day of the month shown.
  QDate Month() const;
  void SetMonth(const QDate& Month);
  void stepBy(int Steps) override;

 protected:
  StepEnabled stepEnabled() const override;
};

struct ScheduleControls {
  QGroupBox* grpCase = nullptr;
  QLabel* lblLoan = nullptr;
  QLabel* lblRate = nullptr;
  QLabel* lblPayment = nullptr;
  QLabel* lblTerm = nullptr;

  QGroupBox* grpPayments = nullptr;
  TMonthEdit* edtFirstPayment = nullptr;
  TNumEdit* edtExtra = nullptr;
  TFnpNumericEdit* edtExtraFrom = nullptr;

  QGroupBox* grpLumpSums = nullptr;
  QTreeWidget* lstLumpSums = nullptr;
  TFnpNumericEdit* edtLumpMonth = nullptr;
  TNumEdit* edtLumpAmount = nullptr;
  QPushButton* btnLumpAdd = nullptr;
  QPushButton* btnLumpChange = nullptr;
  QPushButton* btnLumpRemove = nullptr;

  QGroupBox* grpTotals = nullptr;
  QFormLayout* TotalsForm = nullptr;
  QLabel* lblPayments = nullptr;
  QLabel* lblPayoff = nullptr;
  QLabel* lblTotalPaid = nullptr;
  QLabel* lblTotalInterest = nullptr;
  QLabel* lblInterestSaved = nullptr;
  QLabel* lblPaymentsSaved = nullptr;

  QTabWidget* tabPages = nullptr;
  QWidget* tsTable = nullptr;
  TRadioGroup* rgView = nullptr;
  QTableView* grdSchedule = nullptr;
  QWidget* tsChart = nullptr;
  ScheduleChartPage* chtSchedule = nullptr;  // none without the chart module
  QLabel* lblNoCharts = nullptr;             // instead, saying so
  QPushButton* btnSaveChart = nullptr;

  QPushButton* btnCopy = nullptr;
  QPushButton* btnExportCsv = nullptr;
  QPushButton* btnPrint = nullptr;
  QPushButton* btnHelp = nullptr;
  QPushButton* btnClose = nullptr;
};

// Lays out and labels the window's controls; the edits keep a reference to Locale.
void CreateScheduleControls(QWidget& Window, const NumberLocale& Locale, ScheduleControls& Ui);

}  // namespace quorbel
