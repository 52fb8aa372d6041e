#include "app/desktoplaunch.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace quorbel {
namespace {

constexpr qsizetype kMaxTokenLength = 4096;

QString TokenFromEnvironment(const char* Name) {
  const QString Value = qEnvironmentVariable(Name);
  return IsLaunchTokenText(Value) ? Value : QString();
}

bool OnX11() { return QGuiApplication::platformName() == QLatin1String("xcb"); }
bool OnWayland() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

xcb_connection_t* XConnection() {
  if (!OnX11()) return nullptr;
  auto* X = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return X ? X->connection() : nullptr;
}

xcb_atom_t Atom(xcb_connection_t* C, const char* Name) {
  std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> Reply(
      xcb_intern_atom_reply(C, xcb_intern_atom(C, 0, static_cast<uint16_t>(std::strlen(Name)), Name),
                            nullptr),
      &std::free);
  return Reply ? Reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// The root window of the screen DISPLAY names, where launchers listen.
xcb_window_t DefaultRoot(xcb_connection_t* C) {
  char* Host = nullptr;
  int Display = 0;
  int Screen = 0;
  if (!xcb_parse_display(nullptr, &Host, &Display, &Screen)) Screen = 0;
  std::free(Host);
  xcb_screen_iterator_t It = xcb_setup_roots_iterator(xcb_get_setup(C));
  for (int I = 0; It.rem > 0 && I < Screen; ++I) xcb_screen_next(&It);
  return It.rem > 0 ? It.data->root : xcb_window_t{XCB_WINDOW_NONE};
}

// Waits until the server has carried out what was sent before, so that another client's
// later requests (the handing start's end of the notification) come after it.
void Sync(xcb_connection_t* C) { std::free(xcb_get_input_focus_reply(C, xcb_get_input_focus(C), nullptr)); }

// A value of a startup notification message, quoted when it has to be.
QByteArray MessageValue(const QString& Text) {
  QByteArray Value = Text.toUtf8();
  if (!Value.contains(' ') && !Value.contains('"') && !Value.contains('\\')) return Value;
  Value.replace('\\', "\\\\").replace('"', "\\\"");
  return '"' + Value + '"';
}

// A startup notification message goes to the root window as client messages of 20 bytes
// each, the text ending with its NUL: the first of type _NET_STARTUP_INFO_BEGIN, the rest
// _NET_STARTUP_INFO, all from one window of the sender's so that the pieces are told apart
// from other senders'.
void SendStartupMessage(xcb_connection_t* C, const QByteArray& Text) {
  const xcb_window_t Root = DefaultRoot(C);
  if (Root == XCB_WINDOW_NONE) return;
  const xcb_atom_t Begin = Atom(C, "_NET_STARTUP_INFO_BEGIN");
  const xcb_atom_t More = Atom(C, "_NET_STARTUP_INFO");
  if (Begin == XCB_ATOM_NONE || More == XCB_ATOM_NONE) return;
  const xcb_window_t Sender = xcb_generate_id(C);
  const uint32_t OverrideRedirect = 1;
  xcb_create_window(C, XCB_COPY_FROM_PARENT, Sender, Root, -100, -100, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                    XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT, &OverrideRedirect);
  const QByteArray Bytes = Text + '\0';
  for (qsizetype Sent = 0; Sent < Bytes.size(); Sent += 20) {
    xcb_client_message_event_t Event{};
    Event.response_type = XCB_CLIENT_MESSAGE;
    Event.format = 8;
    Event.window = Sender;
    Event.type = Sent == 0 ? Begin : More;
    std::memcpy(Event.data.data8, Bytes.constData() + Sent,
                static_cast<size_t>(qMin<qsizetype>(20, Bytes.size() - Sent)));
    xcb_send_event(C, 0, Root, XCB_EVENT_MASK_PROPERTY_CHANGE, reinterpret_cast<const char*>(&Event));
  }
  xcb_destroy_window(C, Sender);
  xcb_flush(C);
}

// Where a window manager reads the window's last user time: the window Qt names in
// _NET_WM_USER_TIME_WINDOW, else the window itself.
xcb_window_t UserTimeWindow(xcb_connection_t* C, xcb_window_t Window) {
  const xcb_atom_t Name = Atom(C, "_NET_WM_USER_TIME_WINDOW");
  std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> Reply(
      xcb_get_property_reply(C, xcb_get_property(C, 0, Window, Name, XCB_ATOM_WINDOW, 0, 1), nullptr),
      &std::free);
  if (Reply && Reply->format == 32 && xcb_get_property_value_length(Reply.get()) == 4)
    return *static_cast<const xcb_window_t*>(xcb_get_property_value(Reply.get()));
  return Window;
}

// The launch's startup id goes on the window (a window manager that still knows the
// launch activates the window for it), the launch's time becomes the window's user time,
// and the activation request carries that time: it is the user's click that asked for
// the window, so focus stealing prevention lets it through. False when the id has no time.
bool ActivateOnX11(QWidget* Window, const QString& StartupId) {
  xcb_connection_t* C = XConnection();
  if (!C || StartupId.isEmpty()) return false;
  const auto Id = static_cast<xcb_window_t>(Window->winId());
  const QByteArray Text = StartupId.toUtf8();
  xcb_change_property(C, XCB_PROP_MODE_REPLACE, Id, Atom(C, "_NET_STARTUP_ID"), Atom(C, "UTF8_STRING"), 8,
                      static_cast<uint32_t>(Text.size()), Text.constData());
  const quint32 Time = StartupTime(StartupId);
  if (Time == 0) {
    xcb_flush(C);
    return false;
  }
  const xcb_window_t Root = DefaultRoot(C);
  const uint32_t UserTime = Time;
  xcb_change_property(C, XCB_PROP_MODE_REPLACE, UserTimeWindow(C, Id), Atom(C, "_NET_WM_USER_TIME"),
                      XCB_ATOM_CARDINAL, 32, 1, &UserTime);
  xcb_client_message_event_t Event{};
  Event.response_type = XCB_CLIENT_MESSAGE;
  Event.format = 32;
  Event.window = Id;
  Event.type = Atom(C, "_NET_ACTIVE_WINDOW");
  Event.data.data32[0] = 1;  // asked by an application
  Event.data.data32[1] = Time;
  Event.data.data32[2] = XCB_WINDOW_NONE;
  xcb_send_event(C, 0, Root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&Event));
  Sync(C);
  return true;
}

}  // namespace

bool IsLaunchTokenText(const QString& Text) {
  if (Text.isEmpty() || Text.size() > kMaxTokenLength) return false;
  for (const QChar Ch : Text)
    if (Ch.unicode() <= 0x20 || Ch.unicode() >= 0x7f) return false;
  return true;
}

LaunchToken LaunchTokenFromEnvironment() {
  return {TokenFromEnvironment("XDG_ACTIVATION_TOKEN"), TokenFromEnvironment("DESKTOP_STARTUP_ID")};
}

quint32 StartupTime(const QString& StartupId) {
  const qsizetype At = StartupId.lastIndexOf(QLatin1String("_TIME"));
  if (At < 0) return 0;
  bool Ok = false;
  const uint Time = QStringView(StartupId).mid(At + 5).toUInt(&Ok);
  return Ok ? Time : 0;
}

void RaiseWindow(QWidget* Window, const LaunchToken& Launch) {
  if (Window->isMinimized()) Window->setWindowState(Window->windowState() & ~Qt::WindowMinimized);
  Window->show();
  Window->raise();
  if (OnX11() && ActivateOnX11(Window, Launch.StartupId)) return;
  // Qt's Wayland activation takes its token from the environment, at once; where the
  // compositor cannot activate, it stays there, so it is removed for the programs we start.
  const QString Token = Launch.Activation.isEmpty() ? Launch.StartupId : Launch.Activation;
  const bool WithToken = OnWayland() && !Token.isEmpty();
  if (WithToken) qputenv("XDG_ACTIVATION_TOKEN", Token.toUtf8());
  Window->activateWindow();
  if (WithToken) qunsetenv("XDG_ACTIVATION_TOKEN");
}

void EndStartupNotification(const LaunchToken& Launch) {
  if (Launch.StartupId.isEmpty()) return;
  if (xcb_connection_t* C = XConnection())
    SendStartupMessage(C, QByteArrayLiteral("remove: ID=") + MessageValue(Launch.StartupId));
}

}  // namespace quorbel
