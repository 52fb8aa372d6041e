// Number texts. Every style starts from the value's first 18 significant decimal
// digits, so a long double prints the same however it was computed; the grid writes
// about a hundred of these per calculation, so the common magnitudes take an exact
// integer path instead of going through printf.
#include "engine/numtext.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>

#include "engine/numtext_append.h"
#include "engine/uint128.h"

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

using u128 = detail::U128;

// Rounds Q + Rem / 2^Shift to nearest, ties to even.
[[gnu::always_inline]] inline uint64_t RoundShift(u128 P, int Shift) {
  const u128 Q = P >> Shift;
  const u128 Rem = P & ((u128(1) << Shift) - 1);
  const u128 Half = u128(1) << (Shift - 1);
  return static_cast<uint64_t>(Q + ((Rem > Half || (Rem == Half && (Q & 1))) ? 1 : 0));
}

[[gnu::always_inline]] inline uint64_t RoundDiv(u128 Num, u128 Den) {
  const u128 Q = Num / Den;
  const u128 Rem = Num % Den;
  const u128 Twice = Rem * 2;
  return static_cast<uint64_t>(Q + ((Twice > Den || (Twice == Den && (Q & 1))) ? 1 : 0));
}

// Scales M * 2^E to 18 digits for the decimal exponent K: N = round(M 2^E 10^(17-K)).
// False when the case is outside the exact integer path.
[[gnu::always_inline]] inline bool Scale(uint64_t M, int E, int K, u128& Truncated, uint64_t& N) {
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

// The same parts as for the double widened to long double, read from the double's own
// bits: a long double passed through memory costs more than the digits.
bool Split(double Ax, uint64_t& M, int& B) {
  uint64_t Bits;
  std::memcpy(&Bits, &Ax, 8);
  const int Biased = static_cast<int>(Bits >> 52);
  if (Biased == 0) return false;
  M = (Bits << 11) | (uint64_t(1) << 63);
  B = Biased - 1023;
  return true;
}

// 2^E for E in the double's normal range.
double Power2(int E) { return std::bit_cast<double>(static_cast<uint64_t>(E + 1023) << 52); }

// Ax > 0 and finite as Ax = M * 2^(B - 63), M with its top bit set, by arithmetic alone
// (scaling by a power of two is exact), so it holds for every width and layout of long
// double. False outside the double's range (those take the slow path anyway) and for a
// significand wider than 64 bits.
bool Split(long double Ax, uint64_t& M, int& B) {
  if constexpr (std::numeric_limits<long double>::digits <= 53) {
    return Split(static_cast<double>(Ax), M, B);
  } else {
    uint64_t Bits;
    const double Near = static_cast<double>(Ax);
    std::memcpy(&Bits, &Near, 8);
    const int Biased = static_cast<int>(Bits >> 52);
    // 2^(63 - B) below must be a double too.
    if (Biased < 64 || Biased == 0x7ff) return false;
    B = Biased - 1023;
    if (Ax < Power2(B)) --B;  // the rounding to double reached the next power of two
    const long double Scaled = Ax * Power2(63 - B);
    M = static_cast<uint64_t>(Scaled);
    if constexpr (std::numeric_limits<long double>::digits > 64) {
      if (static_cast<long double>(M) != Scaled) return false;
    }
    return true;
  }
}

// The powers of ten that a double holds exactly.
constexpr double kPow10Double[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// N in [10^17, 10^18) with Ax = M 2^(B-63) ~ N * 10^(K-17); false outside the integer path.
template <class Float>
[[gnu::always_inline]] inline bool Digits18Fast(Float Ax, uint64_t M, int B, uint64_t& N, int& K) {
  const int E = B - 63;
  // floor(B log10 2) is the decimal exponent or one below it; an exact comparison with
  // the next power of ten settles which (the loop below still checks).
  K = static_cast<int>((static_cast<int64_t>(B) * 78913) >> 18);
  if (K >= 0 && K + 1 < static_cast<int>(std::size(kPow10Double))) K += Ax >= kPow10Double[K + 1];
  for (int Try = 0; Try < 4; ++Try) {
    u128 Truncated;
    if (!Scale(M, E, K, Truncated, N)) return false;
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
    return true;
  }
  return false;
}

// Ax > 0 and finite: N in [10^17, 10^18) with Ax ~ N * 10^(K-17).
template <class Float>
[[gnu::always_inline]] inline void Digits18(Float Ax, uint64_t& N, int& K) {
  uint64_t M;
  int B;
  if (!Split(Ax, M, B) || !Digits18Fast(Ax, M, B, N, K)) Digits18Slow(static_cast<long double>(Ax), N, K);
}

// A rounded decimal value: the Len digits of Q (none for zero; trailing zeros possible),
// the first standing Point places before the decimal point.
struct Rounded {
  uint64_t Q = 0;
  int Len = 0;
  int Point = 0;
};

// N / 10^M with the divisor a constant in each case: a multiplication, not a division.
[[gnu::always_inline]] inline uint64_t DividePow10(uint64_t N, int M) {
  switch (M) {
#define QUORBEL_CASE(I) \
  case I:               \
    return N / kPow10[I];
    QUORBEL_CASE(1)
    QUORBEL_CASE(2)
    QUORBEL_CASE(3)
    QUORBEL_CASE(4)
    QUORBEL_CASE(5)
    QUORBEL_CASE(6)
    QUORBEL_CASE(7)
    QUORBEL_CASE(8)
    QUORBEL_CASE(9)
    QUORBEL_CASE(10)
    QUORBEL_CASE(11)
    QUORBEL_CASE(12)
    QUORBEL_CASE(13)
    QUORBEL_CASE(14)
    QUORBEL_CASE(15)
    QUORBEL_CASE(16)
    QUORBEL_CASE(17)
    QUORBEL_CASE(18)
#undef QUORBEL_CASE
  }
  return N;
}

// The 18 digits of N (exponent K) cut to Keep digits, halves away from zero: the first
// dropped digit is 5 or more exactly when the dropped part is half a unit or more.
[[gnu::always_inline]] inline Rounded Cut(uint64_t N, int K, int Keep) {
  Rounded R;
  R.Point = K + 1;
  if (Keep < 0) return R;
  if (Keep >= 18) {
    R.Q = N;
    R.Len = 18;
    return R;
  }
  const uint64_t Unit = kPow10[18 - Keep];
  uint64_t Q = DividePow10(N, 18 - Keep);
  if (N - Q * Unit >= Unit / 2) ++Q;
  if (Q == kPow10[Keep]) {  // 99.96 to 100.0: one digit more
    R.Q = 1;
    R.Len = 1;
    ++R.Point;
  } else if (Q != 0) {
    R.Q = Q;
    R.Len = Keep;
  }
  return R;
}

void DropTrailingZeros(Rounded& R) {
  while (R.Len > 1 && R.Q % 10 == 0) {
    R.Q /= 10;
    --R.Len;
  }
}

constexpr char kPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The Len decimal digits of Q, ending just before End.
[[gnu::always_inline]] inline void PutDigitsBefore(char* End, uint64_t Q, int Len) {
  for (; Len >= 2; Len -= 2) {
    const uint64_t Pair = Q % 100;
    Q /= 100;
    End -= 2;
    std::memcpy(End, kPairs + 2 * Pair, 2);
  }
  if (Len) *--End = static_cast<char>('0' + Q);
}

int ClampP(int P) { return P < 2 ? 2 : (P > 18 ? 18 : P); }
int ClampD(int D) { return D < 0 ? 0 : (D > 18 ? 18 : D); }

// Writes at a place the caller made room at.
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

template <class Float>
void PutNonFinite(Writer& W, Float X) {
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

template <class Float>
void PutGeneral(Writer& W, Float X, int P, const std::string& Decimal) {
  if (!std::isfinite(X)) return PutNonFinite(W, X);
  if (X == 0) return W.Put('0');
  uint64_t N;
  int K;
  Digits18(std::fabs(X), N, K);
  Rounded R = Cut(N, K, P);
  DropTrailingZeros(R);
  char Digit[18];
  PutDigitsBefore(Digit + R.Len, R.Q, R.Len);
  if (X < 0) W.Put('-');
  if (R.Point <= P && R.Point >= -3) {
    if (R.Point <= 0) {
      W.Put('0');
      W.Put(Decimal);
      W.Zeros(-R.Point);
      W.Put(Digit, static_cast<size_t>(R.Len));
    } else if (R.Len <= R.Point) {
      W.Put(Digit, static_cast<size_t>(R.Len));
      W.Zeros(R.Point - R.Len);
    } else {
      W.Put(Digit, static_cast<size_t>(R.Point));
      W.Put(Decimal);
      W.Put(Digit + R.Point, static_cast<size_t>(R.Len - R.Point));
    }
    return;
  }
  W.Put(Digit[0]);
  if (R.Len > 1) {
    W.Put(Decimal);
    W.Put(Digit + 1, static_cast<size_t>(R.Len - 1));
  }
  W.Put('E');
  PutExponent(W, R.Point - 1);
}

// The digits of the fixed and currency styles, integer part and decimals, zeros
// included: Int digits before the decimal point, then D after it.
struct FixedText {
  char Digit[40];
  int Int = 1;
  bool Negative = false;
};

// False when the value needs the general style.
template <class Float>
[[gnu::always_inline]] inline bool FixedDigits(Float X, int P, int D, FixedText& F) {
  if (!std::isfinite(X)) return false;
  if (X == 0) {
    std::memset(F.Digit, '0', sizeof F.Digit);
    return true;
  }
  uint64_t N;
  int K;
  Digits18(std::fabs(X), N, K);
  const Rounded R = Cut(N, K, K + 1 + D < P ? K + 1 + D : P);
  if (R.Len == 0) {  // rounds to zero: no sign
    std::memset(F.Digit, '0', sizeof F.Digit);
    return true;
  }
  if (R.Point > P) return false;
  F.Int = R.Point > 0 ? R.Point : 1;
  F.Negative = X < 0;
  // All of it: a fixed size is a few stores, not a call.
  std::memset(F.Digit, '0', sizeof F.Digit);
  // Kept digits never reach past the D-th decimal, and Int + D is at most 36.
  PutDigitsBefore(F.Digit + F.Int - R.Point + R.Len, R.Q, R.Len);
  return true;
}

// The size of group I (0: the one before the decimals) of Grouping; 0 where grouping ends.
int GroupSize(std::string_view Grouping, size_t I) {
  if (Grouping.empty()) return 0;
  const auto Size = static_cast<unsigned char>(Grouping[std::min(I, Grouping.size() - 1)]);
  return Size == 0 || Size >= CHAR_MAX ? 0 : Size;
}

bool InThrees(std::string_view Grouping) { return Grouping.size() == 1 && Grouping[0] == 3; }

// The sizes of the groups of Digits integer digits, the one before the decimals first;
// returns their count.
int GroupsFromRight(int Digits, std::string_view Grouping, int* Sizes) {
  int Count = 0;
  for (size_t I = 0;; ++I) {
    const int Size = GroupSize(Grouping, I);
    if (Size == 0 || Size >= Digits) break;
    Sizes[Count++] = Size;
    Digits -= Size;
  }
  Sizes[Count++] = Digits;
  return Count;
}

// The integer digits grouped by Separator as Grouping has it (none when null), then the
// decimals.
[[gnu::always_inline]] inline void PutFixed(Writer& W, const FixedText& F, int D,
                                            const std::string* Separator, std::string_view Grouping,
                                            const std::string& Decimal) {
  if (!Separator || (F.Int <= 3 && InThrees(Grouping))) {
    W.Put(F.Digit, static_cast<size_t>(F.Int));
  } else if (!InThrees(Grouping)) {
    int Sizes[sizeof F.Digit];
    int Group = GroupsFromRight(F.Int, Grouping, Sizes);
    const char* Digit = F.Digit;
    W.Put(Digit, static_cast<size_t>(Sizes[--Group]));
    Digit += Sizes[Group];
    while (Group > 0) {
      W.Put(*Separator);
      W.Put(Digit, static_cast<size_t>(Sizes[--Group]));
      Digit += Sizes[Group];
    }
  } else {
    const int Head = F.Int % 3 ? F.Int % 3 : 3;
    W.Put(F.Digit, static_cast<size_t>(Head));
    const char* Sep = Separator->data();
    const size_t SepSize = Separator->size();
    for (int I = Head; I < F.Int; I += 3) {
      W.Put(Sep, SepSize);
      std::memcpy(W.P, F.Digit + I, 3);
      W.P += 3;
    }
  }
  if (D <= 0) return;
  W.Put(Decimal);
  W.Put(F.Digit + F.Int, static_cast<size_t>(D));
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

// A grouping of the C library, its repeats folded ("\3\3" is "\3"); empty when it groups
// nothing.
std::string FoldedGrouping(const char* Given) {
  std::string G;
  for (const char* C = Given ? Given : ""; *C; ++C) {
    const auto Size = static_cast<unsigned char>(*C);
    if (Size >= CHAR_MAX) {
      if (!G.empty()) G += static_cast<char>(CHAR_MAX);
      break;
    }
    G += *C;
  }
  while (G.size() > 1 && G[G.size() - 1] == G[G.size() - 2]) G.pop_back();
  return G;
}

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
    // Money grouped as the money settings say, else as numbers are, else in threes.
    std::string Groups = FoldedGrouping(Conv->mon_grouping);
    if (Groups.empty()) Groups = FoldedGrouping(Conv->grouping);
    if (!Groups.empty()) L.MonGrouping = Groups;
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

size_t TextRoom(const NumberLocale& Locale) {
  // 18 integer digits and 18 decimals, or an exponent form, with room to spare for the
  // signs and the pattern; then the locale's own pieces at their longest.
  int Sizes[18];
  const size_t Marks = static_cast<size_t>(GroupsFromRight(18, Locale.MonGrouping, Sizes) - 1);
  return 64 + std::max(Locale.DecimalSeparator.size(), Locale.MonDecimalSeparator.size()) +
         Marks * Locale.MonThousandSeparator.size() + Locale.CurrencySymbol.size();
}

namespace {

template <class Float>
char* General(char* Out, Float x, int P, const NumberLocale& Locale) {
  Writer W{Out};
  PutGeneral(W, x, ClampP(P), Locale.DecimalSeparator);
  return W.P;
}

template <class Float>
char* Fixed(char* Out, Float x, int P, int D, const NumberLocale& Locale) {
  P = ClampP(P);
  D = ClampD(D);
  Writer W{Out};
  FixedText F;
  if (!FixedDigits(x, P, D, F)) {
    PutGeneral(W, x, P, Locale.DecimalSeparator);
    return W.P;
  }
  if (F.Negative) W.Put('-');
  PutFixed(W, F, D, nullptr, {}, Locale.DecimalSeparator);
  return W.P;
}

template <class Float>
char* Currency(char* Out, Float x, int P, int D, const NumberLocale& Locale) {
  P = ClampP(P);
  D = ClampD(D);
  Writer W{Out};
  FixedText F;
  // An amount too large for the style is still money: it keeps the money separator.
  if (!FixedDigits(x, P, D, F)) {
    PutGeneral(W, x, P, Locale.MonDecimalSeparator);
    return W.P;
  }
  const int Format = F.Negative ? Locale.NegCurrFormat : Locale.CurrencyFormat;
  const char* Pattern = F.Negative ? kNegativePatterns[(Format >= 0 && Format < 16) ? Format : 1]
                                   : kPositivePatterns[(Format >= 0 && Format < 4) ? Format : 0];
  for (const char* C = Pattern; *C; ++C) {
    if (*C == '$')
      W.Put(Locale.CurrencySymbol);
    else if (*C == '1')
      PutFixed(W, F, D, &Locale.MonThousandSeparator, Locale.MonGrouping, Locale.MonDecimalSeparator);
    else
      W.Put(*C);
  }
  return W.P;
}

}  // namespace

char* WriteGeneral(char* Out, double x, int P, const NumberLocale& Locale) {
  return General(Out, x, P, Locale);
}
char* WriteGeneral(char* Out, long double x, int P, const NumberLocale& Locale) {
  return General(Out, x, P, Locale);
}
char* WriteFixed(char* Out, double x, int P, int D, const NumberLocale& Locale) {
  return Fixed(Out, x, P, D, Locale);
}
char* WriteFixed(char* Out, long double x, int P, int D, const NumberLocale& Locale) {
  return Fixed(Out, x, P, D, Locale);
}
char* WriteCurrency(char* Out, double x, int P, int D, const NumberLocale& Locale) {
  return Currency(Out, x, P, D, Locale);
}
char* WriteCurrency(char* Out, long double x, int P, int D, const NumberLocale& Locale) {
  return Currency(Out, x, P, D, Locale);
}

}  // namespace detail

namespace {

// Built on the stack for every locale whose pieces are of ordinary length.
template <class Fn>
std::string Built(const NumberLocale& Locale, Fn Write) {
  const size_t Room = detail::TextRoom(Locale);
  char Stack[192];
  if (Room <= sizeof Stack) return std::string(Stack, static_cast<size_t>(Write(Stack) - Stack));
  std::string Heap(Room, '\0');
  Heap.resize(static_cast<size_t>(Write(Heap.data()) - Heap.data()));
  return Heap;
}

}  // namespace

std::string FormatGeneral(long double x, int P, const NumberLocale& Locale) {
  return Built(Locale, [&](char* Out) { return detail::WriteGeneral(Out, x, P, Locale); });
}

std::string FormatFixed(long double x, int P, int D, const NumberLocale& Locale) {
  return Built(Locale, [&](char* Out) { return detail::WriteFixed(Out, x, P, D, Locale); });
}

std::string FormatCurrency(long double x, int P, int D, const NumberLocale& Locale) {
  return Built(Locale, [&](char* Out) { return detail::WriteCurrency(Out, x, P, D, Locale); });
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

std::vector<int> GroupSizes(int Digits, std::string_view Grouping) {
  if (Digits <= 0) return {};
  std::vector<int> Sizes(static_cast<size_t>(Digits) + 1);
  Sizes.resize(static_cast<size_t>(GroupsFromRight(Digits, Grouping, Sizes.data())));
  return {Sizes.rbegin(), Sizes.rend()};
}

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
