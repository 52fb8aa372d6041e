#include "main/lastvalues.h"

#include <exception>

#include "main/inifile.h"

namespace quorbel {

namespace {

const QString FileName = QStringLiteral("Vemtar.ini");
const QString Section = QStringLiteral("LastValues");

QString Folder(const QString& AppDir) {
  if (AppDir.isEmpty() || AppDir.endsWith(QLatin1Char('/'))) return AppDir;
  return AppDir + QLatin1Char('/');
}

QString NotAFloat(const QString& Text) {
  return QStringLiteral("'%1' is not a valid floating point value").arg(Text);
}

// A key's value, or its default when the key is missing; a bad value is reported and
// the default kept, so one bad line costs only that value.
void ReadKey(const TIniFile& Ini, const QString& Key, const NumberLocale& Locale, double& Field,
             QStringList& Problems) {
  const std::optional<QString> Text = Ini.ReadString(Section, Key);
  if (!Text) return;
  try {
    Field = static_cast<double>(ParseFloat(Text->toStdString(), Locale));
  } catch (const EConvertError& E) {
    Problems << QString::fromStdString(E.what());
  } catch (const std::exception&) {
    Problems << NotAFloat(*Text);
  }
}

QString NumberText(double Value, const NumberLocale& Locale) {
  return QString::fromStdString(FormatGeneral(Value, 15, Locale));
}

}  // namespace

QString LastValuesPath(const QString& AppDir) {
  const QString Dir = Folder(AppDir);
  return Dir + FindFileNoCase(Dir.isEmpty() ? QStringLiteral(".") : Dir, FileName);
}

LastValuesRead ReadLastValues(const QString& AppDir, const NumberLocale& Locale) {
  LastValuesRead R;
  try {
    const QString Path = LastValuesPath(AppDir);
    const TIniFileRead File = LoadIniFile(Path);
    switch (File.Status) {
      case TIniLoad::Missing:
        return R;
      case TIniLoad::Unreadable:
        R.Problems << QStringLiteral("Unable to read %1. The default values are used.").arg(Path);
        return R;
      case TIniLoad::TooLarge:
        R.Problems << QStringLiteral(
                          "%1 is too large to be a settings file (over 1 MB). The default values "
                          "are used, and the file will be replaced when the program closes.")
                          .arg(Path);
        return R;
      case TIniLoad::NotText:
        R.Problems << QStringLiteral(
                          "%1 is not a text file. The default values are used, and the file "
                          "will be replaced when the program closes.")
                          .arg(Path);
        return R;
      case TIniLoad::Ok:
        break;
    }
    const TIniFile Ini(File.Contents);
    ReadKey(Ini, QStringLiteral("Loan"), Locale, R.Values.Loan, R.Problems);
    ReadKey(Ini, QStringLiteral("Interest"), Locale, R.Values.Interest, R.Problems);
    ReadKey(Ini, QStringLiteral("Term"), Locale, R.Values.Term, R.Problems);
    ReadKey(Ini, QStringLiteral("Payment"), Locale, R.Values.Payment, R.Problems);
  } catch (const std::exception& E) {
    // Start-up must go on with numbers in every field whatever happened here.
    R.Values = LastValues();
    R.Problems << QString::fromUtf8(E.what());
  }
  return R;
}

QString SaveLastValues(const QString& AppDir, const LastValues& Values, const NumberLocale& Locale) {
  QString Path = Folder(AppDir) + FileName;
  try {
    Path = LastValuesPath(AppDir);
    const TIniFileRead File = LoadIniFile(Path);
    // What cannot be read cannot be merged: writing over it would lose its other lines.
    if (File.Status == TIniLoad::Unreadable) return QStringLiteral("Unable to write to %1").arg(Path);
    // A file that is not text or far too large was reported at start-up and is replaced.
    TIniFile Ini(File.Status == TIniLoad::Ok ? File.Contents : QByteArray());
    Ini.WriteString(Section, QStringLiteral("Loan"), NumberText(Values.Loan, Locale));
    Ini.WriteString(Section, QStringLiteral("Interest"), NumberText(Values.Interest, Locale));
    Ini.WriteString(Section, QStringLiteral("Term"), NumberText(Values.Term, Locale));
    Ini.WriteString(Section, QStringLiteral("Payment"), NumberText(Values.Payment, Locale));
    if (!SaveIniFile(Path, Ini.Contents())) return QStringLiteral("Unable to write to %1").arg(Path);
    return QString();
  } catch (const std::exception&) {
    return QStringLiteral("Unable to write to %1").arg(Path);
  }
}

}  // namespace quorbel
