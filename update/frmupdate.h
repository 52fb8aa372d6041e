// The update wizard: shows the running version, asks the maker's site for the newest one
// and offers to fetch it when it is newer.
#pragma once

#include <QDialog>
#include <QFrame>

#include "update/updatecheck.h"
#include "update/versioncompare.h"
#include "update/webfileinfo.h"
#include "widgets/guard.h"

class QLabel;
class QPushButton;

namespace quorbel {

class TfrmUpdate : public QDialog {
  Q_OBJECT

 public:
  // WebFileInfo belongs to the main window and outlives every wizard.
  explicit TfrmUpdate(TWebFileInfo& WebFileInfo, QWidget* Parent = nullptr);

  QFrame* Panel1;
  QLabel* Image1;
  QLabel* Label7;
  QLabel* Label1;
  QLabel* lblApplicationName;
  QLabel* Label2;
  QLabel* lblDeveloper;
  QLabel* Label8;
  QLabel* lblCurrentVersion;
  QLabel* Label10;
  QLabel* lblCurrentCompileDate;
  QLabel* lblUpdateStatus;
  QLabel* Label4;
  QLabel* lblVersion;
  QLabel* Label3;
  QLabel* lblDate;
  QPushButton* btnRetrieveUpdate;
  QPushButton* btnClose;

  void FormCreate();
  // Runs the check; called once, on the first activation.
  void CheckUpdate();
  bool IsUpdateAvailable() const;
  void RetrieveUpdate();
  void CloseUpdateCenter();
  void FormClose(QCloseEvent* Event);

 protected:
  bool event(QEvent* Event) override;
  void showEvent(QShowEvent* Event) override;
  void closeEvent(QCloseEvent* Event) override;
  // Escape lands here and closes the wizard as the Close button does; the window system's
  // close request (there is no close box) does not.
  void reject() override;

 private:
  void FirstActivation();
  TWebFileInfo& WebFileInfo;
  // Every handler of the wizard runs under it.
  HandlerGuard Guard{this};
  bool Checked = false;
  bool Closing = false;
};

// Opens one wizard centred over MainWindow and returns when it has closed.
void ShowUpdate(QWidget* MainWindow, TWebFileInfo& WebFileInfo);

// The update check: one TWebFileInfo with the hooks in place, and its wizard. What the
// update module makes; programs that link the check use it with UseUpdateCheck.
UpdateCheck* MakeUpdateCheck(const UpdateHooks& Hooks);

}  // namespace quorbel
