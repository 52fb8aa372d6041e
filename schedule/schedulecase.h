// The loan a schedule window shows, the texts it shows it in, and what the schedule
// windows of a run share.
#pragma once

#include <QDate>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

#include "engine/costs.h"
#include "engine/modes.h"
#include "engine/numtext.h"
#include "engine/schedule.h"

namespace quorbel {

class ChartPrinting;
class TfrmSchedule;

// What every schedule window shares with the window that opens them; it outlives them.
struct ScheduleContext {
  ChartPrinting* Printing = nullptr;    // the program's printer and preview; none: no printing
  std::function<void(int Topic)> Help;  // opens a topic of the help file
  // Compare a window's loan with others, and refinance it; none: the windows offer neither.
  std::function<void(TfrmSchedule& From)> Compare;
  std::function<void(TfrmSchedule& From)> Refinance;
  // The first payment's date and the plan the user last chose, for the next window and
  // the next run; a null date: none chosen.
  QDate FirstPayment;
  PaymentFrequency Frequency = PaymentFrequency::Monthly;
  Compounding Compound = Compounding::EachPayment;
  // Told of every loan file a window opened or saved (its absolute path), for the list
  // of recent files.
  std::function<void(const QString& Path)> FileUsed;
  // The home's costs the user last gave, for every schedule from then on (a grid cell's
  // too), with the property tax as a percent of the price where it was given so.
  HomeCosts Costs;
  std::optional<double> PropertyTaxPercent;
};

// The schedule of a case: its amounts in whole cents (the payment as a lender bills it),
// its rate at full precision, its term or none (until paid off). Throws EScheduleError
// for an amount that is no number of cents.
ScheduleTerms TermsOf(const LoanCase& Case);

// The month after the one Today falls in, on its first day.
QDate MonthAfter(const QDate& Today);

// An amount in the user's currency format, as the grid writes amounts.
QString AmountText(int64_t Cents, const NumberLocale& Locale);
// An annual rate, "8.75%".
QString RateText(double Rate, const NumberLocale& Locale);
// A month in the user's language: "February 2026", and short, "Feb 2026".
QString MonthText(const QDate& Month);
QString ShortMonthText(const QDate& Month);
// A date in the user's language without its weekday: "February 3, 2026", and with the
// month's short name, "Feb 3, 2026".
QString DateText(const QDate& Date);
QString ShortDateText(const QDate& Date);

}  // namespace quorbel
