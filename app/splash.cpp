/*
 * Builds a fixed-size window from two nested frames and a label whose picture is painted in code,
 * and closes it from a timer. The constructor sets the timer up but does not start it: whoever
 * creates the window starts Timer1, or the window stays open. Closing also deletes the object, so
 * a pointer kept past that moment has to notice the deletion, as a QPointer does.
 */
#include "app/splash.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

#include "config/quorbel_config.h"
#include "config/settingtext.h"
#include "widgets/picturebutton.h"

namespace quorbel {

TSplashScreen::TSplashScreen(QWidget* Parent)
    : QWidget(Parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("SplashScreen"));
  // The object must therefore come from new; the frames and Timer1 are its children and go with
  // it.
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
  // Leaves five pixels on each side: 5 + 303 + 5 = 313, and 5 + 165 + 5 = 175.
  Inner->setGeometry(5, 5, 303, 165);
  auto* Image = new QLabel(Inner);
  Image->setObjectName(QStringLiteral("Image1"));
  Image->setGeometry(1, 1, 300, 162);
  Image->setPixmap(Picture());

  if (QScreen* Screen = QGuiApplication::primaryScreen()) {
    const QRect G = Screen->geometry();
    // The screen's own origin is added because a primary screen need not start at 0, 0. A 1920 x
    // 1080 screen at the origin puts the window at 803, 452.
    move(G.left() + (G.width() - width()) / 2, G.top() + (G.height() - height()) / 2);
  }

  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setInterval(5000);
  Timer1->setSingleShot(false);
  Guard.Wire(Timer1, &QTimer::timeout, this, &TSplashScreen::Timer1Timer);
}

void TSplashScreen::Timer1Timer() {
  Timer1->stop();
  close();
}

QPixmap TSplashScreen::Picture() {
  // Drawn at the screen's scale, so the picture stays sharp on a high-density screen.
  const qreal Scale = qApp ? qApp->devicePixelRatio() : 1.0;
  // At scale 2 this is 600 x 324 device pixels; with the ratio set, painting still uses 300 x 162
  // coordinates.
  QPixmap Pix(QSize(300, 162) * Scale);
  Pix.setDevicePixelRatio(Scale);
  QPainter Paint(&Pix);
  Paint.setRenderHint(QPainter::Antialiasing);
  QLinearGradient Sky(0, 0, 0, 162);
  Sky.setColorAt(0, QColor(24, 62, 120));
  Sky.setColorAt(1, QColor(90, 150, 210));
  Paint.fillRect(QRect(0, 0, 300, 162), Sky);
  // A rising line of bars: payments adding up.
  for (int I = 0; I < 9; ++I) {
    // Heights run from 18 to 90 above a common foot at y = 150.
    const int H = 18 + I * 9;
    Paint.fillRect(QRect(150 + I * 16, 150 - H, 11, H), QColor(255, 255, 255, 40 + I * 12));
  }
  Paint.drawPixmap(22, 26, ApplicationIcon().pixmap(QSize(64, 64), Scale));
  QFont Big(QStringLiteral("Liberation Sans"));
  Big.setPixelSize(38);
  Big.setBold(true);
  Paint.setFont(Big);
  Paint.setPen(Qt::white);
  const QString Title = config::Text(config::Title);
  Paint.drawText(QRect(100, 26, 190, 48), Qt::AlignLeft | Qt::AlignVCenter, Title);
  QFont Small(QStringLiteral("Liberation Sans"));
  Small.setPixelSize(13);
  Paint.setFont(Small);
  Paint.drawText(QRect(102, 72, 190, 18), Qt::AlignLeft | Qt::AlignVCenter,
                 QStringLiteral("Loan and mortgage calculator"));
  Small.setPixelSize(11);
  Paint.setFont(Small);
  const QString Version = QStringLiteral("Version ") + config::Text(config::ProgramVersion);
  const QString Maker = config::Text(config::Maker);
  Paint.drawText(QRect(18, 120, 270, 16), Qt::AlignLeft | Qt::AlignVCenter, Version);
  Paint.drawText(QRect(18, 136, 270, 16), Qt::AlignLeft | Qt::AlignVCenter, Maker);
  return Pix;
}

}  // namespace quorbel
