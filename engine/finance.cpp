// The level-payment loan functions in long double: x86's 80-bit extended precision, the
// 128-bit quadruple precision of other 64-bit targets, or double where that is all there is.
//
// Every operation that can go wrong is checked explicitly instead of through the
// floating-point status flags: the checks depend on the computed values, so no
// optimisation can move them away from the operation they guard. Underflow and
// inexact results pass untouched.
#include "engine/finance.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

namespace quorbel {
namespace {

using ld = long double;

[[noreturn]] void Fail(const char* What) { throw EMathError(What); }

// Rounds to double; a value beyond the double range is an overflow.
double ToDouble(ld X) {
  if (std::isnan(X)) Fail("Invalid floating point operation");
  const double D = static_cast<double>(X);
  if (std::isinf(D)) Fail("Floating point overflow");
  return D;
}

ld Checked(ld X) {
  if (std::isnan(X)) Fail("Invalid floating point operation");
  if (std::isinf(X)) Fail("Floating point overflow");
  return X;
}

ld Div(ld A, ld B) {
  if (B == 0) Fail(A == 0 ? "Invalid floating point operation" : "Floating point division by zero");
  return Checked(A / B);
}

ld Ln(ld X) {
  if (X == 0) Fail("Floating point division by zero");
  if (!(X > 0)) Fail("Invalid floating point operation");
  return logl(X);
}

ld Exp(ld X) { return Checked(expl(Checked(X))); }

// (1 + r)^k as exp(k * ln(1 + r)).
ld Power(ld Base, ld K) { return Exp(Checked(K * Ln(Base))); }

}  // namespace

double MonthlyPayment(int32_t Term, double Principal, double MonthlyRate) {
  if (Term == 0) return 0;
  const ld N = Term;
  if (MonthlyRate == 0) return ToDouble(Div(Principal, N));
  const double V = ToDouble(Power(1.0L + MonthlyRate, -N));
  return ToDouble(Div(Checked(static_cast<ld>(Principal) * MonthlyRate), 1.0L - V));
}

double LoanAmount(int32_t Term, double AnnualRate, double Payment) {
  const ld N = Term;
  if (AnnualRate == 0) return ToDouble(N * Payment);
  const double R = ToDouble(AnnualRate / 1200.0L);
  const double G = ToDouble(1.0L + R);
  const double V = ToDouble(Power(G, -N));
  const ld W = Power(G, N);
  const ld A = Payment;
  const double S = ToDouble(Checked(Checked(-A * W) + A));
  return ToDouble(-Div(Checked(static_cast<ld>(V) * S), R));
}

namespace {

// ln(e^u - 1) for u > 0, without overflow for large u.
ld LnExpm1(ld U) { return U > 1 ? U + log1pl(-expl(-U)) : logl(expm1l(U)); }

// The annuity factor a(r) = (1 - (1+r)^-n) / r over x = ln(1 + r), as ln |a|.
// For n > 0, a = sum of e^(-kx), k = 1..n; for n = -m < 0, a = -(sum of e^(kx),
// k = 0..m-1). Either way ln |a| is monotonic and convex in x, close to linear at
// both ends, which is what makes a bracketing solver over x converge in a few steps.
struct AnnuityLog {
  ld N;  // the term as given, nonzero

  ld operator()(ld X) const {
    // One logarithm of the quotient while both factors stay in range, else the
    // difference of logarithms that cannot overflow (e^709 is the largest a double holds).
    constexpr ld kSafe = std::numeric_limits<ld>::max_exponent >= 16384 ? 11000 : 700;
    if (N > 0) {
      if (X == 0) return logl(N);
      if (X > 0) {
        if (X < kSafe) return logl(-expm1l(-N * X) / expm1l(X));
        return logl(-expm1l(-N * X)) - LnExpm1(X);
      }
      if (-N * X < kSafe) return logl(expm1l(-N * X) / -expm1l(X));
      return LnExpm1(-N * X) - logl(-expm1l(X));
    }
    const ld M = -N;
    if (X == 0) return logl(M);
    if (X > 0) {
      if (M * X < kSafe) return logl(expm1l(M * X) / expm1l(X));
      return LnExpm1(M * X) - LnExpm1(X);
    }
    return logl(expm1l(M * X) / expm1l(X));
  }
};

// Brent's method for F(X) = 0 on [A, B] with F(A), F(B) of opposite signs: inverse
// quadratic and secant steps, bisection whenever they do not make enough progress.
template <class Fn>
ld Brent(const Fn& F, ld A, ld B, ld FA, ld FB) {
  constexpr int kMaxSteps = 200;
  constexpr ld kTolerance = 1e-17L;
  ld C = A, FC = FA, D = B - A, E = D;
  for (int Step = 0; Step < kMaxSteps; ++Step) {
    if ((FB > 0) == (FC > 0)) {
      C = A;
      FC = FA;
      D = E = B - A;
    }
    if (fabsl(FC) < fabsl(FB)) {
      A = B;
      B = C;
      C = A;
      FA = FB;
      FB = FC;
      FC = FA;
    }
    const ld Tol = 2 * LDBL_EPSILON * fabsl(B) + kTolerance;
    const ld Mid = (C - B) / 2;
    if (fabsl(Mid) <= Tol || FB == 0) return B;
    if (fabsl(E) >= Tol && fabsl(FA) > fabsl(FB)) {
      ld P, Q;
      const ld S = FB / FA;
      if (A == C) {
        P = 2 * Mid * S;
        Q = 1 - S;
      } else {
        const ld QA = FA / FC, R = FB / FC;
        P = S * (2 * Mid * QA * (QA - R) - (B - A) * (R - 1));
        Q = (QA - 1) * (R - 1) * (S - 1);
      }
      if (P > 0)
        Q = -Q;
      else
        P = -P;
      if (2 * P < std::min(3 * Mid * Q - fabsl(Tol * Q), fabsl(E * Q))) {
        E = D;
        D = P / Q;
      } else {
        D = Mid;
        E = D;
      }
    } else {
      D = Mid;
      E = D;
    }
    A = B;
    FA = FB;
    B += fabsl(D) > Tol ? D : (Mid > 0 ? Tol : -Tol);
    FB = F(B);
  }
  return B;
}

}  // namespace

double SolveRate(int32_t Term, double Principal, double Payment) {
  if (Term == 0 || Principal == 0) return 0;
  // No payment repays anything, and a payment against the loan's sign never does:
  // there is no such rate.
  if (Payment == 0) return 0;
  const ld N = Term;
  const ld Q = static_cast<ld>(Principal) / Payment;  // the annuity factor sought
  // A long double no wider than a double may not hold the quotient of two doubles: its
  // sign and logarithm then come from the two apart.
  const bool InRange = Q != 0 && !std::isinf(Q);
  if ((N > 0) != (InRange ? Q > 0 : (Principal > 0) == (Payment > 0))) return 0;
  if (N == -1) return 0;  // a(r) is -1 for every rate: no single answer
  const ld T = InRange ? logl(fabsl(Q)) : logl(fabsl(Principal)) - logl(fabsl(Payment));
  const AnnuityLog L{N};
  const auto F = [&](ld X) { return L(X) - T; };

  ld Lo, Hi;  // F(Lo) and F(Hi) of opposite signs
  if (N > 0) {
    // ln a falls with slope between -n and -1 and is ln n at x = 0.
    const ld F0 = logl(N) - T;
    if (F0 == 0) return 0;
    if (F0 > 0) {
      Lo = 0;
      Hi = F0;  // ln a(x) <= ln n - x
    } else {
      Lo = std::max(F0, -T / N);  // ln a(x) >= ln n - x and >= -n x for x < 0
      Hi = 0;
    }
  } else {
    // ln |a| rises with slope between 0 and m - 1 and tends to 0 as x falls.
    const ld M = -N;
    if (!(T > 0)) return 0;
    Hi = T / (M - 1);  // ln |a(x)| >= (m - 1) x
    Lo = std::min<ld>(0, (T - logl(M)) / (M - 1));
    for (int Widen = 0; F(Lo) > 0; ++Widen) {
      if (Widen == 64) return 0;
      Lo = 2 * Lo - 1;
    }
  }
  ld FLo = F(Lo), FHi = F(Hi);
  ld X;
  if (FLo == 0) {
    X = Lo;
  } else if (FHi == 0 || (FLo > 0) == (FHi > 0)) {
    // Only rounding can leave no sign change, and then the bound is the root.
    X = fabsl(FLo) < fabsl(FHi) ? Lo : Hi;
  } else {
    X = Brent(F, Lo, Hi, FLo, FHi);
  }
  return ToDouble(1200.0L * expm1l(X));
}

double TermMonths(double Principal, double Payment, double AnnualRate) {
  const double R = ToDouble(AnnualRate / 1200.0L);
  if (Payment == 0) return 0;
  if (R == 0) return ToDouble(Div(Principal, Payment));
  const ld T = 1.0L - Div(Checked(static_cast<ld>(R) * Principal), Payment);
  if (T <= 0) return 0;
  const double Years = ToDouble(Div(Ln(T), Checked(-12.0L * Ln(1.0L + R))));
  return ToDouble(Years * 12.0L);
}

}  // namespace quorbel
