// What the desktop gives a program it starts so that its window may take the focus (the
// user just asked for it) and the launcher knows when the start is over: a Wayland
// activation token (XDG_ACTIVATION_TOKEN) and an X11 startup notification id
// (DESKTOP_STARTUP_ID). A start that only hands over to the running instance passes both
// on, so the running window is raised with them, and ends the notification itself.
#pragma once

#include <QMetaType>
#include <QString>

class QWidget;

namespace quorbel {

struct LaunchToken {
  QString Activation;  // XDG_ACTIVATION_TOKEN
  QString StartupId;   // DESKTOP_STARTUP_ID
  bool IsEmpty() const { return Activation.isEmpty() && StartupId.isEmpty(); }
  bool operator==(const LaunchToken&) const = default;
};

// Printable ASCII without blanks, at most 4096 characters: what launchers hand out, and
// all the single-instance guard passes on.
bool IsLaunchTokenText(const QString& Text);

// Read before the application object exists: Qt takes DESKTOP_STARTUP_ID out of the
// environment as it connects to the X server. A value that is no token text is left out.
LaunchToken LaunchTokenFromEnvironment();

// The user time an X11 startup id carries at its end ("..._TIME<n>"); 0 when it has none.
quint32 StartupTime(const QString& StartupId);

// Restores Window when minimised, shows and raises it and gives it the focus with the
// launch's token: the Wayland token through Qt's activation, on X11 the startup id set on
// the window and an activation request with the launch's user time, which window managers
// let take the focus. Without a token, Qt's own activation.
void RaiseWindow(QWidget* Window, const LaunchToken& Launch);

// On X11, tells the launcher that the start with this id is over, so its busy cursor
// ends; needed by a start that shows no window. Nothing on other platforms.
void EndStartupNotification(const LaunchToken& Launch);

}  // namespace quorbel

Q_DECLARE_METATYPE(quorbel::LaunchToken)
