/*
 * Passes whatever a handler body throws, as an exception_ptr, to one error handler. Handlers are
 * looked up when the error occurs, so one set after the wiring still counts.
 */
#include "widgets/guard.h"

#include <QPointer>
#include <QWidget>

#include "widgets/msgpresenter.h"

namespace quorbel {
namespace {

struct ProgramHandler {
  // Becomes null when the owner is destroyed, so RunWith then skips a handler that may still refer
  // to it.
  QPointer<QObject> Owner;
  ErrorHandler Handler;
};

ProgramHandler& Program() {
  static ProgramHandler P;
  return P;
}

}  // namespace

struct HandlerGuard::State {
  // Connections can keep this state alive beyond the window; the pointer is null by then.
  QPointer<QWidget> Window;
  ErrorHandler OnError;
};

void SetProgramErrorHandler(QObject* Owner, ErrorHandler Handler) {
  Program().Owner = Owner;
  Program().Handler = std::move(Handler);
}

HandlerGuard::HandlerGuard(QWidget* Window) : Shared(std::make_shared<State>()) { Shared->Window = Window; }

void HandlerGuard::SetErrorHandler(ErrorHandler Handler) { Shared->OnError = std::move(Handler); }

QObject* HandlerGuard::Context() const { return Shared->Window; }

void HandlerGuard::Run(const std::function<void()>& Body) const noexcept { RunWith(*Shared, Body); }

void HandlerGuard::RunWith(const State& S, const std::function<void()>& Body) noexcept {
  try {
    Body();
    return;
  } catch (...) {
    const std::exception_ptr E = std::current_exception();
    try {
      // Only one branch runs: if this handler throws, the program's handler is not tried.
      if (S.OnError) {
        S.OnError(E);
      } else if (const ProgramHandler& P = Program(); P.Owner && P.Handler) {
        P.Handler(E);
      } else {
        ShowInformation(S.Window, QStringLiteral("An unidentified error has occurred."));
      }
    } catch (...) {
      // Telling it failed as well: still nothing may reach the event loop.
    }
  }
}

}  // namespace quorbel
