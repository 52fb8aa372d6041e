#include "info/infopanel.h"

#include <QCloseEvent>
#include <QPainter>
#include <QPainterPath>

namespace quorbel {
namespace {

QIcon CheckGlyph() {
  QPixmap Pix(16, 16);
  Pix.fill(Qt::transparent);
  QPainter P(&Pix);
  P.setRenderHint(QPainter::Antialiasing);
  P.setPen(QPen(QColor(0, 128, 0), 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  QPainterPath Path;
  Path.moveTo(2.5, 8.5);
  Path.lineTo(6.5, 12.5);
  Path.lineTo(13.5, 3.5);
  P.drawPath(Path);
  return QIcon(Pix);
}

}  // namespace

TInfoPanel::TInfoPanel(QWidget* Parent) : QFrame(Parent) {
  setAutoFillBackground(true);
  QPalette Pal = palette();
  Pal.setColor(QPalette::Window, Qt::white);
  setPalette(Pal);
}

void TInfoPanel::paintEvent(QPaintEvent* Event) {
  QFrame::paintEvent(Event);
  QPainter P(this);
  const QColor Shadow(128, 128, 128);
  const QColor Light(Qt::white);
  const QColor Face = palette().color(QPalette::Button);
  const QRect R = rect();
  // Outer lowered bevel: shadow at the top left, light at the bottom right.
  P.setPen(Shadow);
  P.drawLine(R.topLeft(), R.topRight());
  P.drawLine(R.topLeft(), R.bottomLeft());
  P.setPen(Light);
  P.drawLine(R.bottomLeft(), R.bottomRight());
  P.drawLine(R.topRight(), R.bottomRight());
  // Inner raised bevel: light (button face on white would vanish) at the top left,
  // shadow at the bottom right.
  const QRect I = R.adjusted(1, 1, -1, -1);
  P.setPen(Face);
  P.drawLine(I.topLeft(), I.topRight());
  P.drawLine(I.topLeft(), I.bottomLeft());
  P.setPen(Shadow);
  P.drawLine(I.bottomLeft(), I.bottomRight());
  P.drawLine(I.topRight(), I.bottomRight());
}

QPushButton* MakeOkButton(const QString& Caption, QWidget* Parent) {
  auto* Button = new QPushButton(CheckGlyph(), Caption, Parent);
  Button->setObjectName(QStringLiteral("btnClose"));
  Button->setAutoDefault(true);
  Button->setDefault(true);
  Button->setFocusPolicy(Qt::StrongFocus);
  return Button;
}

QFont ArialPixels(int Pixels, bool Bold) {
  QFont F(QStringLiteral("Arial"));
  F.setPixelSize(Pixels);
  F.setBold(Bold);
  return F;
}

TInfoDialog::TInfoDialog(QWidget* Parent)
    : QDialog(Parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setModal(true);
  setSizeGripEnabled(false);
  setFont(ArialPixels(11));
}

void TInfoDialog::CloseByButton() {
  MayClose = true;
  accept();
}

void TInfoDialog::reject() {
  // Escape and every other way of cancelling do nothing: only OK closes.
  if (MayClose) QDialog::reject();
}

void TInfoDialog::closeEvent(QCloseEvent* Event) {
  if (MayClose)
    QDialog::closeEvent(Event);
  else
    Event->ignore();
}

void PlaceOver(QWidget* Window, QWidget* MainWindow) {
  if (!Window || !MainWindow) return;
  // The new window's frame is not known before it is shown, so its client area is
  // centred; the frame then sits centred up to the title bar's height.
  const QRect Main = MainWindow->frameGeometry();
  const QSize Own = Window->size();
  Window->setGeometry(Main.left() + (Main.width() - Own.width()) / 2,
                      Main.top() + (Main.height() - Own.height()) / 2, Own.width(), Own.height());
}

}  // namespace quorbel
