// The spread grid for other programs: its texts for the clipboard and its numbers as CSV.
#pragma once

#include <QByteArray>
#include <QString>

#include "engine/modes.h"

namespace quorbel {

class TStringAlignGrid;

// Every cell as the grid shows it, headers included, without its leading blanks: a line
// a row, cells separated by tabs.
QString GridClipboardText(const TStringAlignGrid& Grid);

// The numbers behind the grid as CSV: the corner and the column values, then each row's
// value and its cells, plain (a point, no currency sign or grouping). Empty when Run is
// not complete.
QByteArray GridCsv(const SpreadRun& Run);

// The file name offered for the grid's CSV: the printed chart's title for the mode.
QString GridCsvName(const SpreadRun& Run);

}  // namespace quorbel
