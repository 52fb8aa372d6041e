/*
 * Finds the function that makes the printer and remembers it, with any problem, in one state
 * shared by PrinterPortMaker and UsePrinters; LoadPrintModule itself leaves that state alone.
 */
#include "report/printerport.h"

#include <QtDebug>

#include "report/printinterface.h"
#include "widgets/module.h"

namespace quorbel {
namespace {

struct MakerState {
  bool Known = false;  // looked for, or put in place
  PrinterMaker Maker = nullptr;
  QString Problem;
};

MakerState& State() {
  static MakerState S;
  return S;
}

}  // namespace

PrinterMaker LoadPrintModule(const QStringList& Folders, QString* Problem) {
  const auto* Module = static_cast<const PrintModule*>(
      LoadModule(Folders, QString::fromLatin1(kPrintModuleFile), QUORBEL_PRINT_INTERFACE, nullptr, Problem));
  return Module ? Module->Make : nullptr;
}

PrinterMaker PrinterPortMaker(QString* Problem) {
  MakerState& S = State();
  // Known is set after a failed load too, so the search and its warning happen once, and later
  // calls repeat the stored problem.
  if (!S.Known) {
    S.Maker = LoadPrintModule(ModuleFolders(), &S.Problem);
    S.Known = true;
    if (!S.Maker) qWarning().noquote() << "No printing:" << S.Problem;
  }
  if (Problem) *Problem = S.Problem;
  return S.Maker;
}

void UsePrinters(PrinterMaker Maker) {
  MakerState& S = State();
  S.Known = true;
  S.Maker = Maker;
  S.Problem = Maker ? QString() : QStringLiteral("no printing");
}

}  // namespace quorbel
