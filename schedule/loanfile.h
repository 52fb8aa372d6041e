// Loan files (*.quorbel): everything a schedule stands for, kept to be opened again, mailed
// or compared. JSON in UTF-8 with amounts and rates as decimal strings ("100000.00",
// "8.75"), so a file says exactly what was typed and no binary fraction creeps in; counts
// are integers. The keys:
//
//   format "quorbel-loan", version 1, name, loan, rate, payment (the regular payment of
//   the frequency), term (payments of it; 0: until paid off), frequency, compounding,
//   first_payment (yyyy-mm-dd), extras [{amount, from, until, every}], lump_sums
//   [{payment, amount}], rate_changes [{payment, rate}], interest_only, recast, and costs
//   {home_price, property_tax_per_year, insurance_per_year, hoa_per_month,
//   pmi_percent_per_year, pmi_until_percent, points_percent, fees}. A tax given as a
//   percent of the price adds property_tax_percent_per_year to the costs, which a reader
//   takes over the amount (the writer writes the amount it comes to beside it).
//
// Only format, version, loan, rate, payment and term are required; the others default as
// a new schedule window has them (monthly, interest with each payment, the first payment
// on the 1st of next month, nothing on top, no costs). Where the plan is not the monthly
// one, the writer adds monthly_payment and term_months, the plain monthly loan the plan
// is compared with; a file without them gets the one its payment and term stand for.
// Keys a reader does not know are left alone, so later versions may add their own.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <stdexcept>

#include "schedule/schedulesetup.h"

namespace quorbel {

inline constexpr int kLoanFileVersion = 1;
// No loan file comes near this; a larger file is refused unread.
inline constexpr qint64 kLoanFileMaxSize = 1024 * 1024;
inline constexpr char kLoanFileSuffix[] = "quorbel";
inline constexpr char kLoanFileMimeType[] = "application/x-quorbel-loan";

// A file that cannot be opened or saved. what() is one line that names the file and,
// where one is to blame, the key, and says what is wrong.
class ELoanFileError : public std::runtime_error {
 public:
  ELoanFileError(const QString& Message, const QString& Key, const QString& Problem);
  const QString& Key() const { return FKey; }          // as the message names it; empty: none
  const QString& Problem() const { return FProblem; }  // what is wrong, without the file's name

 private:
  QString FKey, FProblem;
};

// The file's text for Setup.
QByteArray LoanFileText(const ScheduleSetup& Setup);

// The setup a file's text stands for, strictly: every key of the wrong type or with a
// value the schedule refuses is an error, so a setup that comes back always gives a
// schedule (and its costs and APR where it has costs). File is the name the message
// gives the file. Without a first payment, the month after Today's. Throws ELoanFileError.
ScheduleSetup LoanOfText(const QByteArray& Text, const QString& File,
                         const QDate& Today = QDate::currentDate());

// Reads the file at Path as above; a file that is no regular file, cannot be read or is
// larger than kLoanFileMaxSize is refused without reading it. Throws ELoanFileError.
ScheduleSetup ReadLoanFile(const QString& Path, const QDate& Today = QDate::currentDate());

// Saves Setup at Path whole or not at all (files/filesaver.h), once its text is known to
// open again. Returns an empty text, or the message to show (a file that was there is
// then as it was).
QString SaveLoanFile(const QString& Path, const ScheduleSetup& Setup);

}  // namespace quorbel
