/*
 * Builds the widgets of the schedule window, lays them out and leaves pointers to them in a
 * ScheduleControls, through which the window later reads and fills them. CreateScheduleControls is
 * the one entry: it fills the left pane group by group, then makes the totals, the tabbed pages
 * and the command buttons, and sets the tab order last, when the widgets it names exist. Small
 * factories give edits, lists and tables their common look. Nothing is connected to a handler
 * here, and no figure of a loan is shown yet. The edits are handed the caller's NumberLocale,
 * which has to live as long as they do.
 */
#include "schedule/frmschedule_controls.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QValidator>

#include "engine/schedule.h"
#include "schedule/chartpage.h"
#include "schedule/paymentparts.h"
#include "schedule/schedulesetup.h"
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

// An amount of money of zero or more up to the main window's cap: digits, the money
// separators, blanks and the currency symbol, at most Digits digits before the decimals. A letter or a minus
// sign is refused as it is typed; whether the text is an amount is told when the field is left.
class TAmountInputValidator : public QValidator {
 public:
  // Digits is copied at this point, so a later change to the edit's own digit limit does not reach
  // the validator. Empty tells whether a blank text counts as finished.
  TAmountInputValidator(const NumberLocale& Locale, int Digits, bool Empty, QObject* Parent)
      : QValidator(Parent), Loc(Locale), MaxDigits(Digits), EmptyOk(Empty) {}

  // Works in two stages. The scan refuses characters that cannot belong to an amount and counts
  // the digits before the decimals; ParseAmount then judges the text as a whole. A line edit drops
  // a keystroke that gives Invalid but keeps one that gives Intermediate, so half-typed text has
  // to come out as Intermediate or it could not be finished.
  State validate(QString& Input, int&) const override {
    // Blanks alone count as empty too. Without EmptyOk a blank text goes on through the scan,
    // which finds nothing to refuse, and ParseAmount decides.
    if (EmptyOk && Input.trimmed().isEmpty()) return Acceptable;
    QString Rest = Input;
    // Taken out before the scan because a symbol made of letters would be refused as letters. It
    // is removed wherever it stands in the text; ParseAmount still gets the text with the symbol
    // in it. The test for an empty symbol covers locales that have none.
    if (!Loc.CurrencySymbol.empty()) Rest.remove(QString::fromStdString(Loc.CurrencySymbol));
    const QString Decimal = QString::fromStdString(Loc.MonDecimalSeparator);
    const QString Thousands = QString::fromStdString(Loc.MonThousandSeparator);
    // With a comma for thousands and a point for decimals, "1,234.56" counts 4 digits: the comma
    // adds none, and 5 and 6 come after SeenDecimal is set. Leading zeros count like other digits.
    int Digits = 0;
    bool SeenDecimal = false;
    for (qsizetype I = 0; I < Rest.size();) {
      // isDigit() is also true for the digits of other scripts. The limit of 128 lets through 0 to
      // 9 alone.
      if (Rest[I].isDigit() && Rest[I].unicode() < 128) {
        if (!SeenDecimal) ++Digits;
        ++I;
      } else if (!Decimal.isEmpty() && QStringView(Rest).mid(I, Decimal.size()) == Decimal) {
        // A second decimal separator is not refused by the scan; it leaves SeenDecimal as it is.
        // Because this test comes before that for thousands, a string used for both is taken as
        // the decimal separator.
        SeenDecimal = true;
        I += Decimal.size();
      } else if (!Thousands.isEmpty() && QStringView(Rest).mid(I, Thousands.size()) == Thousands) {
        // Where the separator stands is not looked at, so "12,34" passes the scan as well. That
        // keeps a number editable while digits are put in or taken out in the middle of it.
        I += Thousands.size();
      } else if (Rest[I].isSpace() || (Rest[I] == QLatin1Char('\'') && Thousands == QString(QChar(0x2019)))) {
        // Swiss keyboards type the ASCII apostrophe for the typographic one.
        ++I;
      } else {
        return Invalid;
      }
    }
    // Checked before parsing, so text with too many digits is refused whatever its value, even
    // when the extra ones are leading zeros.
    if (Digits > MaxDigits) return Invalid;
    long double Value = 0;
    // What passed the scan but is no amount as it stands remains in the field as unfinished. The
    // scan has already refused a typed minus sign; the test of Value keeps a negative result from
    // being accepted all the same.
    if (!TNumEdit::ParseAmount(Input, Loc, &Value) || Value < 0) return Intermediate;
    // The cap is on the value, as in the main window.
    return Value > TNumEdit::kMaxAmount ? Invalid : Acceptable;
  }

 private:
  // A reference, not a copy: the locale must outlive the validator, and so the edit that owns it.
  // The window keeps its own locale as its first member for this.
  const NumberLocale& Loc;
  int MaxDigits;
  bool EmptyOk;
};

// Empty: nothing typed is none, as the field's placeholder says.
TNumEdit* AmountEdit(QWidget* Parent, const char* Name, const NumberLocale& Locale, const QString& Accessible,
                     bool Empty = false) {
  // The validator is made a child of the edit because setValidator() does not take ownership; this
  // way both go together. Without Empty the field has neither the placeholder nor the leave to
  // stay blank.
  auto* E = new TNumEdit(Locale, Parent);
  E->setObjectName(QString::fromLatin1(Name));
  // Every cent up to the cap shown as it is paid.
  E->SetSignificantDigits(18);
  E->setValidator(new TAmountInputValidator(Locale, E->Digits(), Empty, E));
  if (Empty) {
    E->SetEmptyAllowed(true);
    E->setPlaceholderText(QStringLiteral("none"));
  }
  E->setAlignment(Qt::AlignRight);
  E->setAccessibleName(Accessible);
  return E;
}

// A count of payments: more digits than any schedule has payments, so that a number too
// large is told rather than cut short as it is typed.
TFnpNumericEdit* NumberEdit(QWidget* Parent, const char* Name, const NumberLocale& Locale,
                            const QString& Accessible, int Decimals = 0) {
  auto* E = new TFnpNumericEdit(Locale, Decimals, Parent);
  E->setObjectName(QString::fromLatin1(Name));
  // A percentage gets three digits before its decimals and a count six. Callers that need less,
  // such as the years of a fixed rate, set a smaller limit afterwards.
  E->SetIntegerDigits(Decimals > 0 ? 3 : 6);
  E->setAlignment(Qt::AlignRight);
  E->setAccessibleName(Accessible);
  return E;
}

// A flat list with one column for each heading. The entries are filled in by the window, which
// must give their texts in the order of Headings.
QTreeWidget* List(QWidget* Parent, const char* Name, const QString& Accessible, const QStringList& Headings) {
  auto* L = new QTreeWidget(Parent);
  L->setObjectName(QString::fromLatin1(Name));
  L->setAccessibleName(Accessible);
  L->setColumnCount(static_cast<int>(Headings.size()));
  L->setHeaderLabels(Headings);
  L->setRootIsDecorated(false);
  // Promises the view that rows are equally high, so it need not measure each one. An entry with a
  // taller row or with several lines would be drawn wrongly.
  L->setUniformRowHeights(true);
  L->setSelectionMode(QAbstractItemView::SingleSelection);
  // The height stays between four and six lines of text, the heading row included: with a font 16
  // pixels high, from 72 to 104 pixels. Longer lists scroll, so adding entries does not push the
  // groups below ever further down.
  L->setMinimumHeight(4 * L->fontMetrics().height() + 8);
  L->setMaximumHeight(6 * L->fontMetrics().height() + 8);
  return L;
}

// Add, change and remove, side by side.
QHBoxLayout* ListButtons(QPushButton* Add, QPushButton* Change, QPushButton* Remove) {
  // The layout is made without a parent; adding it to the group's layout hands over ownership. The
  // stretch keeps the buttons together at the left.
  auto* Row = new QHBoxLayout;
  Row->addWidget(Add);
  Row->addWidget(Change);
  Row->addWidget(Remove);
  Row->addStretch(1);
  return Row;
}

}  // namespace

// ---------------------------------------------------------------- TReflowBox

TReflowBox::TReflowBox(QWidget* First, QWidget* Second, QWidget* Parent)
    : QWidget(Parent), A(First), B(Second) {
  // Installing the layout on the box makes A and B its children as they are added, whatever parent
  // they were created with. It starts side by side, and resizeEvent turns it when the width does
  // not allow that.
  auto* Layout = new QBoxLayout(QBoxLayout::LeftToRight, this);
  Layout->setContentsMargins(0, 0, 0, 0);
  Layout->setSpacing(16);
  // The box's own least width is the wider part's, not both side by side.
  Layout->setSizeConstraint(QLayout::SetNoConstraint);
  // The alignment keeps both parts at their preferred size in the top left corner. Without it the
  // layout would stretch them to fill the box.
  Layout->addWidget(A, 0, Qt::AlignLeft | Qt::AlignTop);
  Layout->addWidget(B, 0, Qt::AlignLeft | Qt::AlignTop);
  Layout->addStretch(1);
}

// With parts at least 200 and 320 wide the least width is 320, not 200 + 16 + 320 = 536. A
// surrounding layout can therefore make the box narrow enough for resizeEvent to stack the parts.
// The height comes from the layout and so depends on its present direction.
QSize TReflowBox::minimumSizeHint() const {
  return {std::max(A->minimumSizeHint().width(), B->minimumSizeHint().width()),
          layout()->totalMinimumSize().height()};
}

// Chooses the direction anew from the width the box has just been given.
void TReflowBox::resizeEvent(QResizeEvent* Event) {
  QWidget::resizeEvent(Event);
  // The cast holds because the constructor installs a QBoxLayout. Putting another kind of layout
  // on the box would break it.
  auto* Layout = static_cast<QBoxLayout*>(layout());
  // With preferred widths of 180 and 300 the parts need 180 + 16 + 300 = 496: at 496 they stand
  // side by side, at 495 one above the other. The sum is made from the parts' own hints, not the
  // box's, so turning the layout does not change the limit.
  const int Both = A->sizeHint().width() + Layout->spacing() + B->sizeHint().width();
  const QBoxLayout::Direction Along = width() >= Both ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
  // Acts on a change alone. Turning the layout asks for a new layout pass, which may resize the
  // box again, and this test ends that round.
  if (Layout->direction() != Along) {
    Layout->setDirection(Along);
    // Stacked parts are higher than parts side by side, so the surrounding layout must ask for the
    // size hints again. Otherwise it would go on using the height of the former direction.
    updateGeometry();
  }
}

// ---------------------------------------------------------------- TDateEdit

TDateEdit::TDateEdit(QWidget* Parent) : QDateEdit(Parent) {
  // The locale's short date, with the whole year: "1/31/2027".
  QString Format = QLocale().dateFormat(QLocale::ShortFormat);
  // Turns "M/d/yy" into "M/d/yyyy". The test before it is needed because replacing in "yyyy" would
  // find "yy" twice and give eight letters.
  if (!Format.contains(QLatin1String("yyyy"))) Format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
  setDisplayFormat(Format);
  // Bounds typing and the calendar popup as well as the steps below, which compare with
  // minimumDate() and maximumDate(). The first payment and the payoff date both use this class and
  // so start out with the same range.
  setDateRange(EarliestFirstPayment(), LatestFirstPayment());
  setCalendarPopup(true);
}

// Steps the date as a whole instead of the section under the cursor by itself, so a step may carry
// over: one day up from January 31 is February 1. The section still decides whether days, months
// or years are added.
void TDateEdit::stepBy(int Steps) {
  QDate To;
  switch (currentSection()) {
    case QDateTimeEdit::DaySection:
      To = date().addDays(Steps);
      break;
    case QDateTimeEdit::MonthSection:
      // addMonths() falls back to the last day of a shorter month: January 31 and one month give
      // the last day of February. Stepping back from there gives January 28 or 29, not 31.
      // addYears() does the same with February 29.
      To = date().addMonths(Steps);
      break;
    case QDateTimeEdit::YearSection:
      To = date().addYears(Steps);
      break;
    // With no day, month or year section current, the step is left to QDateEdit.
    default:
      QDateEdit::stepBy(Steps);
      return;
  }
  // A step that would leave the range is dropped whole, not shortened to the limit. Page Up asks
  // for ten steps at once, so with four days left it changes nothing while single steps still
  // work.
  if (To >= minimumDate() && To <= maximumDate()) setDate(To);
}

// Tells the spin box which of its arrows to enable, by trying one step each way with the same
// arithmetic as stepBy. The two must be changed together, or an arrow would look usable and do
// nothing.
QAbstractSpinBox::StepEnabled TDateEdit::stepEnabled() const {
  const QDate Now = date();
  QDate Down, Up;
  switch (currentSection()) {
    case QDateTimeEdit::DaySection:
      Down = Now.addDays(-1), Up = Now.addDays(1);
      break;
    case QDateTimeEdit::MonthSection:
      Down = Now.addMonths(-1), Up = Now.addMonths(1);
      break;
    case QDateTimeEdit::YearSection:
      Down = Now.addYears(-1), Up = Now.addYears(1);
      break;
    default:
      return QDateEdit::stepEnabled();
  }
  // Each way is tested by itself. On the latest date allowed, a day up lies beyond maximumDate(),
  // so stepping down alone stays enabled.
  StepEnabled Enabled = StepNone;
  if (Down >= minimumDate()) Enabled |= StepDownEnabled;
  if (Up <= maximumDate()) Enabled |= StepUpEnabled;
  return Enabled;
}

// ---------------------------------------------------------------- the window's controls

namespace {

// The name is the one input of this group. The other values are labels that stay without a figure
// until the window shows the case.
void CreateCase(ScheduleControls& Ui, QWidget* Pane) {
  Ui.grpCase = new QGroupBox(QStringLiteral("Loan"), Pane);
  Ui.grpCase->setObjectName(QStringLiteral("grpCase"));
  Ui.lblLoan = Value(Ui.grpCase, "lblLoan", QStringLiteral("Loan amount"));
  Ui.lblRate = Value(Ui.grpCase, "lblRate", QStringLiteral("Interest rate"));
  Ui.lblPayment = Value(Ui.grpCase, "lblPayment", QStringLiteral("Monthly payment"));
  Ui.lblTerm = Value(Ui.grpCase, "lblTerm", QStringLiteral("Term"));
  // What the scenario is called, in the title, the file names offered and the printed page.
  Ui.edtName = new QLineEdit(Ui.grpCase);
  Ui.edtName->setObjectName(QStringLiteral("edtName"));
  // The field stops at the limit the setup has for a name, for pasted text too, so a longer one
  // cannot be entered here.
  Ui.edtName->setMaxLength(kMaxSetupNameLength);
  Ui.edtName->setAccessibleName(QStringLiteral("Name of this loan"));
  Ui.edtName->setPlaceholderText(QStringLiteral("such as 30-year fixed, bank A"));
  // The annual percentage rate beside the note rate: what the loan's charges make of it.
  Ui.lblApr = Value(Ui.grpCase, "lblApr", QStringLiteral("Annual percentage rate"));
  Ui.lblApr->setToolTip(
      QStringLiteral("The annual percentage rate: the yearly cost of the loan with its points, fees and "
                     "mortgage insurance"));
  // The note rate and the APR share one row of the form below. The stretch keeps them together at
  // the left instead of spreading them over the row.
  auto* Rate = new QHBoxLayout;
  Rate->addWidget(Ui.lblRate);
  Rate->addSpacing(12);
  Rate->addWidget(Caption(Ui.grpCase, "Label41", QStringLiteral("APR:")));
  Rate->addWidget(Ui.lblApr);
  Rate->addStretch(1);
  auto* Form = new QFormLayout(Ui.grpCase);
  Form->addRow(Caption(Ui.grpCase, "Label31", QStringLiteral("Name:"), Ui.edtName), Ui.edtName);
  Form->addRow(Caption(Ui.grpCase, "Label1", QStringLiteral("Loan amount:")), Ui.lblLoan);
  Form->addRow(Caption(Ui.grpCase, "Label2", QStringLiteral("Interest rate:")), Rate);
  Form->addRow(Caption(Ui.grpCase, "Label3", QStringLiteral("Payment:")), Ui.lblPayment);
  Form->addRow(Caption(Ui.grpCase, "Label4", QStringLiteral("Term:")), Ui.lblTerm);
}

void CreatePayments(ScheduleControls& Ui, QWidget* Pane, const NumberLocale& Locale) {
  Ui.grpPayments = new QGroupBox(QStringLiteral("Payments"), Pane);
  Ui.grpPayments->setObjectName(QStringLiteral("grpPayments"));
  Ui.edtFirstPayment = new TDateEdit(Ui.grpPayments);
  Ui.edtFirstPayment->setObjectName(QStringLiteral("edtFirstPayment"));
  Ui.edtFirstPayment->setAccessibleName(QStringLiteral("Date of the first payment"));
  QStringList Plans, Compounds;
  // The entries follow the order of kFrequencyChoices and kCompoundingChoices, so an entry's index
  // is also its index in those arrays. Code that turns the selected index into a plan has to go by
  // the same arrays.
  for (PaymentFrequency F : kFrequencyChoices) Plans << Text(FrequencyName(F));
  for (Compounding C : kCompoundingChoices) Compounds << Text(CompoundingName(C));
  Ui.cbFrequency =
      Choice(Ui.grpPayments, "cbFrequency", Plans, QStringLiteral("How often payments are made"));
  Ui.cbCompounding =
      Choice(Ui.grpPayments, "cbCompounding", Compounds, QStringLiteral("How often interest compounds"));
  Ui.lblRegular = Value(Ui.grpPayments, "lblRegular", QStringLiteral("Regular payment"));
  // Two lines, the payment and the count, whatever the plan.
  Ui.lblRegular->setText(QStringLiteral("$000,000,000.00\nuntil paid off"));
  // The sample text set above is there to be measured: its size becomes the label's least size, so
  // the fields below keep their place when the real payment is shown. The hint must be taken after
  // the text is set.
  Ui.lblRegular->setMinimumSize(Ui.lblRegular->sizeHint());
  Ui.edtInterestOnly = NumberEdit(Ui.grpPayments, "edtInterestOnly", Locale,
                                  QStringLiteral("Number of payments of the interest only"));
  // Wide enough for six digits, as many as NumberEdit lets a count have.
  Ui.edtInterestOnly->setFixedWidth(
      Ui.edtInterestOnly->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 14);
  auto* InterestOnly = new QHBoxLayout;
  InterestOnly->addWidget(Ui.edtInterestOnly);
  InterestOnly->addWidget(Caption(Ui.grpPayments, "Label21", QStringLiteral("payments")));
  InterestOnly->addStretch(1);
  auto* Form = new QFormLayout(Ui.grpPayments);
  // Some styles stretch fields over the whole row by default. Here the fields keep their own
  // width, on every platform alike.
  Form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
  Form->addRow(Caption(Ui.grpPayments, "Label5", QStringLiteral("&First payment:"), Ui.edtFirstPayment),
               Ui.edtFirstPayment);
  Form->addRow(Caption(Ui.grpPayments, "Label16", QStringLiteral("Pa&yments:"), Ui.cbFrequency),
               Ui.cbFrequency);
  Form->addRow(Caption(Ui.grpPayments, "Label17", QStringLiteral("Interest compoun&ds:"), Ui.cbCompounding),
               Ui.cbCompounding);
  Form->addRow(Caption(Ui.grpPayments, "Label18", QStringLiteral("Regular payment:")), Ui.lblRegular);
  Form->addRow(
      Caption(Ui.grpPayments, "Label19", QStringLiteral("Interest o&nly for the first:"), Ui.edtInterestOnly),
      InterestOnly);
}

// A percentage of up to three digits before its decimals; empty: none.
TFnpNumericEdit* PercentEdit(QWidget* Parent, const char* Name, const NumberLocale& Locale,
                             const QString& Accessible, int Decimals = 3) {
  // Passing decimals makes NumberEdit allow three digits before them. With Decimals set to 0 the
  // field would take six digits, as a count does.
  TFnpNumericEdit* E = NumberEdit(Parent, Name, Locale, Accessible, Decimals);
  E->setText(QString());
  E->SetEmptyAllowed(true);
  E->setPlaceholderText(QStringLiteral("none"));
  // The width is that of three digits and three decimals even for a field with fewer decimals, so
  // the percentages in a form are equally wide.
  E->setFixedWidth(E->fontMetrics().horizontalAdvance(QStringLiteral("000.000")) + 14);
  return E;
}

// A field with what its figure counts in after it.
QHBoxLayout* WithUnit(QWidget* Field, QWidget* Parent, const char* Name, const QString& Unit) {
  // The stretch keeps the unit right behind its field when the row is wider than both. The layout
  // has no parent until the form takes it.
  auto* Row = new QHBoxLayout;
  Row->addWidget(Field);
  if (!Unit.isEmpty()) Row->addWidget(Caption(Parent, Name, Unit));
  Row->addStretch(1);
  return Row;
}

// Apart from the down payment label and the choice of the property tax's unit, the fields here may
// stay blank, since a loan can be looked at without knowing the home's costs.
void CreateCosts(ScheduleControls& Ui, QWidget* Pane, const NumberLocale& Locale) {
  Ui.grpCosts = new QGroupBox(QStringLiteral("Costs"), Pane);
  Ui.grpCosts->setObjectName(QStringLiteral("grpCosts"));
  QWidget* G = Ui.grpCosts;
  Ui.edtHomePrice = AmountEdit(G, "edtHomePrice", Locale, QStringLiteral("Price of the home"), true);
  Ui.lblDownPayment = new QLabel(G);
  Ui.lblDownPayment->setObjectName(QStringLiteral("lblDownPayment"));
  Ui.lblDownPayment->setAccessibleName(QStringLiteral("Down payment and loan-to-value"));
  Ui.lblDownPayment->setWordWrap(true);
  Ui.lblDownPayment->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // Two lines whatever it says, so that the fields below never move.
  Ui.lblDownPayment->setMinimumHeight(2 * Ui.lblDownPayment->fontMetrics().lineSpacing());
  Ui.lblDownPayment->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // The property tax has two fields, one for an amount and one for a percentage, because their
  // formats and limits differ. They sit in the same row and one of them is meant to show at a
  // time, as cbPropertyTaxPer says.
  Ui.edtPropertyTax =
      AmountEdit(G, "edtPropertyTax", Locale, QStringLiteral("Property tax a year, as an amount"), true);
  Ui.edtPropertyTaxPercent = PercentEdit(G, "edtPropertyTaxPercent", Locale,
                                         QStringLiteral("Property tax a year, in percent of the home price"));
  Ui.cbPropertyTaxPer =
      Choice(G, "cbPropertyTaxPer", {QStringLiteral("a year"), QStringLiteral("% of the price")},
             QStringLiteral("Whether the property tax is an amount or a percent of the price"));
  Ui.edtInsurance = AmountEdit(G, "edtInsurance", Locale, QStringLiteral("Home insurance a year"), true);
  Ui.edtHoa = AmountEdit(G, "edtHoa", Locale, QStringLiteral("Homeowners association dues a month"), true);
  Ui.edtPmiRate = PercentEdit(G, "edtPmiRate", Locale,
                              QStringLiteral("Private mortgage insurance (PMI), percent of the loan a year"));
  Ui.edtPmiUntil = PercentEdit(G, "edtPmiUntil", Locale,
                               QStringLiteral("Loan-to-value at which mortgage insurance ends"), 2);
  // Takes back the "none" that PercentEdit puts into a blank field: a blank limit here does not
  // stand for no limit.
  Ui.edtPmiUntil->setPlaceholderText(QString());
  Ui.edtPoints = PercentEdit(G, "edtPoints", Locale, QStringLiteral("Points, percent of the loan"));
  Ui.edtFees = AmountEdit(G, "edtFees", Locale, QStringLiteral("Other fees paid at closing"), true);
  // Room for a price in the hundreds of millions; a larger one scrolls in its field.
  const int Amount = Ui.edtHomePrice->fontMetrics().horizontalAdvance(QStringLiteral("$000,000,000.00")) + 14;
  // The casts give the list one element type, as the amounts and the percentage are of different
  // classes. The percentage of the property tax gets the width of an amount in place of the
  // narrower one from PercentEdit, so the choice beside it stays put when the two fields are
  // exchanged.
  for (QLineEdit* E :
       {static_cast<QLineEdit*>(Ui.edtHomePrice), static_cast<QLineEdit*>(Ui.edtPropertyTax),
        static_cast<QLineEdit*>(Ui.edtPropertyTaxPercent), static_cast<QLineEdit*>(Ui.edtInsurance),
        static_cast<QLineEdit*>(Ui.edtHoa), static_cast<QLineEdit*>(Ui.edtFees)})
    E->setFixedWidth(Amount);
  // Matches the first entry of cbPropertyTaxPer, the amount a year. A hidden widget takes no room
  // in its layout, so the row looks as if it had one field.
  Ui.edtPropertyTaxPercent->hide();
  // As wide as the property tax row: an amount of 110 pixels, a gap of 6 and a choice of 120 make
  // 236. The text wraps within that instead of being squeezed into a narrow column.
  Ui.lblDownPayment->setMinimumWidth(Amount + 6 + Ui.cbPropertyTaxPer->sizeHint().width());
  auto* Tax = new QHBoxLayout;
  Tax->addWidget(Ui.edtPropertyTax);
  Tax->addWidget(Ui.edtPropertyTaxPercent);
  Tax->addWidget(Ui.cbPropertyTaxPer);
  Tax->addStretch(1);
  auto* Form = new QFormLayout(G);
  Form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
  Form->addRow(Caption(G, "Label42", QStringLiteral("Home price:"), Ui.edtHomePrice), Ui.edtHomePrice);
  // The empty caption puts the label into the field column, right under the price it belongs to.
  Form->addRow(QString(), Ui.lblDownPayment);
  // Kept in Ui, unlike the other captions of this group, because its row has two fields and it is
  // created for the first of them.
  Ui.lblPropertyTaxCaption = Caption(G, "Label43", QStringLiteral("Property tax:"), Ui.edtPropertyTax);
  Form->addRow(Ui.lblPropertyTaxCaption, Tax);
  Form->addRow(Caption(G, "Label44", QStringLiteral("Home insurance:"), Ui.edtInsurance),
               WithUnit(Ui.edtInsurance, G, "Label45", QStringLiteral("a year")));
  Form->addRow(Caption(G, "Label46", QStringLiteral("HOA dues:"), Ui.edtHoa),
               WithUnit(Ui.edtHoa, G, "Label47", QStringLiteral("a month")));
  Form->addRow(Caption(G, "Label48", QStringLiteral("PMI:"), Ui.edtPmiRate),
               WithUnit(Ui.edtPmiRate, G, "Label49", QStringLiteral("% of the loan a year")));
  Form->addRow(Caption(G, "Label50", QStringLiteral("PMI until:"), Ui.edtPmiUntil),
               WithUnit(Ui.edtPmiUntil, G, "Label51", QStringLiteral("% loan-to-value")));
  Form->addRow(Caption(G, "Label52", QStringLiteral("Points:"), Ui.edtPoints),
               WithUnit(Ui.edtPoints, G, "Label53", QStringLiteral("% of the loan")));
  Form->addRow(Caption(G, "Label54", QStringLiteral("Fees:"), Ui.edtFees),
               WithUnit(Ui.edtFees, G, "Label55", QStringLiteral("at closing")));
}

// Offers two ways in. The upper edits and buttons work on single entries of the list; the row
// below describes a loan that is fixed for some years and then takes another rate, set with one
// button.
void CreateRateChanges(ScheduleControls& Ui, QWidget* Pane, const NumberLocale& Locale) {
  Ui.grpRateChanges = new QGroupBox(QStringLiteral("Rate changes"), Pane);
  Ui.grpRateChanges->setObjectName(QStringLiteral("grpRateChanges"));
  QWidget* G = Ui.grpRateChanges;
  Ui.lstRateChanges = List(G, "lstRateChanges", QStringLiteral("Rate changes"),
                           {QStringLiteral("From"), QStringLiteral("Date"), QStringLiteral("Rate")});
  Ui.edtRateFrom =
      NumberEdit(G, "edtRateFrom", Locale, QStringLiteral("Payment number the rate takes effect with"));
  // Starts blank, so no payment number is suggested, and may be left blank again. The same goes
  // for the two rates of this group.
  Ui.edtRateFrom->setText(QString());
  Ui.edtRateFrom->SetEmptyAllowed(true);
  Ui.edtRateNew =
      NumberEdit(G, "edtRateNew", Locale, QStringLiteral("Interest rate from that payment on"), 3);
  Ui.edtRateNew->setText(QString());
  Ui.edtRateNew->SetEmptyAllowed(true);
  Ui.btnRateAdd = Button(G, "btnRateAdd", QStringLiteral("Add"));
  Ui.btnRateChange = Button(G, "btnRateChange", QStringLiteral("Change"));
  Ui.btnRateRemove = Button(G, "btnRateRemove", QStringLiteral("Remove"));
  Ui.edtArmYears = NumberEdit(G, "edtArmYears", Locale, QStringLiteral("Years the rate stays fixed"));
  // Two digits allow up to 99 years and replace the six that NumberEdit gave. The years start at
  // 5, which leaves just the later rate to be filled in.
  Ui.edtArmYears->SetIntegerDigits(2);
  Ui.edtArmYears->SetValue(5);
  Ui.edtArmRate =
      NumberEdit(G, "edtArmRate", Locale, QStringLiteral("Interest rate after the fixed years"), 3);
  Ui.edtArmRate->setText(QString());
  Ui.edtArmRate->SetEmptyAllowed(true);
  Ui.btnArmSet = Button(G, "btnArmSet", QStringLiteral("Set"));
  const QFontMetrics M = Ui.edtRateFrom->fontMetrics();
  // The payment number gets the width of a rate although it has no decimals, so both fields of the
  // row look alike; six digits fit in it.
  for (TFnpNumericEdit* E : {Ui.edtRateFrom, Ui.edtRateNew, Ui.edtArmRate})
    E->setFixedWidth(M.horizontalAdvance(QStringLiteral("000.000")) + 14);
  Ui.edtArmYears->setFixedWidth(M.horizontalAdvance(QStringLiteral("000")) + 14);
  auto* Edits = new QHBoxLayout;
  Edits->addWidget(Caption(G, "Label22", QStringLiteral("F&rom payment:"), Ui.edtRateFrom));
  Edits->addWidget(Ui.edtRateFrom);
  Edits->addWidget(Caption(G, "Label23", QStringLiteral("Rate:"), Ui.edtRateNew));
  Edits->addWidget(Ui.edtRateNew);
  Edits->addWidget(Caption(G, "Label24", QStringLiteral("%")));
  Edits->addStretch(1);
  auto* Arm = new QHBoxLayout;
  Arm->addWidget(Caption(G, "Label25", QStringLiteral("F&ixed for"), Ui.edtArmYears));
  Arm->addWidget(Ui.edtArmYears);
  Arm->addWidget(Caption(G, "Label26", QStringLiteral("years, then"), Ui.edtArmRate));
  Arm->addWidget(Ui.edtArmRate);
  Arm->addWidget(Caption(G, "Label27", QStringLiteral("%")));
  Arm->addWidget(Ui.btnArmSet);
  Arm->addStretch(1);
  auto* Layout = new QVBoxLayout(G);
  Layout->addWidget(Ui.lstRateChanges);
  Layout->addLayout(Edits);
  Layout->addLayout(ListButtons(Ui.btnRateAdd, Ui.btnRateChange, Ui.btnRateRemove));
  Layout->addLayout(Arm);
}

// The edits describe one extra payment; the list above them shows those of the plan. The date at
// the bottom asks the opposite question, what extra would be needed, and lblExtraNeeded has the
// room for the answer.
void CreateExtras(ScheduleControls& Ui, QWidget* Pane, const NumberLocale& Locale) {
  Ui.grpExtras = new QGroupBox(QStringLiteral("Extra payments"), Pane);
  Ui.grpExtras->setObjectName(QStringLiteral("grpExtras"));
  QWidget* G = Ui.grpExtras;
  Ui.lstExtras = List(G, "lstExtras", QStringLiteral("Extra payments"),
                      {QStringLiteral("Amount"), QStringLiteral("From"), QStringLiteral("Until"),
                       QStringLiteral("How often")});
  Ui.edtExtra = AmountEdit(G, "edtExtra", Locale, QStringLiteral("Extra amount paid on top"));
  Ui.edtExtraFrom =
      NumberEdit(G, "edtExtraFrom", Locale, QStringLiteral("Payment number the extra starts with"));
  // Agrees with the window's ExtraFromKept, which starts at 1 as well. If one changes, so must the
  // other, as that member holds the last good payment to go back to.
  Ui.edtExtraFrom->SetValue(1);
  Ui.edtExtraUntil =
      NumberEdit(G, "edtExtraUntil", Locale, QStringLiteral("Payment number the extra ends with"));
  Ui.edtExtraUntil->setText(QString());
  Ui.edtExtraUntil->SetEmptyAllowed(true);
  Ui.edtExtraUntil->setPlaceholderText(QStringLiteral("the end"));
  // The order of the entries matters: the window tells them apart by index, and the third is the
  // one that needs the number in edtExtraEvery.
  Ui.cbExtraEvery = Choice(
      G, "cbExtraEvery",
      {QStringLiteral("each payment"), QStringLiteral("once a year"), QStringLiteral("every ... payments")},
      QStringLiteral("How often the extra is paid"));
  Ui.edtExtraEvery = NumberEdit(G, "edtExtraEvery", Locale, QStringLiteral("Payments between two extras"));
  // Two is the smallest interval that differs from "each payment": an extra with every second one.
  // The field starts disabled because the first choice does not use it.
  Ui.edtExtraEvery->SetValue(2);
  Ui.edtExtraEvery->setEnabled(false);
  const QFontMetrics M = Ui.edtExtra->fontMetrics();
  Ui.edtExtra->setFixedWidth(M.horizontalAdvance(QStringLiteral("$000,000,000,000.00")) + 14);
  // Set after the fields are made because NumberEdit leaves the width open. Six digits fit, the
  // most these counts can have.
  for (TFnpNumericEdit* E : {Ui.edtExtraFrom, Ui.edtExtraUntil, Ui.edtExtraEvery})
    E->setFixedWidth(M.horizontalAdvance(QStringLiteral("000000")) + 14);
  Ui.btnExtraAdd = Button(G, "btnExtraAdd", QStringLiteral("Add"));
  Ui.btnExtraChange = Button(G, "btnExtraChange", QStringLiteral("Change"));
  Ui.btnExtraRemove = Button(G, "btnExtraRemove", QStringLiteral("Remove"));
  Ui.edtPayoffBy = new TDateEdit(G);
  Ui.edtPayoffBy->setObjectName(QStringLiteral("edtPayoffBy"));
  Ui.edtPayoffBy->setAccessibleName(QStringLiteral("Date to be paid off by"));
  Ui.lblExtraNeeded = new QLabel(G);
  Ui.lblExtraNeeded->setObjectName(QStringLiteral("lblExtraNeeded"));
  Ui.lblExtraNeeded->setWordWrap(true);
  // Room for what it says at its longest, so that what stands below never moves.
  Ui.lblExtraNeeded->setMinimumHeight(3 * Ui.lblExtraNeeded->fontMetrics().lineSpacing());
  Ui.lblExtraNeeded->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Ui.lblExtraNeeded->setTextInteractionFlags(Qt::TextSelectableByMouse);
  Ui.btnAddNeeded = Button(G, "btnAddNeeded", QStringLiteral("Add as Extra"));
  auto* Every = new QHBoxLayout;
  Every->addWidget(Ui.cbExtraEvery);
  Every->addWidget(Ui.edtExtraEvery);
  Every->addStretch(1);
  auto* Form = new QFormLayout;
  Form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
  Form->addRow(Caption(G, "Label6", QStringLiteral("E&xtra amount:"), Ui.edtExtra), Ui.edtExtra);
  Form->addRow(Caption(G, "Label7", QStringLiteral("&Starting with payment:"), Ui.edtExtraFrom),
               Ui.edtExtraFrom);
  Form->addRow(Caption(G, "Label28", QStringLiteral("&Until payment:"), Ui.edtExtraUntil), Ui.edtExtraUntil);
  // The choice and its interval share a row, so the "..." in the third entry is read together with
  // the number next to it.
  Form->addRow(Caption(G, "Label29", QStringLiteral("Ho&w often:"), Ui.cbExtraEvery), Every);
  auto* PayoffBy = new QHBoxLayout;
  PayoffBy->addWidget(Caption(G, "Label30", QStringLiteral("P&ay off by:"), Ui.edtPayoffBy));
  PayoffBy->addWidget(Ui.edtPayoffBy);
  PayoffBy->addWidget(Ui.btnAddNeeded);
  PayoffBy->addStretch(1);
  auto* Layout = new QVBoxLayout(G);
  Layout->addWidget(Ui.lstExtras);
  Layout->addLayout(Form);
  Layout->addLayout(ListButtons(Ui.btnExtraAdd, Ui.btnExtraChange, Ui.btnExtraRemove));
  Layout->addLayout(PayoffBy);
  Layout->addWidget(Ui.lblExtraNeeded);
}

// The effect chosen at the bottom is one setting for the whole plan, not for a single lump sum,
// and so stands below the list and its buttons.
void CreateLumpSums(ScheduleControls& Ui, QWidget* Pane, const NumberLocale& Locale) {
  Ui.grpLumpSums = new QGroupBox(QStringLiteral("Lump sums"), Pane);
  Ui.grpLumpSums->setObjectName(QStringLiteral("grpLumpSums"));
  QWidget* G = Ui.grpLumpSums;
  Ui.lstLumpSums = List(G, "lstLumpSums", QStringLiteral("Lump sums"),
                        {QStringLiteral("No."), QStringLiteral("Date"), QStringLiteral("Amount")});
  Ui.edtLumpMonth = NumberEdit(G, "edtLumpMonth", Locale, QStringLiteral("Payment number of the lump sum"));
  Ui.edtLumpMonth->setText(QString());
  Ui.edtLumpMonth->SetEmptyAllowed(true);
  Ui.edtLumpAmount = AmountEdit(G, "edtLumpAmount", Locale, QStringLiteral("Amount of the lump sum"));
  const QFontMetrics M = Ui.edtLumpAmount->fontMetrics();
  Ui.edtLumpMonth->setFixedWidth(M.horizontalAdvance(QStringLiteral("000000")) + 14);
  Ui.btnLumpAdd = Button(G, "btnLumpAdd", QStringLiteral("Add"));
  Ui.btnLumpChange = Button(G, "btnLumpChange", QStringLiteral("Change"));
  Ui.btnLumpRemove = Button(G, "btnLumpRemove", QStringLiteral("Remove"));
  // The two effects stand one above the other. Their order fixes the index: 0 shortens the term, 1
  // lowers the payment, and 0 is selected to begin with.
  Ui.rgLumpEffect = new TRadioGroup(
      {QStringLiteral("Shorten the term"), QStringLiteral("Lower the payment (recast)")}, 1, G);
  Ui.rgLumpEffect->setObjectName(QStringLiteral("rgLumpEffect"));
  Ui.rgLumpEffect->setAccessibleName(QStringLiteral("What a lump sum does"));
  Ui.rgLumpEffect->SetItemIndex(0);
  // Room for both buttons and the frame around them: with buttons 20 pixels high, 2 * 20 + 18 =
  // 58.
  Ui.rgLumpEffect->setMinimumHeight(2 * Ui.rgLumpEffect->Button(0)->sizeHint().height() + 18);
  auto* Edits = new QHBoxLayout;
  Edits->addWidget(Caption(G, "Label8", QStringLiteral("Paymen&t:"), Ui.edtLumpMonth));
  Edits->addWidget(Ui.edtLumpMonth);
  Edits->addWidget(Caption(G, "Label9", QStringLiteral("Amount:"), Ui.edtLumpAmount));
  // No fixed width is set for this amount; the stretch gives it what the row has left.
  Edits->addWidget(Ui.edtLumpAmount, 1);
  auto* Layout = new QVBoxLayout(G);
  Layout->addWidget(Ui.lstLumpSums);
  Layout->addLayout(Edits);
  Layout->addLayout(ListButtons(Ui.btnLumpAdd, Ui.btnLumpChange, Ui.btnLumpRemove));
  Layout->addWidget(Ui.rgLumpEffect);
}

// Makes Ui.TotalsGrid, which CreateScheduleControls later extends with the Compare and Refinance
// buttons, so it has to run before them.
void CreateTotals(ScheduleControls& Ui, QWidget& Window) {
  Ui.grpTotals = new QGroupBox(QStringLiteral("Totals"), &Window);
  Ui.grpTotals->setObjectName(QStringLiteral("grpTotals"));
  QWidget* G = Ui.grpTotals;
  Ui.lblPayments = Value(G, "lblPayments", QStringLiteral("Number of payments"));
  Ui.lblPayoff = Value(G, "lblPayoff", QStringLiteral("Paid off"));
  Ui.lblTotalPaid = Value(G, "lblTotalPaid", QStringLiteral("Total paid"));
  Ui.lblTotalInterest = Value(G, "lblTotalInterest", QStringLiteral("Total interest"));
  Ui.lblPaidSooner = Value(G, "lblPaidSooner", QStringLiteral("Paid off sooner than monthly without extras"));
  Ui.lblInterestSaved = Value(G, "lblInterestSaved", QStringLiteral("Interest saved"));
  Ui.lblPaymentsSaved = Value(G, "lblPaymentsSaved", QStringLiteral("Payments saved"));
  // These three captions are kept in Ui with their values so that both can be hidden together. The
  // captions of the first column always apply and are not kept.
  Ui.lblPaidSoonerCaption = Caption(G, "Label20", QStringLiteral("Paid off sooner:"));
  Ui.lblInterestSavedCaption = Caption(G, "Label14", QStringLiteral("Interest saved:"));
  Ui.lblPaymentsSavedCaption = Caption(G, "Label15", QStringLiteral("Payments saved:"));
  Ui.TotalsGrid = new QGridLayout(G);
  Ui.TotalsGrid->setHorizontalSpacing(10);
  // Column counts pairs of caption and value, not columns of the grid. Row(2, 1, ...) puts the
  // caption into grid column 2 and the value into grid column 3 of row 2.
  const auto Row = [&](int At, int Column, QLabel* CaptionLabel, QLabel* ValueLabel) {
    Ui.TotalsGrid->addWidget(CaptionLabel, At, 2 * Column, Qt::AlignRight);
    Ui.TotalsGrid->addWidget(ValueLabel, At, 2 * Column + 1);
  };
  Row(0, 0, Caption(G, "Label10", QStringLiteral("Payments:")), Ui.lblPayments);
  Row(1, 0, Caption(G, "Label11", QStringLiteral("Paid off:")), Ui.lblPayoff);
  Row(2, 0, Caption(G, "Label12", QStringLiteral("Total paid:")), Ui.lblTotalPaid);
  Row(3, 0, Caption(G, "Label13", QStringLiteral("Total interest:")), Ui.lblTotalInterest);
  Row(0, 1, Ui.lblPaidSoonerCaption, Ui.lblPaidSooner);
  Row(1, 1, Ui.lblInterestSavedCaption, Ui.lblInterestSaved);
  Row(2, 1, Ui.lblPaymentsSavedCaption, Ui.lblPaymentsSaved);
  // The two value columns share the spare width, which keeps each caption close to its figure.
  Ui.TotalsGrid->setColumnStretch(1, 1);
  Ui.TotalsGrid->setColumnStretch(3, 1);
  // The comparison shows only where there is one; the group keeps its room, so nothing
  // moves under the mouse when it comes and goes.
  Ui.grpTotals->setMinimumHeight(Ui.grpTotals->sizeHint().height());
  // The fixed height leaves any spare height of the window to the pages below. The least height
  // above it is measured with every row in place, which is why it comes after the rows are added.
  Ui.grpTotals->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

// The least height of each chart, title, labels and legend, on the chart page.
constexpr int kChartHeight = 250;

// Common to the schedule and its totals row, so both have the same row height and cell style and
// their columns can line up. The model is set by the window.
QTableView* Table(QWidget* Parent, const char* Name, const QString& Accessible) {
  auto* T = new QTableView(Parent);
  T->setObjectName(QString::fromLatin1(Name));
  T->setAccessibleName(Accessible);
  T->setSelectionBehavior(QAbstractItemView::SelectRows);
  T->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Tab then leaves the table for the next control. Otherwise it would go from cell to cell, and
  // the commands after the table could hardly be reached by keyboard.
  T->setTabKeyNavigation(false);
  T->setWordWrap(false);
  T->setCornerButtonEnabled(false);
  // Rows of one height: the view never measures thousands of them.
  T->verticalHeader()->hide();
  T->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // With a font 16 pixels high a row takes 22. CreatePages reads this size back to set the heights
  // of both tables, so it has to be set here first.
  T->verticalHeader()->setDefaultSectionSize(T->fontMetrics().height() + 6);
  T->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  T->horizontalHeader()->setHighlightSections(false);
  return T;
}

// A text on one line where there is the room for it, on more where there is not.
class TLineLabel : public QLabel {
 public:
  TLineLabel(const QString& Text, QWidget* Parent) : QLabel(Text, Parent) { setWordWrap(true); }
  // A wrapping QLabel proposes a width of its own choosing, often breaking a text that would fit
  // on one line. This asks for the width of the longest line instead, with 2 pixels to spare, and
  // for the height the text needs at that width. Lines of 60 and 90 pixels without margins give a
  // width of 92.
  QSize sizeHint() const override {
    int Widest = 0;
    for (const QString& Line : text().split(QLatin1Char('\n')))
      Widest = std::max(Widest, fontMetrics().horizontalAdvance(Line));
    const QMargins M = contentsMargins();
    const int Width = Widest + M.left() + M.right() + 2;
    return {Width, heightForWidth(Width)};
  }
};

// The home's costs: the parts of the first payment as a ring beside their figures and
// those over the life of the loan, then what closing and the home cost in all.
void CreateCostsPage(ScheduleControls& Ui) {
  Ui.tsCosts = new QWidget(Ui.tabPages);
  Ui.tsCosts->setObjectName(QStringLiteral("tsCosts"));
  auto* Scroll = new QScrollArea(Ui.tsCosts);
  Scroll->setObjectName(QStringLiteral("scrCosts"));
  // The page follows the width of the scroll area, so its texts wrap and TReflowBox can stack its
  // parts; it scrolls when it is higher than the area.
  Scroll->setWidgetResizable(true);
  Scroll->setFrameShape(QFrame::NoFrame);
  auto* Page = new QWidget;
  Page->setObjectName(QStringLiteral("Panel2"));
  Ui.lblCostsHint = new QLabel(
      QStringLiteral("Enter the home's price and costs under Costs on the left (property tax, home "
                     "insurance, HOA dues, mortgage insurance, points and fees) to see the whole payment, "
                     "the cash needed at closing and what the home costs in all."),
      Page);
  Ui.lblCostsHint->setObjectName(QStringLiteral("lblCostsHint"));
  Ui.lblCostsHint->setWordWrap(true);

  Ui.chtPaymentParts = new TPaymentParts(Page);
  Ui.chtPaymentParts->setObjectName(QStringLiteral("chtPaymentParts"));
  Ui.chtPaymentParts->setAccessibleName(QStringLiteral("Parts of the first payment"));
  auto* Parts = new QWidget(Page);
  auto* Grid = new QGridLayout(Parts);
  Grid->setContentsMargins(0, 0, 0, 0);
  Grid->setHorizontalSpacing(8);
  // The same index stands for the same part in kNames, kCaptions and the arrays of Ui, with the
  // total last, at kParts. A new part has to be added to both tables in the same place.
  static const char* const kNames[ScheduleControls::kParts + 1] = {
      "PrincipalInterest", "Tax", "Insurance", "Pmi", "Hoa", "Total"};
  static const char* const kCaptions[ScheduleControls::kParts + 1] = {
      "Principal and interest", "Property tax", "Home insurance", "Mortgage insurance", "HOA dues", "Total"};
  Ui.lblPartsCaption = new TLineLabel(QStringLiteral("First payment"), Parts);
  Ui.lblPartsCaption->setObjectName(QStringLiteral("lblPartsCaption"));
  QLabel* Life = new TLineLabel(QStringLiteral("Over the life of the loan"), Parts);
  Life->setObjectName(QStringLiteral("Label56"));
  QFont Bold = Life->font();
  Bold.setBold(true);
  for (QLabel* Heading : {Ui.lblPartsCaption, Life}) {
    Heading->setFont(Bold);
    Heading->setAlignment(Qt::AlignRight | Qt::AlignBottom);
    Heading->setWordWrap(true);
  }
  Grid->addWidget(Ui.lblPartsCaption, 0, 2);
  Grid->addWidget(Life, 0, 3);
  // A square three quarters of a text line high: 12 pixels for a line of 16.
  const int Swatch = Parts->fontMetrics().height() * 3 / 4;
  // Runs one past the parts to make the total's row as well. With five parts they fill grid rows 1
  // to 5, the line is row 6 and the total row 7; row 0 holds the headings. The total gets no
  // swatch, as it is no part of the ring.
  for (int I = 0; I <= ScheduleControls::kParts; ++I) {
    const QString Name = QString::fromLatin1(kNames[I]);
    // The total under a line.
    const int Row = I < ScheduleControls::kParts ? I + 1 : I + 2;
    if (I < ScheduleControls::kParts) {
      Ui.PartSwatch[I] = new QLabel(Parts);
      Ui.PartSwatch[I]->setObjectName(QStringLiteral("PartSwatch") + Name);
      Ui.PartSwatch[I]->setFixedSize(Swatch, Swatch);
      Grid->addWidget(Ui.PartSwatch[I], Row, 0);
    }
    Ui.PartCaption[I] = new TLineLabel(QString::fromLatin1(kCaptions[I]), Parts);
    Ui.PartCaption[I]->setObjectName(QStringLiteral("PartCaption") + Name);
    const QString Accessible = QString::fromLatin1(kCaptions[I]);
    // Created without a name because the name is put together from the part, which the next line
    // does: "lblPart" and "Tax" give "lblPartTax".
    Ui.lblPart[I] = Value(Parts, "", Accessible + QStringLiteral(", first payment"));
    Ui.lblPart[I]->setObjectName(QStringLiteral("lblPart") + Name);
    Ui.lblLife[I] = Value(Parts, "", Accessible + QStringLiteral(", over the life of the loan"));
    Ui.lblLife[I]->setObjectName(QStringLiteral("lblLife") + Name);
    for (QLabel* L : {Ui.lblPart[I], Ui.lblLife[I]}) {
      L->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      // The parts' figures take the plain font of their caption, while the total's keep the one
      // Value gave them and so stand out.
      if (I < ScheduleControls::kParts) L->setFont(Ui.PartCaption[I]->font());
    }
    if (I == ScheduleControls::kParts) Ui.PartCaption[I]->setFont(Bold);
    Grid->addWidget(Ui.PartCaption[I], Row, 1);
    Grid->addWidget(Ui.lblPart[I], Row, 2);
    Grid->addWidget(Ui.lblLife[I], Row, 3);
  }
  auto* Rule = new QFrame(Parts);
  Rule->setFrameShape(QFrame::HLine);
  Rule->setFrameShadow(QFrame::Sunken);
  // Goes into the row left free between the parts and the total, across the captions and both
  // amounts but not below the swatches.
  Grid->addWidget(Rule, ScheduleControls::kParts + 1, 1, 1, 3);
  // The amounts as wide as those of most homes, so little moves as they change.
  const int Amount = QFontMetrics(Bold).horizontalAdvance(QStringLiteral("$0,000,000.00"));
  Grid->setColumnMinimumWidth(2, Amount);
  Grid->setColumnMinimumWidth(3, Amount);

  // Puts the ring and the figures side by side where the page is wide enough and one above the
  // other where it is not. The box takes both widgets over as its children.
  auto* Ring = new TReflowBox(Ui.chtPaymentParts, Parts, Page);
  Ring->setObjectName(QStringLiteral("Panel3"));

  Ui.lblPmiEnds = Value(Page, "lblPmiEnds", QStringLiteral("Mortgage insurance ends"));
  Ui.lblClosingDownPayment = Value(Page, "lblClosingDownPayment", QStringLiteral("Down payment"));
  Ui.lblClosingPoints = Value(Page, "lblClosingPoints", QStringLiteral("Points"));
  Ui.lblClosingFees = Value(Page, "lblClosingFees", QStringLiteral("Fees"));
  Ui.lblCashAtClosing = Value(Page, "lblCashAtClosing", QStringLiteral("Cash needed at closing"));
  Ui.lblTotalCost = Value(Page, "lblTotalCost", QStringLiteral("Total cost"));
  Ui.lblTotalCostCaption = Caption(Page, "Label57", QStringLiteral("Total cost of the home:"));
  Ui.lblAprCompared = Value(Page, "lblAprCompared", QStringLiteral("Annual percentage rate"));
  for (QLabel* L : {Ui.lblPmiEnds, Ui.lblAprCompared}) L->setWordWrap(true);
  auto* Form = new QFormLayout;
  // Fields use the whole width of the page, which the two wrapping labels need. Together with
  // WrapLongRows, a field too wide for its row moves below its caption when the page is narrow.
  Form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  Form->setRowWrapPolicy(QFormLayout::WrapLongRows);
  Form->addRow(Caption(Page, "Label58", QStringLiteral("Mortgage insurance ends:")), Ui.lblPmiEnds);
  Form->addRow(Caption(Page, "Label59", QStringLiteral("Down payment:")), Ui.lblClosingDownPayment);
  Form->addRow(Caption(Page, "Label60", QStringLiteral("Points:")), Ui.lblClosingPoints);
  Form->addRow(Caption(Page, "Label61", QStringLiteral("Fees:")), Ui.lblClosingFees);
  Form->addRow(Caption(Page, "Label62", QStringLiteral("Cash needed at closing:")), Ui.lblCashAtClosing);
  Form->addRow(Ui.lblTotalCostCaption, Ui.lblTotalCost);
  Form->addRow(Caption(Page, "Label63", QStringLiteral("APR:")), Ui.lblAprCompared);

  // The hint last: coming and going, it moves nothing.
  auto* Layout = new QVBoxLayout(Page);
  Layout->addWidget(Ring);
  Layout->addSpacing(8);
  Layout->addLayout(Form);
  Layout->addSpacing(8);
  Layout->addWidget(Ui.lblCostsHint);
  Layout->addStretch(1);
  // The scroll area becomes the owner of the page, which was created without a parent.
  Scroll->setWidget(Page);
  // The page's own background, not the scroll area's.
  Scroll->viewport()->setAutoFillBackground(false);
  // Must come after setWidget(), which turns the filling of the page's background on.
  Page->setAutoFillBackground(false);
  auto* Outer = new QVBoxLayout(Ui.tsCosts);
  Outer->addWidget(Scroll);
  Ui.tabPages->addTab(Ui.tsCosts, QStringLiteral("Cost brea&kdown"));
}

// Adds the pages in the order table, charts, costs, which is also the order of their tab indexes.
void CreatePages(ScheduleControls& Ui, QWidget& Window, const NumberLocale& Locale) {
  // The table, on a page of its own so that the charts can stand beside it.
  Ui.tabPages = new QTabWidget(&Window);
  Ui.tabPages->setObjectName(QStringLiteral("tabPages"));
  Ui.tsTable = new QWidget(Ui.tabPages);
  Ui.tsTable->setObjectName(QStringLiteral("tsTable"));
  Ui.rgView = new TRadioGroup({QStringLiteral("By pay&ment"), QStringLiteral("By y&ear")}, 2, Ui.tsTable);
  Ui.rgView->setObjectName(QStringLiteral("rgView"));
  Ui.rgView->setAccessibleName(QStringLiteral("Show the schedule"));
  Ui.rgView->SetItemIndex(0);
  // Both buttons get the width of the first one plus 24. A button of 90 pixels gives 2 * 114 =
  // 228; one of 60 gives 168, which the next line raises to 200.
  const int ViewWidth = 2 * (Ui.rgView->Button(0)->sizeHint().width() + 24);
  Ui.rgView->setFixedSize(std::max(ViewWidth, 200), Ui.rgView->Button(0)->sizeHint().height() + 14);
  Ui.grdSchedule = Table(Ui.tsTable, "grdSchedule", QStringLiteral("Amortization schedule"));
  // Several rows can be selected, as the clipboard takes the selected rows when there are any.
  Ui.grdSchedule->setSelectionMode(QAbstractItemView::ExtendedSelection);
  Ui.grdSchedule->setAlternatingRowColors(true);
  Ui.grdSchedule->setMinimumHeight(6 * Ui.grdSchedule->verticalHeader()->defaultSectionSize());
  // The totals row under the table, as wide as its columns, scrolled with it.
  Ui.grdTotals = Table(Ui.tsTable, "grdTotals", QStringLiteral("Totals of the schedule"));
  // The totals are there to be read: they take no selection and no focus, so the keyboard stays
  // with the schedule and a click here does not disturb the rows selected above.
  Ui.grdTotals->setSelectionMode(QAbstractItemView::NoSelection);
  Ui.grdTotals->setFocusPolicy(Qt::NoFocus);
  Ui.grdTotals->horizontalHeader()->hide();
  // With its own scroll bars off, this table moves sideways only as the code makes it follow the
  // schedule.
  Ui.grdTotals->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Ui.grdTotals->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Exactly one row and the frame above and below it: a row of 22 and a frame of 1 make 24. The
  // hidden heading adds nothing.
  Ui.grdTotals->setFixedHeight(Ui.grdTotals->verticalHeader()->defaultSectionSize() +
                               2 * Ui.grdTotals->frameWidth());
  QFont Bold = Ui.grdTotals->font();
  Bold.setBold(true);
  Ui.grdTotals->setFont(Bold);
  auto* TotalsRow = new QHBoxLayout;
  TotalsRow->setSpacing(0);
  TotalsRow->addWidget(Ui.grdTotals, 1);
  // Room for the table's scroll bar beside it, so the columns line up.
  TotalsRow->addSpacing(Ui.grdSchedule->verticalScrollBar()->sizeHint().width());
  auto* TableLayout = new QVBoxLayout(Ui.tsTable);
  TableLayout->addWidget(Ui.rgView);
  TableLayout->addWidget(Ui.grdSchedule, 1);
  TableLayout->setSpacing(2);
  TableLayout->addLayout(TotalsRow);
  Ui.tabPages->addTab(Ui.tsTable, QStringLiteral("Ta&ble"));

  // The charts beside the table.
  Ui.tsChart = new QWidget(Ui.tabPages);
  Ui.tsChart->setObjectName(QStringLiteral("tsChart"));
  // The charts come from their module, loaded with the first window; without it the page
  // says so and the rest of the window works.
  QString Problem;
  // Ui.chtSchedule is set here alone, and just when the module gives a maker, so code that uses
  // the charts has to test it first. Problem receives the reason for the label's tooltip below.
  if (ScheduleChartMaker Maker = ChartPageMaker(&Problem)) Ui.chtSchedule = Maker(Locale, Ui.tsChart);
  // Made with or without charts, so the layout and the tab order can count on it; without charts
  // it is disabled further down.
  Ui.btnSaveChart = Button(Ui.tsChart, "btnSaveChart", QStringLiteral("Save Chart as Ima&ge..."));
  auto* ChartCommands = new QHBoxLayout;
  ChartCommands->addStretch(1);
  ChartCommands->addWidget(Ui.btnSaveChart);
  auto* ChartLayout = new QVBoxLayout(Ui.tsChart);
  if (Ui.chtSchedule) {
    // Each chart keeps the height its labels need; where the page is shorter, it scrolls.
    auto* Charts = new QScrollArea(Ui.tsChart);
    Charts->setObjectName(QStringLiteral("scrCharts"));
    Charts->setWidgetResizable(true);
    Charts->setFrameShape(QFrame::NoFrame);
    Charts->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Two charts of 250 each need 500. The height is set on the widget inside the scroll area, so
    // a shorter page scrolls instead of squeezing the charts.
    Ui.chtSchedule->Widget()->setMinimumHeight(2 * kChartHeight);
    Charts->setWidget(Ui.chtSchedule->Widget());
    ChartLayout->addWidget(Charts, 1);
  } else {
    // Exists in this branch alone, as the chart's scroll area does in the other.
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
  Ui.tabPages->addTab(Ui.tsChart, QStringLiteral("C&harts"));
  // Called last, so the costs become the third tab.
  CreateCostsPage(Ui);
}

}  // namespace

// Window must not have a layout yet, as its outer one is installed here, so this is called once
// for a window. Ui needs nothing filled in beforehand.
void CreateScheduleControls(QWidget& Window, const NumberLocale& Locale, ScheduleControls& Ui) {
  // The inputs, in a pane that scrolls where the window is short.
  Ui.scrInputs = new QScrollArea(&Window);
  Ui.scrInputs->setObjectName(QStringLiteral("scrInputs"));
  Ui.scrInputs->setWidgetResizable(true);
  Ui.scrInputs->setFrameShape(QFrame::NoFrame);
  Ui.scrInputs->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Created without a parent; setWidget() below hands it to the scroll area, once its groups and
  // layout are in place.
  auto* Pane = new QWidget;
  Pane->setObjectName(QStringLiteral("Panel1"));
  CreateCase(Ui, Pane);
  CreatePayments(Ui, Pane, Locale);
  CreateCosts(Ui, Pane, Locale);
  CreateRateChanges(Ui, Pane, Locale);
  CreateExtras(Ui, Pane, Locale);
  CreateLumpSums(Ui, Pane, Locale);
  auto* Inputs = new QVBoxLayout(Pane);
  Inputs->setContentsMargins(0, 0, 6, 0);
  // This list gives the order of the groups from top to bottom. The tab order at the end goes down
  // the same way, so moving a group means changing both.
  for (QGroupBox* G :
       {Ui.grpCase, Ui.grpPayments, Ui.grpCosts, Ui.grpRateChanges, Ui.grpExtras, Ui.grpLumpSums})
    Inputs->addWidget(G);
  Inputs->addStretch(1);
  Ui.scrInputs->setWidget(Pane);
  // As wide as the groups, with room for the scroll bar; as short as the window wants.
  Ui.scrInputs->setMinimumWidth(Pane->sizeHint().width() +
                                Ui.scrInputs->verticalScrollBar()->sizeHint().width());
  // The fixed width leaves any spare width of the window to the pages beside the pane.
  Ui.scrInputs->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);

  // Comes before the commands, because two of them are placed in the grid it creates.
  CreateTotals(Ui, Window);
  CreatePages(Ui, Window, Locale);

  // Commands.
  Ui.btnSave = Button(&Window, "btnSave", QStringLiteral("Save Loan"));
  // The tooltip names a shortcut that is not set up here; the two have to be kept in step.
  Ui.btnSave->setToolTip(QStringLiteral("Save this loan with everything set up in it (Ctrl+S)"));
  Ui.btnSaveAs = Button(&Window, "btnSaveAs", QStringLiteral("Save Loan As..."));
  Ui.btnSaveAs->setToolTip(QStringLiteral("Save this loan in another file (Ctrl+Shift+S)"));
  Ui.btnCopy = Button(&Window, "btnCopy", QStringLiteral("&Copy"));
  Ui.btnExportCsv = Button(&Window, "btnExportCsv", QStringLiteral("Export CS&V..."));
  Ui.btnPrint = Button(&Window, "btnPrint", QStringLiteral("&Print..."));
  Ui.btnCompare = Button(&Window, "btnCompare", QStringLiteral("Compare..."));
  Ui.btnCompare->setToolTip(QStringLiteral("Compares this loan with the other open schedules, side by side"));
  Ui.btnRefinance = Button(&Window, "btnRefinance", QStringLiteral("Refinance..."));
  Ui.btnRefinance->setToolTip(QStringLiteral("Works out whether and when refinancing this loan pays off"));
  Ui.btnHelp = Button(&Window, "btnHelp", QStringLiteral("He&lp"));
  Ui.btnClose = Button(&Window, "btnClose", QStringLiteral("Cl&ose"));

  // The totals across the top, where they stay in sight whatever is scrolled below.
  auto* Top = new QHBoxLayout;
  Top->addWidget(Ui.scrInputs);
  Top->addWidget(Ui.tabPages, 1);
  auto* Commands = new QHBoxLayout;
  Commands->addWidget(Ui.btnSave);
  Commands->addWidget(Ui.btnSaveAs);
  Commands->addSpacing(12);
  Commands->addWidget(Ui.btnCopy);
  Commands->addWidget(Ui.btnExportCsv);
  Commands->addWidget(Ui.btnPrint);
  Commands->addStretch(1);
  Commands->addWidget(Ui.btnHelp);
  Commands->addWidget(Ui.btnClose);
  // Weighing this loan against others starts from its totals: at their right, where the
  // group has room to spare and the commands along the bottom have none.
  auto* Weigh = new QVBoxLayout;
  Weigh->addWidget(Ui.btnCompare);
  Weigh->addWidget(Ui.btnRefinance);
  Weigh->addStretch(1);
  // Uses grid column 4, the first one free beside the two pairs of caption and value, and spans
  // the four rows of totals. It has no stretch, so the buttons stay at the right edge.
  Ui.TotalsGrid->addLayout(Weigh, 0, 4, 4, 1, Qt::AlignRight);
  auto* Outer = new QVBoxLayout(&Window);
  Outer->addWidget(Ui.grpTotals);
  // The stretch gives the pane and the pages the whole height left over by the totals and the
  // commands.
  Outer->addLayout(Top, 1);
  Outer->addLayout(Commands);

  // Tab order: down the left pane, into the pages, along the commands, then those of the totals.
  const QList<QWidget*> Order = {Ui.edtName,
                                 Ui.edtFirstPayment,
                                 Ui.cbFrequency,
                                 Ui.cbCompounding,
                                 Ui.edtInterestOnly,
                                 Ui.edtHomePrice,
                                 Ui.edtPropertyTax,
                                 Ui.edtPropertyTaxPercent,
                                 Ui.cbPropertyTaxPer,
                                 Ui.edtInsurance,
                                 Ui.edtHoa,
                                 Ui.edtPmiRate,
                                 Ui.edtPmiUntil,
                                 Ui.edtPoints,
                                 Ui.edtFees,
                                 Ui.lstRateChanges,
                                 Ui.edtRateFrom,
                                 Ui.edtRateNew,
                                 Ui.btnRateAdd,
                                 Ui.btnRateChange,
                                 Ui.btnRateRemove,
                                 Ui.edtArmYears,
                                 Ui.edtArmRate,
                                 Ui.btnArmSet,
                                 Ui.lstExtras,
                                 Ui.edtExtra,
                                 Ui.edtExtraFrom,
                                 Ui.edtExtraUntil,
                                 Ui.cbExtraEvery,
                                 Ui.edtExtraEvery,
                                 Ui.btnExtraAdd,
                                 Ui.btnExtraChange,
                                 Ui.btnExtraRemove,
                                 Ui.edtPayoffBy,
                                 Ui.btnAddNeeded,
                                 Ui.lstLumpSums,
                                 Ui.edtLumpMonth,
                                 Ui.edtLumpAmount,
                                 Ui.btnLumpAdd,
                                 Ui.btnLumpChange,
                                 Ui.btnLumpRemove,
                                 Ui.rgLumpEffect->Button(0),
                                 Ui.rgLumpEffect->Button(1),
                                 Ui.tabPages,
                                 Ui.rgView->Button(0),
                                 Ui.rgView->Button(1),
                                 Ui.grdSchedule,
                                 Ui.btnSaveChart,
                                 Ui.btnSave,
                                 Ui.btnSaveAs,
                                 Ui.btnCopy,
                                 Ui.btnExportCsv,
                                 Ui.btnPrint,
                                 Ui.btnHelp,
                                 Ui.btnClose,
                                 Ui.btnCompare,
                                 Ui.btnRefinance};
  // Each call puts one widget right after the one before it, so the pairs must be linked from
  // first to last and the widgets must already be in the same window. Both property tax fields are
  // listed next to each other: Tab passes over the hidden one, and the one shown comes at the same
  // place. The radio groups are listed by their buttons, and a new control has to be added to the
  // list where it stands on screen.
  for (int I = 1; I < Order.size(); ++I) QWidget::setTabOrder(Order[I - 1], Order[I]);
}

}  // namespace quorbel
