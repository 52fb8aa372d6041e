#include "app/justone.h"

#include <unistd.h>

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

namespace quorbel {
namespace {

const QByteArray SwitchMessage = "switch\n";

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
  if (Lock) Lock->unlock();
}

bool TJustOne::Claim() {
  if (Primary) return true;
  Lock = std::make_unique<QLockFile>(LockFilePath);
  // A lock whose owner process is gone is stale and is taken over at once.
  Lock->setStaleLockTime(0);
  if (Lock->tryLock(0)) {
    Primary = true;
    Server = new QLocalServer(this);
    Server->setSocketOptions(QLocalServer::UserAccessOption);
    // We hold the lock, so any socket left under the name is from a crashed instance.
    QLocalServer::removeServer(Name);
    if (!Server->listen(Name)) {
      QLocalServer::removeServer(Name);
      Server->listen(Name);
    }
    connect(Server, &QLocalServer::newConnection, this, [this] {
      while (QLocalSocket* Peer = Server->nextPendingConnection()) {
        connect(Peer, &QLocalSocket::readyRead, this, [this, Peer] {
          if (Peer->readAll().contains(SwitchMessage.trimmed())) emit SwitchRequested();
          Peer->disconnectFromServer();
        });
        connect(Peer, &QLocalSocket::disconnected, Peer, &QObject::deleteLater);
      }
    });
    return true;
  }
  Lock.reset();
  AskPrimary();
  return false;
}

bool TJustOne::AskPrimary() {
  // The first instance may still be starting up: give it a moment to listen.
  QDeadlineTimer Deadline(3000);
  while (!Deadline.hasExpired()) {
    QLocalSocket Socket;
    Socket.connectToServer(Name);
    if (Socket.waitForConnected(500)) {
      Socket.write(SwitchMessage);
      Socket.waitForBytesWritten(1000);
      Socket.waitForDisconnected(1000);
      return true;
    }
    QThread::msleep(50);
  }
  return false;
}

}  // namespace quorbel
