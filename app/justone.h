// One running program per user: the first start holds a lock file and listens on a
// local socket; a later start asks it to come to the front and ends.
#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;

namespace quorbel {

class TJustOne : public QObject {
  Q_OBJECT

 public:
  // Key names the guard (the application title); the user's id is added to it, so
  // another user's instance is never found.
  explicit TJustOne(const QString& Key, QObject* Parent = nullptr);
  ~TJustOne() override;

  // True when this process is the first: it then holds the guard until destroyed.
  // False when another instance runs; that one has been asked to come to the front.
  bool Claim();
  bool IsPrimary() const { return Primary; }

  QString ServerName() const { return Name; }
  QString LockPath() const { return LockFilePath; }

 signals:
  // A later start asked this instance to restore and raise its window.
  void SwitchRequested();

 private:
  bool AskPrimary();

  QString Name;
  QString LockFilePath;
  std::unique_ptr<QLockFile> Lock;
  QLocalServer* Server = nullptr;
  bool Primary = false;
};

}  // namespace quorbel
