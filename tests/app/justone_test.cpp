#include "app/justone.h"

#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include "config/quorbel_config.h"
#include "config/settingtext.h"

using namespace quorbel;

namespace {

const QString Exe = QStringLiteral(QUORBEL_EXE);
QString Title() { return config::Text(config::Title); }

QProcessEnvironment Offscreen() {
  QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
  Env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  Env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
  return Env;
}

// The settings file beside the executable, as a start would write it.
QString SettingsFile() { return QFileInfo(Exe).absolutePath() + QStringLiteral("/Vemtar.ini"); }

}  // namespace

class JustOneTest : public QObject {
  Q_OBJECT

 private slots:
  void secondClaimAsksTheFirst();
  void staleGuardNeverBlocks();
  void secondProgramStartRaisesTheFirstAndEnds();
  void killedProgramLeavesNoBlockingGuard();
};

void JustOneTest::secondClaimAsksTheFirst() {
  const QString Key = QStringLiteral("QuorbelTest-%1").arg(QCoreApplication::applicationPid());
  TJustOne First(Key);
  QVERIFY(First.Claim());
  QVERIFY(First.ServerName().contains(QString::number(getuid())));
  QSignalSpy Asked(&First, &TJustOne::SwitchRequested);
  // What a later start sends.
  QLocalSocket Peer;
  Peer.connectToServer(First.ServerName());
  QVERIFY(Peer.waitForConnected(2000));
  Peer.write("switch\n");
  Peer.flush();
  QTRY_COMPARE(Asked.count(), 1);
  // Another key is another guard.
  TJustOne Other(Key + QStringLiteral("-other"));
  QVERIFY(Other.Claim());
}

void JustOneTest::staleGuardNeverBlocks() {
  const QString Key = QStringLiteral("QuorbelStale-%1").arg(QCoreApplication::applicationPid());
  // A lock left behind by a process that is gone.
  // A lock left behind by a process that is gone (no process has the largest pid).
  TJustOne Probe(Key);
  {
    QFile Lock(Probe.LockPath());
    QVERIFY(Lock.open(QIODevice::WriteOnly));
    Lock.write("4194304\nquorbel\n" + QSysInfo::machineHostName().toUtf8() + "\n");
  }
  QVERIFY(QFile::exists(Probe.LockPath()));
  TJustOne Fresh(Key);
  QVERIFY(Fresh.Claim());
}

void JustOneTest::secondProgramStartRaisesTheFirstAndEnds() {
  const QFileInfo Before(SettingsFile());
  const bool Existed = Before.exists();
  const QDateTime Stamp = Before.lastModified();

  // This test plays the running program: it holds the program's own guard.
  TJustOne Running(Title());
  if (!Running.Claim()) QSKIP("a real instance of the program is running for this user");
  QSignalSpy Asked(&Running, &TJustOne::SwitchRequested);

  QProcess Second;
  Second.setProcessEnvironment(Offscreen());
  Second.start(Exe, {});
  QVERIFY(Second.waitForStarted(5000));
  QTRY_COMPARE_WITH_TIMEOUT(Asked.count(), 1, 10000);
  // It may be gone already, which waitForFinished reports as false.
  QVERIFY(Second.state() == QProcess::NotRunning || Second.waitForFinished(10000));
  QCOMPARE(Second.exitStatus(), QProcess::NormalExit);
  QCOMPARE(Second.exitCode(), 0);
  const QFileInfo After(SettingsFile());
  QCOMPARE(After.exists(), Existed);
  if (Existed) QCOMPARE(After.lastModified(), Stamp);
}

void JustOneTest::killedProgramLeavesNoBlockingGuard() {
  const QString Server = TJustOne(Title()).ServerName();
  auto Listening = [&] {
    QLocalSocket Probe;
    Probe.connectToServer(Server);
    return Probe.waitForConnected(200);
  };
  if (Listening()) QSKIP("a real instance of the program is running for this user");

  QProcess First;
  First.setProcessEnvironment(Offscreen());
  First.start(Exe, {});
  QVERIFY(First.waitForStarted(5000));
  QTRY_VERIFY_WITH_TIMEOUT(Listening(), 10000);
  First.kill();  // leaves its lock file and socket behind
  First.waitForFinished(5000);

  QProcess Next;
  Next.setProcessEnvironment(Offscreen());
  Next.start(Exe, {});
  QVERIFY(Next.waitForStarted(5000));
  QTRY_VERIFY_WITH_TIMEOUT(Listening(), 10000);
  QTest::qWait(300);
  QCOMPARE(Next.state(), QProcess::Running);  // it became the running instance

  // And a later start still finds it and ends by itself.
  QProcess Later;
  Later.setProcessEnvironment(Offscreen());
  Later.start(Exe, {});
  QVERIFY(Later.waitForStarted(5000));
  QVERIFY(Later.state() == QProcess::NotRunning || Later.waitForFinished(10000));
  QCOMPARE(Later.exitCode(), 0);
  QCOMPARE(Next.state(), QProcess::Running);
  Next.kill();
  Next.waitForFinished(5000);
}

QTEST_MAIN(JustOneTest)
#include "justone_test.moc"
