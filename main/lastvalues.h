// The last inputs, kept in "Vemtar.ini" beside the executable between runs.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

#include "engine/costs.h"
#include "engine/modes.h"
#include "engine/numtext.h"
#include "engine/schedule.h"

namespace quorbel {

// Where the file has no value: the inputs' defaults.
struct LastValues {
  double Loan = static_cast<double>(QuantityOf(Quantity::Loan).Default);
  double Interest = static_cast<double>(QuantityOf(Quantity::Rate).Default);
  double Term = static_cast<double>(QuantityOf(Quantity::Term).Default);
  double Payment = static_cast<double>(QuantityOf(Quantity::Payment).Default);
  // The date of a schedule's first payment the user last chose, in section "Schedule",
  // key "FirstPayment", as yyyy-mm-dd (a yyyy-mm of older files is the month's first
  // day); null when none is kept. With it, the plan chosen: keys "Frequency" and
  // "Compounding", named as loan files name them ("bi-weekly", "semi-annual").
  QDate FirstPayment;
  PaymentFrequency Frequency = PaymentFrequency::Monthly;
  Compounding Compound = Compounding::EachPayment;
  // The home's costs last given, in the same section: "HomePrice", "PropertyTaxPerYear",
  // "InsurancePerYear", "HoaPerMonth" and "Fees" as plain amounts ("3000.00"),
  // "PmiPercentPerYear", "PmiUntilPercent" and "PointsPercent" as plain decimals, and
  // "PropertyTaxPercent" where the tax was given as a percent of the price; an empty value
  // is none. Costs the schedule would refuse, or a value that is no plain number, are
  // left out without a word (the one value, or all of them where together they refuse).
  HomeCosts Costs;
  std::optional<double> PropertyTaxPercent;
};

struct LastValuesRead {
  LastValues Values;     // defaults where a key is missing or bad
  QStringList Problems;  // one message per problem, to be shown once at start-up
};

// AppDir ends in a path separator. A point and a comma both read as the decimal
// separator; a term the window would refuse (outside 1..999 months) is a bad value. A
// first payment that is no date, or a plan that is none of the schedule's, is left out
// without a word: the schedule offers the next month, or pays monthly. Never throws.
LastValuesRead ReadLastValues(const QString& AppDir, const NumberLocale& Locale);

// Atomic: the previous file survives any failure (files/filesaver.h). A term the window
// would refuse is not written: the file keeps the one it has, or gets the default. A null
// first payment leaves the file's as it is. Returns an empty text on success, else the
// message to show ("Unable to write to <path>", and after a colon the reason where the
// save gave one). The plan is written with the first payment; the costs where any is
// given or the file has them. Never throws.
QString SaveLastValues(const QString& AppDir, const LastValues& Values, const NumberLocale& Locale);

// The full path of the file both of the above use: an existing entry of AppDir named
// "Vemtar.ini" in any mix of case, else AppDir + "Vemtar.ini".
QString LastValuesPath(const QString& AppDir);

}  // namespace quorbel
