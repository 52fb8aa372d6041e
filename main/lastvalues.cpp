#include "main/lastvalues.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <charconv>
#include <cmath>
#include <exception>
#include <optional>
#include <string>

#include "files/filesaver.h"
#include "main/inifile.h"
#include "schedule/schedulesetup.h"

namespace quorbel {

namespace {

const QString kFileName = QStringLiteral("Vemtar.ini");
const QString kSection = QStringLiteral("LastValues");
const QString kScheduleSection = QStringLiteral("Schedule");
const QString kFirstPayment = QStringLiteral("FirstPayment");
const QString kFrequency = QStringLiteral("Frequency");
const QString kCompounding = QStringLiteral("Compounding");
const QString kHomePrice = QStringLiteral("HomePrice");
const QString kPropertyTax = QStringLiteral("PropertyTaxPerYear");
const QString kPropertyTaxPercent = QStringLiteral("PropertyTaxPercent");
const QString kInsurance = QStringLiteral("InsurancePerYear");
const QString kHoa = QStringLiteral("HoaPerMonth");
const QString kPmiPercent = QStringLiteral("PmiPercentPerYear");
const QString kPmiUntil = QStringLiteral("PmiUntilPercent");
const QString kPoints = QStringLiteral("PointsPercent");
const QString kFees = QStringLiteral("Fees");

// A plain amount as the file writes it, "3000.00" (or "3000", "3000.5"); none for
// anything else.
std::optional<int64_t> CentsOfText(const QString& Text) {
  static const QRegularExpression Plain(QStringLiteral("^(\\d{1,13})(?:\\.(\\d{1,2}))?$"));
  const QRegularExpressionMatch M = Plain.match(Text);
  if (!M.hasMatch()) return std::nullopt;
  const int64_t Units = M.captured(1).toLongLong();
  const QString Decimals = M.captured(2).leftJustified(2, QLatin1Char('0'));
  return Units * 100 + Decimals.toLongLong();
}

// A plain decimal, "0.5", "78"; none for anything else.
std::optional<double> PercentOfText(const QString& Text) {
  static const QRegularExpression Plain(QStringLiteral("^\\d{1,3}(?:\\.\\d{1,9})?$"));
  if (!Plain.match(Text).hasMatch()) return std::nullopt;
  return Text.toDouble();
}

QString CentsText(int64_t Cents) {
  return Cents == 0 ? QString()
                    : QStringLiteral("%1.%2").arg(Cents / 100).arg(Cents % 100, 2, 10, QLatin1Char('0'));
}

// The shortest decimal that reads back as Value.
QString PlainDecimal(double Value) {
  char Text[40];
  const auto Written = std::to_chars(Text, Text + sizeof Text, Value, std::chars_format::fixed);
  return QString::fromLatin1(Text, Written.ptr - Text);
}

// The costs of the section; what cannot be read is none, and costs the schedule refuses
// are none at all.
void ReadCosts(const TIniFile& Ini, LastValues& Values) {
  HomeCosts C;
  const auto Amount = [&Ini](const QString& Key, int64_t& Cents) {
    if (const std::optional<QString> Text = Ini.ReadString(kScheduleSection, Key))
      Cents = CentsOfText(Text->trimmed()).value_or(0);
  };
  const auto Percent = [&Ini](const QString& Key, double& Value) {
    if (const std::optional<QString> Text = Ini.ReadString(kScheduleSection, Key))
      Value = PercentOfText(Text->trimmed()).value_or(Value);
  };
  Amount(kHomePrice, C.HomePriceCents);
  Amount(kPropertyTax, C.PropertyTaxCentsPerYear);
  Amount(kInsurance, C.InsuranceCentsPerYear);
  Amount(kHoa, C.HoaCentsPerMonth);
  Amount(kFees, C.FeesCents);
  Percent(kPmiPercent, C.PmiPercentPerYear);
  Percent(kPmiUntil, C.PmiUntilPercent);
  Percent(kPoints, C.PointsPercent);
  std::optional<double> TaxPercent;
  if (const std::optional<QString> Text = Ini.ReadString(kScheduleSection, kPropertyTaxPercent))
    TaxPercent = PercentOfText(Text->trimmed());
  try {
    CheckHomeCosts(C);
    if (TaxPercent) C.PropertyTaxCentsPerYear = PercentOfCents(C.HomePriceCents, *TaxPercent);
  } catch (const EScheduleError&) {
    return;
  }
  Values.Costs = C;
  Values.PropertyTaxPercent = TaxPercent;
}

void WriteCosts(TIniFile& Ini, const LastValues& Values) {
  const HomeCosts& C = Values.Costs;
  const bool Kept = Ini.ReadString(kScheduleSection, kHomePrice).has_value();
  if (!HasCosts(C) && !Values.PropertyTaxPercent && !Kept) return;
  Ini.WriteString(kScheduleSection, kHomePrice, CentsText(C.HomePriceCents));
  Ini.WriteString(kScheduleSection, kPropertyTax, CentsText(C.PropertyTaxCentsPerYear));
  Ini.WriteString(kScheduleSection, kPropertyTaxPercent,
                  Values.PropertyTaxPercent ? PlainDecimal(*Values.PropertyTaxPercent) : QString());
  Ini.WriteString(kScheduleSection, kInsurance, CentsText(C.InsuranceCentsPerYear));
  Ini.WriteString(kScheduleSection, kHoa, CentsText(C.HoaCentsPerMonth));
  Ini.WriteString(kScheduleSection, kPmiPercent,
                  C.PmiPercentPerYear == 0 ? QString() : PlainDecimal(C.PmiPercentPerYear));
  Ini.WriteString(kScheduleSection, kPmiUntil, PlainDecimal(C.PmiUntilPercent));
  Ini.WriteString(kScheduleSection, kPoints,
                  C.PointsPercent == 0 ? QString() : PlainDecimal(C.PointsPercent));
  Ini.WriteString(kScheduleSection, kFees, CentsText(C.FeesCents));
}

// "yyyy-mm-dd" from 1900 to 9000, the dates a schedule can start on; the "yyyy-mm" of
// older files is that month's first day.
QDate DateOfText(const QString& Text) {
  static const QRegularExpression Date(QStringLiteral("^(\\d{4})-(\\d{2})(?:-(\\d{2}))?$"));
  const QRegularExpressionMatch M = Date.match(Text);
  if (!M.hasMatch()) return {};
  const int Year = M.captured(1).toInt(), Month = M.captured(2).toInt();
  const int Day = M.captured(3).isEmpty() ? 1 : M.captured(3).toInt();
  if (Year < 1900 || Year > 9000) return {};
  return QDate(Year, Month, Day);  // null where there is no such day
}

QString Folder(const QString& AppDir) {
  if (AppDir.isEmpty() || AppDir.endsWith(QLatin1Char('/'))) return AppDir;
  return AppDir + QLatin1Char('/');
}

QString NotAFloat(const QString& Text) {
  return QStringLiteral("'%1' is not a valid floating point value").arg(Text);
}

// The file's numbers have no grouping, so a point and a comma can only be the decimal
// separator: a file written under another locale still reads.
long double ParseValue(const QString& Text, const NumberLocale& Locale) {
  const std::string Plain = Text.toStdString();
  try {
    return ParseFloat(Plain, Locale);
  } catch (const EConvertError&) {
    for (const char* Separator : {".", ","}) {
      if (Locale.DecimalSeparator == Separator) continue;
      NumberLocale Other = Locale;
      Other.DecimalSeparator = Separator;
      try {
        return ParseFloat(Plain, Other);
      } catch (const EConvertError&) {
      }
    }
    throw;
  }
}

// A term as the window's term field takes one: in whole months (halves away from zero,
// as the field shows it), from 1 to 999.
bool TermTaken(double Term) {
  const double Months = std::round(Term);
  return Months >= 1 && Months <= 999;
}

QString BadTerm(const QString& Text) {
  return QStringLiteral("'%1' is not a valid term. The number of months must be between 1 and 999.")
      .arg(Text);
}

// A key's value, or its default when the key is missing; a bad value is reported and
// the default kept, so one bad line costs only that value.
void ReadKey(const TIniFile& Ini, const QString& Key, const NumberLocale& Locale, double& Field,
             QStringList& Problems, bool IsTerm = false) {
  const std::optional<QString> Text = Ini.ReadString(kSection, Key);
  if (!Text) return;
  try {
    const double Value = static_cast<double>(ParseValue(*Text, Locale));
    // What the window would refuse if it were typed is refused here as well.
    if (IsTerm && !TermTaken(Value)) {
      Problems << BadTerm(*Text);
      return;
    }
    Field = Value;
  } catch (const EConvertError& E) {
    Problems << QString::fromStdString(E.what());
  } catch (const std::exception&) {
    Problems << NotAFloat(*Text);
  }
}

// What ParseFloat makes of Text as a double, or nothing where it refuses the text.
std::optional<double> ReadBack(const std::string& Text, const NumberLocale& Locale) {
  try {
    return static_cast<double>(ParseFloat(Text, Locale));
  } catch (const EConvertError&) {
    return std::nullopt;
  }
}

// Fifteen significant digits, as the file has always had them. Where those do not read
// back (at the top of the double range they round past it), as few more as give the value
// itself.
QString NumberText(double Value, const NumberLocale& Locale) {
  std::string Text = FormatGeneral(Value, 15, Locale);
  if (ReadBack(Text, Locale)) return QString::fromStdString(Text);
  for (const int Digits : {16, 17}) {
    Text = FormatGeneral(Value, Digits, Locale);
    if (ReadBack(Text, Locale) == Value) break;
  }
  return QString::fromStdString(Text);
}

// A name beside the file that nothing has yet: "<name>.bak", else "<name>.1.bak", ...
QString BackupPath(const QString& Path) {
  auto Taken = [](const QString& Candidate) {
    const QFileInfo Info(Candidate);
    return Info.exists() || Info.isSymLink();
  };
  QString Candidate = Path + QStringLiteral(".bak");
  for (int N = 1; N < 100 && Taken(Candidate); ++N) Candidate = Path + QStringLiteral(".%1.bak").arg(N);
  return Candidate;
}

}  // namespace

QString LastValuesPath(const QString& AppDir) {
  const QString Dir = Folder(AppDir);
  return Dir + FindFileNoCase(Dir.isEmpty() ? QStringLiteral(".") : Dir, kFileName);
}

LastValuesRead ReadLastValues(const QString& AppDir, const NumberLocale& Locale) {
  LastValuesRead R;
  try {
    const QString Path = LastValuesPath(AppDir);
    const IniFileRead File = LoadIniFile(Path);
    switch (File.Status) {
      case IniLoad::Missing:
        return R;
      case IniLoad::Unreadable:
        R.Problems << QStringLiteral("Unable to read %1. The default values are used.").arg(Path);
        return R;
      case IniLoad::TooLarge:
        R.Problems << QStringLiteral(
                          "%1 is too large to be a settings file (over 1 MB). The default values "
                          "are used, and when the program closes the file is kept as %2 and a new one "
                          "written.")
                          .arg(Path, BackupPath(Path));
        return R;
      case IniLoad::NotText:
        R.Problems << QStringLiteral(
                          "%1 is not a text file. The default values are used, and when the program "
                          "closes the file is kept as %2 and a new one written.")
                          .arg(Path, BackupPath(Path));
        return R;
      case IniLoad::Ok:
        break;
    }
    const TIniFile Ini(File.Contents);
    ReadKey(Ini, QStringLiteral("Loan"), Locale, R.Values.Loan, R.Problems);
    ReadKey(Ini, QStringLiteral("Interest"), Locale, R.Values.Interest, R.Problems);
    ReadKey(Ini, QStringLiteral("Term"), Locale, R.Values.Term, R.Problems, true);
    ReadKey(Ini, QStringLiteral("Payment"), Locale, R.Values.Payment, R.Problems);
    if (const std::optional<QString> Date = Ini.ReadString(kScheduleSection, kFirstPayment))
      R.Values.FirstPayment = DateOfText(Date->trimmed());
    if (const std::optional<QString> Plan = Ini.ReadString(kScheduleSection, kFrequency))
      R.Values.Frequency =
          FrequencyOfKey(Plan->trimmed().toLower().toStdString()).value_or(R.Values.Frequency);
    if (const std::optional<QString> Compound = Ini.ReadString(kScheduleSection, kCompounding))
      R.Values.Compound =
          CompoundingOfKey(Compound->trimmed().toLower().toStdString()).value_or(R.Values.Compound);
    ReadCosts(Ini, R.Values);
  } catch (const std::exception& E) {
    // Start-up must go on with numbers in every field whatever happened here.
    R.Values = LastValues();
    R.Problems << QString::fromUtf8(E.what());
  }
  return R;
}

QString SaveLastValues(const QString& AppDir, const LastValues& Values, const NumberLocale& Locale) {
  QString Path = Folder(AppDir) + kFileName;
  try {
    Path = LastValuesPath(AppDir);
    const IniFileRead File = LoadIniFile(Path);
    // What cannot be read cannot be merged: writing over it would lose its other lines.
    if (File.Status == IniLoad::Unreadable) return QStringLiteral("Unable to write to %1").arg(Path);
    // A file that is not text or far too large was reported at start-up: it is kept
    // beside the new one, whatever it holds.
    const bool Foreign = File.Status == IniLoad::NotText || File.Status == IniLoad::TooLarge;
    TIniFile Ini(File.Status == IniLoad::Ok ? File.Contents : QByteArray());
    Ini.WriteString(kSection, QStringLiteral("Loan"), NumberText(Values.Loan, Locale));
    Ini.WriteString(kSection, QStringLiteral("Interest"), NumberText(Values.Interest, Locale));
    // A term the window refused is not kept: the file keeps the last one it took.
    const QString Term = QStringLiteral("Term");
    if (TermTaken(Values.Term)) {
      Ini.WriteString(kSection, Term, NumberText(Values.Term, Locale));
    } else {
      LastValues Stored;
      QStringList Ignored;
      ReadKey(Ini, Term, Locale, Stored.Term, Ignored, true);
      if (!Ignored.isEmpty() || !Ini.ReadString(kSection, Term))
        Ini.WriteString(kSection, Term, NumberText(Stored.Term, Locale));
    }
    Ini.WriteString(kSection, QStringLiteral("Payment"), NumberText(Values.Payment, Locale));
    if (Values.FirstPayment.isValid()) {
      const auto Text = [](std::string_view Key) {
        return QString::fromLatin1(Key.data(), static_cast<qsizetype>(Key.size()));
      };
      Ini.WriteString(kScheduleSection, kFirstPayment,
                      Values.FirstPayment.toString(QStringLiteral("yyyy-MM-dd")));
      Ini.WriteString(kScheduleSection, kFrequency, Text(FrequencyKey(Values.Frequency)));
      Ini.WriteString(kScheduleSection, kCompounding, Text(CompoundingKey(Values.Compound)));
    }
    WriteCosts(Ini, Values);
    const QString Why = SaveFile(Path, Ini.Contents(), Foreign ? BackupPath(Path) : QString());
    if (!Why.isEmpty()) return QStringLiteral("Unable to write to %1: %2").arg(Path, Why);
    return QString();
  } catch (const std::exception&) {
    return QStringLiteral("Unable to write to %1").arg(Path);
  }
}

}  // namespace quorbel
