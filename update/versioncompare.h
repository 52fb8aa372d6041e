// Version texts as the maker publishes them ("1.6.17") and how two of them compare.
#pragma once

#include <QString>

namespace quorbel {

// The classic text-to-integer conversion: leading blanks skipped, an optional sign, "$",
// "x" or "0x" (either case) for hexadecimal; anything else, an empty text or a value
// outside the signed 32-bit range gives Default.
int StrToIntDef(const QString& Text, int Default);

// True when Candidate is newer than Current. Compares dot-separated numbers one step per
// component of Current; a component that does not convert counts as 0.
bool IsNewerVersion(const QString& Current, const QString& Candidate);

// 1234567 -> "1,234,567".
QString ThousandsText(qint64 Value);

}  // namespace quorbel
