#include "widgets/picturebutton.h"

#include <QApplication>
#include <QFile>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOption>
#include <iterator>

// Resources of a static library have to be registered by hand, outside any namespace.
static void InitPictureResources() { Q_INIT_RESOURCE(pictures); }

namespace quorbel {
namespace {

// The scales a picture file is made for. Qt's own "@2x" lookup knows only whole factors and
// would scale the 2x file down on a 1.5 screen, so the engine below picks the file itself.
struct TScale {
  qreal Ratio;
  const char* Suffix;
};
constexpr TScale kScales[] = {{1.0, ""}, {1.5, "@1.5x"}, {2.0, "@2x"}};
constexpr int kScaleCount = static_cast<int>(std::size(kScales));

// PNG through Qt's built-in reader, named outright: a reader left to guess the format first
// loads every image plugin (the SVG one and its library among them) to ask each about the file.
QPixmap ReadPng(const QString& Path) {
  QImageReader Reader(Path, "png");
  Reader.setAutoDetectImageFormat(false);
  return QPixmap::fromImage(Reader.read());
}

class TPictureEngine : public QIconEngine {
 public:
  TPictureEngine(const QString& Name, QSize Size)
      : Base(QStringLiteral(":/pictures/") + Name), Logical(Size), Missing(!QFile::exists(FileName(0))) {}

  void paint(QPainter* Painter, const QRect& Rect, QIcon::Mode Mode, QIcon::State State) override {
    const qreal Ratio = Painter->device()->devicePixelRatio();
    Painter->drawPixmap(Rect, scaledPixmap(Rect.size() * Ratio, Mode, State, Ratio));
  }

  QSize actualSize(const QSize& Size, QIcon::Mode, QIcon::State) override {
    return Fitted(Size, Choose(Size));
  }

  QPixmap pixmap(const QSize& Size, QIcon::Mode Mode, QIcon::State State) override {
    return scaledPixmap(Size, Mode, State, 1.0);
  }

  // Size is in device pixels: the logical size times the screen's scale.
  QPixmap scaledPixmap(const QSize& Size, QIcon::Mode Mode, QIcon::State, qreal) override {
    const int Index = Choose(Size);
    if (Loaded[Index].isNull()) Loaded[Index] = ReadPng(FileName(Index));
    QPixmap Pix = Loaded[Index];
    if (Pix.isNull()) return Pix;
    const QSize Wanted = Fitted(Size, Index);
    if (Pix.size() != Wanted) Pix = Pix.scaled(Wanted, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // Disabled and selected looks come from the style, as for any other icon.
    if (Mode != QIcon::Normal && qobject_cast<QApplication*>(QCoreApplication::instance())) {
      QStyleOption Option;
      Option.palette = QGuiApplication::palette();
      Pix = QApplication::style()->generatedIconPixmap(Mode, Pix, &Option);
    }
    return Pix;
  }

  QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return {Logical}; }
  bool isNull() override { return Missing; }
  QString key() const override { return QStringLiteral("TPictureEngine"); }
  QIconEngine* clone() const override { return new TPictureEngine(*this); }

 private:
  QString FileName(int Index) const {
    return Base + QLatin1String(kScales[Index].Suffix) + QStringLiteral(".png");
  }
  QSize FileSize(int Index) const { return Logical * kScales[Index].Ratio; }

  // The smallest file that covers the request, else the largest there is.
  int Choose(const QSize& Size) const {
    for (int I = 0; I < kScaleCount; ++I) {
      const QSize File = FileSize(I);
      if (File.width() >= Size.width() && File.height() >= Size.height()) return I;
    }
    return kScaleCount - 1;
  }

  // Scaled down to the request, never up: the painter stretches a too small picture.
  QSize Fitted(const QSize& Size, int Index) const {
    const QSize File = FileSize(Index);
    return File.width() > Size.width() || File.height() > Size.height()
               ? File.scaled(Size, Qt::KeepAspectRatio)
               : File;
  }

  QString Base;
  QSize Logical;
  bool Missing;  // asked for at every paint, so looked up once
  QPixmap Loaded[kScaleCount];
};

const char* PictureName(TPicture Kind) {
  switch (Kind) {
    case TPicture::Print:
      return "toolbar/print";
    case TPicture::PrinterSetup:
      return "toolbar/printer-setup";
    case TPicture::Disclaimer:
      return "toolbar/disclaimer";
    case TPicture::Update:
      return "toolbar/update";
    case TPicture::Help:
      return "toolbar/help";
    case TPicture::Exit:
      return "toolbar/exit";
    case TPicture::Application:
      break;
  }
  return "";
}

constexpr QSize kToolbarPicture(20, 20);

}  // namespace

QIcon PictureIcon(const QString& Name, QSize Size) {
  static const bool Registered = (InitPictureResources(), true);
  Q_UNUSED(Registered);
  return QIcon(new TPictureEngine(Name, Size));
}

QPixmap DrawPicture(TPicture Kind, int Size) {
  if (Kind != TPicture::Application) return PictureIcon(Kind).pixmap(QSize(Size, Size), 1.0);
  QPixmap Pix(Size, Size);
  Pix.fill(Qt::transparent);
  QPainter P(&Pix);
  P.setRenderHint(QPainter::Antialiasing);
  const double S = Size;
  switch (Kind) {
    case TPicture::Application: {
      // A house with a coin: loans and mortgages.
      P.setPen(QPen(QColor(40, 60, 100), S / 20));
      P.setBrush(QColor(230, 230, 240));
      QPainterPath House;
      House.moveTo(S * 0.08, S * 0.48);
      House.lineTo(S * 0.46, S * 0.12);
      House.lineTo(S * 0.84, S * 0.48);
      House.lineTo(S * 0.74, S * 0.48);
      House.lineTo(S * 0.74, S * 0.90);
      House.lineTo(S * 0.18, S * 0.90);
      House.lineTo(S * 0.18, S * 0.48);
      House.closeSubpath();
      P.drawPath(House);
      P.setBrush(QColor(40, 90, 170));
      P.drawRect(QRectF(S * 0.38, S * 0.62, S * 0.16, S * 0.28));
      P.setBrush(QColor(250, 200, 30));
      P.setPen(QPen(QColor(150, 100, 0), S / 24));
      P.drawEllipse(QPointF(S * 0.76, S * 0.74), S * 0.20, S * 0.20);
      QFont F(QStringLiteral("Liberation Sans"));
      F.setBold(true);
      F.setPixelSize(static_cast<int>(S * 0.28));
      P.setFont(F);
      P.setPen(QColor(120, 70, 0));
      P.drawText(QRectF(S * 0.56, S * 0.54, S * 0.40, S * 0.40), Qt::AlignCenter, QStringLiteral("$"));
      break;
    }
    default:
      break;
  }
  return Pix;
}

QIcon PictureIcon(TPicture Kind) {
  if (Kind != TPicture::Application) return PictureIcon(QLatin1String(PictureName(Kind)), kToolbarPicture);
  QIcon Own;
  for (int Size : {16, 20, 24, 32, 48}) Own.addPixmap(DrawPicture(Kind, Size));
  return Own;
}

TPictureButton::TPictureButton(TPicture Kind, QWidget* Parent) : QToolButton(Parent), Pic(Kind) {
  setAutoRaise(true);
  setToolButtonStyle(Qt::ToolButtonIconOnly);
  setFixedSize(26, 26);
  setIconSize(kToolbarPicture);
  setIcon(PictureIcon(Kind));
  setFocusPolicy(Qt::NoFocus);
}

}  // namespace quorbel
