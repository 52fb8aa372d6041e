// One running program per user: the first start holds a lock and listens on a local
// socket; a later start hands it its request (come to the front, with the launch's token,
// and the files it was given) and ends.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <vector>

#include "app/desktoplaunch.h"

class QSocketNotifier;

namespace quorbel {

// What a later start hands the running instance.
struct StartRequest {
  QStringList Files;  // absolute paths
  LaunchToken Launch;
};

class TJustOne : public QObject {
  Q_OBJECT

 public:
  // Key names the guard (the application title); the user's id is added to it, so
  // another user's instance is never found.
  explicit TJustOne(const QString& Key, QObject* Parent = nullptr);
  ~TJustOne() override;

  // False when another instance runs: it took Request, or refused it (Problem() says
  // why). True otherwise: this process is the first and holds the guard until destroyed,
  // or the guard can work nowhere here, and the program starts all the same.
  bool Claim(const StartRequest& Request = {});
  bool IsPrimary() const { return Primary; }
  QString Problem() const { return FProblem; }

  // Requests of later starts wait until the program can take them: those that came
  // before are emitted once the event loop runs, later ones as they come.
  void Deliver();

  // Where the guard listens (before Claim, where it tries first): a socket's path, or
  // "@name" in the abstract namespace; and its lock file (none for the abstract name).
  QString ServerName() const;
  QString LockPath() const;

 signals:
  // A later start asked this instance to restore and raise its window.
  void SwitchRequested(const quorbel::LaunchToken& Launch);
  // The files a later start was given, to be opened here; after its SwitchRequested.
  void FilesRequested(const QStringList& Files);

 private:
  // A folder for the lock and the socket, or (no folder) the abstract namespace, where
  // holding the name is the lock.
  struct Place {
    QString Folder;
    bool MakePrivate = false;  // created by us if missing, and kept 0700
    QString LockFile;
    QByteArray Socket;  // a path, or the abstract name
  };
  enum class Outcome { Primary, Answered, Unusable, Unguarded };
  enum class LockResult { Locked, Held, Unavailable };
  enum class AskResult { Answered, NoAnswer };

  Outcome TryFolder(const Place& P, const QByteArray& Message);
  Outcome TryAbstract(const Place& P, const QByteArray& Message);
  LockResult TryLock(const QString& LockFile);
  void ReleaseLock(const QString& LockFile);
  bool Listen(int Fd);
  AskResult AskPrimary(const Place& P, const QByteArray& Message);
  void TakeOver(const Place& P);
  void Accept();
  bool Take(StartRequest Request);
  void Emit(const StartRequest& Request);
  void Flush();

  std::vector<Place> Places;
  size_t Current = 0;
  int LockFd = -1;
  int ListenFd = -1;
  QSocketNotifier* Listener = nullptr;
  bool Primary = false;
  QString FProblem;
  int Peers = 0;
  bool Delivering = false;
  std::vector<StartRequest> Pending;
};

}  // namespace quorbel
