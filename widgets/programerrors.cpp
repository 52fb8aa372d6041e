// The program's error handler, where the guards of windows without one of their own send
// their errors.
#include <QPointer>
#include <QWidget>

#include "widgets/guard.h"
#include "widgets/msgpresenter.h"

namespace quorbel {
namespace {

struct ProgramHandler {
  QPointer<QObject> Owner;
  ErrorHandler Handler;
};

ProgramHandler& Program() {
  static ProgramHandler P;
  return P;
}

}  // namespace

void SetProgramErrorHandler(QObject* Owner, ErrorHandler Handler) {
  Program().Owner = Owner;
  Program().Handler = std::move(Handler);
}

void ReportUnhandledError(QWidget* Window, std::exception_ptr Error) noexcept {
  try {
    if (const ProgramHandler& P = Program(); P.Owner && P.Handler)
      P.Handler(Error);
    else
      ShowInformation(Window, QStringLiteral("An unidentified error has occurred."));
  } catch (...) {
    // Telling it failed as well: still nothing may reach the event loop.
  }
}

}  // namespace quorbel
