// The application object. Handlers run their bodies under the main window's guard;
// notify() only catches what slips past that, so nothing unwinds through Qt.
#pragma once

#include <QApplication>
#include <functional>

namespace quorbel {

class TApplication : public QApplication {
  Q_OBJECT

 public:
  TApplication(int& Argc, char** Argv);
  bool notify(QObject* Receiver, QEvent* Event) override;

  // Where an escaped exception goes (the main window's handler once it exists).
  std::function<void(std::exception_ptr)> OnException;
};

}  // namespace quorbel
