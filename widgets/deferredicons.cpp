#include "widgets/deferredicons.h"

#include <QtWidgets/qdrawutil.h>

#include <QGroupBox>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QPointer>
#include <QStyleOption>
#include <algorithm>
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

}  // namespace quorbel
