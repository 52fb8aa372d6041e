#include "schedule/frmschedule.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <algorithm>

#include "report/chartprinting.h"
#include "schedule/chartpage.h"
#include "schedule/csvfile.h"
#include "schedule/schedulemodel.h"
#include "widgets/msgpresenter.h"
#include "widgets/numedit.h"
#include "widgets/radiogroup.h"

namespace quorbel {
namespace {

const QString kTitle = QStringLiteral("Amortization Schedule");
// A lump sum more than this is left out of the printed case, with a line that says so.
constexpr size_t kPrintedLumpSums = 6;
// The charts across the first printed page; a saved picture is at least this big.
constexpr double kPrintedChartHeight = 300;
constexpr int kPrintedChartFontPx = 10;
constexpr QSize kSmallestChartImage(800, 640);

// The case with the window's one extra payment, none to begin with.
ScheduleTerms WithExtra(ScheduleTerms Terms) {
  Terms.Extras = {ExtraPayment{0}};
  return Terms;
}

QString Months(int Count) {
  return Count == 1 ? QStringLiteral("1 month") : QStringLiteral("%1 months").arg(Count);
}

}  // namespace

TfrmSchedule::TfrmSchedule(const LoanCase& Case, ScheduleContext& Context, const NumberLocale& Locale,
                           QWidget* Parent)
    : QWidget(Parent, Qt::Window),
      Loc(Locale),
      Ctx(Context),
      FCase(Case),
      Base(TermsOf(Case)),
      FTerms(WithExtra(Base)),
      BaseRows(Amortize(Base)),
      FRows(BaseRows) {
  setObjectName(QStringLiteral("frmSchedule"));
  setAttribute(Qt::WA_DeleteOnClose);
  // F1 anywhere in the window asks for its topic.
  setProperty("helpContext", kHelpContext);
  Guard.SetErrorHandler([this](std::exception_ptr E) { ReportError(E); });
  CreateScheduleControls(*this, Loc, Ui);
  FModel = new TScheduleModel(Loc, this);
  Ui.grdSchedule->setModel(FModel);

  Ui.edtFirstPayment->SetMonth(Ctx.FirstPayment.isValid() ? Ctx.FirstPayment
                                                          : MonthAfter(QDate::currentDate()));
  Ui.edtExtra->SetValue(0);
  Ui.edtExtraFrom->SetValue(1);
  Ui.btnPrint->setEnabled(Ctx.Printing != nullptr);
  Ui.btnHelp->setEnabled(static_cast<bool>(Ctx.Help));
  Ui.btnLumpChange->setEnabled(false);
  Ui.btnLumpRemove->setEnabled(false);

  actCopy = new QAction(QStringLiteral("&Copy"), Ui.grdSchedule);
  actCopy->setObjectName(QStringLiteral("actCopy"));
  actCopy->setShortcut(QKeySequence::Copy);
  actCopy->setShortcutContext(Qt::WidgetShortcut);
  Ui.grdSchedule->addAction(actCopy);

  ShowCase();
  ConnectHandlers();
  Recalculate();
  resize(sizeHint().expandedTo(QSize(940, 640)));
}

TfrmSchedule::~TfrmSchedule() = default;

void TfrmSchedule::ConnectHandlers() {
  Guard.Wire(Ui.edtFirstPayment, &QDateEdit::dateChanged, this, &TfrmSchedule::edtFirstPaymentChange);
  Guard.Wire(Ui.edtExtra, &QLineEdit::textEdited, this, &TfrmSchedule::edtExtraEdited);
  Guard.Wire(Ui.edtExtra, &TNumEdit::Exited, this, &TfrmSchedule::edtExtraExit);
  Guard.Wire(Ui.edtExtraFrom, &QLineEdit::textEdited, this, &TfrmSchedule::edtExtraFromEdited);
  Guard.Wire(Ui.edtExtraFrom, &TFnpNumericEdit::Exited, this, &TfrmSchedule::edtExtraFromExit);
  Guard.Wire(Ui.lstLumpSums, &QTreeWidget::itemSelectionChanged, this, &TfrmSchedule::lstLumpSumsSelect);
  Guard.Wire(Ui.btnLumpAdd, &QPushButton::clicked, this, &TfrmSchedule::btnLumpAddClick);
  Guard.Wire(Ui.btnLumpChange, &QPushButton::clicked, this, &TfrmSchedule::btnLumpChangeClick);
  Guard.Wire(Ui.btnLumpRemove, &QPushButton::clicked, this, &TfrmSchedule::btnLumpRemoveClick);
  // Enter in the lump sum's edits adds it.
  Guard.Wire(Ui.edtLumpMonth, &QLineEdit::returnPressed, this, &TfrmSchedule::btnLumpAddClick);
  Guard.Wire(Ui.edtLumpAmount, &QLineEdit::returnPressed, this, &TfrmSchedule::btnLumpAddClick);
  auto* Remove = new QAction(Ui.lstLumpSums);
  Remove->setShortcut(QKeySequence::Delete);
  Remove->setShortcutContext(Qt::WidgetShortcut);
  Ui.lstLumpSums->addAction(Remove);
  Guard.Wire(Remove, &QAction::triggered, this, &TfrmSchedule::btnLumpRemoveClick);
  Guard.Wire(Ui.rgView, &TRadioGroup::Clicked, this, &TfrmSchedule::rgViewClick);
  Guard.Wire(Ui.btnCopy, &QPushButton::clicked, this, &TfrmSchedule::btnCopyClick);
  Guard.Wire(actCopy, &QAction::triggered, this, &TfrmSchedule::btnCopyClick);
  Guard.Wire(Ui.btnExportCsv, &QPushButton::clicked, this, &TfrmSchedule::btnExportCsvClick);
  Guard.Wire(Ui.btnSaveChart, &QPushButton::clicked, this, &TfrmSchedule::btnSaveChartClick);
  Guard.Wire(Ui.btnPrint, &QPushButton::clicked, this, &TfrmSchedule::btnPrintClick);
  Guard.Wire(Ui.btnHelp, &QPushButton::clicked, this, &TfrmSchedule::btnHelpClick);
  Guard.Wire(Ui.btnClose, &QPushButton::clicked, this, &TfrmSchedule::btnCloseClick);
  auto* Print = new QAction(this);
  Print->setShortcut(QKeySequence::Print);
  addAction(Print);
  Guard.Wire(Print, &QAction::triggered, [this] {
    if (Ui.btnPrint->isEnabled()) btnPrintClick();
  });
  auto* Close = new QAction(this);
  Close->setShortcut(Qt::Key_Escape);
  addAction(Close);
  Guard.Wire(Close, &QAction::triggered, this, &TfrmSchedule::btnCloseClick);
}

int32_t TfrmSchedule::LastMonth() const { return Base.Term > 0 ? Base.Term : kMaxScheduleMonths; }

bool TfrmSchedule::HasExtras() const { return Extra().Cents > 0 || !FTerms.LumpSums.empty(); }

// ---------------------------------------------------------------- what is shown

void TfrmSchedule::ShowCase() {
  Ui.lblLoan->setText(AmountText(Base.LoanCents, Loc));
  Ui.lblRate->setText(RateText(Base.AnnualRate, Loc));
  Ui.lblPayment->setText(AmountText(Base.PaymentCents, Loc));
  Ui.lblTerm->setText(Base.Term > 0 ? Months(Base.Term) : QStringLiteral("until paid off"));
  setWindowTitle(kTitle + QStringLiteral(" - ") + Ui.lblLoan->text() + QStringLiteral(" at ") +
                 Ui.lblRate->text());
}

void TfrmSchedule::Recalculate() {
  try {
    FRows = Amortize(FTerms);
  } catch (...) {
    // No chart of a schedule there is not.
    if (Ui.chtSchedule) Ui.chtSchedule->Clear();
    Ui.btnSaveChart->setEnabled(false);
    throw;
  }
  QScrollBar* Scroll = Ui.grdSchedule->verticalScrollBar();
  const int At = Scroll->value();
  FModel->SetSchedule(FRows, Ui.edtFirstPayment->Month());
  Scroll->setValue(At);
  SizeColumns();
  ShowTotals();
  ShowLumpSums();
  ShowChart();
}

void TfrmSchedule::ShowChart() {
  if (!Ui.chtSchedule) return;
  Ui.chtSchedule->SetSchedule(FRows, HasExtras() ? BaseRows : std::vector<ScheduleRow>(),
                              FModel->FirstPayment());
  Ui.btnSaveChart->setEnabled(!Ui.chtSchedule->Empty());
}

void TfrmSchedule::ShowTotals() {
  const ScheduleTotals Now = Totals(FRows);
  const ScheduleTotals Plain = Totals(BaseRows);
  Ui.lblPayments->setText(QString::number(Now.Payments));
  Ui.lblPayoff->setText(MonthText(FModel->MonthOf(Now.Payments)));
  Ui.lblTotalPaid->setText(AmountText(Now.PaidCents, Loc));
  Ui.lblTotalInterest->setText(AmountText(Now.InterestCents, Loc));
  Ui.lblInterestSaved->setText(AmountText(Plain.InterestCents - Now.InterestCents, Loc));
  Ui.lblPaymentsSaved->setText(QString::number(Plain.Payments - Now.Payments));
  Ui.TotalsForm->setRowVisible(Ui.lblInterestSaved, HasExtras());
  Ui.TotalsForm->setRowVisible(Ui.lblPaymentsSaved, HasExtras());
}

void TfrmSchedule::ShowLumpSums() {
  const int Selected = Ui.lstLumpSums->currentItem() && Ui.lstLumpSums->currentItem()->isSelected()
                           ? Ui.lstLumpSums->indexOfTopLevelItem(Ui.lstLumpSums->currentItem())
                           : -1;
  const QSignalBlocker Quiet(Ui.lstLumpSums);
  Ui.lstLumpSums->clear();
  const int Paid = static_cast<int>(FRows.size());
  for (const LumpSum& Lump : FTerms.LumpSums) {
    auto* Item = new QTreeWidgetItem(
        Ui.lstLumpSums, {QString::number(Lump.Payment), ShortMonthText(FModel->MonthOf(Lump.Payment)),
                         AmountText(Lump.Cents, Loc)});
    Item->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
    Item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    if (Lump.Payment > Paid) {
      // Never reached: the loan is paid off before.
      for (int C = 0; C < 3; ++C) {
        Item->setForeground(C, Ui.lstLumpSums->palette().brush(QPalette::Disabled, QPalette::Text));
        Item->setToolTip(C, QStringLiteral("After the loan is paid off"));
      }
    }
  }
  for (int C = 0; C < 3; ++C) Ui.lstLumpSums->resizeColumnToContents(C);
  if (Selected >= 0 && Selected < Ui.lstLumpSums->topLevelItemCount()) {
    Ui.lstLumpSums->setCurrentItem(Ui.lstLumpSums->topLevelItem(Selected));
  }
  const bool Any = Ui.lstLumpSums->currentItem() && Ui.lstLumpSums->currentItem()->isSelected();
  Ui.btnLumpChange->setEnabled(Any);
  Ui.btnLumpRemove->setEnabled(Any);
}

void TfrmSchedule::SizeColumns() {
  // From the widest text each column can hold, so no amount is ever cut, without
  // measuring every row.
  const QFontMetrics Cells = Ui.grdSchedule->fontMetrics();
  const QFontMetrics Heads = Ui.grdSchedule->horizontalHeader()->fontMetrics();
  const QStringList Headings = FModel->Headings();
  const bool ByMonth = FModel->Shown() == TScheduleModel::View::ByMonth;
  int DateWidth = 0;
  if (ByMonth)
    for (int M = 1; M <= 12; ++M)
      DateWidth = std::max(DateWidth, Cells.horizontalAdvance(ShortMonthText(QDate(2000, M, 1))));
  else
    DateWidth = Cells.horizontalAdvance(QStringLiteral("12"));
  const int Widths[TScheduleModel::kColumns] = {
      Cells.horizontalAdvance(QStringLiteral("0000")),
      DateWidth,
      Cells.horizontalAdvance(AmountText(FModel->LargestCents(), Loc)),
      Cells.horizontalAdvance(AmountText(FModel->LargestCents(), Loc)),
      Cells.horizontalAdvance(AmountText(FModel->LargestCents(), Loc)),
      Cells.horizontalAdvance(AmountText(FModel->LargestCents(), Loc))};
  int Total = 0;
  for (int C = 0; C < TScheduleModel::kColumns; ++C) {
    const int Width = std::max(Widths[C], Heads.horizontalAdvance(Headings[C]) + 12) + 18;
    Ui.grdSchedule->setColumnWidth(C, Width);
    Total += Width;
  }
  // The whole row in view beside the scroll bar.
  const int Frame = 2 * Ui.grdSchedule->frameWidth();
  Ui.grdSchedule->setMinimumWidth(Total + Frame + Ui.grdSchedule->verticalScrollBar()->sizeHint().width());
}

// ---------------------------------------------------------------- inputs

void TfrmSchedule::edtFirstPaymentChange() {
  // Kept for the next window, and for the next run.
  Ctx.FirstPayment = Ui.edtFirstPayment->Month();
  Recalculate();
}

void TfrmSchedule::edtExtraEdited() {
  long double Amount = 0;
  const bool Empty = Ui.edtExtra->text().trimmed().isEmpty();
  ExtraTextBad = !Empty && !TNumEdit::ParseAmount(Ui.edtExtra->text(), Loc, &Amount);
  if (ExtraTextBad || Amount < 0) return;
  const int64_t Cents = ShownCents(Amount);
  if (Cents == Extra().Cents) return;
  Extra().Cents = Cents;
  Recalculate();
}

void TfrmSchedule::edtExtraExit() {
  // The field has put its last amount back when the text was none.
  if (ExtraTextBad) {
    ExtraTextBad = false;
    ShowInformation(this, QStringLiteral("That is not an amount of money. The extra payment stays %1.")
                              .arg(Ui.edtExtra->DisplayText()));
  } else if (Ui.edtExtra->text().trimmed().isEmpty()) {
    Ui.edtExtra->SetValue(0);
  }
  if (Ui.edtExtra->Value() < 0) {
    ShowInformation(this, QStringLiteral("The extra payment cannot be less than zero."));
    Ui.edtExtra->SetValue(0);
  }
  Extra().Cents = ShownCents(Ui.edtExtra->Value());
  Recalculate();
}

void TfrmSchedule::edtExtraFromEdited() {
  const double From = Ui.edtExtraFrom->Value();
  if (From < 1 || From > LastMonth()) return;
  Extra().From = static_cast<int32_t>(From);
  Recalculate();
}

void TfrmSchedule::edtExtraFromInvalidEntry() {
  ShowInformation(this, QStringLiteral("The extra payment can start with payment 1 to %1.").arg(LastMonth()));
  Ui.edtExtraFrom->SetValue(ExtraFromKept);
  Ui.edtExtraFrom->setFocus(Qt::OtherFocusReason);
}

void TfrmSchedule::edtExtraFromExit() {
  const double From = Ui.edtExtraFrom->Value();
  if (From < 1 || From > LastMonth()) edtExtraFromInvalidEntry();
  ExtraFromKept = static_cast<int32_t>(Ui.edtExtraFrom->Value());
  Extra().From = ExtraFromKept;
  Recalculate();
}

bool TfrmSchedule::LumpOfEdits(LumpSum& Lump) {
  const QString MonthText = Ui.edtLumpMonth->text().trimmed();
  const double Month = Ui.edtLumpMonth->Value();
  if (MonthText.isEmpty() || Month < 1 || Month > LastMonth()) {
    ShowInformation(this, QStringLiteral("A lump sum can be paid with payment 1 to %1.").arg(LastMonth()));
    Ui.edtLumpMonth->setFocus(Qt::OtherFocusReason);
    return false;
  }
  long double Amount = 0;
  if (!TNumEdit::ParseAmount(Ui.edtLumpAmount->text(), Loc, &Amount)) {
    ShowInformation(this, QStringLiteral("Enter the amount of the lump sum."));
    Ui.edtLumpAmount->setFocus(Qt::OtherFocusReason);
    return false;
  }
  const int64_t Cents = ShownCents(Amount);
  if (Cents <= 0) {
    ShowInformation(this, QStringLiteral("A lump sum must be more than %1.").arg(AmountText(0, Loc)));
    Ui.edtLumpAmount->setFocus(Qt::OtherFocusReason);
    return false;
  }
  Lump = {static_cast<int32_t>(Month), Cents};
  return true;
}

void TfrmSchedule::lstLumpSumsSelect() {
  QTreeWidgetItem* Item = Ui.lstLumpSums->currentItem();
  const bool Any = Item && Item->isSelected();
  Ui.btnLumpChange->setEnabled(Any);
  Ui.btnLumpRemove->setEnabled(Any);
  if (!Any) return;
  const LumpSum& Lump = FTerms.LumpSums[static_cast<size_t>(Ui.lstLumpSums->indexOfTopLevelItem(Item))];
  Ui.edtLumpMonth->SetValue(Lump.Payment);
  Ui.edtLumpAmount->SetValue(static_cast<long double>(Lump.Cents) / 100.0L);
}

namespace {

// Lump sums by payment number; those of one payment in the order they were entered.
size_t Insert(std::vector<LumpSum>& Lumps, const LumpSum& Lump) {
  const auto At = std::upper_bound(Lumps.begin(), Lumps.end(), Lump,
                                   [](const LumpSum& A, const LumpSum& B) { return A.Payment < B.Payment; });
  return static_cast<size_t>(Lumps.insert(At, Lump) - Lumps.begin());
}

}  // namespace

void TfrmSchedule::btnLumpAddClick() {
  LumpSum Lump{};
  if (!LumpOfEdits(Lump)) return;
  const size_t At = Insert(FTerms.LumpSums, Lump);
  Recalculate();
  Ui.lstLumpSums->setCurrentItem(Ui.lstLumpSums->topLevelItem(static_cast<int>(At)));
}

void TfrmSchedule::btnLumpChangeClick() {
  QTreeWidgetItem* Item = Ui.lstLumpSums->currentItem();
  if (!Item || !Item->isSelected()) return;
  LumpSum Lump{};
  if (!LumpOfEdits(Lump)) return;
  FTerms.LumpSums.erase(FTerms.LumpSums.begin() + Ui.lstLumpSums->indexOfTopLevelItem(Item));
  const size_t At = Insert(FTerms.LumpSums, Lump);
  Recalculate();
  Ui.lstLumpSums->setCurrentItem(Ui.lstLumpSums->topLevelItem(static_cast<int>(At)));
}

void TfrmSchedule::btnLumpRemoveClick() {
  QTreeWidgetItem* Item = Ui.lstLumpSums->currentItem();
  if (!Item || !Item->isSelected()) return;
  FTerms.LumpSums.erase(FTerms.LumpSums.begin() + Ui.lstLumpSums->indexOfTopLevelItem(Item));
  Ui.lstLumpSums->setCurrentItem(nullptr);
  Recalculate();
}

void TfrmSchedule::rgViewClick() {
  FModel->SetView(Ui.rgView->ItemIndex() == 1 ? TScheduleModel::View::ByYear : TScheduleModel::View::ByMonth);
  SizeColumns();
}

// ---------------------------------------------------------------- export, copy, print

QByteArray TfrmSchedule::CsvBytes() const {
  std::vector<QStringList> Lines{FModel->PlainHeadings()};
  for (int R = 0; R < FModel->rowCount(); ++R) Lines.push_back(FModel->PlainRow(R));
  return CsvText(Lines);
}

QString TfrmSchedule::ClipboardText() const {
  QList<int> Chosen;
  for (const QModelIndex& Index : Ui.grdSchedule->selectionModel()->selectedRows()) Chosen << Index.row();
  std::sort(Chosen.begin(), Chosen.end());
  if (Chosen.isEmpty())
    for (int R = 0; R < FModel->rowCount(); ++R) Chosen << R;
  std::vector<QStringList> Lines{FModel->Headings()};
  for (int R : Chosen) Lines.push_back(FModel->RowTexts(R));
  return TabText(Lines);
}

ScheduleReport TfrmSchedule::Report() const {
  ScheduleReport R;
  R.Title = kTitle;
  R.CaseLines = {{QStringLiteral("Loan Amount:"), Ui.lblLoan->text()},
                 {QStringLiteral("Interest Rate:"), Ui.lblRate->text()},
                 {QStringLiteral("Payment:"), Ui.lblPayment->text()},
                 {QStringLiteral("Term:"), Ui.lblTerm->text()},
                 {QStringLiteral("First Payment:"), MonthText(FModel->FirstPayment())}};
  if (Extra().Cents > 0)
    R.CaseLines.push_back(
        {QStringLiteral("Extra Payment:"),
         QStringLiteral("%1 a month from payment %2").arg(AmountText(Extra().Cents, Loc)).arg(Extra().From)});
  for (size_t I = 0; I < FTerms.LumpSums.size() && I < kPrintedLumpSums; ++I) {
    const LumpSum& Lump = FTerms.LumpSums[I];
    // As the list greys it: on paper too, one the loan never reaches is not taken for paid.
    const bool Reached = Lump.Payment <= static_cast<int32_t>(FRows.size());
    R.CaseLines.push_back(
        {Reached ? QStringLiteral("Lump Sum:") : QStringLiteral("Unused Lump Sum:"),
         QStringLiteral("%1 with payment %2").arg(AmountText(Lump.Cents, Loc)).arg(Lump.Payment)});
  }
  if (FTerms.LumpSums.size() > kPrintedLumpSums) {
    const size_t More = FTerms.LumpSums.size() - kPrintedLumpSums;
    R.CaseLines.push_back({QString(), More == 1 ? QStringLiteral("and 1 more lump sum")
                                                : QStringLiteral("and %1 more lump sums").arg(More)});
  }
  R.TotalLines = {{QStringLiteral("Payments:"), Ui.lblPayments->text()},
                  {QStringLiteral("Paid Off:"), Ui.lblPayoff->text()},
                  {QStringLiteral("Total Paid:"), Ui.lblTotalPaid->text()},
                  {QStringLiteral("Total Interest:"), Ui.lblTotalInterest->text()}};
  if (HasExtras()) {
    R.TotalLines.push_back({QStringLiteral("Interest Saved:"), Ui.lblInterestSaved->text()});
    R.TotalLines.push_back({QStringLiteral("Payments Saved:"), Ui.lblPaymentsSaved->text()});
  }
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
  R.Headings = FModel->Headings();
  for (int Row = 0; Row < FModel->rowCount(); ++Row) R.Rows.push_back(FModel->RowTexts(Row));
  return R;
}

PreparedPages TfrmSchedule::PreparePages(QSizeF PageSize, const QDateTime& Now) const {
  return SchedulePages::Prepare(Report(), PageSize, Now);
}

void TfrmSchedule::btnCopyClick() { QGuiApplication::clipboard()->setText(ClipboardText()); }

void TfrmSchedule::btnExportCsvClick() {
  QString File = AskSaveFile(this, QStringLiteral("Export CSV"), kTitle + QStringLiteral(".csv"),
                             QStringLiteral("CSV files (*.csv);;All files (*)"));
  if (File.isEmpty()) return;
  if (QFileInfo(File).suffix().isEmpty()) File += QStringLiteral(".csv");
  const QString Problem = SaveFileSafely(File, CsvBytes());
  if (!Problem.isEmpty()) {
    ShowInformation(this, Problem);
    return;
  }
  FileSaved(File);
}

void TfrmSchedule::btnSaveChartClick() {
  if (!Ui.chtSchedule || Ui.chtSchedule->Empty()) return;
  QString File = AskSaveFile(this, QStringLiteral("Save Chart as Image"), kTitle + QStringLiteral(".png"),
                             QStringLiteral("PNG images (*.png);;SVG drawings (*.svg);;All files (*)"));
  if (File.isEmpty()) return;
  if (QFileInfo(File).suffix().isEmpty()) File += QStringLiteral(".png");
  const bool Svg = QFileInfo(File).suffix().compare(QLatin1String("svg"), Qt::CaseInsensitive) == 0;
  const QSize Size = Ui.chtSchedule->Widget()->size().expandedTo(kSmallestChartImage);
  const QString Problem = SaveFileSafely(File, Ui.chtSchedule->FileBytes(Size, Svg));
  if (!Problem.isEmpty()) {
    ShowInformation(this, Problem);
    return;
  }
  FileSaved(File);
}

void TfrmSchedule::btnPrintClick() {
  if (!Ctx.Printing) return;
  PrintJob Job;
  Job.DocName = kTitle;
  Job.PdfName = kTitle + QStringLiteral(".pdf");
  Job.Owner = this;
  Job.OnError = [this](std::exception_ptr E) { ReportError(E); };
  Ctx.Printing->ShowPreview(
      Job, [this](const QSizeF& Paper) { return PreparePages(Paper, QDateTime::currentDateTime()); });
}

void TfrmSchedule::btnHelpClick() {
  if (Ctx.Help) Ctx.Help(kHelpContext);
}

void TfrmSchedule::btnCloseClick() { close(); }

void TfrmSchedule::ReportError(std::exception_ptr E) {
  try {
    std::rethrow_exception(E);
  } catch (const std::runtime_error& Error) {
    ShowInformation(this, QString::fromUtf8(Error.what()));
  } catch (...) {
    ShowInformation(this, QStringLiteral("An unidentified error has occurred."));
  }
}

TfrmSchedule* OpenSchedule(const LoanCase& Case, ScheduleContext& Context, const NumberLocale& Locale,
                           QWidget* Parent) {
  TfrmSchedule* Window = nullptr;
  try {
    Window = new TfrmSchedule(Case, Context, Locale, Parent);
  } catch (const EScheduleError& Error) {
    ShowInformation(Parent, QStringLiteral("This loan has no amortization schedule.\n\n") +
                                QString::fromUtf8(Error.what()));
    return nullptr;
  }
  Window->show();
  Window->raise();
  Window->activateWindow();
  return Window;
}

}  // namespace quorbel
