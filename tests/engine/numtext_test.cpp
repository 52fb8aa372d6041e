/*
 * Checks the conversion of numbers to text and back, and the reading of conventions from the C
 * library's locale. Most tests run a table of cases through one formatter or parser and compare
 * the result exactly; they use the United States conventions or a locally changed copy of them, so
 * cases do not disturb each other. The 18-digit test has no table of expected texts and takes
 * snprintf as its reference. The locale tests at the end switch the process-wide C locale, build a
 * NumberLocale from it, and put the old locale back before they check anything.
 */
#include "engine/numtext.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

#include "engine/numtext_append.h"

namespace quorbel {
namespace {

const NumberLocale kUs = NumberLocale::UnitedStates();
// Whether long double is wider than a double; on armhf it is a double.
constexpr bool kWide = std::numeric_limits<long double>::digits > std::numeric_limits<double>::digits;

// Built by hand, so the comma tests run even where no German locale is installed. The number and
// the money separators are both set, since FormatFixed and ParseFloat read the former and
// FormatCurrency the latter.
NumberLocale German() {
  NumberLocale L;
  L.DecimalSeparator = L.MonDecimalSeparator = ",";
  L.ThousandSeparator = L.MonThousandSeparator = ".";
  L.CurrencySymbol = "\xE2\x82\xAC";  // the euro sign
  L.CurrencyFormat = 3;
  L.NegCurrFormat = 8;
  return L;
}

// X is the value, P the number of significant digits and D the number of decimals; FormatGeneral
// takes no D, so its rows hold 0 there. A literal without the L suffix is rounded to double before
// it is widened, which decides cases near a half.
struct TextCase {
  long double X;
  int P;
  int D;
  const char* Expected;
};

// Trailing zeros are dropped, and the exponent form takes over when the rounded number has more
// integer digits than P. 12345678901 at 10 digits becomes 1.234567890E10, then loses its last
// zero.
TEST(NumberTexts, General) {
  const TextCase Cases[] = {
      {100000, 15, 0, "100000"},
      {8.75, 15, 0, "8.75"},
      {360, 15, 0, "360"},
      {786.7004056, 15, 0, "786.7004056"},
      {0, 15, 0, "0"},
      {-0.0, 15, 0, "0"},
      {-0.125, 5, 0, "-0.125"},
      {7.25, 5, 0, "7.25"},
      {10.25, 5, 0, "10.25"},
      // exponent forms
      {12345678901.0, 10, 0, "1.23456789E10"},
      {5e-5, 5, 0, "5E-5"},
      {-1.5e-7, 5, 0, "-1.5E-7"},
      {123456, 5, 0, "1.2346E5"},
      {99999.5, 5, 0, "1E5"},  // the rounding carries into a sixth digit
      {99999.4, 5, 0, "99999"},
      {1e20, 15, 0, "1E20"},
      {1.2345e100, 15, 0, "1.2345E100"},
      {-2.5e-10, 5, 0, "-2.5E-10"},
      {1e-300, 5, 0, "1E-300"},
      // the positional form reaches down to 1E-4
      {0.0001, 5, 0, "0.0001"},
      {0.000123456, 3, 0, "0.000123"},
      {0.00009999, 3, 0, "0.0001"},  // judged after rounding
      {0.00009999, 5, 0, "9.999E-5"},
      // halves go away from zero; P is clamped to 2..18
      {0.125, 2, 0, "0.13"},
      {-0.125, 2, 0, "-0.13"},
      {3.14159, 1, 0, "3.1"},
      // a long double no wider than a double (armhf) has the double's digits
      {1.0L / 3, 30, 0, kWide ? "0.333333333333333333" : "0.333333333333333315"},
      {1.0 / 3, 18, 0, "0.333333333333333315"},
      {0.99999999999999999999L, 18, 0, "1"},
  };
  for (const TextCase& C : Cases) {
    SCOPED_TRACE(C.Expected);
    EXPECT_EQ(FormatGeneral(C.X, C.P, kUs), C.Expected);
  }
}

// After the cut to 18 digits there is one more rounding, at P significant digits or D decimals,
// whichever ends first. 4.96949 with 5 and 3 gives 4.969; rounding to five digits and then to
// three decimals would give 4.9695 and then 4.970. Where the P digits end first, zeros fill the
// decimals: 786.7004056 is cut to 786.70 and shown as 786.700.
TEST(NumberTexts, Fixed) {
  const TextCase Cases[] = {
      {786.7004056, 5, 3, "786.700"},  // five significant digits, then padded
      {8.7499943, 5, 3, "8.750"},
      {4.96949, 5, 3, "4.969"},
      {360.0008994, 5, 2, "360.00"},
      {12, 5, 0, "12"},
      {1234.5678, 10, 2, "1234.57"},  // no thousands separator
      {0, 5, 2, "0.00"},
      {-0.0, 5, 3, "0.000"},
      {-0.0004, 5, 3, "0.000"},  // rounds to zero: no sign
      {0.0005, 5, 3, "0.001"},
      {0.125, 5, 2, "0.13"},
      {-0.125, 5, 2, "-0.13"},
      {2.5, 5, 0, "3"},
      {-2.5, 5, 0, "-3"},
      {2.675, 5, 2, "2.67"},  // the double lies below the half
      {-158.8712, 5, 2, "-158.87"},
      // 18 digits first: this rounds to 0.5 there, then up to 1
      {0.49999999999999999989L, 18, 0, "1"},
      // more integer digits than P: the general style
      {123456, 5, 2, "1.2346E5"},
      {99999.996, 5, 2, "1E5"},
      {1e25, 15, 2, "1E25"},
      {1e25, 18, 2, "1.00000000000000009E25"},  // the double's own digits,
      {1.5, 5, 25, "1.500000000000000000"},     // at most 18 decimals
  };
  for (const TextCase& C : Cases) {
    SCOPED_TRACE(C.Expected);
    EXPECT_EQ(FormatFixed(C.X, C.P, C.D, kUs), C.Expected);
  }
}

// Rounding is that of the fixed style, and sign and groups are judged on the rounded amount.
// 1234.56 at five digits becomes 1234.6 and is padded to $1,234.60, while -0.001 rounds to zero
// and loses its sign.
TEST(NumberTexts, Currency) {
  const TextCase Cases[] = {
      {100000, 10, 0, "$100,000"},
      {786.7004056, 10, 2, "$786.70"},
      {1234.56, 5, 2, "$1,234.60"},
      {1234567.891, 10, 2, "$1,234,567.89"},
      {1e9, 10, 0, "$1,000,000,000"},
      {999.995, 10, 2, "$1,000.00"},  // the carry adds a group
      {99999.9484412, 10, 0, "$100,000"},
      {-648.07, 10, 2, "-$648.07"},
      {0, 10, 2, "$0.00"},
      {-0.001, 10, 2, "$0.00"},
      {-0.0, 10, 2, "$0.00"},
      {100000, 5, 2, "1E5"},  // the general style carries no symbol
      {-123456, 5, 2, "-1.2346E5"},
  };
  for (const TextCase& C : Cases) {
    SCOPED_TRACE(C.Expected);
    EXPECT_EQ(FormatCurrency(C.X, C.P, C.D, kUs), C.Expected);
  }
}

TEST(NumberTexts, CurrencyPatterns) {
  // A text's position is the format number that must produce it, so the order of both lists
  // matters.
  const char* Positive[] = {"$1,234.50", "1,234.50$", "$ 1,234.50", "1,234.50 $"};
  const char* Negative[] = {"($1,234.50)", "-$1,234.50",  "$-1,234.50",   "$1,234.50-",
                            "(1,234.50$)", "-1,234.50$",  "1,234.50-$",   "1,234.50$-",
                            "-1,234.50 $", "-$ 1,234.50", "1,234.50 $-",  "$ 1,234.50-",
                            "$ -1,234.50", "1,234.50- $", "($ 1,234.50)", "(1,234.50 $)"};
  NumberLocale L = kUs;
  for (int I = 0; I < 4; ++I) {
    L.CurrencyFormat = I;
    EXPECT_EQ(FormatCurrency(1234.5, 10, 2, L), Positive[I]) << I;
  }
  // CurrencyFormat is still 3 here, symbol last, yet the first negative pattern has the symbol in
  // front: NegCurrFormat alone places the symbol of a negative amount.
  for (int I = 0; I < 16; ++I) {
    L.NegCurrFormat = I;
    EXPECT_EQ(FormatCurrency(-1234.5, 10, 2, L), Negative[I]) << I;
  }
}

// Money grouped as its locale groups it: threes, the Indian lakh and crore (three, then
// twos), a grouping that stops, and none.
TEST(NumberTexts, CurrencyGrouping) {
  // Each byte of Grouping is a group size, counted from the right of the integer part, and the
  // last size repeats. With 3 and 2, 1234567 is cut into 567, 34 and 12. A byte of 127 ends the
  // grouping, so after one group of three the rest stays whole: 1234,567.
  struct Case {
    const char* Grouping;
    long double X;
    int P, D;
    const char* Expected;
  };
  const Case Cases[] = {
      {"\3", 1234567.89, 10, 2, "$1,234,567.89"},
      {"\3\2", 1234567.89, 10, 2, "$12,34,567.89"},
      {"\3\2", 100000, 10, 2, "$1,00,000.00"},
      {"\3\2", 999.995, 10, 2, "$1,000.00"},
      {"\3\2", 99999.996, 10, 2, "$1,00,000.00"},
      {"\3\2", -123456789012.5, 18, 2, "-$1,23,45,67,89,012.50"},
      {"\3\2", 123, 10, 0, "$123"},
      {"\2", 123, 10, 0, "$1,23"},
      {"\3\x7f", 1234567, 10, 0, "$1234,567"},
      {"", 1234567, 10, 0, "$1234567"},
  };
  NumberLocale L = kUs;
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Expected);
    L.MonGrouping = C.Grouping;
    EXPECT_EQ(FormatCurrency(C.X, C.P, C.D, L), C.Expected);
    // P and D are at their upper limits here, so the text is long; it must fit the room computed
    // for this locale, which has to allow for the extra separators of smaller groups.
    EXPECT_LE(FormatCurrency(C.X, 18, 18, L).size(), detail::TextRoom(L));
  }
  // The sizes come back from left to right and add up to the digit count, with the possibly
  // shorter leading group in front. The parentheses around each vector keep the preprocessor from
  // splitting the macro's arguments at the commas inside the braces.
  EXPECT_EQ(GroupSizes(7, "\3"), (std::vector<int>{1, 3, 3}));
  EXPECT_EQ(GroupSizes(7, "\3\2"), (std::vector<int>{2, 2, 3}));
  EXPECT_EQ(GroupSizes(3, "\3\2"), (std::vector<int>{3}));
  EXPECT_EQ(GroupSizes(5, ""), (std::vector<int>{5}));
}

TEST(NumberTexts, CommaDecimalLocale) {
  const NumberLocale L = German();
  EXPECT_EQ(FormatGeneral(8.75, 15, L), "8,75");
  EXPECT_EQ(FormatGeneral(123456, 5, L), "1,2346E5");
  EXPECT_EQ(FormatFixed(8.75, 5, 3, L), "8,750");
  EXPECT_EQ(FormatFixed(1234.5, 10, 2, L), "1234,50");
  EXPECT_EQ(FormatCurrency(1234.5, 10, 2, L), "1.234,50 \xE2\x82\xAC");
  EXPECT_EQ(FormatCurrency(-1234567, 10, 0, L), "-1.234.567 \xE2\x82\xAC");
  EXPECT_EQ(ParseFloat("8,75", L), 8.75L);
  // The point is this locale's thousands separator. It is refused, not skipped, or the text would
  // be read as 875.
  EXPECT_THROW(ParseFloat("8.75", L), EConvertError);
}

// The 18 digits must match the C library's correctly rounded conversion over the whole
// range, whichever path the text took.
TEST(NumberTexts, EighteenDigitsMatchTheCLibrary) {
  // The fixed seed repeats the same values on each run with the same library, so a failure can be
  // reproduced.
  std::mt19937_64 Random(12345);
  // Drawing the exponent evenly gives small and large magnitudes the same share. The range passes
  // the double's limit near 1e308, so a wider long double is also tried with values no double
  // holds.
  std::uniform_real_distribution<double> Exponent(-330, 330);
  for (int I = 0; I < 20000; ++I) {
    const long double X = powl(10.0L, Exponent(Random)) * (1 + (Random() % 1000) / 997.0L);
    char Reference[64];
    // One digit before the point and 17 after it make the 18 significant digits.
    std::snprintf(Reference, sizeof Reference, "%.17Le", X);
    const std::string Text = FormatGeneral(X, 18, kUs);
    // The two texts may differ in form, such as trailing zeros, so their values are compared. With
    // x86's long double, different 18-digit decimals read back as different values in its normal
    // range, so a wrong last digit shows. strtold follows the C locale, which must use a point
    // here.
    ASSERT_EQ(std::strtold(Text.c_str(), nullptr), std::strtold(Reference, nullptr))
        << Text << " vs " << Reference;
  }
  // Powers of ten and their neighbours sit where the digit count changes.
  for (int E = -40; E <= 60; ++E) {
    const long double Power = powl(10.0L, E);
    // The lower neighbour tests the carry: with x86's significand, the value just below 1000 is
    // 2^-54 short of it, and 18 digits round that up to 1000, one integer digit more.
    for (long double X : {nextafterl(Power, 0.0L), Power, nextafterl(Power, 2 * Power)}) {
      char Reference[64];
      std::snprintf(Reference, sizeof Reference, "%.17Le", X);
      const std::string Text = FormatGeneral(X, 18, kUs);
      ASSERT_EQ(std::strtold(Text.c_str(), nullptr), std::strtold(Reference, nullptr))
          << Text << " vs " << Reference;
    }
  }
  // Eighteen nines need a significand of 60 bits: a double-wide long double holds no such value.
  if (kWide) {
    EXPECT_EQ(FormatGeneral(999999999999999999.0L, 18, kUs), "999999999999999999");
  }
  // Nineteen nines round up to 10^19, whose 20 integer digits exceed P, hence the exponent form.
  EXPECT_EQ(FormatGeneral(9999999999999999999.0L, 18, kUs), "1E19");
}

struct ParseCase {
  const char* Text;
  long double Expected;
};

// Equality is tested in long double, so where that is wider than a double, 1E-2 must come out as
// 0.01L and not as the nearest double. 1e-5000 is too small even for a long double and gives 0,
// not an error.
TEST(ParseFloat, AcceptsDecimalTexts) {
  const ParseCase Cases[] = {
      {"8.750", 8.75L},  {" 360 ", 360},
      {"-1.5e3", -1500}, {"+2", 2},
      {"1E-2", 0.01L},   {".5", 0.5L},
      {"5.", 5},         {"0", 0},
      {"1e-5000", 0},    {"1.7976931348623157e308", 1.7976931348623157e308L},
  };
  for (const ParseCase& C : Cases) {
    SCOPED_TRACE(C.Text);
    EXPECT_EQ(ParseFloat(C.Text, kUs), C.Expected);
  }
}

// The range is the double's, even where long double is wider: 1e400 fits x86's long double and is
// still refused. So are inf, nan and 0x10, which strtold would accept.
TEST(ParseFloat, RejectsEverythingElse) {
  const char* Texts[] = {"",    " ",   "abc", "1,5",  "1.2.3", "1e", "e5",    "--1",
                         "1 2", "inf", "nan", "0x10", "$5",    ".",  "1e400", "-1.8e308"};
  for (const char* Text : Texts) {
    SCOPED_TRACE(Text);
    try {
      ParseFloat(Text, kUs);
      ADD_FAILURE() << "accepted";
    } catch (const EConvertError& E) {
      // The message must quote the text unchanged, blanks included. The std::string on the right
      // makes this a comparison of characters, not of pointers.
      EXPECT_EQ(E.what(), "'" + std::string(Text) + "' is not a valid floating point value");
    }
  }
}

// Both ends of the range must pass. -2147483648 has no positive counterpart in 32 bits, so it
// cannot be read as a positive int32 and then negated.
TEST(ParseInt32, AcceptsSigned32BitIntegers) {
  EXPECT_EQ(ParseInt32("360"), 360);
  EXPECT_EQ(ParseInt32("-5"), -5);
  EXPECT_EQ(ParseInt32("+7"), 7);
  EXPECT_EQ(ParseInt32("2147483647"), 2147483647);
  EXPECT_EQ(ParseInt32("-2147483648"), INT32_MIN);
}

TEST(ParseInt32, RejectsFractionsExponentsAndOverflow) {
  // The last text exceeds 64 bits too, so reading into a wider integer and checking the range
  // afterwards is not enough by itself.
  const char* Texts[] = {"2147483648", "-2147483649", "3000000000",          "360.5", "1E20", "",
                         "-",          "12a",         "99999999999999999999"};
  for (const char* Text : Texts) {
    SCOPED_TRACE(Text);
    try {
      ParseInt32(Text);
      ADD_FAILURE() << "accepted";
    } catch (const EConvertError& E) {
      EXPECT_EQ(E.what(), "'" + std::string(Text) + "' is not a valid integer value");
    }
  }
}

TEST(NumberLocaleTest, ClassicLocaleIsUnitedStates) {
  // Copied into a string because a later setlocale call may overwrite the text that the returned
  // pointer refers to.
  const std::string Saved = std::setlocale(LC_ALL, nullptr);
  std::setlocale(LC_ALL, "C");
  const NumberLocale L = NumberLocale::FromSystem();
  std::setlocale(LC_ALL, Saved.c_str());
  // The C locale itself defines no thousands separator and no currency symbol, so FromSystem has
  // to supply the comma and the dollar sign.
  EXPECT_EQ(L.DecimalSeparator, ".");
  EXPECT_EQ(L.ThousandSeparator, ",");
  EXPECT_EQ(L.CurrencySymbol, "$");
  EXPECT_EQ(L.CurrencyFormat, 0);
  EXPECT_EQ(L.NegCurrFormat, 1);
}

TEST(NumberLocaleTest, GermanLocaleWhenInstalled) {
  const std::string Saved = std::setlocale(LC_ALL, nullptr);
  // A failed setlocale changes nothing, so the skip needs no restore.
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  const NumberLocale L = NumberLocale::FromSystem();
  std::setlocale(LC_ALL, Saved.c_str());
  EXPECT_EQ(L.DecimalSeparator, ",");
  EXPECT_EQ(L.ThousandSeparator, ".");
  EXPECT_EQ(L.CurrencySymbol, "\xE2\x82\xAC");
  EXPECT_EQ(L.CurrencyFormat, 3);
  EXPECT_EQ(L.NegCurrFormat, 8);
}

// Numbers and money may follow different conventions: amounts take everything from the
// money settings, rates and terms from the number settings.
TEST(NumberLocaleTest, MoneyFollowsTheMoneySettings) {
  const std::string Euro = "\xE2\x82\xAC";
  const std::string Narrow = "\xE2\x80\xAF";  // the French grouping space
  struct Case {
    const char* Numeric;
    const char* Monetary;
    std::string Rate;      // FormatGeneral(8.75, 15)
    std::string Amount;    // FormatCurrency(100000, 10, 2)
    std::string Negative;  // FormatCurrency(-1234.5, 10, 2)
    std::string Edited;    // FormatFixed(1234.5, 12, 2) in the money settings
  };
  // Some literals are broken after a \x escape because such an escape takes in all hexadecimal
  // digits that follow it: the 1 of the amount would otherwise join \xB9.
  const Case Cases[] = {
      {"en_US.UTF-8", "de_DE.UTF-8", "8.75", "100.000,00 " + Euro, "-1.234,50 " + Euro, "1234,50"},
      {"de_DE.UTF-8", "en_US.UTF-8", "8,75", "$100,000.00", "-$1,234.50", "1234.50"},
      {"fr_FR.UTF-8", "fr_FR.UTF-8", "8,75", "100" + Narrow + "000,00 " + Euro,
       "-1" + Narrow + "234,50 " + Euro, "1234,50"},
      // Money settings without a currency are those of the United States.
      {"de_DE.UTF-8", "C", "8,75", "$100,000.00", "-$1,234.50", "1234.50"},
      // Lakh and crore; the Swiss apostrophe.
      {"en_IN.UTF-8", "en_IN.UTF-8", "8.75",
       "\xE2\x82\xB9"
       "1,00,000.00",
       "-\xE2\x82\xB9"
       "1,234.50",
       "1234.50"},
      {"de_CH.UTF-8", "de_CH.UTF-8", "8.75",
       "CHF 100\xE2\x80\x99"
       "000.00",
       "CHF -1\xE2\x80\x99"
       "234.50",
       "1234.50"},
  };
  const std::string Saved = std::setlocale(LC_ALL, nullptr);
  for (const Case& C : Cases) {
    SCOPED_TRACE(std::string(C.Numeric) + " / " + C.Monetary);
    // LC_ALL comes first, as it would overwrite the two categories set after it. When a later call
    // fails, the earlier ones have already taken effect, so the old locale is put back before the
    // skip. The skip leaves the whole test, including the cases still to come.
    if (!std::setlocale(LC_ALL, "C.UTF-8") || !std::setlocale(LC_NUMERIC, C.Numeric) ||
        !std::setlocale(LC_MONETARY, C.Monetary)) {
      std::setlocale(LC_ALL, Saved.c_str());
      GTEST_SKIP() << "locale not installed";
    }
    const NumberLocale L = NumberLocale::FromSystem();
    // The old locale is back before the checks, so their results must come from L alone.
    std::setlocale(LC_ALL, Saved.c_str());
    EXPECT_EQ(FormatGeneral(8.75, 15, L), C.Rate);
    EXPECT_EQ(FormatCurrency(100000, 10, 2, L), C.Amount);
    EXPECT_EQ(FormatCurrency(-1234.5, 10, 2, L), C.Negative);
    // Money() yields a locale whose number settings are the money ones, so an amount can be
    // written for editing and read back. In the first case rates use a point, yet the amount is
    // 1234,50, which L's own number settings would refuse.
    EXPECT_EQ(FormatFixed(1234.5, 12, 2, L.Money()), C.Edited);
    EXPECT_EQ(ParseFloat(C.Edited, L.Money()), 1234.5L);
  }
}

}  // namespace
}  // namespace quorbel
