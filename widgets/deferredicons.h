// The application's style, without the two things in it that make start-up read picture
// files through every image plugin (and so load the SVG library and libjpeg): its standard
// icons are made when they are first drawn or asked about, not when a control takes them
// (the menu bar takes one at creation for an extension button that a fixed window never
// shows), and the group-box frame picture is read with the built-in PNG reader alone. The
// icons and the frame are the style's own, pixel for pixel.
#pragma once

#include <QPixmap>
#include <QProxyStyle>

namespace quorbel {

class TDeferredIconStyle : public QProxyStyle {
  Q_OBJECT

 public:
  // Over a new instance of the style named Key ("fusion"): the application's style is its
  // own and goes when this one takes its place.
  explicit TDeferredIconStyle(const QString& Key);

  QIcon standardIcon(StandardPixmap Which, const QStyleOption* Option = nullptr,
                     const QWidget* Widget = nullptr) const override;
  void drawPrimitive(PrimitiveElement Element, const QStyleOption* Option, QPainter* Painter,
                     const QWidget* Widget = nullptr) const override;

 private:
  bool Fusion;
  mutable QPixmap GroupBoxFrame;  // read at the first group box drawn
};

}  // namespace quorbel
