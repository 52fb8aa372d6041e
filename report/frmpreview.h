// The print preview window: pages through the prepared chart, zooms, scrolls by keys and
// prints every page on the current printer.
#pragma once

#include <QDialog>
#include <exception>
#include <functional>

#include "report/paymentchart.h"
#include "widgets/guard.h"

class QLabel;
class QPushButton;
class QWidget;

namespace quorbel {

class TQRPreview;

// Thrown by a print action when the user called the printing off (no file chosen): the
// window stays open and nothing is reported.
struct EPrintCancelled {};

class TfrmPreview : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmPreview(QWidget* Parent = nullptr);
  ~TfrmPreview() override;

  // The pages to show from the next show on; nullptr discards them.
  void SetPages(const PreparedPages* Pages);
  // Prints every prepared page on the current printer; may throw.
  void SetPrintAction(std::function<void(const PreparedPages&)> Action);
  // Where a failure of printing goes (it cannot unwind through the event loop).
  void SetErrorHandler(std::function<void(std::exception_ptr)> Handler);

  // Event handlers, public so that the owner and tests can drive them.
  void FormShow();
  void FormActivate();
  void FormClose();
  void FormKeyDown(int Key, Qt::KeyboardModifiers Modifiers);
  // Arrow keys that the focused control did not take; true when handled.
  bool DialogKeyScroll(int Key);

  void bbPrevClick();
  void bbNextClick();
  void bbZoomOutClick();
  void bbZoom100Click();
  void bbZoomInClick();
  void bbPrintClick();
  void bbCloseClick();

  QWidget* Panel1;
  QLabel* Label1;
  QPushButton* bbPrev;
  QPushButton* bbNext;
  QPushButton* bbZoomOut;
  QPushButton* bbZoom100;
  QPushButton* bbZoomIn;
  QPushButton* bbPrint;
  QPushButton* bbClose;
  TQRPreview* QRPreview1;

  static constexpr int kHelpContext = 35;

 public slots:
  void done(int Result) override;

 protected:
  bool event(QEvent* Event) override;
  void showEvent(QShowEvent* Event) override;
  void hideEvent(QHideEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  void SetPageLabel();
  void PlaceRightButtons();
  void ShowPage(int Number);

  std::function<void(const PreparedPages&)> PrintAction;
  // Every handler runs under it; printing failures go to the owner's error handler.
  HandlerGuard Guard{this};
  // The key press being handed up the parent chain, so each press is seen once.
  const QEvent* KeyInFlight = nullptr;
  QObject* KeyReceiver = nullptr;
  bool Filtering = false;
};

}  // namespace quorbel
