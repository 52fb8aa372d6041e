#include "update/updatefiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>

#include "config/quorbel_config.h"
#include "config/settingtext.h"

namespace quorbel {
namespace {

QString Native(const QString& Path) { return QDir::toNativeSeparators(Path); }

QString WriteError(const QString& Path, int Errno) {
  return QStringLiteral("could not write %1: %2").arg(Native(Path), qt_error_string(Errno));
}

bool WriteAll(int File, const char* Data, qint64 Size) {
  while (Size > 0) {
    const ssize_t Done = ::write(File, Data, static_cast<size_t>(Size));
    if (Done < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    Data += Done;
    Size -= Done;
  }
  return true;
}

mode_t NewFileMode() {
  // The mode a file the user creates gets; umask can only be read by setting it.
  const mode_t Mask = ::umask(077);
  ::umask(Mask);
  return 0666 & ~Mask;
}

// Hex SHA-256 of the open file; empty when it cannot be read.
QByteArray Sha256Of(int File, qint64& Size) {
  QCryptographicHash Hash(QCryptographicHash::Sha256);
  char Buffer[64 * 1024];
  Size = 0;
  for (;;) {
    const ssize_t Got = ::read(File, Buffer, sizeof Buffer);
    if (Got < 0) {
      if (errno == EINTR) continue;
      return {};
    }
    if (Got == 0) break;
    Hash.addData(QByteArrayView(Buffer, Got));
    Size += Got;
  }
  return Hash.result().toHex();
}

QString CopyPrefix() { return config::Text(config::ProgramFolder) + QStringLiteral("-update-"); }

// The folder private copies are made in: the user's runtime folder, which the system makes
// for the user alone and clears at logout, else the temporary folder.
QString CopyParent() {
  const QByteArray Runtime = qgetenv("XDG_RUNTIME_DIR");
  struct stat Info = {};
  if (!Runtime.isEmpty() && ::lstat(Runtime.constData(), &Info) == 0 && S_ISDIR(Info.st_mode) &&
      Info.st_uid == ::geteuid() && (Info.st_mode & 077) == 0)
    return QFile::decodeName(Runtime);
  return QDir::tempPath();
}

// Removes Folder, a folder of ours holding only files, without following any link in it.
void RemoveOurFolder(const QByteArray& Folder) {
  struct stat Info = {};
  if (::lstat(Folder.constData(), &Info) != 0 || !S_ISDIR(Info.st_mode) || Info.st_uid != ::geteuid()) return;
  if (DIR* Entries = ::opendir(Folder.constData())) {
    while (const dirent* Entry = ::readdir(Entries)) {
      const QByteArray Name = Entry->d_name;
      if (Name != "." && Name != "..") ::unlink((Folder + '/' + Name).constData());
    }
    ::closedir(Entries);
  }
  ::rmdir(Folder.constData());
}

}  // namespace

ReplacingFile::ReplacingFile(const QString& Path) : FPath(QFileInfo(Path).absoluteFilePath()) {}

ReplacingFile::~ReplacingFile() { Discard(); }

bool ReplacingFile::Failed(int Errno) {
  FError = WriteError(FPath, Errno);
  Discard();
  return false;
}

bool ReplacingFile::Open() {
  const QFileInfo Target(FPath);
  // Hidden, in the same folder, so that the rename into place stays on one file system.
  FTemporary = QFile::encodeName(Target.absolutePath() + QStringLiteral("/.") + Target.fileName() +
                                 QStringLiteral(".XXXXXX"));
  FFile = ::mkostemp(FTemporary.data(), O_CLOEXEC);
  if (FFile < 0) {
    const int Errno = errno;
    FTemporary.clear();
    return Failed(Errno);
  }
  if (::fchmod(FFile, NewFileMode()) != 0) return Failed(errno);
  return true;
}

bool ReplacingFile::Write(const char* Data, qint64 Size) {
  if (FFile < 0) return false;
  return WriteAll(FFile, Data, Size) || Failed(errno);
}

bool ReplacingFile::Commit() {
  if (FFile < 0) return false;
  if (::fsync(FFile) != 0) return Failed(errno);
  const int File = FFile;
  FFile = -1;
  if (::close(File) != 0) return Failed(errno);
  // rename() replaces the entry at the name, whatever it is, and follows no link there.
  if (::rename(FTemporary.constData(), QFile::encodeName(FPath).constData()) != 0) return Failed(errno);
  FTemporary.clear();
  return true;
}

void ReplacingFile::Discard() {
  if (FFile >= 0) ::close(FFile);
  FFile = -1;
  if (!FTemporary.isEmpty()) ::unlink(FTemporary.constData());
  FTemporary.clear();
}

EntryAtPath EntryAt(const QString& Path) {
  EntryAtPath Entry;
  struct stat Info = {};
  if (::lstat(QFile::encodeName(Path).constData(), &Info) != 0) return Entry;
  Entry.Exists = true;
  Entry.IsLink = S_ISLNK(Info.st_mode);
  if (Entry.IsLink) {
    const QFileInfo Link(Path);
    // The folder it names, resolved, with the name it points to, even when that is missing.
    const QFileInfo Target(Link.symLinkTarget());
    const QString Folder = QFileInfo(Target.absolutePath()).canonicalFilePath();
    Entry.LinkTarget = Folder.isEmpty() ? Target.absoluteFilePath() : Folder + u'/' + Target.fileName();
  }
  return Entry;
}

bool PrivateCopy::Make(const QString& From, qint64 Size, const QByteArray& Sha256Hex, QString& Why) {
  Remove();
  const QByteArray Source = QFile::encodeName(From);
  QByteArray Folder = QFile::encodeName(CopyParent() + u'/' + CopyPrefix() + QStringLiteral("XXXXXX"));
  // mkdtemp makes the folder with mode 0700 under a name no one had.
  if (!::mkdtemp(Folder.data())) {
    Why = QStringLiteral("could not make a private folder in %1: %2")
              .arg(Native(CopyParent()), qt_error_string(errno));
    return false;
  }
  FFolder = QFile::decodeName(Folder);
  FPath = FFolder + u'/' + QFileInfo(From).fileName();
  const QByteArray Copy = QFile::encodeName(FPath);

  const auto Fail = [&](const QString& Reason) {
    Why = Reason;
    Remove();
    return false;
  };
  const int In = ::open(Source.constData(), O_RDONLY | O_CLOEXEC);
  if (In < 0) {
    if (errno == ENOENT) return Fail(QString());
    return Fail(QStringLiteral("could not read %1: %2").arg(Native(From), qt_error_string(errno)));
  }
  const int Out = ::open(Copy.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (Out < 0) {
    const int Errno = errno;
    ::close(In);
    return Fail(WriteError(FPath, Errno));
  }
  char Buffer[64 * 1024];
  for (;;) {
    const ssize_t Got = ::read(In, Buffer, sizeof Buffer);
    if (Got < 0 && errno == EINTR) continue;
    if (Got < 0) {
      const int Errno = errno;
      ::close(In);
      ::close(Out);
      return Fail(QStringLiteral("could not read %1: %2").arg(Native(From), qt_error_string(Errno)));
    }
    if (Got == 0) break;
    if (!WriteAll(Out, Buffer, Got)) {
      const int Errno = errno;
      ::close(In);
      ::close(Out);
      return Fail(WriteError(FPath, Errno));
    }
  }
  ::close(In);
  if (::close(Out) != 0) return Fail(WriteError(FPath, errno));

  // Checked where no one else can change it any more.
  const int Check = ::open(Copy.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  qint64 CopySize = -1;
  const QByteArray Hash = Check < 0 ? QByteArray() : Sha256Of(Check, CopySize);
  if (Check >= 0) ::close(Check);
  if (Hash.isEmpty() || CopySize != Size || Hash != Sha256Hex) return Fail(QString());
  return true;
}

void PrivateCopy::Remove() {
  if (!FFolder.isEmpty()) RemoveOurFolder(QFile::encodeName(FFolder));
  FFolder.clear();
  FPath.clear();
}

void PrivateCopy::RemoveEarlierCopies() {
  const QString Parent = CopyParent();
  const QStringList Folders = QDir(Parent).entryList({CopyPrefix() + u'*'}, QDir::Dirs | QDir::Hidden);
  for (const QString& Name : Folders) RemoveOurFolder(QFile::encodeName(Parent + u'/' + Name));
}

}  // namespace quorbel
