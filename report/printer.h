// The program's printer over Qt Print Support: the print module's content. Programs that
// link it (tests) may use it directly.
#pragma once

#include "report/printerport.h"

namespace quorbel {

PrinterPort* MakePrinter(const QString& DocName, const QPageSize& Paper);

}  // namespace quorbel
