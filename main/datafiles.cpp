#include "main/datafiles.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "config/quorbel_config.h"
#include "config/settingtext.h"
#include "main/lastvalues.h"

namespace quorbel {
namespace {

const QString kHelpFileName = QStringLiteral("vemtar.hlp");

QString WithSlash(QString Dir) {
  if (!Dir.endsWith(QLatin1Char('/'))) Dir += QLatin1Char('/');
  return Dir;
}

// The system's own answer, which honours read-only mounts and root's rights alike.
bool Allowed(const QString& Path, int Mode) {
  return ::access(QFile::encodeName(Path).constData(), Mode) == 0;
}

QString InstalledHelpFile(const QString& AppDir) {
  return QDir::cleanPath(WithSlash(AppDir) + WithSlash(config::Text(config::DataFromBin)) + kHelpFileName);
}

// A copy that takes its help file from the install's data folder is installed: its folder
// belongs to the system even where it may be written (by root), and a file left there is
// one no package owns.
bool IsInstalledCopy(const QString& AppDir) {
  return !QFileInfo(WithSlash(AppDir) + kHelpFileName).isFile() &&
         QFileInfo(InstalledHelpFile(AppDir)).isFile();
}

bool SaveFitsBeside(const QString& AppDir) {
  const QFileInfo Dir(AppDir);
  if (!Dir.isDir()) return true;
  if (IsInstalledCopy(AppDir)) return false;
  // A file that can be written is saved where it is (in place when the folder takes no new
  // file); without one the folder must take a new file.
  const QString Existing = LastValuesPath(WithSlash(AppDir));
  if (QFileInfo::exists(Existing)) return Allowed(Existing, W_OK);
  return Allowed(AppDir, W_OK | X_OK);
}

}  // namespace

QString UserConfigFolder() {
  return WithSlash(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)) +
         WithSlash(config::Text(config::ProgramFolder));
}

QString LastValuesSaveFolder(const QString& AppDir) {
  if (SaveFitsBeside(AppDir)) return WithSlash(AppDir);
  const QString Folder = UserConfigFolder();
  // A failure shows when the file cannot be written there.
  QDir().mkpath(Folder);
  return Folder;
}

QString LastValuesReadFolder(const QString& AppDir) {
  if (SaveFitsBeside(AppDir)) return WithSlash(AppDir);
  const QString Folder = UserConfigFolder();
  if (QFileInfo::exists(LastValuesPath(Folder))) return Folder;
  if (QFileInfo::exists(LastValuesPath(WithSlash(AppDir)))) return WithSlash(AppDir);
  return Folder;
}

QString FindHelpFile(const QString& AppDir) {
  const QString Beside = WithSlash(AppDir) + kHelpFileName;
  for (const QString& Path : {Beside, InstalledHelpFile(AppDir)}) {
    if (QFileInfo(Path).isFile()) return Path;
  }
  const QString Shared = QStandardPaths::locate(
      QStandardPaths::GenericDataLocation, WithSlash(config::Text(config::ProgramFolder)) + kHelpFileName);
  return Shared.isEmpty() ? Beside : Shared;
}

}  // namespace quorbel
