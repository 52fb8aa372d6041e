#include "widgets/picturebutton.h"

#include <QApplication>
#include <QFile>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <utility>

// Resources of a static library have to be registered by hand, outside any namespace.
static void InitPictureResources() { Q_INIT_RESOURCE(pictures); }
static void InitIconResources() { Q_INIT_RESOURCE(icons); }

namespace quorbel {
namespace {

// PNG through Qt's built-in reader, named outright: a reader left to guess the format first
// loads every image plugin (the SVG one and its library among them) to ask each about the file.
QPixmap ReadPng(const QString& Path) {
  QImageReader Reader(Path, "png");
  Reader.setAutoDetectImageFormat(false);
  return QPixmap::fromImage(Reader.read());
}

// One file of a picture and the device pixels it is drawn for.
struct PictureFile {
  QString Path;
  QSize Pixels;
};

// A picture made of files for several sizes or scales, smallest first. A file is read the
// first time a pixmap it suits is asked for, never before (QIcon::addFile reads at once).
class PictureEngine : public QIconEngine {
 public:
  PictureEngine(QList<PictureFile> Files, QList<QSize> Sizes)
      : Files(std::move(Files)),
        Sizes(std::move(Sizes)),
        Loaded(this->Files.size()),
        Missing(this->Files.isEmpty() || !QFile::exists(this->Files.front().Path)) {}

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
    if (Missing) return {};
    const int Index = Choose(Size);
    if (Loaded[Index].isNull()) Loaded[Index] = ReadPng(Files[Index].Path);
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

  QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return Sizes; }
  bool isNull() override { return Missing; }
  QString key() const override { return QStringLiteral("PictureEngine"); }
  QIconEngine* clone() const override { return new PictureEngine(*this); }

 private:
  // The smallest file that covers the request, else the largest there is.
  int Choose(const QSize& Size) const {
    for (int I = 0; I < Files.size(); ++I) {
      const QSize File = Files[I].Pixels;
      if (File.width() >= Size.width() && File.height() >= Size.height()) return I;
    }
    return static_cast<int>(Files.size()) - 1;
  }

  // Scaled down to the request, never up: the painter stretches a too small picture.
  QSize Fitted(const QSize& Size, int Index) const {
    const QSize File = Files[Index].Pixels;
    return File.width() > Size.width() || File.height() > Size.height()
               ? File.scaled(Size, Qt::KeepAspectRatio)
               : File;
  }

  QList<PictureFile> Files;
  QList<QSize> Sizes;
  QList<QPixmap> Loaded;
  bool Missing;  // asked for at every paint, so looked up once
};

// The scales a picture file is made for. Qt's own "@2x" lookup knows only whole factors and
// would scale the 2x file down on a 1.5 screen, so the engine picks the file itself.
struct PictureScale {
  qreal Ratio;
  const char* Suffix;
};
constexpr PictureScale kScales[] = {{1.0, ""}, {1.5, "@1.5x"}, {2.0, "@2x"}};

const char* PictureName(ToolbarPicture Kind) {
  switch (Kind) {
    case ToolbarPicture::Print:
      return "toolbar/print";
    case ToolbarPicture::PrinterSetup:
      return "toolbar/printer-setup";
    case ToolbarPicture::Disclaimer:
      return "toolbar/disclaimer";
    case ToolbarPicture::Update:
      return "toolbar/update";
    case ToolbarPicture::Help:
      return "toolbar/help";
    case ToolbarPicture::Exit:
      return "toolbar/exit";
    case ToolbarPicture::Schedule:
      return "toolbar/schedule";
  }
  return "";
}

constexpr QSize kToolbarPicture(20, 20);

}  // namespace

QIcon PictureIcon(const QString& Name, QSize Size) {
  static const bool Registered = (InitPictureResources(), true);
  Q_UNUSED(Registered);
  QList<PictureFile> Files;
  for (const PictureScale& Scale : kScales)
    Files.append({QStringLiteral(":/pictures/") + Name + QLatin1String(Scale.Suffix) + QStringLiteral(".png"),
                  Size * Scale.Ratio});
  return QIcon(new PictureEngine(std::move(Files), {Size}));
}

QIcon PictureIcon(ToolbarPicture Kind) {
  return PictureIcon(QLatin1String(PictureName(Kind)), kToolbarPicture);
}

QPixmap DrawPicture(ToolbarPicture Kind, int Size) {
  return PictureIcon(Kind).pixmap(QSize(Size, Size), 1.0);
}

QIcon ApplicationIcon() {
  static const bool Registered = (InitIconResources(), true);
  Q_UNUSED(Registered);
  // The small sizes are drawn for their own pixel grid: no size is a blurred copy of another.
  QList<PictureFile> Files;
  QList<QSize> Sizes;
  for (int Size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    Files.append({QStringLiteral(":/icons/quorbel-%1.png").arg(Size), QSize(Size, Size)});
    Sizes.append(QSize(Size, Size));
  }
  return QIcon(new PictureEngine(std::move(Files), std::move(Sizes)));
}

TPictureButton::TPictureButton(ToolbarPicture Kind, QWidget* Parent) : QToolButton(Parent), Pic(Kind) {
  setAutoRaise(true);
  setToolButtonStyle(Qt::ToolButtonIconOnly);
  setFixedSize(26, 26);
  setIconSize(kToolbarPicture);
  setIcon(PictureIcon(Kind));
  setFocusPolicy(Qt::NoFocus);
}

}  // namespace quorbel
