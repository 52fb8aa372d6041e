// The guard every event handler runs under: an exception must never unwind through Qt's
// event loop. Each window owns one guard and wires its handlers through it; what a
// handler throws goes to the window's error handler (the main window's AppOnException,
// the preview's the one its owner gives it) or, for a window without one, to the
// program's error handler, which the main window installs while it lives. With neither,
// the user is told "An unidentified error has occurred.".
#pragma once

#include <QObject>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

class QWidget;

namespace quorbel {

using ErrorHandler = std::function<void(std::exception_ptr)>;

// Where the errors of windows without a handler of their own go, for as long as Owner
// lives (the main window installs its AppOnException).
void SetProgramErrorHandler(QObject* Owner, ErrorHandler Handler);

// What a guard does with an error its window has no handler for: the program's error
// handler, else the box over Window. Never throws. (A module's guards reach the program's
// through the table the program hands the module.)
void ReportUnhandledError(QWidget* Window, std::exception_ptr Error) noexcept;

class HandlerGuard {
 public:
  // Window: the window whose handlers this guard runs; a box it shows is over it.
  explicit HandlerGuard(QWidget* Window);

  // The window's own error handler.
  void SetErrorHandler(ErrorHandler Handler);

  // Runs Body; whatever it throws goes to the error handler. Never throws.
  void Run(const std::function<void()>& Body) const noexcept;

  // Connects Sig of From to Body, which then runs under this guard. Body takes the
  // signal's arguments or none. The connection lives as long as the window.
  template <typename Sender, typename Signal, typename Handler>
  QMetaObject::Connection Wire(Sender* From, Signal Sig, Handler Body) const {
    return QObject::connect(From, Sig, Context(), [S = Shared, Body](auto&&... Args) -> void {
      RunWith(*S, [&] {
        if constexpr (std::is_invocable_v<const Handler&, decltype(Args)...>)
          Body(std::forward<decltype(Args)>(Args)...);
        else
          Body();
      });
    });
  }
  // The same for a handler that is a member function of Receiver taking no arguments.
  template <typename Sender, typename Signal, typename Receiver>
  QMetaObject::Connection Wire(Sender* From, Signal Sig, Receiver* To, void (Receiver::*Handler)()) const {
    return Wire(From, Sig, [To, Handler] { (To->*Handler)(); });
  }

 private:
  struct State;
  static void RunWith(const State& S, const std::function<void()>& Body) noexcept;
  QObject* Context() const;

  // Shared with the connections, so that a signal during the window's destruction finds
  // the guard still there.
  std::shared_ptr<State> Shared;
};

}  // namespace quorbel
