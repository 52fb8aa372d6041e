// The four functions of the level-payment loan. Intermediate results are kept in long
// double (x86's 80-bit extended precision; double where the target has nothing wider);
// each function returns a double.
#pragma once

#include <cstdint>
#include <stdexcept>

namespace quorbel {

// An impossible calculation: invalid operation, division by zero or overflow.
// Underflow and inexact results never raise it.
class EMathError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Term in months, principal, monthly rate as a fraction (annual percent / 1200).
double MonthlyPayment(int32_t Term, double Principal, double MonthlyRate);
// Term in months, annual rate in percent, monthly payment.
double LoanAmount(int32_t Term, double AnnualRate, double Payment);
// Term in months, principal, monthly payment; returns the annual rate in percent: the
// R whose monthly rate r = R / 1200 > -1 solves P = A (1 - (1 + r)^-n) / r (P = n A at
// r = 0), to within 1e-9 x max(1, |R|). A payment too small to repay the loan even at
// 0 % gives the true negative rate. 0 for a zero term or principal and wherever no such
// rate exists (a zero payment, a payment against the loan's sign). Raises EMathError
// only for a rate beyond the range of a double.
double SolveRate(int32_t Term, double Principal, double Payment);
// Principal, monthly payment, annual rate in percent; returns fractional months.
double TermMonths(double Principal, double Payment, double AnnualRate);

}  // namespace quorbel
