// Shows the update wizard for looking at it: `update_sample [dark] [wait] [seconds N]`
// opens it in the light or a dark desktop palette against a local server that publishes a
// newer version; with wait the page trickles in, so the wait window stays up over it. It
// stays open for N seconds (8 by default, for a screen grab).
#include <QApplication>
#include <QTimer>

#include "tests/common/palettes.h"
#include "tests/update/testserver.h"
#include "update/frmupdate.h"
#include "update/transfer.h"
#include "update/webfileinfo.h"

using namespace quorbel;

int main(int argc, char** argv) {
  QApplication App(argc, argv);
  const QStringList Args = App.arguments();
  if (Args.contains("dark")) QApplication::setPalette(testing::DarkPalette());
  AllowPlainLoopbackForTests(true);
  test::TestServer Server;
  test::SigningKey Key;
  SignedInfo Info;
  Info.Name = QStringLiteral("Quorbel");
  Info.Version = QStringLiteral("1.6.18");
  Info.Date = QStringLiteral("May 2, 2000");
  Info.Url = Server.Url(QStringLiteral("/files/QuorbelSetup.exe"));
  test::Route& Page = Server.Routes[QStringLiteral("/Vemtar/Vemtar.htm")];
  Page.Body = test::InfoPage(Info, &Key);
  if (Args.contains("wait")) {
    Page.Mode = test::Route::Kind::Trickle;
    Page.Piece = 8;
    Page.GapMs = 200;
  }
  TWebFileInfo Web;
  Web.HomeURL = Server.Url(QStringLiteral("/Vemtar/Vemtar.htm"));
  Web.PublicKeyHex = Key.PublicHex();
  Web.TimeoutMs = Web.DeadlineMs = 120000;
  const int Seconds = Args.indexOf("seconds") > 0 ? Args.value(Args.indexOf("seconds") + 1).toInt() : 8;
  QTimer::singleShot(Seconds * 1000, &App, [] { QCoreApplication::exit(0); });
  ShowUpdate(nullptr, Web);
  return 0;
}
