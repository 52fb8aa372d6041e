// The last inputs, kept in "Vemtar.ini" beside the executable between runs.
#pragma once

#include <QString>
#include <QStringList>

#include "engine/numtext.h"

namespace quorbel {

struct LastValues {
  double Loan = 100000;
  double Interest = 8.75;
  double Term = 360;
  double Payment = 786.7;
};

struct LastValuesRead {
  LastValues Values;     // defaults where a key is missing or bad
  QStringList Problems;  // one message per problem, to be shown once at start-up
};

// AppDir ends in a path separator. A point and a comma both read as the decimal
// separator; a term the window would refuse (outside 1..999 months) is a bad value.
// Never throws.
LastValuesRead ReadLastValues(const QString& AppDir, const NumberLocale& Locale);

// Atomic: the previous file survives any failure. A term the window would refuse is not
// written: the file keeps the one it has, or gets the default. Returns an empty text on
// success, else the message to show ("Unable to write to <path>"). Never throws.
QString SaveLastValues(const QString& AppDir, const LastValues& Values, const NumberLocale& Locale);

// The full path of the file both of the above use: an existing entry of AppDir named
// "Vemtar.ini" in any mix of case, else AppDir + "Vemtar.ini".
QString LastValuesPath(const QString& AppDir);

}  // namespace quorbel
