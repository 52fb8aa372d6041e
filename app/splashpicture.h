// The splash window's picture. The build draws it once for the scales it ships
// (render_splash, run by the build with this same code) and the program shows those
// files; it draws the picture itself only for another scale, or when they are missing.
#pragma once

#include <QPixmap>
#include <QString>

namespace quorbel {

// The picture's size in logical pixels.
inline constexpr QSize kSplashPictureSize(300, 162);

// The picture at Scale (device pixels per logical pixel), drawn now.
QPixmap DrawSplashPicture(qreal Scale);

// The file the build draws the picture into for Scale ("splash.png", "splash@2x.png"); empty
// for a scale the build draws none for.
QString SplashPictureFile(qreal Scale);

// The picture the build drew for Scale, read with the built-in PNG reader from the
// program's resources; none for another scale, or when the build drew none.
QPixmap DrawnSplashPicture(qreal Scale);

}  // namespace quorbel
