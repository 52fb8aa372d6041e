// Control hints: each control may carry a hint text; the tracker follows the pointer
// and reports the hint of the control under it (or of its nearest parent with one)
// whenever that text changes.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

namespace quorbel {

void SetHint(QWidget* Control, const QString& Text);
QString Hint(const QWidget* Control);
// The hint of Control or of its nearest parent that has one; empty when none has.
QString HintOf(const QWidget* Control);

class THintTracker : public QObject {
  Q_OBJECT

 public:
  // Watches every widget of the application while it lives.
  explicit THintTracker(QObject* Parent = nullptr);
  ~THintTracker() override;

  static THintTracker* Instance();
  QString CurrentHint() const { return Current; }
  // Looks at the control under the pointer again (after a hint was changed).
  void Refresh();

 signals:
  void HintChanged(const QString& LongHint);

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  void Evaluate();

  QPointer<QWidget> UnderPointer;
  QString Current;
  bool Pending = false;
};

}  // namespace quorbel
