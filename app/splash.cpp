#include "app/splash.h"

#include <QApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <algorithm>

#include "config/quorbel_config.h"
#include "config/settingtext.h"
#include "widgets/picturebutton.h"

namespace quorbel {

TSplashScreen::TSplashScreen(QWidget* Parent)
    : QWidget(Parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("SplashScreen"));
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
  Timer1->stop();
  close();
}

QPixmap TSplashScreen::Picture() {
  // Drawn at the screen's scale, so the picture stays sharp on a high-density screen.
  const qreal Scale = qApp ? qApp->devicePixelRatio() : 1.0;
  QPixmap Pix(QSize(300, 162) * Scale);
  Pix.setDevicePixelRatio(Scale);
  QPainter Paint(&Pix);
  Paint.setRenderHint(QPainter::Antialiasing);
  QLinearGradient Sky(0, 0, 0, 162);
  Sky.setColorAt(0, QColor(24, 62, 120));
  Sky.setColorAt(1, QColor(90, 150, 210));
  Paint.fillRect(QRect(0, 0, 300, 162), Sky);
  QFont Big(QStringLiteral("Liberation Sans"));
  Big.setPixelSize(38);
  Big.setBold(true);
  QFont Subtitle(QStringLiteral("Liberation Sans"));
  Subtitle.setPixelSize(13);
  QFont Small(Subtitle);
  Small.setPixelSize(11);
  const QRect TitleBox(100, 26, 190, 48), SubtitleBox(102, 72, 190, 18);
  const QRect VersionBox(18, 120, 270, 16), MakerBox(18, 136, 270, 16);
  const QString Version = QStringLiteral("Version ") + config::Text(config::ProgramVersion);
  const QString Maker = config::Text(config::Maker);

  // A rising line of bars, payments adding up, in the corner the texts leave: below the
  // subtitle and right of the version and the maker, however long they are.
  const QFontMetrics Metrics(Small);
  const int Widest = std::max(Metrics.horizontalAdvance(Version), Metrics.horizontalAdvance(Maker));
  constexpr int kBars = 9, kRight = 290, kBottom = 150;
  const int Left = std::clamp(VersionBox.left() + Widest + 10, 160, kRight - 4 * kBars);
  const int Highest = SubtitleBox.bottom() + 8;
  const double Pitch = double(kRight - Left) / kBars;
  for (int I = 0; I < kBars; ++I) {
    const double H = 12 + (kBottom - Highest - 12) * I / double(kBars - 1);
    Paint.fillRect(QRectF(Left + I * Pitch, kBottom - H, Pitch * 0.7, H), QColor(255, 255, 255, 40 + I * 12));
  }

  Paint.drawPixmap(22, 26, ApplicationIcon().pixmap(QSize(64, 64), Scale));
  Paint.setPen(Qt::white);
  Paint.setFont(Big);
  Paint.drawText(TitleBox, Qt::AlignLeft | Qt::AlignVCenter, config::Text(config::Title));
  Paint.setFont(Subtitle);
  Paint.drawText(SubtitleBox, Qt::AlignLeft | Qt::AlignVCenter,
                 QStringLiteral("Loan and mortgage calculator"));
  Paint.setFont(Small);
  Paint.drawText(VersionBox, Qt::AlignLeft | Qt::AlignVCenter, Version);
  Paint.drawText(MakerBox, Qt::AlignLeft | Qt::AlignVCenter, Maker);
  return Pix;
}

}  // namespace quorbel
