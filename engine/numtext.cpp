// Number texts. Every style starts from the value's first 18 significant decimal
// digits, so a long double prints the same however it was computed; the grid writes
// about a hundred of these per calculation, so the common magnitudes take an exact
// integer path instead of going through printf.
#include "numtext.h"

#include <climits>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>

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
    uint64_t Pow5 = 1;
    for (int I = 0; I < J; ++I) Pow5 *= 5;
    const u128 P = u128(M) * Pow5;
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
  char Digit[20];
  int Len = 0;
  int Point = 0;
};

// The 18 digits of N (exponent K) cut to Keep digits, halves away from zero.
Rounded Cut(uint64_t N, int K, int Keep) {
  Rounded R;
  uint64_t C;
  int Count;
  R.Point = K + 1;
  if (Keep >= 18) {
    C = N;
    Count = 18;
  } else if (Keep < 0) {
    return R;
  } else if (Keep == 0) {
    if (N / kLow18 < 5) return R;
    C = 1;
    Count = 1;
    R.Point = K + 2;
  } else {
    const uint64_t Div = kPow10[18 - Keep];
    C = N / Div;
    Count = Keep;
    if ((N / (Div / 10)) % 10 >= 5) {
      ++C;
      if (C == kPow10[Keep]) {
        C = 1;
        Count = 1;
        ++R.Point;
      }
    }
  }
  while (C % 10 == 0) {
    C /= 10;
    --Count;
  }
  R.Len = Count;
  for (int I = Count - 1; I >= 0; --I) {
    R.Digit[I] = static_cast<char>('0' + C % 10);
    C /= 10;
  }
  return R;
}

int ClampP(int P) { return P < 2 ? 2 : (P > 18 ? 18 : P); }
int ClampD(int D) { return D < 0 ? 0 : (D > 18 ? 18 : D); }

std::string NonFinite(long double X) {
  if (std::isnan(X)) return "NAN";
  return X < 0 ? "-INF" : "INF";
}

std::string General(long double X, int P, const NumberLocale& Locale) {
  if (!std::isfinite(X)) return NonFinite(X);
  if (X == 0) return "0";
  uint64_t N;
  int K;
  Digits18(fabsl(X), N, K);
  const Rounded R = Cut(N, K, P);
  std::string Out;
  Out.reserve(24);
  if (X < 0) Out += '-';
  if (R.Point <= P && R.Point >= -3) {
    if (R.Point <= 0) {
      Out += '0';
      Out += Locale.DecimalSeparator;
      Out.append(static_cast<size_t>(-R.Point), '0');
      Out.append(R.Digit, static_cast<size_t>(R.Len));
    } else if (R.Len <= R.Point) {
      Out.append(R.Digit, static_cast<size_t>(R.Len));
      Out.append(static_cast<size_t>(R.Point - R.Len), '0');
    } else {
      Out.append(R.Digit, static_cast<size_t>(R.Point));
      Out += Locale.DecimalSeparator;
      Out.append(R.Digit + R.Point, static_cast<size_t>(R.Len - R.Point));
    }
    return Out;
  }
  Out += R.Digit[0];
  if (R.Len > 1) {
    Out += Locale.DecimalSeparator;
    Out.append(R.Digit + 1, static_cast<size_t>(R.Len - 1));
  }
  Out += 'E';
  char Exp[16];
  const int Len = std::snprintf(Exp, sizeof Exp, "%d", R.Point - 1);
  Out.append(Exp, static_cast<size_t>(Len));
  return Out;
}

// The fixed and currency styles: false when the value needs the general style.
bool FixedDigits(long double X, int P, int D, Rounded& R, bool& Negative) {
  if (!std::isfinite(X)) return false;
  Negative = false;
  if (X == 0) {
    R = Rounded{};
    return true;
  }
  uint64_t N;
  int K;
  Digits18(fabsl(X), N, K);
  const int Keep = K + 1 + D < P ? K + 1 + D : P;
  R = Cut(N, K, Keep);
  if (R.Len > 0 && R.Point > P) return false;
  Negative = X < 0 && R.Len > 0;
  return true;
}

void AppendDigit(std::string& Out, const Rounded& R, int Index) {
  Out += (Index >= 0 && Index < R.Len) ? R.Digit[Index] : '0';
}

void AppendFraction(std::string& Out, const Rounded& R, int D, const NumberLocale& Locale) {
  if (D <= 0) return;
  Out += Locale.DecimalSeparator;
  for (int I = 0; I < D; ++I) AppendDigit(Out, R, R.Point + I);
}

void AppendInteger(std::string& Out, const Rounded& R, const std::string* Separator) {
  if (R.Len == 0 || R.Point <= 0) {
    Out += '0';
    return;
  }
  for (int I = 0; I < R.Point; ++I) {
    if (Separator && I > 0 && (R.Point - I) % 3 == 0) Out += *Separator;
    AppendDigit(Out, R, I);
  }
}

// The classic currency patterns: '$' stands for the symbol, '1' for the number.
constexpr const char* kPositivePatterns[] = {"$1", "1$", "$ 1", "1 $"};
constexpr const char* kNegativePatterns[] = {"($1)", "-$1", "$-1", "$1-", "(1$)", "-1$",
                                             "1-$",  "1$-", "-1 $", "-$ 1", "1 $-", "$ 1-",
                                             "$ -1", "1- $", "($ 1)", "(1 $)"};

}  // namespace

NumberLocale NumberLocale::UnitedStates() { return NumberLocale{}; }

namespace {

// The classic negative pattern nearest to the C library's description.
int NegativePattern(bool SymbolFirst, int Space, int SignPosition) {
  const bool Spaced = Space != 0;
  // Rows: sign position 0..4; columns: symbol after/before, without/with space.
  static constexpr int kTable[5][4] = {
      {4, 15, 0, 14},   // parentheses
      {5, 8, 1, 9},     // sign before number and symbol
      {7, 10, 3, 11},   // sign after number and symbol
      {6, 13, 1, 9},    // sign just before the symbol
      {7, 10, 2, 12}};  // sign just after the symbol
  const int Row = (SignPosition >= 0 && SignPosition <= 4) ? SignPosition : 1;
  return kTable[Row][(SymbolFirst ? 2 : 0) + (Spaced ? 1 : 0)];
}

}  // namespace

NumberLocale NumberLocale::FromSystem() {
  const lconv* Conv = std::localeconv();
  if (!Conv || !Conv->currency_symbol || !*Conv->currency_symbol) return UnitedStates();
  NumberLocale L;
  if (Conv->decimal_point && *Conv->decimal_point) L.DecimalSeparator = Conv->decimal_point;
  const char* Thousands = Conv->thousands_sep;
  if (!Thousands || !*Thousands) Thousands = Conv->mon_thousands_sep;
  L.ThousandSeparator = Thousands ? Thousands : "";
  L.CurrencySymbol = Conv->currency_symbol;
  const bool PosFirst = Conv->p_cs_precedes == 1;
  const bool PosSpace = Conv->p_sep_by_space == 1;
  L.CurrencyFormat = (PosFirst ? 0 : 1) + (PosSpace ? 2 : 0);
  L.NegCurrFormat = NegativePattern(Conv->n_cs_precedes == 1,
                                    Conv->n_sep_by_space == CHAR_MAX ? 0 : Conv->n_sep_by_space,
                                    Conv->n_sign_posn == CHAR_MAX ? 1 : Conv->n_sign_posn);
  return L;
}

std::string FormatGeneral(long double x, int P, const NumberLocale& Locale) {
  return General(x, ClampP(P), Locale);
}

std::string FormatFixed(long double x, int P, int D, const NumberLocale& Locale) {
  P = ClampP(P);
  D = ClampD(D);
  Rounded R;
  bool Negative;
  if (!FixedDigits(x, P, D, R, Negative)) return General(x, P, Locale);
  std::string Out;
  Out.reserve(24);
  if (Negative) Out += '-';
  AppendInteger(Out, R, nullptr);
  AppendFraction(Out, R, D, Locale);
  return Out;
}

std::string FormatCurrency(long double x, int P, int D, const NumberLocale& Locale) {
  P = ClampP(P);
  D = ClampD(D);
  Rounded R;
  bool Negative;
  if (!FixedDigits(x, P, D, R, Negative)) return General(x, P, Locale);
  std::string Number;
  Number.reserve(24);
  AppendInteger(Number, R, &Locale.ThousandSeparator);
  AppendFraction(Number, R, D, Locale);
  const int Format = Negative ? Locale.NegCurrFormat : Locale.CurrencyFormat;
  const char* Pattern = Negative ? kNegativePatterns[(Format >= 0 && Format < 16) ? Format : 1]
                                 : kPositivePatterns[(Format >= 0 && Format < 4) ? Format : 0];
  std::string Out;
  Out.reserve(Number.size() + Locale.CurrencySymbol.size() + 4);
  for (const char* C = Pattern; *C; ++C) {
    if (*C == '$')
      Out += Locale.CurrencySymbol;
    else if (*C == '1')
      Out += Number;
    else
      Out += *C;
  }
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
