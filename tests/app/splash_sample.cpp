// Shows the splash window for looking at it: `splash_sample [dark]` opens it in the light
// or a dark desktop palette for 8 s (for a screen grab).
#include <QApplication>
#include <QTimer>

#include "app/splash.h"
#include "tests/common/palettes.h"

using namespace quorbel;

int main(int argc, char** argv) {
  QApplication App(argc, argv);
  if (App.arguments().contains("dark")) QApplication::setPalette(testing::DarkPalette());
  auto* Splash = new TSplashScreen;
  Splash->show();
  QTimer::singleShot(8000, &App, &QApplication::quit);
  return App.exec();
}
