// A start from the desktop's menu on X11, on an X server of the test's own (Xvfb): the
// start that hands over ends the launcher's startup notification, and the running
// window is raised with the launch's id and time, which the window manager needs to let
// it take the focus.
#include <xcb/xcb.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

#include "app/justone.h"
#include "config/quorbel_config.h"
#include "config/settingtext.h"
#include "tests/app/guardclient.h"

using namespace quorbel;

namespace {

const QString kExe = QStringLiteral(QUORBEL_EXE);

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

xcb_atom_t Atom(xcb_connection_t* C, const char* Name) {
  Reply<xcb_intern_atom_reply_t> R(
      xcb_intern_atom_reply(C, xcb_intern_atom(C, 0, static_cast<uint16_t>(std::strlen(Name)), Name),
                            nullptr),
      &std::free);
  return R ? R->atom : xcb_atom_t{XCB_ATOM_NONE};
}

QByteArray Property(xcb_connection_t* C, xcb_window_t W, xcb_atom_t Name) {
  Reply<xcb_get_property_reply_t> R(
      xcb_get_property_reply(C, xcb_get_property(C, 0, W, Name, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr),
      &std::free);
  if (!R) return {};
  return QByteArray(static_cast<const char*>(xcb_get_property_value(R.get())),
                    xcb_get_property_value_length(R.get()));
}

}  // namespace

class LaunchTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanupTestCase();
  void handingStartEndsTheNotification();
  void runningWindowIsRaisedWithTheLaunchTime();

 private:
  QProcessEnvironment OnX11() const;
  // What reached the root window since the last call: client messages by type.
  void Collect();
  xcb_window_t MainWindow();

  QProcess Xvfb;
  QString Display;
  xcb_connection_t* X = nullptr;
  xcb_window_t Root = 0;
  QTemporaryDir Runtime;
  QStringList StartupMessages;  // whole texts, as a launcher assembles them
  std::vector<xcb_client_message_event_t> Activations;
  std::map<xcb_window_t, QByteArray> Partial;
};

void LaunchTest::initTestCase() {
  if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
    QSKIP("needs Xvfb (scripts/bootstrap installs it)");
  // The server writes the display it took to its standard output.
  Xvfb.start(QStringLiteral("Xvfb"), {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
  QVERIFY(Xvfb.waitForStarted(5000));
  QTRY_VERIFY_WITH_TIMEOUT(Xvfb.canReadLine(), 10000);
  Display = QLatin1Char(':') + QString::fromLatin1(Xvfb.readLine().trimmed());
  X = xcb_connect(Display.toLatin1().constData(), nullptr);
  QVERIFY(!xcb_connection_has_error(X));
  Root = xcb_setup_roots_iterator(xcb_get_setup(X)).data->root;
  // Startup notification messages are sent with the property change mask, activation
  // requests with the substructure masks.
  const uint32_t Mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(X, Root, XCB_CW_EVENT_MASK, &Mask);
  xcb_flush(X);
  QVERIFY(Runtime.isValid());
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(Runtime.path()));
}

void LaunchTest::cleanupTestCase() {
  if (X) xcb_disconnect(X);
  Xvfb.terminate();
  Xvfb.waitForFinished(5000);
}

QProcessEnvironment LaunchTest::OnX11() const {
  QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
  Env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  Env.insert(QStringLiteral("DISPLAY"), Display);
  Env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
  Env.remove(QStringLiteral("WAYLAND_DISPLAY"));
  Env.remove(QStringLiteral("XDG_ACTIVATION_TOKEN"));
  Env.remove(QStringLiteral("DESKTOP_STARTUP_ID"));
  return Env;
}

void LaunchTest::Collect() {
  const xcb_atom_t Begin = Atom(X, "_NET_STARTUP_INFO_BEGIN");
  const xcb_atom_t More = Atom(X, "_NET_STARTUP_INFO");
  const xcb_atom_t Active = Atom(X, "_NET_ACTIVE_WINDOW");
  while (xcb_generic_event_t* Event = xcb_poll_for_event(X)) {
    if ((Event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
      const auto* M = reinterpret_cast<const xcb_client_message_event_t*>(Event);
      if (M->type == Active) Activations.push_back(*M);
      if (M->format == 8 && (M->type == Begin || M->type == More)) {
        QByteArray& Text = Partial[M->window];
        if (M->type == Begin) Text.clear();
        const char* Bytes = reinterpret_cast<const char*>(M->data.data8);
        const qsizetype Length = qstrnlen(Bytes, 20);
        Text.append(Bytes, Length);
        if (Length < 20) {
          StartupMessages << QString::fromUtf8(Text);
          Partial.erase(M->window);
        }
      }
    }
    std::free(Event);
  }
}

xcb_window_t LaunchTest::MainWindow() {
  const QByteArray Title =
      (config::Text(config::Title) + QStringLiteral(", ") + config::Text(config::ProgramVersion)).toUtf8();
  const xcb_atom_t Name = Atom(X, "_NET_WM_NAME");
  Reply<xcb_query_tree_reply_t> Tree(xcb_query_tree_reply(X, xcb_query_tree(X, Root), nullptr), &std::free);
  if (!Tree) return 0;
  const xcb_window_t* Children = xcb_query_tree_children(Tree.get());
  for (int I = 0; I < xcb_query_tree_children_length(Tree.get()); ++I) {
    Reply<xcb_get_window_attributes_reply_t> A(
        xcb_get_window_attributes_reply(X, xcb_get_window_attributes(X, Children[I]), nullptr), &std::free);
    if (A && A->map_state == XCB_MAP_STATE_VIEWABLE && Property(X, Children[I], Name) == Title)
      return Children[I];
  }
  return 0;
}

void LaunchTest::handingStartEndsTheNotification() {
  // This test plays the running program.
  TJustOne Running(config::Text(config::Title));
  QVERIFY(Running.Claim());
  Running.Deliver();
  QSignalSpy Asked(&Running, &TJustOne::SwitchRequested);
  Collect();
  StartupMessages.clear();

  const QString Id = QStringLiteral("launcher/quorbel/42-0-host_TIME4242");
  QProcessEnvironment Env = OnX11();
  Env.insert(QStringLiteral("DESKTOP_STARTUP_ID"), Id);
  QProcess Second;
  Second.setProcessEnvironment(Env);
  Second.start(kExe, {});
  QVERIFY(Second.waitForStarted(5000));
  QVERIFY(QTest::qWaitFor([&] { return Second.state() == QProcess::NotRunning; }, 10000));
  QCOMPARE(Second.exitCode(), 0);
  QCOMPARE(Asked.count(), 1);
  QCOMPARE(Asked.at(0).at(0).value<LaunchToken>().StartupId, Id);
  // It showed no window, so it ends the notification itself.
  QTRY_VERIFY_WITH_TIMEOUT((Collect(), !StartupMessages.isEmpty()), 5000);
  QCOMPARE(StartupMessages, QStringList{"remove: ID=" + Id});
}

void LaunchTest::runningWindowIsRaisedWithTheLaunchTime() {
  // A copy of its own: the values it saves when it ends stay this test's.
  QTemporaryDir Dir;
  QTemporaryDir OwnRuntime;
  const QString Copy = Dir.path() + QStringLiteral("/quorbel");
  QVERIFY(QFile::copy(kExe, Copy));
  QProcessEnvironment Env = OnX11();
  Env.insert(QStringLiteral("XDG_RUNTIME_DIR"), OwnRuntime.path());
  QProcess First;
  First.setProcessEnvironment(Env);
  First.start(Copy, {});
  QVERIFY(First.waitForStarted(5000));
  xcb_window_t Window = 0;
  QTRY_VERIFY_WITH_TIMEOUT((Window = MainWindow()) != 0, 10000);
  QString Server;
  {
    const QByteArray Old = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(OwnRuntime.path()));
    Server = TJustOne(config::Text(config::Title)).ServerName();
    qputenv("XDG_RUNTIME_DIR", Old);
  }
  Collect();
  Activations.clear();

  // What a later start from the menu hands it.
  const QByteArray Id = "launcher/quorbel/43-0-host_TIME777";
  QCOMPARE(test::GuardClient(Server).Talk("quorbel-start 1\nstartup-id " + Id + "\nswitch\n"),
           QByteArray("ok\n"));
  // Answered once it has asked: the launch's id is on the window, its time is the
  // window's user time, and the activation request carries it.
  QCOMPARE(Property(X, Window, Atom(X, "_NET_STARTUP_ID")), Id);
  xcb_window_t TimeWindow = Window;
  const QByteArray Named = Property(X, Window, Atom(X, "_NET_WM_USER_TIME_WINDOW"));
  if (Named.size() == 4) std::memcpy(&TimeWindow, Named.constData(), 4);
  const QByteArray Time = Property(X, TimeWindow, Atom(X, "_NET_WM_USER_TIME"));
  QCOMPARE(Time.size(), 4);
  uint32_t UserTime = 0;
  std::memcpy(&UserTime, Time.constData(), 4);
  QCOMPARE(UserTime, 777u);
  QTRY_VERIFY_WITH_TIMEOUT((Collect(), !Activations.empty()), 5000);
  QCOMPARE(Activations.back().window, Window);
  QCOMPARE(Activations.back().data.data32[0], 1u);  // asked by an application
  QCOMPARE(Activations.back().data.data32[1], 777u);

  First.terminate();
  QVERIFY(First.waitForFinished(10000));
  QCOMPARE(First.exitCode(), 0);
}

QTEST_MAIN(LaunchTest)
#include "launch_test.moc"
