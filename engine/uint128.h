// Unsigned 128-bit integers for the exact money and digit arithmetic: the compiler's own
// type where it has one, else a pair of 64-bit halves with the same operators, so the
// same code builds on 32-bit targets.
#pragma once

#include <bit>
#include <compare>
#include <concepts>
#include <cstdint>

namespace quorbel::detail {

// Holds a number as Hi * 2^64 + Lo and computes modulo 2^128, so sums, differences and products
// wrap. The compound assignments go through the plain operators. Multiplication builds on Product,
// while division and remainder share DivMod, which leaves the 128-by-64-bit steps to Divide. A
// divisor must not be zero, and a shift count must lie in 0 to 127.
class PortableU128 {
 public:
  constexpr PortableU128() = default;
  // Implicit, and a negative value wraps, as for the built-in type.
  template <std::integral Int>
  constexpr PortableU128(Int Value) : Hi(Value < 0 ? ~uint64_t(0) : 0), Lo(static_cast<uint64_t>(Value)) {}
  constexpr PortableU128(uint64_t High, uint64_t Low) : Hi(High), Lo(Low) {}

  constexpr uint64_t High() const { return Hi; }
  constexpr uint64_t Low() const { return Lo; }

  template <std::integral Int>
  constexpr explicit operator Int() const {
    return static_cast<Int>(Lo);
  }
  // Both halves count: 2^64 has Lo == 0 and is still true.
  constexpr explicit operator bool() const { return (Hi | Lo) != 0; }

  friend constexpr bool operator==(PortableU128 A, PortableU128 B) = default;
  friend constexpr std::strong_ordering operator<=>(PortableU128 A, PortableU128 B) {
    return A.Hi != B.Hi ? A.Hi <=> B.Hi : A.Lo <=> B.Lo;
  }

  friend constexpr PortableU128 operator+(PortableU128 A, PortableU128 B) {
    // An unsigned sum that wrapped is smaller than either operand, which is how the next line
    // finds the carry into Hi.
    const uint64_t Low = A.Lo + B.Lo;
    return {A.Hi + B.Hi + (Low < A.Lo ? 1 : 0), Low};
  }
  friend constexpr PortableU128 operator-(PortableU128 A, PortableU128 B) {
    return {A.Hi - B.Hi - (A.Lo < B.Lo ? 1 : 0), A.Lo - B.Lo};
  }
  friend constexpr PortableU128 operator*(PortableU128 A, PortableU128 B) {
    PortableU128 P = Product(A.Lo, B.Lo);
    // A.Hi * B.Hi would weigh 2^128 and drops out; of the cross products only the low 64 bits can
    // land in Hi.
    P.Hi += A.Hi * B.Lo + A.Lo * B.Hi;
    return P;
  }
  friend constexpr PortableU128 operator/(PortableU128 A, PortableU128 B) { return DivMod(A, B, nullptr); }
  friend constexpr PortableU128 operator%(PortableU128 A, PortableU128 B) {
    PortableU128 R;
    DivMod(A, B, &R);
    return R;
  }
  friend constexpr PortableU128 operator&(PortableU128 A, PortableU128 B) {
    return {A.Hi & B.Hi, A.Lo & B.Lo};
  }
  friend constexpr PortableU128 operator|(PortableU128 A, PortableU128 B) {
    return {A.Hi | B.Hi, A.Lo | B.Lo};
  }
  friend constexpr PortableU128 operator<<(PortableU128 A, int S) {
    // Without this case the last line would shift a 64-bit half by 64, which is undefined.
    if (S == 0) return A;
    if (S >= 64) return {A.Lo << (S - 64), 0};
    return {(A.Hi << S) | (A.Lo >> (64 - S)), A.Lo << S};
  }
  friend constexpr PortableU128 operator>>(PortableU128 A, int S) {
    if (S == 0) return A;
    if (S >= 64) return {0, A.Hi >> (S - 64)};
    return {A.Hi >> S, (A.Lo >> S) | (A.Hi << (64 - S))};
  }

  constexpr PortableU128& operator+=(PortableU128 B) { return *this = *this + B; }
  constexpr PortableU128& operator-=(PortableU128 B) { return *this = *this - B; }
  constexpr PortableU128& operator*=(PortableU128 B) { return *this = *this * B; }
  constexpr PortableU128& operator/=(PortableU128 B) { return *this = *this / B; }
  constexpr PortableU128& operator%=(PortableU128 B) { return *this = *this % B; }
  constexpr PortableU128& operator<<=(int S) { return *this = *this << S; }
  constexpr PortableU128& operator>>=(int S) { return *this = *this >> S; }

  // The full product of two 64-bit numbers, from 32-bit halves.
  static constexpr PortableU128 Product(uint64_t A, uint64_t B) {
    const uint64_t A0 = A & 0xffffffff, A1 = A >> 32, B0 = B & 0xffffffff, B1 = B >> 32;
    const uint64_t P00 = A0 * B0, P01 = A0 * B1, P10 = A1 * B0, P11 = A1 * B1;
    // Sums three values below 2^32, so it cannot overflow; its upper half is the carry into the
    // high word. With A and B both 2^64 - 1, Middle is 2^32, the carry is 1 and the result is
    // {2^64 - 2, 1}.
    const uint64_t Middle = (P00 >> 32) + (P01 & 0xffffffff) + (P10 & 0xffffffff);
    return {P11 + (P01 >> 32) + (P10 >> 32) + (Middle >> 32), (Middle << 32) | (P00 & 0xffffffff)};
  }

 private:
  // High:Low / V for High < V, in 32-bit digits (long division with a normalised divisor).
  static constexpr uint64_t Divide(uint64_t High, uint64_t Low, uint64_t V, uint64_t* Rem) {
    constexpr uint64_t Base = uint64_t(1) << 32;
    const int S = std::countl_zero(V);
    // With the top bit of V set, a digit guessed from V1 alone is at most 2 too large, and the
    // loops below take that off.
    V <<= S;
    const uint64_t V1 = V >> 32, V0 = V & 0xffffffff;
    const uint64_t U32 = S ? (High << S) | (Low >> (64 - S)) : High;
    const uint64_t U10 = Low << S;
    const uint64_t U1 = U10 >> 32, U0 = U10 & 0xffffffff;
    uint64_t Q1 = U32 / V1, R = U32 - Q1 * V1;
    while (Q1 >= Base || Q1 * V0 > Base * R + U1) {
      --Q1;
      R += V1;
      // Once R reaches 2^32 the guess is right, and Base * R would overflow in another test.
      if (R >= Base) break;
    }
    // Every difference below fits 64 bits, so the wrapping products cancel.
    const uint64_t U21 = U32 * Base + U1 - Q1 * V;
    uint64_t Q0 = U21 / V1;
    R = U21 - Q0 * V1;
    while (Q0 >= Base || Q0 * V0 > Base * R + U0) {
      --Q0;
      R += V1;
      if (R >= Base) break;
    }
    // The remainder was scaled along with the divisor, so it is shifted back.
    if (Rem) *Rem = (U21 * Base + U0 - Q0 * V) >> S;
    return Q1 * Base + Q0;
  }

  static constexpr PortableU128 DivMod(PortableU128 N, PortableU128 D, PortableU128* Rem) {
    if (D.Hi == 0) {
      if (N.Hi == 0) {
        if (Rem) *Rem = N.Lo % D.Lo;
        return N.Lo / D.Lo;
      }
      // Dividing the high half first leaves a remainder below D.Lo, as Divide requires.
      const uint64_t QHigh = N.Hi / D.Lo;
      uint64_t R = 0;
      const uint64_t QLow = Divide(N.Hi % D.Lo, N.Lo, D.Lo, &R);
      if (Rem) *Rem = R;
      return {QHigh, QLow};
    }
    // The quotient fits 64 bits: estimate it from the divisor's top 64 bits, then correct.
    const int S = std::countl_zero(D.Hi);
    const uint64_t Top = (D << S).Hi;
    // Halving keeps Half.Hi below 2^63, and Top is at least 2^63, so Divide's precondition holds.
    const PortableU128 Half = N >> 1;
    uint64_t Q = Divide(Half.Hi, Half.Lo, Top, nullptr) >> (63 - S);
    // The estimate is exact or one too large; lowering it keeps N - D * Q from wrapping, and one
    // correction then suffices. For N = 5 * 2^64 and D = 2^64, the estimate 5 becomes 4, R equals
    // D, and Q returns to 5 with R = 0.
    if (Q != 0) --Q;
    PortableU128 R = N - D * Q;
    if (R >= D) {
      ++Q;
      R = R - D;
    }
    if (Rem) *Rem = R;
    return Q;
  }

  uint64_t Hi = 0, Lo = 0;
};

#if defined(__SIZEOF_INT128__)
// The __extension__ keyword keeps pedantic builds from warning about a type outside the C++
// standard.
__extension__ using U128 = unsigned __int128;
#else
using U128 = PortableU128;
#endif

}  // namespace quorbel::detail
