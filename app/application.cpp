/*
 * Wraps Qt's event delivery in a catch-all: an escaped exception goes to OnException if that is
 * set, otherwise to ShowInformation, and notify returns false.
 */
#include "app/application.h"

#include "widgets/msgpresenter.h"

namespace quorbel {

TApplication::TApplication(int& Argc, char** Argv) : QApplication(Argc, Argv) {}

bool TApplication::notify(QObject* Receiver, QEvent* Event) {
  try {
    return QApplication::notify(Receiver, Event);
  } catch (...) {
    if (OnException) {
      OnException(std::current_exception());
    } else {
      ShowInformation(nullptr, QStringLiteral("An unidentified error has occurred."));
    }
    return false;
  }
}

}  // namespace quorbel
