#include "widgets/deferredicons.h"

#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QStyleOption>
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

TDeferredIconStyle::TDeferredIconStyle(const QString& Key) : QProxyStyle(Key) {}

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

}  // namespace quorbel
