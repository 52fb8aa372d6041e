// The number-text styles appending to an existing text, for callers that put a prefix
// or a suffix around the number and want to build it in one string.
#pragma once

#include <string>

#include "engine/numtext.h"

namespace quorbel::detail {

void AppendGeneral(std::string& Out, long double x, int P, const NumberLocale& Locale);
void AppendFixed(std::string& Out, long double x, int P, int D, const NumberLocale& Locale);
void AppendCurrency(std::string& Out, long double x, int P, int D, const NumberLocale& Locale);

}  // namespace quorbel::detail
