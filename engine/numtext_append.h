// The number-text styles written in place, for callers that put a prefix or a suffix
// around the number, or write many texts, and want no string built for each.
#pragma once

#include <concepts>
#include <cstddef>
#include <string>
#include <string_view>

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

// A few bytes: a plain loop beats a call to memcpy.
inline char* PutText(char* Out, std::string_view Text) {
  for (const char C : Text) *Out++ = C;
  return Out;
}

}  // namespace quorbel::detail

namespace quorbel {

// How a number is written: a prefix, one of the three number-text styles, a suffix.
struct NumberStyle {
  enum class Kind { General, Fixed, Currency };
  std::string_view Prefix;
  Kind Style;
  int P;  // significant digits
  int D;  // decimals of the fixed and currency styles
  std::string_view Suffix;
};

// Bytes that a text of Style takes at most in Locale, its prefix and suffix included.
inline size_t StyledRoom(const NumberStyle& Style, const NumberLocale& Locale) {
  return Style.Prefix.size() + detail::TextRoom(Locale) + Style.Suffix.size();
}

// Value written in Style at Out, which has StyledRoom() bytes of room; without the
// prefix when Bare. Returns the end of the text. Inline, and a double stays a double:
// the grid's loop writes 77 of these a run.
template <std::floating_point Number>
char* WriteStyled(char* Out, const NumberStyle& Style, Number Value, const NumberLocale& Locale,
                  bool Bare = false) {
  if (!Bare) Out = detail::PutText(Out, Style.Prefix);
  switch (Style.Style) {
    case NumberStyle::Kind::General:
      Out = detail::WriteGeneral(Out, Value, Style.P, Locale);
      break;
    case NumberStyle::Kind::Fixed:
      Out = detail::WriteFixed(Out, Value, Style.P, Style.D, Locale);
      break;
    case NumberStyle::Kind::Currency:
      Out = detail::WriteCurrency(Out, Value, Style.P, Style.D, Locale);
      break;
  }
  return detail::PutText(Out, Style.Suffix);
}

// The same text as a string.
template <std::floating_point Number>
std::string FormatStyled(const NumberStyle& Style, Number Value, const NumberLocale& Locale,
                         bool Bare = false) {
  std::string Out(StyledRoom(Style, Locale), '\0');
  Out.resize(static_cast<size_t>(WriteStyled(Out.data(), Style, Value, Locale, Bare) - Out.data()));
  return Out;
}

}  // namespace quorbel
