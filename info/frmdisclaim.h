// The disclaimer window: the calculations come without warranty.
#pragma once

#include <QLabel>

#include "info/infopanel.h"

namespace quorbel {

class TfrmDisclaim : public TInfoDialog {
  Q_OBJECT

 public:
  explicit TfrmDisclaim(QWidget* Parent = nullptr);

  TInfoPanel* Panel1;
  QLabel* Label3;
  QLabel* Label10;
  QLabel* Label12;
  QPushButton* btnClose;

  void BtnCloseClick();
};

// Opens a fresh disclaimer window modally, centred over the main window, and frees it.
void ShowDisclaim(QWidget* MainWindow);

}  // namespace quorbel
