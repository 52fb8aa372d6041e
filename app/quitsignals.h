// SIGTERM (the session ending, kill), SIGINT (Ctrl+C in a terminal) and SIGHUP (the
// terminal going away) end the program as a normal close does, last values saved. The
// handler only writes to a pipe; the event loop reads it and asks for the close. Once
// that has happened the signals take their default action again, so a second one ends a
// program that hangs.
#pragma once

#include <QObject>

class QSocketNotifier;

namespace quorbel {

class TQuitSignals : public QObject {
  Q_OBJECT

 public:
  // Installs the handlers; a signal that comes before the event loop runs is kept and
  // reported once it does.
  explicit TQuitSignals(QObject* Parent = nullptr);
  ~TQuitSignals() override;

 signals:
  void Requested(int Signal);

 private:
  void Read();
  QSocketNotifier* Notifier = nullptr;
};

}  // namespace quorbel
