// The application's style, without the two things in it that make start-up read picture
// files through every image plugin (and so load the SVG library and libjpeg): its standard
// icons are made when they are first drawn or asked about, not when a control takes them
// (the menu bar takes one at creation for an extension button that a fixed window never
// shows), and the group-box frame picture is read with the built-in PNG reader alone. The
// icons and the frame are the style's own, pixel for pixel.
// A line edit's panel (its background and frame, never its text) drawn again over the same
// pixels is copied from the last drawing: every new text in a line edit repaints its panel,
// and Fusion's rounded outline costs more than the text.
#pragma once

#include <QByteArray>
#include <QPixmap>
#include <QProxyStyle>
#include <vector>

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
  void DrawLineEditPanel(const QStyleOption* Option, QPainter* Painter, const QWidget* Widget) const;

  bool Fusion;
  mutable QPixmap GroupBoxFrame;  // read at the first group box drawn
  // A panel as drawn: where in the device, from what, over which pixels, and the result.
  struct PanelPicture {
    QRect Device;
    State Flags;
    qint64 Palette = 0;
    int LineWidth = 0, MidLineWidth = 0;
    Qt::LayoutDirection Direction = Qt::LeftToRight;
    int Hints = 0;
    QByteArray Under, Over;
  };
  mutable std::vector<PanelPicture> Panels;  // the latest last
};

}  // namespace quorbel
