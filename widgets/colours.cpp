#include "widgets/colours.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace quorbel {
namespace {

// Normal text needs a contrast of at least 4.5 to be read easily.
constexpr double kReadable = 4.5;

double Luminance(const QColor& C) {
  auto Linear = [](double Channel) {
    return Channel <= 0.04045 ? Channel / 12.92 : std::pow((Channel + 0.055) / 1.055, 2.4);
  };
  const QColor Rgb = C.toRgb();
  return 0.2126 * Linear(Rgb.redF()) + 0.7152 * Linear(Rgb.greenF()) + 0.0722 * Linear(Rgb.blueF());
}

}  // namespace

double ContrastRatio(const QColor& A, const QColor& B) {
  const double La = Luminance(A), Lb = Luminance(B);
  return (std::max(La, Lb) + 0.05) / (std::min(La, Lb) + 0.05);
}

QColor ReadableText(const QColor& Background, const QColor& Preferred) {
  if (Preferred.isValid() && ContrastRatio(Background, Preferred) >= kReadable) return Preferred;
  const QColor Black(0, 0, 0), White(255, 255, 255);
  return ContrastRatio(Background, Black) >= ContrastRatio(Background, White) ? Black : White;
}

void SetBaseColour(QWidget* Edit, const QColor& Colour) {
  QPalette P = Edit->palette();
  P.setColor(QPalette::Base, Colour);
  // The desktop's text colour where it reads on this background (a dark theme's light
  // text does not on yellow or white).
  P.setColor(QPalette::Text, ReadableText(Colour, QApplication::palette(Edit).color(QPalette::Text)));
  Edit->setPalette(P);
}

}  // namespace quorbel
