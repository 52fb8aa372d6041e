#include "main/updatesequence.h"

#include <exception>

#include "files/filesaver.h"
#include "main/datafiles.h"
#include "main/inifile.h"
#include "main/lastvalues.h"

namespace quorbel {
namespace {

const QString kSection = QStringLiteral("Update");
const QString kKey = QStringLiteral("Sequence");

}  // namespace

qint64 ReadUpdateSequence(const QString& AppDir) {
  try {
    const IniFileRead File = LoadIniFile(LastValuesPath(LastValuesReadFolder(AppDir)));
    if (File.Status != IniLoad::Ok) return 0;
    const std::optional<QString> Text = TIniFile(File.Contents).ReadString(kSection, kKey);
    if (!Text || Text->isEmpty() || Text->size() > 18) return 0;
    for (QChar C : *Text)
      if (C < u'0' || C > u'9') return 0;
    return Text->toLongLong();
  } catch (const std::exception&) {
    return 0;
  }
}

bool SaveUpdateSequence(const QString& AppDir, qint64 Sequence) {
  try {
    const QString Path = LastValuesPath(LastValuesSaveFolder(AppDir));
    IniFileRead File = LoadIniFile(Path);
    if (File.Status == IniLoad::Missing) {
      const QString ReadFrom = LastValuesPath(LastValuesReadFolder(AppDir));
      if (ReadFrom != Path) File = LoadIniFile(ReadFrom);
      if (File.Status != IniLoad::Ok) File = {IniLoad::Missing, {}};
    }
    // A file that cannot be merged is left to the close, which tells the user about it.
    if (File.Status != IniLoad::Ok && File.Status != IniLoad::Missing) return false;
    TIniFile Ini(File.Contents);
    Ini.WriteString(kSection, kKey, QString::number(Sequence));
    return SaveFile(Path, Ini.Contents()).isEmpty();
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace quorbel
