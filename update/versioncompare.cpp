/*
 * Compares dotted version texts number by number from the left and formats byte counts for
 * messages. IsNewerVersion cuts one part off each text per pass and reads it with StrToIntDef,
 * which yields the default instead of failing.
 */
#include "update/versioncompare.h"

#include <limits>

namespace quorbel {

int StrToIntDef(const QString& Text, int Default) {
  const qsizetype Length = Text.size();
  qsizetype I = 0;
  while (I < Length && Text[I] == QLatin1Char(' ')) ++I;
  bool Negative = false;
  if (I < Length && (Text[I] == QLatin1Char('+') || Text[I] == QLatin1Char('-'))) {
    Negative = Text[I] == QLatin1Char('-');
    ++I;
  }
  int Base = 10;
  // The prefixes $, x and 0x select hex, so $1F is 31; a leading zero alone does not change the
  // base, so 010 is 10.
  if (I < Length &&
      (Text[I] == QLatin1Char('$') || Text[I] == QLatin1Char('x') || Text[I] == QLatin1Char('X'))) {
    Base = 16;
    ++I;
  } else if (I + 1 < Length && Text[I] == QLatin1Char('0') &&
             (Text[I + 1] == QLatin1Char('x') || Text[I + 1] == QLatin1Char('X'))) {
    Base = 16;
    I += 2;
  }
  // Empty text, or only blanks, a sign or a prefix.
  if (I >= Length) return Default;
  // The magnitude may reach 2^31 only for a negative value.
  const qint64 Limit =
      Negative ? qint64(std::numeric_limits<int>::max()) + 1 : qint64(std::numeric_limits<int>::max());
  qint64 Value = 0;
  for (; I < Length; ++I) {
    const char16_t C = Text[I].unicode();
    int Digit;
    if (C >= u'0' && C <= u'9')
      Digit = C - u'0';
    else if (Base == 16 && C >= u'a' && C <= u'f')
      Digit = C - u'a' + 10;
    else if (Base == 16 && C >= u'A' && C <= u'F')
      Digit = C - u'A' + 10;
    else
      return Default;
    Value = Value * Base + Digit;
    // Tested after each digit, so Value cannot overflow its 64 bits.
    if (Value > Limit) return Default;
  }
  return static_cast<int>(Negative ? -Value : Value);
}

bool IsNewerVersion(const QString& Current, const QString& Candidate) {
  QString A = Current;
  QString B = Candidate;
  for (;;) {
    // Positions count from 1, 0 meaning "no dot", as the comparison is defined that way.
    const qsizetype P = A.indexOf(QLatin1Char('.')) + 1;
    const qsizetype Q = B.indexOf(QLatin1Char('.')) + 1;
    // A part that is no number counts as 0. Being numeric, 18 ranks above 9, where text order
    // would not.
    const int X = StrToIntDef(P == 0 ? A : A.left(P - 1), 0);
    const int Y = StrToIntDef(Q == 0 ? B : B.left(Q - 1), 0);
    if (X < Y) return true;
    if (X > Y) return false;
    // Removes the part with its dot: 1.6.18 becomes 6.18.
    A.remove(0, P);
    B.remove(0, Q);
    if (P == 0) return false;
  }
}

QString ThousandsText(qint64 Value) {
  const bool Negative = Value < 0;
  QString Digits = QString::number(Value);
  if (Negative) Digits.remove(0, 1);
  // Works from the right, so an insertion does not shift the places still to come: 1234567 becomes
  // 1234,567, then 1,234,567.
  for (qsizetype I = Digits.size() - 3; I > 0; I -= 3) Digits.insert(I, QLatin1Char(','));
  return Negative ? QLatin1Char('-') + Digits : Digits;
}

}  // namespace quorbel
