// The about window's banner: a picture with the configured names written over it, so that
// they follow the build settings.
#include <QPainter>

#include "config/quorbel_config.h"
#include "config/settingtext.h"
#include "info/aboutbox.h"
#include "widgets/picturebutton.h"

namespace quorbel {

QPixmap DrawBanner(qreal Ratio) {
  const QSize Size(300, 162);
  QPixmap Pix = PictureIcon(QStringLiteral("about/banner"), Size).pixmap(Size, Ratio);
  // The texts go on in window pixels; the pixmap's own ratio keeps them sharp.
  QPainter P(&Pix);
  P.setRenderHint(QPainter::Antialiasing);
  P.setRenderHint(QPainter::TextAntialiasing);

  // The names sit on the dark band at the top, right of the logo.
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
  return Pix;
}

}  // namespace quorbel
