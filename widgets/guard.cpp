/*
 * Runs handler bodies inside a catch-all, so that what they throw ends in an error handler and not
 * in the caller. The window and its handler sit in one State, which the guard shares with its
 * connections.
 */
#include "widgets/guard.h"

#include <QPointer>
#include <QWidget>

namespace quorbel {

struct HandlerGuard::State {
  QPointer<QWidget> Window;
  ErrorHandler OnError;
};

HandlerGuard::HandlerGuard(QWidget* Window) : Shared(std::make_shared<State>()) { Shared->Window = Window; }

// Connections wired earlier hold the same State, so they use the new handler too.
void HandlerGuard::SetErrorHandler(ErrorHandler Handler) { Shared->OnError = std::move(Handler); }

QObject* HandlerGuard::Context() const { return Shared->Window; }

void HandlerGuard::Run(const std::function<void()>& Body) const noexcept { RunWith(*Shared, Body); }

void HandlerGuard::RunWith(const State& S, const std::function<void()>& Body) noexcept {
  try {
    Body();
    return;
  } catch (...) {
    const std::exception_ptr E = std::current_exception();
    if (!S.OnError) {
      ReportUnhandledError(S.Window, E);
      return;
    }
    try {
      S.OnError(E);
    } catch (...) {
      // Telling it failed as well: still nothing may reach the event loop.
    }
  }
}

}  // namespace quorbel
