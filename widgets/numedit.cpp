#include "widgets/numedit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QRegularExpression>
#include <QValidator>
#include <cmath>
#include <utility>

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

// Digits and, with decimals, one decimal separator; nothing else.
class TDigitsValidator : public QValidator {
 public:
  TDigitsValidator(QString Separator, bool AllowSeparator, QObject* Parent)
      : QValidator(Parent), Sep(std::move(Separator)), WithSep(AllowSeparator) {}

  State validate(QString& Input, int&) const override {
    bool SeenSep = false;
    for (int I = 0; I < Input.size();) {
      if (Input[I].isDigit() && Input[I].unicode() < 128) {
        ++I;
        continue;
      }
      if (WithSep && !SeenSep && Input.mid(I, Sep.size()) == Sep) {
        SeenSep = true;
        I += static_cast<int>(Sep.size());
        continue;
      }
      return Invalid;
    }
    return Acceptable;
  }

 private:
  QString Sep;
  bool WithSep;
};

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
    long double Value = 0;
    return TNumEdit::ParseAmount(Input, Loc, &Value) ? Acceptable : Intermediate;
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

QString TNumEdit::DisplayText() const {
  return QString::fromStdString(FormatCurrency(Stored, Digits(), Decimals(), Loc));
}

QString TNumEdit::EditText() const {
  return QString::fromStdString(FormatFixed(Stored, Digits(), Decimals(), Loc.Money()));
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

  // Grouping marks (the separator, or blanks) stand only where grouping puts them: one to
  // three digits, then groups of exactly three up to the decimals. Anywhere else they
  // are the other convention's decimal separator, and the text is no amount of ours.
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
  int Group = 0;
  bool Grouped = false;
  for (qsizetype I = 0; I < IntegerEnd;) {
    qsizetype Mark = 0;
    if (!Thousands.isEmpty() && QStringView(T).mid(I, Thousands.size()) == Thousands)
      Mark = Thousands.size();
    else if (T[I].isSpace())
      Mark = 1;
    if (Mark == 0) {
      Plain += T[I++];
      ++Group;
      continue;
    }
    if (Group == 0 || Group > 3 || (Grouped && Group != 3)) return false;
    Grouped = true;
    Group = 0;
    I += Mark;
  }
  if (Grouped && Group != 3) return false;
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
  if (ParseAmount(text(), Loc, &Parsed)) {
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

TFnpNumericEdit::TFnpNumericEdit(const NumberLocale& Locale, int Decimals, QWidget* Parent)
    : QLineEdit(Parent), Loc(Locale), Places(Decimals) {
  setValidator(new TDigitsValidator(QString::fromStdString(Loc.DecimalSeparator), Places > 0, this));
  setText(Format(0));
}

QString TFnpNumericEdit::Format(double Value) const {
  return QString::fromStdString(FormatFixed(Value, 18, Places, Loc));
}

double TFnpNumericEdit::Value() const {
  try {
    return static_cast<double>(ParseFloat(text().toStdString(), Loc));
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
  const QString Shown = Format(Value());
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
