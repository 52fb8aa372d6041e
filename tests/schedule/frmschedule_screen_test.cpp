// The schedule window on a real X server of the test's own (Xvfb) at twice the scale of
// its pixels, as a high-resolution desktop runs it: it opens no larger than the screen,
// can be made as small as the screen and no smaller than its commands need, and every
// command is on the screen. The window is opened by this program again (`--show`) in the
// scaled session, which reports what it finds as `key value` lines.
#include <QApplication>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>

#include "schedule/frmschedule.h"
#include "schedule/schedulechart.h"
#include "schedule/schedulemodel.h"
#include "tests/schedule/children.h"
#include "widgets/msgpresenter.h"

using namespace quorbel;

namespace {

// What the window shows of itself and of the screen, in the scaled session's pixels.
int Show(int argc, char** argv) {
  QApplication App(argc, argv);
  UseScheduleCharts(MakeScheduleChart);
  RecordingPresenter Boxes;
  ScheduleContext Context;
  Context.FirstPayment = QDate(2027, 1, 1);
  // With the home's costs: the table at its widest, every part of the window filled.
  Context.Costs.HomePriceCents = 12500000;
  Context.Costs.PropertyTaxCentsPerYear = 300000;
  Context.Costs.PmiPercentPerYear = 0.5;
  Context.Costs.FeesCents = 150000;
  TfrmSchedule Window(testing::kMortgage, Context, NumberLocale());
  if (Window.Model().columnCount() != 13) return 3;
  Window.show();
  if (!QTest::qWaitForWindowExposed(&Window)) return 2;
  QTest::qWait(200);
  const QRect Room = Window.screen()->availableGeometry();
  const auto Rect = [](const char* Key, const QRect& R) {
    std::printf("%s %d %d %d %d\n", Key, R.x(), R.y(), R.width(), R.height());
  };
  Rect("screen", Room);
  Rect("window", Window.frameGeometry());
  std::printf("minimum %d %d\n", Window.minimumSizeHint().expandedTo(Window.minimumSize()).width(),
              Window.minimumSizeHint().expandedTo(Window.minimumSize()).height());
  std::printf("scale %g\n", Window.devicePixelRatioF());
  for (const char* Name : {"btnCopy", "btnExportCsv", "btnPrint", "btnHelp", "btnClose"}) {
    const auto* B = Window.findChild<QPushButton*>(QString::fromLatin1(Name));
    Rect(Name, QRect(B->mapToGlobal(QPoint(0, 0)), B->size()));
  }
  // Shrunk as far as it goes, it still fits the screen with its commands.
  Window.resize(1, 1);
  QTest::qWait(200);
  Rect("smallest", Window.frameGeometry());
  const auto* Close = Window.findChild<QPushButton*>(QStringLiteral("btnClose"));
  Rect("smallestClose", QRect(Close->mapToGlobal(QPoint(0, 0)), Close->size()));
  std::fflush(stdout);
  return 0;
}

}  // namespace

class FrmScheduleScreenTest : public QObject {
  Q_OBJECT

 private slots:
  void opensWithinAScaledScreen();
};

void FrmScheduleScreenTest::opensWithinAScaledScreen() {
  if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
    QSKIP("needs Xvfb (scripts/bootstrap installs it)");
  QProcess Xvfb;
  Xvfb.start(QStringLiteral("Xvfb"), {"-displayfd", "1", "-screen", "0", "1600x1200x24", "-nolisten", "tcp"});
  QVERIFY(Xvfb.waitForStarted(5000));
  QTRY_VERIFY_WITH_TIMEOUT(Xvfb.canReadLine(), 10000);
  const QString Display = QLatin1Char(':') + QString::fromLatin1(Xvfb.readLine().trimmed());

  QProcess Probe;
  QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
  Env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  Env.insert(QStringLiteral("DISPLAY"), Display);
  Env.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));
  Env.remove(QStringLiteral("WAYLAND_DISPLAY"));
  Probe.setProcessEnvironment(Env);
  Probe.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--show")});
  QVERIFY(Probe.waitForFinished(60000));
  Xvfb.terminate();
  Xvfb.waitForFinished(5000);
  QCOMPARE(Probe.exitCode(), 0);
  QMap<QString, QList<int>> Found;
  for (const QByteArray& Line : Probe.readAllStandardOutput().split('\n')) {
    const QList<QByteArray> Parts = Line.split(' ');
    if (Parts.size() < 2) continue;
    for (qsizetype I = 1; I < Parts.size(); ++I) Found[QString::fromLatin1(Parts[0])] << Parts[I].toInt();
  }
  const auto Rect = [&Found](const char* Key) {
    const QList<int> V = Found.value(QString::fromLatin1(Key));
    return V.size() == 4 ? QRect(V[0], V[1], V[2], V[3]) : QRect();
  };
  // 1600 x 1200 pixels at twice the scale: 800 x 600 of the window's own.
  const QRect Screen = Rect("screen");
  QCOMPARE(Screen.size(), QSize(800, 600));
  QVERIFY2(Screen.contains(Rect("window")), qPrintable(QStringLiteral("%1 %2 %3 %4")
                                                           .arg(Rect("window").x())
                                                           .arg(Rect("window").y())
                                                           .arg(Rect("window").width())
                                                           .arg(Rect("window").height())));
  const QList<int> Minimum = Found.value(QStringLiteral("minimum"));
  QCOMPARE(Minimum.size(), 2);
  QVERIFY(Minimum[0] <= Screen.width() && Minimum[1] <= Screen.height());
  for (const char* Button : {"btnCopy", "btnExportCsv", "btnPrint", "btnHelp", "btnClose"})
    QVERIFY2(Screen.contains(Rect(Button)), Button);
  QVERIFY(Screen.contains(Rect("smallest")));
  QVERIFY(Rect("smallest").contains(Rect("smallestClose")));
}

int main(int argc, char** argv) {
  if (argc > 1 && qstrcmp(argv[1], "--show") == 0) return Show(argc, argv);
  QApplication App(argc, argv);
  FrmScheduleScreenTest Test;
  return QTest::qExec(&Test, argc, argv);
}

#include "frmschedule_screen_test.moc"
