#include "main/recentfiles.h"

#include <QDir>
#include <exception>

#include "files/filesaver.h"
#include "main/datafiles.h"
#include "main/inifile.h"
#include "main/lastvalues.h"

namespace quorbel {
namespace {

const QString kSection = QStringLiteral("RecentFiles");

QString Key(int Index) { return QStringLiteral("File%1").arg(Index + 1); }

bool Escaped(QChar C) { return C == QLatin1Char('%') || C.unicode() < 0x20 || C.unicode() == 0x7f; }

int HexDigit(QChar C) {
  if (C >= u'0' && C <= u'9') return C.unicode() - '0';
  if (C >= u'A' && C <= u'F') return C.unicode() - 'A' + 10;
  if (C >= u'a' && C <= u'f') return C.unicode() - 'a' + 10;
  return -1;
}

}  // namespace

QStringList WithRecentFile(QStringList Files, const QString& Path) {
  const QString Clean = QDir::cleanPath(Path);
  Files.removeIf([&Clean](const QString& F) { return QDir::cleanPath(F) == Clean; });
  Files.prepend(Path);
  while (Files.size() > kRecentFiles) Files.removeLast();
  return Files;
}

QString RecentFileText(const QString& Path) {
  QString Out;
  for (qsizetype I = 0; I < Path.size(); ++I) {
    const QChar C = Path[I];
    const bool Edge = (I == 0 || I == Path.size() - 1) && C.isSpace() && C.unicode() < 0x100;
    if (Escaped(C) || Edge)
      Out += QStringLiteral("%%1").arg(C.unicode(), 2, 16, QLatin1Char('0')).toUpper();
    else
      Out += C;
  }
  return Out;
}

QString RecentFileOfText(const QString& Text) {
  QString Out;
  for (qsizetype I = 0; I < Text.size(); ++I) {
    if (Text[I] == QLatin1Char('%') && I + 2 < Text.size() && HexDigit(Text[I + 1]) >= 0 &&
        HexDigit(Text[I + 2]) >= 0) {
      Out += QChar(HexDigit(Text[I + 1]) * 16 + HexDigit(Text[I + 2]));
      I += 2;
    } else {
      Out += Text[I];
    }
  }
  return Out;
}

QStringList ReadRecentFiles(const QString& AppDir) {
  QStringList Files;
  try {
    const IniFileRead File = LoadIniFile(LastValuesPath(LastValuesReadFolder(AppDir)));
    if (File.Status != IniLoad::Ok) return Files;
    const TIniFile Ini(File.Contents);
    for (int I = 0; I < kRecentFiles; ++I) {
      const std::optional<QString> Text = Ini.ReadString(kSection, Key(I));
      if (!Text || Text->isEmpty()) continue;
      const QString Path = RecentFileOfText(*Text);
      // Only what the program wrote: absolute paths, each once.
      if (QDir::isAbsolutePath(Path) && !Files.contains(Path)) Files << Path;
    }
  } catch (const std::exception&) {
    Files.clear();
  }
  return Files;
}

bool SaveRecentFiles(const QString& AppDir, const QStringList& Files) {
  try {
    const QString Path = LastValuesPath(LastValuesSaveFolder(AppDir));
    IniFileRead File = LoadIniFile(Path);
    if (File.Status == IniLoad::Missing) {
      // Started from the values of a read-only copy: those are carried over with the list.
      const QString ReadFrom = LastValuesPath(LastValuesReadFolder(AppDir));
      if (ReadFrom != Path) File = LoadIniFile(ReadFrom);
      if (File.Status != IniLoad::Ok) File = {IniLoad::Missing, {}};
    }
    // A file that cannot be merged is left to the close, which tells the user about it.
    if (File.Status != IniLoad::Ok && File.Status != IniLoad::Missing) return false;
    TIniFile Ini(File.Contents);
    for (int I = 0; I < kRecentFiles; ++I) {
      const bool Kept = Ini.ReadString(kSection, Key(I)).has_value();
      if (I < Files.size())
        Ini.WriteString(kSection, Key(I), RecentFileText(Files[I]));
      else if (Kept)
        Ini.WriteString(kSection, Key(I), QString());
    }
    return SaveFile(Path, Ini.Contents()).isEmpty();
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace quorbel
