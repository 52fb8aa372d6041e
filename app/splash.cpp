/*
 * Builds a fixed-size window around the splash picture and centres it on the primary screen. The
 * constructor only prepares the timer; the caller starts it and shows the window. The timeout then
 * closes the window, which also deletes it.
 */
#include "app/splash.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QScreen>

#include "app/splashpicture.h"

namespace quorbel {

TSplashScreen::TSplashScreen(QWidget* Parent)
    : QWidget(Parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("SplashScreen"));
  // Closing deletes the object, so it must be created with new; main() keeps a QPointer, which
  // turns null then.
  setAttribute(Qt::WA_DeleteOnClose);
  setFixedSize(313, 175);

  auto* Outer = new QFrame(this);
  Outer->setObjectName(QStringLiteral("Panel1"));
  Outer->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  Outer->setLineWidth(3);
  Outer->setGeometry(0, 0, 313, 175);
  auto* Inner = new QFrame(Outer);
  Inner->setObjectName(QStringLiteral("Panel2"));
  Inner->setAutoFillBackground(true);
  QPalette P = Inner->palette();
  P.setColor(QPalette::Window, Qt::white);
  Inner->setPalette(P);
  Inner->setGeometry(5, 5, 303, 165);
  auto* Image = new QLabel(Inner);
  Image->setObjectName(QStringLiteral("Image1"));
  Image->setGeometry(1, 1, 300, 162);
  Image->setPixmap(Picture());

  if (QScreen* Screen = QGuiApplication::primaryScreen()) {
    // The screen's origin need not be 0,0; on 1920 x 1080 at 0,0 the window lands at 803,452.
    const QRect G = Screen->geometry();
    move(G.left() + (G.width() - width()) / 2, G.top() + (G.height() - height()) / 2);
  }

  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setInterval(5000);
  Timer1->setSingleShot(false);
  Guard.Wire(Timer1, &QTimer::timeout, this, &TSplashScreen::Timer1Timer);
}

void TSplashScreen::Timer1Timer() {
  // The timer repeats, so it is stopped here: the deletion after close() is deferred.
  Timer1->stop();
  close();
}

QPixmap TSplashScreen::Picture() {
  // At the screen's scale, so the picture stays sharp on a high-density screen. The build
  // drew it for the common scales, which spares start-up the font system's first use.
  const qreal Scale = qApp ? qApp->devicePixelRatio() : 1.0;
  // Null for a scale such as 1.5, which is then drawn now.
  const QPixmap Drawn = DrawnSplashPicture(Scale);
  return Drawn.isNull() ? DrawSplashPicture(Scale) : Drawn;
}

}  // namespace quorbel
