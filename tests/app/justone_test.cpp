#include "app/justone.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

#include "config/quorbel_config.h"
#include "config/settingtext.h"

using namespace quorbel;

namespace {

const QString kExe = QStringLiteral(QUORBEL_EXE);
QString Title() { return config::Text(config::Title); }

QProcessEnvironment Offscreen() {
  QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
  Env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  Env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
  return Env;
}

// The settings file beside the executable, as a start would write it.
QString SettingsFile() { return QFileInfo(kExe).absolutePath() + QStringLiteral("/Vemtar.ini"); }

// Whether someone answers on the guard's socket, in this process or another: it reads
// the request and hangs up.
bool Answers(const QString& Server) {
  QLocalSocket Probe;
  Probe.connectToServer(Server);
  if (!Probe.waitForConnected(500)) return false;
  Probe.write("switch\n");
  Probe.flush();
  return QTest::qWaitFor([&] { return Probe.state() == QLocalSocket::UnconnectedState; }, 2000);
}

// Tells a socket put in place of another from it.
ino_t Inode(const QString& Path) {
  struct stat St {};
  return ::stat(QFile::encodeName(Path).constData(), &St) == 0 ? St.st_ino : 0;
}

// Points this process's runtime folder elsewhere while it lives.
class RuntimeFolder {
 public:
  explicit RuntimeFolder(const QString& Path) : Old(qgetenv("XDG_RUNTIME_DIR")) {
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(Path));
  }
  ~RuntimeFolder() { qputenv("XDG_RUNTIME_DIR", Old); }

 private:
  QByteArray Old;
};

}  // namespace

class JustOneTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void secondClaimAsksTheFirst();
  void staleGuardNeverBlocks();
  void brokenLockFilesNeverBlock();
  void runtimeFolderThatCannotHoldTheGuardStillStarts();
  void programStartTakesOverFromAnOwnerThatDoesNotAnswer();
  void secondProgramStartRaisesTheFirstAndEnds();
  void killedProgramLeavesNoBlockingGuard();

 private:
  QTemporaryDir Runtime;
};

void JustOneTest::initTestCase() {
  // The guards of this test and of the programs it starts live in a runtime folder of
  // their own, away from a real instance of the user's and from other test runs.
  QVERIFY(Runtime.isValid());
  QVERIFY(QFile::setPermissions(Runtime.path(),
                                QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(Runtime.path()));
  QVERIFY(TJustOne(Title()).ServerName().startsWith(Runtime.path()));
}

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

void JustOneTest::brokenLockFilesNeverBlock() {
  // What a crash or a power cut between creating the lock and writing it leaves, and
  // other lock files whose owner cannot be read: none of them may keep the program away.
  struct Case {
    const char* Name;
    QByteArray Contents;
    QFileDevice::Permissions Mode;
  };
  const QFileDevice::Permissions Normal = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
  const Case Cases[] = {{"empty", "", Normal},
                        {"garbage", "\x01\x02 not a lock\n", Normal},
                        {"no permissions", "1\nquorbel\nhost\n", {}}};
  for (const Case& C : Cases) {
    const QString Key =
        QStringLiteral("QuorbelBroken-%1-%2").arg(QCoreApplication::applicationPid()).arg(C.Name);
    TJustOne Probe(Key);
    {
      QFile Lock(Probe.LockPath());
      QVERIFY(Lock.open(QIODevice::WriteOnly | QIODevice::Truncate));
      Lock.write(C.Contents);
    }
    QVERIFY(QFile::setPermissions(Probe.LockPath(), C.Mode));
    TJustOne Fresh(Key);
    QVERIFY2(Fresh.Claim(), C.Name);
    QVERIFY2(Fresh.IsPrimary(), C.Name);
    QVERIFY2(Answers(Fresh.ServerName()), C.Name);
  }
}

void JustOneTest::runtimeFolderThatCannotHoldTheGuardStillStarts() {
  QTemporaryDir Tmp;
  QVERIFY(Tmp.isValid());
  const QString Key = QStringLiteral("QuorbelFolder-%1").arg(QCoreApplication::applicationPid());

  // A socket path longer than a local socket can be: the guard is lost, the program is not.
  {
    QString Long = Tmp.path();
    while (Long.size() < 120) Long += QStringLiteral("/runtime-folder-with-a-long-name");
    QVERIFY(QDir().mkpath(Long));
    QVERIFY(QFile::setPermissions(Long,
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    const RuntimeFolder Runtime(Long);
    TJustOne First(Key);
    QVERIFY(First.ServerName().startsWith(Long));
    QVERIFY(First.Claim());
    TJustOne Second(Key);
    QVERIFY(Second.Claim());
  }

  // A lock that cannot be created (something else has its name).
  {
    TJustOne Probe(Key);
    QVERIFY(QDir().mkdir(Probe.LockPath()));
    TJustOne First(Key);
    const bool Started = First.Claim();
    QDir().rmdir(Probe.LockPath());
    QVERIFY(Started);
  }

  // A full folder: the lock can be created but nothing written into it.
  {
    TJustOne First(Key + QStringLiteral("-full"));
    rlimit Saved{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &Saved), 0);
    const auto OldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit Full = Saved;
    Full.rlim_cur = 0;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &Full), 0);
    const bool Started = First.Claim();
    setrlimit(RLIMIT_FSIZE, &Saved);
    std::signal(SIGXFSZ, OldHandler);
    QVERIFY(Started);
  }
}

void JustOneTest::programStartTakesOverFromAnOwnerThatDoesNotAnswer() {
  const QString Server = TJustOne(Title()).ServerName();
  // A running instance that hangs: it holds the guard but never answers.
  QProcess Hung;
  Hung.setProcessEnvironment(Offscreen());
  Hung.start(kExe, {});
  QVERIFY(Hung.waitForStarted(5000));
  QTRY_VERIFY_WITH_TIMEOUT(Answers(Server), 10000);
  QCOMPARE(::kill(static_cast<pid_t>(Hung.processId()), SIGSTOP), 0);
  QVERIFY(!Answers(Server));

  QProcess Next;
  Next.setProcessEnvironment(Offscreen());
  const ino_t HungSocket = Inode(Server);
  Next.start(kExe, {});
  QVERIFY(Next.waitForStarted(5000));
  // It starts and is the instance a later start finds (asking the hung one again would
  // only fill its queue).
  QTRY_VERIFY_WITH_TIMEOUT(Next.state() == QProcess::NotRunning || Inode(Server) != HungSocket, 20000);
  QCOMPARE(Next.state(), QProcess::Running);
  QTRY_VERIFY_WITH_TIMEOUT(Answers(Server), 10000);

  ::kill(static_cast<pid_t>(Hung.processId()), SIGCONT);
  Hung.kill();
  Hung.waitForFinished(5000);
  Next.kill();
  Next.waitForFinished(5000);
}

void JustOneTest::secondProgramStartRaisesTheFirstAndEnds() {
  const QFileInfo Before(SettingsFile());
  const bool Existed = Before.exists();
  const QDateTime Stamp = Before.lastModified();

  // This test plays the running program: it holds the program's own guard.
  TJustOne Running(Title());
  QVERIFY(Running.Claim());
  QSignalSpy Asked(&Running, &TJustOne::SwitchRequested);

  QProcess Second;
  Second.setProcessEnvironment(Offscreen());
  Second.start(kExe, {});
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
  QVERIFY(!Listening());

  QProcess First;
  First.setProcessEnvironment(Offscreen());
  First.start(kExe, {});
  QVERIFY(First.waitForStarted(5000));
  QTRY_VERIFY_WITH_TIMEOUT(Listening(), 10000);
  First.kill();  // leaves its lock file and socket behind
  First.waitForFinished(5000);

  QProcess Next;
  Next.setProcessEnvironment(Offscreen());
  Next.start(kExe, {});
  QVERIFY(Next.waitForStarted(5000));
  QTRY_VERIFY_WITH_TIMEOUT(Listening(), 10000);
  QTest::qWait(300);
  QCOMPARE(Next.state(), QProcess::Running);  // it became the running instance

  // And a later start still finds it and ends by itself.
  QProcess Later;
  Later.setProcessEnvironment(Offscreen());
  Later.start(kExe, {});
  QVERIFY(Later.waitForStarted(5000));
  QVERIFY(Later.state() == QProcess::NotRunning || Later.waitForFinished(10000));
  QCOMPARE(Later.exitCode(), 0);
  QCOMPARE(Next.state(), QProcess::Running);
  Next.kill();
  Next.waitForFinished(5000);
}

QTEST_MAIN(JustOneTest)
#include "justone_test.moc"
