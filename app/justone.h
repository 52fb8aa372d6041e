// One running program per user: the first start holds a lock file and listens on a
// local socket; a later start asks it to come to the front and ends.
#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace quorbel {

class TJustOne : public QObject {
  Q_OBJECT

 public:
  // Key names the guard (the application title); the user's id is added to it, so
  // another user's instance is never found.
  explicit TJustOne(const QString& Key, QObject* Parent = nullptr);
  ~TJustOne() override;

  // False only when another instance runs and answered: it has been asked to come to
  // the front. True otherwise: this process is the first and holds the guard until
  // destroyed, or the guard cannot work here (no lock or socket possible), and the
  // program starts all the same.
  bool Claim();
  bool IsPrimary() const { return Primary; }

  QString ServerName() const { return Name; }
  QString LockPath() const { return LockFilePath; }

 signals:
  // A later start asked this instance to restore and raise its window.
  void SwitchRequested();

 private:
  enum class LockResult { Locked, Held, Unavailable };
  LockResult TryLock();
  void Listen();
  bool AskPrimary();
  void TakeOver();

  QString Name;
  QString LockFilePath;
  int LockFd = -1;
  QLocalServer* Server = nullptr;
  bool Primary = false;
};

}  // namespace quorbel
