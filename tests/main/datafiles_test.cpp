// Where the last values and the help file are, for a copy in a folder of its own and for
// an installed copy whose folder the user cannot write.
#include "main/datafiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "main/frmmain.h"
#include "main/lastvalues.h"
#include "widgets/msgpresenter.h"

using namespace quorbel;

namespace {

const NumberLocale kUs = NumberLocale::UnitedStates();

// An install tree in a folder of its own: bin/ holds the executable's folder, share/ the
// install's data; the user's configuration and data folders point into it too.
struct Layout {
  QTemporaryDir Root;
  QString Bin;
  QString Config;

  Layout() {
    Bin = Root.path() + QStringLiteral("/bin/");
    QDir().mkpath(Bin);
    // Not there yet: the first save has to make it.
    Config = Root.path() + QStringLiteral("/home/.config");
    qputenv("XDG_CONFIG_HOME", Config.toUtf8());
    qputenv("XDG_DATA_HOME", (Root.path() + QStringLiteral("/home/.local/share")).toUtf8());
    qputenv("XDG_DATA_DIRS", (Root.path() + QStringLiteral("/usr/share")).toUtf8());
  }
  ~Layout() {
    // Read-only folders would keep the temporary tree from being removed.
    chmod(QFile::encodeName(Bin).constData(), 0755);
  }
  QString ConfigFolder() const { return Config + QStringLiteral("/quorbel/"); }
  QString Path(const QString& Relative) const { return Root.path() + QLatin1Char('/') + Relative; }
  void Write(const QString& Relative, const QByteArray& Bytes) const {
    const QString File = Path(Relative);
    QDir().mkpath(QFileInfo(File).absolutePath());
    QFile F(File);
    QVERIFY2(F.open(QIODevice::WriteOnly), qPrintable(File));
    F.write(Bytes);
  }
  static void Mode(const QString& File, mode_t Mode) {
    QVERIFY2(chmod(QFile::encodeName(File).constData(), Mode) == 0, qPrintable(File));
  }
};

QByteArray ReadFile(const QString& Path) {
  QFile F(Path);
  if (!F.open(QIODevice::ReadOnly)) return "<missing>";
  return F.readAll();
}

QByteArray Values(int Loan) {
  return QStringLiteral("[LastValues]\nLoan=%1\nInterest=8.75\nTerm=360\nPayment=786.7\n").arg(Loan).toUtf8();
}

LastValues Make(double Loan) {
  LastValues V;
  V.Loan = Loan;
  return V;
}

// Root may write to every folder and file, so "read-only" only means something to another
// user: as root, the current test row runs again in a copy of this program as "nobody".
bool RunAsNobody() {
  const QString Setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
  if (Setpriv.isEmpty()) {
    qWarning("setpriv (util-linux) is needed to run this as a user other than root");
    return false;
  }
  QTemporaryDir Dir;
  const QString Copy = Dir.path() + QStringLiteral("/datafiles_test");
  const QString Home = Dir.path() + QStringLiteral("/home");
  QDir().mkpath(Home);
  if (chmod(QFile::encodeName(Dir.path()).constData(), 0755) != 0 ||
      chown(QFile::encodeName(Home).constData(), 65534, 65534) != 0 ||
      !QFile::copy(QCoreApplication::applicationFilePath(), Copy)) {
    qWarning("cannot prepare a copy of the test for another user");
    return false;
  }
  QProcess Run;
  QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
  Env.insert(QStringLiteral("HOME"), Home);
  Env.insert(QStringLiteral("TMPDIR"), QStringLiteral("/tmp"));
  Env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
  Run.setProcessEnvironment(Env);
  Run.setProcessChannelMode(QProcess::MergedChannels);
  QString Test = QString::fromLatin1(QTest::currentTestFunction());
  if (QTest::currentDataTag()) Test += QLatin1Char(':') + QString::fromLatin1(QTest::currentDataTag());
  Run.start(Setpriv, {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                      QStringLiteral("--clear-groups"), Copy, Test});
  const bool Done = Run.waitForFinished(60000);
  const QByteArray Output = Run.readAll();
  if (!Done || Run.exitStatus() != QProcess::NormalExit || Run.exitCode() != 0) {
    qWarning("as nobody:\n%s", Output.constData());
    return false;
  }
  return true;
}

}  // namespace

// Runs the rest of the test as an unprivileged user (directly when already one).
#define QUORBEL_AS_UNPRIVILEGED_USER()                                    \
  do {                                                                    \
    if (geteuid() == 0) {                                                 \
      QVERIFY2(RunAsNobody(), "the unprivileged run failed (see above)"); \
      return;                                                             \
    }                                                                     \
  } while (false)

class DataFilesTest : public QObject {
  Q_OBJECT

 private slots:
  void helpFileIsFoundBesideThenInstalledThenShared_data();
  void helpFileIsFoundBesideThenInstalledThenShared();
  void writableFolderKeepsTheValuesBeside_data();
  void writableFolderKeepsTheValuesBeside();
  void readOnlyCopyKeepsTheValuesInTheConfigFolder_data();
  void readOnlyCopyKeepsTheValuesInTheConfigFolder();
  void installedCopyKeepsTheValuesInTheConfigFolderWhereverItMayWrite_data();
  void installedCopyKeepsTheValuesInTheConfigFolderWhereverItMayWrite();
  void installedWindowFindsItsHelpAndSavesWithoutComplaint();
};

void DataFilesTest::helpFileIsFoundBesideThenInstalledThenShared_data() {
  QTest::addColumn<QStringList>("Present");
  QTest::addColumn<QString>("Expected");
  const QString Beside = QStringLiteral("bin/vemtar.hlp");
  const QString Installed = QStringLiteral("share/quorbel/vemtar.hlp");
  const QString UserData = QStringLiteral("home/.local/share/quorbel/vemtar.hlp");
  const QString SystemData = QStringLiteral("usr/share/quorbel/vemtar.hlp");
  QTest::newRow("portable copy") << QStringList{Beside, Installed, SystemData} << Beside;
  QTest::newRow("installed copy") << QStringList{Installed, SystemData} << Installed;
  QTest::newRow("user's data folder") << QStringList{UserData, SystemData} << UserData;
  QTest::newRow("system data folder") << QStringList{SystemData} << SystemData;
  // A folder of that name is not a help file.
  QTest::newRow("folder beside") << QStringList{QStringLiteral("bin/vemtar.hlp/"), Installed} << Installed;
  // Missing everywhere: the viewer is told the path beside the executable.
  QTest::newRow("none") << QStringList{} << Beside;
}

void DataFilesTest::helpFileIsFoundBesideThenInstalledThenShared() {
  QFETCH(QStringList, Present);
  QFETCH(QString, Expected);
  Layout L;
  for (const QString& File : Present) {
    if (File.endsWith(QLatin1Char('/'))) {
      QDir().mkpath(L.Path(File));
    } else {
      L.Write(File, ".title Help\n");
    }
  }
  QCOMPARE(FindHelpFile(L.Bin), L.Path(Expected));
}

void DataFilesTest::writableFolderKeepsTheValuesBeside_data() {
  QTest::addColumn<QString>("Existing");  // file already beside the executable, if any
  QTest::addColumn<bool>("FolderWritable");
  QTest::newRow("first run") << QString() << true;
  QTest::newRow("file of its own") << QStringLiteral("Vemtar.ini") << true;
  QTest::newRow("file in capitals") << QStringLiteral("VEMTAR.INI") << true;
  QTest::newRow("writable file in a read-only folder") << QStringLiteral("Vemtar.ini") << false;
}

void DataFilesTest::writableFolderKeepsTheValuesBeside() {
  QUORBEL_AS_UNPRIVILEGED_USER();
  QFETCH(QString, Existing);
  QFETCH(bool, FolderWritable);
  Layout L;
  // Values in the configuration folder belong to an installed copy, not to this one.
  L.Write(QStringLiteral("home/.config/quorbel/Vemtar.ini"), Values(1));
  if (!Existing.isEmpty()) L.Write(QStringLiteral("bin/") + Existing, Values(2));
  if (!FolderWritable) Layout::Mode(L.Bin, 0555);

  QCOMPARE(LastValuesReadFolder(L.Bin), L.Bin);
  QCOMPARE(ReadLastValues(LastValuesReadFolder(L.Bin), kUs).Values.Loan, Existing.isEmpty() ? 100000.0 : 2.0);
  QCOMPARE(SaveLastValues(LastValuesSaveFolder(L.Bin), Make(3), kUs), QString());
  const QString File = L.Bin + (Existing.isEmpty() ? QStringLiteral("Vemtar.ini") : Existing);
  QCOMPARE(ReadFile(File), Values(3));
  QCOMPARE(ReadFile(L.ConfigFolder() + QStringLiteral("Vemtar.ini")), Values(1));
}

void DataFilesTest::readOnlyCopyKeepsTheValuesInTheConfigFolder_data() {
  QTest::addColumn<bool>("FolderWritable");
  QTest::addColumn<int>("BesideMode");  // 0: no file beside the executable
  QTest::addColumn<bool>("ConfigHasFile");
  QTest::newRow("installed, first run") << false << 0 << false;
  QTest::newRow("installed, later run") << false << 0 << true;
  QTest::newRow("read-only folder with its read-only file") << false << 0444 << false;
  QTest::newRow("read-only file in a writable folder") << true << 0444 << false;
  QTest::newRow("configuration wins over the file beside") << false << 0444 << true;
}

void DataFilesTest::readOnlyCopyKeepsTheValuesInTheConfigFolder() {
  QUORBEL_AS_UNPRIVILEGED_USER();
  QFETCH(bool, FolderWritable);
  QFETCH(int, BesideMode);
  QFETCH(bool, ConfigHasFile);
  Layout L;
  const QString Beside = L.Bin + QStringLiteral("Vemtar.ini");
  const QString InConfig = L.ConfigFolder() + QStringLiteral("Vemtar.ini");
  if (BesideMode) {
    L.Write(QStringLiteral("bin/Vemtar.ini"), Values(2));
    Layout::Mode(Beside, BesideMode);
  }
  if (ConfigHasFile) L.Write(QStringLiteral("home/.config/quorbel/Vemtar.ini"), Values(1));
  if (!FolderWritable) Layout::Mode(L.Bin, 0555);

  // This run starts with the values it finds and saves new ones at its close...
  const double Expected = ConfigHasFile ? 1 : BesideMode ? 2 : 100000;
  const LastValuesRead First = ReadLastValues(LastValuesReadFolder(L.Bin), kUs);
  QVERIFY(First.Problems.isEmpty());
  QCOMPARE(First.Values.Loan, Expected);
  QCOMPARE(SaveLastValues(LastValuesSaveFolder(L.Bin), Make(3), kUs), QString());
  QCOMPARE(ReadFile(InConfig), Values(3));
  // ...which the next run reads, while the file beside the executable stays as it was.
  QCOMPARE(ReadLastValues(LastValuesReadFolder(L.Bin), kUs).Values.Loan, 3.0);
  QCOMPARE(ReadFile(Beside), BesideMode ? Values(2) : QByteArray("<missing>"));
}

void DataFilesTest::installedCopyKeepsTheValuesInTheConfigFolderWhereverItMayWrite_data() {
  QTest::addColumn<bool>("HelpBeside");
  QTest::addColumn<bool>("FileBeside");  // values an earlier run left beside the executable
  QTest::addColumn<bool>("Installed");   // where the values are expected
  // Root may write to /usr/bin, a user to a copy installed into the home folder: the file
  // would be one that no package owns.
  QTest::newRow("installed, folder writable") << false << false << true;
  QTest::newRow("installed, a file beside from an earlier run") << false << true << true;
  // A help file of its own makes a copy portable, whatever lies next to it.
  QTest::newRow("portable copy beside an install's data") << true << false << false;
}

void DataFilesTest::installedCopyKeepsTheValuesInTheConfigFolderWhereverItMayWrite() {
  QFETCH(bool, HelpBeside);
  QFETCH(bool, FileBeside);
  QFETCH(bool, Installed);
  Layout L;
  L.Write(QStringLiteral("share/quorbel/vemtar.hlp"), ".title Help\n");
  if (HelpBeside) L.Write(QStringLiteral("bin/vemtar.hlp"), ".title Help\n");
  if (FileBeside) L.Write(QStringLiteral("bin/Vemtar.ini"), Values(2));
  const QString Beside = L.Bin + QStringLiteral("Vemtar.ini");
  const QString InConfig = L.ConfigFolder() + QStringLiteral("Vemtar.ini");

  QCOMPARE(LastValuesSaveFolder(L.Bin), Installed ? L.ConfigFolder() : L.Bin);
  // Values left beside are carried over on the first run, and left where they are.
  QCOMPARE(ReadLastValues(LastValuesReadFolder(L.Bin), kUs).Values.Loan, FileBeside ? 2.0 : 100000.0);
  QCOMPARE(SaveLastValues(LastValuesSaveFolder(L.Bin), Make(3), kUs), QString());
  QCOMPARE(ReadFile(Installed ? InConfig : Beside), Values(3));
  QCOMPARE(ReadFile(Installed ? Beside : InConfig), FileBeside ? Values(2) : QByteArray("<missing>"));
  QCOMPARE(ReadLastValues(LastValuesReadFolder(L.Bin), kUs).Values.Loan, 3.0);
}

void DataFilesTest::installedWindowFindsItsHelpAndSavesWithoutComplaint() {
  QUORBEL_AS_UNPRIVILEGED_USER();
  Layout L;
  L.Write(QStringLiteral("share/quorbel/vemtar.hlp"), ".title Help\n");
  // Values an earlier portable use left beside the executable are carried over.
  L.Write(QStringLiteral("bin/Vemtar.ini"), Values(123456));
  Layout::Mode(L.Bin + QStringLiteral("Vemtar.ini"), 0444);
  Layout::Mode(L.Bin, 0555);

  RecordingPresenter Boxes;
  {
    TfrmMain W(L.Bin);
    W.show();
    QVERIFY(QTest::qWaitForWindowExposed(&W));
    QCoreApplication::processEvents();
    QCOMPARE(W.HelpFile(), L.Path(QStringLiteral("share/quorbel/vemtar.hlp")));
    QCOMPARE(W.State().LastLoan, 123456.0);
    W.close();
  }
  QVERIFY(Boxes.Shown.empty());
  QVERIFY(ReadFile(L.ConfigFolder() + QStringLiteral("Vemtar.ini"))
              .startsWith("[LastValues]\nLoan=123456\nInterest=8.75\nTerm=360\nPayment="));
  QCOMPARE(ReadFile(L.Bin + QStringLiteral("Vemtar.ini")), Values(123456));
}

QTEST_MAIN(DataFilesTest)
#include "datafiles_test.moc"
