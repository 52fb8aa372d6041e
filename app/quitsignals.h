// SIGTERM (the session ending, kill), SIGINT (Ctrl+C in a terminal) and SIGHUP (the
// terminal going away) end the program as a normal close does, last values saved. The
// handler only writes to a pipe; the event loop reads it and asks for the close, as
// often as a signal comes, until the program ends.
#pragma once

#include <QObject>

class QSocketNotifier;

namespace quorbel {

class TQuitSignals : public QObject {
  Q_OBJECT

 public:
  // Installs the handlers. A request that comes before Deliver() is kept: the program is
  // still starting and has no window to close yet.
  explicit TQuitSignals(QObject* Parent = nullptr);
  ~TQuitSignals() override;

  // The window can take requests now: a kept one is reported once the event loop runs,
  // later ones as they come.
  void Deliver();

 signals:
  void Requested(int Signal);

 private:
  void Read();
  void Report();
  QSocketNotifier* Notifier = nullptr;
  bool Delivering = false;
  int Kept = 0;
};

}  // namespace quorbel
