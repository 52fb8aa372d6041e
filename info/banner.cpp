// Our own banner for the about window, drawn rather than shipped as a bitmap so it stays
// sharp and carries the configured names.
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "config/quorbel_config.h"
#include "config/settingtext.h"
#include "info/aboutbox.h"

namespace quorbel {
namespace {

// The maker's logo: a disc with three wind streaks sweeping across a rising chart line.
void DrawLogo(QPainter& P, const QPointF& Centre, double Radius) {
  QRadialGradient Disc(Centre - QPointF(Radius * 0.3, Radius * 0.3), Radius * 1.4);
  Disc.setColorAt(0, QColor(255, 214, 90));
  Disc.setColorAt(1, QColor(224, 140, 20));
  P.setPen(QPen(QColor(255, 255, 255, 200), 2));
  P.setBrush(Disc);
  P.drawEllipse(Centre, Radius, Radius);

  P.setBrush(Qt::NoBrush);
  for (int I = 0; I < 3; ++I) {
    const double Y = Centre.y() - Radius * 0.45 + I * Radius * 0.42;
    QPainterPath Streak;
    Streak.moveTo(Centre.x() - Radius * 0.78, Y);
    Streak.cubicTo(Centre.x() - Radius * 0.2, Y - Radius * 0.28, Centre.x() + Radius * 0.2, Y + Radius * 0.28,
                   Centre.x() + Radius * 0.74, Y - Radius * 0.05);
    P.setPen(QPen(QColor(20, 50, 110), Radius * 0.13, Qt::SolidLine, Qt::RoundCap));
    P.drawPath(Streak);
  }
}

}  // namespace

QPixmap DrawBanner() {
  const int W = 300, H = 162;
  QPixmap Pix(W, H);
  Pix.fill(Qt::white);
  QPainter P(&Pix);
  P.setRenderHint(QPainter::Antialiasing);
  P.setRenderHint(QPainter::TextAntialiasing);

  // The dark band at the top carries the names; the lower part stays white for the
  // version texts laid over it.
  const int Band = 108;
  QLinearGradient Sky(0, 0, W, Band);
  Sky.setColorAt(0, QColor(14, 38, 92));
  Sky.setColorAt(1, QColor(24, 96, 150));
  P.fillRect(QRect(0, 0, W, Band), Sky);
  QLinearGradient Edge(0, 0, W, 0);
  Edge.setColorAt(0, QColor(224, 140, 20));
  Edge.setColorAt(1, QColor(255, 214, 90));
  P.fillRect(QRect(0, Band, W, 3), Edge);

  // Faint grid of a payment table behind the names.
  P.setPen(QPen(QColor(255, 255, 255, 28), 1));
  for (int X = 100; X < W; X += 25) P.drawLine(X, 0, X, Band);
  for (int Y = 12; Y < Band; Y += 16) P.drawLine(100, Y, W, Y);

  DrawLogo(P, QPointF(50, 54), 34);

  QFont Product(QStringLiteral("Arial"));
  Product.setPixelSize(38);
  Product.setBold(true);
  P.setFont(Product);
  P.setPen(Qt::white);
  P.drawText(QRect(96, 14, 200, 46), Qt::AlignLeft | Qt::AlignVCenter, config::Text(config::Title));

  QFont Tag(QStringLiteral("Arial"));
  Tag.setPixelSize(12);
  P.setFont(Tag);
  P.setPen(QColor(255, 214, 90));
  P.drawText(QRect(98, 58, 200, 16), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("Loan and Mortgage Calculator"));

  QFont Maker(QStringLiteral("Arial"));
  Maker.setPixelSize(12);
  Maker.setItalic(true);
  P.setFont(Maker);
  P.setPen(QColor(220, 230, 245));
  P.drawText(QRect(98, 80, 198, 18), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("by ") + config::Text(config::Maker));

  // A small rising payment curve in the white part, right of the version texts.
  // It stays above the copyright line, which runs wider.
  QPainterPath Curve;
  Curve.moveTo(236, 142);
  Curve.cubicTo(256, 141, 272, 133, 290, 118);
  P.setPen(QPen(QColor(24, 96, 150), 2));
  P.drawPath(Curve);
  P.setPen(QPen(QColor(200, 200, 200), 1));
  P.drawLine(232, 144, 294, 144);
  P.drawLine(234, 116, 234, 146);
  return Pix;
}

}  // namespace quorbel
