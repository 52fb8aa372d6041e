#include "files/filesaver.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <utility>
#include <vector>

namespace quorbel {

namespace {

std::function<bool()>& BeforeReplaceHook() {
  static std::function<bool()> Hook;
  return Hook;
}

// The system's words for an error; a failure that set no error is an input/output error.
QString SystemReason(int Error) { return QString::fromLocal8Bit(std::strerror(Error != 0 ? Error : EIO)); }

// A descriptor closed on every way out, unless closed (and checked) before.
struct OwnedFd {
  int Fd = -1;
  OwnedFd() = default;
  explicit OwnedFd(int F) : Fd(F) {}
  OwnedFd(const OwnedFd&) = delete;
  OwnedFd& operator=(const OwnedFd&) = delete;
  ~OwnedFd() {
    if (Fd >= 0) ::close(Fd);
  }
  // Closing is where a network folder or a quota reports what it held back.
  bool Close() {
    const int F = std::exchange(Fd, -1);
    return F >= 0 && ::close(F) == 0;
  }
};

QByteArray Native(const QString& Path) { return QFile::encodeName(Path); }

// The file a save goes to: its folder and its name there, every link on the way followed.
struct Destination {
  QByteArray Folder;
  QByteArray Name;
  QString Refused;  // why there is none
};

// A link of another user's is not followed: in a shared folder anyone may plant one that
// leads to a file of whoever saves. Links of the user's own or of root's are, one name at a
// time, so that what is written is the file they lead to and every link stays a link.
Destination Resolve(const QString& Path) {
  Destination D;
  QByteArray Whole = Native(Path);
  if (!Whole.startsWith('/')) {
    char* Here = ::getcwd(nullptr, 0);
    if (!Here) {
      D.Refused = SystemReason(errno);
      return D;
    }
    Whole = QByteArray(Here) + '/' + Whole;
    std::free(Here);
  }
  std::vector<QByteArray> Ahead;  // names still to go, the next one last
  auto Push = [&Ahead](const QByteArray& Part) {
    const QList<QByteArray> Names = Part.split('/');
    for (auto It = Names.crbegin(); It != Names.crend(); ++It)
      if (!It->isEmpty() && *It != ".") Ahead.push_back(*It);
  };
  Push(Whole);
  QByteArray Done;  // the real path so far, without links; empty for the root
  int Links = 0;
  while (!Ahead.empty()) {
    const QByteArray Name = std::move(Ahead.back());
    Ahead.pop_back();
    if (Name == "..") {
      Done.truncate(std::max<qsizetype>(Done.lastIndexOf('/'), 0));
      continue;
    }
    const QByteArray Next = Done + '/' + Name;
    struct stat St {};
    if (::lstat(Next.constData(), &St) != 0) {
      // The file itself may be new; a folder on the way may not.
      if (errno == ENOENT && Ahead.empty()) {
        Done = Next;
        break;
      }
      D.Refused = SystemReason(errno);
      return D;
    }
    if (!S_ISLNK(St.st_mode)) {
      Done = Next;
      continue;
    }
    if (St.st_uid != ::geteuid() && St.st_uid != 0) {
      D.Refused = QStringLiteral("%1 is a symbolic link owned by another user").arg(QFile::decodeName(Next));
      return D;
    }
    if (++Links > 40) {
      D.Refused = SystemReason(ELOOP);
      return D;
    }
    QByteArray Target(4096, '\0');
    const ssize_t Length = ::readlink(Next.constData(), Target.data(), static_cast<size_t>(Target.size()));
    if (Length < 0 || Length >= Target.size()) {
      D.Refused = SystemReason(Length < 0 ? errno : ENAMETOOLONG);
      return D;
    }
    Target.truncate(Length);
    if (Target.startsWith('/')) Done.clear();
    Push(Target);
  }
  const qsizetype Slash = Done.lastIndexOf('/');
  if (Slash < 0) {
    D.Refused = SystemReason(EISDIR);
    return D;
  }
  D.Folder = Slash == 0 ? QByteArray("/") : Done.left(Slash);
  D.Name = Done.mid(Slash + 1);
  return D;
}

bool SameFile(int Fd, int Dir, const QByteArray& Name) {
  struct stat Open {};
  struct stat Named {};
  return ::fstat(Fd, &Open) == 0 && ::fstatat(Dir, Name.constData(), &Named, AT_SYMLINK_NOFOLLOW) == 0 &&
         Open.st_dev == Named.st_dev && Open.st_ino == Named.st_ino;
}

// Size bytes at offset At; false with errno set on failure.
bool WriteAll(int Fd, const char* Data, qint64 Size, qint64 At = 0) {
  qint64 Done = 0;
  while (Done < Size) {
    const ssize_t N =
        ::pwrite(Fd, Data + Done, static_cast<size_t>(Size - Done), static_cast<off_t>(At + Done));
    if (N < 0 && errno == EINTR) continue;
    if (N == 0) errno = EIO;
    if (N <= 0) return false;
    Done += N;
  }
  return true;
}

// A file system that cannot sync at all has nothing to report; any other error counts.
bool Sync(int Fd) { return ::fsync(Fd) == 0 || errno == EINVAL; }

// Our own temporary files for a file of that name: ".<name>.saving-" and six letters or
// digits. Nothing a user or another program keeps is named so.
const QByteArray kSavingMark = ".saving-";

bool IsAsciiLetterOrDigit(char C) {
  return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9');
}

bool IsOurTemporary(const QByteArray& Entry, const QByteArray& Name) {
  const QByteArray Start = '.' + Name + kSavingMark;
  if (!Entry.startsWith(Start) || Entry.size() != Start.size() + 6) return false;
  for (qsizetype I = Start.size(); I < Entry.size(); ++I)
    if (!IsAsciiLetterOrDigit(Entry[I])) return false;
  return true;
}

// A save holds a lock on its temporary file until it is done: one whose lock can be had
// belongs to a save that was killed.
void RemoveLeftovers(int Dir, const QByteArray& Name) {
  const int Listed = ::dup(Dir);
  if (Listed < 0) return;
  DIR* Entries = ::fdopendir(Listed);
  if (!Entries) {
    ::close(Listed);
    return;
  }
  std::vector<QByteArray> Ours;
  while (const dirent* E = ::readdir(Entries)) {
    const QByteArray Entry(E->d_name);
    if (IsOurTemporary(Entry, Name)) Ours.push_back(Entry);
  }
  ::closedir(Entries);
  for (const QByteArray& Entry : Ours) {
    OwnedFd File(::openat(Dir, Entry.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    struct stat St {};
    if (File.Fd < 0 || ::fstat(File.Fd, &St) != 0 || !S_ISREG(St.st_mode) || St.st_uid != ::geteuid())
      continue;
    if (::flock(File.Fd, LOCK_EX | LOCK_NB) != 0 || !SameFile(File.Fd, Dir, Entry)) continue;
    ::unlinkat(Dir, Entry.constData(), 0);
  }
}

// Keeps the old file under a new name: a second name for the same file where the file
// itself is replaced, else a copy. Never overwrites anything. Empty when kept, else why not.
QString KeepOld(int Dir, const QByteArray& Name, const QString& Backup, bool MayLink) {
  const QByteArray To = Native(Backup);
  if (MayLink && ::linkat(Dir, Name.constData(), AT_FDCWD, To.constData(), 0) == 0) return QString();
  OwnedFd From(::openat(Dir, Name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  struct stat St {};
  if (From.Fd < 0 || ::fstat(From.Fd, &St) != 0) return SystemReason(errno);
  OwnedFd Copy(
      ::open(To.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, St.st_mode & 0666));
  if (Copy.Fd < 0) return SystemReason(errno);
  int Error = 0;
  char Buffer[65536];
  for (qint64 At = 0;;) {
    const ssize_t N = ::read(From.Fd, Buffer, sizeof Buffer);
    if (N < 0 && errno == EINTR) continue;
    if (N < 0) Error = errno;
    if (N <= 0) break;
    if (!WriteAll(Copy.Fd, Buffer, N, At)) {
      Error = errno;
      break;
    }
    At += N;
  }
  if (!Error && !Sync(Copy.Fd)) Error = errno;
  if (!Copy.Close() && !Error) Error = errno;
  if (Error) ::unlink(To.constData());
  return Error ? SystemReason(Error) : QString();
}

bool HookAllows() {
  const std::function<bool()>& Hook = BeforeReplaceHook();
  return !Hook || Hook();
}

const QString kStopped = QStringLiteral("The save was stopped");
const QString kNotAFile = QStringLiteral("Not a regular file");

struct Outcome {
  enum Kind { Done, Failed, CannotKeepTheFile } What = Done;
  QString Why;
};

Outcome Failure(int Error) { return {Outcome::Failed, SystemReason(Error)}; }

// The new text in a temporary file of the folder, renamed over the old file.
Outcome Replace(int Dir, const QByteArray& Name, const struct stat* Old, const QByteArray& Contents,
                const QString& KeepOldAs) {
  QByteArray Temporary;
  OwnedFd File;
  static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  for (int Try = 0; Try < 16 && File.Fd < 0; ++Try) {
    QByteArray Suffix;
    for (int I = 0; I < 6; ++I) Suffix += kChars[QRandomGenerator::global()->bounded(62)];
    Temporary = '.' + Name + kSavingMark + Suffix;
    // A new file gets the usual permissions (the mask applies); an old one's come below.
    File.Fd =
        ::openat(Dir, Temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (File.Fd < 0 && errno != EEXIST) break;
  }
  if (File.Fd < 0) {
    const int Error = errno;
    return {(Error == EACCES || Error == EPERM) ? Outcome::CannotKeepTheFile : Outcome::Failed,
            SystemReason(Error)};
  }
  // Held until the end, so that no other save takes this file for a leftover.
  OwnedFd Lock(::openat(Dir, Temporary.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  if (Lock.Fd >= 0) ::flock(Lock.Fd, LOCK_EX | LOCK_NB);
  auto Abandon = [&](Outcome Result) {
    ::unlinkat(Dir, Temporary.constData(), 0);
    return Result;
  };
  if (!WriteAll(File.Fd, Contents.constData(), Contents.size()) || !Sync(File.Fd))
    return Abandon(Failure(errno));
  // Replacing must not take the file from the others who share it: the new one gets the
  // old one's owner, group and permissions, or the old one is written in place.
  if (Old) {
    if (::fchown(File.Fd, Old->st_uid, Old->st_gid) != 0) {
      const int Error = errno;
      return Abandon({Error == EPERM ? Outcome::CannotKeepTheFile : Outcome::Failed, SystemReason(Error)});
    }
    if (::fchmod(File.Fd, Old->st_mode & 07777) != 0) return Abandon(Failure(errno));
  }
  if (!File.Close()) return Abandon(Failure(errno));
  if (!HookAllows()) return Abandon({Outcome::Failed, kStopped});
  const bool Keeping = Old && !KeepOldAs.isEmpty();
  if (Keeping) {
    const QString Why = KeepOld(Dir, Name, KeepOldAs, true);
    if (!Why.isEmpty()) return Abandon({Outcome::Failed, Why});
  }
  if (::renameat(Dir, Temporary.constData(), Dir, Name.constData()) != 0) {
    const int Error = errno;
    if (Keeping) ::unlink(Native(KeepOldAs).constData());
    return Abandon(Failure(Error));
  }
  // The rename itself is on disk once the folder is.
  ::fsync(Dir);
  return {};
}

// Room kept in memory to put the old text back if writing in place fails half-way.
constexpr qint64 kMaxPutBack = 16 * 1024 * 1024;

// The old file itself rewritten, keeping everything it is (owner, group, permissions,
// links). Its room is reserved first, so a full disk stops the save before it is
// touched; a failure half-way puts the old text back. Empty when written, else why not.
QString WriteInPlace(int Dir, const QByteArray& Name, const QByteArray& Contents, const QString& KeepOldAs) {
  OwnedFd File(::openat(Dir, Name.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW));
  struct stat St {};
  if (File.Fd < 0 || ::fstat(File.Fd, &St) != 0) return SystemReason(errno);
  if (!S_ISREG(St.st_mode)) return kNotAFile;
  QByteArray Previous;
  if (St.st_size <= kMaxPutBack) {
    Previous.resize(static_cast<qsizetype>(St.st_size));
    const ssize_t Read = ::pread(File.Fd, Previous.data(), static_cast<size_t>(Previous.size()), 0);
    if (Read != Previous.size()) return SystemReason(Read < 0 ? errno : EIO);
  } else if (KeepOldAs.isEmpty()) {
    return SystemReason(EFBIG);  // too large to put back
  }
  if (!KeepOldAs.isEmpty()) {
    const QString Why = KeepOld(Dir, Name, KeepOldAs, false);
    if (!Why.isEmpty()) return Why;
  }
  if (Contents.size() > St.st_size &&
      ::fallocate(File.Fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(Contents.size())) != 0 &&
      errno != EOPNOTSUPP && errno != ENOSYS)
    return SystemReason(errno);
  if (!HookAllows()) return kStopped;
  if (WriteAll(File.Fd, Contents.constData(), Contents.size()) &&
      ::ftruncate(File.Fd, static_cast<off_t>(Contents.size())) == 0 && Sync(File.Fd) && File.Close())
    return QString();
  const int Error = errno;
  // Put back what was there, as far as the system lets us.
  OwnedFd Again(File.Fd >= 0 ? std::exchange(File.Fd, -1)
                             : ::openat(Dir, Name.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW));
  if (Again.Fd >= 0 && St.st_size <= kMaxPutBack &&
      WriteAll(Again.Fd, Previous.constData(), Previous.size()) &&
      ::ftruncate(Again.Fd, static_cast<off_t>(Previous.size())) == 0)
    Sync(Again.Fd);
  return SystemReason(Error);
}

QString Save(const QString& Path, const QByteArray& Contents, const QString& KeepOldAs) {
  const Destination To = Resolve(Path);
  if (!To.Refused.isEmpty()) return To.Refused;
  // Everything below happens in this folder, whatever becomes of the path to it.
  OwnedFd Dir(::open(To.Folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW));
  if (Dir.Fd < 0) return SystemReason(errno);
  struct stat Old {};
  const bool Exists = ::fstatat(Dir.Fd, To.Name.constData(), &Old, AT_SYMLINK_NOFOLLOW) == 0;
  if (!Exists && errno != ENOENT) return SystemReason(errno);
  if (Exists && S_ISDIR(Old.st_mode)) return SystemReason(EISDIR);
  if (Exists && !S_ISREG(Old.st_mode)) return kNotAFile;
  RemoveLeftovers(Dir.Fd, To.Name);
  const Outcome Done = Replace(Dir.Fd, To.Name, Exists ? &Old : nullptr, Contents, KeepOldAs);
  if (Done.What != Outcome::CannotKeepTheFile || !Exists) return Done.Why;
  return WriteInPlace(Dir.Fd, To.Name, Contents, KeepOldAs);
}

}  // namespace

QString SaveFile(const QString& Path, const QByteArray& Contents, const QString& KeepOldAs) {
  try {
    return Save(Path, Contents, KeepOldAs);
  } catch (const std::bad_alloc&) {
    return SystemReason(ENOMEM);
  } catch (const std::exception& E) {
    const QString Why = QString::fromLocal8Bit(E.what());
    return Why.isEmpty() ? SystemReason(EIO) : Why;
  }
}

void SetSaveBeforeReplaceHook(std::function<bool()> Hook) { BeforeReplaceHook() = std::move(Hook); }

}  // namespace quorbel
