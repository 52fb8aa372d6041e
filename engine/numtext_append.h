// The number-text styles written in place, for callers that put a prefix or a suffix
// around the number, or write many texts, and want no string built for each.
#pragma once

#include <cstddef>

#include "engine/numtext.h"

namespace quorbel::detail {

// Bytes that any one text of the three styles takes at most in Locale.
size_t TextRoom(const NumberLocale& Locale);

// Each writes its text at Out, which has TextRoom(Locale) bytes of room, and returns the
// end of what it wrote. A double gives the text of the same value as a long double.
char* WriteGeneral(char* Out, double x, int P, const NumberLocale& Locale);
char* WriteGeneral(char* Out, long double x, int P, const NumberLocale& Locale);
char* WriteFixed(char* Out, double x, int P, int D, const NumberLocale& Locale);
char* WriteFixed(char* Out, long double x, int P, int D, const NumberLocale& Locale);
char* WriteCurrency(char* Out, double x, int P, int D, const NumberLocale& Locale);
char* WriteCurrency(char* Out, long double x, int P, int D, const NumberLocale& Locale);

}  // namespace quorbel::detail
