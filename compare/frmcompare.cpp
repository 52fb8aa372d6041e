/*
 * Shows up to kMostCompared loans in one window, as a table, two charts and sentences about where
 * their costs cross. Three vectors run in parallel, one entry a column: Loans with the figures,
 * Windows with the schedule window a loan follows, and Files with the path of a loan read from
 * disk. A loan enters through AddSchedule or AddLoanFile, is worked out again by ScheduleChanged
 * when its window changes, and leaves through RemoveLoan. Each of these ends in Show, which
 * rebuilds everything visible from Loans and Ref. Copying, exporting and printing build their
 * output from the same two when asked.
 */
#include "compare/frmcompare.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QTableView>
#include <algorithm>

#include "compare/comparechart.h"
#include "compare/comparehub.h"
#include "compare/comparemodel.h"
#include "report/chartprinting.h"
#include "schedule/csvfile.h"
#include "schedule/frmschedule.h"
#include "schedule/loanfile.h"
#include "schedule/schedulecase.h"
#include "schedule/windowparts.h"
#include "widgets/msgpresenter.h"

namespace quorbel {
namespace {

// Also the name that FileName offers for the exported and the printed comparison.
const QString kTitle = QStringLiteral("Loan Comparison");
constexpr QSize kPreferredSize(1120, 900);
// The charts side by side across a printed page.
constexpr double kPrintedChartHeight = 250;
constexpr int kPrintedChartFontPx = 9;

QString FullText() {
  return QStringLiteral("A comparison holds up to %1 loans: remove one to add another.").arg(kMostCompared);
}

const QString kLoanFiles = QStringLiteral("Loan files (*.quorbel);;All files (*)");

// canonicalFilePath resolves links and relative parts, but is empty for a file that does not
// exist. Then the cleaned paths are compared, so a file that has since been deleted can still be
// recognised by its path.
bool SameFile(const QString& A, const QString& B) {
  const QString CanonicalA = QFileInfo(A).canonicalFilePath(), CanonicalB = QFileInfo(B).canonicalFilePath();
  return CanonicalA.isEmpty() || CanonicalB.isEmpty() ? QDir::cleanPath(A) == QDir::cleanPath(B)
                                                      : CanonicalA == CanonicalB;
}

}  // namespace

TfrmCompare::TfrmCompare(TCompareHub& CompareHub, const NumberLocale& Locale, QWidget* Parent)
    : QWidget(Parent, Qt::Window), Hub(CompareHub), Loc(Locale) {
  setObjectName(QStringLiteral("frmCompare"));
  // Closing destroys the window, so it has to be created with new, and a pointer kept elsewhere
  // does not outlive the close.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(kTitle);
  setProperty("helpContext", kHelpContext);
  // Set before any handler is wired, so an exception from a handler already has a place to be
  // shown.
  Guard.SetErrorHandler([this](std::exception_ptr E) { parts::ShowError(this, E); });
  // Fills Ui; everything below uses the controls it creates.
  CreateCompareControls(*this, Loc, Ui);
  FModel = new TCompareModel(this);
  // Must come before ConnectHandlers: setModel gives the view a new selection model, and the
  // handler for the current cell is wired to that object.
  Ui.grdCompare->setModel(FModel);
  Ui.btnPrint->setEnabled(Hub.Context().Printing != nullptr);
  Ui.btnHelp->setEnabled(static_cast<bool>(Hub.Context().Help));
  actCopy = new QAction(QStringLiteral("&Copy"), Ui.grdCompare);
  actCopy->setObjectName(QStringLiteral("actCopy"));
  actCopy->setShortcut(QKeySequence::Copy);
  // The shortcut works only while the table itself has the focus, so other controls keep their own
  // Copy; Delete is limited in the same way below.
  actCopy->setShortcutContext(Qt::WidgetShortcut);
  Ui.grdCompare->addAction(actCopy);
  actRemove = new QAction(Ui.grdCompare);
  actRemove->setObjectName(QStringLiteral("actRemove"));
  actRemove->setShortcut(QKeySequence::Delete);
  actRemove->setShortcutContext(Qt::WidgetShortcut);
  Ui.grdCompare->addAction(actRemove);
  // The viewport is watched, not the table, because the columns share out the viewport's width.
  Ui.grdCompare->viewport()->installEventFilter(this);
  ConnectHandlers();
  // With no loans yet, this sets the hint and disables the buttons that need a loan.
  Show();
}

TfrmCompare::~TfrmCompare() = default;

void TfrmCompare::ConnectHandlers() {
  Guard.Wire(Ui.mnuAdd, &QMenu::aboutToShow, this, &TfrmCompare::mnuAddShow);
  Guard.Wire(Ui.btnRemove, &QPushButton::clicked, this, &TfrmCompare::btnRemoveClick);
  Guard.Wire(actRemove, &QAction::triggered, this, &TfrmCompare::btnRemoveClick);
  Guard.Wire(Ui.cbReference, &QComboBox::activated, this, &TfrmCompare::cbReferenceChange);
  // Remove acts on the current column, so the button follows each move of the current cell.
  Guard.Wire(Ui.grdCompare->selectionModel(), &QItemSelectionModel::currentChanged,
             [this] { Ui.btnRemove->setEnabled(ChosenColumn() >= 0); });
  Guard.Wire(Ui.grdCompare->horizontalHeader(), &QHeaderView::customContextMenuRequested,
             [this](const QPoint& Pos) { ShowHeaderMenu(Pos); });
  // A double click on a column's heading brings its schedule window to the front.
  Guard.Wire(Ui.grdCompare->horizontalHeader(), &QHeaderView::sectionDoubleClicked,
             [this](int Column) { ShowScheduleOf(Column); });
  Guard.Wire(Ui.btnCopy, &QPushButton::clicked, this, &TfrmCompare::btnCopyClick);
  Guard.Wire(actCopy, &QAction::triggered, this, &TfrmCompare::btnCopyClick);
  Guard.Wire(Ui.btnExportCsv, &QPushButton::clicked, this, &TfrmCompare::btnExportCsvClick);
  Guard.Wire(Ui.btnPrint, &QPushButton::clicked, this, &TfrmCompare::btnPrintClick);
  Guard.Wire(Ui.btnHelp, &QPushButton::clicked, this, &TfrmCompare::btnHelpClick);
  Guard.Wire(Ui.btnClose, &QPushButton::clicked, this, &TfrmCompare::btnCloseClick);
  auto* Print = new QAction(this);
  Print->setShortcut(QKeySequence::Print);
  addAction(Print);
  // The action is separate from the button and stays enabled, so it asks the button whether
  // printing is possible now.
  Guard.Wire(Print, &QAction::triggered, [this] {
    if (Ui.btnPrint->isEnabled()) btnPrintClick();
  });
  auto* Close = new QAction(this);
  // A plain QWidget does not close on Escape as a QDialog does, so the key gets an action of its
  // own.
  Close->setShortcut(Qt::Key_Escape);
  addAction(Close);
  Guard.Wire(Close, &QAction::triggered, this, &TfrmCompare::btnCloseClick);
}

void TfrmCompare::FitScreen() {
  QScreen* On = screen() ? screen() : QGuiApplication::primaryScreen();
  const QSize Room = On ? On->availableGeometry().size() : kPreferredSize;
  // Leaves 16 by 40 pixels of the screen for the window's frame, and never goes below 320 by 240:
  // an available area of 1366 by 728 gives 1350 by 688.
  const QSize Most = (Room - QSize(16, 40)).expandedTo(QSize(320, 240));
  // A minimum size set by hand takes the place of the layout's hint. Without it the window could
  // not be made small enough for a small screen.
  if (minimumSizeHint().width() > Most.width() || minimumSizeHint().height() > Most.height())
    setMinimumSize(minimumSizeHint().boundedTo(Most));
  // As wide as the table's columns and as tall as its rows with the charts, where there is room.
  QTableView* T = Ui.grdCompare;
  // The width starts with what is not a column: the frame, the captions and a vertical scroll bar,
  // which is counted whether or not it is shown.
  int Wide = 2 * T->frameWidth() + T->verticalHeader()->width() + T->verticalScrollBar()->sizeHint().width();
  for (int C = 0; C < FModel->columnCount(); ++C) Wide += T->columnWidth(C);
  int Tall = 2 * T->frameWidth() + T->horizontalHeader()->height();
  for (int R = 0; R < FModel->rowCount(); ++R) Tall += T->rowHeight(R);
  // With Wide 1200 and Tall 500 this wants 1240 by 920: the width comes from the table, the height
  // from the table and 420 pixels for what stands around it.
  const QSize Wanted(std::max(kPreferredSize.width(), Wide + 40),
                     std::max(kPreferredSize.height(), Tall + 420));
  // The screen's limit is applied first and the minimum size last, so the minimum wins where the
  // two disagree.
  resize(Wanted.boundedTo(Most).expandedTo(minimumSize()));
  // isHidden, not isVisible: this runs before the window is on the screen, when no child counts as
  // visible yet.
  const int Hint = Ui.lblHint->isHidden() ? 0 : Ui.lblHint->sizeHint().height() + 6;
  // At a height of 920 with Tall 500 and no hint, the table gets 500 and the charts 920 - 500 -
  // 120 = 300, which is also the least they are given. QSplitter scales the two to the room it
  // really has.
  Ui.Splitter1->setSizes({Tall + Hint, std::max(300, height() - Tall - Hint - 120)});
}

// ---------------------------------------------------------------- the loans

TfrmSchedule* TfrmCompare::WindowOf(int Index) const {
  // Null for an index out of range, for a loan read from a file and for a window that has been
  // destroyed, as the QPointer clears itself. Callers must test the result.
  return Index >= 0 && Index < Count() ? Windows[static_cast<size_t>(Index)].data() : nullptr;
}

QString TfrmCompare::FileOf(int Index) const {
  // Empty for a loan that came from a window as well as for an index out of range.
  return Index >= 0 && Index < Count() ? Files[static_cast<size_t>(Index)] : QString();
}

bool TfrmCompare::Holds(const TfrmSchedule* Window) const {
  // The test for null matters: loans from files hold an empty pointer, and a null Window would
  // match them.
  return Window && std::any_of(Windows.begin(), Windows.end(),
                               [Window](const QPointer<TfrmSchedule>& W) { return W.data() == Window; });
}

// Returns whether the loan is in the comparison afterwards, so a window already held counts as
// success.
bool TfrmCompare::AddSchedule(TfrmSchedule* Window) {
  if (!Window) return false;
  if (Holds(Window)) return true;
  if (Count() >= kMostCompared) {
    ShowInformation(this, FullText());
    return false;
  }
  // Worked out before the vectors are touched. If it throws, all three keep their length and their
  // columns still match.
  ComparedLoan Loan;
  try {
    Loan = CompareLoanOf(Window->Setup());
  } catch (const EScheduleError& Error) {
    ShowInformation(this,
                    QStringLiteral("This loan cannot be compared.\n\n") + QString::fromUtf8(Error.what()));
    return false;
  }
  Loans.push_back(std::move(Loan));
  Windows.emplace_back(Window);
  // An empty path marks a loan that came from a window, and keeps the three vectors equally long.
  Files.push_back(QString());
  // Follow reads Windows by index, so the window must already be in the list.
  Follow(Loans.size() - 1);
  Show();
  return true;
}

bool TfrmCompare::AddLoanFile(const QString& Path) {
  if (Path.isEmpty()) return false;
  // Made absolute so that the stored path does not depend on the working directory later, when the
  // file is opened from its column.
  const QString File = QFileInfo(Path).absoluteFilePath();
  // A file open in a schedule window is that window's loan, with the changes made there.
  for (TfrmSchedule* W : Hub.Schedules())
    if (!W->FilePath().isEmpty() && SameFile(W->FilePath(), File)) return AddSchedule(W);
  // A file already compared counts as added. This is tested before the limit, so choosing it again
  // in a full comparison brings no message.
  for (const QString& Compared : Files)
    if (!Compared.isEmpty() && SameFile(Compared, File)) return true;
  if (Count() >= kMostCompared) {
    ShowInformation(this, FullText());
    return false;
  }
  ComparedLoan Loan;
  try {
    ScheduleSetup Setup = ReadLoanFile(File);
    // Named by its file where it has no name of its own.
    if (Setup.Name.trimmed().isEmpty()) Setup.Name = QFileInfo(File).completeBaseName();
    // The name has to be settled first, because CompareLoanOf keeps a copy of the setup and the
    // column takes its name from there.
    Loan = CompareLoanOf(Setup);
  } catch (const ELoanFileError& Error) {
    ShowInformation(this, QString::fromUtf8(Error.what()));
    return false;
  } catch (const EScheduleError& Error) {
    ShowInformation(this,
                    QStringLiteral("This loan cannot be compared.\n\n") + QString::fromUtf8(Error.what()));
    return false;
  }
  // Reported only once the file has been read and its figures worked out, so a file that failed is
  // not passed on as used.
  if (Hub.Context().FileUsed) Hub.Context().FileUsed(File);
  Loans.push_back(std::move(Loan));
  // No window to follow: this column's figures stay as read until ShowScheduleOf opens the file in
  // a window.
  Windows.emplace_back(nullptr);
  Files.push_back(File);
  Show();
  return true;
}

void TfrmCompare::Follow(size_t Index) {
  // The lambda holds a plain pointer, which is enough: the window is the sender, so its signal
  // cannot arrive after it is gone. With this window as the context, the connection also ends when
  // the comparison is destroyed.
  TfrmSchedule* Window = Windows[Index];
  // Each change of the window's setup, at once; the column stays when the window closes.
  connect(Window, &TfrmSchedule::SetupChanged, this,
          [this, Window] { Guard.Run([this, Window] { ScheduleChanged(Window); }); });
}

void TfrmCompare::ScheduleChanged(TfrmSchedule* Window) {
  // The column is looked up by its window on every change, since an index kept from the time of
  // adding would be wrong after a removal.
  for (size_t I = 0; I < Windows.size(); ++I) {
    if (Windows[I].data() != Window) continue;
    try {
      // The old figures are replaced only if CompareLoanOf returns; when it throws, the assignment
      // does not take place.
      Loans[I] = CompareLoanOf(Window->Setup());
    } catch (const EScheduleError&) {
      // The window took a setup the comparison cannot work out: its column keeps the last one.
      return;
    }
    Show();
    // One match is enough, as Holds is asked before a window is put into a column and so no window
    // has two.
    return;
  }
}

void TfrmCompare::RemoveLoan(int Index) {
  // Also catches the -1 that ChosenColumn gives when no cell is current.
  if (Index < 0 || Index >= Count()) return;
  // Without this, adding the same window again would leave two connections, and each change would
  // be worked out twice. A window already destroyed has taken its connections with it.
  if (TfrmSchedule* W = Windows[static_cast<size_t>(Index)]) disconnect(W, nullptr, this, nullptr);
  // The three erasures belong together. With Ref 2, removing column 0 then makes Ref 1, which is
  // the same loan at its new place.
  Loans.erase(Loans.begin() + Index);
  Windows.erase(Windows.begin() + Index);
  Files.erase(Files.begin() + Index);
  // The reference stays the same loan; its own removal makes the first one the reference.
  if (Index == Ref)
    Ref = 0;
  else if (Index < Ref)
    --Ref;
  Show();
}

void TfrmCompare::SetReference(int Index) {
  // Choosing the present reference again does nothing, which saves rebuilding the table and the
  // charts.
  if (Index < 0 || Index >= Count() || Index == Ref) return;
  Ref = Index;
  Show();
}

int TfrmCompare::ChosenColumn() const {
  const QModelIndex Current = Ui.grdCompare->currentIndex();
  // The column is checked against Count because a loan may just have been erased while the model
  // still has its column.
  return Current.isValid() && Current.column() < Count() ? Current.column() : -1;
}

// ---------------------------------------------------------------- what is shown

void TfrmCompare::Show() {
  // With no loans the upper bound would be -1; std::max keeps it at 0, so the clamp is valid and
  // Ref becomes 0.
  Ref = std::clamp(Ref, 0, std::max(0, Count() - 1));
  const int Chosen = ChosenColumn();
  // Read before SetRows replaces the model's contents. Afterwards only its row number is used, to
  // make a fresh index.
  const QModelIndex Current = Ui.grdCompare->currentIndex();
  FModel->SetRows(ComparisonRows(Loans, Ref, Loc), Count(), Ref);
  // The cell chosen stays chosen where it still is.
  if (Current.isValid() && Current.row() < FModel->rowCount() && Chosen >= 0 && Chosen < Count())
    Ui.grdCompare->setCurrentIndex(FModel->index(Current.row(), Chosen));
  Ui.grdCompare->resizeColumnsToContents();
  Ui.grdCompare->resizeRowsToContents();
  // The widths are taken right after the columns were fitted to their texts, before any spare room
  // is added. SizeColumns always starts from these, so repeated resizing does not make the columns
  // grow.
  ContentWidths.clear();
  for (int C = 0; C < Count(); ++C) ContentWidths.push_back(std::max(Ui.grdCompare->columnWidth(C), 150));
  SizeColumns();

  {
    // Clearing and refilling the list changes its current entry several times; the blocker keeps
    // the box silent until the reference is set again.
    const QSignalBlocker Quiet(Ui.cbReference);
    Ui.cbReference->clear();
    for (int I = 0; I < Count(); ++I)
      Ui.cbReference->addItem(LoanLetter(I) + QStringLiteral(": ") +
                              CaseWords(Loans[static_cast<size_t>(I)].Setup, Loc));
    Ui.cbReference->setCurrentIndex(Count() > 0 ? Ref : -1);
  }
  Ui.cbReference->setEnabled(Count() > 1);
  Ui.btnRemove->setEnabled(ChosenColumn() >= 0);
  Ui.btnAdd->setEnabled(Count() < kMostCompared);
  // Decides about the hint alone. A single loan can already be copied, exported and printed, so
  // those buttons ask only for one.
  const bool Enough = Count() >= kFewestCompared;
  Ui.btnCopy->setEnabled(Count() > 0);
  Ui.btnExportCsv->setEnabled(Count() > 0);
  Ui.btnPrint->setEnabled(Hub.Context().Printing != nullptr && Count() > 0);
  if (Count() == 0)
    Ui.lblHint->setText(QStringLiteral(
        "No loans to compare yet. Open the schedule of each loan (File \u203a Amortization Schedule, or a "
        "double click on a grid cell), then add it here with Add, or press Compare... in its window."));
  else if (!Enough)
    Ui.lblHint->setText(QStringLiteral(
        "Add another loan to compare with this one: Add lists the schedule windows that are open."));
  Ui.lblHint->setVisible(!Enough);

  // Declared outside the try, so a failure leaves an empty list: the sentences are hidden and both
  // charts are still drawn.
  std::vector<CostCrossing> Crossings;
  try {
    Crossings = CostCrossings(Loans, Ref);
  } catch (const EScheduleError&) {
    // Dates beyond the calendar: no crossing to tell.
  }
  QStringList Words;
  for (const CostCrossing& C : Crossings) Words << C.Words;
  Ui.lblCrossings->setText(Words.join(QLatin1Char('\n')));
  Ui.lblCrossings->setVisible(!Words.isEmpty());
  Ui.chtBalances->SetData(BalanceChartOf(Loans, Loc));
  // Gets the crossings worked out above, so the chart and the sentences agree.
  Ui.chtCosts->SetData(CostChartOf(Loans, Crossings, Ref, Loc));
}

void TfrmCompare::SizeColumns() {
  // As wide as their texts, the room the table has to spare shared out among them.
  int Used = 0;
  for (int W : ContentWidths) Used += W;
  // Never negative: columns wider than the viewport keep their content widths and the table
  // scrolls. Three columns of 150 in a viewport of 600 leave 150 to spare, so each becomes 200.
  const int Spare = ContentWidths.empty() ? 0 : std::max(0, Ui.grdCompare->viewport()->width() - Used);
  for (size_t C = 0; C < ContentWidths.size(); ++C)
    Ui.grdCompare->setColumnWidth(static_cast<int>(C),
                                  ContentWidths[C] + Spare / static_cast<int>(ContentWidths.size()));
}

bool TfrmCompare::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == Ui.grdCompare->viewport() && Event->type() == QEvent::Resize) SizeColumns();
  // The event is only observed and goes on to the base class, so the table still handles its own
  // resize.
  return QWidget::eventFilter(Watched, Event);
}

void TfrmCompare::showEvent(QShowEvent* Event) {
  // Sized once, for the loans it opens with.
  if (!Sized) {
    // A window hidden and shown again keeps the size the user gave it.
    Sized = true;
    FitScreen();
  }
  QWidget::showEvent(Event);
}

void TfrmCompare::ShowHeaderMenu(const QPoint& Pos) {
  // Beyond the last column this is -1, and no menu opens there.
  const int Column = Ui.grdCompare->horizontalHeader()->logicalIndexAt(Pos);
  if (Column < 0 || Column >= Count()) return;
  QMenu Menu(this);
  QAction* Reference = Menu.addAction(QStringLiteral("Compare the Others with %1").arg(LoanLetter(Column)));
  Reference->setEnabled(Column != Ref);
  QAction* Remove = Menu.addAction(QStringLiteral("Remove %1").arg(LoanLetter(Column)));
  QAction* Window = Menu.addAction(QStringLiteral("Show Its Schedule"));
  // A loan whose window has closed, and which has no file, has nothing left to show.
  Window->setEnabled(WindowOf(Column) != nullptr || !FileOf(Column).isEmpty());
  // exec waits until the menu closes and returns null if nothing was picked, which matches none of
  // the three actions.
  QAction* Chosen = Menu.exec(Ui.grdCompare->horizontalHeader()->mapToGlobal(Pos));
  if (Chosen == Reference) SetReference(Column);
  if (Chosen == Remove) RemoveLoan(Column);
  if (Chosen == Window) ShowScheduleOf(Column);
}

void TfrmCompare::ShowScheduleOf(int Column) {
  if (TfrmSchedule* W = WindowOf(Column)) {
    W->show();
    W->raise();
    W->activateWindow();
    return;
  }
  const QString File = FileOf(Column);
  if (File.isEmpty()) return;
  // Reached only for a loan from a file. A null result means no window opened; a window that
  // another column already holds is left to that column.
  TfrmSchedule* W = Hub.OpenLoanFile(File);
  if (!W || Holds(W)) return;
  const auto At = static_cast<size_t>(Column);
  // The column turns from a file's into a window's: the path is cleared, later changes are
  // followed, and the figures are worked out at once from the window's setup, which takes the
  // place of the one read from the file.
  Windows[At] = W;
  Files[At].clear();
  Follow(At);
  ScheduleChanged(W);
}

// ---------------------------------------------------------------- handlers

void TfrmCompare::mnuAddShow() {
  // Built anew at each opening, so windows opened, closed or renamed since are listed as they are
  // now.
  Ui.mnuAdd->clear();
  const QList<TfrmSchedule*> Open = Hub.Schedules();
  for (TfrmSchedule* W : Open) {
    QAction* Item = Ui.mnuAdd->addAction(CaseWords(W->Setup(), Loc));
    Item->setObjectName(QStringLiteral("mnuAddSchedule"));
    if (Holds(W)) {
      // Compared already: shown, so the list is of every window.
      Item->setEnabled(false);
      Item->setText(Item->text() + QStringLiteral(" (compared)"));
    }
    // The window may be destroyed before the entry is chosen; the QPointer is then null and the
    // click does nothing.
    QPointer<TfrmSchedule> Target(W);
    Guard.Wire(Item, &QAction::triggered, [this, Target] {
      if (Target) AddSchedule(Target);
    });
  }
  if (Open.isEmpty()) {
    QAction* None = Ui.mnuAdd->addAction(QStringLiteral("No schedule window is open"));
    None->setEnabled(false);
  }
  Ui.mnuAdd->addSeparator();
  QAction* FromFile = Ui.mnuAdd->addAction(QStringLiteral("Loan &File..."));
  FromFile->setObjectName(QStringLiteral("mnuAddLoanFile"));
  Guard.Wire(FromFile, &QAction::triggered, this, &TfrmCompare::mnuAddLoanFileClick);
}

void TfrmCompare::mnuAddLoanFileClick() {
  const QString File = AskOpenFile(this, QStringLiteral("Add Loan File"), kLoanFiles);
  if (!File.isEmpty()) AddLoanFile(File);
}

// With no cell chosen this passes -1, which RemoveLoan ignores.
void TfrmCompare::btnRemoveClick() { RemoveLoan(ChosenColumn()); }

void TfrmCompare::cbReferenceChange() { SetReference(Ui.cbReference->currentIndex()); }

QString TfrmCompare::FileName() const { return kTitle; }

QByteArray TfrmCompare::CsvBytes() const { return ComparisonCsv(Loans, Ref, Loc); }

QString TfrmCompare::ClipboardText() const { return ComparisonText(Loans, Ref, Loc); }

ScheduleReport TfrmCompare::Report() const {
  ScheduleReport R = ComparisonReportOf(Loans, Ref, Loc);
  // Crossings that cannot be worked out leave the list empty, and the report goes without their
  // sentences but keeps its table and charts.
  std::vector<CostCrossing> Crossings;
  try {
    Crossings = CostCrossings(Loans, Ref);
  } catch (const EScheduleError&) {
  }
  // The charts side by side, then where the costs cross, in words.
  if (!Loans.empty()) {
    // A block is a height and a function that fills a band of that height. The chart data and the
    // locale are captured by value, so drawing does not depend on the window's loans staying as
    // they are.
    R.FirstPageBlocks.push_back(
        {kPrintedChartHeight + 8,
         [Balances = BalanceChartOf(Loans, Loc), Costs = CostChartOf(Loans, Crossings, Ref, Loc),
          Locale = Loc](PreparedPage& Page, const QRectF& Band) {
           // Two equal halves with 12 between them: a band 732 wide gives 360 each, and the second
           // chart starts 372 from the left.
           const double Half = (Band.width() - 12) / 2;
           // Points into the function's own captured copies, good for the length of this call.
           const std::pair<const char*, const CompareChartData*> Charts[] = {{"imgBalances", &Balances},
                                                                             {"imgCosts", &Costs}};
           for (int I = 0; I < 2; ++I) {
             PageItem Item;
             Item.Kind = PageItem::ItemKind::Drawing;
             Item.Name = QString::fromLatin1(Charts[I].first);
             Item.Rect = QRectF(Band.left() + I * (Half + 12), Band.top(), Half, kPrintedChartHeight);
             // Copies the chart's data once more, because the item is kept on the page and drawn
             // after this function has returned.
             Item.Draw = [Data = *Charts[I].second, Locale](QPainter& Painter, const QRectF& Box) {
               DrawCompareChart(Painter, Box, Data, CompareChartColours::Paper(), kPrintedChartFontPx,
                                Locale);
             };
             Page.Items.push_back(Item);
           }
         }});
  }
  if (!Crossings.empty()) {
    QStringList Words;
    for (const CostCrossing& C : Crossings) Words << C.Words;
    // The height must fit the lines placed below: one kLineHeight for each sentence, and 8 to part
    // the block from what follows.
    R.FirstPageBlocks.push_back(
        {static_cast<double>(Words.size()) * SchedulePages::kLineHeight + 8,
         [Words](PreparedPage& Page, const QRectF& Band) {
           for (int I = 0; I < Words.size(); ++I) {
             PageItem Item;
             Item.Kind = PageItem::ItemKind::Text;
             Item.Name = QStringLiteral("lblCrossing%1").arg(I + 1);
             Item.Rect = QRectF(Band.left(), Band.top() + I * SchedulePages::kLineHeight, Band.width(), 16);
             Item.Text = Words[I];
             Item.FontPx = 12;
             Item.Align = Qt::AlignLeft | Qt::AlignVCenter;
             Item.Clip = true;
             Page.Items.push_back(Item);
           }
         }});
  }
  return R;
}

PreparedPages TfrmCompare::PreparePages(QSizeF PageSize, const QDateTime& Now) const {
  return SchedulePages::Prepare(Report(), PageSize, Now);
}

void TfrmCompare::btnCopyClick() { QGuiApplication::clipboard()->setText(ClipboardText()); }

void TfrmCompare::btnExportCsvClick() { parts::ExportCsv(this, FileName(), CsvBytes()); }

void TfrmCompare::btnPrintClick() {
  ChartPrinting* Printing = Hub.Context().Printing;
  if (!Printing || Loans.empty()) return;
  // The pages are laid out when the paper's size is known, and again for another size. Each time
  // the report is built from the loans as they are then.
  parts::Print(*Printing, this, FileName(),
               [this](const QSizeF& Paper) { return PreparePages(Paper, QDateTime::currentDateTime()); });
}

void TfrmCompare::btnHelpClick() {
  if (Hub.Context().Help) Hub.Context().Help(kHelpContext);
}

// Deletes the window too, through WA_DeleteOnClose, so nothing may touch it once control is back
// in the event loop.
void TfrmCompare::btnCloseClick() { close(); }

}  // namespace quorbel
