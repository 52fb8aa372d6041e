// The program as a desktop starts and ends it: its command line, the signals that end a
// session, and its icon.
#include <signal.h>
#include <sys/types.h>

#include <QDir>
#include <QFile>
#include <QIcon>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <utility>

#include "app/justone.h"
#include "app/quitsignals.h"
#include "config/quorbel_config.h"
#include "config/settingtext.h"
#include "widgets/picturebutton.h"

using namespace quorbel;

namespace {

// QStringLiteral needs a literal, so the macro must expand to a quoted path. The processes below
// run this file or a copy of it.
const QString kExe = QStringLiteral(QUORBEL_EXE);

// No display anywhere: a program that made its window now would fail to start.
QProcessEnvironment NoDisplay(const QString& RuntimeDir) {
  QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
  Env.remove(QStringLiteral("DISPLAY"));
  Env.remove(QStringLiteral("WAYLAND_DISPLAY"));
  // Named outright, so that a platform inherited from the tester's environment, such as offscreen,
  // cannot let a window open unnoticed.
  Env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  Env.insert(QStringLiteral("XDG_RUNTIME_DIR"), RuntimeDir);
  return Env;
}

// A Code of -1 stands for a run that gave no exit code, which no row expects.
struct Finished {
  int Code = -1;
  QString Out;
  QString Err;
};

Finished Run(const QStringList& Arguments, const QProcessEnvironment& Env) {
  QProcess P;
  P.setProcessEnvironment(Env);
  P.start(kExe, Arguments);
  Finished F;
  // A program that did not start, hung for 10 s or crashed leaves F at its defaults, so the
  // caller's check of the code fails. One still running is killed when P is destroyed.
  if (!P.waitForFinished(10000) || P.exitStatus() != QProcess::NormalExit) return F;
  F.Code = P.exitCode();
  F.Out = QString::fromLocal8Bit(P.readAllStandardOutput());
  F.Err = QString::fromLocal8Bit(P.readAllStandardError());
  return F;
}

}  // namespace

// Qt Test runs the private slots in the order declared here. A slot ending in _data is not a test
// itself: it fills the table of rows for the slot of the same name, which then runs once for each
// row.
class DesktopTest : public QObject {
  Q_OBJECT

 private slots:
  void commandLineNeedsNoDisplay_data();
  void commandLineNeedsNoDisplay();
  void versionAnswersWhileTheProgramRuns();
  void loanFilesWithoutAWindow_data();
  void loanFilesWithoutAWindow();
  void aFullOutputIsAnError();
  void startOpensItsLoanFiles();
  void signalsCloseTheWindowAndSave_data();
  void signalsCloseTheWindowAndSave();
  void signalsWaitForTheWindowAndKeepComing();
  void iconHasEverySizeOfItsOwn();
};

// Out and Err are excerpts that the streams must contain, but an empty one means that the stream
// must stay empty. So an answer must not leak into standard error, nor an error into standard
// output.
void DesktopTest::commandLineNeedsNoDisplay_data() {
  QTest::addColumn<QStringList>("Arguments");
  QTest::addColumn<int>("Code");
  QTest::addColumn<QString>("Out");
  QTest::addColumn<QString>("Err");
  const QString Version =
      config::Text(config::Title) + QLatin1Char(' ') + config::Text(config::ProgramVersion);
  QTest::newRow("--version") << QStringList{"--version"} << 0 << Version + "\n"
                             << "";
  QTest::newRow("-v") << QStringList{"-v"} << 0 << Version + "\n"
                      << "";
  QTest::newRow("--help") << QStringList{"--help"} << 0 << "-v, --version"
                          << "";
  QTest::newRow("-h") << QStringList{"-h"} << 0 << "Usage: "
                      << "";
  // Qt's own options pass, as the application object takes them.
  QTest::newRow("Qt options") << QStringList{"-platform", "offscreen", "-style=fusion", "--version"} << 0
                              << Version << "";
  QTest::newRow("unknown option") << QStringList{"--bogus"} << 1 << ""
                                  << "Unknown option 'bogus'.";
  QTest::newRow("argument") << QStringList{"file.txt"} << 1 << ""
                            << "Unexpected argument 'file.txt'.";
  // The root folder exists, so this row shows that naming something real is not enough to be
  // accepted.
  QTest::newRow("folder") << QStringList{"/"} << 1 << ""
                          << "Unexpected argument '/'.";
  // The same option passes above as "-style=fusion"; here it comes last and has nothing after it
  // to take as its value.
  QTest::newRow("missing value") << QStringList{"-style"} << 1 << ""
                                 << "Missing value after '-style'.";
}

void DesktopTest::commandLineNeedsNoDisplay() {
  QFETCH(QStringList, Arguments);
  QFETCH(int, Code);
  QFETCH(QString, Out);
  QFETCH(QString, Err);
  QTemporaryDir Runtime;
  const Finished F = Run(Arguments, NoDisplay(Runtime.path()));
  QCOMPARE(F.Code, Code);
  QVERIFY2(Out.isEmpty() ? F.Out.isEmpty() : F.Out.contains(Out), qPrintable(F.Out));
  QVERIFY2(Err.isEmpty() ? F.Err.isEmpty() : F.Err.contains(Err), qPrintable(F.Err));
}

void DesktopTest::versionAnswersWhileTheProgramRuns() {
  // This test holds the program's guard, as a running instance would.
  QTemporaryDir Runtime;
  // Set for this process as well, so that its guard and the child's look in the same folder;
  // otherwise the two would never meet. The variable stays set after this test, so later tests
  // name a folder of their own for the programs they start.
  qputenv("XDG_RUNTIME_DIR", Runtime.path().toUtf8());
  TJustOne Running(config::Text(config::Title));
  QVERIFY(Running.Claim());
  const Finished F = Run({QStringLiteral("--version")}, NoDisplay(Runtime.path()));
  QCOMPARE(F.Code, 0);
  QVERIFY(F.Out.contains(config::Text(config::ProgramVersion)));
}

// The mortgage checked by hand, 100,000.00 at 8.75 % for 360 months paying 786.70 from
// 1 January 2027, as a loan file with Extra's keys.
QByteArray MortgageFile(const QByteArray& Extra = {}) {
  // Extra brings its own key and goes in before the closing brace: "costs": {...} gives
  // ..."2027-01-01", "costs": {...}}. The comma is added only with it, since JSON allows none
  // before a closing brace.
  return R"({"format": "quorbel-loan", "version": 1, "loan": "100000.00", "rate": "8.75", "payment": "786.70",
             "term": 360, "first_payment": "2027-01-01")" +
         (Extra.isEmpty() ? QByteArray() : ", " + Extra) + "}";
}

void DesktopTest::loanFilesWithoutAWindow_data() {
  QTest::addColumn<QByteArray>("File");        // written as offer.quorbel; empty: none
  QTest::addColumn<QStringList>("Arguments");  // %1: the file's path
  QTest::addColumn<int>("Code");
  QTest::addColumn<QByteArray>("Out");  // what standard output begins with
  QTest::addColumn<QString>("Err");     // all of standard error
  // 360 monthly payments from January 2027 end 359 months later, in December 2056. At 786.70 each
  // they would make 283212.00; the total is 0.97 more because amounts are rounded to cents.
  // Interest is the total less the 100000.00 lent.
  const QByteArray Totals =
      "payments: 360\npayoff_date: 2056-12-01\ntotal_paid: 283212.97\ntotal_interest: 183212.97\n";
  QTest::newRow("summary") << MortgageFile() << QStringList{"--summary", "%1"} << 0 << Totals << "";
  // The APR of 1 point and 1,500.00 of fees, 9.0312522672 %, worked out apart.
  QTest::newRow("summary with costs")
      << MortgageFile(R"("costs": {"points_percent": "1", "fees": "1500.00"})")
      << QStringList{"--summary", "%1"} << 0 << Totals + "apr: 9.031\n"
      << "";
  // Only the beginning is compared, up to the second payment's date. First row: 100000.00 at 8.75
  // % for a twelfth of a year is 729.17 interest, 786.70 - 729.17 leaves 57.53 of principal, and
  // the balance falls to 99942.47. Lines end in CRLF.
  QTest::newRow("csv") << MortgageFile() << QStringList{"--csv", "%1"} << 0
                       << QByteArray(
                              "Payment,Date,Paid,Interest,Principal,Balance,Rate,Interest to date,"
                              "Principal to date\r\n1,2027-01-01,786.70,729.17,57.53,99942.47,8.75,"
                              "729.17,57.53\r\n2,2027-02-01,")
                       << "";
  // 1e5 is the same number as 100000.00, so it is the way of writing it that is refused. The
  // quotes in the pattern keep the replacement to the whole value.
  QTest::newRow("a bad amount")
      << MortgageFile().replace(R"("100000.00")", R"("1e5")") << QStringList{"--csv", "%1"} << 1
      << QByteArray()
      << "quorbel: Cannot open the loan file \"%1\": \"loan\" must be a number written "
         "with digits and a point, such as \"1500.00\", not \"1e5\".\n";
  QTest::newRow("a newer version")
      << MortgageFile().replace(R"("version": 1)", R"("version": 7)") << QStringList{"--summary", "%1"} << 1
      << QByteArray()
      << "quorbel: Cannot open the loan file \"%1\": it was saved by a newer version "
         "of Quorbel (loan file version 7; this version opens version 1). Update "
         "Quorbel to open it.\n";
  // With File empty nothing is written, so %1 names a missing file in a folder that does exist.
  QTest::newRow("no such file") << QByteArray() << QStringList{"--summary", "%1"} << 1 << QByteArray()
                                << "quorbel: Cannot open the loan file \"%1\": No such file or directory.\n";
  QTest::newRow("both")
      << MortgageFile() << QStringList{"--csv", "%1", "--summary", "%1"} << 1 << QByteArray()
      << "quorbel: --csv and --summary take one loan file, given once.\nTry 'quorbel --help' "
         "for more information.\n";
  QTest::newRow("another argument")
      << MortgageFile() << QStringList{"--csv", "%1", "%1"} << 1 << QByteArray()
      << "quorbel: Unexpected argument '%1' after the loan file of --csv.\nTry 'quorbel --help' for more "
         "information.\n";
  QTest::newRow("no file")
      << QByteArray() << QStringList{"--csv"} << 1 << QByteArray()
      << "quorbel: Missing value after '--csv'.\nTry 'quorbel --help' for more information.\n";
}

void DesktopTest::loanFilesWithoutAWindow() {
  QFETCH(QByteArray, File);
  QFETCH(QStringList, Arguments);
  QFETCH(int, Code);
  QFETCH(QByteArray, Out);
  QFETCH(QString, Err);
  QTemporaryDir Dir;
  const QString Path = Dir.filePath(QStringLiteral("offer.quorbel"));
  // F closes at the end of this block, which flushes the bytes to disk before the program is
  // started to read them.
  if (!File.isEmpty()) {
    QFile F(Path);
    QVERIFY(F.open(QIODevice::WriteOnly));
    F.write(File);
  }
  // Done before the start, because the folder's name is known only now; the expected error text
  // gets the same path further down.
  for (QString& A : Arguments) A.replace(QStringLiteral("%1"), Path);
  // Held here, as by a running instance: these commands never hand over to it.
  QTemporaryDir Runtime;
  qputenv("XDG_RUNTIME_DIR", Runtime.path().toUtf8());
  TJustOne Running(config::Text(config::Title));
  QVERIFY(Running.Claim());
  QProcess P;
  P.setProcessEnvironment(NoDisplay(Runtime.path()));
  P.start(kExe, Arguments);
  QVERIFY(P.waitForFinished(10000));
  QCOMPARE(P.exitStatus(), QProcess::NormalExit);
  const QByteArray Printed = P.readAllStandardOutput();
  QVERIFY2(Out.isEmpty() ? Printed.isEmpty() : Printed.startsWith(Out), Printed.left(400).constData());
  // The whole text must match here, unlike standard output, so an extra warning fails the row as
  // well. The exit code is compared last: a check that fails ends the test, and the message tells
  // more than the number.
  QCOMPARE(QString::fromUtf8(P.readAllStandardError()), QString(Err).replace(QStringLiteral("%1"), Path));
  QCOMPARE(P.exitCode(), Code);
}

void DesktopTest::aFullOutputIsAnError() {
  QTemporaryDir Dir;
  QTemporaryDir Runtime;
  const QString Path = Dir.filePath(QStringLiteral("offer.quorbel"));
  QFile F(Path);
  QVERIFY(F.open(QIODevice::WriteOnly));
  F.write(MortgageFile());
  // F lives until the test ends, so without this call the child could find the file still empty.
  F.close();
  QProcess P;
  P.setProcessEnvironment(NoDisplay(Runtime.path()));
  // Linux lets this device be opened like a file but fails each write with "No space left on
  // device". Output may sit in a buffer until it is flushed, so the program must notice a failure
  // there too, or it would end with 0.
  P.setStandardOutputFile(QStringLiteral("/dev/full"));
  P.start(kExe, {QStringLiteral("--csv"), Path});
  QVERIFY(P.waitForFinished(10000));
  QCOMPARE(P.exitCode(), 1);
  QCOMPARE(QString::fromUtf8(P.readAllStandardError()),
           QStringLiteral("quorbel: cannot write to standard output: No space left on device\n"));
}

void DesktopTest::startOpensItsLoanFiles() {
  // A copy of its own, so the list of recent files it keeps beside itself is this test's.
  QTemporaryDir Dir;
  QTemporaryDir Runtime;
  const QString Copy = Dir.filePath(QStringLiteral("quorbel"));
  QVERIFY(QFile::copy(kExe, Copy));
  const QString Path = Dir.filePath(QStringLiteral("offer a.quorbel"));
  QFile F(Path);
  QVERIFY(F.open(QIODevice::WriteOnly));
  F.write(MortgageFile());
  F.close();
  QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
  Env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  Env.insert(QStringLiteral("XDG_RUNTIME_DIR"), Runtime.path());
  QProcess P;
  P.setProcessEnvironment(Env);
  P.setWorkingDirectory(Dir.path());
  // The name is relative and holds a blank. It is passed as one argument and must be resolved
  // against the working folder, since the list of recent files is expected to hold the full path.
  P.start(Copy, {QStringLiteral("offer a.quorbel")});
  QVERIFY(P.waitForStarted(5000));
  // Opened: the file heads the recent files, kept as soon as it opens.
  const auto Kept = [&] {
    // Opened afresh on each try, as the program may not have written it yet; a missing file just
    // counts as not kept so far.
    QFile Ini(Dir.filePath(QStringLiteral("Vemtar.ini")));
    return Ini.open(QIODevice::ReadOnly) &&
           Ini.readAll().contains("[RecentFiles]\nFile1=" + Path.toUtf8() + "\n");
  };
  QTRY_VERIFY_WITH_TIMEOUT(Kept(), 10000);
  // Sent only after the file is seen in the list, so the entry cannot come from saving at the end.
  QCOMPARE(::kill(static_cast<pid_t>(P.processId()), SIGTERM), 0);
  QVERIFY(P.waitForFinished(10000));
  QCOMPARE(P.exitCode(), 0);
}

void DesktopTest::signalsCloseTheWindowAndSave_data() {
  QTest::addColumn<int>("Signal");
  QTest::addColumn<QByteArray>("Stored");  // the settings file it starts with
  // A stored rate that gives no result: the start shows a message box before the window
  // is there to close, and the box waits for a user who is logging out.
  const QByteArray NoResult = "[LastValues]\nLoan=100000\nInterest=-1200\nTerm=360\nPayment=0\n";
  // The first element spells out std::pair so that the list has a type; the others then need only
  // braces. Three signals with two starts each make six rows.
  for (const auto& [Name, Signal] : {std::pair{"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}, {"SIGHUP", SIGHUP}}) {
    QTest::addRow("%s", Name) << int(Signal) << QByteArray();
    QTest::addRow("%s during a message box at start", Name) << int(Signal) << NoResult;
  }
}

void DesktopTest::signalsCloseTheWindowAndSave() {
  QFETCH(int, Signal);
  QFETCH(QByteArray, Stored);
  // A copy of its own, so the values it saves beside itself are this test's.
  QTemporaryDir Dir;
  QTemporaryDir Runtime;
  const QString Copy = Dir.path() + QStringLiteral("/quorbel");
  QVERIFY(QFile::copy(kExe, Copy));
  // An empty Stored writes no file at all, so the program starts as if for the first time.
  if (!Stored.isEmpty()) {
    QFile Ini(Dir.path() + QStringLiteral("/Vemtar.ini"));
    QVERIFY(Ini.open(QIODevice::WriteOnly));
    Ini.write(Stored);
  }
  QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
  Env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  Env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
  Env.insert(QStringLiteral("XDG_RUNTIME_DIR"), Runtime.path());
  QProcess P;
  P.setProcessEnvironment(Env);
  P.start(Copy, {});
  QVERIFY(P.waitForStarted(5000));
  // Its guard listens once the handlers are in place.
  QTRY_VERIFY_WITH_TIMEOUT(
      !QDir(Runtime.path()).entryList({QStringLiteral("*.socket")}, QDir::System).isEmpty(), 10000);
  QCOMPARE(::kill(static_cast<pid_t>(P.processId()), Signal), 0);
  QVERIFY(P.waitForFinished(10000));
  // QProcess reports a process that died of a signal as CrashExit. NormalExit therefore shows that
  // the signal was handled and the program left by itself.
  QCOMPARE(P.exitStatus(), QProcess::NormalExit);
  QCOMPARE(P.exitCode(), 0);
  QFile Ini(Dir.path() + QStringLiteral("/Vemtar.ini"));
  QVERIFY(Ini.open(QIODevice::ReadOnly));
  const QByteArray Text = Ini.readAll();
  // The same values are expected of both kinds of row: a start from the stored rate of -1200 must
  // also end with 8.75 saved. The payment's value is left open.
  QVERIFY2(Text.startsWith("[LastValues]\nLoan=100000\nInterest=8.75\nTerm=360\nPayment="), Text.constData());
}

void DesktopTest::signalsWaitForTheWindowAndKeepComing() {
  // Before the window can take a request it is kept, and the handlers stay: a second
  // signal then is no kill. Once delivered, every signal is a request.
  TQuitSignals Signals;
  // Connected before the first signal, so that a request sent too early would be counted.
  QSignalSpy Requests(&Signals, &TQuitSignals::Requested);
  // raise() signals this very process: without the handlers of Signals the test program itself
  // would end here.
  QCOMPARE(::raise(SIGTERM), 0);
  // Runs the event loop, giving a request that should have been held back the chance to show up
  // before the count is checked.
  QTest::qWait(50);
  QCOMPARE(::raise(SIGHUP), 0);
  QTest::qWait(50);
  QCOMPARE(Requests.count(), 0);
  Signals.Deliver();
  // The two signals held back arrive as one request, and it carries the later of them, SIGHUP.
  QTRY_COMPARE(Requests.count(), 1);
  QCOMPARE(Requests.at(0).at(0).toInt(), int(SIGHUP));
  for (int Signal : {SIGINT, SIGTERM}) {
    QCOMPARE(::raise(Signal), 0);
    // Each signal differs from the one before it, SIGHUP, SIGINT, SIGTERM, so the wait cannot be
    // met by an older request. With the one delivered above that makes three.
    QTRY_COMPARE(Requests.last().at(0).toInt(), Signal);
  }
  QCOMPARE(Requests.count(), 3);
}

void DesktopTest::iconHasEverySizeOfItsOwn() {
  // Each size comes from its own drawing, none scaled from another.
  const QIcon Icon = ApplicationIcon();
  for (int Size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    // Asked first, because pixmap() alone would not tell: QIcon may scale a larger drawing down to
    // the size wanted.
    QVERIFY2(Icon.availableSizes().contains(QSize(Size, Size)), qPrintable(QString::number(Size)));
    // The ratio of 1.0 keeps a high-density screen from asking for more pixels. Both images are
    // brought to one format, as QImage finds images of different formats unequal.
    const QImage Drawn =
        Icon.pixmap(QSize(Size, Size), 1.0).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage File = QImage(QStringLiteral(":/icons/quorbel-%1.png").arg(Size))
                            .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Two null images compare equal, so a missing resource has to be ruled out separately.
    QVERIFY2(!File.isNull() && Drawn == File, qPrintable(QString::number(Size)));
  }
}

// Creates the application object before the slots run; pixmaps and the waits that run the event
// loop need it.
QTEST_MAIN(DesktopTest)
#include "desktop_test.moc"
