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
#include <QLocalServer>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <cerrno>
#include <cstring>

namespace quorbel {
namespace {

const QByteArray kSwitchMessage = "switch\n";
const QByteArray kAnswer = "ok\n";

// A later start waits this long for the first one to listen, then this long for its
// answer, before it takes the first one for hung.
constexpr int kConnectMs = 3000;
constexpr int kAnswerMs = 5000;

bool SameFile(int Fd, const QByteArray& Path) {
  struct stat Held {};
  struct stat Named {};
  return ::fstat(Fd, &Held) == 0 && ::stat(Path.constData(), &Named) == 0 && Held.st_dev == Named.st_dev &&
         Held.st_ino == Named.st_ino;
}

bool FitsLocalSocket(const QString& Path) {
  return QFile::encodeName(Path).size() < static_cast<qsizetype>(sizeof(sockaddr_un::sun_path));
}

// Only an instance run by this same user is asked, and believed.
bool PeerIsUs(int Fd) {
  ucred Peer{};
  socklen_t Length = sizeof Peer;
  return ::getsockopt(Fd, SOL_SOCKET, SO_PEERCRED, &Peer, &Length) == 0 && Peer.uid == ::geteuid();
}

// Sends the request on a connected socket and waits for the answer.
bool Ask(int Fd) {
  if (!PeerIsUs(Fd)) return false;
  if (::send(Fd, kSwitchMessage.constData(), static_cast<size_t>(kSwitchMessage.size()), MSG_NOSIGNAL) !=
      kSwitchMessage.size())
    return false;
  const QDeadlineTimer Answering(kAnswerMs);
  QByteArray Reply;
  while (!Reply.contains('\n')) {
    const qint64 Left = Answering.remainingTime();
    if (Left <= 0) return false;
    pollfd Wait{Fd, POLLIN, 0};
    const int Ready = ::poll(&Wait, 1, static_cast<int>(Left));
    if (Ready < 0 && errno == EINTR) continue;
    if (Ready <= 0) return false;
    char Buffer[64];
    const ssize_t Got = ::recv(Fd, Buffer, sizeof Buffer, 0);
    if (Got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (Got <= 0) return false;  // hung up without answering
    Reply.append(Buffer, Got);
  }
  return Reply.startsWith(kAnswer);
}

}  // namespace

TJustOne::TJustOne(const QString& Key, QObject* Parent) : QObject(Parent) {
  // Names stay short and plain; the user id keeps users apart.
  const QByteArray Hash = QCryptographicHash::hash(Key.toUtf8(), QCryptographicHash::Sha1).toHex().left(12);
  QString Safe = Key;
  Safe.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]")), QStringLiteral("_"));
  const QString Base =
      QStringLiteral("%1-%2-%3").arg(Safe.left(32)).arg(getuid()).arg(QString::fromLatin1(Hash));
  // Both live in the user's own runtime folder, which nobody else can write to.
  QString Dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (Dir.isEmpty()) Dir = QDir::tempPath();
  LockFilePath = Dir + QLatin1Char('/') + Base + QStringLiteral(".lock");
  Name = Dir + QLatin1Char('/') + Base + QStringLiteral(".socket");
}

TJustOne::~TJustOne() {
  if (Server) Server->close();
  if (LockFd >= 0) {
    // Removed while still held, so a later start never locks a file on its way out.
    const QByteArray Path = QFile::encodeName(LockFilePath);
    if (SameFile(LockFd, Path)) ::unlink(Path.constData());
    ::close(LockFd);
  }
}

bool TJustOne::Claim() {
  if (Primary) return true;
  // No later start could reach us, nor we an earlier one: the guard is off here, and
  // each start is a program of its own.
  if (!FitsLocalSocket(Name)) return true;
  for (int Round = 0; Round < 2; ++Round) {
    switch (TryLock()) {
      case LockResult::Locked:
        Primary = true;
        Listen();
        return true;
      case LockResult::Unavailable:
        return true;  // the guard is a convenience; the program starts without it
      case LockResult::Held:
        if (AskPrimary()) return false;
        // Its owner does not answer (hung, or it could not listen): the guard is ours.
        TakeOver();
        break;
    }
  }
  return true;
}

TJustOne::LockResult TJustOne::TryLock() {
  const QByteArray Path = QFile::encodeName(LockFilePath);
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

void TJustOne::Listen() {
  Server = new QLocalServer(this);
  Server->setSocketOptions(QLocalServer::UserAccessOption);
  // We hold the lock, so any socket left under the name is from an instance that is gone.
  QLocalServer::removeServer(Name);
  if (!Server->listen(Name)) {
    QLocalServer::removeServer(Name);
    Server->listen(Name);
  }
  connect(Server, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* Peer = Server->nextPendingConnection()) {
      connect(Peer, &QLocalSocket::readyRead, this, [this, Peer] {
        while (Peer->canReadLine()) {
          if (Peer->readLine().trimmed() != kSwitchMessage.trimmed()) continue;
          emit SwitchRequested();
          Peer->write(kAnswer);
          Peer->disconnectFromServer();
          return;
        }
      });
      connect(Peer, &QLocalSocket::disconnected, Peer, &QObject::deleteLater);
    }
  });
}

bool TJustOne::AskPrimary() {
  const QByteArray Path = QFile::encodeName(Name);
  sockaddr_un Address{};
  Address.sun_family = AF_UNIX;
  std::memcpy(Address.sun_path, Path.constData(), static_cast<size_t>(Path.size()));  // fits: see Claim
  // The first instance may still be starting up: give it a moment to listen.
  const QDeadlineTimer Connecting(kConnectMs);
  for (;;) {
    const int Fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (Fd < 0) return false;
    if (::connect(Fd, reinterpret_cast<const sockaddr*>(&Address), sizeof Address) == 0) {
      const bool Answered = Ask(Fd);
      ::close(Fd);
      return Answered;
    }
    ::close(Fd);
    if (Connecting.hasExpired()) return false;
    QThread::msleep(50);
  }
}

void TJustOne::TakeOver() {
  const QByteArray Path = QFile::encodeName(LockFilePath);
  struct stat St {};
  if (::lstat(Path.constData(), &St) == 0 && S_ISREG(St.st_mode) && St.st_uid == ::geteuid())
    ::unlink(Path.constData());
  QLocalServer::removeServer(Name);
}

}  // namespace quorbel
