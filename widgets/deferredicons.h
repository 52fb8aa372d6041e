// The application's style with its standard icons made when they are first drawn or
// asked about, not when a control takes them: the menu bar takes one at creation for an
// extension button that a fixed window never shows, and making it reads a picture file
// through every image plugin, which start-up does not need. The icons are the style's own.
#pragma once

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
};

}  // namespace quorbel
