// A dark desktop palette, as a dark theme hands it to every program (light text on dark
// windows, fields and buttons), and a measure of how well drawn text reads.
#pragma once

#include <QApplication>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QPalette>
#include <QRect>
#include <algorithm>

#include "widgets/colours.h"

namespace quorbel::testing {

inline QPalette DarkPalette() {
  QPalette P;
  const QColor Window(53, 53, 53), Base(35, 35, 35), Text(235, 235, 235);
  P.setColor(QPalette::Window, Window);
  P.setColor(QPalette::WindowText, Text);
  P.setColor(QPalette::Base, Base);
  P.setColor(QPalette::AlternateBase, Window);
  P.setColor(QPalette::Text, Text);
  P.setColor(QPalette::PlaceholderText, QColor(150, 150, 150));
  P.setColor(QPalette::Button, Window);
  P.setColor(QPalette::ButtonText, Text);
  P.setColor(QPalette::BrightText, Qt::white);
  P.setColor(QPalette::Light, QColor(90, 90, 90));
  P.setColor(QPalette::Midlight, QColor(70, 70, 70));
  P.setColor(QPalette::Mid, QColor(45, 45, 45));
  P.setColor(QPalette::Dark, QColor(25, 25, 25));
  P.setColor(QPalette::Shadow, Qt::black);
  P.setColor(QPalette::Highlight, QColor(42, 130, 218));
  P.setColor(QPalette::HighlightedText, Qt::white);
  P.setColor(QPalette::ToolTipBase, Window);
  P.setColor(QPalette::ToolTipText, Text);
  P.setColor(QPalette::Link, QColor(90, 160, 240));
  P.setColor(QPalette::Disabled, QPalette::Text, QColor(120, 120, 120));
  P.setColor(QPalette::Disabled, QPalette::WindowText, QColor(120, 120, 120));
  P.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(120, 120, 120));
  return P;
}

// The contrast between the background of Area (its most frequent colour) and the pixel
// that stands out most from it: how well whatever is drawn there reads.
inline double DrawnContrast(const QImage& Image, const QRect& Area) {
  QHash<QRgb, int> Count;
  const QRect Inside = Area & Image.rect();
  for (int Y = Inside.top(); Y <= Inside.bottom(); ++Y)
    for (int X = Inside.left(); X <= Inside.right(); ++X) ++Count[Image.pixel(X, Y)];
  QRgb Back = 0;
  int Most = -1;
  for (auto It = Count.cbegin(); It != Count.cend(); ++It)
    if (It.value() > Most) {
      Most = It.value();
      Back = It.key();
    }
  double Best = 1;
  for (auto It = Count.cbegin(); It != Count.cend(); ++It)
    Best = std::max(Best, ContrastRatio(QColor(Back), QColor(It.key())));
  return Best;
}

// The application's palette for as long as it lives.
struct ApplicationPalette {
  QPalette Saved;
  explicit ApplicationPalette(const QPalette& P) : Saved(QApplication::palette()) {
    QApplication::setPalette(P);
  }
  ~ApplicationPalette() { QApplication::setPalette(Saved); }
};

}  // namespace quorbel::testing
