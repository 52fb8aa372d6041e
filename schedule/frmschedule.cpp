/*
 * Runs the amortization schedule window, where a loan's plan, rate changes, extras, lump sums and
 * costs are edited and their effect is shown. A handler copies FSetup, changes the copy and gives
 * it to Apply. Calculate works out the terms, rows and costs before it replaces the old ones, and
 * ShowSetup then shows them. A refused copy leaves the schedule alone and puts the controls back.
 * The name goes straight into FSetup instead. Files, exports, printing and charts read the same
 * FSetup and FRows, and the functions at the end open the windows.
 */
#include "schedule/frmschedule.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <algorithm>
#include <set>
#include <utility>

#include "config/quorbel_config.h"
#include "config/settingtext.h"
#include "report/chartprinting.h"
#include "schedule/chartpage.h"
#include "schedule/csvfile.h"
#include "schedule/loanfile.h"
#include "schedule/paymentparts.h"
#include "schedule/scheduleexport.h"
#include "schedule/schedulemodel.h"
#include "schedule/windowparts.h"
#include "widgets/msgpresenter.h"
#include "widgets/numedit.h"
#include "widgets/radiogroup.h"

namespace quorbel {
namespace {

const QString kTitle = QStringLiteral("Amortization Schedule");
const QString kLoanFiles = QStringLiteral("Loan files (*.quorbel);;All files (*)");
// The charts across the first printed page; a saved picture is at least this big.
constexpr double kPrintedChartHeight = 300;
constexpr int kPrintedChartFontPx = 10;
constexpr QSize kSmallestChartImage(800, 640);
// The size the window opens at where the screen has room.
constexpr QSize kPreferredSize(1180, 780);

QString Months(int Count) {
  return Count == 1 ? QStringLiteral("1 month") : QStringLiteral("%1 months").arg(Count);
}

// The entry of a list that is selected; -1 for none.
int Selected(const QTreeWidget* List) {
  // An item can be current without being selected, so both are asked. The result is also an index
  // into the matching vector of FSetup, because ShowLists fills the lists in the vectors' order.
  QTreeWidgetItem* Item = List->currentItem();
  return Item && Item->isSelected() ? List->indexOfTopLevelItem(Item) : -1;
}

// Entries by payment number; Replace: one of the same payment gives way to the new one.
template <typename T>
size_t Insert(std::vector<T>& Entries, const T& Entry, bool Replace) {
  // The entries stay sorted by payment, and the index returned is the new entry's row in its list.
  // With entries at 12, 60 and 120 and a new one at 60, Replace drops the old 60 and returns 1;
  // without Replace the new one goes behind the old and 2 is returned.
  if (Replace)
    Entries.erase(std::remove_if(Entries.begin(), Entries.end(),
                                 [&](const T& E) { return E.Payment == Entry.Payment; }),
                  Entries.end());
  // upper_bound gives the place behind entries of the same payment. lower_bound would put a new
  // lump sum before those already entered for that payment and so reverse their order.
  const auto At = std::upper_bound(Entries.begin(), Entries.end(), Entry,
                                   [](const T& A, const T& B) { return A.Payment < B.Payment; });
  return static_cast<size_t>(Entries.insert(At, Entry) - Entries.begin());
}

// Shows Rows in List, keeping the entry selected and the buttons that need one. A list of
// as many entries as before has its texts changed where they differ: a long list is not
// built anew for every change of the schedule.
void Refill(QTreeWidget* List, const std::vector<QStringList>& Rows, const std::vector<bool>& Reached,
            const std::vector<int>& RightColumns, QPushButton* Change, QPushButton* Remove) {
  // Kept as a position, not as an item, because clear() below deletes the items.
  const int Kept = Selected(List);
  // With the list's signals blocked, refilling does not run its selection handler, which would
  // write the entry's values over what is being typed in the edits. The two buttons are therefore
  // set by hand at the end.
  const QSignalBlocker Quiet(List);
  bool Changed = false;
  if (List->topLevelItemCount() != static_cast<int>(Rows.size())) {
    List->clear();
    for (size_t I = 0; I < Rows.size(); ++I) {
      auto* Item = new QTreeWidgetItem(List);
      for (int C : RightColumns) Item->setTextAlignment(C, Qt::AlignRight | Qt::AlignVCenter);
    }
    Changed = true;
  }
  for (size_t I = 0; I < Rows.size(); ++I) {
    QTreeWidgetItem* Item = List->topLevelItem(static_cast<int>(I));
    for (int C = 0; C < Rows[I].size(); ++C)
      if (Item->text(C) != Rows[I][C]) {
        Item->setText(C, Rows[I][C]);
        Changed = true;
      }
    // An entry the loan never reaches is greyed, with a tip that says so.
    const bool Greyed = !Item->toolTip(0).isEmpty();
    // The two flags are equal when the look is out of date: greyed though now reached, or not
    // greyed though no longer reached. The tooltip serves as the memory of the greyed state, so it
    // has to change together with the colour.
    if (Greyed == Reached[I]) {
      for (int C = 0; C < Item->columnCount(); ++C) {
        if (Reached[I])
          Item->setData(C, Qt::ForegroundRole, QVariant());
        else
          Item->setForeground(C, List->palette().brush(QPalette::Disabled, QPalette::Text));
        Item->setToolTip(C, Reached[I] ? QString() : QStringLiteral("After the loan is paid off"));
      }
    }
  }
  if (Changed)
    for (int C = 0; C < List->columnCount(); ++C) List->resizeColumnToContents(C);
  // The position is selected again, whatever entry stands there now. A position past the end of a
  // shortened list leaves nothing selected, and both buttons go off.
  if (Kept >= 0 && Kept < List->topLevelItemCount()) List->setCurrentItem(List->topLevelItem(Kept));
  const bool Any = Selected(List) >= 0;
  Change->setEnabled(Any);
  Remove->setEnabled(Any);
}

// The rate of a field, or none when the field is empty.
bool RateOfEdit(const TFnpNumericEdit* Edit, double& Rate) {
  if (Edit->text().trimmed().isEmpty()) return false;
  Rate = Edit->Value();
  // Zero is a rate like others, while a negative one counts as none. Rate has been written by
  // then, so a caller gets a usable value just when the result is true.
  return Rate >= 0;
}

}  // namespace

// ---------------------------------------------------------------- the window

TfrmSchedule::TfrmSchedule(const LoanCase& Case, ScheduleContext& Context, const NumberLocale& Locale,
                           QWidget* Parent)
    : QWidget(Parent, Qt::Window), Loc(Locale), Ctx(Context), FCase(Case) {
  // Three setups are tried, from the most remembered to the least: plan and costs, plan without
  // costs, and the case as SetupOf makes it. Should the last be refused as well, its
  // EScheduleError leaves the constructor before Build has run, and OpenSchedule turns it into a
  // message.
  const ScheduleSetup Plain =
      SetupOf(Case, Ctx.FirstPayment.isValid() ? Ctx.FirstPayment : MonthAfter(QDate::currentDate()));
  ScheduleSetup Chosen = Plain;
  Chosen.Frequency = Ctx.Frequency;
  Chosen.Compound = Ctx.Compound;
  ScheduleSetup Costed = Chosen;
  Costed.Costs = Ctx.Costs;
  Costed.PropertyTaxPercent = Ctx.PropertyTaxPercent;
  try {
    Calculate(Costed);
  } catch (const EScheduleError&) {
    // The costs last given do not suit this loan (points and fees as large as it), or the
    // plan last chosen does not (or its first date): without them, then monthly.
    try {
      Calculate(Chosen);
    } catch (const EScheduleError&) {
      Calculate(Plain);
    }
  }
  Build();
}

// A setup handed over is taken as it stands: neither the plan nor the costs remembered in Ctx are
// mixed in, and there is no second try. A refusal leaves as EScheduleError before any control is
// made.
TfrmSchedule::TfrmSchedule(const ScheduleSetup& Setup, ScheduleContext& Context, const NumberLocale& Locale,
                           QWidget* Parent)
    : QWidget(Parent, Qt::Window), Loc(Locale), Ctx(Context), FCase(CaseOf(Setup)) {
  Calculate(Setup);
  Build();
}

TfrmSchedule::~TfrmSchedule() = default;

// Makes the controls, gives them their models and fills them, in an order the steps depend on. It
// needs a finished Calculate, since the payoff date comes from FSetup and FRows. That date is set
// before ConnectHandlers, so setting it does not start ShowExtraNeeded while the window is half
// built. FitScreen comes last because it adds up the column widths that ShowSetup has set.
void TfrmSchedule::Build() {
  setObjectName(QStringLiteral("frmSchedule"));
  // Closing deletes the window, so whoever holds a pointer to it must not use it after an accepted
  // close.
  setAttribute(Qt::WA_DeleteOnClose);
  // F1 anywhere in the window asks for its topic; over the plan's choices or the costs,
  // for theirs.
  setProperty("helpContext", kHelpContext);
  Guard.SetErrorHandler([this](std::exception_ptr E) { parts::ShowError(this, E); });
  CreateScheduleControls(*this, Loc, Ui);
  for (QWidget* Plans : {static_cast<QWidget*>(Ui.grpPayments), static_cast<QWidget*>(Ui.grpRateChanges)})
    Plans->setProperty("helpContext", kPlansHelpContext);
  Ui.rgLumpEffect->setProperty("helpContext", kPlansHelpContext);
  for (QWidget* Files : {static_cast<QWidget*>(Ui.edtName), static_cast<QWidget*>(Ui.btnSave),
                         static_cast<QWidget*>(Ui.btnSaveAs)})
    Files->setProperty("helpContext", kFilesHelpContext);
  for (QWidget* Costs : {static_cast<QWidget*>(Ui.grpCosts), Ui.tsCosts, static_cast<QWidget*>(Ui.lblApr)})
    Costs->setProperty("helpContext", kCostsHelpContext);
  FModel = new TScheduleModel(Loc, this);
  FTotalsModel = new TScheduleTotalsModel(*FModel, this);
  Ui.grdSchedule->setModel(FModel);
  Ui.grdTotals->setModel(FTotalsModel);
  // What the context does not provide is switched off here: without a print service, help,
  // comparison or refinancing, the button stays but cannot be pressed. The click handlers test the
  // same members again.
  Ui.btnPrint->setEnabled(Ctx.Printing != nullptr);
  Ui.btnHelp->setEnabled(static_cast<bool>(Ctx.Help));
  Ui.btnCompare->setEnabled(static_cast<bool>(Ctx.Compare));
  Ui.btnRefinance->setEnabled(static_cast<bool>(Ctx.Refinance));

  actCopy = new QAction(QStringLiteral("&Copy"), Ui.grdSchedule);
  actCopy->setObjectName(QStringLiteral("actCopy"));
  actCopy->setShortcut(QKeySequence::Copy);
  actCopy->setShortcutContext(Qt::WidgetShortcut);
  Ui.grdSchedule->addAction(actCopy);

  // The date to be paid off by starts five years before the loan ends.
  const QDate Payoff = PaymentDateOf(FSetup, static_cast<int32_t>(FRows.size()));
  // A monthly loan of 360 payments starts the field at the date of payment 300. For a loan shorter
  // than five years the result would lie before its start, so the first payment's date is used.
  Ui.edtPayoffBy->setDate(std::max(FSetup.FirstPayment, Payoff.addYears(-5)));

  ConnectHandlers();
  ShowSetup();
  // ShowSetup draws the charts just when their page is in front. This call draws them for a window
  // that opens on another page; when they are already current, it returns at once.
  FillChart();
  FitScreen();
}

void TfrmSchedule::FitScreen() {
  // Never larger than the screen it opens on, whatever its scale; the panes scroll.
  QScreen* On = screen() ? screen() : QGuiApplication::primaryScreen();
  const QSize Room = On ? On->availableGeometry().size() : kPreferredSize;
  // The frame a window manager adds, which the window does not know before it is shown.
  const QSize Frame(16, 40);
  // Where 1366 by 768 pixels are available, the most is 1350 by 728. The lower bound of 320 by 240
  // keeps a very small or odd screen from giving a useless or negative size.
  const QSize Most = (Room - Frame).expandedTo(QSize(320, 240));
  // A layout that asks for more than the screen holds would otherwise force the window past its
  // edges. An explicit minimum takes the place of the layout's hint, so the resize below can go
  // under it.
  if (minimumSizeHint().width() > Most.width() || minimumSizeHint().height() > Most.height())
    setMinimumSize(minimumSizeHint().boundedTo(Most));
  // Wide enough for the inputs and every column of the table, where the screen has room.
  int Table = 2 * Ui.grdSchedule->frameWidth() + Ui.grdSchedule->verticalScrollBar()->sizeHint().width();
  for (int C = 0; C < Ui.grdSchedule->model()->columnCount(); ++C) Table += Ui.grdSchedule->columnWidth(C);
  const QSize Wanted(std::max(kPreferredSize.width(), Ui.scrInputs->minimumWidth() + Table + 60),
                     kPreferredSize.height());
  // The screen limits the wanted size first and the minimum is applied last, so the minimum wins
  // if the two disagree. That minimum has been cut to the screen above where the layout's hint was
  // too large.
  resize(Wanted.boundedTo(Most).expandedTo(minimumSize()));
}

// Ties the controls' signals to the handlers through Guard, whose error handler set in Build shows
// an exception in a message. The choice of signal matters: QComboBox::activated comes from the
// user alone, so ShowInputs can set the frequency and compounding without starting a change.
// dateChanged and currentIndexChanged also come when code sets a value.
void TfrmSchedule::ConnectHandlers() {
  Guard.Wire(Ui.edtFirstPayment, &QDateEdit::dateChanged, this, &TfrmSchedule::edtFirstPaymentChange);
  Guard.Wire(Ui.cbFrequency, &QComboBox::activated, this, &TfrmSchedule::cbFrequencyChange);
  Guard.Wire(Ui.cbCompounding, &QComboBox::activated, this, &TfrmSchedule::cbCompoundingChange);
  Guard.Wire(Ui.edtInterestOnly, &TFnpNumericEdit::Exited, this, &TfrmSchedule::edtInterestOnlyExit);
  Guard.Wire(Ui.edtInterestOnly, &QLineEdit::returnPressed, this, &TfrmSchedule::edtInterestOnlyExit);
  // A cost is taken when its field is left after typing, or with Enter.
  for (TNumEdit* E : {Ui.edtHomePrice, Ui.edtPropertyTax, Ui.edtInsurance, Ui.edtHoa, Ui.edtFees}) {
    // CostsTyped notes the fields typed in since they were last taken, and whether the latest text
    // is no amount. It has to be judged while typing: by the time the field is left, it has put
    // its last amount back and the bad text is gone. An empty text is not bad.
    Guard.Wire(E, &QLineEdit::textEdited, [this, E](const QString& Text) {
      long double Amount = 0;
      const bool Bad = !Text.trimmed().isEmpty() && !TNumEdit::ParseAmount(Text, Loc, &Amount);
      const auto At =
          std::find_if(CostsTyped.begin(), CostsTyped.end(), [E](const auto& T) { return T.first == E; });
      if (At == CostsTyped.end())
        CostsTyped.emplace_back(E, Bad);
      else
        At->second = Bad;
    });
    Guard.Wire(E, &TNumEdit::Exited, [this, E] { CostExit(E); });
    Guard.Wire(E, &QLineEdit::returnPressed, [E] { E->Commit(); });
  }
  for (TFnpNumericEdit* E : {Ui.edtPropertyTaxPercent, Ui.edtPmiRate, Ui.edtPmiUntil, Ui.edtPoints}) {
    // For these fields it is enough to know that something was typed, so the flag stays false and
    // a field is entered once, however many keys are pressed.
    Guard.Wire(E, &QLineEdit::textEdited, [this, E] {
      if (std::none_of(CostsTyped.begin(), CostsTyped.end(), [E](const auto& T) { return T.first == E; }))
        CostsTyped.emplace_back(E, false);
    });
    Guard.Wire(E, &TFnpNumericEdit::Exited, [this, E] { CostExit(E); });
    Guard.Wire(E, &QLineEdit::returnPressed, [E] { E->Commit(); });
  }
  Guard.Wire(Ui.cbPropertyTaxPer, &QComboBox::activated, this, &TfrmSchedule::cbPropertyTaxPerChange);

  Guard.Wire(Ui.lstRateChanges, &QTreeWidget::itemSelectionChanged, this,
             &TfrmSchedule::lstRateChangesSelect);
  Guard.Wire(Ui.btnRateAdd, &QPushButton::clicked, this, &TfrmSchedule::btnRateAddClick);
  Guard.Wire(Ui.btnRateChange, &QPushButton::clicked, this, &TfrmSchedule::btnRateChangeClick);
  Guard.Wire(Ui.btnRateRemove, &QPushButton::clicked, this, &TfrmSchedule::btnRateRemoveClick);
  Guard.Wire(Ui.btnArmSet, &QPushButton::clicked, this, &TfrmSchedule::btnArmSetClick);
  Guard.Wire(Ui.lstExtras, &QTreeWidget::itemSelectionChanged, this, &TfrmSchedule::lstExtrasSelect);
  Guard.Wire(Ui.edtExtra, &QLineEdit::textEdited, this, &TfrmSchedule::edtExtraEdited);
  Guard.Wire(Ui.edtExtra, &TNumEdit::Exited, this, &TfrmSchedule::edtExtraExit);
  Guard.Wire(Ui.edtExtraFrom, &TFnpNumericEdit::Exited, this, &TfrmSchedule::edtExtraFromExit);
  // No last payment is to the end, as the field's placeholder says.
  Guard.Wire(Ui.edtExtraUntil, &TFnpNumericEdit::Exited, [this] {
    if (Ui.edtExtraUntil->Value() <= 0) Ui.edtExtraUntil->clear();
  });
  // Unlike the boxes above, this one listens to changes made by code as well. lstExtrasSelect sets
  // its index from the chosen entry, and the interval field must be enabled or disabled then too.
  Guard.Wire(Ui.cbExtraEvery, &QComboBox::currentIndexChanged, this, &TfrmSchedule::cbExtraEveryChange);
  Guard.Wire(Ui.btnExtraAdd, &QPushButton::clicked, this, &TfrmSchedule::btnExtraAddClick);
  Guard.Wire(Ui.btnExtraChange, &QPushButton::clicked, this, &TfrmSchedule::btnExtraChangeClick);
  Guard.Wire(Ui.btnExtraRemove, &QPushButton::clicked, this, &TfrmSchedule::btnExtraRemoveClick);
  Guard.Wire(Ui.edtPayoffBy, &QDateEdit::dateChanged, this, &TfrmSchedule::edtPayoffByChange);
  Guard.Wire(Ui.btnAddNeeded, &QPushButton::clicked, this, &TfrmSchedule::btnAddNeededClick);
  Guard.Wire(Ui.lstLumpSums, &QTreeWidget::itemSelectionChanged, this, &TfrmSchedule::lstLumpSumsSelect);
  Guard.Wire(Ui.btnLumpAdd, &QPushButton::clicked, this, &TfrmSchedule::btnLumpAddClick);
  Guard.Wire(Ui.btnLumpChange, &QPushButton::clicked, this, &TfrmSchedule::btnLumpChangeClick);
  Guard.Wire(Ui.btnLumpRemove, &QPushButton::clicked, this, &TfrmSchedule::btnLumpRemoveClick);
  Guard.Wire(Ui.rgLumpEffect, &TRadioGroup::Clicked, this, &TfrmSchedule::rgLumpEffectClick);
  // Enter in an entry's edits adds it; Delete in a list removes the one chosen.
  for (QLineEdit* E : {static_cast<QLineEdit*>(Ui.edtRateFrom), static_cast<QLineEdit*>(Ui.edtRateNew)})
    Guard.Wire(E, &QLineEdit::returnPressed, this, &TfrmSchedule::btnRateAddClick);
  for (QLineEdit* E : {static_cast<QLineEdit*>(Ui.edtArmYears), static_cast<QLineEdit*>(Ui.edtArmRate)})
    Guard.Wire(E, &QLineEdit::returnPressed, this, &TfrmSchedule::btnArmSetClick);
  for (QLineEdit* E : {static_cast<QLineEdit*>(Ui.edtExtra), static_cast<QLineEdit*>(Ui.edtExtraFrom),
                       static_cast<QLineEdit*>(Ui.edtExtraUntil), static_cast<QLineEdit*>(Ui.edtExtraEvery)})
    Guard.Wire(E, &QLineEdit::returnPressed, this, &TfrmSchedule::btnExtraAddClick);
  for (QLineEdit* E : {static_cast<QLineEdit*>(Ui.edtLumpMonth), static_cast<QLineEdit*>(Ui.edtLumpAmount)})
    Guard.Wire(E, &QLineEdit::returnPressed, this, &TfrmSchedule::btnLumpAddClick);
  const std::pair<QTreeWidget*, void (TfrmSchedule::*)()> Removers[] = {
      {Ui.lstRateChanges, &TfrmSchedule::btnRateRemoveClick},
      {Ui.lstExtras, &TfrmSchedule::btnExtraRemoveClick},
      {Ui.lstLumpSums, &TfrmSchedule::btnLumpRemoveClick}};
  for (const auto& [List, Handler] : Removers) {
    auto* Remove = new QAction(List);
    Remove->setShortcut(QKeySequence::Delete);
    // The key works while the list itself has the focus. With a window-wide context, Delete
    // pressed in an edit could remove the entry chosen in a list.
    Remove->setShortcutContext(Qt::WidgetShortcut);
    List->addAction(Remove);
    Guard.Wire(Remove, &QAction::triggered, this, Handler);
  }

  Guard.Wire(Ui.rgView, &TRadioGroup::Clicked, this, &TfrmSchedule::rgViewClick);
  Guard.Wire(Ui.tabPages, &QTabWidget::currentChanged, [this] { FillChart(); });
  // The totals row follows the table's columns and its scrolling.
  connect(Ui.grdSchedule->horizontalHeader(), &QHeaderView::sectionResized, Ui.grdTotals,
          [this](int Section, int, int Width) { Ui.grdTotals->setColumnWidth(Section, Width); });
  // The link runs one way, from the schedule to the totals row, so the totals follow and do not
  // lead.
  connect(Ui.grdSchedule->horizontalScrollBar(), &QScrollBar::valueChanged,
          Ui.grdTotals->horizontalScrollBar(), &QScrollBar::setValue);
  Guard.Wire(Ui.btnCopy, &QPushButton::clicked, this, &TfrmSchedule::btnCopyClick);
  Guard.Wire(actCopy, &QAction::triggered, this, &TfrmSchedule::btnCopyClick);
  Guard.Wire(Ui.btnExportCsv, &QPushButton::clicked, this, &TfrmSchedule::btnExportCsvClick);
  Guard.Wire(Ui.btnSaveChart, &QPushButton::clicked, this, &TfrmSchedule::btnSaveChartClick);
  Guard.Wire(Ui.btnPrint, &QPushButton::clicked, this, &TfrmSchedule::btnPrintClick);
  Guard.Wire(Ui.btnCompare, &QPushButton::clicked, this, &TfrmSchedule::btnCompareClick);
  Guard.Wire(Ui.btnRefinance, &QPushButton::clicked, this, &TfrmSchedule::btnRefinanceClick);
  Guard.Wire(Ui.btnHelp, &QPushButton::clicked, this, &TfrmSchedule::btnHelpClick);
  Guard.Wire(Ui.btnClose, &QPushButton::clicked, this, &TfrmSchedule::btnCloseClick);
  Guard.Wire(Ui.edtName, &QLineEdit::textEdited, this, &TfrmSchedule::edtNameEdited);
  Guard.Wire(Ui.btnSave, &QPushButton::clicked, this, &TfrmSchedule::btnSaveClick);
  Guard.Wire(Ui.btnSaveAs, &QPushButton::clicked, this, &TfrmSchedule::btnSaveAsClick);
  const std::pair<QKeySequence, void (TfrmSchedule::*)()> Saves[] = {
      {QKeySequence(Qt::CTRL | Qt::Key_S), &TfrmSchedule::btnSaveClick},
      {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), &TfrmSchedule::btnSaveAsClick}};
  for (const auto& [Keys, Handler] : Saves) {
    auto* Action = new QAction(this);
    Action->setShortcut(Keys);
    addAction(Action);
    Guard.Wire(Action, &QAction::triggered, this, Handler);
  }
  auto* Print = new QAction(this);
  Print->setShortcut(QKeySequence::Print);
  addAction(Print);
  // The shortcut belongs to an action of the window and does not pass through the button, so the
  // button's state is asked here.
  Guard.Wire(Print, &QAction::triggered, [this] {
    if (Ui.btnPrint->isEnabled()) btnPrintClick();
  });
  auto* Close = new QAction(this);
  Close->setShortcut(Qt::Key_Escape);
  addAction(Close);
  Guard.Wire(Close, &QAction::triggered, this, &TfrmSchedule::btnCloseClick);
}

// The highest payment number the edits accept. A loan with a term ends there; one that runs until
// it is paid off has Term 0 and takes the limit for its frequency.
int32_t TfrmSchedule::LastPayment() const {
  return FTerms.Term > 0 ? FTerms.Term : MaxSchedulePayments(FSetup.Frequency);
}

// ---------------------------------------------------------------- the setup

void TfrmSchedule::Calculate(const ScheduleSetup& Given) {
  // Everything that can refuse the setup works on locals first. FSetup holds the result of
  // WithTaxOfPrice, not the setup as given, which is why Apply converts a candidate before
  // comparing.
  const ScheduleSetup Candidate = WithTaxOfPrice(Given);
  ScheduleTerms Terms = TermsOf(Candidate);
  std::vector<ScheduleRow> Rows = Amortize(Terms);
  CostSummary Costs = CostSummaryOf(Candidate, Rows);
  // The plain schedule changes only with the case.
  const bool SameCase = !FRows.empty() && Candidate.LoanCents == FSetup.LoanCents &&
                        Candidate.AnnualRate == FSetup.AnnualRate &&
                        Candidate.MonthlyPaymentCents == FSetup.MonthlyPaymentCents &&
                        Candidate.TermMonths == FSetup.TermMonths;
  // Empty rows mean the first calculation, where the constructor has already set FCase. Later, a
  // different amount, rate, monthly payment or term counts as another loan. A new first date,
  // frequency, extra or cost keeps the plain rows, so the comparison still has the same base.
  if (!SameCase) {
    FPlainRows = PlainRowsOf(Candidate);
    // Another loan handed over: its case is the window's from now on.
    if (!FRows.empty()) FCase = CaseOf(Candidate);
  }
  // The four members are replaced together, after the last step that refuses a setup. Moved
  // further up, a refused plan would leave the window with a setup that does not match its rows.
  FSetup = Candidate;
  FTerms = std::move(Terms);
  FRows = std::move(Rows);
  FCosts = std::move(Costs);
}

// The way a changed setup gets into the window. True means that FSetup now holds it, even when
// nothing had changed; false means that it was refused, the user was told and the previous
// schedule stands. Handlers use the result to decide whether to remember the choice or select the
// new entry.
bool TfrmSchedule::Apply(const ScheduleSetup& Candidate) {
  try {
    // A candidate equal to what is shown costs no calculation and sends no SetupChanged. The
    // inputs are still written again, so a field left in another form shows the value in force.
    if (WithTaxOfPrice(Candidate) == FSetup) {
      ShowInputs();
      return true;
    }
    Calculate(Candidate);
  } catch (const EScheduleError& Error) {
    // Nothing changes: the controls show what the schedule still is.
    ShowInputs();
    ShowInformation(this, QString::fromUtf8(Error.what()));
    return false;
  }
  ShowSetup();
  // Sent after ShowSetup, so a listener that reads the window finds the new figures in place.
  emit SetupChanged();
  return true;
}

bool TfrmSchedule::SetSetup(const ScheduleSetup& Setup) { return Apply(Setup); }

// Called after Apply has accepted a plan. Remembering a refused one would make the next window's
// first tries fail.
void TfrmSchedule::Remember() {
  // Kept for the next window, and for the next run: the date and the plan together, so
  // that they always suit each other.
  Ctx.FirstPayment = FSetup.FirstPayment;
  Ctx.Frequency = FSetup.Frequency;
  Ctx.Compound = FSetup.Compound;
}

// Costs are kept apart from the plan, since the constructor can drop them and still open with the
// plan.
void TfrmSchedule::RememberCosts() {
  Ctx.Costs = FSetup.Costs;
  Ctx.PropertyTaxPercent = FSetup.PropertyTaxPercent;
}

// ---------------------------------------------------------------- what is shown

void TfrmSchedule::ShowSetup() {
  // The inputs come first, and they clear Showing when they are done, so the flag is raised again
  // for the rest.
  ShowInputs();
  Showing = true;
  ShowCase();
  QScrollBar* Scroll = Ui.grdSchedule->verticalScrollBar();
  // The position is read before the model gets its new rows and put back after, so a small edit
  // does not throw the reader to the top. Qt limits the value when the new table is shorter.
  const int At = Scroll->value();
  // The model must have the new schedule before the steps below: SizeColumns asks it for the
  // largest amount, and ShowCosts, ShowLists and ShowExtraNeeded ask it for payment dates. Moved
  // down, they would show the dates of the previous plan.
  FModel->SetSchedule(FSetup, FRows);
  Scroll->setValue(At);
  SizeColumns();
  ShowTotals();
  ShowCosts();
  ShowLists();
  ShowChart();
  ShowExtraNeeded();
  Showing = false;
}

void TfrmSchedule::ShowInputs() {
  Showing = true;
  {
    // Setting the date would send dateChanged and so start another change from inside the display
    // of this one. The blockers end with the inner braces; the fields below need none here.
    const QSignalBlocker A(Ui.edtFirstPayment), B(Ui.cbFrequency), C(Ui.cbCompounding);
    Ui.edtFirstPayment->setDate(FSetup.FirstPayment);
    const auto Plan = std::find(kFrequencyChoices.begin(), kFrequencyChoices.end(), FSetup.Frequency);
    // The box's entries stand in the order of kFrequencyChoices, so the position found is the
    // index shown. cbFrequencyChange reads the index back the same way, and the compounding box
    // works alike with its own list.
    Ui.cbFrequency->setCurrentIndex(static_cast<int>(Plan - kFrequencyChoices.begin()));
    const auto Compound = std::find(kCompoundingChoices.begin(), kCompoundingChoices.end(), FSetup.Compound);
    Ui.cbCompounding->setCurrentIndex(static_cast<int>(Compound - kCompoundingChoices.begin()));
  }
  Ui.edtInterestOnly->SetValue(FSetup.InterestOnly);
  // The plan itself is the choice above it.
  Ui.lblRegular->setText(
      AmountText(FTerms.PaymentCents, Loc) + QLatin1Char('\n') +
      (FTerms.Term > 0 ? QStringLiteral("%1 payments").arg(FTerms.Term) : QStringLiteral("until paid off")));
  Ui.rgLumpEffect->SetItemIndex(FSetup.Recast ? 1 : 0);
  // Without a term there is no end date to keep: a lump sum can only shorten the loan.
  Ui.rgLumpEffect->setEnabled(FTerms.Term > 0);
  ShowCostInputs();
  Showing = false;
}

void TfrmSchedule::ShowCostInputs() {
  // Only a field that differs is set: the one the focus has just moved to keeps its
  // selection, so typing replaces its text.
  const HomeCosts& C = FSetup.Costs;
  const auto Amount = [](TNumEdit* Edit, int64_t Cents) {
    // Compared in cents, as an amount is stored, so a difference too small to show does not
    // rewrite the field. An amount of 125050 cents is set as 1250.50.
    if (ShownCents(Edit->Value()) != Cents) Edit->SetValue(static_cast<long double>(Cents) / 100.0L);
  };
  const auto Percent = [](TFnpNumericEdit* Edit, double Value) {
    const bool Empty = Edit->text().trimmed().isEmpty();
    // Zero is shown as an empty field. So a zero value needs a change when there is text, and
    // another value needs one when the field is empty or holds a different number. A 0 typed by
    // hand is therefore cleared once it is taken.
    if (Value == 0 ? !Empty : Empty || Edit->Value() != Value) {
      if (Value == 0)
        Edit->clear();
      else
        Edit->SetValue(Value);
    }
  };
  Amount(Ui.edtHomePrice, C.HomePriceCents);
  Amount(Ui.edtPropertyTax, C.PropertyTaxCentsPerYear);
  Percent(Ui.edtPropertyTaxPercent, FSetup.PropertyTaxPercent.value_or(0));
  Amount(Ui.edtInsurance, C.InsuranceCentsPerYear);
  Amount(Ui.edtHoa, C.HoaCentsPerMonth);
  Percent(Ui.edtPmiRate, C.PmiPercentPerYear);
  if (Ui.edtPmiUntil->text().trimmed().isEmpty() || Ui.edtPmiUntil->Value() != C.PmiUntilPercent)
    Ui.edtPmiUntil->SetValue(C.PmiUntilPercent);
  Percent(Ui.edtPoints, C.PointsPercent);
  Amount(Ui.edtFees, C.FeesCents);
  const bool InPercent = FSetup.PropertyTaxPercent.has_value();
  {
    const QSignalBlocker Quiet(Ui.cbPropertyTaxPer);
    Ui.cbPropertyTaxPer->setCurrentIndex(InPercent ? 1 : 0);
  }
  // The tax has two fields in one place, one for the amount and one for the percent. One of them
  // is visible, as PropertyTaxPercent is given or not.
  Ui.edtPropertyTax->setVisible(!InPercent);
  Ui.edtPropertyTaxPercent->setVisible(InPercent);
  // The caption names the field shown.
  Ui.lblPropertyTaxCaption->setBuddy(InPercent ? static_cast<QWidget*>(Ui.edtPropertyTaxPercent)
                                               : Ui.edtPropertyTax);
  // What the price says of the loan.
  QString Down;
  // Without a price there is nothing to set the loan against, so that case is asked first. A loan
  // of 320,000 on a price of 400,000 takes the last branch, with 80,000 down and a loan-to-value
  // of 80 percent. A loan equal to the price takes it too, with nothing down.
  if (C.HomePriceCents <= 0)
    Down = QStringLiteral("Give the price for the down payment and the loan-to-value.");
  else if (C.HomePriceCents < FSetup.LoanCents)
    Down = QStringLiteral("The loan is more than the price: loan-to-value %1.")
               .arg(PercentText(FCosts.LoanToValue, Loc));
  else
    Down = QStringLiteral("Down payment %1, loan-to-value %2.")
               .arg(AmountText(FCosts.DownPaymentCents, Loc), PercentText(FCosts.LoanToValue, Loc));
  Ui.lblDownPayment->setText(Down);
}

void TfrmSchedule::ShowCase() {
  // setText would move the cursor to the end and drop the undo history, so it is left out when the
  // text is already right.
  if (Ui.edtName->text() != FSetup.Name) Ui.edtName->setText(FSetup.Name);
  Ui.lblLoan->setText(AmountText(FSetup.LoanCents, Loc));
  Ui.lblRate->setText(RateText(FSetup.AnnualRate, Loc));
  Ui.lblApr->setText(FCosts.Apr ? AprText(*FCosts.Apr, Loc) : QStringLiteral("none"));
  Ui.lblPayment->setText(AmountText(FSetup.MonthlyPaymentCents, Loc));
  Ui.lblTerm->setText(FSetup.TermMonths > 0 ? Months(FSetup.TermMonths) : QStringLiteral("until paid off"));
  ShowTitle();
}

// Puts the title together from the labels for loan and rate, so ShowCase must have set those
// first. It also runs alone after typing in the name and after saving, when those labels have not
// changed.
void TfrmSchedule::ShowTitle() {
  // The file once there is one, marked while it has changes of its own; else the case.
  QString Title =
      kTitle + QStringLiteral(" - ") + Ui.lblLoan->text() + QStringLiteral(" at ") + Ui.lblRate->text();
  // Qt shows its modified mark in place of [*] while setWindowModified is true and removes the
  // placeholder otherwise. A loan without a file has no placeholder, which suits IsModified being
  // false for it.
  if (!FFilePath.isEmpty())
    Title = QFileInfo(FFilePath).fileName() + QStringLiteral("[*] - ") + kTitle;
  else if (!FSetup.Name.trimmed().isEmpty())
    Title = FSetup.Name.trimmed() + QStringLiteral(" - ") + kTitle;
  setWindowTitle(Title);
  setWindowModified(IsModified());
}

void TfrmSchedule::ShowChart() {
  // The chart page may be missing; the rest of the window works without it. FillChart, Report and
  // btnSaveChartClick test the same pointer.
  if (!Ui.chtSchedule) return;
  Ui.btnSaveChart->setEnabled(!FRows.empty());
  // Charts out of sight are drawn anew when they come into it, or are printed.
  ChartStale = true;
  if (Ui.tabPages->currentWidget() == Ui.tsChart) FillChart();
}

// Brings the charts up to date if something has changed since they were last drawn. It is const
// because Report, which is const, needs current charts too. A code path that reads the charts must
// call this first, as they can be behind while their page is hidden.
void TfrmSchedule::FillChart() const {
  if (!Ui.chtSchedule || !ChartStale) return;
  Ui.chtSchedule->SetSchedule(ChartScheduleOf(FSetup, FRows, FPlainRows, Loc));
  ChartStale = false;
}

void TfrmSchedule::ShowTotals() {
  const ScheduleSummary S = SummaryOf(FSetup, FRows, FPlainRows);
  Ui.lblPayments->setText(QString::number(S.Payments));
  Ui.lblPayoff->setText(DateText(S.Payoff));
  Ui.lblTotalPaid->setText(AmountText(S.PaidCents, Loc));
  Ui.lblTotalInterest->setText(AmountText(S.InterestCents, Loc));
  // The comparison lines as the printed page has them, after the four totals.
  const std::vector<std::pair<QString, QString>> Lines = TotalLines(S, FSetup, Loc);
  const std::pair<QLabel*, QLabel*> Compared[] = {{Ui.lblPaidSoonerCaption, Ui.lblPaidSooner},
                                                  {Ui.lblInterestSavedCaption, Ui.lblInterestSaved},
                                                  {Ui.lblPaymentsSavedCaption, Ui.lblPaymentsSaved}};
  for (size_t I = 0; I < std::size(Compared); ++I) {
    // The comparison lines start at index 4 and there may be fewer than three. With six lines the
    // first two pairs are shown and the third is hidden; with four, none is.
    const bool Shown = I + 4 < Lines.size();
    if (Shown) {
      Compared[I].first->setText(Lines[I + 4].first);
      Compared[I].second->setText(Lines[I + 4].second);
    }
    Compared[I].first->setVisible(Shown);
    Compared[I].second->setVisible(Shown);
  }
}

// Fills the costs page and the payment ring from FCosts, which Calculate has made from the same
// rows as the table. It is also run when the palette changes, so it has to give the same result
// when repeated.
void TfrmSchedule::ShowCosts() {
  const CostSummary& C = FCosts;
  Ui.lblCostsHint->setVisible(!C.Given);
  const std::array<QColor, ScheduleControls::kParts> Colours =
      PartColours(Ui.chtPaymentParts->palette().color(Ui.chtPaymentParts->backgroundRole()));
  // Both arrays list the parts in one order: the loan's payment, tax, insurance, mortgage
  // insurance, HOA dues, and the total at the end. PartCaption, PartSwatch and the labels are read
  // with the same index, so a part moved here has to move there as well.
  const int64_t First[ScheduleControls::kParts + 1] = {C.FirstRow.PaidCents,   C.First.TaxCents,
                                                       C.First.InsuranceCents, C.First.PmiCents,
                                                       C.First.HoaCents,       C.First.TotalCents};
  const int64_t Life[ScheduleControls::kParts + 1] = {
      C.PaidCents,       C.Totals.TaxCents, C.Totals.InsuranceCents,
      C.Totals.PmiCents, C.Totals.HoaCents, C.Totals.TotalCents};
  std::vector<TPaymentParts::Part> Parts;
  QStringList Tip;
  for (int I = 0; I <= ScheduleControls::kParts; ++I) {
    Ui.lblPart[static_cast<size_t>(I)]->setText(AmountText(First[I], Loc));
    Ui.lblLife[static_cast<size_t>(I)]->setText(AmountText(Life[I], Loc));
    // The total has a label in both columns but no swatch and no share of the ring, so the loop
    // stops here for its last index.
    if (I == ScheduleControls::kParts) break;
    const QString Name = Ui.PartCaption[static_cast<size_t>(I)]->text();
    Parts.push_back({Name, First[I], Colours[static_cast<size_t>(I)]});
    // Made in device pixels and then given the ratio. At a ratio of 2, a label 12 pixels wide gets
    // a pixmap of 24, which stays sharp on a dense screen.
    QPixmap Swatch(Ui.PartSwatch[static_cast<size_t>(I)]->size() *
                   Ui.PartSwatch[static_cast<size_t>(I)]->devicePixelRatioF());
    Swatch.setDevicePixelRatio(Ui.PartSwatch[static_cast<size_t>(I)]->devicePixelRatioF());
    Swatch.fill(Colours[static_cast<size_t>(I)]);
    Ui.PartSwatch[static_cast<size_t>(I)]->setPixmap(Swatch);
    // Parts that cost nothing are left out of the tip, though their labels still show zero. A part
    // of 1,500.00 in a first payment of 2,000.00 reads 75 percent. The divisor is kept at 1 or
    // more, so a total of zero cannot lead to a division by zero.
    if (First[I] > 0)
      Tip << QStringLiteral("%1: %2 (%3)")
                 .arg(Name, AmountText(First[I], Loc),
                      PercentText(static_cast<double>(First[I]) * 100 /
                                      static_cast<double>(std::max<int64_t>(1, C.First.TotalCents)),
                                  Loc));
  }
  const QDate FirstDate = FModel->DateOf(1);
  Ui.lblPartsCaption->setText(QStringLiteral("First payment\n") + ShortDateText(FirstDate));
  Ui.chtPaymentParts->SetParts(std::move(Parts), AmountText(C.First.TotalCents, Loc),
                               QStringLiteral("first payment"));
  Ui.chtPaymentParts->setToolTip(Tip.join(QLatin1Char('\n')));
  // A screen reader cannot read the ring, so it gets the same shares as the tip, on one line.
  Ui.chtPaymentParts->setAccessibleDescription(Tip.join(QStringLiteral("; ")));

  const HomeCosts& H = FSetup.Costs;
  // An empty text means there is no end to name. The reason is then told from the setup: a rate
  // was given but the price it needs is missing, or there is no mortgage insurance at all.
  QString Pmi = PmiEndText(C, FSetup, Loc);
  if (Pmi.isEmpty())
    Pmi =
        H.PmiPercentPerYear > 0 ? QStringLiteral("none: it needs the home's price") : QStringLiteral("none");
  Ui.lblPmiEnds->setText(Pmi);
  Ui.lblClosingDownPayment->setText(H.HomePriceCents > 0 ? AmountText(C.DownPaymentCents, Loc)
                                                         : QStringLiteral("none: no price given"));
  Ui.lblClosingPoints->setText(AmountText(C.PointsCents, Loc) +
                               (H.PointsPercent > 0
                                    ? QStringLiteral(" (%1 of the loan)").arg(RateText(H.PointsPercent, Loc))
                                    : QString()));
  Ui.lblClosingFees->setText(AmountText(C.FeesCents, Loc));
  Ui.lblCashAtClosing->setText(AmountText(C.CashAtClosingCents, Loc));
  Ui.lblTotalCostCaption->setText(H.HomePriceCents > 0 ? QStringLiteral("Total cost of the home:")
                                                       : QStringLiteral("Total cost of the loan:"));
  Ui.lblTotalCost->setText(AmountText(C.TotalCostCents, Loc));
  Ui.lblAprCompared->setText(C.Apr ? AprText(*C.Apr, Loc) + QStringLiteral(", against a note rate of ") +
                                         RateText(FSetup.AnnualRate, Loc)
                                   : QStringLiteral("none: without its extras the loan is never repaid"));
}

// The event can arrive while the window is still being built, before the ring exists, hence the
// test of the pointer.
void TfrmSchedule::changeEvent(QEvent* Event) {
  // The parts' colours stand out from the background of the palette shown.
  if (Event->type() == QEvent::PaletteChange && Ui.chtPaymentParts) ShowCosts();
  QWidget::changeEvent(Event);
}

// Writes the three lists in the order of FSetup's vectors. Row N of a list is entry N of its
// vector, and the select, change and remove handlers rely on that. An entry that starts after the
// last row counts as not reached: with 300 payments left after the extras, a rate change at 301 is
// greyed but stays in the setup.
void TfrmSchedule::ShowLists() {
  const int32_t Paid = static_cast<int32_t>(FRows.size());
  std::vector<QStringList> Texts;
  std::vector<bool> Reached;
  for (const RateChange& C : FSetup.RateChanges) {
    Texts.push_back(
        {QString::number(C.Payment), ShortDateText(FModel->DateOf(C.Payment)), RateText(C.AnnualRate, Loc)});
    Reached.push_back(C.Payment <= Paid);
  }
  Refill(Ui.lstRateChanges, Texts, Reached, {0, 2}, Ui.btnRateChange, Ui.btnRateRemove);
  Texts.clear();
  Reached.clear();
  for (const ExtraPayment& E : FSetup.Extras) {
    Texts.push_back({AmountText(E.Cents, Loc), QString::number(E.From),
                     E.Until > 0 ? QString::number(E.Until) : QStringLiteral("the end"),
                     HowOften(E.Every, FSetup.Frequency)});
    // The start decides here. An extra that begins before the loan is paid off counts as reached
    // even when its last payment lies beyond the end.
    Reached.push_back(E.From <= Paid);
  }
  Refill(Ui.lstExtras, Texts, Reached, {0, 1, 2}, Ui.btnExtraChange, Ui.btnExtraRemove);
  Texts.clear();
  Reached.clear();
  for (const LumpSum& Lump : FSetup.LumpSums) {
    Texts.push_back({QString::number(Lump.Payment), ShortDateText(FModel->DateOf(Lump.Payment)),
                     AmountText(Lump.Cents, Loc)});
    Reached.push_back(Lump.Payment <= Paid);
  }
  Refill(Ui.lstLumpSums, Texts, Reached, {0, 2}, Ui.btnLumpChange, Ui.btnLumpRemove);
}

void TfrmSchedule::ShowExtraNeeded() {
  // -1 stands for no answer, which differs from 0, no extra needed. It is set first, so it remains
  // when the date is too early or ExtraNeededCents throws, and the add button then stays off.
  NeededCents = -1;
  // The date is turned into the number of the last payment due by then. Zero or less means that
  // not even the first payment has fallen due.
  const int32_t By = PaymentOnOrBefore(FSetup, Ui.edtPayoffBy->date());
  QString Text;
  if (By < 1) {
    Text = QStringLiteral("The first payment falls after that date.");
  } else {
    try {
      // Worked out from FTerms, which holds the extras and lump sums already entered, so the
      // result comes on top of them.
      NeededCents = ExtraNeededCents(FTerms, By);
      const QString When = QStringLiteral("payment %1, %2").arg(By).arg(DateText(FModel->DateOf(By)));
      Text = NeededCents == 0 ? QStringLiteral("No extra is needed: the loan is paid off by %1.")
                                    .arg(DateText(FModel->DateOf(static_cast<int>(FRows.size()))))
                              : QStringLiteral("Pay %1 more with each payment to pay the loan off by %2.")
                                    .arg(AmountText(NeededCents, Loc), When);
    } catch (const EScheduleError& Error) {
      Text = QString::fromUtf8(Error.what());
    }
  }
  Ui.lblExtraNeeded->setText(Text);
  Ui.btnAddNeeded->setEnabled(NeededCents > 0);
}

void TfrmSchedule::SizeColumns() {
  // From the widest text each column can hold in either view, so no amount is ever cut and
  // switching views moves nothing, without measuring every row.
  const QFontMetrics Cells = Ui.grdSchedule->fontMetrics();
  const QFontMetrics Heads = Ui.grdSchedule->horizontalHeader()->fontMetrics();
  const QFontMetrics Bold = Ui.grdTotals->fontMetrics();
  // The date column starts with room for four digits and then grows to the widest of twelve sample
  // dates, one in each month, because month names differ in width.
  int DateWidth = Cells.horizontalAdvance(QStringLiteral("0000"));
  for (int M = 1; M <= 12; ++M)
    DateWidth = std::max(DateWidth, Cells.horizontalAdvance(ShortDateText(QDate(2000, M, 28))));
  // A schedule has many rows but few different rates. Collecting them in a set means that each
  // rate is measured once.
  std::set<double> Rates;
  for (const ScheduleRow& R : FRows) Rates.insert(R.AnnualRate);
  int RateWidth = 0;
  for (double Rate : Rates) RateWidth = std::max(RateWidth, Cells.horizontalAdvance(RateText(Rate, Loc)));
  // Measured in the totals table's font, from the largest amount the model reports. The same width
  // then serves the schedule's cells and the totals below them.
  const int Amount = Bold.horizontalAdvance(AmountText(FModel->LargestCents(), Loc));
  // Every other column, the costs' included, holds amounts.
  const int Widths[3] = {Bold.horizontalAdvance(QStringLiteral("Total")), DateWidth, RateWidth};
  // A second model without a schedule, made for its headings in the view that is not shown.
  // Setting the real model to the other view and back would disturb the table.
  TScheduleModel Other(Loc);
  Other.SetView(FModel->Shown() == ScheduleView::ByPayment ? ScheduleView::ByYear : ScheduleView::ByPayment);
  const QStringList Headings = FModel->Headings(), OtherHeadings = Other.Headings();
  for (int C = 0; C < FModel->Columns(); ++C) {
    // The other model knows no costs, so it can have fewer columns; a column it lacks is measured
    // by its own heading alone.
    const QString OtherHeading = C < OtherHeadings.size() ? OtherHeadings[C] : Headings[C];
    const int Heading =
        std::max(Heads.horizontalAdvance(Headings[C]), Heads.horizontalAdvance(OtherHeading)) + 12;
    // The first three columns have widths of their own, and the amount width serves the rest. A
    // heading of 60 pixels counts as 72, so over cells of 80 the column becomes 98 pixels wide.
    const int Width = std::max(C < 3 ? Widths[C] : Amount, Heading) + 18;
    Ui.grdSchedule->setColumnWidth(C, Width);
    Ui.grdTotals->setColumnWidth(C, Width);
  }
}

// ---------------------------------------------------------------- the plan

void TfrmSchedule::edtFirstPaymentChange() {
  // ShowInputs sets this date while it shows a setup; a change that comes from there must not
  // start a new calculation.
  if (Showing) return;
  ScheduleSetup Candidate = FSetup;
  Candidate.FirstPayment = Ui.edtFirstPayment->date();
  if (Apply(Candidate)) Remember();
}

void TfrmSchedule::cbFrequencyChange() {
  const int Index = Ui.cbFrequency->currentIndex();
  // The box's index is used in kFrequencyChoices, so -1 for no choice and an index past the end
  // are turned away first.
  if (Index < 0 || Index >= static_cast<int>(kFrequencyChoices.size())) return;
  // WithFrequency makes the candidate, not a plain assignment to Frequency, as the setup also
  // holds numbers counted in payments.
  if (Apply(WithFrequency(FSetup, kFrequencyChoices[static_cast<size_t>(Index)]))) Remember();
}

void TfrmSchedule::cbCompoundingChange() {
  const int Index = Ui.cbCompounding->currentIndex();
  if (Index < 0 || Index >= static_cast<int>(kCompoundingChoices.size())) return;
  ScheduleSetup Candidate = FSetup;
  Candidate.Compound = kCompoundingChoices[static_cast<size_t>(Index)];
  // A stated payment was for the other compounding.
  Candidate.PaymentCents.reset();
  if (Apply(Candidate)) Remember();
}

// A refused value needs no handling here: Apply shows the message and writes the value in force
// back into the field. The interest-only period belongs to this loan and is not remembered for the
// next window.
void TfrmSchedule::edtInterestOnlyExit() {
  ScheduleSetup Candidate = FSetup;
  Candidate.InterestOnly = static_cast<int32_t>(Ui.edtInterestOnly->Value());
  Apply(Candidate);
}

// ---------------------------------------------------------------- costs

void TfrmSchedule::CostExit(QLineEdit* Field) {
  // The field is looked up among those typed in. CostExit runs whenever a cost field is left,
  // including when the user just tabs through.
  const auto At =
      std::find_if(CostsTyped.begin(), CostsTyped.end(), [Field](const auto& T) { return T.first == Field; });
  // Passing through a field changes nothing: a figure with more decimals than it shows stays.
  if (At == CostsTyped.end()) return;
  // Read before the erase, which makes At invalid. The entry is removed before a message or Apply
  // can move the focus, so the same typing is not taken or reported a second time.
  const bool NoAmount = At->second;
  CostsTyped.erase(At);
  ScheduleSetup Candidate = FSetup;
  HomeCosts& C = Candidate.Costs;
  struct AmountField {
    TNumEdit* Edit;
    int64_t* Cents;
    const char* Name;
  };
  // The pointers lead into Candidate, not into FSetup, so an amount stored through them counts for
  // nothing until Apply accepts it. The text belongs to the message for a field that held no
  // amount.
  const AmountField Amounts[] = {{Ui.edtHomePrice, &C.HomePriceCents, "The home price stays"},
                                 {Ui.edtPropertyTax, &C.PropertyTaxCentsPerYear, "The property tax stays"},
                                 {Ui.edtInsurance, &C.InsuranceCentsPerYear, "The home insurance stays"},
                                 {Ui.edtHoa, &C.HoaCentsPerMonth, "The HOA dues stay"},
                                 {Ui.edtFees, &C.FeesCents, "The fees stay"}};
  for (const AmountField& A : Amounts) {
    if (A.Edit != Field) continue;
    // A bad text changes nothing in the setup: the function returns before Apply, names the amount
    // that stays and takes the user back to the field.
    if (NoAmount) {
      // The field has put its last amount back.
      const QString Kept = A.Edit->Value() == 0 ? QStringLiteral("empty") : A.Edit->DisplayText();
      ShowInformation(
          this,
          QStringLiteral("That is not an amount of money. %1 %2.").arg(QString::fromLatin1(A.Name), Kept));
      FocusSelected(A.Edit);
      return;
    }
    *A.Cents = ShownCents(A.Edit->Value());
  }
  const auto Percent = [](const TFnpNumericEdit* Edit) {
    return Edit->text().trimmed().isEmpty() ? 0.0 : Edit->Value();
  };
  if (Field == Ui.edtPropertyTaxPercent) Candidate.PropertyTaxPercent = Percent(Ui.edtPropertyTaxPercent);
  if (Field == Ui.edtPmiRate) C.PmiPercentPerYear = Percent(Ui.edtPmiRate);
  // Left empty, mortgage insurance ends where lenders most often end it.
  if (Field == Ui.edtPmiUntil)
    C.PmiUntilPercent =
        Ui.edtPmiUntil->text().trimmed().isEmpty() ? HomeCosts().PmiUntilPercent : Ui.edtPmiUntil->Value();
  if (Field == Ui.edtPoints) C.PointsPercent = Percent(Ui.edtPoints);
  // After a refusal the field shows the old figure again, and the focus returns to it with its
  // text selected for another try. The two casts are needed because the amount and percent fields
  // have different classes.
  if (Apply(Candidate)) {
    RememberCosts();
  } else if (auto* Number = qobject_cast<TFnpNumericEdit*>(Field)) {
    Number->FocusSelected();
  } else if (auto* Amount = qobject_cast<TNumEdit*>(Field)) {
    Amount->FocusSelected();
  }
}

void TfrmSchedule::cbPropertyTaxPerChange() {
  const bool InPercent = Ui.cbPropertyTaxPer->currentIndex() == 1;
  // Choosing the unit already in use stops here, so the percent is not worked out anew from an
  // amount that was itself rounded.
  if (InPercent == FSetup.PropertyTaxPercent.has_value()) return;
  ScheduleSetup Candidate = FSetup;
  const HomeCosts& C = FSetup.Costs;
  // ShowInputs puts the box back to the amount before the message appears, since the choice was
  // not taken. With no tax entered, the switch is allowed even without a price.
  if (InPercent && C.HomePriceCents == 0 && C.PropertyTaxCentsPerYear > 0) {
    // A percent of no price would be no tax: the amount typed is kept.
    ShowInputs();
    ShowInformation(
        this, QStringLiteral("Give the home price first: a property tax in percent is a percent of it."));
    FocusSelected(Ui.edtHomePrice);
    return;
  }
  if (InPercent) {
    // The same tax as a percent of the price, to the field's decimals.
    double Percent = 0;
    // The factor 100000 gives thousandths of a percent, which are rounded and then divided by
    // 1000. A tax of 5,000.00 on a price of 300,000.00 gives 1666.67, rounded to 1667, so 1.667
    // percent. Without a price or a tax the percent stays 0.
    if (C.HomePriceCents > 0 && C.PropertyTaxCentsPerYear > 0)
      Percent = std::round(static_cast<double>(C.PropertyTaxCentsPerYear) * 100000 /
                           static_cast<double>(C.HomePriceCents)) /
                1000;
    Candidate.PropertyTaxPercent = Percent;
  } else {
    // The amount the percent gave stays.
    Candidate.PropertyTaxPercent.reset();
  }
  // The focus goes to the field that has just become visible. After a refusal Apply has already
  // set the box and the fields back to the old unit.
  if (Apply(Candidate)) {
    RememberCosts();
    FocusSelected(InPercent ? static_cast<QLineEdit*>(Ui.edtPropertyTaxPercent) : Ui.edtPropertyTax);
  }
}

// Reads a payment number shared by rate changes, extras and lump sums. What is the message and
// must contain %1 for the highest number allowed. Payment is written on success alone; otherwise
// the user is told and the field gets the focus.
bool TfrmSchedule::PaymentOfEdit(TFnpNumericEdit* Edit, const QString& What, int32_t& Payment) {
  const double Number = Edit->Value();
  if (Edit->text().trimmed().isEmpty() || Number < 1 || Number > LastPayment()) {
    ShowInformation(this, What.arg(LastPayment()));
    FocusSelected(Edit);
    return false;
  }
  Payment = static_cast<int32_t>(Number);
  return true;
}

// ---------------------------------------------------------------- rate changes

bool TfrmSchedule::RateOfEdits(RateChange& Change) {
  // The payment is checked before the rate, so with both wrong one message appears, for the first
  // field. Change may then be half filled, which does no harm as the callers drop it on false.
  if (!PaymentOfEdit(Ui.edtRateFrom, QStringLiteral("A rate change can take effect with payment 1 to %1."),
                     Change.Payment))
    return false;
  if (!RateOfEdit(Ui.edtRateNew, Change.AnnualRate)) {
    ShowInformation(this, QStringLiteral("Enter the interest rate from that payment on."));
    FocusSelected(Ui.edtRateNew);
    return false;
  }
  return true;
}

void TfrmSchedule::lstRateChangesSelect() {
  const int At = Selected(Ui.lstRateChanges);
  Ui.btnRateChange->setEnabled(At >= 0);
  Ui.btnRateRemove->setEnabled(At >= 0);
  // With nothing selected the edits keep their contents, so a removed entry's values can be
  // corrected and added again.
  if (At < 0) return;
  // Selecting an entry copies it into the edits, where btnRateChangeClick picks it up after
  // editing.
  const RateChange& C = FSetup.RateChanges[static_cast<size_t>(At)];
  Ui.edtRateFrom->SetValue(C.Payment);
  Ui.edtRateNew->SetValue(C.AnnualRate);
}

void TfrmSchedule::btnRateAddClick() {
  RateChange Change{};
  if (!RateOfEdits(Change)) return;
  ScheduleSetup Candidate = FSetup;
  // A payment can have one rate change, so a second one for the same payment replaces the first.
  // The index is valid for the list after Apply, because ShowLists keeps the order of the vector.
  const size_t At = Insert(Candidate.RateChanges, Change, true);
  if (Apply(Candidate))
    Ui.lstRateChanges->setCurrentItem(Ui.lstRateChanges->topLevelItem(static_cast<int>(At)));
}

void TfrmSchedule::btnRateChangeClick() {
  const int Chosen = Selected(Ui.lstRateChanges);
  RateChange Change{};
  if (Chosen < 0 || !RateOfEdits(Change)) return;
  ScheduleSetup Candidate = FSetup;
  // The old entry is taken out first and the new one sorted in, since its payment number may have
  // changed and with it its place. If another entry already has the new number, Insert removes
  // that one too.
  Candidate.RateChanges.erase(Candidate.RateChanges.begin() + Chosen);
  const size_t At = Insert(Candidate.RateChanges, Change, true);
  if (Apply(Candidate))
    Ui.lstRateChanges->setCurrentItem(Ui.lstRateChanges->topLevelItem(static_cast<int>(At)));
}

void TfrmSchedule::btnRateRemoveClick() {
  const int Chosen = Selected(Ui.lstRateChanges);
  if (Chosen < 0) return;
  ScheduleSetup Candidate = FSetup;
  Candidate.RateChanges.erase(Candidate.RateChanges.begin() + Chosen);
  // The selection is dropped before Apply; otherwise Refill would select the same position again,
  // which now holds the next entry, and a second Delete would remove that one.
  Ui.lstRateChanges->setCurrentItem(nullptr);
  Apply(Candidate);
}

// Turns a number of fixed years into a rate change at the first payment after them. For a monthly
// loan and 5 years, the day before the fifth anniversary has 60 payments behind it, so the new
// rate starts with payment 61. Without the day taken off, the payment on the anniversary itself
// would be counted and the change would come one payment late.
void TfrmSchedule::btnArmSetClick() {
  const double Years = Ui.edtArmYears->Value();
  if (Ui.edtArmYears->text().trimmed().isEmpty() || Years < 1) {
    ShowInformation(this, QStringLiteral("Enter the number of years the rate stays fixed, 1 or more."));
    FocusSelected(Ui.edtArmYears);
    return;
  }
  RateChange Change{};
  if (!RateOfEdit(Ui.edtArmRate, Change.AnnualRate)) {
    ShowInformation(this, QStringLiteral("Enter the interest rate after the fixed years."));
    FocusSelected(Ui.edtArmRate);
    return;
  }
  // The first payment once the years are over.
  Change.Payment =
      PaymentOnOrBefore(FSetup, FSetup.FirstPayment.addYears(static_cast<int>(Years)).addDays(-1)) + 1;
  // Checked against the loan's last payment: a loan of 60 monthly payments with 5 fixed years
  // would get its change at 61, which does not exist.
  if (Change.Payment > LastPayment()) {
    ShowInformation(this, QStringLiteral("The loan ends before %1: its rate never changes.")
                              .arg(DateText(FSetup.FirstPayment.addYears(static_cast<int>(Years)))));
    return;
  }
  ScheduleSetup Candidate = FSetup;
  const size_t At = Insert(Candidate.RateChanges, Change, true);
  if (Apply(Candidate))
    Ui.lstRateChanges->setCurrentItem(Ui.lstRateChanges->topLevelItem(static_cast<int>(At)));
}

// ---------------------------------------------------------------- extras

bool TfrmSchedule::ExtraOfEdits(ExtraPayment& Extra) {
  long double Amount = 0;
  // The text itself is parsed, so an unreadable one is refused here and not replaced by an earlier
  // amount. The check for more than zero is made after rounding to cents, so a fraction that
  // rounds to nothing is refused too.
  if (!TNumEdit::ParseAmount(Ui.edtExtra->text(), Loc, &Amount) || ShownCents(Amount) <= 0) {
    ShowInformation(this, QStringLiteral("An extra payment must be more than %1.").arg(AmountText(0, Loc)));
    FocusSelected(Ui.edtExtra);
    return false;
  }
  Extra.Cents = ShownCents(Amount);
  if (!PaymentOfEdit(Ui.edtExtraFrom, QStringLiteral("The extra payment can start with payment 1 to %1."),
                     Extra.From))
    return false;
  // 0 means to the end. A last payment equal to the first is allowed and gives an extra that is
  // paid once; one before the start is refused.
  Extra.Until = 0;
  if (Ui.edtExtraUntil->Value() > 0) {
    const double Until = Ui.edtExtraUntil->Value();
    if (Until < Extra.From || Until > LastPayment()) {
      ShowInformation(this,
                      QStringLiteral("The extra payment can end with payment %1 to %2, or leave the field "
                                     "empty to pay it to the end.")
                          .arg(Extra.From)
                          .arg(LastPayment()));
      FocusSelected(Ui.edtExtraUntil);
      return false;
    }
    Extra.Until = static_cast<int32_t>(Until);
  }
  switch (Ui.cbExtraEvery->currentIndex()) {
    case 1:
      // Once a year is stored as a number of payments, 12 for a monthly plan, and not as a kind of
      // its own. lstExtrasSelect recognizes it by that number.
      Extra.Every = PaymentsPerYear(FSetup.Frequency);
      break;
    case 2: {
      const double Every = Ui.edtExtraEvery->Value();
      if (Every < 1 || Every > LastPayment()) {
        ShowInformation(
            this, QStringLiteral("An extra payment can recur every 1 to %1 payments.").arg(LastPayment()));
        FocusSelected(Ui.edtExtraEvery);
        return false;
      }
      Extra.Every = static_cast<int32_t>(Every);
      break;
    }
    default:
      Extra.Every = 1;
  }
  return true;
}

void TfrmSchedule::lstExtrasSelect() {
  const int At = Selected(Ui.lstExtras);
  Ui.btnExtraChange->setEnabled(At >= 0);
  Ui.btnExtraRemove->setEnabled(At >= 0);
  if (At < 0) return;
  const ExtraPayment& E = FSetup.Extras[static_cast<size_t>(At)];
  Ui.edtExtra->SetValue(static_cast<long double>(E.Cents) / 100.0L);
  Ui.edtExtraFrom->SetValue(E.From);
  // Noted as the last good start, so edtExtraFromExit returns to this entry's payment and not to
  // an older one when the field is left with something unusable.
  ExtraFromKept = E.From;
  if (E.Until > 0)
    Ui.edtExtraUntil->SetValue(E.Until);
  else
    Ui.edtExtraUntil->clear();
  // The tests run from the simplest form to the general one. In a monthly plan, 1 is each payment,
  // 12 is once a year and 3 falls to the third choice, which then also fills the interval field.
  const int How = E.Every <= 1 ? 0 : E.Every == PaymentsPerYear(FSetup.Frequency) ? 1 : 2;
  Ui.cbExtraEvery->setCurrentIndex(How);
  if (How == 2) Ui.edtExtraEvery->SetValue(E.Every);
}

void TfrmSchedule::edtExtraEdited() {
  long double Amount = 0;
  const QString Text = Ui.edtExtra->text().trimmed();
  // Judged at each edit, for the same reason as the costs: when the field is left, the bad text is
  // no longer there to be examined.
  ExtraTextBad = !Text.isEmpty() && !TNumEdit::ParseAmount(Text, Loc, &Amount);
}

// The flag is cleared while it is read. The message takes the focus away, and a second exit caused
// by that must not report the same text again.
void TfrmSchedule::edtExtraExit() {
  // The field has put its last amount back when the text was none.
  if (!std::exchange(ExtraTextBad, false)) return;
  ShowInformation(this, QStringLiteral("That is not an amount of money. The extra payment stays %1.")
                            .arg(Ui.edtExtra->DisplayText()));
}

void TfrmSchedule::edtExtraFromExit() {
  const QString Text = Ui.edtExtraFrom->text().trimmed();
  const double From = Ui.edtExtraFrom->Value();
  if (Text.isEmpty() || From < 1 || From > LastPayment()) {
    ShowInformation(this,
                    QStringLiteral("The extra payment can start with payment 1 to %1.").arg(LastPayment()));
    // Puts the last good number back, so the field does not keep a start that the add button would
    // refuse.
    Ui.edtExtraFrom->SetValue(ExtraFromKept);
    FocusSelected(Ui.edtExtraFrom);
    return;
  }
  ExtraFromKept = static_cast<int32_t>(From);
}

void TfrmSchedule::cbExtraEveryChange() {
  Ui.edtExtraEvery->setEnabled(Ui.cbExtraEvery->currentIndex() == 2);
}

void TfrmSchedule::btnExtraAddClick() {
  ExtraPayment Extra{0};
  if (!ExtraOfEdits(Extra)) return;
  ScheduleSetup Candidate = FSetup;
  // Extras may overlap and several may start with the same payment, so a new one goes to the end
  // and replaces nothing. It is therefore the last row once Apply has succeeded.
  Candidate.Extras.push_back(Extra);
  if (Apply(Candidate))
    Ui.lstExtras->setCurrentItem(Ui.lstExtras->topLevelItem(static_cast<int>(FSetup.Extras.size()) - 1));
}

void TfrmSchedule::btnExtraChangeClick() {
  const int Chosen = Selected(Ui.lstExtras);
  ExtraPayment Extra{0};
  if (Chosen < 0 || !ExtraOfEdits(Extra)) return;
  ScheduleSetup Candidate = FSetup;
  // Replaced where it stands, since extras are not sorted; its row stays the same and can be
  // selected again by the old index.
  Candidate.Extras[static_cast<size_t>(Chosen)] = Extra;
  if (Apply(Candidate)) Ui.lstExtras->setCurrentItem(Ui.lstExtras->topLevelItem(Chosen));
}

void TfrmSchedule::btnExtraRemoveClick() {
  const int Chosen = Selected(Ui.lstExtras);
  if (Chosen < 0) return;
  ScheduleSetup Candidate = FSetup;
  Candidate.Extras.erase(Candidate.Extras.begin() + Chosen);
  Ui.lstExtras->setCurrentItem(nullptr);
  Apply(Candidate);
}

void TfrmSchedule::edtPayoffByChange() { ShowExtraNeeded(); }

void TfrmSchedule::btnAddNeededClick() {
  // Covers both -1, no answer, and 0, nothing needed. An entry of either would not be an extra
  // payment.
  if (NeededCents <= 0) return;
  ScheduleSetup Candidate = FSetup;
  // The amount alone is given and the other members keep their defaults. After Apply, ShowSetup
  // works out the needed extra again with this one included.
  Candidate.Extras.push_back(ExtraPayment{NeededCents});
  Apply(Candidate);
}

// ---------------------------------------------------------------- lump sums

bool TfrmSchedule::LumpOfEdits(LumpSum& Lump) {
  if (!PaymentOfEdit(Ui.edtLumpMonth, QStringLiteral("A lump sum can be paid with payment 1 to %1."),
                     Lump.Payment))
    return false;
  long double Amount = 0;
  // An unreadable amount and one of zero get different messages, so parsing and the check of the
  // cents are separate steps. The payment number has been checked before either.
  if (!TNumEdit::ParseAmount(Ui.edtLumpAmount->text(), Loc, &Amount)) {
    ShowInformation(this, QStringLiteral("Enter the amount of the lump sum."));
    FocusSelected(Ui.edtLumpAmount);
    return false;
  }
  Lump.Cents = ShownCents(Amount);
  if (Lump.Cents <= 0) {
    ShowInformation(this, QStringLiteral("A lump sum must be more than %1.").arg(AmountText(0, Loc)));
    FocusSelected(Ui.edtLumpAmount);
    return false;
  }
  return true;
}

void TfrmSchedule::lstLumpSumsSelect() {
  const int At = Selected(Ui.lstLumpSums);
  Ui.btnLumpChange->setEnabled(At >= 0);
  Ui.btnLumpRemove->setEnabled(At >= 0);
  if (At < 0) return;
  const LumpSum& Lump = FSetup.LumpSums[static_cast<size_t>(At)];
  // Selecting a lump sum loads it into the edits; the stored cents are divided by 100 because the
  // field works in whole units of money.
  Ui.edtLumpMonth->SetValue(Lump.Payment);
  Ui.edtLumpAmount->SetValue(static_cast<long double>(Lump.Cents) / 100.0L);
}

void TfrmSchedule::btnLumpAddClick() {
  LumpSum Lump{};
  if (!LumpOfEdits(Lump)) return;
  ScheduleSetup Candidate = FSetup;
  // Lump sums of one payment add up, in the order they were entered.
  const size_t At = Insert(Candidate.LumpSums, Lump, false);
  if (Apply(Candidate)) Ui.lstLumpSums->setCurrentItem(Ui.lstLumpSums->topLevelItem(static_cast<int>(At)));
}

void TfrmSchedule::btnLumpChangeClick() {
  const int Chosen = Selected(Ui.lstLumpSums);
  LumpSum Lump{};
  if (Chosen < 0 || !LumpOfEdits(Lump)) return;
  ScheduleSetup Candidate = FSetup;
  // Removed and inserted anew, so that a changed payment number finds its place. Without Replace,
  // other lump sums of the same payment remain, and this one moves behind them.
  Candidate.LumpSums.erase(Candidate.LumpSums.begin() + Chosen);
  const size_t At = Insert(Candidate.LumpSums, Lump, false);
  if (Apply(Candidate)) Ui.lstLumpSums->setCurrentItem(Ui.lstLumpSums->topLevelItem(static_cast<int>(At)));
}

void TfrmSchedule::btnLumpRemoveClick() {
  const int Chosen = Selected(Ui.lstLumpSums);
  if (Chosen < 0) return;
  ScheduleSetup Candidate = FSetup;
  Candidate.LumpSums.erase(Candidate.LumpSums.begin() + Chosen);
  Ui.lstLumpSums->setCurrentItem(nullptr);
  Apply(Candidate);
}

void TfrmSchedule::rgLumpEffectClick() {
  ScheduleSetup Candidate = FSetup;
  // The second choice keeps the end date and lowers the payment, the first keeps the payment.
  // ShowInputs disables the group for a loan without a term, where there is no end date to keep.
  Candidate.Recast = Ui.rgLumpEffect->ItemIndex() == 1;
  Apply(Candidate);
}

void TfrmSchedule::rgViewClick() {
  // The view belongs to the model and not to the loan, so Apply is not involved and a saved file
  // does not count as changed. Export, copy and print ask the model for it.
  FModel->SetView(Ui.rgView->ItemIndex() == 1 ? ScheduleView::ByYear : ScheduleView::ByPayment);
}

// ---------------------------------------------------------------- the loan file

void TfrmSchedule::edtNameEdited() {
  // Written straight into FSetup, because a name changes no figure and a full calculation at each
  // key would be wasted. The steps Apply would have taken and that still matter, the title and the
  // signal, follow here.
  FSetup.Name = Ui.edtName->text();
  // The charts' caption carries the name: drawn anew when next needed.
  ChartStale = true;
  ShowTitle();
  emit SetupChanged();
}

void TfrmSchedule::SetFile(const QString& Path) {
  // Made absolute, so a later save goes to the same file even if the program's working folder
  // changes.
  FFilePath = QFileInfo(Path).absoluteFilePath();
  // The copy is what IsModified compares with. It is taken before ShowTitle, so the title loses
  // its mark straight away.
  FSaved = FSetup;
  FileSaved(FFilePath);
  ShowTitle();
  if (Ctx.FileUsed) Ctx.FileUsed(FFilePath);
}

// A loan that has no file yet is never modified in this sense, so closing such a window asks
// nothing.
bool TfrmSchedule::IsModified() const { return !FFilePath.isEmpty() && !(FSetup == FSaved); }

bool TfrmSchedule::SaveTo(const QString& Path) {
  const QString Problem = SaveLoanFile(Path, FSetup);
  // After a failure SetFile is not reached: the window keeps its earlier file and stays marked as
  // changed, and AskToSave then keeps it open.
  if (!Problem.isEmpty()) {
    ShowInformation(this, Problem);
    return false;
  }
  SetFile(Path);
  return true;
}

// Takes over a value still being typed. The save shortcut does not move the focus, so without this
// step the file would lack the last entry. A field that refuses its text returns false, and the
// save is given up.
bool TfrmSchedule::TakeEditedField() {
  // Only a field of this window: another's value is not this loan's.
  QWidget* Focused = focusWidget();
  if (auto* Amount = qobject_cast<TNumEdit*>(Focused)) return Amount->Commit();
  if (auto* Number = qobject_cast<TFnpNumericEdit*>(Focused)) return Number->Commit();
  return true;
}

bool TfrmSchedule::Save() {
  if (!TakeEditedField()) return false;
  // A loan without a file has to be given one first; with a file it is written there without a
  // question.
  return FFilePath.isEmpty() ? AskAndSave() : SaveTo(FFilePath);
}

bool TfrmSchedule::SaveAs() { return TakeEditedField() && AskAndSave(); }

bool TfrmSchedule::AskAndSave() {
  const QString Offered =
      FFilePath.isEmpty() ? FileName() + QLatin1Char('.') + QLatin1String(kLoanFileSuffix) : FFilePath;
  QString File = AskSaveFile(this, QStringLiteral("Save Loan As"), Offered, kLoanFiles);
  if (File.isEmpty()) return false;
  // A name without an extension gets the loan file's. An extension of the user's own is kept.
  if (QFileInfo(File).suffix().isEmpty()) File += QLatin1Char('.') + QLatin1String(kLoanFileSuffix);
  return SaveTo(File);
}

void TfrmSchedule::btnSaveClick() { Save(); }
void TfrmSchedule::btnSaveAsClick() { SaveAs(); }

bool TfrmSchedule::AskToSave() {
  if (!IsModified()) return true;
  MessageRequest Question;
  Question.Icon = QMessageBox::Warning;
  Question.Caption = config::Text(config::Title);
  Question.Text = QStringLiteral(
                      "Save the changes to \"%1\" before closing?\n\nIf you don't save, your changes "
                      "to this loan are lost.")
                      .arg(QFileInfo(FFilePath).fileName());
  Question.Buttons = QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel;
  Question.DefaultButton = QMessageBox::Save;
  switch (ShowMessage(this, Question)) {
    case QMessageBox::Save:
      // Closing depends on the save: if the file dialog is cancelled or the file cannot be
      // written, Save returns false and the window stays open.
      return Save();
    case QMessageBox::Discard:
      return true;
    // Reached by Cancel and by dismissing the message, so neither loses the changes.
    default:
      return false;
  }
}

void TfrmSchedule::closeEvent(QCloseEvent* Event) {
  // Kept open when the question fails: nothing is lost unasked.
  bool MayClose = false;
  // MayClose starts as false and is set by the last step inside Run, so an exception on the way
  // leaves the window open. A window that is not visible closes without the question.
  Guard.Run([&] { MayClose = !isVisible() || AskToSave(); });
  if (MayClose)
    Event->accept();
  else
    Event->ignore();
}

// ---------------------------------------------------------------- export, copy, print

QString TfrmSchedule::FileName() const { return DefaultFileName(FSetup, Loc); }

// Exported in the view that is on screen, by payment or by year, as are the clipboard text and the
// printed report.
QByteArray TfrmSchedule::CsvBytes() const { return ScheduleCsv(FSetup, FRows, FModel->Shown()); }

QString TfrmSchedule::ClipboardText() const {
  QList<int> Chosen;
  // Rows are passed by their number in the current view, so they mean something just together with
  // FModel->Shown(), read in the same call.
  for (const QModelIndex& Index : Ui.grdSchedule->selectionModel()->selectedRows()) Chosen << Index.row();
  return ScheduleText(FSetup, FRows, FModel->Shown(), Loc, Chosen);
}

ScheduleReport TfrmSchedule::Report() const {
  ScheduleReport R = ScheduleReportOf(FSetup, FRows, FModel->Shown(), Loc);
  // The charts may be out of date while their page is hidden, so they are refreshed before their
  // drawing is taken.
  FillChart();
  if (Ui.chtSchedule && !Ui.chtSchedule->Empty()) {
    // The charts of now, drawn whenever the page is, by the preview and the printer.
    R.FirstPageBlocks.push_back(
        {kPrintedChartHeight + 8,
         [Draw = Ui.chtSchedule->PageDrawing(kPrintedChartFontPx)](PreparedPage& Page, const QRectF& Band) {
           PageItem Item;
           Item.Kind = PageItem::ItemKind::Drawing;
           Item.Name = QStringLiteral("imgChart");
           Item.Rect = QRectF(Band.left(), Band.top(), Band.width(), kPrintedChartHeight);
           Item.Draw = Draw;
           Page.Items.push_back(Item);
         }});
  }
  return R;
}

PreparedPages TfrmSchedule::PreparePages(QSizeF PageSize, const QDateTime& Now) const {
  // The report is built anew for each call, so the pages show the schedule and view of that
  // moment. The time comes in as a parameter and is not read here.
  return SchedulePages::Prepare(Report(), PageSize, Now);
}

void TfrmSchedule::btnCopyClick() { QGuiApplication::clipboard()->setText(ClipboardText()); }

void TfrmSchedule::btnExportCsvClick() { parts::ExportCsv(this, FileName(), CsvBytes()); }

void TfrmSchedule::btnSaveChartClick() {
  FillChart();
  // Tested after FillChart, because Empty speaks of what the charts were last given.
  if (!Ui.chtSchedule || Ui.chtSchedule->Empty()) return;
  QString File = AskSaveFile(this, QStringLiteral("Save Chart as Image"), FileName() + QStringLiteral(".png"),
                             QStringLiteral("PNG images (*.png);;SVG drawings (*.svg);;All files (*)"));
  if (File.isEmpty()) return;
  if (QFileInfo(File).suffix().isEmpty()) File += QStringLiteral(".png");
  // The extension chosen or typed decides the format, in upper or lower case: a name ending in
  // .SVG is written as a drawing, and one without an extension has just become .png.
  const bool Svg = QFileInfo(File).suffix().compare(QLatin1String("svg"), Qt::CaseInsensitive) == 0;
  // Each side is raised on its own: charts shown at 1000 by 500 are saved at 1000 by 640.
  const QSize Size = Ui.chtSchedule->Widget()->size().expandedTo(kSmallestChartImage);
  const QString Problem = SaveFileSafely(File, Ui.chtSchedule->FileBytes(Size, Svg));
  if (!Problem.isEmpty()) {
    ShowInformation(this, Problem);
    return;
  }
  // The folder is remembered after a successful write, so a failed one does not become the next
  // suggestion.
  FileSaved(File);
}

void TfrmSchedule::btnPrintClick() {
  if (!Ctx.Printing) return;
  // The pages are made by a function of the paper size, so they can be laid out again when the
  // paper changes.
  parts::Print(*Ctx.Printing, this, FileName(),
               [this](const QSizeF& Paper) { return PreparePages(Paper, QDateTime::currentDateTime()); });
}

void TfrmSchedule::btnCompareClick() {
  if (Ctx.Compare) Ctx.Compare(*this);
}

void TfrmSchedule::btnRefinanceClick() {
  if (Ctx.Refinance) Ctx.Refinance(*this);
}

void TfrmSchedule::btnHelpClick() {
  if (Ctx.Help) Ctx.Help(kHelpContext);
}

void TfrmSchedule::btnCloseClick() { close(); }

namespace {

// Showing alone can leave a new window behind others, so it is also raised and given the focus. It
// returns its argument so that the openers can do this in their return statement.
TfrmSchedule* Shown(TfrmSchedule* Window) {
  Window->show();
  Window->raise();
  Window->activateWindow();
  return Window;
}

}  // namespace

// Opens a window on a saved loan, in two steps that fail separately: reading the file, then
// calculating its schedule. Either failure shows a message over Parent and returns nullptr.
TfrmSchedule* OpenLoanFile(const QString& Path, ScheduleContext& Context, const NumberLocale& Locale,
                           QWidget* Parent) {
  ScheduleSetup Setup;
  try {
    Setup = ReadLoanFile(Path);
  } catch (const ELoanFileError& Error) {
    ShowInformation(Parent, QString::fromStdString(Error.what()));
    return nullptr;
  }
  try {
    auto* Window = new TfrmSchedule(Setup, Context, Locale, Parent);
    // Called before the window is shown, so it appears with the file's name in its title and
    // counts as unmodified from the start.
    Window->SetFile(Path);
    return Shown(Window);
  } catch (const EScheduleError& Error) {
    // A file that was read gives a schedule; should the window refuse it all the same, it says why.
    ShowInformation(Parent, QString::fromUtf8(Error.what()));
    return nullptr;
  }
}

TfrmSchedule* OpenSchedule(const LoanCase& Case, ScheduleContext& Context, const NumberLocale& Locale,
                           QWidget* Parent) {
  // An EScheduleError thrown by the constructor means that no window exists, and the language
  // frees what new had reserved. The caller gets nullptr after the message.
  try {
    return Shown(new TfrmSchedule(Case, Context, Locale, Parent));
  } catch (const EScheduleError& Error) {
    ShowInformation(Parent, QStringLiteral("This loan has no amortization schedule.\n\n") +
                                QString::fromUtf8(Error.what()));
    return nullptr;
  }
}

TfrmSchedule* OpenSchedule(const ScheduleSetup& Setup, ScheduleContext& Context, const NumberLocale& Locale,
                           QWidget* Parent) {
  // Like the opener above, but the setup is used whole, so its own plan and costs count and not
  // those remembered in Context.
  try {
    return Shown(new TfrmSchedule(Setup, Context, Locale, Parent));
  } catch (const EScheduleError& Error) {
    ShowInformation(Parent, QStringLiteral("This loan has no amortization schedule.\n\n") +
                                QString::fromUtf8(Error.what()));
    return nullptr;
  }
}

}  // namespace quorbel
