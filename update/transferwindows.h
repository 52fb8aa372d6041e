// The update client's own windows: the wait window of a page fetch, the progress window
// of a download and the read-me viewer.
#pragma once

#include <QDialog>
#include <QFont>
#include <QString>

class QLabel;
class QProgressBar;

namespace quorbel {

// Arial 11 pixels, the font of every window of the update client.
QFont UpdateUIFont();

// A window that stands for a running transfer: top-level and application-modal, no close
// box, and neither Escape, its Cancel button nor closing it hides it; each asks for the
// transfer to be cancelled instead.
class TTransferWindow : public QDialog {
  Q_OBJECT

 public:
  explicit TTransferWindow(QWidget* Parent);
  void reject() override;

 signals:
  void CancelRequested();

 protected:
  void closeEvent(QCloseEvent* Event) override;
};

class TWaitWindow : public TTransferWindow {
  Q_OBJECT

 public:
  TWaitWindow(QWidget* Parent, const QString& Text);
};

class TProgressWindow : public TTransferWindow {
  Q_OBJECT

 public:
  TProgressWindow(QWidget* Parent, const QString& Text);
  // Total < 1: the size is not known.
  void Show(qint64 Received, qint64 Total);

 private:
  QProgressBar* Bar;
  QLabel* Bytes;
};

class TReadMeWindow : public QDialog {
  Q_OBJECT

 public:
  TReadMeWindow(QWidget* Parent, const QString& Text);
};

}  // namespace quorbel
