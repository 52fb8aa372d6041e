#include "app/justone.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QSysInfo>
#include <QThread>
#include <QTimer>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <functional>
#include <optional>

#include "config/quorbel_config.h"
#include "config/settingtext.h"

namespace quorbel {
namespace {

// A request is lines of text: this header, "activation", "startup-id" and "file" lines
// (each value with its control characters, blanks and '%' written as %XX), and "switch"
// at the end. Earlier versions send only "switch" and wait for the line "switch", which
// ends a request of this form too: they raise the window and ignore the rest.
const QByteArray kHeader = "quorbel-start 1";
const QByteArray kEnd = "switch";
const QByteArray kAccepted = "ok\n";
const QByteArray kRefused = "no\n";

// A request larger than this is refused once that much has come; far more than the files
// a desktop hands one start (its whole command line is 2 MB at most, the files' folder
// names mostly alike).
constexpr qsizetype kMaxRequest = 1 << 20;
// At most this many later starts talk to us at once, and this many requests wait for the
// window while the program starts.
constexpr int kMaxPeers = 16;
constexpr size_t kMaxPending = 64;

// A later start waits this long for the first one to listen, then this long for its
// answer, before it takes the first one for hung; the first one gives a later start as
// long to send its request.
constexpr int kConnectMs = 3000;
constexpr int kAnswerMs = 5000;
constexpr int kRequestMs = 5000;

bool SameFile(int Fd, const QByteArray& Path) {
  struct stat Held {};
  struct stat Named {};
  return ::fstat(Fd, &Held) == 0 && ::stat(Path.constData(), &Named) == 0 && Held.st_dev == Named.st_dev &&
         Held.st_ino == Named.st_ino;
}

// Only an instance run by this same user is asked, believed and heard.
bool PeerIsUs(int Fd) {
  ucred Peer{};
  socklen_t Length = sizeof Peer;
  return ::getsockopt(Fd, SOL_SOCKET, SO_PEERCRED, &Peer, &Length) == 0 && Peer.uid == ::geteuid();
}

// A folder of ours that nobody else may enter: what a lock and a socket need so that no
// one else can take, plant or reach them.
bool FolderIsPrivate(const QString& Folder, bool MakePrivate) {
  const QByteArray Path = QFile::encodeName(Folder);
  if (MakePrivate) {
    QDir().mkpath(QFileInfo(Folder).absolutePath());
    ::mkdir(Path.constData(), 0700);
  }
  struct stat St {};
  if (::lstat(Path.constData(), &St) != 0 || !S_ISDIR(St.st_mode) || St.st_uid != ::geteuid()) return false;
  if ((St.st_mode & 077) == 0) return true;
  return MakePrivate && ::chmod(Path.constData(), 0700) == 0;
}

socklen_t AddressOf(const QByteArray& Socket, bool Abstract, sockaddr_un& Address) {
  Address = {};
  Address.sun_family = AF_UNIX;
  const size_t Start = Abstract ? 1 : 0;  // the abstract namespace: a leading NUL
  std::memcpy(Address.sun_path + Start, Socket.constData(), static_cast<size_t>(Socket.size()));
  return Abstract ? static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + Socket.size())
                  : static_cast<socklen_t>(sizeof Address);
}

bool FitsAddress(const QByteArray& Socket) {
  // A path needs its NUL; an abstract name its leading one.
  return Socket.size() < static_cast<qsizetype>(sizeof(sockaddr_un::sun_path));
}

QByteArray EncodeValue(const QByteArray& Value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  QByteArray Out;
  Out.reserve(Value.size());
  for (const char Ch : Value) {
    const auto Byte = static_cast<unsigned char>(Ch);
    if (Byte <= 0x20 || Byte == 0x7f || Byte == '%') {
      Out += '%';
      Out += kHex[Byte >> 4];
      Out += kHex[Byte & 15];
    } else {
      Out += Ch;
    }
  }
  return Out;
}

int HexDigit(char Ch) {
  if (Ch >= '0' && Ch <= '9') return Ch - '0';
  if (Ch >= 'A' && Ch <= 'F') return Ch - 'A' + 10;
  if (Ch >= 'a' && Ch <= 'f') return Ch - 'a' + 10;
  return -1;
}

std::optional<QByteArray> DecodeValue(QByteArrayView Text) {
  QByteArray Out;
  Out.reserve(Text.size());
  for (qsizetype I = 0; I < Text.size(); ++I) {
    const auto Byte = static_cast<unsigned char>(Text[I]);
    if (Byte <= 0x20 || Byte == 0x7f) return std::nullopt;
    if (Byte != '%') {
      Out += Text[I];
      continue;
    }
    if (I + 2 >= Text.size()) return std::nullopt;
    const int High = HexDigit(Text[I + 1]);
    const int Low = HexDigit(Text[I + 2]);
    if (High < 0 || Low < 0) return std::nullopt;
    Out += static_cast<char>(High * 16 + Low);
    I += 2;
  }
  return Out;
}

QByteArray EncodeRequest(const StartRequest& Request) {
  QByteArray Message = kHeader + '\n';
  if (IsLaunchTokenText(Request.Launch.Activation))
    Message += "activation " + EncodeValue(Request.Launch.Activation.toLatin1()) + '\n';
  if (IsLaunchTokenText(Request.Launch.StartupId))
    Message += "startup-id " + EncodeValue(Request.Launch.StartupId.toLatin1()) + '\n';
  const QDir Here = QDir::current();
  for (const QString& File : Request.Files)
    if (!File.isEmpty())
      Message += "file " + EncodeValue(QFile::encodeName(Here.absoluteFilePath(File))) + '\n';
  return Message + kEnd + '\n';
}

bool IsComplete(const QByteArray& Bytes) {
  return Bytes == kEnd + '\n' || Bytes.endsWith('\n' + kEnd + '\n');
}

// A complete request (see IsComplete) read strictly: nothing unknown to this version in
// it is guessed at, except lines of keys a later version adds.
std::optional<StartRequest> ParseRequest(const QByteArray& Bytes) {
  StartRequest Request;
  if (Bytes == kEnd + '\n') return Request;
  const QList<QByteArray> Lines = Bytes.left(Bytes.size() - 1).split('\n');
  if (Lines.first() != kHeader) return std::nullopt;
  bool HasActivation = false;
  bool HasStartupId = false;
  for (qsizetype I = 1; I + 1 < Lines.size(); ++I) {
    const QByteArray& Line = Lines[I];
    const qsizetype Blank = Line.indexOf(' ');
    if (Blank <= 0) return std::nullopt;
    const QByteArrayView Key = QByteArrayView(Line).first(Blank);
    const std::optional<QByteArray> Value = DecodeValue(QByteArrayView(Line).sliced(Blank + 1));
    if (!Value) return std::nullopt;
    if (Key == "file") {
      if (!Value->startsWith('/') || Value->contains('\0')) return std::nullopt;
      Request.Files << QFile::decodeName(*Value);
    } else if (Key == "activation" || Key == "startup-id") {
      bool& Seen = Key == "activation" ? HasActivation : HasStartupId;
      const QString Token = QString::fromLatin1(*Value);
      if (Seen || !IsLaunchTokenText(Token)) return std::nullopt;
      Seen = true;
      (Key == "activation" ? Request.Launch.Activation : Request.Launch.StartupId) = Token;
    }
  }
  return Request;
}

// Sends the request on a connected socket and waits for the answer: "ok" or "no", or
// nothing when the other end does not answer in time.
std::optional<QByteArray> Exchange(int Fd, const QByteArray& Message) {
  const QDeadlineTimer Answering(kAnswerMs);
  auto Wait = [&](short Events) {
    for (;;) {
      const qint64 Left = Answering.remainingTime();
      if (Left <= 0) return false;
      pollfd Ready{Fd, Events, 0};
      const int Got = ::poll(&Ready, 1, static_cast<int>(Left));
      if (Got < 0 && errno == EINTR) continue;
      return Got > 0;
    }
  };
  for (qsizetype Sent = 0; Sent < Message.size();) {
    const ssize_t Put =
        ::send(Fd, Message.constData() + Sent, static_cast<size_t>(Message.size() - Sent), MSG_NOSIGNAL);
    if (Put > 0) {
      Sent += Put;
    } else if (Put < 0 && (errno == EAGAIN || errno == EINTR)) {
      if (!Wait(POLLOUT)) return std::nullopt;
    } else {
      return std::nullopt;
    }
  }
  QByteArray Reply;
  while (!Reply.contains('\n')) {
    if (!Wait(POLLIN)) return std::nullopt;
    char Buffer[64];
    const ssize_t Got = ::recv(Fd, Buffer, sizeof Buffer, 0);
    if (Got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (Got <= 0) return std::nullopt;  // hung up without answering
    Reply.append(Buffer, Got);
  }
  return Reply.left(Reply.indexOf('\n') + 1);
}

// One later start talking to us: its request is read as it comes, then answered.
class TPeer : public QObject {
 public:
  using Taker = std::function<bool(StartRequest)>;
  TPeer(int Socket, Taker Take, std::function<void()> Done, QObject* Parent)
      : QObject(Parent), Fd(Socket), TakeRequest(std::move(Take)), OnDone(std::move(Done)) {
    Notifier = new QSocketNotifier(Fd, QSocketNotifier::Read, this);
    connect(Notifier, &QSocketNotifier::activated, this, [this] { Read(); });
    QTimer::singleShot(kRequestMs, this, [this] { Finish(); });
  }
  ~TPeer() override {
    if (Fd >= 0) ::close(Fd);
  }

 private:
  void Read() {
    char Chunk[65536];
    for (;;) {
      const ssize_t Got = ::recv(Fd, Chunk, sizeof Chunk, 0);
      if (Got < 0 && errno == EINTR) continue;
      if (Got < 0 && errno == EAGAIN) return;
      if (Got <= 0) return Finish();  // gone before the request was whole
      Buffer.append(Chunk, Got);
      if (Buffer.size() > kMaxRequest) return Answer(kRefused);
      if (IsComplete(Buffer)) {
        std::optional<StartRequest> Request = ParseRequest(Buffer);
        return Answer(Request && TakeRequest(std::move(*Request)) ? kAccepted : kRefused);
      }
    }
  }
  void Answer(const QByteArray& Text) {
    // A few bytes into an empty socket buffer: never blocks.
    [[maybe_unused]] const ssize_t Put =
        ::send(Fd, Text.constData(), static_cast<size_t>(Text.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
    Finish();
  }
  void Finish() {
    if (Fd < 0) return;
    Notifier->setEnabled(false);
    ::close(Fd);
    Fd = -1;
    OnDone();
    deleteLater();
  }

  int Fd;
  QSocketNotifier* Notifier = nullptr;
  QByteArray Buffer;
  Taker TakeRequest;
  std::function<void()> OnDone;
};

}  // namespace

TJustOne::TJustOne(const QString& Key, QObject* Parent) : QObject(Parent) {
  qRegisterMetaType<LaunchToken>();
  // Names stay short and plain; the user id keeps users apart.
  const QByteArray Hash = QCryptographicHash::hash(Key.toUtf8(), QCryptographicHash::Sha1).toHex().left(12);
  const QRegularExpression Unsafe(QStringLiteral("[^A-Za-z0-9_-]"));
  QString Safe = Key;
  Safe.replace(Unsafe, QStringLiteral("_"));
  const QString Base =
      QStringLiteral("%1-%2-%3").arg(Safe.left(32)).arg(::geteuid()).arg(QString::fromLatin1(Hash));
  auto Folder = [&](const QString& Dir, bool MakePrivate, const QString& Name) {
    Places.push_back({Dir, MakePrivate, Dir + QLatin1Char('/') + Name + QStringLiteral(".lock"),
                      QFile::encodeName(Dir + QLatin1Char('/') + Name + QStringLiteral(".socket"))});
  };
  // First the user's runtime folder, which only the user can enter.
  const QString Runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (!Runtime.isEmpty()) Folder(Runtime, false, Base);
  // Where that cannot hold the guard (a path too long for a socket, a name taken by
  // another user's file), a folder of ours in the user's cache, which may be shared by
  // several machines: their names tell them apart.
  const QString Cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
  if (!Cache.isEmpty()) {
    QString Host = QSysInfo::machineHostName();
    Host.replace(Unsafe, QStringLiteral("_"));
    Folder(Cache + QLatin1Char('/') + config::Text(config::ProgramFolder) + QStringLiteral("-guard"), true,
           Base + QLatin1Char('-') + Host.left(32));
  }
  // Last the abstract namespace: no file at all; peers of other users are not heard.
  Places.push_back({QString(), false, QString(), Base.toUtf8() + ".guard"});
}

TJustOne::~TJustOne() {
  if (Listener) Listener->setEnabled(false);
  const Place& P = Places[Current];
  const QByteArray Lock = QFile::encodeName(P.LockFile);
  // Removed while still held, so a later start never locks a file on its way out; the
  // socket only while the lock is still ours (a start that took over has its own).
  const bool Ours = LockFd >= 0 && SameFile(LockFd, Lock);
  if (ListenFd >= 0) {
    if (Ours) ::unlink(P.Socket.constData());
    ::close(ListenFd);
  }
  if (LockFd >= 0) {
    if (Ours) ::unlink(Lock.constData());
    ::close(LockFd);
  }
}

QString TJustOne::ServerName() const {
  const Place& P = Places[Current];
  return P.Folder.isEmpty() ? QLatin1Char('@') + QString::fromUtf8(P.Socket) : QFile::decodeName(P.Socket);
}

QString TJustOne::LockPath() const { return Places[Current].LockFile; }

bool TJustOne::Claim(const StartRequest& Request) {
  if (Primary) return true;
  FProblem.clear();
  const QByteArray Message = EncodeRequest(Request);
  for (size_t I = 0; I < Places.size(); ++I) {
    const Place& P = Places[I];
    const Outcome Result = P.Folder.isEmpty() ? TryAbstract(P, Message) : TryFolder(P, Message);
    switch (Result) {
      case Outcome::Primary:
        Current = I;
        Primary = true;
        return true;
      case Outcome::Answered:
        Current = I;
        return false;
      case Outcome::Unusable:
        continue;  // every start finds the same, so all meet at the next place
      case Outcome::Unguarded:
        return true;
    }
  }
  // No later start could reach us, nor we an earlier one: each start is a program of its own.
  return true;
}

TJustOne::Outcome TJustOne::TryFolder(const Place& P, const QByteArray& Message) {
  if (!FitsAddress(P.Socket) || !FolderIsPrivate(P.Folder, P.MakePrivate)) return Outcome::Unusable;
  for (int Round = 0; Round < 2; ++Round) {
    switch (TryLock(P.LockFile)) {
      case LockResult::Locked: {
        // We hold the lock, so any socket left under the name is from an instance that is gone.
        ::unlink(P.Socket.constData());
        sockaddr_un Address;
        const socklen_t Length = AddressOf(P.Socket, false, Address);
        const int Fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (Fd >= 0 && ::bind(Fd, reinterpret_cast<const sockaddr*>(&Address), Length) == 0 &&
            ::chmod(P.Socket.constData(), 0600) == 0 && Listen(Fd))
          return Outcome::Primary;
        if (Fd >= 0) ::close(Fd);
        // A guard nobody can reach would only hold later starts up: given back.
        ReleaseLock(P.LockFile);
        return Outcome::Unusable;
      }
      case LockResult::Unavailable:
        return Outcome::Unusable;
      case LockResult::Held:
        if (AskPrimary(P, Message) == AskResult::Answered) return Outcome::Answered;
        // Its owner does not answer (hung, or it could not listen): the guard is ours.
        TakeOver(P);
        break;
    }
  }
  // Another start took it over first and does not answer either.
  return Outcome::Unguarded;
}

TJustOne::Outcome TJustOne::TryAbstract(const Place& P, const QByteArray& Message) {
  if (!FitsAddress(P.Socket)) return Outcome::Unusable;
  sockaddr_un Address;
  const socklen_t Length = AddressOf(P.Socket, true, Address);
  const int Fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (Fd < 0) return Outcome::Unusable;
  // The name is held for as long as its socket is open, whatever way its process ends.
  if (::bind(Fd, reinterpret_cast<const sockaddr*>(&Address), Length) == 0) {
    if (Listen(Fd)) return Outcome::Primary;
    ::close(Fd);
    return Outcome::Unusable;
  }
  const int Error = errno;
  ::close(Fd);
  if (Error != EADDRINUSE) return Outcome::Unusable;
  // Held by an instance that does not answer, or by another user: no guard here.
  return AskPrimary(P, Message) == AskResult::Answered ? Outcome::Answered : Outcome::Unusable;
}

TJustOne::LockResult TJustOne::TryLock(const QString& LockFile) {
  const QByteArray Path = QFile::encodeName(LockFile);
  for (int Attempt = 0; Attempt < 4; ++Attempt) {
    const int Fd = ::open(Path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (Fd < 0) {
      // A lock file of ours that we may no longer open is replaced.
      struct stat St {};
      if (errno == EACCES && ::lstat(Path.constData(), &St) == 0 && S_ISREG(St.st_mode) &&
          St.st_uid == ::geteuid() && ::unlink(Path.constData()) == 0)
        continue;
      return LockResult::Unavailable;
    }
    struct stat St {};
    if (::fstat(Fd, &St) != 0 || !S_ISREG(St.st_mode) || St.st_uid != ::geteuid()) {
      ::close(Fd);
      return LockResult::Unavailable;
    }
    // The lock is the flock, not the file: it ends with its process however that ends,
    // so whatever a crash left in the file does not matter.
    if (::flock(Fd, LOCK_EX | LOCK_NB) != 0) {
      const int Error = errno;
      ::close(Fd);
      return Error == EWOULDBLOCK ? LockResult::Held : LockResult::Unavailable;
    }
    // The name may have gone to a new lock file after we opened this one.
    if (!SameFile(Fd, Path)) {
      ::close(Fd);
      continue;
    }
    // Who holds it, for whoever looks; a full folder only loses this line.
    const QByteArray Pid = QByteArray::number(static_cast<qint64>(::getpid())) + '\n';
    if (::ftruncate(Fd, 0) == 0) {
      const ssize_t Written = ::write(Fd, Pid.constData(), static_cast<size_t>(Pid.size()));
      static_cast<void>(Written);
    }
    LockFd = Fd;
    return LockResult::Locked;
  }
  return LockResult::Unavailable;
}

void TJustOne::ReleaseLock(const QString& LockFile) {
  const QByteArray Path = QFile::encodeName(LockFile);
  if (SameFile(LockFd, Path)) ::unlink(Path.constData());
  ::close(LockFd);
  LockFd = -1;
}

bool TJustOne::Listen(int Fd) {
  if (::listen(Fd, kMaxPeers) != 0) return false;
  ListenFd = Fd;
  Listener = new QSocketNotifier(Fd, QSocketNotifier::Read, this);
  connect(Listener, &QSocketNotifier::activated, this, &TJustOne::Accept);
  return true;
}

void TJustOne::Accept() {
  for (;;) {
    const int Fd = ::accept4(ListenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (Fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return;
    }
    if (!PeerIsUs(Fd) || Peers >= kMaxPeers) {
      ::close(Fd);
      continue;
    }
    ++Peers;
    new TPeer(
        Fd, [this](StartRequest R) { return Take(std::move(R)); }, [this] { --Peers; }, this);
  }
}

bool TJustOne::Take(StartRequest Request) {
  if (Delivering && Pending.empty()) {
    Emit(Request);
    return true;
  }
  if (Pending.size() >= kMaxPending) return false;
  Pending.push_back(std::move(Request));
  return true;
}

void TJustOne::Emit(const StartRequest& Request) {
  emit SwitchRequested(Request.Launch);
  if (!Request.Files.isEmpty()) emit FilesRequested(Request.Files);
}

void TJustOne::Deliver() {
  if (Delivering) return;
  Delivering = true;
  if (!Pending.empty()) QMetaObject::invokeMethod(this, &TJustOne::Flush, Qt::QueuedConnection);
}

void TJustOne::Flush() {
  const std::vector<StartRequest> Waiting = std::move(Pending);
  Pending.clear();
  if (Waiting.empty()) return;
  // One raise, with the latest launch's token; then every start's files, in turn.
  emit SwitchRequested(Waiting.back().Launch);
  for (const StartRequest& R : Waiting)
    if (!R.Files.isEmpty()) emit FilesRequested(R.Files);
}

TJustOne::AskResult TJustOne::AskPrimary(const Place& P, const QByteArray& Message) {
  const bool Abstract = P.Folder.isEmpty();
  sockaddr_un Address;
  const socklen_t Length = AddressOf(P.Socket, Abstract, Address);
  // The first instance may still be starting up: give it a moment to listen.
  const QDeadlineTimer Connecting(kConnectMs);
  for (;;) {
    const int Fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (Fd < 0) return AskResult::NoAnswer;
    if (::connect(Fd, reinterpret_cast<const sockaddr*>(&Address), Length) == 0) {
      if (!PeerIsUs(Fd)) {
        ::close(Fd);
        return AskResult::NoAnswer;
      }
      if (Message.size() > kMaxRequest) {
        ::close(Fd);
        FProblem = QStringLiteral("Too many files to hand to the program that is already running.");
        return AskResult::Answered;
      }
      const std::optional<QByteArray> Reply = Exchange(Fd, Message);
      ::close(Fd);
      if (!Reply) return AskResult::NoAnswer;
      if (*Reply != kAccepted)
        FProblem = QStringLiteral("The program that is already running did not take the request.");
      return AskResult::Answered;
    }
    ::close(Fd);
    if (Connecting.hasExpired()) return AskResult::NoAnswer;
    QThread::msleep(50);
  }
}

void TJustOne::TakeOver(const Place& P) {
  const QByteArray Path = QFile::encodeName(P.LockFile);
  struct stat St {};
  if (::lstat(Path.constData(), &St) == 0 && S_ISREG(St.st_mode) && St.st_uid == ::geteuid())
    ::unlink(Path.constData());
  ::unlink(P.Socket.constData());
}

}  // namespace quorbel
