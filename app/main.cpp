// Start-up: command line, guard, splash, title, main window, event loop.
#include <QPointer>
#include <memory>

#include "app/application.h"
#include "app/commandline.h"
#include "app/justone.h"
#include "app/quitsignals.h"
#include "app/splash.h"
#include "app/translations.h"
#include "config/quorbel_config.h"
#include "config/settingtext.h"
#include "main/frmmain.h"
#include "widgets/deferredicons.h"

int main(int argc, char* argv[]) {
  // --help and --version answer without a display and without the guard.
  if (const std::optional<int> Code = quorbel::HandleCommandLine(argc, argv)) return *Code;

  quorbel::TApplication App(argc, argv);
  // The style Qt chose (or -style named), with its standard icons made only when shown.
  App.setStyle(new quorbel::TDeferredIconStyle(QApplication::style()->name()));
  const QString Title = quorbel::config::Text(quorbel::config::Title);
  App.setApplicationName(Title);
  App.setApplicationVersion(quorbel::config::Text(quorbel::config::ProgramVersion));
  // Ties the windows to the desktop entry (its name and icon on Wayland).
  QGuiApplication::setDesktopFileName(quorbel::config::Text(quorbel::config::AppId));
  quorbel::InstallQtTranslations(App);
  quorbel::TQuitSignals QuitSignals;

  // A second start only brings the running one to the front: no window, no settings.
  quorbel::TJustOne JustOne(Title);
  if (!JustOne.Claim()) return 0;

  QPointer<quorbel::TSplashScreen> Splash = new quorbel::TSplashScreen;
  Splash->Timer1->start();
  Splash->show();
  Splash->repaint();

  App.setQuitOnLastWindowClosed(false);
  auto Main = std::make_unique<quorbel::TfrmMain>();
  quorbel::TfrmMain* Window = Main.get();
  App.OnException = [Window](std::exception_ptr E) { Window->AppOnException(E); };
  QObject::connect(&JustOne, &quorbel::TJustOne::SwitchRequested, Window, &quorbel::TfrmMain::BringToFront);
  QObject::connect(Window, &quorbel::TfrmMain::Closed, &App, &QCoreApplication::quit, Qt::QueuedConnection);
  // Ending the session (or Ctrl+C) is a close like any other: the last values are saved.
  QObject::connect(&QuitSignals, &quorbel::TQuitSignals::Requested, Window, &QWidget::close);

  Window->show();
  if (Splash) Splash->raise();
  const int Result = App.exec();
  App.OnException = nullptr;
  return Result;
}
