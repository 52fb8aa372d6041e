#include "app/justone.h"

#include <grp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <optional>

#include "app/laterstarts.h"
#include "config/quorbel_config.h"
#include "config/settingtext.h"
#include "main/frmmain.h"
#include "schedule/frmschedule.h"
#include "schedule/loanfile.h"
#include "tests/app/guardclient.h"
#include "widgets/msgpresenter.h"

using namespace quorbel;
using quorbel::test::Answers;
using quorbel::test::GuardClient;

namespace {

const QString kExe = QStringLiteral(QUORBEL_EXE);
QString Title() { return config::Text(config::Title); }

QProcessEnvironment Offscreen() {
  QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
  Env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  Env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
  Env.remove(QStringLiteral("XDG_ACTIVATION_TOKEN"));
  Env.remove(QStringLiteral("DESKTOP_STARTUP_ID"));
  return Env;
}

// The settings file beside the executable, as a start would write it.
QString SettingsFile() { return QFileInfo(kExe).absolutePath() + QStringLiteral("/Vemtar.ini"); }

// Tells a socket put in place of another from it.
ino_t Inode(const QString& Path) {
  struct stat St {};
  return ::stat(QFile::encodeName(Path).constData(), &St) == 0 ? St.st_ino : 0;
}

// A stop signal takes effect when each thread next leaves the kernel: wait until every
// thread of the process is seen stopped, so a probe right after it meets a stopped program.
bool AllThreadsStopped(qint64 Pid) {
  const QDir Tasks(QStringLiteral("/proc/%1/task").arg(Pid));
  const QStringList Ids = Tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  if (Ids.isEmpty()) return false;
  for (const QString& Id : Ids) {
    QFile Stat(Tasks.filePath(Id + QStringLiteral("/stat")));
    if (!Stat.open(QIODevice::ReadOnly)) return false;
    const QByteArray Text = Stat.readAll();
    const qsizetype End = Text.lastIndexOf(')');  // the name may hold spaces and parentheses
    if (End < 0 || End + 2 >= Text.size() || Text.at(End + 2) != 'T') return false;
  }
  return true;
}

// Sets an environment variable while it lives (the folders the guard looks in).
class EnvVar {
 public:
  EnvVar(const char* Name, const QString& Value)
      : Key(Name), Old(qgetenv(Name)), Had(qEnvironmentVariableIsSet(Name)) {
    qputenv(Name, QFile::encodeName(Value));
  }
  ~EnvVar() {
    if (Had) {
      qputenv(Key, Old);
    } else {
      qunsetenv(Key);
    }
  }

 private:
  const char* Key;
  QByteArray Old;
  bool Had;
};

// A private folder whose path is too long for a local socket.
QString LongFolder(const QString& Under) {
  QString Long = Under;
  while (Long.size() < 120) Long += QStringLiteral("/folder-with-a-long-name");
  QDir().mkpath(Long);
  QFile::setPermissions(Long, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  return Long;
}

QByteArray Request(const QByteArrayList& Lines) {
  return "quorbel-start 1\n" + Lines.join('\n') + "\nswitch\n";
}

// A later start of the real program, with these arguments in that folder; true when it
// handed over and ended by itself.
bool SecondStartHandsOver(const QStringList& Arguments = {}, const QProcessEnvironment& Env = Offscreen(),
                          const QString& Folder = QString()) {
  QProcess Second;
  Second.setProcessEnvironment(Env);
  if (!Folder.isEmpty()) Second.setWorkingDirectory(Folder);
  Second.start(kExe, Arguments);
  if (!Second.waitForStarted(5000)) return false;
  // The running instance may be this process: its event loop runs while we wait.
  if (!QTest::qWaitFor([&] { return Second.state() == QProcess::NotRunning; }, 10000)) {
    Second.kill();
    Second.waitForFinished(5000);
    return false;
  }
  return Second.exitStatus() == QProcess::NormalExit && Second.exitCode() == 0;
}

}  // namespace

class JustOneTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void secondClaimAsksTheFirst();
  void staleGuardNeverBlocks();
  void brokenLockFilesNeverBlock();
  void guardMovesWhereTheRuntimeFolderCannotHoldIt_data();
  void guardMovesWhereTheRuntimeFolderCannotHoldIt();
  void fullFolderStillStarts();
  void programStartTakesOverFromAnOwnerThatDoesNotAnswer();
  void secondProgramStartRaisesTheFirstAndEnds();
  void secondStartHandsOverItsFilesAndToken_data();
  void secondStartHandsOverItsFilesAndToken();
  void requestsWaitUntilTheProgramCanTakeThem();
  void secondStartOpensItsLoanFilesHere();
  void badRequestsAreRefused_data();
  void badRequestsAreRefused();
  void otherUsersAreNeitherHeardNorAsked();
  void killedProgramLeavesNoBlockingGuard();

 private:
  QTemporaryDir Runtime;
  QTemporaryDir Cache;
};

void JustOneTest::initTestCase() {
  // The guards of this test and of the programs it starts live in a runtime folder (and a
  // cache) of their own, away from a real instance of the user's and from other test runs.
  QVERIFY(Runtime.isValid() && Cache.isValid());
  QVERIFY(QFile::setPermissions(Runtime.path(),
                                QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(Runtime.path()));
  qputenv("XDG_CACHE_HOME", QFile::encodeName(Cache.path()));
  QVERIFY(TJustOne(Title()).ServerName().startsWith(Runtime.path()));
}

void JustOneTest::secondClaimAsksTheFirst() {
  const QString Key = QStringLiteral("QuorbelTest-%1").arg(QCoreApplication::applicationPid());
  TJustOne First(Key);
  QVERIFY(First.Claim());
  QVERIFY(First.ServerName().contains(QString::number(getuid())));
  First.Deliver();
  QSignalSpy Asked(&First, &TJustOne::SwitchRequested);
  QSignalSpy Files(&First, &TJustOne::FilesRequested);
  // What an earlier version's later start sends.
  QCOMPARE(GuardClient(First.ServerName()).Talk("switch\n"), QByteArray("ok\n"));
  QCOMPARE(Asked.count(), 1);
  QCOMPARE(Asked.at(0).at(0).value<LaunchToken>(), LaunchToken{});
  QCOMPARE(Files.count(), 0);
  // Another key is another guard.
  TJustOne Other(Key + QStringLiteral("-other"));
  QVERIFY(Other.Claim());
  QVERIFY(Other.IsPrimary());
}

void JustOneTest::staleGuardNeverBlocks() {
  const QString Key = QStringLiteral("QuorbelStale-%1").arg(QCoreApplication::applicationPid());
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
  QCOMPARE(Fresh.LockPath(), Probe.LockPath());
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
    QCOMPARE(Fresh.LockPath(), Probe.LockPath());
    QVERIFY2(Answers(Fresh.ServerName()), C.Name);
  }
}

void JustOneTest::guardMovesWhereTheRuntimeFolderCannotHoldIt_data() {
  QTest::addColumn<QString>("Trouble");
  QTest::addColumn<QString>("Where");
  QTest::newRow("socket path too long") << "long runtime"
                                        << "cache";
  QTest::newRow("lock name taken by a folder") << "folder at the lock"
                                               << "cache";
  QTest::newRow("lock name taken by another user's file") << "other user's lock"
                                                          << "cache";
  QTest::newRow("no folder can hold it") << "long runtime and cache"
                                         << "abstract";
}

void JustOneTest::guardMovesWhereTheRuntimeFolderCannotHoldIt() {
  QFETCH(QString, Trouble);
  QFETCH(QString, Where);
  // The guard goes elsewhere, and a later start of the program still finds it there:
  // one window per user, never one per start.
  QTemporaryDir Tmp;
  QVERIFY(Tmp.isValid());
  std::optional<EnvVar> LongRuntime;
  std::optional<EnvVar> LongCache;
  if (Trouble.startsWith(QLatin1String("long runtime")))
    LongRuntime.emplace("XDG_RUNTIME_DIR", LongFolder(Tmp.path() + "/run"));
  if (Trouble.endsWith(QLatin1String("and cache")))
    LongCache.emplace("XDG_CACHE_HOME", LongFolder(Tmp.path() + "/cache"));
  const QString Blocked = TJustOne(Title()).LockPath();
  if (Trouble == QLatin1String("folder at the lock")) QVERIFY(QDir().mkdir(Blocked));
  if (Trouble == QLatin1String("other user's lock")) {
    if (geteuid() != 0) QSKIP("only root can give a file to another user");
    QFile Lock(Blocked);
    QVERIFY(Lock.open(QIODevice::WriteOnly));
    Lock.close();
    QCOMPARE(::chown(QFile::encodeName(Blocked).constData(), 65534, 65534), 0);
  }

  {
    TJustOne Running(Title());
    QVERIFY(Running.Claim());
    QVERIFY(Running.IsPrimary());
    if (Where == QLatin1String("cache"))
      QVERIFY2(Running.ServerName().startsWith(Cache.path()), qPrintable(Running.ServerName()));
    if (Where == QLatin1String("abstract"))
      QVERIFY2(Running.ServerName().startsWith('@'), qPrintable(Running.ServerName()));
    Running.Deliver();
    QSignalSpy Asked(&Running, &TJustOne::SwitchRequested);
    QVERIFY(SecondStartHandsOver());
    QCOMPARE(Asked.count(), 1);
  }
  QFile::remove(Blocked);
  QDir().rmdir(Blocked);
}

void JustOneTest::fullFolderStillStarts() {
  // The lock can be created but nothing written into it.
  TJustOne First(QStringLiteral("QuorbelFull-%1").arg(QCoreApplication::applicationPid()));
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
  QVERIFY(First.IsPrimary());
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
  QTRY_VERIFY_WITH_TIMEOUT(AllThreadsStopped(Hung.processId()), 5000);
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
  Running.Deliver();
  QSignalSpy Asked(&Running, &TJustOne::SwitchRequested);
  QVERIFY(SecondStartHandsOver());
  QCOMPARE(Asked.count(), 1);
  const QFileInfo After(SettingsFile());
  QCOMPARE(After.exists(), Existed);
  if (Existed) QCOMPARE(After.lastModified(), Stamp);
}

void JustOneTest::secondStartHandsOverItsFilesAndToken_data() {
  QTest::addColumn<QStringList>("Names");  // files made in the later start's folder
  QTest::addColumn<QStringList>("Given");  // its arguments: names there, or "/" + a name for its full path
  QTest::addColumn<QString>("Activation");
  QTest::addColumn<QString>("StartupId");
  QTest::addColumn<LaunchToken>("Passed");
  const QString Wayland = QStringLiteral("f0e1d2c3-token");
  const QString X11 = QStringLiteral("launcher/quorbel/1234-0-host_TIME98765");
  QTest::newRow("no files, no token")
      << QStringList{} << QStringList{} << QString() << QString() << LaunchToken{};
  QTest::newRow("both tokens") << QStringList{} << QStringList{} << Wayland << X11
                               << LaunchToken{Wayland, X11};
  QTest::newRow("a token with a blank is none")
      << QStringList{} << QStringList{} << "two words" << X11 << LaunchToken{QString(), X11};
  QTest::newRow("a name with blanks")
      << QStringList{"loan offer 1.quorbel"} << QStringList{"loan offer 1.quorbel"} << Wayland << QString()
      << LaunchToken{Wayland, QString()};
  QTest::newRow("non-ASCII") << QStringList{"Hypothèque à Zürich – Ω.quorbel"}
                             << QStringList{"Hypothèque à Zürich – Ω.quorbel"} << QString() << QString()
                             << LaunchToken{};
  QTest::newRow("percent, newline, tab")
      << QStringList{"100% sure\nnot\t%41.quorbel"} << QStringList{"100% sure\nnot\t%41.quorbel"} << QString()
      << X11 << LaunchToken{QString(), X11};
  QTest::newRow("several, relative and absolute")
      << QStringList{"a.quorbel", "sub/b.quorbel", "c d.quorbel"}
      << QStringList{"a.quorbel", "./sub/../sub/b.quorbel", "/c d.quorbel"} << QString() << QString()
      << LaunchToken{};
}

void JustOneTest::secondStartHandsOverItsFilesAndToken() {
  QFETCH(QStringList, Names);
  QFETCH(QStringList, Given);
  QFETCH(QString, Activation);
  QFETCH(QString, StartupId);
  QFETCH(LaunchToken, Passed);
  QTemporaryDir Folder;
  QVERIFY(Folder.isValid());
  const QString Here = QDir(Folder.path()).canonicalPath();
  QVERIFY(QDir(Here).mkdir(QStringLiteral("sub")));
  for (const QString& Name : Names) {
    QFile F(Here + QLatin1Char('/') + Name);
    QVERIFY2(F.open(QIODevice::WriteOnly), qPrintable(Name));
  }
  QStringList Arguments;
  QStringList Expected;
  for (const QString& G : Given) {
    Arguments << (G.startsWith(QLatin1Char('/')) ? Here + G : G);
    // Absolute from the later start's folder, as it was given (not cleaned).
    Expected << (G.startsWith(QLatin1Char('/')) ? Here + G : Here + QLatin1Char('/') + G);
  }
  QProcessEnvironment Env = Offscreen();
  if (!Activation.isEmpty()) Env.insert(QStringLiteral("XDG_ACTIVATION_TOKEN"), Activation);
  if (!StartupId.isEmpty()) Env.insert(QStringLiteral("DESKTOP_STARTUP_ID"), StartupId);

  TJustOne Running(Title());
  QVERIFY(Running.Claim());
  Running.Deliver();
  QSignalSpy Asked(&Running, &TJustOne::SwitchRequested);
  QSignalSpy Files(&Running, &TJustOne::FilesRequested);
  QVERIFY(SecondStartHandsOver(Arguments, Env, Here));
  QCOMPARE(Asked.count(), 1);
  QCOMPARE(Asked.at(0).at(0).value<LaunchToken>(), Passed);
  if (Expected.isEmpty()) {
    QCOMPARE(Files.count(), 0);
  } else {
    QCOMPARE(Files.count(), 1);
    QCOMPARE(Files.at(0).at(0).toStringList(), Expected);
  }
}

void JustOneTest::requestsWaitUntilTheProgramCanTakeThem() {
  // While the program starts (a message box may be up) it has no window to raise: what
  // later starts ask is kept, and taken once it has one.
  TJustOne Running(QStringLiteral("QuorbelWait-%1").arg(QCoreApplication::applicationPid()));
  QVERIFY(Running.Claim());
  QSignalSpy Asked(&Running, &TJustOne::SwitchRequested);
  QSignalSpy Files(&Running, &TJustOne::FilesRequested);
  QCOMPARE(GuardClient(Running.ServerName()).Talk(Request({"activation first", "file /a%20b"})), "ok\n");
  QCOMPARE(GuardClient(Running.ServerName()).Talk(Request({"file /c", "file /d"})), "ok\n");
  QCOMPARE(GuardClient(Running.ServerName()).Talk(Request({"activation second"})), "ok\n");
  QTest::qWait(50);
  QCOMPARE(Asked.count(), 0);
  QCOMPARE(Files.count(), 0);

  Running.Deliver();
  QTRY_COMPARE(Asked.count(), 1);
  // The window is raised once, with the latest token; every start's files come in turn.
  QCOMPARE(Asked.at(0).at(0).value<LaunchToken>(), (LaunchToken{"second", QString()}));
  QCOMPARE(Files.count(), 2);
  QCOMPARE(Files.at(0).at(0).toStringList(), QStringList{"/a b"});
  QCOMPARE(Files.at(1).at(0).toStringList(), (QStringList{"/c", "/d"}));

  // From now on each request as it comes.
  QCOMPARE(GuardClient(Running.ServerName()).Talk(Request({"startup-id x_TIME5"})), "ok\n");
  QCOMPARE(Asked.count(), 2);
  QCOMPARE(Asked.at(1).at(0).value<LaunchToken>(), (LaunchToken{QString(), "x_TIME5"}));
}

void JustOneTest::secondStartOpensItsLoanFilesHere() {
  QTemporaryDir Dir;
  const QString Good = Dir.filePath(QStringLiteral("offer a.quorbel"));
  const QString Bad = Dir.filePath(QStringLiteral("offer b.quorbel"));
  ScheduleSetup Setup = SetupOf({100000, 8.75, 786.70, 360}, QDate(2027, 1, 1));
  Setup.Name = QStringLiteral("Bank A");
  QCOMPARE(SaveLoanFile(Good, Setup), QString());
  QFile F(Bad);
  QVERIFY(F.open(QIODevice::WriteOnly));
  F.write("not a loan");
  F.close();

  // Each box stays up, as for a user who reads it, until the start that asked for it has
  // ended, or for 5 s; whether it did is recorded.
  struct Presenter : RecordingPresenter {
    QProcess* Second = nullptr;
    std::vector<bool> Answered;
    QMessageBox::StandardButton Show(QWidget* Parent, const MessageRequest& Request) override {
      Answered.push_back(QTest::qWaitFor([this] { return Second->state() == QProcess::NotRunning; }, 5000));
      return RecordingPresenter::Show(Parent, Request);
    }
  } Boxes;
  TfrmMain Window(Dir.path());
  Window.show();
  TJustOne Running(Title());
  QVERIFY(Running.Claim());
  ServeLaterStarts(Running, Window);
  Running.Deliver();
  QProcess Second;
  Boxes.Second = &Second;
  Second.setProcessEnvironment(Offscreen());
  Second.setWorkingDirectory(Dir.path());
  Second.start(kExe, {QStringLiteral("offer a.quorbel"), Bad});
  QVERIFY(QTest::qWaitFor([&] { return Second.state() == QProcess::NotRunning; }, 10000));
  QCOMPARE(Second.exitCode(), 0);

  QTRY_COMPARE(Boxes.Shown.size(), size_t{1});
  QVERIFY2(Boxes.Shown[0].Text.startsWith(
               QStringLiteral("Cannot open the loan file \"%1\": it is not JSON (").arg(Bad)),
           qPrintable(Boxes.Shown[0].Text));
  QCOMPARE(Boxes.Answered, std::vector<bool>{true});
  QList<TfrmSchedule*> Opened = Window.findChildren<TfrmSchedule*>();
  QCOMPARE(Opened.size(), 1);
  QCOMPARE(Opened[0]->FilePath(), Good);
  QVERIFY(Opened[0]->isVisible());
  QCOMPARE(Opened[0]->Setup().Name, QStringLiteral("Bank A"));
  QCOMPARE(Window.RecentFiles(), QStringList{Good});
}

void JustOneTest::badRequestsAreRefused_data() {
  QTest::addColumn<QByteArray>("Message");
  QTest::newRow("unknown header") << QByteArray("hello 1\nswitch\n");
  QTest::newRow("a later format") << QByteArray("quorbel-start 2\nswitch\n");
  QTest::newRow("relative file") << Request({"file a.quorbel"});
  QTest::newRow("empty file") << Request({"file "});
  QTest::newRow("raw blank in a value") << Request({"file /a b"});
  QTest::newRow("bad escape") << Request({"file /a%4"});
  QTest::newRow("escape that is no hex") << Request({"file /a%zz"});
  QTest::newRow("NUL in a path") << Request({"file /a%00b"});
  QTest::newRow("control character") << Request({"file /a\tb"});
  QTest::newRow("line without a value") << Request({"file"});
  QTest::newRow("token with a blank") << Request({"activation a%20b"});
  QTest::newRow("non-ASCII token") << Request({"startup-id caf\xc3\xa9"});
  QTest::newRow("two tokens of a kind") << Request({"activation a", "activation b"});
  QTest::newRow("more after the end") << QByteArray("switch\nswitch\n");
  QTest::newRow("oversized") << Request({"file /" + QByteArray(1 << 20, 'x')});
}

void JustOneTest::badRequestsAreRefused() {
  QFETCH(QByteArray, Message);
  TJustOne Running(QStringLiteral("QuorbelBad-%1").arg(QCoreApplication::applicationPid()));
  QVERIFY(Running.Claim());
  Running.Deliver();
  QSignalSpy Asked(&Running, &TJustOne::SwitchRequested);
  QSignalSpy Files(&Running, &TJustOne::FilesRequested);
  QCOMPARE(GuardClient(Running.ServerName()).Talk(Message, 5000), QByteArray("no\n"));
  QTest::qWait(20);
  QCOMPARE(Asked.count(), 0);
  QCOMPARE(Files.count(), 0);
  // The guard still works for the next one.
  QVERIFY(Answers(Running.ServerName()));
}

void JustOneTest::otherUsersAreNeitherHeardNorAsked() {
  if (geteuid() != 0) QSKIP("only root can act as another user");
  // Without a folder the guard is a name in the abstract namespace, which any user can
  // reach: the user's own starts are the only ones heard, and asked.
  QTemporaryDir Tmp;
  QVERIFY(Tmp.isValid());
  const EnvVar LongRuntime("XDG_RUNTIME_DIR", LongFolder(Tmp.path() + "/run"));
  const EnvVar LongCache("XDG_CACHE_HOME", LongFolder(Tmp.path() + "/cache"));
  const QString Key = QStringLiteral("QuorbelUsers-%1").arg(QCoreApplication::applicationPid());
  sockaddr_un Address{};
  Address.sun_family = AF_UNIX;
  socklen_t Length = 0;
  // Runs Body as the user nobody in a child; its exit code.
  auto AsNobody = [](auto Body) {
    const pid_t Child = ::fork();
    if (Child == 0) {
      ::alarm(20);
      if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(90);
      ::_exit(Body());
    }
    return Child;
  };
  auto Wait = [](pid_t Child) {
    int Status = 0;
    bool Done = false;
    // The guard in this process answers while we wait.
    for (int I = 0; I < 2000 && !Done; ++I) {
      Done = ::waitpid(Child, &Status, WNOHANG) == Child;
      if (!Done) QTest::qWait(5);
    }
    return Done && WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
  };

  {
    // Another user's request to our guard: not heard, not answered.
    TJustOne Running(Key);
    QVERIFY(Running.Claim());
    const QByteArray Name = Running.ServerName().toUtf8();
    QVERIFY(Name.startsWith('@'));
    std::memcpy(Address.sun_path + 1, Name.constData() + 1, static_cast<size_t>(Name.size() - 1));
    Length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + Name.size());
    Running.Deliver();
    QSignalSpy Asked(&Running, &TJustOne::SwitchRequested);
    const pid_t Child = AsNobody([&] {
      const int Fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
      if (::connect(Fd, reinterpret_cast<const sockaddr*>(&Address), Length) != 0) return 91;
      ::send(Fd, "switch\n", 7, MSG_NOSIGNAL);
      char Reply[8];
      return ::recv(Fd, Reply, sizeof Reply, 0) <= 0 ? 0 : 92;  // hung up on, no answer
    });
    QCOMPARE(Wait(Child), 0);
    QCOMPARE(Asked.count(), 0);
  }
  {
    // Another user's socket under our name: our start tells it nothing, and starts alone.
    int Ready[2];
    QCOMPARE(::pipe(Ready), 0);
    const pid_t Child = AsNobody([&] {
      const int Fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
      if (::bind(Fd, reinterpret_cast<const sockaddr*>(&Address), Length) != 0 || ::listen(Fd, 4) != 0)
        return 93;
      if (::write(Ready[1], "r", 1) != 1) return 95;
      const int Peer = ::accept(Fd, nullptr, nullptr);
      char Got[64];
      return Peer >= 0 && ::recv(Peer, Got, sizeof Got, 0) <= 0 ? 0 : 94;  // nothing was said
    });
    char Byte = 0;
    QCOMPARE(::read(Ready[0], &Byte, 1), 1);
    TJustOne Later(Key);
    QVERIFY(Later.Claim());
    QVERIFY(!Later.IsPrimary());
    QCOMPARE(Wait(Child), 0);
    ::close(Ready[0]);
    ::close(Ready[1]);
  }
}

void JustOneTest::killedProgramLeavesNoBlockingGuard() {
  const QString Server = TJustOne(Title()).ServerName();
  auto Listening = [&] { return GuardClient(Server).Connected(); };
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
  QVERIFY(SecondStartHandsOver());
  QCOMPARE(Next.state(), QProcess::Running);
  Next.kill();
  Next.waitForFinished(5000);
}

QTEST_MAIN(JustOneTest)
#include "justone_test.moc"
