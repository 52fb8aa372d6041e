#include "widgets/numedit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QRegularExpression>
#include <QValidator>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace quorbel {
namespace {

// Set while a field's exit handlers run. A message box they show hands the focus back
// to the window on closing, and that lands on the control the user was moving to; the
// handlers may then send the focus elsewhere, so that control has not been entered.
int ExitsRunning = 0;

struct ExitScope {
  ExitScope() { ++ExitsRunning; }
  ~ExitScope() { --ExitsRunning; }
  ExitScope(const ExitScope&) = delete;
  ExitScope& operator=(const ExitScope&) = delete;
};

bool Enters(const QFocusEvent* Event) {
  return Event->reason() != Qt::ActiveWindowFocusReason || ExitsRunning == 0;
}

bool LeavesForAnotherControl(const QFocusEvent* Event) {
  // A window switch or a menu opening is not leaving the field.
  return Event->reason() != Qt::ActiveWindowFocusReason && Event->reason() != Qt::PopupFocusReason &&
         Event->reason() != Qt::MenuBarFocusReason;
}

// The marks that group an amount's digits: the locale's, the ASCII apostrophe where the
// locale's is the typographic one (what Swiss keyboards type), and blanks.
bool GroupMarkAt(const QString& Text, qsizetype At, const QString& Thousands, qsizetype* Length) {
  if (!Thousands.isEmpty() && QStringView(Text).mid(At, Thousands.size()) == Thousands) {
    *Length = Thousands.size();
    return true;
  }
  const QChar C = Text[At];
  if (C.isSpace() || (C == QLatin1Char('\'') && Thousands == QString(QChar(0x2019)))) {
    *Length = 1;
    return true;
  }
  return false;
}

// An amount holds at most so many digits before its decimals; whether the text is an
// amount at all is judged when the field is left, with a beep, not while it is typed.
class TAmountValidator : public QValidator {
 public:
  TAmountValidator(const NumberLocale& Locale, int IntegerDigits, QObject* Parent)
      : QValidator(Parent), Loc(Locale), MaxDigits(IntegerDigits) {}

  State validate(QString& Input, int&) const override {
    const QString Decimal = QString::fromStdString(Loc.MonDecimalSeparator);
    qsizetype End = Decimal.isEmpty() ? -1 : Input.indexOf(Decimal);
    if (End < 0) End = Input.size();
    int Digits = 0;
    for (qsizetype I = 0; I < End; ++I) {
      if (Input[I] == QLatin1Char('e') || Input[I] == QLatin1Char('E')) break;
      if (Input[I].isDigit()) ++Digits;
    }
    if (Digits > MaxDigits) return Invalid;
    // The cap is on the value, however it is written: "1e15" is refused as a 13th digit is.
    long double Value = 0;
    if (!TNumEdit::ParseAmount(Input, Loc, &Value)) return Intermediate;
    return std::fabs(Value) > TNumEdit::kMaxAmount ? Invalid : Acceptable;
  }

 private:
  const NumberLocale& Loc;
  int MaxDigits;
};

// Selects the text at once when the field has the focus now, else when it gets it.
void SelectWhenFocused(QLineEdit* Edit, bool& SelectOnEntry) {
  SelectOnEntry = true;
  Edit->setFocus(Qt::OtherFocusReason);
  if (Edit->hasFocus()) {
    SelectOnEntry = false;
    Edit->selectAll();
  }
}

}  // namespace

void FocusSelected(QLineEdit* Edit) {
  if (auto* Amount = qobject_cast<TNumEdit*>(Edit))
    Amount->FocusSelected();
  else if (auto* Number = qobject_cast<TFnpNumericEdit*>(Edit))
    Number->FocusSelected();
  else if (Edit) {
    Edit->setFocus(Qt::OtherFocusReason);
    Edit->selectAll();
  }
}

// ---------------------------------------------------------------- TNumEdit

TNumEdit::TNumEdit(const NumberLocale& Locale, QWidget* Parent) : QLineEdit(Parent), Loc(Locale) {
  setValidator(new TAmountValidator(Loc, Digits(), this));
  // A refused keystroke is heard: nothing typed turns silently into another number.
  connect(this, &QLineEdit::inputRejected, this, [] { QApplication::beep(); });
  ShowValue();
}

void TNumEdit::SetValue(long double Value) {
  Stored = Value;
  if (Editing) {
    OfferedText = EditText();
    setText(OfferedText);
  } else {
    ShowValue();
  }
}

void TNumEdit::SetSignificantDigits(int Digits) {
  Shown = Digits;
  SetValue(Stored);
}

QString TNumEdit::DisplayText() const {
  if (EmptyOk && Stored == 0) return QString();
  return QString::fromStdString(FormatCurrency(Stored, Shown, Decimals(), Loc));
}

QString TNumEdit::EditText() const {
  if (EmptyOk && Stored == 0) return QString();
  return QString::fromStdString(FormatFixed(Stored, Shown, Decimals(), Loc.Money()));
}

void TNumEdit::SetEmptyAllowed(bool Allowed) {
  EmptyOk = Allowed;
  SetValue(Stored);
}

void TNumEdit::ShowValue() {
  setText(DisplayText());
  setCursorPosition(0);
}

bool TNumEdit::ParseAmount(const QString& Text, const NumberLocale& Locale, long double* Value) {
  QString T = Text.trimmed();
  bool Negative = false;
  if (T.startsWith(QLatin1Char('(')) && T.endsWith(QLatin1Char(')'))) {
    Negative = true;
    T = T.mid(1, T.size() - 2);
  }
  const QString Symbol = QString::fromStdString(Locale.CurrencySymbol);
  if (!Symbol.isEmpty()) T.remove(Symbol);
  T = T.trimmed();
  if (T.endsWith(QLatin1Char('-'))) {
    Negative = !Negative;
    T.chop(1);
    T = T.trimmed();
  }
  if (T.startsWith(QLatin1Char('-'))) {
    Negative = !Negative;
    T.remove(0, 1);
    T = T.trimmed();
  }
  if (T.isEmpty() || T.startsWith(QLatin1Char('-')) || T.startsWith(QLatin1Char('+'))) return false;

  // Grouping marks stand only where the locale's grouping puts them, or where threes do:
  // anywhere else they are the other convention's decimal separator, and the text is no
  // amount of ours.
  const QString Decimal = QString::fromStdString(Locale.MonDecimalSeparator);
  QString Thousands = QString::fromStdString(Locale.MonThousandSeparator);
  if (Thousands == Decimal) Thousands.clear();
  qsizetype IntegerEnd = Decimal.isEmpty() ? -1 : T.indexOf(Decimal);
  if (IntegerEnd < 0) {
    IntegerEnd = 0;
    while (IntegerEnd < T.size() && T[IntegerEnd] != QLatin1Char('e') && T[IntegerEnd] != QLatin1Char('E'))
      ++IntegerEnd;
  }
  QString Plain;
  std::vector<int> Groups;
  int Group = 0;
  for (qsizetype I = 0; I < IntegerEnd;) {
    qsizetype Mark = 0;
    if (!GroupMarkAt(T, I, Thousands, &Mark)) {
      Plain += T[I++];
      ++Group;
      continue;
    }
    if (Group == 0) return false;
    Groups.push_back(Group);
    Group = 0;
    I += Mark;
  }
  if (!Groups.empty()) {
    Groups.push_back(Group);
    const int Digits = static_cast<int>(Plain.size());
    if (Groups != GroupSizes(Digits, Locale.MonGrouping) && Groups != GroupSizes(Digits, "\3")) return false;
  }
  Plain += QStringView(T).mid(IntegerEnd);
  try {
    const long double V = ParseFloat(Plain.toStdString(), Locale.Money());
    *Value = Negative ? -V : V;
    return true;
  } catch (const EConvertError&) {
    return false;
  }
}

void TNumEdit::FocusSelected() { SelectWhenFocused(this, SelectOnEntry); }

void TNumEdit::focusInEvent(QFocusEvent* Event) {
  if (Enters(Event)) HadFocus = true;
  if (!Editing && !isReadOnly()) {
    Editing = true;
    OfferedText = EditText();
    setText(OfferedText);
  }
  QLineEdit::focusInEvent(Event);
  const bool Select = std::exchange(SelectOnEntry, false);
  if (Editing &&
      ((Event->reason() != Qt::ActiveWindowFocusReason && Event->reason() != Qt::PopupFocusReason) || Select))
    selectAll();
}

void TNumEdit::focusOutEvent(QFocusEvent* Event) {
  QLineEdit::focusOutEvent(Event);
  if (!LeavesForAnotherControl(Event)) return;
  SelectOnEntry = false;
  // A focus change that a handler redirected before it arrived here never entered.
  if (!std::exchange(HadFocus, false)) {
    if (Editing) {
      Editing = false;
      ShowValue();
    }
    return;
  }
  const ExitScope Running;
  if (Editing) {
    Editing = false;
    TakeTyped();
    ShowValue();
  }
  emit Exited();
}

bool TNumEdit::TakeTyped() {
  // Passing through without typing keeps the exact value; whatever was typed counts,
  // even the shown text again. A text that is no number brings the old value back.
  long double Parsed = 0;
  if (!isModified()) return true;
  if (EmptyOk && text().trimmed().isEmpty()) {
    Stored = 0;
    return true;
  }
  if (ParseAmount(text(), Loc, &Parsed) && std::fabs(Parsed) <= kMaxAmount) {
    Stored = Parsed;
    return true;
  }
  QApplication::beep();
  return false;
}

bool TNumEdit::Commit() {
  const ExitScope Running;
  bool Taken = true;
  if (Editing) {
    Taken = TakeTyped();
    OfferedText = EditText();
    setText(OfferedText);
  }
  emit Exited();
  return Taken;
}

// ---------------------------------------------------------------- TFnpNumericEdit

namespace {

// What a typed number is made of, or nothing when it is no number of the field's kind:
// digits and, with decimals, one decimal mark.
struct NumberShape {
  bool Valid = true;
  int Integers = 0;
  int Decimals = 0;
};

NumberShape ShapeOf(const QString& Text, const QStringList& Marks) {
  NumberShape Shape;
  bool SeenMark = false;
  for (qsizetype I = 0; I < Text.size();) {
    if (Text[I].isDigit() && Text[I].unicode() < 128) {
      ++(SeenMark ? Shape.Decimals : Shape.Integers);
      ++I;
      continue;
    }
    const auto Mark = std::find_if(Marks.begin(), Marks.end(),
                                   [&](const QString& M) { return QStringView(Text).mid(I, M.size()) == M; });
    if (SeenMark || Mark == Marks.end()) {
      Shape.Valid = false;
      return Shape;
    }
    SeenMark = true;
    I += Mark->size();
  }
  return Shape;
}

// No more decimals than the field shows, and no more integer digits than its cap, so that
// the field shows all of what is typed; a longer text the program set may be shortened.
class TNumberValidator : public QValidator {
 public:
  explicit TNumberValidator(const TFnpNumericEdit* Edit)
      : QValidator(const_cast<TFnpNumericEdit*>(Edit)), Edit(Edit) {}

  State validate(QString& Input, int&) const override {
    const NumberShape Typed = ShapeOf(Input, Edit->DecimalMarks());
    if (!Typed.Valid) return Invalid;
    const NumberShape Before = ShapeOf(Edit->LastText(), Edit->DecimalMarks());
    if (Typed.Decimals > Edit->Decimals() && Typed.Decimals > Before.Decimals) return Invalid;
    const int Cap = Edit->IntegerDigits();
    if (Cap > 0 && Typed.Integers > Cap && Typed.Integers > Before.Integers) return Invalid;
    return Acceptable;
  }

 private:
  const TFnpNumericEdit* Edit;
};

}  // namespace

TFnpNumericEdit::TFnpNumericEdit(const NumberLocale& Locale, int Decimals, QWidget* Parent)
    : QLineEdit(Parent), Loc(Locale), Places(Decimals) {
  // A rate or a term has no thousands: a point and a comma both mark the decimals, so that
  // "8.75" and "8,75" are 8.75 in every locale.
  if (Places > 0)
    for (const QString& Mark :
         {QString::fromStdString(Loc.DecimalSeparator), QStringLiteral("."), QStringLiteral(",")})
      if (!Mark.isEmpty() && !Marks.contains(Mark)) Marks << Mark;
  setValidator(new TNumberValidator(this));
  connect(this, &QLineEdit::textChanged, this, [this](const QString& Text) { Last = Text; });
  connect(this, &QLineEdit::inputRejected, this, [] { QApplication::beep(); });
  setText(Format(0));
}

QString TFnpNumericEdit::Format(double Value) const {
  return QString::fromStdString(FormatFixed(Value, 18, Places, Loc));
}

QString TFnpNumericEdit::ValueText() const {
  QString Text = text();
  const QString Own = QString::fromStdString(Loc.DecimalSeparator);
  for (const QString& Mark : Marks) {
    const qsizetype At = Text.indexOf(Mark);
    if (At >= 0) return Text.replace(At, Mark.size(), Own);
  }
  return Text;
}

double TFnpNumericEdit::Value() const {
  try {
    return static_cast<double>(ParseFloat(ValueText().toStdString(), Loc));
  } catch (const EConvertError&) {
    return 0;
  }
}

void TFnpNumericEdit::SetValue(double Value) { setText(Format(Value)); }

void TFnpNumericEdit::SetBounds(double NewMin, double NewMax) {
  Min = NewMin;
  Max = NewMax;
}

void TFnpNumericEdit::FocusSelected() { SelectWhenFocused(this, SelectOnEntry); }

void TFnpNumericEdit::focusInEvent(QFocusEvent* Event) {
  if (Enters(Event)) HadFocus = true;
  QLineEdit::focusInEvent(Event);
  if (std::exchange(SelectOnEntry, false)) selectAll();
}

void TFnpNumericEdit::focusOutEvent(QFocusEvent* Event) {
  QLineEdit::focusOutEvent(Event);
  if (!LeavesForAnotherControl(Event)) return;
  SelectOnEntry = false;
  if (!std::exchange(HadFocus, false)) return;
  const ExitScope Running;
  Take();
}

bool TFnpNumericEdit::Commit() {
  const ExitScope Running;
  return Take();
}

bool TFnpNumericEdit::Take() {
  // Whatever was typed is shown with the fixed decimals again.
  const QString Shown = EmptyAllowed && text().trimmed().isEmpty() ? QString() : Format(Value());
  if (text() != Shown) setText(Shown);
  setModified(false);  // taken: only typing again makes it the user's new input
  bool InBounds = true;
  if (Min != Max) {
    const double V = Value();
    InBounds = V >= Min && V <= Max;
    if (!InBounds) emit InvalidEntry();
  }
  emit Exited();
  return InBounds;
}

}  // namespace quorbel
