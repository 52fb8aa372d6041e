#include "engine/uint128.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>

namespace quorbel::detail {
namespace {

using Wide = PortableU128;

// Four 32-bit limbs, lowest first: the schoolbook product for a reference that shares
// nothing with the type under test.
using Limbs = std::array<uint32_t, 4>;

Limbs LimbsOf(Wide X) {
  return {static_cast<uint32_t>(X.Low()), static_cast<uint32_t>(X.Low() >> 32),
          static_cast<uint32_t>(X.High()), static_cast<uint32_t>(X.High() >> 32)};
}

Limbs Multiply(const Limbs& A, const Limbs& B) {
  Limbs P{};
  for (int I = 0; I < 4; ++I) {
    uint64_t Carry = 0;
    for (int J = 0; I + J < 4; ++J) {
      const uint64_t T = static_cast<uint64_t>(A[I]) * B[J] + P[I + J] + Carry;
      P[I + J] = static_cast<uint32_t>(T);
      Carry = T >> 32;
    }
  }
  return P;
}

std::string Hex(Wide X) {
  char Text[40];
  std::snprintf(Text, sizeof Text, "%016llx%016llx", static_cast<unsigned long long>(X.High()),
                static_cast<unsigned long long>(X.Low()));
  return Text;
}

// Values of every length, and the edges where carries and normalisation change.
Wide RandomWide(std::mt19937_64& R) {
  const uint64_t Hi = R(), Lo = R();
  switch (R() % 6) {
    case 0:
      return Wide(0, Lo >> (R() % 64));
    case 1:
      return Wide(Hi >> (R() % 64), Lo);
    case 2:
      return Wide(~uint64_t(0), ~uint64_t(0) - R() % 3);
    case 3:
      return Wide(uint64_t(1) << (R() % 64), 0);
    case 4:
      return Wide(Hi >> 1, ~uint64_t(0));
    default:
      return Wide(Hi, Lo);
  }
}

TEST(PortableU128, ArithmeticHoldsAgainstReferences) {
  std::mt19937_64 R(128);
  for (int I = 0; I < 200000; ++I) {
    const Wide A = RandomWide(R);
    Wide B = RandomWide(R);
    if (!B) B = 1;
    SCOPED_TRACE(Hex(A) + " and " + Hex(B));
    // Division: n = q d + r with r < d, and q the largest such.
    const Wide Q = A / B, Rem = A % B;
    ASSERT_LT(Rem, B);
    ASSERT_EQ(LimbsOf(Q * B + Rem), LimbsOf(A));
    ASSERT_EQ(LimbsOf(Q * B), Multiply(LimbsOf(Q), LimbsOf(B)));
    ASSERT_EQ(A - B + B, A);
    ASSERT_EQ(LimbsOf(A * B), Multiply(LimbsOf(A), LimbsOf(B)));
    const int S = static_cast<int>(R() % 128);
    ASSERT_EQ((A << S) >> S, A & ((Wide(1) << (127 - S) << 1) - 1)) << S;
    ASSERT_EQ(A < B, A.High() < B.High() || (A.High() == B.High() && A.Low() < B.Low()));
#if defined(__SIZEOF_INT128__)
    // Where the compiler has its own, the same answers.
    __extension__ using Native = unsigned __int128;
    const Native NA = (Native(A.High()) << 64) | A.Low(), NB = (Native(B.High()) << 64) | B.Low();
    const auto Same = [](Wide X, Native Y) {
      return X.High() == uint64_t(Y >> 64) && X.Low() == uint64_t(Y);
    };
    ASSERT_TRUE(Same(Q, NA / NB));
    ASSERT_TRUE(Same(Rem, NA % NB));
    ASSERT_TRUE(Same(A * B, NA * NB));
    ASSERT_TRUE(Same(A + B, NA + NB));
    ASSERT_TRUE(Same(A >> S, NA >> S));
    ASSERT_TRUE(Same(A << S, NA << S));
#endif
  }
  // A negative value wraps as it does for the built-in type.
  EXPECT_EQ(Wide(-1), Wide(~uint64_t(0), ~uint64_t(0)));
  EXPECT_EQ(static_cast<uint64_t>(Wide(5, 7)), 7u);
}

}  // namespace
}  // namespace quorbel::detail
