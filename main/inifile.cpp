#include "main/inifile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <algorithm>
#include <cerrno>
#include <exception>
#include <utility>

namespace quorbel {

namespace {

const QByteArray kUtf8Bom("\xEF\xBB\xBF");

bool IsBlank(char C) { return C == ' ' || C == '\t' || C == '\v' || C == '\f' || C == '\r'; }

QString Decode(const QByteArray& Bytes) {
  QStringDecoder Utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString Text = Utf8.decode(Bytes);
  // Files written by older programs in an 8-bit code page are still ours to keep.
  if (Utf8.hasError()) Text = QString::fromLatin1(Bytes);
  return Text;
}

bool SameName(const QString& A, const QString& B) { return A.compare(B, Qt::CaseInsensitive) == 0; }

// The name of a section header line, or nothing for any other line.
std::optional<QString> HeaderName(const QByteArray& Text) {
  const QByteArray T = Text.trimmed();
  if (!T.startsWith('[')) return std::nullopt;
  const qsizetype Close = T.indexOf(']');
  if (Close < 0) return std::nullopt;
  return Decode(T.mid(1, Close - 1).trimmed());
}

bool IsComment(const QByteArray& Trimmed) { return Trimmed.startsWith(';') || Trimmed.startsWith('#'); }

// The key name of a "name=value" line, or nothing for any other line.
std::optional<QString> KeyName(const QByteArray& Text) {
  const QByteArray T = Text.trimmed();
  if (T.isEmpty() || IsComment(T) || T.startsWith('[')) return std::nullopt;
  const qsizetype Eq = T.indexOf('=');
  if (Eq <= 0) return std::nullopt;
  const QByteArray Name = T.left(Eq).trimmed();
  if (Name.isEmpty()) return std::nullopt;
  return Decode(Name);
}

// Where the value of a key line starts and ends, blanks around it excluded.
std::pair<qsizetype, qsizetype> ValueSpan(const QByteArray& Text) {
  qsizetype Start = Text.indexOf('=') + 1;
  qsizetype End = Text.size();
  while (Start < End && IsBlank(Text[Start])) ++Start;
  while (End > Start && IsBlank(Text[End - 1])) --End;
  return {Start, End};
}

std::function<bool()>& BeforeReplaceHook() {
  static std::function<bool()> Hook;
  return Hook;
}

}  // namespace

TIniFile::TIniFile(const QByteArray& Contents) {
  qsizetype Start = 0;
  const qsizetype N = Contents.size();
  for (qsizetype I = 0; I < N; ++I) {
    const char C = Contents[I];
    if (C != '\n' && C != '\r') continue;
    const qsizetype EndLength = (C == '\r' && I + 1 < N && Contents[I + 1] == '\n') ? 2 : 1;
    Lines.push_back({Contents.mid(Start, I - Start), Contents.mid(I, EndLength)});
    I += EndLength - 1;
    Start = I + 1;
  }
  if (Start < N) Lines.push_back({Contents.mid(Start), QByteArray()});
  for (const IniLine& L : Lines) {
    if (!L.End.isEmpty()) {
      NewLine = L.End;
      break;
    }
  }
}

QByteArray TIniFile::Contents() const {
  QByteArray Out;
  for (const IniLine& L : Lines) Out += L.Text + L.End;
  return Out;
}

int TIniFile::SectionEnd(int Header) const {
  int I = Header + 1;
  while (I < int(Lines.size()) && !HeaderName(Lines[I].Text)) ++I;
  return I;
}

std::optional<TIniFile::IniSpan> TIniFile::FindSection(const QString& Section) const {
  for (int I = 0; I < int(Lines.size()); ++I) {
    QByteArray Text = Lines[I].Text;
    if (I == 0 && Text.startsWith(kUtf8Bom)) Text.remove(0, kUtf8Bom.size());
    const std::optional<QString> Name = HeaderName(Text);
    if (!Name || !SameName(*Name, Section)) continue;
    IniSpan Span;
    Span.Header = Span.LastKey = I;
    const int End = SectionEnd(I);
    for (int K = I + 1; K < End; ++K)
      if (KeyName(Lines[K].Text)) Span.LastKey = K;
    return Span;
  }
  return std::nullopt;
}

int TIniFile::FindKey(const IniSpan& Span, const QString& Key) const {
  const int End = SectionEnd(Span.Header);
  for (int K = Span.Header + 1; K < End; ++K) {
    const std::optional<QString> Name = KeyName(Lines[K].Text);
    if (Name && SameName(*Name, Key)) return K;
  }
  return -1;
}

void TIniFile::EndLine(int Index) {
  if (Lines[Index].End.isEmpty()) Lines[Index].End = NewLine;
}

std::optional<QString> TIniFile::ReadString(const QString& Section, const QString& Key) const {
  const std::optional<IniSpan> Span = FindSection(Section);
  if (!Span) return std::nullopt;
  const int K = FindKey(*Span, Key);
  if (K < 0) return std::nullopt;
  const QByteArray& Text = Lines[K].Text;
  const auto [Start, End] = ValueSpan(Text);
  return Decode(Text.mid(Start, End - Start));
}

void TIniFile::WriteString(const QString& Section, const QString& Key, const QString& Value) {
  const QByteArray V = Value.toUtf8();
  const std::optional<IniSpan> Span = FindSection(Section);
  if (!Span) {
    if (!Lines.empty()) EndLine(int(Lines.size()) - 1);
    Lines.push_back({'[' + Section.toUtf8() + ']', NewLine});
    Lines.push_back({Key.toUtf8() + '=' + V, NewLine});
    return;
  }
  const int K = FindKey(*Span, Key);
  if (K >= 0) {
    QByteArray& Text = Lines[K].Text;
    const auto [Start, End] = ValueSpan(Text);
    Text = Text.left(Start) + V + Text.mid(End);
    return;
  }
  EndLine(Span->LastKey);
  Lines.insert(Lines.begin() + Span->LastKey + 1, IniLine{Key.toUtf8() + '=' + V, NewLine});
}

IniFileRead LoadIniFile(const QString& Path) {
  IniFileRead R;
  try {
    const QFileInfo Info(Path);
    if (!Info.exists()) return R;
    R.Status = IniLoad::Unreadable;
    // A folder, pipe or device of that name: opening a pipe would wait for a writer.
    if (!Info.isFile()) return R;
    if (Info.size() > IniFileMaxSize) {
      R.Status = IniLoad::TooLarge;
      return R;
    }
    QFile F(Path);
    if (!F.open(QIODevice::ReadOnly)) return R;
    // The size may have changed since it was asked: read one byte more than allowed.
    QByteArray Bytes = F.read(IniFileMaxSize + 1);
    if (F.error() != QFileDevice::NoError) return R;
    if (Bytes.size() > IniFileMaxSize) {
      R.Status = IniLoad::TooLarge;
      return R;
    }
    if (Bytes.contains('\0')) {
      R.Status = IniLoad::NotText;
      return R;
    }
    R.Status = IniLoad::Ok;
    R.Contents = std::move(Bytes);
  } catch (const std::exception&) {
    R = IniFileRead{IniLoad::Unreadable, {}};
  }
  return R;
}

namespace {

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

bool SameFile(int Fd, const QByteArray& Path) {
  struct stat Open {};
  struct stat Named {};
  return ::fstat(Fd, &Open) == 0 && ::lstat(Path.constData(), &Named) == 0 && Open.st_dev == Named.st_dev &&
         Open.st_ino == Named.st_ino;
}

bool WriteAll(int Fd, const char* Data, qint64 Size) {
  qint64 Done = 0;
  while (Done < Size) {
    const ssize_t N = ::pwrite(Fd, Data + Done, static_cast<size_t>(Size - Done), static_cast<off_t>(Done));
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0) return false;
    Done += N;
  }
  return true;
}

// A file system that cannot sync at all has nothing to report; any other error counts.
bool Sync(int Fd) { return ::fsync(Fd) == 0 || errno == EINVAL; }

// Our own temporary files for a file of that name: ".<name>.saving-" and six letters or
// digits. Nothing a user or another program keeps is named so.
const QString kSavingMark = QStringLiteral(".saving-");

bool IsOurTemporary(const QString& Entry, const QString& Name) {
  const QString Start = QLatin1Char('.') + Name + kSavingMark;
  if (!Entry.startsWith(Start) || Entry.size() != Start.size() + 6) return false;
  for (qsizetype I = Start.size(); I < Entry.size(); ++I)
    if (Entry[I].unicode() >= 128 || !Entry[I].isLetterOrNumber()) return false;
  return true;
}

// A save holds a lock on its temporary file until it is done: one whose lock can be had
// belongs to a save that was killed.
void RemoveLeftovers(const QString& Folder, const QString& Name) {
  const QStringList Entries = QDir(Folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
  for (const QString& Entry : Entries) {
    if (!IsOurTemporary(Entry, Name)) continue;
    const QByteArray Path = Native(Folder + QLatin1Char('/') + Entry);
    OwnedFd File(::open(Path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    struct stat St {};
    if (File.Fd < 0 || ::fstat(File.Fd, &St) != 0 || !S_ISREG(St.st_mode) || St.st_uid != ::geteuid())
      continue;
    if (::flock(File.Fd, LOCK_EX | LOCK_NB) != 0 || !SameFile(File.Fd, Path)) continue;
    ::unlink(Path.constData());
  }
}

// Keeps the old file under a new name: a second name for the same file where the file
// itself is replaced, else a copy. Never overwrites anything.
bool KeepOld(const QByteArray& Target, const QString& Backup, bool MayLink) {
  const QByteArray To = Native(Backup);
  if (MayLink && ::link(Target.constData(), To.constData()) == 0) return true;
  OwnedFd From(::open(Target.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  struct stat St {};
  if (From.Fd < 0 || ::fstat(From.Fd, &St) != 0) return false;
  OwnedFd Copy(
      ::open(To.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, St.st_mode & 0666));
  if (Copy.Fd < 0) return false;
  bool Ok = true;
  char Buffer[65536];
  qint64 At = 0;
  for (;;) {
    const ssize_t N = ::read(From.Fd, Buffer, sizeof Buffer);
    if (N < 0 && errno == EINTR) continue;
    if (N < 0) Ok = false;
    if (N <= 0) break;
    const ssize_t Written = ::pwrite(Copy.Fd, Buffer, static_cast<size_t>(N), static_cast<off_t>(At));
    if (Written != N) {
      Ok = false;
      break;
    }
    At += N;
  }
  Ok = Ok && Sync(Copy.Fd);
  Ok = Copy.Close() && Ok;
  if (!Ok) ::unlink(To.constData());
  return Ok;
}

bool HookAllows() {
  const std::function<bool()>& Hook = BeforeReplaceHook();
  return !Hook || Hook();
}

enum class ReplaceOutcome { Done, Failed, CannotKeepTheFile };

// The new text in a temporary file of the folder, renamed over the old file.
ReplaceOutcome Replace(const QByteArray& Target, const QString& Folder, const QString& Name,
                       const struct stat* Old, const QByteArray& Contents, const QString& KeepOldAs) {
  QByteArray Temporary;
  OwnedFd File;
  static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  for (int Try = 0; Try < 16 && File.Fd < 0; ++Try) {
    QString Suffix;
    for (int I = 0; I < 6; ++I) Suffix += QLatin1Char(kChars[QRandomGenerator::global()->bounded(62)]);
    Temporary = Native(Folder + QStringLiteral("/.") + Name + kSavingMark + Suffix);
    // A new file gets the usual permissions (the mask applies); an old one's come below.
    File.Fd = ::open(Temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (File.Fd < 0 && errno != EEXIST) break;
  }
  if (File.Fd < 0)
    return (errno == EACCES || errno == EPERM) ? ReplaceOutcome::CannotKeepTheFile : ReplaceOutcome::Failed;
  // Held until the end, so that no other save takes this file for a leftover.
  OwnedFd Lock(::open(Temporary.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  if (Lock.Fd >= 0) ::flock(Lock.Fd, LOCK_EX | LOCK_NB);
  auto Abandon = [&](ReplaceOutcome Result) {
    ::unlink(Temporary.constData());
    return Result;
  };
  if (!WriteAll(File.Fd, Contents.constData(), Contents.size()) || !Sync(File.Fd))
    return Abandon(ReplaceOutcome::Failed);
  // Replacing must not take the file from the others who share it: the new one gets the
  // old one's owner, group and permissions, or the old one is written in place.
  if (Old) {
    if (::fchown(File.Fd, Old->st_uid, Old->st_gid) != 0)
      return Abandon(errno == EPERM ? ReplaceOutcome::CannotKeepTheFile : ReplaceOutcome::Failed);
    if (::fchmod(File.Fd, Old->st_mode & 07777) != 0) return Abandon(ReplaceOutcome::Failed);
  }
  if (!File.Close()) return Abandon(ReplaceOutcome::Failed);
  if (!HookAllows()) return Abandon(ReplaceOutcome::Failed);
  const bool Keeping = Old && !KeepOldAs.isEmpty();
  if (Keeping && !KeepOld(Target, KeepOldAs, true)) return Abandon(ReplaceOutcome::Failed);
  if (::rename(Temporary.constData(), Target.constData()) != 0) {
    if (Keeping) ::unlink(Native(KeepOldAs).constData());
    return Abandon(ReplaceOutcome::Failed);
  }
  // The rename itself is on disk once the folder is.
  OwnedFd Dir(::open(Native(Folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (Dir.Fd >= 0) ::fsync(Dir.Fd);
  return ReplaceOutcome::Done;
}

// The old file itself rewritten, keeping everything it is (owner, group, permissions,
// links). Its room is reserved first, so a full disk stops the save before it is
// touched; a failure half-way puts the old text back.
bool WriteInPlace(const QByteArray& Target, const QByteArray& Contents, const QString& KeepOldAs) {
  OwnedFd File(::open(Target.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW));
  struct stat St {};
  if (File.Fd < 0 || ::fstat(File.Fd, &St) != 0 || !S_ISREG(St.st_mode)) return false;
  QByteArray Previous;
  if (St.st_size <= IniFileMaxSize) {
    Previous.resize(static_cast<qsizetype>(St.st_size));
    if (::pread(File.Fd, Previous.data(), static_cast<size_t>(Previous.size()), 0) != Previous.size())
      return false;
  } else if (KeepOldAs.isEmpty()) {
    return false;  // too large to put back
  }
  if (!KeepOldAs.isEmpty() && !KeepOld(Target, KeepOldAs, false)) return false;
  if (Contents.size() > St.st_size &&
      ::fallocate(File.Fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(Contents.size())) != 0 &&
      errno != EOPNOTSUPP && errno != ENOSYS)
    return false;
  if (!HookAllows()) return false;
  if (WriteAll(File.Fd, Contents.constData(), Contents.size()) &&
      ::ftruncate(File.Fd, static_cast<off_t>(Contents.size())) == 0 && Sync(File.Fd) && File.Close())
    return true;
  // Put back what was there, as far as the system lets us.
  OwnedFd Again(File.Fd >= 0 ? std::exchange(File.Fd, -1)
                             : ::open(Target.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW));
  if (Again.Fd >= 0 && St.st_size <= IniFileMaxSize &&
      WriteAll(Again.Fd, Previous.constData(), Previous.size()) &&
      ::ftruncate(Again.Fd, static_cast<off_t>(Previous.size())) == 0)
    Sync(Again.Fd);
  return false;
}

}  // namespace

bool SaveIniFile(const QString& Path, const QByteArray& Contents, const QString& KeepOldAs) {
  try {
    // A link is followed: the file it names is the one saved.
    const QFileInfo Info(Path);
    const QString TargetPath = Info.isSymLink() ? Info.symLinkTarget() : Info.absoluteFilePath();
    const QFileInfo TargetInfo(TargetPath);
    const QString Folder = TargetInfo.absolutePath();
    const QString Name = TargetInfo.fileName();
    const QByteArray Target = Native(TargetPath);
    struct stat Old {};
    const bool Exists = ::stat(Target.constData(), &Old) == 0;
    if (Exists && !S_ISREG(Old.st_mode)) return false;
    RemoveLeftovers(Folder, Name);
    switch (Replace(Target, Folder, Name, Exists ? &Old : nullptr, Contents, KeepOldAs)) {
      case ReplaceOutcome::Done:
        return true;
      case ReplaceOutcome::Failed:
        return false;
      case ReplaceOutcome::CannotKeepTheFile:
        return Exists && WriteInPlace(Target, Contents, KeepOldAs);
    }
    return false;
  } catch (const std::exception&) {
    return false;
  }
}

QString FindFileNoCase(const QString& Folder, const QString& Name) {
  const QDir Dir(Folder);
  QStringList Entries =
      Dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
  if (Entries.contains(Name)) return Name;
  for (const QString& Entry : Entries)
    if (SameName(Entry, Name)) return Entry;
  return Name;
}

void SetIniSaveBeforeReplaceHook(std::function<bool()> Hook) { BeforeReplaceHook() = std::move(Hook); }

}  // namespace quorbel
