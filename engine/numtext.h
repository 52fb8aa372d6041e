// Number texts for the grid, the report and the settings file, and the text-to-number
// conversions that go with them. All strings are UTF-8.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quorbel {

struct NumberLocale {
  // Plain numbers: rates, terms, the settings file.
  std::string DecimalSeparator = ".";
  std::string ThousandSeparator = ",";
  // Money, which may follow another convention than plain numbers.
  std::string MonDecimalSeparator = ".";
  std::string MonThousandSeparator = ",";
  std::string CurrencySymbol = "$";
  // Positive pattern: 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $".
  int CurrencyFormat = 0;
  // Negative pattern: 0 "($1)", 1 "-$1", 2 "$-1", 3 "$1-", 4 "(1$)", 5 "-1$", 6 "1-$",
  // 7 "1$-", 8 "-1 $", 9 "-$ 1", 10 "1 $-", 11 "$ 1-", 12 "$ -1", 13 "1- $",
  // 14 "($ 1)", 15 "(1 $)".
  int NegCurrFormat = 1;
  // The sizes of the money's digit groups from the decimals leftwards, one byte each, as
  // the C library gives them: the last size repeats ("\3" threes, "\3\2" the Indian
  // lakh and crore), a byte of 0 or CHAR_MAX ends the grouping.
  std::string MonGrouping = "\3";

  // The same settings with the money separators in place of the number ones: how an
  // amount is written and read without its currency symbol (an amount field being edited).
  NumberLocale Money() const;

  static NumberLocale UnitedStates();
  // The process locale (localeconv()): numbers from its number settings, the whole
  // currency format from its money settings; money settings without a currency (the C
  // and POSIX locales) give those of UnitedStates().
  static NumberLocale FromSystem();
};

// P significant digits (clamped to 2..18), D decimals (at most 18). The value is first
// taken to 18 significant digits, then cut to P digits (and D decimals, whichever keeps
// fewer), halves away from zero. A value that rounds to zero is written without a sign.
// The fixed and currency styles fall back to FormatGeneral(x, P) when the value has
// more than P integer digits. Infinities and NaN read "INF", "-INF" and "NAN".
std::string FormatGeneral(long double x, int P, const NumberLocale& Locale);
std::string FormatFixed(long double x, int P, int D, const NumberLocale& Locale);
std::string FormatCurrency(long double x, int P, int D, const NumberLocale& Locale);

// The sizes of the groups that Grouping makes of Digits integer digits, from the left:
// 1234567 is {1, 3, 3} in threes and {2, 2, 3} in the Indian grouping.
std::vector<int> GroupSizes(int Digits, std::string_view Grouping);

// A text that is not a number of the asked kind. Not a math error.
class EConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Decimal text with the locale's decimal separator, optional sign and exponent,
// surrounding blanks allowed. Throws EConvertError "'<text>' is not a valid floating
// point value" for anything else, including an empty text and a magnitude beyond double.
long double ParseFloat(std::string_view Text, const NumberLocale& Locale);

// Signed 32-bit decimal integer, optional sign, surrounding blanks allowed. Throws EConvertError "'<text>' is
// not a valid integer value" for a fraction, an exponent form or a value outside the range.
int32_t ParseInt32(std::string_view Text);

}  // namespace quorbel
