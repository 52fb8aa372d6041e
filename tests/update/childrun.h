// Runs the current test function again in a child process: as the user nobody when this
// one is root (root passes every permission check, so a test about who may reach a file
// means nothing as root), and, on request, with a small file system of its own that fills
// up.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace test {

inline constexpr int kNobody = 65534;

// In the child: the folder of the small file system (empty when it has none).
inline QString SmallDiskFolder() { return qEnvironmentVariable("QUORBEL_TEST_SMALL_DISK"); }
inline bool InChildRun() { return qEnvironmentVariableIsSet("QUORBEL_TEST_CHILD"); }

// What a child command starts with: as root, the switch to nobody.
inline QStringList AsChildUser() {
  if (geteuid() != 0) return {};
  return {QStringLiteral("setpriv"), QStringLiteral("--reuid=%1").arg(kNobody),
          QStringLiteral("--regid=%1").arg(kNobody), QStringLiteral("--clear-groups")};
}

// Whether this system lets the child's user mount a file system of their own (in a user
// namespace), which the small file system needs.
inline bool CanMakeSmallDisk() {
  QStringList Command = AsChildUser()
                        << QStringLiteral("unshare") << QStringLiteral("-Urm") << QStringLiteral("true");
  return QProcess::execute(Command.takeFirst(), Command) == 0;
}

// Runs the current test function and data row in a child; true when it passed there. What
// the child wrote is shown when it did not.
inline bool RunInChild(qint64 SmallDiskBytes = 0) {
  QTemporaryDir Dir(QDir::tempPath() + QStringLiteral("/quorbel-test-XXXXXX"));
  const QString Copy = Dir.path() + u'/' + QFileInfo(QCoreApplication::applicationFilePath()).fileName();
  const QString Home = Dir.path() + QStringLiteral("/home");
  const QString Disk = Dir.path() + QStringLiteral("/disk");
  const QString Runtime = Dir.path() + QStringLiteral("/runtime");
  const bool Root = geteuid() == 0;
  if (!Dir.isValid() || !QDir().mkpath(Home) || !QDir().mkpath(Disk) || !QDir().mkpath(Runtime) ||
      chmod(QFile::encodeName(Dir.path()).constData(), 0755) != 0 ||
      chmod(QFile::encodeName(Runtime).constData(), 0700) != 0 ||
      !QFile::copy(QCoreApplication::applicationFilePath(), Copy) ||
      chmod(QFile::encodeName(Copy).constData(), 0755) != 0 ||
      (Root && (chown(QFile::encodeName(Home).constData(), kNobody, kNobody) != 0 ||
                chown(QFile::encodeName(Disk).constData(), kNobody, kNobody) != 0 ||
                chown(QFile::encodeName(Runtime).constData(), kNobody, kNobody) != 0))) {
    qWarning("cannot prepare a copy of the test for the child");
    return false;
  }
  QStringList Command = AsChildUser();
  if (SmallDiskBytes > 0)
    Command
        << QStringLiteral("unshare") << QStringLiteral("-Urm") << QStringLiteral("sh") << QStringLiteral("-c")
        << QStringLiteral("mount -t tmpfs -o size=%1 quorbel-test \"$0\" && exec \"$@\"").arg(SmallDiskBytes)
        << Disk;
  QString Test = QString::fromLatin1(QTest::currentTestFunction());
  if (QTest::currentDataTag()) Test += u':' + QString::fromLatin1(QTest::currentDataTag());
  Command << Copy << Test;

  QProcess Run;
  QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
  Env.insert(QStringLiteral("QUORBEL_TEST_CHILD"), QStringLiteral("1"));
  Env.insert(QStringLiteral("HOME"), Home);
  Env.insert(QStringLiteral("TMPDIR"), QStringLiteral("/tmp"));
  Env.insert(QStringLiteral("XDG_RUNTIME_DIR"), Runtime);
  if (SmallDiskBytes > 0) Env.insert(QStringLiteral("QUORBEL_TEST_SMALL_DISK"), Disk);
  Run.setProcessEnvironment(Env);
  Run.setProcessChannelMode(QProcess::MergedChannels);
  Run.start(Command.takeFirst(), Command);
  const bool Done = Run.waitForFinished(100000);
  const QByteArray Output = Run.readAll();
  if (!Done || Run.exitStatus() != QProcess::NormalExit || Run.exitCode() != 0) {
    qWarning("in the child:\n%s", Output.constData());
    return false;
  }
  return true;
}

}  // namespace test

// Runs the rest of the test as an unprivileged user: in a child as nobody when this
// process is root, else here.
#define QUORBEL_AS_UNPRIVILEGED_USER()                                      \
  do {                                                                      \
    if (geteuid() == 0 && !test::InChildRun()) {                            \
      QVERIFY2(test::RunInChild(), "the run as nobody failed (see above)"); \
      return;                                                               \
    }                                                                       \
  } while (false)

// Runs the rest of the test in a child (as an unprivileged user) whose folder
// test::SmallDiskFolder() is a file system of Bytes bytes.
#define QUORBEL_ON_A_SMALL_DISK(Bytes)                                                      \
  do {                                                                                      \
    if (!test::InChildRun()) {                                                              \
      if (!test::CanMakeSmallDisk()) QSKIP("this system lets no user mount a file system"); \
      QVERIFY2(test::RunInChild(Bytes), "the run on a small disk failed (see above)");      \
      return;                                                                               \
    }                                                                                       \
  } while (false)
