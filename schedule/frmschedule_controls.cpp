#include "schedule/frmschedule_controls.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QValidator>

#include "schedule/chartpage.h"
#include "widgets/numedit.h"
#include "widgets/radiogroup.h"

namespace quorbel {
namespace {

// An amount of money of zero or more: digits, the money separators, blanks and the
// currency symbol, at most Digits digits before the decimals. A letter or a minus sign is
// refused as it is typed; whether the text is an amount is told when the field is left.
class TAmountInputValidator : public QValidator {
 public:
  TAmountInputValidator(const NumberLocale& Locale, int Digits, QObject* Parent)
      : QValidator(Parent), Loc(Locale), MaxDigits(Digits) {}

  State validate(QString& Input, int&) const override {
    QString Rest = Input;
    if (!Loc.CurrencySymbol.empty()) Rest.remove(QString::fromStdString(Loc.CurrencySymbol));
    const QString Decimal = QString::fromStdString(Loc.MonDecimalSeparator);
    const QString Thousands = QString::fromStdString(Loc.MonThousandSeparator);
    int Digits = 0;
    bool SeenDecimal = false;
    for (qsizetype I = 0; I < Rest.size();) {
      if (Rest[I].isDigit() && Rest[I].unicode() < 128) {
        if (!SeenDecimal) ++Digits;
        ++I;
      } else if (!Decimal.isEmpty() && QStringView(Rest).mid(I, Decimal.size()) == Decimal) {
        SeenDecimal = true;
        I += Decimal.size();
      } else if (!Thousands.isEmpty() && QStringView(Rest).mid(I, Thousands.size()) == Thousands) {
        I += Thousands.size();
      } else if (Rest[I].isSpace()) {
        ++I;
      } else {
        return Invalid;
      }
    }
    if (Digits > MaxDigits) return Invalid;
    long double Value = 0;
    return TNumEdit::ParseAmount(Input, Loc, &Value) && Value >= 0 ? Acceptable : Intermediate;
  }

 private:
  const NumberLocale& Loc;
  int MaxDigits;
};

QLabel* Caption(QWidget* Parent, const char* Name, const QString& Text, QWidget* Buddy = nullptr) {
  auto* L = new QLabel(Text, Parent);
  L->setObjectName(QString::fromLatin1(Name));
  if (Buddy) L->setBuddy(Buddy);
  return L;
}

QLabel* Value(QWidget* Parent, const char* Name, const QString& Accessible) {
  auto* L = new QLabel(Parent);
  L->setObjectName(QString::fromLatin1(Name));
  L->setTextInteractionFlags(Qt::TextSelectableByMouse);
  L->setAccessibleName(Accessible);
  QFont Bold = L->font();
  Bold.setBold(true);
  L->setFont(Bold);
  return L;
}

QPushButton* Button(QWidget* Parent, const char* Name, const QString& Text) {
  auto* B = new QPushButton(Text, Parent);
  B->setObjectName(QString::fromLatin1(Name));
  B->setAutoDefault(false);
  return B;
}

TNumEdit* AmountEdit(QWidget* Parent, const char* Name, const NumberLocale& Locale,
                     const QString& Accessible) {
  auto* E = new TNumEdit(Locale, Parent);
  E->setObjectName(QString::fromLatin1(Name));
  E->setValidator(new TAmountInputValidator(Locale, E->Digits(), E));
  E->setAlignment(Qt::AlignRight);
  E->setAccessibleName(Accessible);
  return E;
}

TFnpNumericEdit* NumberEdit(QWidget* Parent, const char* Name, const NumberLocale& Locale,
                            const QString& Accessible) {
  auto* E = new TFnpNumericEdit(Locale, 0, Parent);
  E->setObjectName(QString::fromLatin1(Name));
  E->setMaxLength(3);
  E->setAlignment(Qt::AlignRight);
  E->setAccessibleName(Accessible);
  return E;
}

}  // namespace

// ---------------------------------------------------------------- TMonthEdit

TMonthEdit::TMonthEdit(QWidget* Parent) : QDateEdit(Parent) {
  setDisplayFormat(QStringLiteral("MMMM yyyy"));
  setDateRange(QDate(1900, 1, 1), QDate(9000, 12, 1));
  setCalendarPopup(false);
  setCurrentSection(QDateTimeEdit::MonthSection);
}

QDate TMonthEdit::Month() const { return QDate(date().year(), date().month(), 1); }

void TMonthEdit::SetMonth(const QDate& Month) { setDate(QDate(Month.year(), Month.month(), 1)); }

void TMonthEdit::stepBy(int Steps) {
  if (currentSection() != QDateTimeEdit::MonthSection) {
    QDateEdit::stepBy(Steps);
    return;
  }
  const QDate To = Month().addMonths(Steps);
  if (To >= minimumDate() && To <= maximumDate()) SetMonth(To);
}

QAbstractSpinBox::StepEnabled TMonthEdit::stepEnabled() const {
  if (currentSection() != QDateTimeEdit::MonthSection) return QDateEdit::stepEnabled();
  StepEnabled Enabled = StepNone;
  if (Month().addMonths(-1) >= minimumDate()) Enabled |= StepDownEnabled;
  if (Month().addMonths(1) <= maximumDate()) Enabled |= StepUpEnabled;
  return Enabled;
}

// ---------------------------------------------------------------- the window's controls

void CreateScheduleControls(QWidget& Window, const NumberLocale& Locale, ScheduleControls& Ui) {
  // The loan.
  Ui.grpCase = new QGroupBox(QStringLiteral("Loan"), &Window);
  Ui.grpCase->setObjectName(QStringLiteral("grpCase"));
  Ui.lblLoan = Value(Ui.grpCase, "lblLoan", QStringLiteral("Loan amount"));
  Ui.lblRate = Value(Ui.grpCase, "lblRate", QStringLiteral("Interest rate"));
  Ui.lblPayment = Value(Ui.grpCase, "lblPayment", QStringLiteral("Monthly payment"));
  Ui.lblTerm = Value(Ui.grpCase, "lblTerm", QStringLiteral("Term"));
  auto* CaseForm = new QFormLayout(Ui.grpCase);
  CaseForm->addRow(Caption(Ui.grpCase, "Label1", QStringLiteral("Loan amount:")), Ui.lblLoan);
  CaseForm->addRow(Caption(Ui.grpCase, "Label2", QStringLiteral("Interest rate:")), Ui.lblRate);
  CaseForm->addRow(Caption(Ui.grpCase, "Label3", QStringLiteral("Payment:")), Ui.lblPayment);
  CaseForm->addRow(Caption(Ui.grpCase, "Label4", QStringLiteral("Term:")), Ui.lblTerm);

  // When and what is paid.
  Ui.grpPayments = new QGroupBox(QStringLiteral("Payments"), &Window);
  Ui.grpPayments->setObjectName(QStringLiteral("grpPayments"));
  Ui.edtFirstPayment = new TMonthEdit(Ui.grpPayments);
  Ui.edtFirstPayment->setObjectName(QStringLiteral("edtFirstPayment"));
  Ui.edtFirstPayment->setAccessibleName(QStringLiteral("Month of the first payment"));
  Ui.edtExtra = AmountEdit(Ui.grpPayments, "edtExtra", Locale, QStringLiteral("Extra payment each month"));
  Ui.edtExtraFrom = NumberEdit(Ui.grpPayments, "edtExtraFrom", Locale,
                               QStringLiteral("Payment number the extra starts with"));
  // Wide enough for what they hold, so the table gets the room.
  const QFontMetrics Metrics = Ui.edtExtra->fontMetrics();
  Ui.edtFirstPayment->setFixedWidth(Ui.edtFirstPayment->sizeHint().width() + Metrics.horizontalAdvance("MM"));
  Ui.edtExtra->setFixedWidth(Metrics.horizontalAdvance(QStringLiteral("$000,000,000,000.00")) + 12);
  Ui.edtExtraFrom->setFixedWidth(Metrics.horizontalAdvance(QStringLiteral("0000")) + 12);
  auto* PaymentsForm = new QFormLayout(Ui.grpPayments);
  PaymentsForm->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
  PaymentsForm->addRow(
      Caption(Ui.grpPayments, "Label5", QStringLiteral("&First payment:"), Ui.edtFirstPayment),
      Ui.edtFirstPayment);
  PaymentsForm->addRow(Caption(Ui.grpPayments, "Label6", QStringLiteral("E&xtra each month:"), Ui.edtExtra),
                       Ui.edtExtra);
  PaymentsForm->addRow(
      Caption(Ui.grpPayments, "Label7", QStringLiteral("&Starting with payment:"), Ui.edtExtraFrom),
      Ui.edtExtraFrom);

  // Lump sums.
  Ui.grpLumpSums = new QGroupBox(QStringLiteral("Lump sums"), &Window);
  Ui.grpLumpSums->setObjectName(QStringLiteral("grpLumpSums"));
  Ui.lstLumpSums = new QTreeWidget(Ui.grpLumpSums);
  Ui.lstLumpSums->setObjectName(QStringLiteral("lstLumpSums"));
  Ui.lstLumpSums->setAccessibleName(QStringLiteral("Lump sums"));
  Ui.lstLumpSums->setColumnCount(3);
  Ui.lstLumpSums->setHeaderLabels({QStringLiteral("No."), QStringLiteral("Month"), QStringLiteral("Amount")});
  Ui.lstLumpSums->setRootIsDecorated(false);
  Ui.lstLumpSums->setUniformRowHeights(true);
  Ui.lstLumpSums->setSelectionMode(QAbstractItemView::SingleSelection);
  Ui.lstLumpSums->setMinimumHeight(5 * Ui.lstLumpSums->fontMetrics().height() + 12);
  Ui.edtLumpMonth =
      NumberEdit(Ui.grpLumpSums, "edtLumpMonth", Locale, QStringLiteral("Payment number of the lump sum"));
  Ui.edtLumpMonth->setText(QString());
  Ui.edtLumpAmount =
      AmountEdit(Ui.grpLumpSums, "edtLumpAmount", Locale, QStringLiteral("Amount of the lump sum"));
  Ui.btnLumpAdd = Button(Ui.grpLumpSums, "btnLumpAdd", QStringLiteral("&Add"));
  Ui.btnLumpChange = Button(Ui.grpLumpSums, "btnLumpChange", QStringLiteral("C&hange"));
  Ui.btnLumpRemove = Button(Ui.grpLumpSums, "btnLumpRemove", QStringLiteral("&Remove"));
  auto* LumpEdits = new QHBoxLayout;
  LumpEdits->addWidget(Caption(Ui.grpLumpSums, "Label8", QStringLiteral("Pa&yment:"), Ui.edtLumpMonth));
  LumpEdits->addWidget(Ui.edtLumpMonth, 1);
  LumpEdits->addWidget(Caption(Ui.grpLumpSums, "Label9", QStringLiteral("A&mount:"), Ui.edtLumpAmount));
  LumpEdits->addWidget(Ui.edtLumpAmount, 3);
  auto* LumpButtons = new QHBoxLayout;
  LumpButtons->addWidget(Ui.btnLumpAdd);
  LumpButtons->addWidget(Ui.btnLumpChange);
  LumpButtons->addWidget(Ui.btnLumpRemove);
  auto* LumpLayout = new QVBoxLayout(Ui.grpLumpSums);
  LumpLayout->addWidget(Ui.lstLumpSums, 1);
  LumpLayout->addLayout(LumpEdits);
  LumpLayout->addLayout(LumpButtons);

  // Totals.
  Ui.grpTotals = new QGroupBox(QStringLiteral("Totals"), &Window);
  Ui.grpTotals->setObjectName(QStringLiteral("grpTotals"));
  Ui.lblPayments = Value(Ui.grpTotals, "lblPayments", QStringLiteral("Number of payments"));
  Ui.lblPayoff = Value(Ui.grpTotals, "lblPayoff", QStringLiteral("Paid off"));
  Ui.lblTotalPaid = Value(Ui.grpTotals, "lblTotalPaid", QStringLiteral("Total paid"));
  Ui.lblTotalInterest = Value(Ui.grpTotals, "lblTotalInterest", QStringLiteral("Total interest"));
  Ui.lblInterestSaved = Value(Ui.grpTotals, "lblInterestSaved", QStringLiteral("Interest saved"));
  Ui.lblPaymentsSaved = Value(Ui.grpTotals, "lblPaymentsSaved", QStringLiteral("Payments saved"));
  Ui.TotalsForm = new QFormLayout(Ui.grpTotals);
  Ui.TotalsForm->addRow(Caption(Ui.grpTotals, "Label10", QStringLiteral("Payments:")), Ui.lblPayments);
  Ui.TotalsForm->addRow(Caption(Ui.grpTotals, "Label11", QStringLiteral("Paid off:")), Ui.lblPayoff);
  Ui.TotalsForm->addRow(Caption(Ui.grpTotals, "Label12", QStringLiteral("Total paid:")), Ui.lblTotalPaid);
  Ui.TotalsForm->addRow(Caption(Ui.grpTotals, "Label13", QStringLiteral("Total interest:")),
                        Ui.lblTotalInterest);
  Ui.TotalsForm->addRow(Caption(Ui.grpTotals, "Label14", QStringLiteral("Interest saved:")),
                        Ui.lblInterestSaved);
  Ui.TotalsForm->addRow(Caption(Ui.grpTotals, "Label15", QStringLiteral("Payments saved:")),
                        Ui.lblPaymentsSaved);
  // The two savings rows show only with extras; the group keeps their room, so nothing
  // moves under the mouse when they come and go.
  Ui.grpTotals->setMinimumHeight(Ui.grpTotals->sizeHint().height());

  // The table, on a page of its own so that other views can stand beside it.
  Ui.tabPages = new QTabWidget(&Window);
  Ui.tabPages->setObjectName(QStringLiteral("tabPages"));
  Ui.tsTable = new QWidget(Ui.tabPages);
  Ui.tsTable->setObjectName(QStringLiteral("tsTable"));
  Ui.rgView = new TRadioGroup({QStringLiteral("By mon&th"), QStringLiteral("By y&ear")}, 2, Ui.tsTable);
  Ui.rgView->setObjectName(QStringLiteral("rgView"));
  Ui.rgView->setAccessibleName(QStringLiteral("Show the schedule"));
  Ui.rgView->SetItemIndex(0);
  const int ViewWidth = 2 * (Ui.rgView->Button(0)->sizeHint().width() + 24);
  Ui.rgView->setFixedSize(std::max(ViewWidth, 200), Ui.rgView->Button(0)->sizeHint().height() + 14);
  Ui.grdSchedule = new QTableView(Ui.tsTable);
  Ui.grdSchedule->setObjectName(QStringLiteral("grdSchedule"));
  Ui.grdSchedule->setAccessibleName(QStringLiteral("Amortization schedule"));
  Ui.grdSchedule->setSelectionBehavior(QAbstractItemView::SelectRows);
  Ui.grdSchedule->setSelectionMode(QAbstractItemView::ExtendedSelection);
  Ui.grdSchedule->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Ui.grdSchedule->setTabKeyNavigation(false);
  Ui.grdSchedule->setAlternatingRowColors(true);
  Ui.grdSchedule->setWordWrap(false);
  Ui.grdSchedule->setCornerButtonEnabled(false);
  // Rows of one height: the view never measures 999 of them.
  Ui.grdSchedule->verticalHeader()->hide();
  Ui.grdSchedule->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  Ui.grdSchedule->verticalHeader()->setDefaultSectionSize(Ui.grdSchedule->fontMetrics().height() + 6);
  Ui.grdSchedule->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  Ui.grdSchedule->horizontalHeader()->setHighlightSections(false);
  auto* TableLayout = new QVBoxLayout(Ui.tsTable);
  TableLayout->addWidget(Ui.rgView);
  TableLayout->addWidget(Ui.grdSchedule, 1);
  Ui.tabPages->addTab(Ui.tsTable, QStringLiteral("Ta&ble"));

  // The charts beside the table.
  Ui.tsChart = new QWidget(Ui.tabPages);
  Ui.tsChart->setObjectName(QStringLiteral("tsChart"));
  // The charts come from their module, loaded with the first window; without it the page
  // says so and the rest of the window works.
  QString Problem;
  if (ScheduleChartMaker Maker = ChartPageMaker(&Problem)) Ui.chtSchedule = Maker(Locale, Ui.tsChart);
  Ui.btnSaveChart = Button(Ui.tsChart, "btnSaveChart", QStringLiteral("Save Chart as &Image..."));
  auto* ChartCommands = new QHBoxLayout;
  ChartCommands->addStretch(1);
  ChartCommands->addWidget(Ui.btnSaveChart);
  auto* ChartLayout = new QVBoxLayout(Ui.tsChart);
  if (Ui.chtSchedule) {
    ChartLayout->addWidget(Ui.chtSchedule->Widget(), 1);
  } else {
    Ui.lblNoCharts = new QLabel(
        QStringLiteral(
            "The charts cannot be shown because the program's chart module is missing or could not be "
            "loaded."),
        Ui.tsChart);
    Ui.lblNoCharts->setObjectName(QStringLiteral("lblNoCharts"));
    Ui.lblNoCharts->setAlignment(Qt::AlignCenter);
    Ui.lblNoCharts->setWordWrap(true);
    Ui.lblNoCharts->setToolTip(Problem);
    Ui.btnSaveChart->setEnabled(false);
    ChartLayout->addWidget(Ui.lblNoCharts, 1);
  }
  ChartLayout->addLayout(ChartCommands);
  Ui.tabPages->addTab(Ui.tsChart, QStringLiteral("Charts"));

  // Commands.
  Ui.btnCopy = Button(&Window, "btnCopy", QStringLiteral("&Copy"));
  Ui.btnExportCsv = Button(&Window, "btnExportCsv", QStringLiteral("Export CS&V..."));
  Ui.btnPrint = Button(&Window, "btnPrint", QStringLiteral("&Print..."));
  Ui.btnHelp = Button(&Window, "btnHelp", QStringLiteral("He&lp"));
  Ui.btnClose = Button(&Window, "btnClose", QStringLiteral("Cl&ose"));

  auto* Left = new QVBoxLayout;
  for (QGroupBox* G : {Ui.grpCase, Ui.grpPayments, Ui.grpLumpSums, Ui.grpTotals}) Left->addWidget(G);
  Left->setStretch(2, 1);
  auto* Top = new QHBoxLayout;
  Top->addLayout(Left);
  Top->addWidget(Ui.tabPages, 1);
  auto* Commands = new QHBoxLayout;
  Commands->addWidget(Ui.btnCopy);
  Commands->addWidget(Ui.btnExportCsv);
  Commands->addWidget(Ui.btnPrint);
  Commands->addStretch(1);
  Commands->addWidget(Ui.btnHelp);
  Commands->addWidget(Ui.btnClose);
  auto* Outer = new QVBoxLayout(&Window);
  Outer->addLayout(Top, 1);
  Outer->addLayout(Commands);

  // Tab order: down the left column, into the table, along the commands.
  const QList<QWidget*> Order = {
      Ui.edtFirstPayment,   Ui.edtExtra,          Ui.edtExtraFrom,  Ui.lstLumpSums,   Ui.edtLumpMonth,
      Ui.edtLumpAmount,     Ui.btnLumpAdd,        Ui.btnLumpChange, Ui.btnLumpRemove, Ui.tabPages,
      Ui.rgView->Button(0), Ui.rgView->Button(1), Ui.grdSchedule,   Ui.btnSaveChart,  Ui.btnCopy,
      Ui.btnExportCsv,      Ui.btnPrint,          Ui.btnHelp,       Ui.btnClose};
  for (int I = 1; I < Order.size(); ++I) QWidget::setTabOrder(Order[I - 1], Order[I]);
}

}  // namespace quorbel
