/*
 * Shows one prepared page as a sheet inside a scroll area and keeps its zoom either fixed or
 * fitted to the view. The scroll area holds the state (pages, page number, zoom, mode), and the
 * page widget reads it back each time it paints. Zoom changes end in ApplyZoom, which sizes the
 * widget and so sets the scroll range; the mode decides whether a resize or new pages compute the
 * zoom afresh.
 */
#include "report/qrpreview.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <cmath>

namespace quorbel {

// The white sheet with a thin shadow, drawn at the view's zoom.
class TQRPreview::TPageWidget : public QWidget {
 public:
  explicit TPageWidget(TQRPreview* View) : QWidget(nullptr), Owner(View) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter P(this);
    // The widget is 3 pixels larger than the sheet each way. The shadow is painted first and the
    // sheet covers most of it, leaving strips at the right and bottom.
    const QRect Sheet = rect().adjusted(0, 0, -kShadow, -kShadow);
    P.fillRect(Sheet.translated(kShadow, kShadow), QColor(64, 64, 64));
    P.fillRect(Sheet, Qt::white);
    P.setPen(Qt::black);
    P.drawRect(Sheet.adjusted(0, 0, -1, -1));
    if (const PreparedPages* Pages = Owner->Pages()) {
      P.setRenderHint(QPainter::Antialiasing);
      P.setRenderHint(QPainter::TextAntialiasing);
      // Labels that do not clip to their box could otherwise draw over the shadow.
      P.setClipRect(Sheet);
      DrawPage(P, *Pages, Owner->PageNumber() - 1, Owner->Zoom() / 100.0);
    }
  }

 public:
  static constexpr int kShadow = 3;

 private:
  TQRPreview* Owner;
};

TQRPreview::TQRPreview(QWidget* Parent) : QScrollArea(Parent), PageWidget(new TPageWidget(this)) {
  setBackgroundRole(QPalette::Dark);
  setAlignment(Qt::AlignCenter);
  // The area must not stretch the page to the viewport, as ApplyZoom alone sets its size.
  setWidgetResizable(false);
  setWidget(PageWidget);
  // Scroll bars follow the thumb while it is dragged.
  horizontalScrollBar()->setTracking(true);
  verticalScrollBar()->setTracking(true);
  ApplyZoom(100);
}

QSizeF TQRPreview::PageSize() const {
  // Letter until a chart is shown.
  return Shown ? Shown->PageSize : QSizeF(816, 1056);
}

void TQRPreview::SetPages(const PreparedPages* Pages) {
  Shown = Pages;
  Page = 1;
  // The new pages may have another size, so the widget is resized even when the percentage stays.
  // A fitting mode then works out its own percentage.
  ApplyZoom(ZoomPercent);
  if (Mode == ZoomKind::FitPage) ZoomToFit();
  if (Mode == ZoomKind::FitWidth) ZoomToWidth();
  ScrollHome();
  PageWidget->update();
}

void TQRPreview::SetPageNumber(int Number) {
  if (Number < 1 || Number > PageCount() || Number == Page) return;
  Page = Number;
  PageWidget->update();
  ScrollHome();
}

void TQRPreview::SetZoom(int Percent) {
  Mode = ZoomKind::Explicit;
  ApplyZoom(Percent);
  ScrollHome();
}

void TQRPreview::ZoomToFit() {
  Mode = ZoomKind::FitPage;
  const QSize View = maximumViewportSize();
  const QSizeF Sheet = PageSize();
  // Using 95 rather than 100 leaves a margin around the sheet. A view of 1000 by 800 with an 816
  // by 1056 page gives 116 by width and 72 by height, and the smaller one shows the whole page.
  const int ByWidth = static_cast<int>(std::lround(View.width() / Sheet.width() * 95));
  const int ByHeight = static_cast<int>(std::lround(View.height() / Sheet.height() * 95));
  ApplyZoom(std::min(ByWidth, ByHeight));
  ScrollHome();
}

void TQRPreview::ZoomToWidth() {
  Mode = ZoomKind::FitWidth;
  // This size leaves scroll bars out of account, so the result does not change as they come and
  // go.
  const QSize View = maximumViewportSize();
  ApplyZoom(static_cast<int>(std::lround(View.width() / PageSize().width() * 98)));
  ScrollHome();
}

void TQRPreview::ApplyZoom(int Percent) {
  // A tiny view can round to 0 percent; the floor of 1 keeps the scale above zero.
  ZoomPercent = std::max(1, Percent);
  const QSizeF Sheet = PageSize() * (ZoomPercent / 100.0);
  PageWidget->resize(static_cast<int>(std::ceil(Sheet.width())) + TPageWidget::kShadow,
                     static_cast<int>(std::ceil(Sheet.height())) + TPageWidget::kShadow);
  PageWidget->update();
}

void TQRPreview::ScrollHome() {
  horizontalScrollBar()->setValue(0);
  verticalScrollBar()->setValue(0);
}

int TQRPreview::HorzPos() const { return horizontalScrollBar()->value(); }
int TQRPreview::VertPos() const { return verticalScrollBar()->value(); }
void TQRPreview::SetHorzPos(int Position) { horizontalScrollBar()->setValue(Position); }
void TQRPreview::SetVertPos(int Position) { verticalScrollBar()->setValue(Position); }

void TQRPreview::resizeEvent(QResizeEvent* Event) {
  QScrollArea::resizeEvent(Event);
  // Refitting also scrolls back to the top left; an explicit zoom keeps its percentage.
  if (Mode == ZoomKind::FitPage) ZoomToFit();
  if (Mode == ZoomKind::FitWidth) ZoomToWidth();
}

void TQRPreview::keyPressEvent(QKeyEvent* Event) {
  // Paging and scrolling keys belong to the window, which pages and scrolls by its own
  // steps.
  switch (Event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
      // An ignored key event goes on to the parent widget. Modifiers are not looked at, so
      // Ctrl+Home goes there too.
      Event->ignore();
      return;
    default:
      QScrollArea::keyPressEvent(Event);
  }
}

}  // namespace quorbel
