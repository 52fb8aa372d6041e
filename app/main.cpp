// Start-up: command line, guard, splash, title, main window, event loop.
#include <QPointer>
#include <QTimer>
#include <cstdio>
#include <memory>

#include "app/application.h"
#include "app/commandline.h"
#include "app/desktoplaunch.h"
#include "app/justone.h"
#include "app/laterstarts.h"
#include "app/quitsignals.h"
#include "app/splash.h"
#include "app/translations.h"
#include "config/quorbel_config.h"
#include "config/settingtext.h"
#include "main/frmmain.h"
#include "widgets/deferredicons.h"

int main(int argc, char* argv[]) {
  // --help and --version answer without a display and without the guard.
  quorbel::StartRequest Request;
  if (const std::optional<int> Code = quorbel::HandleCommandLine(argc, argv, &Request.Files)) return *Code;
  // Taken before the application object, which takes the X11 id out of the environment.
  Request.Launch = quorbel::LaunchTokenFromEnvironment();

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

  // A second start only brings the running one to the front (and hands it its files): no
  // window, no settings. The launcher's busy cursor ends here, since no window will.
  quorbel::TJustOne JustOne(Title);
  if (!JustOne.Claim(Request)) {
    quorbel::EndStartupNotification(Request.Launch);
    if (JustOne.Problem().isEmpty()) return 0;
    std::fputs(qPrintable(JustOne.Problem() + QLatin1Char('\n')), stderr);
    return 1;
  }

  QPointer<quorbel::TSplashScreen> Splash = new quorbel::TSplashScreen;
  Splash->Timer1->start();
  Splash->show();
  Splash->repaint();

  App.setQuitOnLastWindowClosed(false);
  auto Main = std::make_unique<quorbel::TfrmMain>();
  quorbel::TfrmMain* Window = Main.get();
  App.OnException = [Window](std::exception_ptr E) { Window->AppOnException(E); };
  quorbel::ServeLaterStarts(JustOne, *Window);
  QObject::connect(Window, &quorbel::TfrmMain::Closed, &App, &QCoreApplication::quit, Qt::QueuedConnection);
  // Ending the session (or Ctrl+C) is a close like any other: the last values are saved.
  QObject::connect(&QuitSignals, &quorbel::TQuitSignals::Requested, Window, &QWidget::close);
  // What came while the window was being made (during a message box at start) it takes
  // now, in this order: a quit request last, so nothing shows the window once it closed.
  JustOne.Deliver();
  QuitSignals.Deliver();

  Window->show();
  if (Splash) Splash->raise();
  // The loan files it was started with, each in a window over it, once the program runs.
  if (!Request.Files.isEmpty())
    QTimer::singleShot(0, Window, [Window, Files = Request.Files] { Window->OpenLoanFiles(Files); });
  const int Result = App.exec();
  App.OnException = nullptr;
  return Result;
}
