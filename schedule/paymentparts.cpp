/*
 * Draws a ring chart in a widget and picks colours that show up on a given background. SetParts
 * stores the parts and the two texts and asks for a repaint; paintEvent then works everything out
 * afresh from them, the widget's size, font and palette. The part colours come with the parts, so
 * after a palette change the caller has to set parts with new ones from PartColours.
 */
#include "schedule/paymentparts.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "widgets/colours.h"

namespace quorbel {
namespace {

// Graphics beside their background need this contrast to be seen at a glance.
constexpr double kLeastContrast = 3.0;

// Moves the colour away from the background by 12 percent a step until the contrast suffices. The
// limit of 12 steps ends the loop even where that is never reached.
QColor Standing(QColor Colour, const QColor& Background) {
  const bool Dark = Background.lightness() < 128;
  for (int Step = 0; Step < 12 && ContrastRatio(Colour, Background) < kLeastContrast; ++Step)
    Colour = Dark ? Colour.lighter(112) : Colour.darker(112);
  return Colour;
}

}  // namespace

std::array<QColor, 5> PartColours(const QColor& Background) {
  const bool Dark = Background.lightness() < 128;
  const std::array<QColor, 5> Base = {Dark ? QColor(0x56, 0xb4, 0xe9) : QColor(0x00, 0x72, 0xb2),
                                      QColor(0xe6, 0x9f, 0x00), QColor(0x00, 0x9e, 0x73),
                                      QColor(0xd5, 0x5e, 0x00), QColor(0xcc, 0x79, 0xa7)};
  std::array<QColor, 5> Result;
  for (size_t I = 0; I < Base.size(); ++I) Result[I] = Standing(Base[I], Background);
  return Result;
}

TPaymentParts::TPaymentParts(QWidget* Parent) : QWidget(Parent) {
  // Layouts hold the widget at sizeHint(), a square that depends on the font alone, so new parts
  // need a repaint but no new layout.
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TPaymentParts::SetParts(std::vector<Part> Parts, const QString& Centre, const QString& Below) {
  FParts = std::move(Parts);
  FCentre = Centre;
  FBelow = Below;
  update();
}

QSize TPaymentParts::sizeHint() const {
  const int Side = 11 * fontMetrics().height();
  return {Side, Side};
}

QSize TPaymentParts::minimumSizeHint() const {
  const int Side = 8 * fontMetrics().height();
  return {Side, Side};
}

void TPaymentParts::paintEvent(QPaintEvent*) {
  QPainter Painter(this);
  Painter.setRenderHint(QPainter::Antialiasing);
  const QColor Background = palette().color(backgroundRole());
  // Two pixels stay free on each side for the outline, which is drawn half outside the ring's
  // edge.
  const double Side = std::min(width(), height()) - 4;
  if (Side <= 0) return;
  const QPointF Middle(width() / 2.0, height() / 2.0);
  const double Outer = Side / 2, Inner = Outer * 0.62;
  const QRectF OuterBox(Middle.x() - Outer, Middle.y() - Outer, 2 * Outer, 2 * Outer);
  const QRectF InnerBox(Middle.x() - Inner, Middle.y() - Inner, 2 * Inner, 2 * Inner);

  long double Whole = 0;
  int Shown = 0;
  for (const Part& P : FParts)
    if (P.Cents > 0) {
      Whole += P.Cents;
      ++Shown;
    }
  // With nothing to share out there is no ring and no division by zero, but the texts are still
  // drawn.
  if (Whole > 0) {
    // Clockwise from the top; each arc ends where the sum so far does, so they close the ring.
    long double SoFar = 0;
    for (const Part& P : FParts) {
      if (P.Cents <= 0) continue;
      // Qt counts degrees anticlockwise from three o'clock, so 90 is the top and clockwise is
      // downward. Parts of 75000 and 25000 run from 90 to -180 and from -180 to -270, the top
      // again.
      const double From = 90 - static_cast<double>(SoFar / Whole * 360);
      SoFar += P.Cents;
      const double To = 90 - static_cast<double>(SoFar / Whole * 360);
      QPainterPath Arc;
      Arc.arcMoveTo(OuterBox, From);
      Arc.arcTo(OuterBox, From, To - From);
      // Back along the inner circle with the sweep reversed; arcTo adds the straight edge between
      // the circles itself.
      Arc.arcTo(InnerBox, To, From - To);
      Arc.closeSubpath();
      Painter.setBrush(P.Colour);
      // A thin gap between parts, in the background's colour.
      Painter.setPen(Shown > 1 ? QPen(Background, 2) : QPen(Qt::NoPen));
      Painter.drawPath(Arc);
    }
  }

  // The whole inside, as large as fits the hole.
  const QColor Text = palette().color(foregroundRole());
  QFont Bold = font();
  Bold.setBold(true);
  const double Room = Inner * 1.7;
  const auto Shrink = [Room](QFont& Font, const QString& Words) {
    for (int Step = 0; Step < 24 && QFontMetricsF(Font).horizontalAdvance(Words) > Room; ++Step) {
      // pointSizeF() is -1 for a font sized in pixels, which is then shrunk by pixels instead.
      if (Font.pointSizeF() > 0) {
        if (Font.pointSizeF() <= 6) break;
        Font.setPointSizeF(Font.pointSizeF() - 0.5);
      } else {
        if (Font.pixelSize() <= 8) break;
        Font.setPixelSize(Font.pixelSize() - 1);
      }
    }
  };
  Shrink(Bold, FCentre);
  QFont Small = font();
  Shrink(Small, FBelow);
  const QFontMetricsF Big(Bold), Little(Small);
  const double Height = Big.height() + (FBelow.isEmpty() ? 0 : Little.height());
  Painter.setPen(Text);
  Painter.setFont(Bold);
  const QRectF Top(Middle.x() - Room / 2, Middle.y() - Height / 2, Room, Big.height());
  Painter.drawText(Top, Qt::AlignCenter, FCentre);
  if (!FBelow.isEmpty()) {
    Painter.setFont(Small);
    Painter.drawText(QRectF(Top.left(), Top.bottom(), Room, Little.height()), Qt::AlignCenter, FBelow);
  }
}

}  // namespace quorbel
