// The update check as a module of its own. The program's code it uses comes through the
// table the program hands over when it loads the module: these definitions forward to it.
#include "update/frmupdate.h"
#include "update/updatecheck.h"
#include "update/updateinterface.h"
#include "widgets/guard.h"
#include "widgets/hints.h"
#include "widgets/module.h"
#include "widgets/msgpresenter.h"

namespace quorbel {
namespace {

const UpdateHost* Host = nullptr;
constexpr UpdateModule kModule{&MakeUpdateCheck};

const void* OpenUpdateCheck(const void* Program) {
  Host = static_cast<const UpdateHost*>(Program);
  return &kModule;
}

}  // namespace

QMessageBox::StandardButton ShowMessage(QWidget* Parent, const MessageRequest& Request) {
  return Host->ShowMessage(Parent, Request);
}
void ShowInformation(QWidget* Parent, const QString& Text) { Host->ShowInformation(Parent, Text); }
void SetHint(QWidget* Control, const QString& Text) { Host->SetHint(Control, Text); }
void ReportUnhandledError(QWidget* Window, std::exception_ptr Error) noexcept {
  Host->ReportUnhandledError(Window, Error);
}

}  // namespace quorbel

QUORBEL_EXPORT_MODULE(QUORBEL_UPDATE_INTERFACE, quorbel::OpenUpdateCheck)
