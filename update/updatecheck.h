// The update check as the main window sees it. The check itself (the wizard, its HTTP
// client over Qt Network and the page's signature check over libcrypto) is a module of its
// own, quorbel_update.so, loaded at the first check, so the program starts without those
// libraries. This header and those it names are the module's interface: its id changes
// with them (widgets/module.h).
#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <exception>
#include <functional>

#include "widgets/msgpresenter.h"

class QWidget;

namespace quorbel {

class TWebFileInfo;

// What the check asks of the window it works for.
struct UpdateHooks {
  // Whether the program may end for an update the user chose to install, asked before it
  // is started (the program's unsaved work dealt with); false: none is started.
  std::function<bool()> MayExit;
  // Ends the program once an update has been started.
  std::function<void()> ExitProgram;
  // The highest sequence number of an information page taken so far, kept between runs,
  // and where a higher one goes (see TWebFileInfo).
  std::function<qint64()> ReadHighestSequence;
  std::function<void(qint64 Sequence)> KeepHighestSequence;
};

class UpdateCheck {
 public:
  virtual ~UpdateCheck() = default;
  // Opens one wizard centred over MainWindow and returns when it has closed.
  virtual void Show(QWidget* MainWindow) = 0;
  // What the check found, held for the rest of the run (for code that links the check).
  virtual TWebFileInfo& WebFileInfo() = 0;
};

using UpdateCheckMaker = UpdateCheck* (*)(const UpdateHooks& Hooks);

// What the module calls of the program, handed to it when it is loaded: the message
// boxes, the hints and the program's error handler, which are the program's own.
struct UpdateHost {
  QMessageBox::StandardButton (*ShowMessage)(QWidget* Parent, const MessageRequest& Request);
  void (*ShowInformation)(QWidget* Parent, const QString& Text);
  void (*SetHint)(QWidget* Control, const QString& Text);
  void (*ReportUnhandledError)(QWidget* Window, std::exception_ptr Error);
};

// What the program takes of the module.
struct UpdateModule {
  UpdateCheckMaker Make = nullptr;
};

inline constexpr char kUpdateModuleFile[] = "quorbel_update.so";

// What the update commands tell when the module is missing or does not load.
extern const char kNoUpdateCheckText[];

// The maker of the update check: the one put in place by UseUpdateCheck, else the module's,
// loaded at the first call from beside the program or, for an installed copy, from its
// library folder. None when the module is missing or does not load; Problem (when given)
// then says why.
UpdateCheckMaker UpdateCheckFactory(QString* Problem = nullptr);
// Makes the update check with Maker from now on (none: no update check) and never looks for
// the module; for programs that link the check themselves.
void UseUpdateCheck(UpdateCheckMaker Maker);
// The module's maker from the first of Folders that holds the module; none, with Problem
// saying why, when none does, it does not load or it was built for another interface.
UpdateCheckMaker LoadUpdateModule(const QStringList& Folders, QString* Problem);

}  // namespace quorbel
