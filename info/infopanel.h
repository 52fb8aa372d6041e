// Pieces the information windows share: the white bevelled panel, the OK button, the
// fixed fonts, and the placement over the main window.
#pragma once

#include <QDialog>
#include <QFrame>
#include <QPushButton>

#include "widgets/guard.h"

namespace quorbel {

// A white panel framed by a lowered outer and a raised inner bevel.
class TInfoPanel : public QFrame {
  Q_OBJECT

 public:
  explicit TInfoPanel(QWidget* Parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* Event) override;
};

// A push button with our check-mark glyph left of the caption.
QPushButton* MakeOkButton(const QString& Caption, QWidget* Parent);

// Arial at the given character height in pixels, never rescaled.
QFont ArialPixels(int Pixels, bool Bold = false);

// A modal information window that only its own OK button closes: no title-bar buttons,
// Escape and the window manager's close are ignored.
class TInfoDialog : public QDialog {
  Q_OBJECT

 public:
  explicit TInfoDialog(QWidget* Parent = nullptr);

  // Closes the window, ending its modal run.
  void CloseByButton();

 public slots:
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* Event) override;

  // Every handler of the window runs under it.
  HandlerGuard Guard{this};

 private:
  bool MayClose = false;
};

// Centres Window over the main window's bounds on the screen (no-op without one).
void PlaceOver(QWidget* Window, QWidget* MainWindow);

}  // namespace quorbel
