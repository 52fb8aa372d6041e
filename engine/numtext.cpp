// Number texts. Every style starts from the value's first 18 significant decimal
// digits, so a long double prints the same however it was computed; the grid writes
// about a hundred of these per calculation, so the common magnitudes take an exact
// integer path instead of going through printf.
#include "engine/numtext.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/numtext_append.h"

namespace quorbel {
namespace {

constexpr uint64_t kPow10[] = {1ULL,
                               10ULL,
                               100ULL,
                               1000ULL,
                               10000ULL,
                               100000ULL,
                               1000000ULL,
                               10000000ULL,
                               100000000ULL,
                               1000000000ULL,
                               10000000000ULL,
                               100000000000ULL,
                               1000000000000ULL,
                               10000000000000ULL,
                               100000000000000ULL,
                               1000000000000000ULL,
                               10000000000000000ULL,
                               100000000000000000ULL,
                               1000000000000000000ULL,
                               10000000000000000000ULL};
constexpr uint64_t Pow5(int J) { return J == 0 ? 1 : 5 * Pow5(J - 1); }
constexpr uint64_t kPow5[] = {Pow5(0),  Pow5(1),  Pow5(2),  Pow5(3),  Pow5(4),  Pow5(5),  Pow5(6),
                              Pow5(7),  Pow5(8),  Pow5(9),  Pow5(10), Pow5(11), Pow5(12), Pow5(13),
                              Pow5(14), Pow5(15), Pow5(16), Pow5(17), Pow5(18), Pow5(19), Pow5(20),
                              Pow5(21), Pow5(22), Pow5(23), Pow5(24), Pow5(25), Pow5(26), Pow5(27)};
constexpr uint64_t kLow18 = kPow10[17];
constexpr uint64_t kHigh18 = kPow10[18];

using u128 = unsigned __int128;

// Rounds Q + Rem / 2^Shift to nearest, ties to even.
uint64_t RoundShift(u128 P, int Shift) {
  const u128 Q = P >> Shift;
  const u128 Rem = P & ((u128(1) << Shift) - 1);
  const u128 Half = u128(1) << (Shift - 1);
  return static_cast<uint64_t>(Q + ((Rem > Half || (Rem == Half && (Q & 1))) ? 1 : 0));
}

uint64_t RoundDiv(u128 Num, u128 Den) {
  const u128 Q = Num / Den;
  const u128 Rem = Num % Den;
  const u128 Twice = Rem * 2;
  return static_cast<uint64_t>(Q + ((Twice > Den || (Twice == Den && (Q & 1))) ? 1 : 0));
}

// Scales M * 2^E to 18 digits for the decimal exponent K: N = round(M 2^E 10^(17-K)).
// False when the case is outside the exact integer path.
bool Scale(uint64_t M, int E, int K, u128& Truncated, uint64_t& N) {
  const int J = 17 - K;
  if (J >= 0) {
    if (J > 27) return false;  // 5^27 is the largest power of five below 2^63
    const u128 P = u128(M) * kPow5[J];
    const int S = E + J;
    if (S >= 0) {
      if (S >= 64) return false;
      Truncated = P << S;
      N = static_cast<uint64_t>(Truncated);
      return true;
    }
    if (-S >= 127) return false;
    Truncated = P >> -S;
    N = RoundShift(P, -S);
    return true;
  }
  const int D = -J;
  if (D > 19) return false;
  u128 Num = M, Den = kPow10[D];
  if (E >= 0) {
    if (E > 63) return false;
    Num <<= E;
  } else {
    if (-E > 60) return false;
    Den <<= -E;
  }
  Truncated = Num / Den;
  N = RoundDiv(Num, Den);
  return true;
}

// Fallback through printf for magnitudes outside the integer path.
void Digits18Slow(long double Ax, uint64_t& N, int& K) {
  char Buf[64];
  std::snprintf(Buf, sizeof Buf, "%.17Le", Ax);
  N = 0;
  const char* P = Buf;
  for (; *P && *P != 'e'; ++P)
    if (*P >= '0' && *P <= '9') N = N * 10 + static_cast<uint64_t>(*P - '0');
  K = *P == 'e' ? std::atoi(P + 1) : 0;
}

// Ax > 0 and finite: N in [10^17, 10^18) with Ax ~ N * 10^(K-17).
void Digits18(long double Ax, uint64_t& N, int& K) {
  struct {
    uint64_t Mantissa;
    uint16_t SignExp;
  } Bits;
  static_assert(sizeof(long double) >= 10);
  std::memcpy(&Bits, &Ax, 10);
  const int Biased = Bits.SignExp & 0x7fff;
  if (Biased == 0 || !(Bits.Mantissa >> 63)) return Digits18Slow(Ax, N, K);
  const int B = Biased - 16383;  // Ax in [2^B, 2^(B+1))
  const int E = B - 63;
  // floor(B log10 2), possibly one off; corrected below.
  K = static_cast<int>((static_cast<int64_t>(B) * 78913) >> 18);
  for (int Try = 0; Try < 4; ++Try) {
    u128 Truncated;
    if (!Scale(Bits.Mantissa, E, K, Truncated, N)) return Digits18Slow(Ax, N, K);
    if (Truncated >= kHigh18) {
      ++K;
      continue;
    }
    if (Truncated < kLow18) {
      --K;
      continue;
    }
    if (N == kHigh18) {
      N = kLow18;
      ++K;
    }
    return;
  }
  Digits18Slow(Ax, N, K);
}

// A rounded decimal value: Len significant digits without trailing zeros (none for
// zero), the first standing Point places before the decimal point.
struct Rounded {
  char Digit[18];
  int Len = 0;
  int Point = 0;
};

constexpr char kPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The 18 digits of N (exponent K) cut to Keep digits, halves away from zero.
void Cut(uint64_t N, int K, int Keep, Rounded& R) {
  R.Len = 0;
  R.Point = K + 1;
  if (Keep < 0) return;
  char* D = R.Digit;
  // Two independent nine-digit halves in 32-bit arithmetic.
  uint32_t High = static_cast<uint32_t>(N / 1000000000U);
  uint32_t Low = static_cast<uint32_t>(N % 1000000000U);
  D[8] = static_cast<char>('0' + High % 10);
  D[17] = static_cast<char>('0' + Low % 10);
  High /= 10;
  Low /= 10;
  for (int I = 6; I >= 0; I -= 2) {
    const uint32_t HighPair = High % 100, LowPair = Low % 100;
    High /= 100;
    Low /= 100;
    D[I] = kPairs[2 * HighPair];
    D[I + 1] = kPairs[2 * HighPair + 1];
    D[I + 9] = kPairs[2 * LowPair];
    D[I + 10] = kPairs[2 * LowPair + 1];
  }
  int Len = 18;
  if (Keep < 18) {
    Len = Keep;
    if (D[Keep] >= '5') {
      int I = Keep - 1;
      while (I >= 0 && D[I] == '9') D[I--] = '0';
      if (I < 0) {
        D[0] = '1';
        Len = 1;
        ++R.Point;
      } else {
        ++D[I];
      }
    }
  }
  while (Len > 0 && D[Len - 1] == '0') --Len;
  R.Len = Len;
}

int ClampP(int P) { return P < 2 ? 2 : (P > 18 ? 18 : P); }
int ClampD(int D) { return D < 0 ? 0 : (D > 18 ? 18 : D); }

// Writes into a buffer sized for the worst case, then appends once.
struct Writer {
  char* P;
  void Put(char C) { *P++ = C; }
  void Put(const char* S, size_t N) {
    // The pieces are a few bytes long: a plain loop beats a call to memcpy.
    for (size_t I = 0; I < N; ++I) *P++ = S[I];
  }
  void Put(const std::string& S) { Put(S.data(), S.size()); }
  void Zeros(int N) {
    for (; N > 0; --N) *P++ = '0';
  }
};

template <class Fn>
void AppendBuilt(std::string& Out, const NumberLocale& Locale, Fn Build) {
  const size_t Bound = 64 + std::max(Locale.DecimalSeparator.size(), Locale.MonDecimalSeparator.size()) +
                       6 * Locale.MonThousandSeparator.size() + Locale.CurrencySymbol.size();
  char Stack[160];
  std::string Heap;
  char* Buf = Stack;
  if (Bound > sizeof Stack) {
    Heap.resize(Bound);
    Buf = Heap.data();
  }
  Writer W{Buf};
  Build(W);
  Out.append(Buf, static_cast<size_t>(W.P - Buf));
}

void PutNonFinite(Writer& W, long double X) {
  if (std::isnan(X))
    W.Put("NAN", 3);
  else if (X < 0)
    W.Put("-INF", 4);
  else
    W.Put("INF", 3);
}

void PutExponent(Writer& W, int E) {
  if (E < 0) {
    W.Put('-');
    E = -E;
  }
  char Buf[12];
  int Len = 0;
  do {
    Buf[Len++] = static_cast<char>('0' + E % 10);
    E /= 10;
  } while (E);
  while (Len) W.Put(Buf[--Len]);
}

void PutGeneral(Writer& W, long double X, int P, const std::string& Decimal) {
  if (!std::isfinite(X)) return PutNonFinite(W, X);
  if (X == 0) return W.Put('0');
  uint64_t N;
  int K;
  Digits18(fabsl(X), N, K);
  Rounded R;
  Cut(N, K, P, R);
  if (X < 0) W.Put('-');
  if (R.Point <= P && R.Point >= -3) {
    if (R.Point <= 0) {
      W.Put('0');
      W.Put(Decimal);
      W.Zeros(-R.Point);
      W.Put(R.Digit, static_cast<size_t>(R.Len));
    } else if (R.Len <= R.Point) {
      W.Put(R.Digit, static_cast<size_t>(R.Len));
      W.Zeros(R.Point - R.Len);
    } else {
      W.Put(R.Digit, static_cast<size_t>(R.Point));
      W.Put(Decimal);
      W.Put(R.Digit + R.Point, static_cast<size_t>(R.Len - R.Point));
    }
    return;
  }
  W.Put(R.Digit[0]);
  if (R.Len > 1) {
    W.Put(Decimal);
    W.Put(R.Digit + 1, static_cast<size_t>(R.Len - 1));
  }
  W.Put('E');
  PutExponent(W, R.Point - 1);
}

// The fixed and currency styles: false when the value needs the general style.
bool FixedDigits(long double X, int P, int D, Rounded& R, bool& Negative) {
  if (!std::isfinite(X)) return false;
  Negative = false;
  if (X == 0) {
    R.Len = 0;
    R.Point = 0;
    return true;
  }
  uint64_t N;
  int K;
  Digits18(fabsl(X), N, K);
  const int Keep = K + 1 + D < P ? K + 1 + D : P;
  Cut(N, K, Keep, R);
  if (R.Len > 0 && R.Point > P) return false;
  Negative = X < 0 && R.Len > 0;
  return true;
}

char DigitAt(const Rounded& R, int Index) { return (Index >= 0 && Index < R.Len) ? R.Digit[Index] : '0'; }

void PutFraction(Writer& W, const Rounded& R, int D, const std::string& Decimal) {
  if (D <= 0) return;
  W.Put(Decimal);
  for (int I = 0; I < D; ++I) W.Put(DigitAt(R, R.Point + I));
}

void PutInteger(Writer& W, const Rounded& R, const std::string* Separator) {
  if (R.Len == 0 || R.Point <= 0) return W.Put('0');
  for (int I = 0; I < R.Point; ++I) {
    if (Separator && I > 0 && (R.Point - I) % 3 == 0) W.Put(*Separator);
    W.Put(DigitAt(R, I));
  }
}

// The classic currency patterns: '$' stands for the symbol, '1' for the number.
constexpr const char* kPositivePatterns[] = {"$1", "1$", "$ 1", "1 $"};
constexpr const char* kNegativePatterns[] = {"($1)", "-$1",  "$-1",   "$1-",  "(1$)", "-1$",
                                             "1-$",  "1$-",  "-1 $",  "-$ 1", "1 $-", "$ 1-",
                                             "$ -1", "1- $", "($ 1)", "(1 $)"};

}  // namespace

NumberLocale NumberLocale::UnitedStates() { return NumberLocale{}; }

NumberLocale NumberLocale::Money() const {
  NumberLocale M = *this;
  M.DecimalSeparator = MonDecimalSeparator;
  M.ThousandSeparator = MonThousandSeparator;
  return M;
}

namespace {

// The classic negative pattern nearest to the C library's description.
int NegativePattern(bool SymbolFirst, int Space, int SignPosition) {
  const bool Spaced = Space != 0;
  // Rows: sign position 0..4; columns: symbol after/before, without/with space.
  static constexpr int kTable[5][4] = {{4, 15, 0, 14},   // parentheses
                                       {5, 8, 1, 9},     // sign before number and symbol
                                       {7, 10, 3, 11},   // sign after number and symbol
                                       {6, 13, 1, 9},    // sign just before the symbol
                                       {7, 10, 2, 12}};  // sign just after the symbol
  const int Row = (SignPosition >= 0 && SignPosition <= 4) ? SignPosition : 1;
  return kTable[Row][(SymbolFirst ? 2 : 0) + (Spaced ? 1 : 0)];
}

// The character set of the locale a category is set to: the C library's texts of that
// category come in it.
std::string CodesetOf(int Category) {
  const char* Current = std::setlocale(Category, nullptr);
  const std::string Name = Current ? Current : "C";
  locale_t Locale = newlocale(LC_CTYPE_MASK, Name.c_str(), static_cast<locale_t>(0));
  if (!Locale) return nl_langinfo(CODESET);
  const std::string Codeset = nl_langinfo_l(CODESET, Locale);
  freelocale(Locale);
  return Codeset;
}

// Ours are UTF-8.
std::string ToUtf8(const char* Text, const std::string& Codeset) {
  const std::string In = Text ? Text : "";
  bool Ascii = true;
  for (unsigned char C : In) Ascii = Ascii && C < 0x80;
  if (Ascii || Codeset.empty() || Codeset == "UTF-8") return In;
  iconv_t Cd = iconv_open("UTF-8", Codeset.c_str());
  if (Cd == reinterpret_cast<iconv_t>(-1)) return In;
  std::string Out(In.size() * 4 + 4, '\0');
  char* Src = const_cast<char*>(In.data());
  size_t SrcLeft = In.size();
  char* Dst = Out.data();
  size_t DstLeft = Out.size();
  const size_t Result = iconv(Cd, &Src, &SrcLeft, &Dst, &DstLeft);
  iconv_close(Cd);
  if (Result == static_cast<size_t>(-1)) return In;
  Out.resize(Out.size() - DstLeft);
  return Out;
}

bool Given(const char* Text) { return Text && *Text; }

}  // namespace

NumberLocale NumberLocale::FromSystem() {
  NumberLocale L = UnitedStates();
  const lconv* Conv = std::localeconv();
  if (!Conv) return L;
  const std::string Numeric = CodesetOf(LC_NUMERIC);
  const std::string Monetary = CodesetOf(LC_MONETARY);
  if (Given(Conv->decimal_point)) L.DecimalSeparator = ToUtf8(Conv->decimal_point, Numeric);
  // The whole currency format comes from the money settings, which may follow another
  // convention than the number settings; without a currency there it stays that of the
  // United States.
  if (Given(Conv->currency_symbol)) {
    L.CurrencySymbol = ToUtf8(Conv->currency_symbol, Monetary);
    L.MonDecimalSeparator =
        Given(Conv->mon_decimal_point) ? ToUtf8(Conv->mon_decimal_point, Monetary) : L.DecimalSeparator;
    L.MonThousandSeparator = ToUtf8(Conv->mon_thousands_sep, Monetary);
    const bool PosFirst = Conv->p_cs_precedes == 1;
    const bool PosSpace = Conv->p_sep_by_space == 1;
    L.CurrencyFormat = (PosFirst ? 0 : 1) + (PosSpace ? 2 : 0);
    L.NegCurrFormat =
        NegativePattern(Conv->n_cs_precedes == 1, Conv->n_sep_by_space == CHAR_MAX ? 0 : Conv->n_sep_by_space,
                        Conv->n_sign_posn == CHAR_MAX ? 1 : Conv->n_sign_posn);
  }
  L.ThousandSeparator =
      Given(Conv->thousands_sep) ? ToUtf8(Conv->thousands_sep, Numeric) : L.MonThousandSeparator;
  return L;
}

namespace detail {

void AppendGeneral(std::string& Out, long double x, int P, const NumberLocale& Locale) {
  P = ClampP(P);
  AppendBuilt(Out, Locale, [&](Writer& W) { PutGeneral(W, x, P, Locale.DecimalSeparator); });
}

void AppendFixed(std::string& Out, long double x, int P, int D, const NumberLocale& Locale) {
  P = ClampP(P);
  D = ClampD(D);
  AppendBuilt(Out, Locale, [&](Writer& W) {
    Rounded R;
    bool Negative;
    if (!FixedDigits(x, P, D, R, Negative)) return PutGeneral(W, x, P, Locale.DecimalSeparator);
    if (Negative) W.Put('-');
    PutInteger(W, R, nullptr);
    PutFraction(W, R, D, Locale.DecimalSeparator);
  });
}

void AppendCurrency(std::string& Out, long double x, int P, int D, const NumberLocale& Locale) {
  P = ClampP(P);
  D = ClampD(D);
  AppendBuilt(Out, Locale, [&](Writer& W) {
    Rounded R;
    bool Negative;
    // An amount too large for the style is still money: it keeps the money separator.
    if (!FixedDigits(x, P, D, R, Negative)) return PutGeneral(W, x, P, Locale.MonDecimalSeparator);
    const int Format = Negative ? Locale.NegCurrFormat : Locale.CurrencyFormat;
    const char* Pattern = Negative ? kNegativePatterns[(Format >= 0 && Format < 16) ? Format : 1]
                                   : kPositivePatterns[(Format >= 0 && Format < 4) ? Format : 0];
    for (const char* C = Pattern; *C; ++C) {
      if (*C == '$') {
        W.Put(Locale.CurrencySymbol);
      } else if (*C == '1') {
        PutInteger(W, R, &Locale.MonThousandSeparator);
        PutFraction(W, R, D, Locale.MonDecimalSeparator);
      } else {
        W.Put(*C);
      }
    }
  });
}

}  // namespace detail

// Built in place: the grid's texts fit the string's own buffer, so most need no
// allocation at all.
std::string FormatGeneral(long double x, int P, const NumberLocale& Locale) {
  std::string Out;
  detail::AppendGeneral(Out, x, P, Locale);
  return Out;
}

std::string FormatFixed(long double x, int P, int D, const NumberLocale& Locale) {
  std::string Out;
  detail::AppendFixed(Out, x, P, D, Locale);
  return Out;
}

std::string FormatCurrency(long double x, int P, int D, const NumberLocale& Locale) {
  std::string Out;
  detail::AppendCurrency(Out, x, P, D, Locale);
  return Out;
}

namespace {

bool IsBlank(char C) { return C == ' ' || C == '\t' || C == '\n' || C == '\r' || C == '\v' || C == '\f'; }

std::string_view Trim(std::string_view S) {
  while (!S.empty() && IsBlank(S.front())) S.remove_prefix(1);
  while (!S.empty() && IsBlank(S.back())) S.remove_suffix(1);
  return S;
}

bool IsDigit(char C) { return C >= '0' && C <= '9'; }

[[noreturn]] void BadFloat(std::string_view Text) {
  throw EConvertError("'" + std::string(Text) + "' is not a valid floating point value");
}

[[noreturn]] void BadInteger(std::string_view Text) {
  throw EConvertError("'" + std::string(Text) + "' is not a valid integer value");
}

locale_t ClassicLocale() {
  static const locale_t Classic = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return Classic;
}

}  // namespace

long double ParseFloat(std::string_view Text, const NumberLocale& Locale) {
  std::string_view S = Trim(Text);
  // Rebuilt in the C library's own notation, so the process locale cannot matter.
  std::string Plain;
  Plain.reserve(S.size() + 2);
  size_t I = 0;
  if (I < S.size() && (S[I] == '+' || S[I] == '-')) Plain += S[I++];
  int Digits = 0;
  for (; I < S.size() && IsDigit(S[I]); ++I, ++Digits) Plain += S[I];
  const std::string& Sep = Locale.DecimalSeparator;
  if (!Sep.empty() && S.substr(I, Sep.size()) == Sep) {
    I += Sep.size();
    Plain += '.';
    for (; I < S.size() && IsDigit(S[I]); ++I, ++Digits) Plain += S[I];
  }
  if (Digits == 0) BadFloat(Text);
  if (I < S.size() && (S[I] == 'e' || S[I] == 'E')) {
    Plain += 'e';
    ++I;
    if (I < S.size() && (S[I] == '+' || S[I] == '-')) Plain += S[I++];
    int ExpDigits = 0;
    for (; I < S.size() && IsDigit(S[I]); ++I, ++ExpDigits) Plain += S[I];
    if (ExpDigits == 0) BadFloat(Text);
  }
  if (I != S.size()) BadFloat(Text);
  const long double Value = strtold_l(Plain.c_str(), nullptr, ClassicLocale());
  if (std::isinf(static_cast<double>(Value))) BadFloat(Text);
  return Value;
}

int32_t ParseInt32(std::string_view Text) {
  std::string_view S = Trim(Text);
  size_t I = 0;
  bool Negative = false;
  if (I < S.size() && (S[I] == '+' || S[I] == '-')) Negative = S[I++] == '-';
  if (I == S.size()) BadInteger(Text);
  int64_t Value = 0;
  for (; I < S.size(); ++I) {
    if (!IsDigit(S[I])) BadInteger(Text);
    Value = Value * 10 + (S[I] - '0');
    if (Value > 2147483648LL) BadInteger(Text);
  }
  if (Negative) Value = -Value;
  if (Value > 2147483647LL || Value < -2147483648LL) BadInteger(Text);
  return static_cast<int32_t>(Value);
}

}  // namespace quorbel
