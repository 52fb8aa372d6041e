#include "widgets/picturebutton.h"

#include <QPainter>
#include <QPainterPath>

namespace quorbel {
namespace {

const char* ThemeName(TPicture Kind) {
  switch (Kind) {
    case TPicture::Print:
      return "document-print";
    case TPicture::PrinterSetup:
      return "document-page-setup";
    case TPicture::Disclaimer:
      return "dialog-warning";
    case TPicture::Update:
      return "system-software-update";
    case TPicture::Help:
      return "help-contents";
    case TPicture::Exit:
      return "application-exit";
  }
  return "";
}

void DrawPrinter(QPainter& P, double S) {
  P.setPen(QPen(QColor(60, 60, 60), S / 24));
  P.setBrush(Qt::white);
  P.drawRect(QRectF(S * 0.28, S * 0.10, S * 0.44, S * 0.30));  // paper in
  P.setBrush(QColor(150, 155, 165));
  P.drawRoundedRect(QRectF(S * 0.10, S * 0.38, S * 0.80, S * 0.32), S * 0.06, S * 0.06);
  P.setBrush(Qt::white);
  P.drawRect(QRectF(S * 0.26, S * 0.60, S * 0.48, S * 0.30));  // paper out
  P.setPen(QPen(QColor(120, 120, 120), S / 32));
  P.drawLine(QPointF(S * 0.32, S * 0.70), QPointF(S * 0.68, S * 0.70));
  P.drawLine(QPointF(S * 0.32, S * 0.79), QPointF(S * 0.62, S * 0.79));
  P.setPen(Qt::NoPen);
  P.setBrush(QColor(40, 200, 60));
  P.drawEllipse(QPointF(S * 0.78, S * 0.48), S * 0.04, S * 0.04);
}

}  // namespace

QPixmap DrawPicture(TPicture Kind, int Size) {
  QPixmap Pix(Size, Size);
  Pix.fill(Qt::transparent);
  QPainter P(&Pix);
  P.setRenderHint(QPainter::Antialiasing);
  const double S = Size;
  switch (Kind) {
    case TPicture::Print:
      DrawPrinter(P, S);
      break;
    case TPicture::PrinterSetup: {
      DrawPrinter(P, S * 0.8);
      // A small spanner-like check mark for the settings.
      P.setPen(QPen(QColor(30, 90, 200), S / 9, Qt::SolidLine, Qt::RoundCap));
      P.drawLine(QPointF(S * 0.62, S * 0.92), QPointF(S * 0.90, S * 0.62));
      P.setBrush(QColor(30, 90, 200));
      P.setPen(Qt::NoPen);
      P.drawEllipse(QPointF(S * 0.90, S * 0.62), S * 0.09, S * 0.09);
      break;
    }
    case TPicture::Disclaimer: {
      QPainterPath Tri;
      Tri.moveTo(S * 0.5, S * 0.08);
      Tri.lineTo(S * 0.94, S * 0.88);
      Tri.lineTo(S * 0.06, S * 0.88);
      Tri.closeSubpath();
      P.setPen(QPen(QColor(120, 80, 0), S / 24));
      P.setBrush(QColor(255, 205, 40));
      P.drawPath(Tri);
      P.setPen(Qt::NoPen);
      P.setBrush(Qt::black);
      P.drawRoundedRect(QRectF(S * 0.45, S * 0.33, S * 0.10, S * 0.32), S * 0.04, S * 0.04);
      P.drawEllipse(QPointF(S * 0.5, S * 0.76), S * 0.06, S * 0.06);
      break;
    }
    case TPicture::Update: {
      P.setPen(QPen(QColor(20, 90, 40), S / 24));
      P.setBrush(QColor(70, 170, 230));
      P.drawEllipse(QRectF(S * 0.08, S * 0.08, S * 0.84, S * 0.84));
      P.setPen(QPen(QColor(255, 255, 255, 180), S / 28));
      P.setBrush(Qt::NoBrush);
      P.drawEllipse(QRectF(S * 0.30, S * 0.08, S * 0.40, S * 0.84));
      P.drawLine(QPointF(S * 0.08, S * 0.5), QPointF(S * 0.92, S * 0.5));
      // Down arrow: fetch the newer version.
      QPainterPath Arrow;
      Arrow.moveTo(S * 0.40, S * 0.30);
      Arrow.lineTo(S * 0.60, S * 0.30);
      Arrow.lineTo(S * 0.60, S * 0.55);
      Arrow.lineTo(S * 0.74, S * 0.55);
      Arrow.lineTo(S * 0.50, S * 0.86);
      Arrow.lineTo(S * 0.26, S * 0.55);
      Arrow.lineTo(S * 0.40, S * 0.55);
      Arrow.closeSubpath();
      P.setPen(QPen(QColor(0, 80, 0), S / 28));
      P.setBrush(QColor(60, 210, 80));
      P.drawPath(Arrow);
      break;
    }
    case TPicture::Help: {
      P.setPen(QPen(QColor(20, 60, 150), S / 24));
      P.setBrush(QColor(60, 120, 220));
      P.drawEllipse(QRectF(S * 0.08, S * 0.08, S * 0.84, S * 0.84));
      QFont F(QStringLiteral("Liberation Sans"));
      F.setBold(true);
      F.setPixelSize(static_cast<int>(S * 0.66));
      P.setFont(F);
      P.setPen(Qt::white);
      P.drawText(QRectF(0, 0, S, S * 1.02), Qt::AlignCenter, QStringLiteral("?"));
      break;
    }
    case TPicture::Exit: {
      P.setPen(QPen(QColor(90, 50, 20), S / 24));
      P.setBrush(QColor(170, 110, 60));
      P.drawRect(QRectF(S * 0.16, S * 0.08, S * 0.46, S * 0.84));  // door
      P.setBrush(QColor(240, 210, 80));
      P.setPen(Qt::NoPen);
      P.drawEllipse(QPointF(S * 0.52, S * 0.52), S * 0.04, S * 0.04);
      P.setPen(QPen(QColor(200, 30, 30), S / 9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      P.drawLine(QPointF(S * 0.50, S * 0.50), QPointF(S * 0.90, S * 0.50));
      P.drawLine(QPointF(S * 0.76, S * 0.36), QPointF(S * 0.90, S * 0.50));
      P.drawLine(QPointF(S * 0.76, S * 0.64), QPointF(S * 0.90, S * 0.50));
      break;
    }
  }
  return Pix;
}

QIcon PictureIcon(TPicture Kind) {
  QIcon Own;
  for (int Size : {16, 20, 24, 32, 48}) Own.addPixmap(DrawPicture(Kind, Size));
  return QIcon::fromTheme(QString::fromLatin1(ThemeName(Kind)), Own);
}

TPictureButton::TPictureButton(TPicture Kind, QWidget* Parent) : QToolButton(Parent), Pic(Kind) {
  setAutoRaise(true);
  setToolButtonStyle(Qt::ToolButtonIconOnly);
  setFixedSize(26, 26);
  setIconSize(QSize(20, 20));
  setIcon(PictureIcon(Kind));
  setFocusPolicy(Qt::NoFocus);
}

}  // namespace quorbel
