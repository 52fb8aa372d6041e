#include "widgets/hints.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QWidget>

namespace quorbel {
namespace {

constexpr const char* kHintProperty = "quorbelHint";
THintTracker* TheTracker = nullptr;

}  // namespace

void SetHint(QWidget* Control, const QString& Text) {
  if (!Control) return;
  if (Control->property(kHintProperty).toString() == Text && Control->property(kHintProperty).isValid())
    return;
  Control->setProperty(kHintProperty, Text);
  // The hint says what the control is for; assistive technology reads it as well.
  Control->setAccessibleDescription(Text.trimmed());
  if (TheTracker) TheTracker->Refresh();
}

QString Hint(const QWidget* Control) {
  return Control ? Control->property(kHintProperty).toString() : QString();
}

QString HintOf(const QWidget* Control) {
  for (const QWidget* W = Control; W; W = W->parentWidget()) {
    const QString Text = Hint(W);
    if (!Text.isEmpty()) return Text;
    if (W->isWindow()) break;
  }
  return QString();
}

THintTracker::THintTracker(QObject* Parent) : QObject(Parent) {
  TheTracker = this;
  qApp->installEventFilter(this);
}

THintTracker::~THintTracker() {
  if (TheTracker == this) TheTracker = nullptr;
}

THintTracker* THintTracker::Instance() { return TheTracker; }

void THintTracker::Refresh() {
  if (Pending) return;
  Pending = true;
  // Looked at once the current event is done, so a handler that sets a hint on the
  // move that reached it is seen at once.
  QMetaObject::invokeMethod(this, &THintTracker::Evaluate, Qt::QueuedConnection);
}

bool THintTracker::eventFilter(QObject* Watched, QEvent* Event) {
  switch (Event->type()) {
    case QEvent::MouseMove:
      // Mouse moves go to the innermost control under the pointer (enter and hover
      // events also reach its parents).
      if (Watched->isWidgetType()) {
        UnderPointer = static_cast<QWidget*>(Watched);
        Refresh();
      }
      break;
    case QEvent::Enter:
      // Enter events run from the outermost control to the innermost; they alone tell
      // that the pointer is over the window again when a message box closes under it.
      if (Watched->isWidgetType()) {
        auto* W = static_cast<QWidget*>(Watched);
        if (!UnderPointer || UnderPointer->isAncestorOf(W)) {
          UnderPointer = W;
          Refresh();
        }
      }
      break;
    case QEvent::Leave:
      if (Watched->isWidgetType() && static_cast<QWidget*>(Watched)->isWindow() && UnderPointer &&
          UnderPointer->window() == Watched) {
        UnderPointer = nullptr;
        Refresh();
      }
      break;
    default:
      break;
  }
  return false;
}

void THintTracker::Evaluate() {
  Pending = false;
  QString Text = HintOf(UnderPointer);
  // Only the long part of a "short|long" hint is shown.
  const int Bar = Text.indexOf(QLatin1Char('|'));
  if (Bar >= 0) Text = Text.mid(Bar + 1);
  if (Text == Current) return;
  Current = Text;
  emit HintChanged(Text);
}

}  // namespace quorbel
