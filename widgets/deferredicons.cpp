#include "widgets/deferredicons.h"

#include <QtWidgets/qdrawutil.h>

#include <QGroupBox>
#include <QIconEngine>
#include <QImageReader>
#include <QPaintEngine>
#include <QPainter>
#include <QPointer>
#include <QStyleOption>
#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>

namespace quorbel {
namespace {

// Stands for the icon that Make returns and makes it at the first question.
class DeferredEngine : public QIconEngine {
 public:
  explicit DeferredEngine(std::function<QIcon()> Make) : Make(std::move(Make)) {}

  void paint(QPainter* Painter, const QRect& Rect, QIcon::Mode Mode, QIcon::State State) override {
    Real().paint(Painter, Rect, Qt::AlignCenter, Mode, State);
  }
  QSize actualSize(const QSize& Size, QIcon::Mode Mode, QIcon::State State) override {
    return Real().actualSize(Size, Mode, State);
  }
  QPixmap pixmap(const QSize& Size, QIcon::Mode Mode, QIcon::State State) override {
    return Real().pixmap(Size, 1.0, Mode, State);
  }
  QPixmap scaledPixmap(const QSize& Size, QIcon::Mode Mode, QIcon::State State, qreal Scale) override {
    // Size is in device pixels here, QIcon's own call takes it in logical ones.
    return Real().pixmap(Size / Scale, Scale, Mode, State);
  }
  QList<QSize> availableSizes(QIcon::Mode Mode, QIcon::State State) override {
    return Real().availableSizes(Mode, State);
  }
  QString iconName() override { return Real().name(); }
  bool isNull() override { return Real().isNull(); }
  QString key() const override { return QStringLiteral("DeferredEngine"); }
  QIconEngine* clone() const override { return new DeferredEngine(*this); }

 private:
  const QIcon& Real() {
    if (Make) {
      Icon = Make();
      Make = nullptr;
    }
    return Icon;
  }

  std::function<QIcon()> Make;
  QIcon Icon;
};

}  // namespace

TDeferredIconStyle::TDeferredIconStyle(const QString& Key)
    : QProxyStyle(Key),
      Fusion(baseStyle()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0) {}

QIcon TDeferredIconStyle::standardIcon(StandardPixmap Which, const QStyleOption* Option,
                                       const QWidget* Widget) const {
  // The option lives only for this call: the base style is asked with a copy of it, and
  // with the widget while it lives.
  std::shared_ptr<QStyleOption> Copy = Option ? std::make_shared<QStyleOption>(*Option) : nullptr;
  QPointer<const QWidget> Owner(Widget);
  QPointer<QStyle> Base(baseStyle());
  return QIcon(new DeferredEngine([Which, Copy, Owner, Base] {
    return Base ? Base->standardIcon(Which, Copy.get(), Owner.data()) : QIcon();
  }));
}

void TDeferredIconStyle::drawPrimitive(PrimitiveElement Element, const QStyleOption* Option,
                                       QPainter* Painter, const QWidget* Widget) const {
  if (Element == PE_PanelLineEdit && Fusion) return DrawLineEditPanel(Option, Painter, Widget);
  if (Element != PE_FrameGroupBox || !Fusion)
    return QProxyStyle::drawPrimitive(Element, Option, Painter, Widget);
  // Fusion reads this picture through the image reader's search, which loads every image
  // plugin to ask whether it knows the format before the built-in reader gets it.
  if (GroupBoxFrame.isNull()) {
    QImageReader Reader(QStringLiteral(":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png"),
                        "png");
    Reader.setAutoDetectImageFormat(false);
    GroupBoxFrame = QPixmap::fromImage(Reader.read());
    // Another Qt that keeps it elsewhere: the style's own way.
    if (GroupBoxFrame.isNull()) return QProxyStyle::drawPrimitive(Element, Option, Painter, Widget);
  }
  // Where Fusion puts the frame: below the title, or at the top of a box with neither a
  // title nor a check box.
  constexpr int TitleGap = 3;
  const auto* Box = qobject_cast<const QGroupBox*>(Widget);
  const int Top =
      Box && !Box->isCheckable() && Box->title().isEmpty()
          ? TitleGap
          : std::max(baseStyle()->pixelMetric(PM_ExclusiveIndicatorHeight), Option->fontMetrics.height()) +
                TitleGap;
  qDrawBorderPixmap(Painter, Option->rect.adjusted(0, Top, 0, 0), QMargins(6, 6, 6, 6), GroupBoxFrame);
}

namespace {

// The pixels of Rect in Image, row after row.
QByteArray Pixels(const QImage& Image, const QRect& Rect) {
  const qsizetype Row = static_cast<qsizetype>(Rect.width()) * 4;
  QByteArray Bytes(Row * Rect.height(), Qt::Uninitialized);
  const uchar* From =
      Image.constBits() + Rect.top() * Image.bytesPerLine() + static_cast<qsizetype>(Rect.left()) * 4;
  for (int Y = 0; Y < Rect.height(); ++Y, From += Image.bytesPerLine())
    std::memcpy(Bytes.data() + Y * Row, From, static_cast<size_t>(Row));
  return Bytes;
}

}  // namespace

void TDeferredIconStyle::DrawLineEditPanel(const QStyleOption* Option, QPainter* Painter,
                                           const QWidget* Widget) const {
  // Only where the result is a matter of the pixels under the panel alone: a panel drawn
  // whole, straight into a 32-bit image, at whole pixels, with nothing of the painter's own
  // that the style leaves as it finds it (clip, opacity, composition).
  const auto* Frame = qstyleoption_cast<const QStyleOptionFrame*>(Option);
  QPaintEngine* Engine = Painter->paintEngine();
  QPaintDevice* Device = Engine ? Engine->paintDevice() : nullptr;
  auto* Target = Device && Device->devType() == QInternal::Image ? static_cast<QImage*>(Device) : nullptr;
  const QTransform Transform = Painter->deviceTransform();
  const QRect Rect = Option->rect.translated(qRound(Transform.dx()), qRound(Transform.dy()));
  const bool Plain =
      Frame && Target && Target->depth() == 32 && Target->devicePixelRatio() == 1 && Target->isDetached() &&
      Transform.type() <= QTransform::TxTranslate && Transform.dx() == qRound(Transform.dx()) &&
      Transform.dy() == qRound(Transform.dy()) && !Rect.isEmpty() && Target->rect().contains(Rect) &&
      !Painter->hasClipping() && Painter->opacity() == 1 &&
      Painter->compositionMode() == QPainter::CompositionMode_SourceOver &&
      (Engine->systemClip().isEmpty() || QRegion(Rect).subtracted(Engine->systemClip()).isEmpty());
  if (!Plain) return QProxyStyle::drawPrimitive(PE_PanelLineEdit, Option, Painter, Widget);

  const QByteArray Under = Pixels(*Target, Rect);
  const auto Same = [&](const PanelPicture& P) {
    return P.Device == Rect && P.Flags == Option->state && P.Palette == Option->palette.cacheKey() &&
           P.LineWidth == Frame->lineWidth && P.MidLineWidth == Frame->midLineWidth &&
           P.Direction == Option->direction && P.Hints == static_cast<int>(Painter->renderHints()) &&
           P.Under == Under;
  };
  const auto Found = std::find_if(Panels.begin(), Panels.end(), Same);
  if (Found != Panels.end()) {
    const qsizetype Row = static_cast<qsizetype>(Rect.width()) * 4;
    uchar* To =
        Target->bits() + Rect.top() * Target->bytesPerLine() + static_cast<qsizetype>(Rect.left()) * 4;
    for (int Y = 0; Y < Rect.height(); ++Y, To += Target->bytesPerLine())
      std::memcpy(To, Found->Over.constData() + Y * Row, static_cast<size_t>(Row));
    std::rotate(Found, Found + 1, Panels.end());
    return;
  }
  QProxyStyle::drawPrimitive(PE_PanelLineEdit, Option, Painter, Widget);
  // A few line edits, each in a state or two.
  constexpr size_t Kept = 16;
  if (Panels.size() == Kept) Panels.erase(Panels.begin());
  Panels.push_back({Rect, Option->state, Option->palette.cacheKey(), Frame->lineWidth, Frame->midLineWidth,
                    Option->direction, static_cast<int>(Painter->renderHints()), Under,
                    Pixels(*Target, Rect)});
}

}  // namespace quorbel
