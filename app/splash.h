// The start-up picture: frameless, centred, above the program's windows, closed by its
// timer five seconds after it was shown.
#pragma once

#include <QTimer>
#include <QWidget>

#include "widgets/guard.h"

namespace quorbel {

class TSplashScreen : public QWidget {
  Q_OBJECT

 public:
  explicit TSplashScreen(QWidget* Parent = nullptr);
  QTimer* Timer1 = nullptr;

  static QPixmap Picture();  // 300 x 162 at the screen's scale

 public slots:
  void Timer1Timer();

 private:
  HandlerGuard Guard{this};
};

}  // namespace quorbel
