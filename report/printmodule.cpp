// The printer as a module of its own: all the program's code that needs Qt Print Support.
#include "report/printer.h"
#include "report/printinterface.h"
#include "widgets/module.h"

namespace quorbel {
namespace {

constexpr PrintModule kModule{&MakePrinter};

const void* OpenPrinting(const void*) { return &kModule; }

}  // namespace
}  // namespace quorbel

QUORBEL_EXPORT_MODULE(QUORBEL_PRINT_INTERFACE, quorbel::OpenPrinting)
