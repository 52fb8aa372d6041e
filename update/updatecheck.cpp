/*
 * Finds the maker of the update check once and remembers the outcome, a failure included, in one
 * shared state. UpdateCheckFactory() loads the module at its first call unless UseUpdateCheck()
 * has filled that state before it.
 */
#include "update/updatecheck.h"

#include <QtDebug>

#include "update/updateinterface.h"
#include "widgets/guard.h"
#include "widgets/hints.h"
#include "widgets/module.h"

namespace quorbel {
namespace {

struct MakerState {
  bool Known = false;  // looked for, or put in place
  UpdateCheckMaker Maker = nullptr;
  QString Problem;
};

MakerState& State() {
  static MakerState S;
  return S;
}

// Needs static storage: the module keeps the pointer to this table and calls through it later.
constexpr UpdateHost kUpdateHost{&ShowMessage, &ShowInformation, &SetHint, &ReportUnhandledError};

}  // namespace

const char kNoUpdateCheckText[] =
    "The update check is not available because the program's update module is missing or could not be "
    "loaded.";

UpdateCheckMaker LoadUpdateModule(const QStringList& Folders, QString* Problem) {
  const auto* Module = static_cast<const UpdateModule*>(LoadModule(
      Folders, QString::fromLatin1(kUpdateModuleFile), QUORBEL_UPDATE_INTERFACE, &kUpdateHost, Problem));
  return Module ? Module->Make : nullptr;
}

UpdateCheckMaker UpdateCheckFactory(QString* Problem) {
  MakerState& S = State();
  if (!S.Known) {
    S.Maker = LoadUpdateModule(ModuleFolders(), &S.Problem);
    // Set after a failed load too, so the search and the warning are not repeated and later
    // callers get the stored Problem.
    S.Known = true;
    if (!S.Maker) qWarning().noquote() << "No update check:" << S.Problem;
  }
  if (Problem) *Problem = S.Problem;
  return S.Maker;
}

void UseUpdateCheck(UpdateCheckMaker Maker) {
  MakerState& S = State();
  S.Known = true;
  S.Maker = Maker;
  S.Problem = Maker ? QString() : QStringLiteral("no update check");
}

}  // namespace quorbel
