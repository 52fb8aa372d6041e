// Shows the main window for looking at it: `window_sample [dark] [mode N] [help TOPIC]
// [shot FILE]` opens it in the light or a dark desktop palette, in mode N, with the help
// viewer on a topic, and with shot writes a picture of it and ends; without, it stays open
// for 8 s (for a screen grab).
#include <QApplication>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "info/help.h"
#include "main/frmmain.h"
#include "tests/common/palettes.h"
#include "widgets/deferredicons.h"
#include "widgets/radiogroup.h"

using namespace quorbel;

int main(int argc, char** argv) {
  QApplication App(argc, argv);
  // The program's own style, as it starts with.
  App.setStyle(new TDeferredIconStyle(QApplication::style()->name()));
  const QStringList Args = App.arguments();
  if (Args.contains("dark")) QApplication::setPalette(testing::DarkPalette());
  QTemporaryDir Dir;
  TfrmMain Window(Dir.path());
  Window.show();
  if (!QTest::qWaitForWindowExposed(&Window)) return 1;
  const int Mode = Args.indexOf("mode") > 0 ? Args.value(Args.indexOf("mode") + 1).toInt() : 0;
  if (Mode > 0)
    QTest::mouseClick(Window.findChild<TRadioGroup*>("rgCalculate")->Button(Mode), Qt::LeftButton);
  if (const int Help = Args.indexOf("help"); Help > 0) {
    Window.Help().SetHelpFile(QCoreApplication::applicationDirPath() + QStringLiteral("/vemtar.hlp"));
    Window.Help().Context(Args.value(Help + 1).toInt());
  }
  QCoreApplication::processEvents();
  if (const int Shot = Args.indexOf("shot"); Shot > 0) {
    QTest::qWait(200);
    return Window.grab().save(Args.value(Shot + 1)) ? 0 : 1;
  }
  QTimer::singleShot(8000, &App, &QApplication::quit);
  return App.exec();
}
