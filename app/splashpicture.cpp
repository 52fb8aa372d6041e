#include "app/splashpicture.h"

#include <QFontMetrics>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <algorithm>

#include "config/quorbel_config.h"
#include "config/settingtext.h"
#include "widgets/picturebutton.h"

namespace quorbel {

QPixmap DrawSplashPicture(qreal Scale) {
  QPixmap Pix(kSplashPictureSize * Scale);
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

QString SplashPictureFile(qreal Scale) {
  if (Scale == 1.0) return QStringLiteral("splash.png");
  if (Scale == 2.0) return QStringLiteral("splash@2x.png");
  return {};
}

QPixmap DrawnSplashPicture(qreal Scale) {
  const QString File = SplashPictureFile(Scale);
  if (File.isEmpty()) return {};
  // The built-in reader, named outright: a reader left to guess the format first loads
  // every image plugin to ask each about the file.
  QImageReader Reader(QStringLiteral(":/splash/") + File, "png");
  Reader.setAutoDetectImageFormat(false);
  QImage Image = Reader.read();
  // An empty file stands for a picture the build could not draw.
  if (Image.size() != kSplashPictureSize * Scale) return {};
  QPixmap Pix = QPixmap::fromImage(std::move(Image));
  Pix.setDevicePixelRatio(Scale);
  return Pix;
}

}  // namespace quorbel
