#include "schedule/schedulecase.h"

#include <QLocale>
#include <QRegularExpression>
#include <charconv>

namespace quorbel {

namespace {

// A case's amount is a double read from a field or worked out by the grid: its cents are
// those of the shortest decimal that reads back as it (a typed 100000.025 is stored a
// little below and is the $100,000.03 its field shows), rounded as every text is.
int64_t CaseCents(double Units) {
  char Text[40];
  const auto Written = std::to_chars(Text, Text + sizeof Text, Units);
  long double Decimal = Units;
  if (Written.ec == std::errc()) std::from_chars(Text, Written.ptr, Decimal);
  return ShownCents(Decimal);
}

}  // namespace

ScheduleTerms TermsOf(const LoanCase& Case) {
  ScheduleTerms Terms;
  Terms.LoanCents = CaseCents(Case.Loan);
  Terms.AnnualRate = Case.Rate;
  Terms.PaymentCents = CaseCents(Case.Payment);
  Terms.Term = Case.Term.value_or(0);
  return Terms;
}

QDate MonthAfter(const QDate& Today) { return QDate(Today.year(), Today.month(), 1).addMonths(1); }

QString AmountText(int64_t Cents, const NumberLocale& Locale) {
  // 18 digits: every count of cents a schedule holds is written in full.
  return QString::fromStdString(FormatCurrency(static_cast<long double>(Cents) / 100.0L, 18, 2, Locale));
}

QString RateText(double Rate, const NumberLocale& Locale) {
  // A solved rate is kept at full precision; six digits show it as the window does.
  return QString::fromStdString(FormatGeneral(Rate, 6, Locale)) + QLatin1Char('%');
}

QString MonthText(const QDate& Month) { return QLocale().toString(Month, QStringLiteral("MMMM yyyy")); }

QString ShortMonthText(const QDate& Month) { return QLocale().toString(Month, QStringLiteral("MMM yyyy")); }

namespace {

// The locale's long date format without the weekday, and optionally with short month names.
QString DateFormat(bool Short) {
  static const QRegularExpression Weekday(QStringLiteral("[,\\s]*dddd[,\\s]*"));
  QString Format = QLocale().dateFormat(QLocale::LongFormat);
  // Where the weekday stood between two parts a blank is kept.
  const QRegularExpressionMatch M = Weekday.match(Format);
  if (M.hasMatch())
    Format.replace(
        M.capturedStart(), M.capturedLength(),
        M.capturedStart() == 0 || M.capturedEnd() == Format.size() ? QString() : QStringLiteral(" "));
  if (Short) Format.replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
  return Format.trimmed();
}

// A table writes thousands of dates: the formats are worked out once for each locale.
const QString& CachedFormat(bool Short) {
  static QString Locale;
  static QString Formats[2];
  const QString Now = QLocale().name();
  if (Now != Locale || Formats[0].isEmpty()) {
    Locale = Now;
    Formats[0] = DateFormat(false);
    Formats[1] = DateFormat(true);
  }
  return Formats[Short ? 1 : 0];
}

}  // namespace

QString DateText(const QDate& Date) { return QLocale().toString(Date, CachedFormat(false)); }

QString ShortDateText(const QDate& Date) { return QLocale().toString(Date, CachedFormat(true)); }

}  // namespace quorbel
