// The about window: program name, version, compile date, the maker's copyright line and
// a link to the maker's web site.
#pragma once

#include <QLabel>
#include <QPixmap>

#include "info/infopanel.h"

namespace quorbel {

class TURLLabel;

class TAboutBox : public TInfoDialog {
  Q_OBJECT

 public:
  explicit TAboutBox(QWidget* Parent = nullptr);

  TInfoPanel* Panel1;
  QLabel* Image1;
  QLabel* Label2;
  QLabel* lblVersion;
  QLabel* Label3;
  QLabel* lblCompileDate;
  QLabel* lblCopyright;
  QLabel* lblRights;
  QLabel* Label4;
  QLabel* Label1;
  TURLLabel* UrlLabel1;
  QPushButton* btnClose;

  void FormShow();
  void BtnCloseClick();

 protected:
  void showEvent(QShowEvent* Event) override;
};

// The banner: the maker's name, the product's name and the maker's logo, 300 x 162 window
// pixels, made for a screen of the given scale.
QPixmap DrawBanner(qreal Ratio);

// Opens a fresh about window modally, centred over the main window, and frees it.
void ShowAbout(QWidget* MainWindow);

}  // namespace quorbel
