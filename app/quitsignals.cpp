#include "app/quitsignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>

namespace quorbel {
namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
int Pipe[2] = {-1, -1};

extern "C" void OnQuitSignal(int Signal) {
  const int Saved = errno;
  const unsigned char Byte = static_cast<unsigned char>(Signal);
  // Non-blocking: when the pipe is full a request is already waiting.
  [[maybe_unused]] const ssize_t Written = ::write(Pipe[1], &Byte, 1);
  errno = Saved;
}

bool Ignored(int Signal) {
  struct sigaction Current {};
  return ::sigaction(Signal, nullptr, &Current) == 0 && Current.sa_handler == SIG_IGN;
}

// A signal the program was started to ignore (nohup) stays ignored.
void SetHandlers(void (*Handler)(int)) {
  struct sigaction Action {};
  Action.sa_handler = Handler;
  sigemptyset(&Action.sa_mask);
  Action.sa_flags = SA_RESTART;
  for (int Signal : kSignals) {
    if (!Ignored(Signal)) ::sigaction(Signal, &Action, nullptr);
  }
}

}  // namespace

TQuitSignals::TQuitSignals(QObject* Parent) : QObject(Parent) {
  if (Pipe[0] < 0 && ::pipe2(Pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    Pipe[0] = Pipe[1] = -1;
    return;  // the signals keep their default action
  }
  Notifier = new QSocketNotifier(Pipe[0], QSocketNotifier::Read, this);
  connect(Notifier, &QSocketNotifier::activated, this, &TQuitSignals::Read);
  SetHandlers(OnQuitSignal);
}

TQuitSignals::~TQuitSignals() {
  if (Notifier) SetHandlers(SIG_DFL);
}

void TQuitSignals::Deliver() {
  if (Delivering) return;
  Delivering = true;
  if (Kept != 0) QMetaObject::invokeMethod(this, &TQuitSignals::Report, Qt::QueuedConnection);
}

void TQuitSignals::Read() {
  unsigned char Byte = 0;
  int Signal = 0;
  while (::read(Pipe[0], &Byte, 1) == 1) Signal = Byte;
  if (Signal == 0) return;
  Kept = Signal;
  if (Delivering) {
    Report();
  } else {
    // The start is not done: a message box it waits in ends, as every loop does when the
    // program quits, and so does one it shows later (an event loop started once the
    // program quits returns at once, until the program's own loop runs), so the window
    // comes and closes without waiting for the user. The signal may come before any
    // loop runs: read while the start handles events on its way.
    QCoreApplication::exit(0);
  }
}

void TQuitSignals::Report() {
  const int Signal = Kept;
  Kept = 0;
  if (Signal != 0) emit Requested(Signal);
}

}  // namespace quorbel
