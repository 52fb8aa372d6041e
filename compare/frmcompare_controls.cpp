/*
 * Builds the widgets of two windows, the loan comparison and the refinance calculation, and lays
 * them out. Each of the two functions takes a bare window, creates its controls as children of it
 * and leaves pointers to them in the caller's struct, so Qt's parent chain deletes them and the
 * struct owns nothing. Within a function the order matters: fields come before the captions that
 * refer to them, panes before their splitter settings, and the tab order last, when every control
 * exists. No signals are connected and no figures are filled in here. Each function installs the
 * window's top layout, so it must run once, on a window that has none.
 */
#include "compare/frmcompare_controls.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

#include "compare/comparechart.h"
#include "compare/comparemodel.h"
#include "engine/refinance.h"
#include "engine/schedule.h"
#include "schedule/windowparts.h"
#include "widgets/numedit.h"
#include "widgets/radiogroup.h"

namespace quorbel {
namespace {

using parts::Button;
using parts::Caption;
using parts::Choice;
using parts::Text;
using parts::Value;

// Gives the numeric fields of the refinance window their common settings. Decimals goes to the
// constructor and Digits to the limit on integer digits: the interest rate asks for 3 and 3, the
// term in months for 0 and 3. Parent owns the field that is returned.
TFnpNumericEdit* NumberEdit(QWidget* Parent, const char* Name, const NumberLocale& Locale,
                            const QString& Accessible, int Decimals, int Digits) {
  auto* E = new TFnpNumericEdit(Locale, Decimals, Parent);
  E->setObjectName(QString::fromLatin1(Name));
  E->SetIntegerDigits(Digits);
  E->setAlignment(Qt::AlignRight);
  E->setAccessibleName(Accessible);
  return E;
}

}  // namespace

// ---------------------------------------------------------------- the comparison

void CreateCompareControls(QWidget& Window, const NumberLocale& Locale, CompareControls& Ui) {
  Ui.btnAdd = Button(&Window, "btnAdd", QStringLiteral("&Add"));
  // QPushButton::setMenu does not take ownership, so the button is made the menu's parent to have
  // it deleted along with it. The menu is still empty here.
  Ui.mnuAdd = new QMenu(Ui.btnAdd);
  Ui.mnuAdd->setObjectName(QStringLiteral("mnuAdd"));
  Ui.btnAdd->setMenu(Ui.mnuAdd);
  Ui.btnAdd->setToolTip(QStringLiteral("Adds the loan of an open schedule window or of a loan file"));
  Ui.btnRemove = Button(&Window, "btnRemove", QStringLiteral("&Remove"));
  Ui.btnRemove->setToolTip(
      QStringLiteral("Takes the chosen loan out of the comparison; its window stays open"));
  // The list starts empty because its entries depend on the loans being compared. The box must
  // exist before the next line, which hands it to its caption.
  Ui.cbReference = Choice(&Window, "cbReference", {}, QStringLiteral("Compare with"));
  auto* lblReference = Caption(&Window, "lblReference", QStringLiteral("Compare &with:"), Ui.cbReference);

  Ui.grdCompare = new QTableView(&Window);
  Ui.grdCompare->setObjectName(QStringLiteral("grdCompare"));
  Ui.grdCompare->setAccessibleName(QStringLiteral("Comparison"));
  // A view does not own its item delegate; the table as parent is what deletes it.
  Ui.grdCompare->setItemDelegate(new TCompareDelegate(Ui.grdCompare));
  // At most one cell is selected at a time, and as each loan is a column, the cell's column is
  // enough to tell which loan is meant.
  Ui.grdCompare->setSelectionMode(QAbstractItemView::SingleSelection);
  Ui.grdCompare->setSelectionBehavior(QAbstractItemView::SelectItems);
  Ui.grdCompare->setWordWrap(true);
  // With fixed sections the user cannot drag the column widths, and Qt does not adjust them to the
  // contents: they change only when code sets them. The row heights below are treated alike.
  Ui.grdCompare->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // The header then emits customContextMenuRequested rather than showing a menu itself, so nothing
  // appears until that signal is connected.
  Ui.grdCompare->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
  Ui.grdCompare->horizontalHeader()->setHighlightSections(true);
  Ui.grdCompare->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  Ui.grdCompare->verticalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  Ui.lblHint = new QLabel(&Window);
  Ui.lblHint->setObjectName(QStringLiteral("lblHint"));
  Ui.lblHint->setWordWrap(true);

  // Both charts and the text beneath them share this one parent, so the splitter moves them as a
  // single pane.
  auto* Charts = new QWidget(&Window);
  Charts->setObjectName(QStringLiteral("Panel1"));
  // The charts hold on to Locale by reference, so the caller must pass an object that outlives
  // them, never a temporary.
  Ui.chtBalances = new TCompareChart(Locale, Charts);
  Ui.chtBalances->setObjectName(QStringLiteral("chtBalances"));
  Ui.chtBalances->setAccessibleName(QStringLiteral("Balance still owed"));
  Ui.chtCosts = new TCompareChart(Locale, Charts);
  Ui.chtCosts->setObjectName(QStringLiteral("chtCosts"));
  Ui.chtCosts->setAccessibleName(QStringLiteral("Cost so far"));
  Ui.lblCrossings = new QLabel(Charts);
  Ui.lblCrossings->setObjectName(QStringLiteral("lblCrossings"));
  Ui.lblCrossings->setWordWrap(true);
  Ui.lblCrossings->setTextInteractionFlags(Qt::TextSelectableByMouse);
  Ui.lblCrossings->setAccessibleName(QStringLiteral("Where the costs cross"));
  auto* ChartRow = new QHBoxLayout;
  ChartRow->addWidget(Ui.chtBalances, 1);
  ChartRow->addWidget(Ui.chtCosts, 1);
  auto* ChartColumn = new QVBoxLayout(Charts);
  // The outer layout already has margins; without zero here the pane would be indented a second
  // time against the buttons.
  ChartColumn->setContentsMargins(0, 0, 0, 0);
  ChartColumn->addLayout(ChartRow, 1);
  ChartColumn->addWidget(Ui.lblCrossings);

  auto* TablePane = new QWidget(&Window);
  TablePane->setObjectName(QStringLiteral("Panel2"));
  auto* TableColumn = new QVBoxLayout(TablePane);
  TableColumn->setContentsMargins(0, 0, 0, 0);
  TableColumn->addWidget(Ui.lblHint);
  TableColumn->addWidget(Ui.grdCompare, 1);

  Ui.Splitter1 = new QSplitter(Qt::Vertical, &Window);
  Ui.Splitter1->setObjectName(QStringLiteral("Splitter1"));
  // Neither pane can be dragged shut; each stops at its minimum size.
  Ui.Splitter1->setChildrenCollapsible(false);
  Ui.Splitter1->addWidget(TablePane);
  Ui.Splitter1->addWidget(Charts);
  // The indexes refer to panes already added, so these calls must follow addWidget. Qt weighs the
  // factors with each pane's initial size, so 3 to 2 favours the table but is not an exact split
  // of the height.
  Ui.Splitter1->setStretchFactor(0, 3);
  Ui.Splitter1->setStretchFactor(1, 2);

  // The letters after the ampersands are distinct across this window: A, R, W, C, V, P, L and O.
  // With a letter used twice, Alt and that letter would only move between the two controls instead
  // of pressing one.
  Ui.btnCopy = Button(&Window, "btnCopy", QStringLiteral("&Copy"));
  Ui.btnExportCsv = Button(&Window, "btnExportCsv", QStringLiteral("Export CS&V..."));
  Ui.btnPrint = Button(&Window, "btnPrint", QStringLiteral("&Print..."));
  Ui.btnHelp = Button(&Window, "btnHelp", QStringLiteral("He&lp"));
  Ui.btnClose = Button(&Window, "btnClose", QStringLiteral("Cl&ose"));

  auto* Top = new QHBoxLayout;
  Top->addWidget(Ui.btnAdd);
  Top->addWidget(Ui.btnRemove);
  Top->addSpacing(16);
  Top->addWidget(lblReference);
  Top->addWidget(Ui.cbReference);
  Top->addStretch(1);
  auto* Commands = new QHBoxLayout;
  Commands->addWidget(Ui.btnCopy);
  Commands->addWidget(Ui.btnExportCsv);
  Commands->addWidget(Ui.btnPrint);
  Commands->addStretch(1);
  Commands->addWidget(Ui.btnHelp);
  Commands->addWidget(Ui.btnClose);
  auto* Outer = new QVBoxLayout(&Window);
  Outer->addLayout(Top);
  Outer->addWidget(Ui.Splitter1, 1);
  Outer->addLayout(Commands);

  const QList<QWidget*> Order = {Ui.btnAdd,       Ui.btnRemove, Ui.cbReference, Ui.grdCompare, Ui.btnCopy,
                                 Ui.btnExportCsv, Ui.btnPrint,  Ui.btnHelp,     Ui.btnClose};
  // Each step links a control to the one before it, hence the start at 1: nine controls take eight
  // calls. A new control belongs in the list at its place on screen.
  for (int I = 1; I < Order.size(); ++I) QWidget::setTabOrder(Order[I - 1], Order[I]);
}

// ---------------------------------------------------------------- the refinance

void CreateRefinanceControls(QWidget& Window, const NumberLocale& Locale, RefinanceControls& Ui) {
  Ui.grpFrom = new QGroupBox(QStringLiteral("The loan now"), &Window);
  Ui.grpFrom->setObjectName(QStringLiteral("grpFrom"));
  Ui.edtFromPayment = NumberEdit(Ui.grpFrom, "edtFromPayment", Locale, QStringLiteral("From payment"), 0, 6);
  Ui.lblFrom = new QLabel(Ui.grpFrom);
  Ui.lblFrom->setObjectName(QStringLiteral("lblFrom"));
  Ui.lblFrom->setAccessibleName(QStringLiteral("Its date and what is still owed"));
  Ui.lblFrom->setTextInteractionFlags(Qt::TextSelectableByMouse);
  auto* From = new QGridLayout(Ui.grpFrom);
  From->addWidget(
      Caption(Ui.grpFrom, "Label1", QStringLiteral("Refinance from &payment:"), Ui.edtFromPayment), 0, 0);
  From->addWidget(Ui.edtFromPayment, 0, 1);
  From->addWidget(Ui.lblFrom, 1, 0, 1, 2);
  From->setColumnStretch(0, 1);

  Ui.grpOffer = new QGroupBox(QStringLiteral("The new loan"), &Window);
  Ui.grpOffer->setObjectName(QStringLiteral("grpOffer"));
  Ui.edtNewRate = NumberEdit(Ui.grpOffer, "edtNewRate", Locale, QStringLiteral("Interest rate"), 3, 3);
  Ui.edtNewTerm = NumberEdit(Ui.grpOffer, "edtNewTerm", Locale, QStringLiteral("Term in months"), 0, 3);
  QStringList Plans, Compounds;
  // Both lists are filled in the order of their choices arrays, so a position in the box can be
  // turned back into a value only through the same array.
  for (PaymentFrequency F : kFrequencyChoices) Plans << Text(FrequencyName(F));
  for (Compounding C : kCompoundingChoices) Compounds << Text(CompoundingName(C));
  Ui.cbNewFrequency = Choice(Ui.grpOffer, "cbNewFrequency", Plans, QStringLiteral("Payments"));
  Ui.cbNewCompounding =
      Choice(Ui.grpOffer, "cbNewCompounding", Compounds, QStringLiteral("Interest compounds"));
  Ui.edtPoints = NumberEdit(Ui.grpOffer, "edtPoints", Locale, QStringLiteral("Points"), 3, 2);
  Ui.edtFees = new TNumEdit(Locale, Ui.grpOffer);
  Ui.edtFees->setObjectName(QStringLiteral("edtFees"));
  Ui.edtFees->SetSignificantDigits(18);
  Ui.edtFees->setAlignment(Qt::AlignRight);
  Ui.edtFees->setAccessibleName(QStringLiteral("Fees"));
  QStringList Ways;
  for (RefinanceCosts C : kRefinanceCostsChoices) Ways << Text(RefinanceCostsName(C));
  // The first two texts are replaced by position to give them shortcut letters. This needs at
  // least two entries in kRefinanceCostsChoices, cash first and the loan second; reordering that
  // array would put the wrong words beside a choice.
  Ways[0] = QStringLiteral("Paid in &cash");
  Ways[1] = QStringLiteral("Added to the lo&an");
  Ui.rgCosts = new TRadioGroup(Ways, 1, Ui.grpOffer);
  Ui.rgCosts->setObjectName(QStringLiteral("rgCosts"));
  Ui.rgCosts->setTitle(QStringLiteral("Points and fees"));
  Ui.rgCosts->setAccessibleName(QStringLiteral("Points and fees"));
  Ui.rgCosts->SetItemIndex(0);
  // Room for two buttons, the title line and 18 pixels of frame and spacing: with buttons 20 high
  // and a font height of 16 that makes 40 + 16 + 18 = 74. A third choice would need the factor
  // raised.
  Ui.rgCosts->setMinimumHeight(2 * Ui.rgCosts->Button(0)->sizeHint().height() +
                               Ui.rgCosts->fontMetrics().height() + 18);
  auto* Offer = new QGridLayout(Ui.grpOffer);
  const std::pair<const char*, QString> Captions[] = {
      {"Label2", QStringLiteral("Interest &rate (%):")}, {"Label3", QStringLiteral("&Term (months):")},
      {"Label4", QStringLiteral("&How often:")},         {"Label5", QStringLiteral("Interest compoun&ds:")},
      {"Label6", QStringLiteral("Poi&nts (%):")},        {"Label7", QStringLiteral("&Fees:")}};
  QWidget* const Fields[] = {Ui.edtNewRate,       Ui.edtNewTerm, Ui.cbNewFrequency,
                             Ui.cbNewCompounding, Ui.edtPoints,  Ui.edtFees};
  // Captions and Fields are matched by index, so entry 4 puts the points caption beside edtPoints.
  // A further field means extending both arrays, this bound and the row of rgCosts below, which
  // takes row 6 right after rows 0 to 5.
  for (int I = 0; I < 6; ++I) {
    Offer->addWidget(Caption(Ui.grpOffer, Captions[I].first, Captions[I].second, Fields[I]), I, 0);
    Offer->addWidget(Fields[I], I, 1);
  }
  Offer->addWidget(Ui.rgCosts, 6, 0, 1, 2);
  Offer->setColumnStretch(0, 1);

  Ui.grpResult = new QGroupBox(QStringLiteral("Refinancing against keeping the loan"), &Window);
  Ui.grpResult->setObjectName(QStringLiteral("grpResult"));
  auto* Result = new QGridLayout(Ui.grpResult);
  int Row = 0;
  // Adds one caption and figure to the result grid and moves Row on. Label is a reference to the
  // pointer in Ui, which is how the new label reaches the caller. Text hides parts::Text inside
  // the lambda.
  const auto Line = [&](const char* CaptionName, const QString& Text, QLabel*& Label, const char* Name,
                        QLabel** CaptionOut = nullptr) {
    QLabel* C = Caption(Ui.grpResult, CaptionName, Text);
    // The copy is needed because remove changes the string in place; "Break-even:" is passed on as
    // "Break-even".
    Label = Value(Ui.grpResult, Name, QString(Text).remove(QLatin1Char(':')));
    Result->addWidget(C, Row, 0);
    Result->addWidget(Label, Row, 1);
    if (CaptionOut) *CaptionOut = C;
    ++Row;
  };
  Line("Label8", QStringLiteral("Payment now:"), Ui.lblOldPayment, "lblOldPayment");
  Line("Label9", QStringLiteral("New payment:"), Ui.lblNewPayment, "lblNewPayment");
  Line("Label10", QStringLiteral("Change in the payment:"), Ui.lblPaymentChange, "lblPaymentChange");
  // The only line whose caption is kept as well, so that its wording can be changed later.
  Line("Label11", QStringLiteral("Paid at closing:"), Ui.lblClosing, "lblClosing", &Ui.lblClosingCaption);
  Line("Label12", QStringLiteral("Break-even:"), Ui.lblBreakEven, "lblBreakEven");
  Line("Label13", QStringLiteral("Interest, keeping the loan:"), Ui.lblOldInterest, "lblOldInterest");
  Line("Label14", QStringLiteral("Interest of the new loan:"), Ui.lblNewInterest, "lblNewInterest");
  Line("Label15", QStringLiteral("Total cost, keeping the loan:"), Ui.lblKeepCost, "lblKeepCost");
  Line("Label16", QStringLiteral("Total cost, refinancing:"), Ui.lblRefinanceCost, "lblRefinanceCost");
  Ui.lblVerdict = new QLabel(Ui.grpResult);
  Ui.lblVerdict->setObjectName(QStringLiteral("lblVerdict"));
  Ui.lblVerdict->setWordWrap(true);
  Ui.lblVerdict->setTextInteractionFlags(Qt::TextSelectableByMouse);
  Ui.lblVerdict->setAccessibleName(QStringLiteral("Whether refinancing pays"));
  // A word-wrapped label can be squeezed very narrow and grow tall instead; the minimum width
  // prevents that.
  Ui.lblVerdict->setMinimumWidth(300);
  Result->addWidget(Ui.lblVerdict, Row, 0, 1, 2);
  // After nine lines Row is 9: the verdict stands there, and the empty row 10 takes the spare
  // height, keeping the figures together at the top.
  Result->setRowStretch(Row + 1, 1);
  Result->setColumnStretch(1, 1);

  Ui.btnOpenSchedule = Button(&Window, "btnOpenSchedule", QStringLiteral("Open as &Schedule"));
  Ui.btnOpenSchedule->setToolTip(QStringLiteral("Opens the new loan in a schedule window of its own"));
  Ui.btnAddToComparison = Button(&Window, "btnAddToComparison", QStringLiteral("Add to Co&mparison"));
  Ui.btnAddToComparison->setToolTip(
      QStringLiteral("Opens the new loan's schedule and compares it with this loan"));
  Ui.btnHelp = Button(&Window, "btnHelp", QStringLiteral("He&lp"));
  Ui.btnClose = Button(&Window, "btnClose", QStringLiteral("Cl&ose"));

  auto* Inputs = new QVBoxLayout;
  Inputs->addWidget(Ui.grpFrom);
  Inputs->addWidget(Ui.grpOffer);
  Inputs->addStretch(1);
  auto* Body = new QHBoxLayout;
  Body->addLayout(Inputs);
  Body->addWidget(Ui.grpResult, 1);
  auto* Commands = new QHBoxLayout;
  Commands->addWidget(Ui.btnOpenSchedule);
  Commands->addWidget(Ui.btnAddToComparison);
  Commands->addStretch(1);
  Commands->addWidget(Ui.btnHelp);
  Commands->addWidget(Ui.btnClose);
  auto* Outer = new QVBoxLayout(&Window);
  Outer->addLayout(Body, 1);
  Outer->addLayout(Commands);

  // The radio buttons are listed one by one rather than as their group, so both must exist by now.
  const QList<QWidget*> Order = {Ui.edtFromPayment,  Ui.edtNewRate,         Ui.edtNewTerm,
                                 Ui.cbNewFrequency,  Ui.cbNewCompounding,   Ui.edtPoints,
                                 Ui.edtFees,         Ui.rgCosts->Button(0), Ui.rgCosts->Button(1),
                                 Ui.btnOpenSchedule, Ui.btnAddToComparison, Ui.btnHelp,
                                 Ui.btnClose};
  for (int I = 1; I < Order.size(); ++I) QWidget::setTabOrder(Order[I - 1], Order[I]);
}

}  // namespace quorbel
