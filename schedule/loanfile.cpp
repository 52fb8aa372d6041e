/*
 * Turns a loan setup into JSON text and back, and reads and saves that text as a file. Writing
 * assembles the text by hand, while reading passes through one object that decodes the bytes,
 * checks each key it knows and fills a setup, then runs the schedule engine on the result before
 * handing it back. Refusals are thrown as an error that carries the key and the problem apart from
 * the full message. Amounts are quoted decimals in the text and whole cents in memory. Saving
 * first reads its own text back, so the key names and defaults of the two directions must change
 * together.
 */
#include "schedule/loanfile.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QRegularExpression>
#include <QStringDecoder>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>

#include "config/quorbel_config.h"
#include "config/settingtext.h"
#include "engine/costs.h"
#include "files/filesaver.h"
#include "schedule/csvfile.h"
#include "schedule/schedulecase.h"

namespace quorbel {
namespace {

// The writer puts it under the first key, and the reader compares it before it looks at the other
// keys, so changing it shuts out files already saved.
const QString kFormat = QStringLiteral("quorbel-loan");
// The largest amount the program takes anywhere, in cents: 999,999,999,999.99.
constexpr int64_t kMaxFileCents = 99'999'999'999'999;

// The length comes from the view, so the characters need no zero byte after them.
QString Latin(std::string_view Text) {
  return QString::fromLatin1(Text.data(), static_cast<qsizetype>(Text.size()));
}

// A text from outside on one line of a message.
QString OneLine(QString Text) {
  // Control characters become question marks, so a line break in a name or a value cannot split
  // the message. Letters outside ASCII stay as they are.
  for (QChar& C : Text)
    if (C.unicode() < 0x20 || C.unicode() == 0x7f) C = QLatin1Char('?');
  return Text;
}

QString Quoted(const QString& Key) { return QLatin1Char('"') + Key + QLatin1Char('"'); }

// A value as a message shows it: short, in JSON's own spelling.
QString Shown(const QJsonValue& V) {
  switch (V.type()) {
    case QJsonValue::String: {
      QString Text = V.toString();
      // Text over 40 characters is cut to 37 plus three dots, so the shown part never exceeds 40:
      // a text of 41 characters loses its last four.
      if (Text.size() > 40) Text = Text.left(37) + QStringLiteral("...");
      return Quoted(OneLine(Text));
    }
    case QJsonValue::Double: {
      const double D = V.toDouble();
      // The 1e15 bound keeps the cast within the range of qint64. Fractions and larger numbers
      // take the shortest form that reads back as the same double.
      if (std::floor(D) == D && std::fabs(D) < 1e15) return QString::number(static_cast<qint64>(D));
      return QString::number(D, 'g', QLocale::FloatingPointShortest);
    }
    case QJsonValue::Bool:
      return V.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Null:
      return QStringLiteral("null");
    case QJsonValue::Array:
      return QStringLiteral("a list");
    case QJsonValue::Object:
      return QStringLiteral("an object");
    default:
      return QStringLiteral("nothing");
  }
}

// The shortest decimal that reads back as Value: "8.75", "10", "0.125".
QString ShortestDecimal(double Value) {
  // The largest double has 309 digits in fixed notation, so 400 characters leave room to spare.
  std::array<char, 400> Buffer{};
  // Fixed notation matters for reading back: DecimalText refuses an exponent, so 0.00001 must not
  // come out as 1e-05. The characters written have no closing zero, which is why the length is
  // taken from End.
  const auto [End, Error] =
      std::to_chars(Buffer.data(), Buffer.data() + Buffer.size(), Value, std::chars_format::fixed);
  if (Error != std::errc()) return QString::number(Value, 'g', 17);
  return QString::fromLatin1(Buffer.data(), End - Buffer.data());
}

// With monthly payments, compounding at each payment and compounding monthly are the same thing.
// In both cases the plan's own payment and term can serve as those of the plain monthly loan.
bool MonthlyRate(PaymentFrequency F, Compounding C) {
  return F == PaymentFrequency::Monthly && (C == Compounding::EachPayment || C == Compounding::Monthly);
}

// Whether a reader gets the case from the payment and the term alone.
bool CaseIsThePlan(const ScheduleSetup& S) {
  // When this holds, LoanFileText leaves out monthly_payment and term_months, and Reader::Read
  // fills them from payment and term by the same MonthlyRate test. A change to one side needs the
  // other.
  return MonthlyRate(S.Frequency, S.Compound) && !S.PaymentCents && !S.Term;
}

// ---------------------------------------------------------------- writing

// JSON written by hand, so the keys stand in the order people read them.
QString JsonString(const QString& Text) {
  QString Out = QStringLiteral("\"");
  for (QChar C : Text) {
    switch (C.unicode()) {
      case '"':
        Out += QStringLiteral("\\\"");
        break;
      case '\\':
        Out += QStringLiteral("\\\\");
        break;
      case '\n':
        Out += QStringLiteral("\\n");
        break;
      case '\r':
        Out += QStringLiteral("\\r");
        break;
      case '\t':
        Out += QStringLiteral("\\t");
        break;
      default:
        if (C.unicode() < 0x20 || C.unicode() == 0x7f)
          Out += QStringLiteral("\\u%1").arg(C.unicode(), 4, 16, QLatin1Char('0'));
        else
          Out += C;
    }
  }
  return Out + QLatin1Char('"');
}

// Json goes in as it stands, so it must already be valid JSON: the result of JsonString, Amount,
// Decimal, Count or List, or a bare true or false.
QString Pair(const char* Key, const QString& Json) {
  return JsonString(QString::fromLatin1(Key)) + QStringLiteral(": ") + Json;
}
// Amounts and decimals are quoted because the reader accepts them only as text. Count below stays
// bare, since Number accepts only a JSON number.
QString Amount(int64_t Cents) { return JsonString(PlainCents(Cents)); }
QString Decimal(double Value) { return JsonString(ShortestDecimal(Value)); }
QString Count(int64_t N) { return QString::number(N); }

// A list of small objects, one a line.
QString List(const QStringList& Entries) {
  // Without this case an empty list would come out as brackets round one empty object, which the
  // reader refuses because its required keys are missing.
  if (Entries.isEmpty()) return QStringLiteral("[]");
  return QStringLiteral("[\n    { ") + Entries.join(QStringLiteral(" },\n    { ")) +
         QStringLiteral(" }\n  ]");
}

// ---------------------------------------------------------------- reading

// Where a value is: a key of the file, of an entry of a list or of the costs.
struct Place {
  QString Key;
  QString Of;  // "extra 2", "the costs"; empty: the file itself
  // Key "amount" with Of "extra 2" reads: "amount" of extra 2. The same phrase opens the message
  // and serves as the key of the error.
  QString Phrase() const { return Of.isEmpty() ? Quoted(Key) : Quoted(Key) + QStringLiteral(" of ") + Of; }
};

// Reads one text into a setup. The helpers either return a usable value or throw through Fail, so
// Read needs no checks after them. Longest is zero until Read has the frequency; PaymentNumber and
// Entries depend on it and must not be called earlier.
class Reader {
 public:
  Reader(const QString& File, const QDate& Today)
      : Name(OneLine(QDir::toNativeSeparators(File))), Today(Today) {}

  ScheduleSetup Read(const QByteArray& Text);

  // Adds the closing full stop only where the text lacks one, since What may end with a message
  // taken from the engine. What is also passed on by itself, so that SaveLoanFile can put its own
  // opening before it. Being noreturn, it lets helpers that return a value end in a call to it.
  [[noreturn]] void Fail(const QString& Key, QString What) const {
    if (!What.endsWith(QLatin1Char('.'))) What += QLatin1Char('.');
    // Name and What go into one arg call, which replaces both marks in a single pass. With two
    // calls, a "%2" inside the file's name would be taken for the second mark.
    throw ELoanFileError(QStringLiteral("Cannot open the loan file \"%1\": %2").arg(Name, What), Key, What);
  }
  [[noreturn]] void Fail(const Place& At, const QString& What) const {
    Fail(At.Phrase(), At.Phrase() + QLatin1Char(' ') + What);
  }

 private:
  // An absent key gives nullopt, but a key holding null gives a value. An optional key set to null
  // is therefore refused by the type check of its helper instead of falling back to the default.
  std::optional<QJsonValue> Find(const QJsonObject& O, const Place& At) const {
    const auto It = O.constFind(At.Key);
    if (It == O.constEnd()) return std::nullopt;
    return *It;
  }
  QJsonValue Need(const QJsonObject& O, const Place& At) const {
    const std::optional<QJsonValue> V = Find(O, At);
    if (!V) Fail(At, QStringLiteral("is missing"));
    return *V;
  }

  QString Text(const QJsonValue& V, const Place& At) const {
    if (!V.isString()) Fail(At, QStringLiteral("must be text in quotes, not %1").arg(Shown(V)));
    return V.toString();
  }
  bool Flag(const QJsonValue& V, const Place& At) const {
    if (!V.isBool()) Fail(At, QStringLiteral("must be true or false, not %1").arg(Shown(V)));
    return V.toBool();
  }
  // A whole number from Least to Most; Range says so in words.
  int32_t Number(const QJsonValue& V, const Place& At, int32_t Least, int32_t Most,
                 const QString& Range) const {
    const double D = V.toDouble();
    if (!V.isDouble() || !std::isfinite(D) || std::floor(D) != D)
      Fail(At, QStringLiteral("must be a whole number, not %1").arg(Shown(V)));
    // The range test comes before the cast, so a number too large for int32_t never reaches it.
    if (D < Least || D > Most) Fail(At, QStringLiteral("must be %1, not %2").arg(Range, Shown(V)));
    return static_cast<int32_t>(D);
  }
  int32_t PaymentNumber(const QJsonValue& V, const Place& At) const {
    return Number(V, At, 1, Longest, QStringLiteral("a payment from 1 to %1").arg(Longest));
  }

  // The text of a decimal as the file must write it: digits, and a point with digits.
  QString DecimalText(const QJsonValue& V, const Place& At, const QString& Example) const {
    // A bare JSON number arrives as a double, which cannot hold 0.10 exactly. Text keeps the
    // digits as they were written.
    if (!V.isString())
      Fail(At, QStringLiteral("must be a number in quotes, such as \"%1\", not %2").arg(Example, Shown(V)));
    const QString S = V.toString();
    if (S.startsWith(QLatin1Char('-')))
      Fail(At, QStringLiteral("must not be negative, as %1 is").arg(Shown(V)));
    const qsizetype Point = S.indexOf(QLatin1Char('.'));
    // A point may be neither first nor last: ".5" and "5." fail, "0.5" passes. Without a point
    // indexOf gives -1, which neither comparison matches unless the text is empty.
    bool Good = !S.isEmpty() && Point != 0 && Point != S.size() - 1;
    // Point is the position of the first point, so a second one, as in "1.2.3", ends the loop with
    // Good false. Spaces, plus signs, exponents and thousands commas fail in the same way.
    for (qsizetype I = 0; Good && I < S.size(); ++I) Good = (S[I] >= u'0' && S[I] <= u'9') || I == Point;
    if (!Good)
      Fail(At, QStringLiteral("must be a number written with digits and a point, such as \"%1\", not %2")
                   .arg(Example, Shown(V)));
    return S;
  }
  int64_t Cents(const QJsonValue& V, const Place& At) const {
    // Works on the digits alone, with no double in between. "007.5" splits into "007" and "5", the
    // leading zeros go, and 7 * 100 + 50 gives 750 cents.
    const QString S = DecimalText(V, At, QStringLiteral("1500.00"));
    const qsizetype Point = S.indexOf(QLatin1Char('.'));
    QString Whole = Point < 0 ? S : S.left(Point);
    QString Fraction = Point < 0 ? QString() : S.mid(Point + 1);
    while (Whole.size() > 1 && Whole.startsWith(QLatin1Char('0'))) Whole.remove(0, 1);
    while (Fraction.size() > 2 && Fraction.endsWith(QLatin1Char('0'))) Fraction.chop(1);
    // Zeros past the second decimal were dropped above, so "12.3400" counts as 12.34 while
    // "12.345" still has three digits and is refused instead of rounded.
    if (Fraction.size() > 2) Fail(At, QStringLiteral("must be in whole cents, not %1").arg(Shown(V)));
    const QString Most = PlainCents(kMaxFileCents);
    // Twelve digits before the point are exactly what kMaxFileCents allows, and they keep the sum
    // below far from overflow. Leading zeros are already gone, so they do not count.
    if (Whole.size() > 12) Fail(At, QStringLiteral("must be at most %1, not %2").arg(Most, Shown(V)));
    // The fraction is filled up on the right: "5" means 50 cents, not 5, and a missing fraction
    // becomes "00".
    return Whole.toLongLong() * 100 + Fraction.leftJustified(2, QLatin1Char('0')).toLongLong();
  }
  int64_t PositiveCents(const QJsonValue& V, const Place& At) const {
    const int64_t C = Cents(V, At);
    // DecimalText has refused a minus sign, so zero is the one value left to catch here.
    if (C <= 0) Fail(At, QStringLiteral("must be more than 0.00"));
    return C;
  }
  // A rate or a percentage: the nearest double to the decimal written.
  double Percent(const QJsonValue& V, const Place& At) const {
    // DecimalText leaves nothing but ASCII digits and a point, so the change to Latin-1 loses no
    // character.
    const QByteArray S = DecimalText(V, At, QStringLiteral("8.75")).toLatin1();
    double Value = 0;
    // from_chars ignores the locale, so the point is the decimal sign on every system. Zero
    // passes, and no upper limit for a rate is set here beyond what a double can hold.
    const auto [End, Error] = std::from_chars(S.constData(), S.constData() + S.size(), Value);
    if (Error != std::errc() || End != S.constData() + S.size() || !std::isfinite(Value))
      Fail(At, QStringLiteral("is too large: %1").arg(Shown(V)));
    return Value;
  }
  template <typename T, size_t N>
  T Choice(const QJsonValue& V, const Place& At, std::optional<T> (*Of)(std::string_view),
           const std::array<T, N>& All, std::string_view (*Key)(T)) const {
    // Of turns the file's word into the enum value; Key does the opposite and is used only after a
    // failure, to list the words of All in the message.
    const QString S = Text(V, At);
    if (const std::optional<T> Found = Of(S.toStdString())) return *Found;
    QStringList Names;
    for (T Each : All) Names << Latin(Key(Each));
    Fail(At, QStringLiteral("must be one of %1, not %2").arg(Names.join(QStringLiteral(", ")), Shown(V)));
  }
  QJsonArray Entries(const QJsonObject& O, const Place& At) const {
    const std::optional<QJsonValue> V = Find(O, At);
    // A missing list counts as an empty one, so a file need not mention extras, lump sums or rate
    // changes.
    if (!V) return {};
    if (!V->isArray()) Fail(At, QStringLiteral("must be a list in brackets, not %1").arg(Shown(*V)));
    // Tested before an entry is looked at, so an overlong list is refused without parsing its
    // contents.
    if (V->toArray().size() > Longest)
      Fail(At, QStringLiteral("holds more entries than a schedule has payments"));
    return V->toArray();
  }
  // What names the entry, such as "extra 2", and is both the error's key and the start of its
  // sentence.
  QJsonObject Entry(const QJsonValue& V, const QString& What) const {
    if (!V.isObject())
      Fail(What, What + QStringLiteral(" must be an object in braces, not %1").arg(Shown(V)));
    return V.toObject();
  }

  void ReadCosts(const QJsonObject& File, ScheduleSetup& S) const;
  void CheckSchedule(const ScheduleSetup& S) const;

  QString Name;
  QDate Today;
  int32_t Longest = 0;  // the most payments a schedule of the file's frequency has
};

void Reader::ReadCosts(const QJsonObject& File, ScheduleSetup& S) const {
  HomeCosts& Costs = S.Costs;
  const Place CostsAt{QStringLiteral("costs"), QString()};
  const std::optional<QJsonValue> V = Find(File, CostsAt);
  // The costs keep the defaults of HomeCosts, which is why LoanFileText can leave out costs that
  // equal them.
  if (!V) return;
  if (!V->isObject()) Fail(CostsAt, QStringLiteral("must be an object in braces, not %1").arg(Shown(*V)));
  const QJsonObject O = V->toObject();
  const QString Of = QStringLiteral("the costs");
  // Pointers to members tie each key to its field, so one loop per type reads them. A new cost
  // needs a row in a table here and a matching Pair in LoanFileText.
  struct AmountKey {
    const char* Key;
    int64_t HomeCosts::*Field;
  };
  struct PercentKey {
    const char* Key;
    double HomeCosts::*Field;
  };
  const AmountKey Amounts[] = {{"home_price", &HomeCosts::HomePriceCents},
                               {"property_tax_per_year", &HomeCosts::PropertyTaxCentsPerYear},
                               {"insurance_per_year", &HomeCosts::InsuranceCentsPerYear},
                               {"hoa_per_month", &HomeCosts::HoaCentsPerMonth},
                               {"fees", &HomeCosts::FeesCents}};
  const PercentKey Percents[] = {{"pmi_percent_per_year", &HomeCosts::PmiPercentPerYear},
                                 {"pmi_until_percent", &HomeCosts::PmiUntilPercent},
                                 {"points_percent", &HomeCosts::PointsPercent}};
  // Each value on its own first, so the message names the key to blame.
  const auto Check = [&](const Place& At, const auto& Set) {
    // The value is tried in a HomeCosts that otherwise holds defaults, so a refusal cannot stem
    // from another key of the file. Only a value that passes is set in the real costs, by a second
    // call of the same Set.
    HomeCosts Alone;
    Set(Alone);
    try {
      CheckHomeCosts(Alone);
    } catch (const EScheduleError& Error) {
      Fail(At, QStringLiteral("cannot be used: ") + QString::fromUtf8(Error.what()));
    }
    Set(Costs);
  };
  for (const AmountKey& K : Amounts) {
    const Place At{QString::fromLatin1(K.Key), Of};
    if (const std::optional<QJsonValue> Value = Find(O, At)) {
      const int64_t C = Cents(*Value, At);
      Check(At, [&](HomeCosts& H) { H.*(K.Field) = C; });
    }
  }
  for (const PercentKey& K : Percents) {
    const Place At{QString::fromLatin1(K.Key), Of};
    if (const std::optional<QJsonValue> Value = Find(O, At)) {
      const double P = Percent(*Value, At);
      Check(At, [&](HomeCosts& H) { H.*(K.Field) = P; });
    }
  }
  // A tax given as a percent of the price: the amount a year is what it comes to.
  const Place TaxAt{QStringLiteral("property_tax_percent_per_year"), Of};
  if (const std::optional<QJsonValue> Value = Find(O, TaxAt)) {
    // Must follow the loop over the amounts, because WithTaxOfPrice works on the setup as read so
    // far, home price included. Its result replaces the whole of S, not just the tax.
    S.PropertyTaxPercent = Percent(*Value, TaxAt);
    try {
      S = WithTaxOfPrice(S);
    } catch (const EScheduleError& Error) {
      Fail(TaxAt, QStringLiteral("cannot be used: ") + QString::fromUtf8(Error.what()));
    }
  }
}

void Reader::CheckSchedule(const ScheduleSetup& S) const {
  try {
    // Called for its exception; the date itself is dropped. Trying it before the schedule lets the
    // message name first_payment instead of the loan as a whole.
    PaymentDate(ToYearMonthDay(S.FirstPayment), S.Frequency, 1);
  } catch (const EScheduleError& Error) {
    Fail(Place{QStringLiteral("first_payment"), QString()},
         QStringLiteral("cannot be used: ") + QString::fromUtf8(Error.what()));
  }
  ScheduleTerms Terms;
  std::vector<ScheduleRow> Rows;
  try {
    Terms = TermsOf(S);
    Rows = Amortize(Terms);
  } catch (const EScheduleError& Error) {
    // The key is left empty because the refusal may come from several values together, such as a
    // payment too small for its rate.
    Fail(QString(), QStringLiteral("its loan has no schedule: ") + QString::fromUtf8(Error.what()));
  }
  // The rows built above are used again for the costs, so this check must stay after Amortize.
  // Without costs there is nothing further to try.
  if (!HasCosts(S.Costs)) return;
  try {
    // As the window takes them: an APR it cannot give (only the extras repay the loan)
    // is none, not an error.
    CostSummaryOf(S, Rows);
  } catch (const EScheduleError& Error) {
    Fail(Place{QStringLiteral("costs"), QString()},
         QStringLiteral("cannot be used: ") + QString::fromUtf8(Error.what()));
  }
}

// The order of the steps decides which message a bad file gets: encoding, JSON, format and version
// first, then frequency, then the values whose ranges depend on it, and last the loan as a whole.
ScheduleSetup Reader::Read(const QByteArray& Bytes) {
  QByteArray Json = Bytes;
  // A byte order mark is no part of JSON, but some editors write one.
  if (Json.startsWith("\xEF\xBB\xBF")) Json.remove(0, 3);
  // Stateless makes a character cut off at the end of the bytes an error, where a decoder that
  // keeps its state would wait for the rest.
  QStringDecoder Utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  // The decoder does its work when its result is turned into a QString, so this variable is needed
  // before hasError can tell anything. The text itself is not used further; the JSON parser gets
  // the bytes.
  const QString Decoded = Utf8(Json);
  if (Utf8.hasError()) Fail(QString(), QStringLiteral("it is not UTF-8 text"));
  QJsonParseError Error{};
  const QJsonDocument Document = QJsonDocument::fromJson(Json, &Error);
  if (Error.error != QJsonParseError::NoError)
    Fail(QString(),
         QStringLiteral("it is not JSON (%1 at byte %2)").arg(Error.errorString()).arg(Error.offset));
  if (!Document.isObject())
    Fail(QString(), QStringLiteral("it is not a loan file (it holds no JSON object)"));
  const QJsonObject O = Document.object();

  const Place FormatAt{QStringLiteral("format"), QString()};
  const std::optional<QJsonValue> Format = Find(O, FormatAt);
  if (!Format) Fail(FormatAt.Phrase(), QStringLiteral("it is not a loan file (\"format\" is missing)"));
  // toString gives an empty text for a value that is no string, so a number or a list under
  // "format" ends here too.
  if (Format->toString() != kFormat)
    Fail(FormatAt.Phrase(),
         QStringLiteral("it is not a loan file (\"format\" is %1, not \"%2\")").arg(Shown(*Format), kFormat));
  const Place VersionAt{QStringLiteral("version"), QString()};
  const QJsonValue VersionValue = Need(O, VersionAt);
  // Caught before the remaining keys are read, since a newer format may spell them otherwise. Only
  // a whole number above kLoanFileVersion gets this message; 0, fractions and text fall through to
  // Number below.
  if (VersionValue.isDouble() && VersionValue.toDouble() > kLoanFileVersion &&
      std::floor(VersionValue.toDouble()) == VersionValue.toDouble())
    Fail(VersionAt.Phrase(),
         QStringLiteral("it was saved by a newer version of %1 (loan file version %2; this version opens "
                        "version %3). Update %1 to open it")
             .arg(config::Text(config::Title), Shown(VersionValue))
             .arg(kLoanFileVersion));
  // The number is not kept: the call is there to refuse what is not a whole number from 1 to
  // kLoanFileVersion.
  Number(VersionValue, VersionAt, 1, kLoanFileVersion, QStringLiteral("%1").arg(kLoanFileVersion));

  ScheduleSetup S;
  const auto At = [](const char* Key) { return Place{QString::fromLatin1(Key), QString()}; };
  if (const auto V = Find(O, At("frequency")))
    S.Frequency = Choice(*V, At("frequency"), &FrequencyOfKey, kFrequencyChoices, &FrequencyKey);
  if (const auto V = Find(O, At("compounding")))
    S.Compound = Choice(*V, At("compounding"), &CompoundingOfKey, kCompoundingChoices, &CompoundingKey);
  // From here on Longest bounds the payment numbers, terms and list sizes, so the frequency has to
  // be read before them.
  Longest = MaxSchedulePayments(S.Frequency);

  S.LoanCents = PositiveCents(Need(O, At("loan")), At("loan"));
  S.AnnualRate = Percent(Need(O, At("rate")), At("rate"));
  // Payment and Term stay local for now. Near the end they are compared with what the case gives
  // by itself, and only a difference goes into S.
  const int64_t Payment = PositiveCents(Need(O, At("payment")), At("payment"));
  const int32_t Term = Number(Need(O, At("term")), At("term"), 0, Longest,
                              QStringLiteral("0 (until paid off) to %1 payments").arg(Longest));

  if (const auto V = Find(O, At("name"))) {
    S.Name = Text(*V, At("name"));
    // size counts UTF-16 units, so a character outside the basic plane, such as an emoji, counts
    // as two.
    if (S.Name.size() > kMaxSetupNameLength)
      Fail(At("name"), QStringLiteral("must be at most %1 characters long, not %2")
                           .arg(kMaxSetupNameLength)
                           .arg(S.Name.size()));
  }
  // The one use of Today: it sets the date of a file without first_payment. CheckSchedule still
  // tries this default like a stated date.
  S.FirstPayment = MonthAfter(Today);
  if (const auto V = Find(O, At("first_payment"))) {
    const QString Date = Text(*V, At("first_payment"));
    // Shape and calendar are checked apart: 2027-2-1 fails the pattern, while 2027-02-30 fits it
    // but gives an invalid QDate.
    static const QRegularExpression Shape(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}$"));
    S.FirstPayment = QDate::fromString(Date, QStringLiteral("yyyy-MM-dd"));
    if (!Shape.match(Date).hasMatch() || !S.FirstPayment.isValid())
      Fail(
          At("first_payment"),
          QStringLiteral("must be a date written yyyy-mm-dd, such as \"2027-02-01\", not %1").arg(Shown(*V)));
    const QString Iso = QStringLiteral("yyyy-MM-dd");
    if (S.FirstPayment < EarliestFirstPayment() || S.FirstPayment > LatestFirstPayment())
      Fail(At("first_payment"),
           QStringLiteral("must be from %1 to %2, not %3")
               .arg(EarliestFirstPayment().toString(Iso), LatestFirstPayment().toString(Iso), Shown(*V)));
  }
  if (const auto V = Find(O, At("interest_only")))
    S.InterestOnly =
        Number(*V, At("interest_only"), 0, Longest, QStringLiteral("0 to %1 payments").arg(Longest));
  if (const auto V = Find(O, At("recast"))) S.Recast = Flag(*V, At("recast"));

  const QJsonArray Extras = Entries(O, At("extras"));
  for (qsizetype I = 0; I < Extras.size(); ++I) {
    // Entries are counted from 1 in messages, so the first one is "extra 1".
    const QString Of = QStringLiteral("extra %1").arg(I + 1);
    const QJsonObject E = Entry(Extras[I], Of);
    const auto In = [&](const char* Key) { return Place{QString::fromLatin1(Key), Of}; };
    // The amount is the one required key; From, Until and Every keep the defaults of ExtraPayment
    // when the file omits them.
    ExtraPayment Extra{PositiveCents(Need(E, In("amount")), In("amount"))};
    if (const auto V = Find(E, In("from"))) Extra.From = PaymentNumber(*V, In("from"));
    if (const auto V = Find(E, In("until"))) {
      Extra.Until = Number(*V, In("until"), 0, Longest,
                           QStringLiteral("0 (to the end) or a payment from 1 to %1").arg(Longest));
      // From must be read by now. With from 13, an until of 12 is refused, 13 allows that payment
      // alone and 0 sets no end.
      if (Extra.Until > 0 && Extra.Until < Extra.From)
        Fail(In("until"), QStringLiteral("must be 0 (to the end) or payment %1 (\"from\") or later, not %2")
                              .arg(Extra.From)
                              .arg(Extra.Until));
    }
    if (const auto V = Find(E, In("every")))
      Extra.Every = Number(*V, In("every"), 1, Longest, QStringLiteral("1 to %1 payments").arg(Longest));
    S.Extras.push_back(Extra);
  }
  // Lump sums and rate changes need both of their keys. They are kept in the order of the file,
  // with no sorting or merging here.
  const QJsonArray Lumps = Entries(O, At("lump_sums"));
  for (qsizetype I = 0; I < Lumps.size(); ++I) {
    const QString Of = QStringLiteral("lump sum %1").arg(I + 1);
    const QJsonObject E = Entry(Lumps[I], Of);
    const auto In = [&](const char* Key) { return Place{QString::fromLatin1(Key), Of}; };
    LumpSum Lump{};
    Lump.Payment = PaymentNumber(Need(E, In("payment")), In("payment"));
    Lump.Cents = PositiveCents(Need(E, In("amount")), In("amount"));
    S.LumpSums.push_back(Lump);
  }
  const QJsonArray Changes = Entries(O, At("rate_changes"));
  for (qsizetype I = 0; I < Changes.size(); ++I) {
    const QString Of = QStringLiteral("rate change %1").arg(I + 1);
    const QJsonObject E = Entry(Changes[I], Of);
    const auto In = [&](const char* Key) { return Place{QString::fromLatin1(Key), Of}; };
    RateChange Change{};
    Change.Payment = PaymentNumber(Need(E, In("payment")), In("payment"));
    // Percent and not PositiveCents is used here, so a change to a rate of 0 can be read.
    Change.AnnualRate = Percent(Need(E, In("rate")), In("rate"));
    S.RateChanges.push_back(Change);
  }
  ReadCosts(O, S);

  // The plain monthly loan the plan is compared with: as the file states it, else the
  // payment and term themselves where the plan is monthly, else the monthly loan of as
  // many months.
  const std::optional<QJsonValue> MonthlyValue = Find(O, At("monthly_payment"));
  const std::optional<QJsonValue> MonthsValue = Find(O, At("term_months"));
  const int32_t PerYear = PaymentsPerYear(S.Frequency);
  // Other plans convert the term into months: 780 payments at 26 a year are 780 * 12 / 26 = 360
  // months. The division rounds down, the product is taken in 64 bits, and a term of 0 stays 0.
  if (MonthsValue)
    S.TermMonths = Number(*MonthsValue, At("term_months"), 0, kMaxScheduleMonths,
                          QStringLiteral("0 (until paid off) to %1 months").arg(kMaxScheduleMonths));
  else if (MonthlyRate(S.Frequency, S.Compound))
    S.TermMonths = Term;
  else
    S.TermMonths = std::min<int32_t>(kMaxScheduleMonths, static_cast<int32_t>(int64_t{Term} * 12 / PerYear));
  // An accelerated payment is multiplied back up: at 52 a year, 500.00 gives 2,000.00 a month; at
  // other frequencies it is doubled.
  if (MonthlyValue) {
    S.MonthlyPaymentCents = PositiveCents(*MonthlyValue, At("monthly_payment"));
  } else if (MonthlyRate(S.Frequency, S.Compound)) {
    S.MonthlyPaymentCents = Payment;
  } else if (IsAccelerated(S.Frequency)) {
    // Half or a quarter of the monthly payment.
    S.MonthlyPaymentCents = Payment * (PerYear == 52 ? 4 : 2);
  } else {
    // The level payment of the months, or a year of this plan's payments over twelve.
    S.MonthlyPaymentCents =
        static_cast<int64_t>(std::llround(static_cast<long double>(Payment) * PerYear / 12));
    // The figure set just above stands unless a level payment can be worked out: 700.00 at 26 a
    // year is 18,200.00 over twelve, or 1,516.67. A term of 0 months has no level payment, so it
    // keeps that figure.
    if (S.TermMonths > 0) {
      try {
        S.MonthlyPaymentCents = LevelPaymentCents(S.LoanCents, S.AnnualRate, S.TermMonths,
                                                  PaymentFrequency::Monthly, Compounding::EachPayment);
      } catch (const EScheduleError&) {
        // No level payment: the year's payments stand.
      }
    }
  }
  // The payment and term of the file are the plan's; stated only where the case would
  // give others.
  try {
    // PaymentCents and Term are still unset in S, so this is what the case yields unaided. Values
    // equal to it stay unset, which lets CaseIsThePlan recognise a plain monthly loan when the
    // setup is saved again.
    const RegularPayment Worked = RegularOf(S);
    if (Worked.PaymentCents != Payment) S.PaymentCents = Payment;
    if (Worked.Term != Term) S.Term = Term;
  } catch (const EScheduleError&) {
    // With nothing to compare against, both are stated as the file gives them, and CheckSchedule
    // decides whether they make a loan.
    S.PaymentCents = Payment;
    S.Term = Term;
  }

  // Has to come last, as it runs the schedule on the finished setup, stated payment and term
  // included.
  CheckSchedule(S);
  return S;
}

}  // namespace

// what() holds the full message in UTF-8. The key is empty where no single key is to blame, as for
// a file that cannot be opened.
ELoanFileError::ELoanFileError(const QString& Message, const QString& Key, const QString& Problem)
    : std::runtime_error(Message.toStdString()), FKey(Key), FProblem(Problem) {}

QByteArray LoanFileText(const ScheduleSetup& S) {
  // Used when RegularOf throws: the stated payment and term if there are some, otherwise those of
  // the monthly loan.
  RegularPayment Plan{S.PaymentCents.value_or(S.MonthlyPaymentCents), S.Term.value_or(S.TermMonths)};
  try {
    Plan = RegularOf(S);
  } catch (const EScheduleError&) {
    // Not a schedule: the file says what was stated, and will not open.
  }
  QStringList Lines = {Pair("format", JsonString(kFormat)), Pair("version", Count(kLoanFileVersion)),
                       Pair("name", JsonString(S.Name)),    Pair("loan", Amount(S.LoanCents)),
                       Pair("rate", Decimal(S.AnnualRate)), Pair("payment", Amount(Plan.PaymentCents)),
                       Pair("term", Count(Plan.Term))};
  // Written unless the reader would arrive at the same two values from payment and term.
  if (!CaseIsThePlan(S)) {
    Lines << Pair("monthly_payment", Amount(S.MonthlyPaymentCents));
    Lines << Pair("term_months", Count(S.TermMonths));
  }
  Lines << Pair("frequency", JsonString(Latin(FrequencyKey(S.Frequency))));
  Lines << Pair("compounding", JsonString(Latin(CompoundingKey(S.Compound))));
  // An invalid date gives an empty text here, which the reader refuses, so SaveLoanFile reports it
  // instead of writing it.
  Lines << Pair("first_payment", JsonString(S.FirstPayment.toString(QStringLiteral("yyyy-MM-dd"))));
  QStringList Entries;
  for (const ExtraPayment& E : S.Extras)
    Entries << QStringList{Pair("amount", Amount(E.Cents)), Pair("from", Count(E.From)),
                           Pair("until", Count(E.Until)), Pair("every", Count(E.Every))}
                   .join(QStringLiteral(", "));
  Lines << Pair("extras", List(Entries));
  Entries.clear();
  for (const LumpSum& L : S.LumpSums)
    Entries << Pair("payment", Count(L.Payment)) + QStringLiteral(", ") + Pair("amount", Amount(L.Cents));
  Lines << Pair("lump_sums", List(Entries));
  Entries.clear();
  for (const RateChange& C : S.RateChanges)
    Entries << Pair("payment", Count(C.Payment)) + QStringLiteral(", ") + Pair("rate", Decimal(C.AnnualRate));
  Lines << Pair("rate_changes", List(Entries));
  Lines << Pair("interest_only", Count(S.InterestOnly));
  Lines << Pair("recast", S.Recast ? QStringLiteral("true") : QStringLiteral("false"));
  // A tax percent alone is enough to write the costs, even when the amounts are all defaults;
  // otherwise the percent would be lost. With a percent, the tax stands in the file twice, and on
  // reading the percent is applied after the amount.
  if (!SameCosts(S.Costs, HomeCosts{}) || S.PropertyTaxPercent) {
    const HomeCosts& C = S.Costs;
    QStringList Costs = {Pair("home_price", Amount(C.HomePriceCents)),
                         Pair("property_tax_per_year", Amount(C.PropertyTaxCentsPerYear))};
    // The tax as it was given: the amount above is what it comes to.
    if (S.PropertyTaxPercent) Costs << Pair("property_tax_percent_per_year", Decimal(*S.PropertyTaxPercent));
    Costs << QStringList{Pair("insurance_per_year", Amount(C.InsuranceCentsPerYear)),
                         Pair("hoa_per_month", Amount(C.HoaCentsPerMonth)),
                         Pair("pmi_percent_per_year", Decimal(C.PmiPercentPerYear)),
                         Pair("pmi_until_percent", Decimal(C.PmiUntilPercent)),
                         Pair("points_percent", Decimal(C.PointsPercent)),
                         Pair("fees", Amount(C.FeesCents))};
    Lines << Pair(
        "costs", QStringLiteral("{\n    ") + Costs.join(QStringLiteral(",\n    ")) + QStringLiteral("\n  }"));
  }
  return (QStringLiteral("{\n  ") + Lines.join(QStringLiteral(",\n  ")) + QStringLiteral("\n}\n")).toUtf8();
}

ScheduleSetup LoanOfText(const QByteArray& Text, const QString& File, const QDate& Today) {
  return Reader(File, Today).Read(Text);
}

ScheduleSetup ReadLoanFile(const QString& Path, const QDate& Today) {
  // Serves only to word the errors of opening and reading; the text itself goes to a second Reader
  // in LoanOfText.
  const Reader Why(Path, Today);
  // Never waits on a pipe or a device that has the name.
  const int Fd = ::open(QFile::encodeName(Path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (Fd < 0) Why.Fail(QString(), QString::fromLocal8Bit(std::strerror(errno)));
  // Closes the descriptor on each way out, including the exceptions of Fail. It is set up after
  // the test for a failed open, so it never holds a negative descriptor.
  struct Closer {
    int Fd;
    ~Closer() { ::close(Fd); }
  } Closing{Fd};
  struct stat St {};
  // Asks about the open descriptor and not the path, so the answers concern the very file that is
  // read, even if another takes its name meanwhile.
  if (::fstat(Fd, &St) != 0) Why.Fail(QString(), QString::fromLocal8Bit(std::strerror(errno)));
  if (S_ISDIR(St.st_mode)) Why.Fail(QString(), QStringLiteral("it is a folder"));
  if (!S_ISREG(St.st_mode)) Why.Fail(QString(), QStringLiteral("it is not a file"));
  const QString TooLarge = QStringLiteral("it is larger than 1 MB, which no loan file is");
  // Refuses a large file before the buffer is allocated and a byte is read.
  if (St.st_size > kLoanFileMaxSize) Why.Fail(QString(), TooLarge);
  // The file may grow while it is read: one byte more than allowed says so.
  QByteArray Bytes(kLoanFileMaxSize + 1, Qt::Uninitialized);
  qsizetype Got = 0;
  // One read may return less than was asked for, so the loop runs until the end of the file or a
  // full buffer. A file of exactly kLoanFileMaxSize ends with a read of 0; one more byte fills the
  // buffer and is refused below.
  while (Got < Bytes.size()) {
    const ssize_t N = ::read(Fd, Bytes.data() + Got, static_cast<size_t>(Bytes.size() - Got));
    // A signal interrupted the call before it read anything, so it is simply repeated.
    if (N < 0 && errno == EINTR) continue;
    if (N < 0) Why.Fail(QString(), QString::fromLocal8Bit(std::strerror(errno)));
    if (N == 0) break;
    Got += N;
  }
  if (Got > kLoanFileMaxSize) Why.Fail(QString(), TooLarge);
  // Cuts off the part of the buffer that was never filled, which would otherwise be parsed as
  // text.
  Bytes.truncate(Got);
  return LoanOfText(Bytes, Path, Today);
}

// Returns an empty text on success and a message otherwise; a setup that fails the trial reading
// is reported this way too, not thrown.
QString SaveLoanFile(const QString& Path, const ScheduleSetup& Setup) {
  const QString Name = QDir::toNativeSeparators(Path);
  const QByteArray Text = LoanFileText(Setup);
  // What would not open again is not written.
  try {
    // The text always states first_payment, so the date passed here does not affect the outcome.
    LoanOfText(Text, Path, Setup.FirstPayment.isValid() ? Setup.FirstPayment : QDate::currentDate());
  } catch (const ELoanFileError& Error) {
    // Problem leaves out the "Cannot open" opening of the full message, which would be wrong when
    // saving.
    return QStringLiteral("Cannot save the loan file \"%1\": %2").arg(Name, Error.Problem());
  }
  // Must be asked before SaveFile, which may create the file. The added sentence makes sense only
  // if there was a file before.
  const bool Existed = QFileInfo::exists(Path);
  const QString Why = SaveFile(Path, Text);
  if (Why.isEmpty()) return QString();
  return QStringLiteral("Cannot save the loan file \"%1\": %2.%3")
      .arg(Name, Why, Existed ? QStringLiteral(" The file is as it was before.") : QString());
}

}  // namespace quorbel
