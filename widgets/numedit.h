// Edit fields holding a number: TNumEdit keeps an amount unchanged and shows it in the
// locale's currency format; TFnpNumericEdit shows a value with fixed decimals, and that
// shown text is its value.
#pragma once

#include <QLineEdit>
#include <QStringList>

#include "engine/numtext.h"

namespace quorbel {

// Moves the focus to Edit with its whole text selected, so that typing replaces it, as a
// Tab into it does (a message box hands the focus back without a selection). When the
// window is not active yet the text is selected as soon as the field gets the focus.
void FocusSelected(QLineEdit* Edit);

class TNumEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit TNumEdit(const NumberLocale& Locale, QWidget* Parent = nullptr);

  long double Value() const { return Stored; }
  // Kept exactly as given; only the text is rounded.
  void SetValue(long double Value);

  int Decimals() const { return 2; }
  int Digits() const { return 12; }
  // The significant digits the amount is shown with: 12 unless set (more show every cent
  // of the largest amounts).
  int SignificantDigits() const { return Shown; }
  void SetSignificantDigits(int Digits);
  // The largest amount that can be typed, however it is written.
  static constexpr long double kMaxAmount = 999999999999.99L;
  // The text shown while the field is not being edited.
  QString DisplayText() const;
  // The text offered for editing: the amount without its symbol and grouping.
  QString EditText() const;
  // An empty text is the amount 0, and 0 is shown as an empty field: for an amount where
  // nothing typed means none.
  void SetEmptyAllowed(bool Allowed);
  bool EmptyAllowed() const { return EmptyOk; }

  // Reads a text the user typed, in the money settings: blanks, the currency symbol,
  // a leading or trailing minus or brackets, and thousands separators (or blanks) where
  // grouping in threes puts them are accepted. False when it is no amount.
  static bool ParseAmount(const QString& Text, const NumberLocale& Locale, long double* Value);

  void FocusSelected();
  // Takes what is being typed as leaving the field does, Exited included, while the
  // field keeps the focus. False when the text was no amount (the old value is back).
  bool Commit();

 signals:
  // The focus moved to another control of the window (not a window switch), or Commit.
  void Exited();

 protected:
  void focusInEvent(QFocusEvent* Event) override;
  void focusOutEvent(QFocusEvent* Event) override;

 private:
  void ShowValue();
  bool TakeTyped();

  const NumberLocale& Loc;
  int Shown = 12;
  long double Stored = 0;
  bool EmptyOk = false;
  bool Editing = false;
  bool HadFocus = false;
  bool SelectOnEntry = false;
  QString OfferedText;
};

class TFnpNumericEdit : public QLineEdit {
  Q_OBJECT

 public:
  TFnpNumericEdit(const NumberLocale& Locale, int Decimals, QWidget* Parent = nullptr);

  int Decimals() const { return Places; }
  // The shown text converted; 0 for a text that is no number.
  double Value() const;
  // The text with its decimal mark, whichever was typed, as the locale writes it.
  QString ValueText() const;
  // At most Digits integer digits can be typed (0: any number).
  void SetIntegerDigits(int Digits) { IntegerCap = Digits; }
  int IntegerDigits() const { return IntegerCap; }
  // What marks the decimals: the locale's separator, a point or a comma; none without
  // decimals.
  const QStringList& DecimalMarks() const { return Marks; }
  // The text before the edit being validated.
  const QString& LastText() const { return Last; }
  // Shown with the fixed decimals; that text is the value from then on.
  void SetValue(double Value);

  // Bounds that differ switch the range check on.
  void SetBounds(double Min, double Max);
  // An empty text stays empty when the field is left, instead of becoming 0: for a field
  // where nothing typed means none.
  void SetEmptyAllowed(bool Allowed) { EmptyAllowed = Allowed; }

  void FocusSelected();
  // Takes the text as leaving the field does, InvalidEntry and Exited included, while
  // the field keeps the focus. False when the value is outside the bounds.
  bool Commit();
  double MinValue() const { return Min; }
  double MaxValue() const { return Max; }

 signals:
  // Leaving the field with a value outside differing bounds; sent before Exited.
  void InvalidEntry();
  void Exited();

 protected:
  void focusInEvent(QFocusEvent* Event) override;
  void focusOutEvent(QFocusEvent* Event) override;

 private:
  bool HadFocus = false;
  bool SelectOnEntry = false;
  QString Format(double Value) const;
  bool Take();

  const NumberLocale& Loc;
  int Places;
  int IntegerCap = 0;
  bool EmptyAllowed = false;
  QStringList Marks;
  QString Last;
  double Min = 0;
  double Max = 0;
};

}  // namespace quorbel
