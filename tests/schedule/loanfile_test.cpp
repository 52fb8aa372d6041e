// Loan files without a window: every choice of a schedule saved and read back, the text a
// file holds, what a file may leave out, bad files each refused with a message that says
// where and what, and the file on disk.
#include "schedule/loanfile.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include "files/filesaver.h"
#include "schedule/scheduleexport.h"
#include "tests/schedule/children.h"

using namespace quorbel;

// Builds loan setups in memory, passes them through LoanFileText and LoanOfText, and checks the
// setup, its schedule rows, its CSV and its summary against the originals. Hand-written JSON takes
// the reading path alone, where a failure arrives as an ELoanFileError carrying a message and the
// key to blame. SaveLoanFile and ReadLoanFile are then run in temporary folders, saving reporting
// trouble by a returned string and reading by the same exception. Most setups start from one
// mortgage, so its figures recur in the texts. The save hook is the one piece of shared state, and
// the test that sets it clears it again.
Q_DECLARE_METATYPE(ScheduleSetup)

namespace {

// 100,000.00 at 8.75 % for 360 months paying 786.70.
ScheduleSetup Mortgage() { return SetupOf(testing::kMortgage, QDate(2027, 2, 1)); }

// Everything a schedule window can set, at once.
ScheduleSetup EveryChoice() {
  // The plan is chosen first, because the payment numbers below count bi-weekly payments: rate
  // change 131 falls after 5 years of 26 payments (130), and 261 after 10.
  ScheduleSetup S = WithFrequency(Mortgage(), PaymentFrequency::BiWeekly);
  // Quotes and a line break need escaping in JSON, while the dash and the umlaut need UTF-8, so
  // one name tries both.
  S.Name = QStringLiteral("Offer \"B\" – Zürich\nsecond line");
  S.Compound = Compounding::SemiAnnual;
  // Amounts are in cents, followed by the first payment, the last one (0 for no end) and the
  // interval. The third extra starts and ends at payment 5, the shortest span there is.
  S.Extras = {{10000, 1, 0, 1}, {25050, 13, 260, 26}, {5000, 5, 5, 3}};
  // Two lump sums share payment 12, and one of them is a single cent. Both must come back as
  // separate entries, neither merged nor dropped.
  S.LumpSums = {{12, 500000}, {12, 1}, {300, 250075}};
  S.RateChanges = {{131, 10}, {261, 7.125}};
  S.InterestOnly = 26;
  S.Recast = true;
  // In order: home price, yearly tax, yearly insurance, monthly HOA, the two PMI percentages,
  // points percent and fees. Money is in cents, so 12500000 is 125,000.00, while percentages are
  // plain numbers.
  S.Costs = {12500000, 300000, 120000, 4550, 0.55, 78.6, 1.125, 150000};
  return S;
}

std::vector<ScheduleRow> RowsOf(const ScheduleSetup& S) { return Amortize(TermsOf(S)); }

// The four-iterator form of std::equal also returns false when the lengths differ, so a schedule
// that is merely cut short does not pass. Rates are compared exactly, with no tolerance.
bool SameRows(const std::vector<ScheduleRow>& A, const std::vector<ScheduleRow>& B) {
  return std::equal(A.begin(), A.end(), B.begin(), B.end(), [](const ScheduleRow& X, const ScheduleRow& Y) {
    return X.Payment == Y.Payment && X.PaidCents == Y.PaidCents && X.InterestCents == Y.InterestCents &&
           X.BalanceCents == Y.BalanceCents && X.AnnualRate == Y.AnnualRate;
  });
}

// A file of the required keys of the mortgage and Extra's own, as text.
QByteArray FileWith(const QByteArray& Extra) {
  // The closing brace is held back so that Extra can be joined on as further keys. Callers also
  // edit the result by replacing "360" or "786.70", which works because each occurs only once in
  // this text; a new key holding either figure would be changed along with it.
  QByteArray Text = R"({"format": "quorbel-loan", "version": 1, "loan": "100000.00", "rate": "8.75",
                        "payment": "786.70", "term": 360)";
  if (!Extra.isEmpty()) Text += ", " + Extra;
  return Text + "}";
}

// The message reading Text gives, or none.
QString Refusal(const QByteArray& Text, const QString& File = QStringLiteral("offer.quorbel")) {
  try {
    LoanOfText(Text, File, QDate(2026, 5, 17));
  } catch (const ELoanFileError& Error) {
    return QString::fromStdString(Error.what());
  }
  return QString();
}

}  // namespace

// Qt Test runs the private slots in the order declared and feeds a slot from the one of the same
// name ending in _data, once for each row. Renaming one of such a pair without the other leaves
// the test without its rows.
class LoanFileTest : public QObject {
  Q_OBJECT

 private slots:
  void everyChoiceReadsBackAsItWasSaved_data();
  void everyChoiceReadsBackAsItWasSaved();
  void theFileSaysWhatWasTyped();
  void whatAFileLeavesOutTakesTheWindowsDefaults();
  void handWrittenPlansAreComparedWithTheirMonthlyLoan();
  void aLoanOnlyItsExtrasRepayOpensWithoutAnApr();
  void unknownKeysAreIgnored();
  void badFilesAreRefusedWithTheirMessage_data();
  void badFilesAreRefusedWithTheirMessage();
  void filesOnDisk();
  void aFailedSaveKeepsTheOldFile();
};

void LoanFileTest::everyChoiceReadsBackAsItWasSaved_data() {
  // The column's name and type must match the QFETCH in the test itself; ScheduleSetup can be a
  // column because it is declared as a metatype above.
  QTest::addColumn<ScheduleSetup>("Setup");
  QTest::newRow("the plain mortgage") << Mortgage();
  QTest::newRow("every choice") << EveryChoice();
  ScheduleSetup Named = Mortgage();
  Named.Name = QStringLiteral("30-year fixed, bank A");
  Named.Compound = Compounding::Monthly;
  QTest::newRow("named, compounded monthly") << Named;
  for (PaymentFrequency F : kFrequencyChoices) {
    ScheduleSetup S = WithFrequency(Mortgage(), F);
    S.Compound = Compounding::Daily;
    // One extra of 25.00 a year from payment 3 on, whatever the plan: the interval is the plan's
    // own number of payments in a year, such as 26 for bi-weekly.
    S.Extras = {{2500, 3, 0, PaymentsPerYear(F)}};
    QTest::addRow("%s, daily", FrequencyKey(F).data()) << S;
  }
  // A rate the main window solved for, kept to the last bit.
  ScheduleSetup Solved = SetupOf({100000, 8.7512345678901234, 786.80, 360}, QDate(2027, 1, 31));
  // In binary floating point 0.1 + 0.2 is 0.30000000000000004, not 0.3. A writer that rounded to
  // 15 digits would give back a different rate and fail the comparison.
  Solved.RateChanges = {{61, 0.1 + 0.2}};
  QTest::newRow("a solved rate, the 31st") << Solved;
  // Paid until it is paid off, in every plan but the accelerated ones' own.
  ScheduleSetup Open = SetupOf({250000, 6, 2000, std::nullopt}, QDate(2027, 3, 15));
  // Interest in the first month is 250,000 × 6 % / 12 = 1,250, so 2,000 does repay the loan and
  // the schedule ends although no term is set.
  QTest::newRow("until paid off") << Open;
  QTest::newRow("until paid off, weekly") << WithFrequency(Open, PaymentFrequency::Weekly);
  ScheduleSetup Costs = Mortgage();
  // The default here is 78, and a setup with default costs is written with no "costs" at all. This
  // row has nothing but that one figure changed, so it catches a writer that looks only at the
  // amounts when deciding to leave the costs out.
  Costs.Costs.PmiUntilPercent = 80;
  QTest::newRow("only the mortgage insurance's end") << Costs;
  // The tax as a percent of the price, the amount it comes to beside it.
  ScheduleSetup Percent = EveryChoice();
  // 1.375 % of the 125,000.00 price is 1,718.75 a year, in place of the 3,000.00 EveryChoice sets.
  Percent.PropertyTaxPercent = 1.375;
  QTest::newRow("the tax in percent of the price") << WithTaxOfPrice(Percent);
  // With no price the percentage comes to no amount, yet the percentage itself must still survive
  // the file.
  Percent.Costs.HomePriceCents = 0;
  QTest::newRow("the tax in percent of no price") << WithTaxOfPrice(Percent);
}

void LoanFileTest::everyChoiceReadsBackAsItWasSaved() {
  QFETCH(ScheduleSetup, Setup);
  const QByteArray Text = LoanFileText(Setup);
  // Qt's own parser checks the text first, so that a malformed file is reported as such and not as
  // a failure of the loan reader.
  QJsonParseError Error{};
  QVERIFY2(QJsonDocument::fromJson(Text, &Error).isObject(), qPrintable(Error.errorString()));
  const ScheduleSetup Back = LoanOfText(Text, QStringLiteral("x.quorbel"));
  QVERIFY2(Back == Setup, Text.constData());
  // Rows and CSV are compared besides the setups themselves: a field that operator== overlooked
  // would still show here if it altered the schedule.
  QVERIFY(SameRows(RowsOf(Back), RowsOf(Setup)));
  QCOMPARE(ScheduleCsv(Back, RowsOf(Back), ScheduleView::ByPayment),
           ScheduleCsv(Setup, RowsOf(Setup), ScheduleView::ByPayment));
  // The plain rows are what the interest saved is measured against, so they too are worked out
  // separately for the setup read back.
  const std::vector<ScheduleRow> Rows = RowsOf(Setup), PlainRows = PlainRowsOf(Setup);
  const ScheduleSummary A = SummaryOf(Setup, Rows, PlainRows),
                        B = SummaryOf(Back, RowsOf(Back), PlainRowsOf(Back));
  QCOMPARE(B.InterestSavedCents, A.InterestSavedCents);
  QCOMPARE(B.PlainPayoff, A.PlainPayoff);
  // And written again, the same bytes.
  QCOMPARE(LoanFileText(Back), Text);
}

void LoanFileTest::theFileSaysWhatWasTyped() {
  ScheduleSetup S = Mortgage();
  S.Name = QStringLiteral("30-year fixed, bank A");
  S.Extras = {{10000, 1, 0, 1}};
  S.LumpSums = {{12, 500000}};
  S.RateChanges = {{61, 10}};
  S.Costs = {12500000, 300000, 120000, 0, 0.5, 78, 1, 150000};
  // Compared byte for byte, so key order, indentation and the final newline all count. Amounts
  // carry two decimals and rates only the digits they need (10 gives "10"), both in quotes, while
  // payment numbers are bare.
  const QByteArray Expected = R"({
  "format": "quorbel-loan",
  "version": 1,
  "name": "30-year fixed, bank A",
  "loan": "100000.00",
  "rate": "8.75",
  "payment": "786.70",
  "term": 360,
  "frequency": "monthly",
  "compounding": "each-payment",
  "first_payment": "2027-02-01",
  "extras": [
    { "amount": "100.00", "from": 1, "until": 0, "every": 1 }
  ],
  "lump_sums": [
    { "payment": 12, "amount": "5000.00" }
  ],
  "rate_changes": [
    { "payment": 61, "rate": "10" }
  ],
  "interest_only": 0,
  "recast": false,
  "costs": {
    "home_price": "125000.00",
    "property_tax_per_year": "3000.00",
    "insurance_per_year": "1200.00",
    "hoa_per_month": "0.00",
    "pmi_percent_per_year": "0.5",
    "pmi_until_percent": "78",
    "points_percent": "1",
    "fees": "1500.00"
  }
}
)";
  QCOMPARE(LoanFileText(S), Expected);

  // Another plan adds the monthly loan it is compared with; a rate keeps its last digit.
  ScheduleSetup Weekly = WithFrequency(Mortgage(), PaymentFrequency::Weekly);
  // Doubles near 8.75 lie about 1.8e-15 apart, so the literal's last digit is finer than the type
  // can hold. Sixteen digits are enough to read the same value back.
  Weekly.AnnualRate = 8.7512345678901234;
  const QJsonObject O = QJsonDocument::fromJson(LoanFileText(Weekly)).object();
  QCOMPARE(O.value("rate").toString(), QStringLiteral("8.751234567890123"));
  // 30 years of 52 weekly payments make 1560; the 360 months are kept separately in "term_months".
  QCOMPARE(O.value("term").toInt(), 1560);
  QCOMPARE(O.value("monthly_payment").toString(), QStringLiteral("786.70"));
  QCOMPARE(O.value("term_months").toInt(), 360);
  // The costs are still at their defaults, and then the whole object is left out.
  QVERIFY(!O.contains("costs"));
}

void LoanFileTest::whatAFileLeavesOutTakesTheWindowsDefaults() {
  // The date passed in stands for today. From 17 December 2026 the first payment becomes the first
  // of the next month, 1 January 2027, which also crosses a year's end.
  const ScheduleSetup S = LoanOfText(FileWith({}), QStringLiteral("x"), QDate(2026, 12, 17));
  ScheduleSetup Expected = SetupOf(testing::kMortgage, QDate(2027, 1, 1));
  QVERIFY(S == Expected);
  // Spelled out since this default is not zero, so a reader that zeroed missing costs would be
  // wrong.
  QCOMPARE(S.Costs.PmiUntilPercent, 78.0);
  // Amounts as people write them: no decimals, one, or zeros beyond the cents.
  const ScheduleSetup Loose = LoanOfText(
      R"({"format": "quorbel-loan", "version": 1, "loan": "100000", "rate": "8.750", "payment": "786.7000",
          "term": 360, "lump_sums": [{"payment": 12, "amount": "5000.5"}]})",
      QStringLiteral("x"));
  // Loan and payment become whole cents: "100000" gives 10000000, and "786.7000" gives 78670, as
  // its extra digits are zeros. The lump sum "5000.5" gives 500050.
  QCOMPARE(Loose.LoanCents, int64_t{10000000});
  QCOMPARE(Loose.MonthlyPaymentCents, int64_t{78670});
  QCOMPARE(Loose.AnnualRate, 8.75);
  QCOMPARE(Loose.LumpSums.at(0).Cents, int64_t{500050});
}

void LoanFileTest::handWrittenPlansAreComparedWithTheirMonthlyLoan() {
  // Bi-weekly without the monthly loan: the one of as many months.
  const ScheduleSetup S = LoanOfText(
      R"({"format": "quorbel-loan", "version": 1, "loan": "100000.00", "rate": "8.75",
          "payment": "362.95", "term": 780, "frequency": "bi-weekly", "first_payment": "2027-01-01"})",
      QStringLiteral("x"));
  // 780 bi-weekly payments are 30 years, hence 360 months, whose monthly payment at 8.75 % is
  // 786.70. The file's 362.95 is the level payment that repays 100,000.00 in 780 payments, not
  // 786.70 × 12 / 26 = 363.09, and so it counts as the plan's calculated payment.
  QVERIFY(S == WithFrequency(SetupOf(testing::kMortgage, QDate(2027, 1, 1)), PaymentFrequency::BiWeekly));
  // A payment of its own is paid, within the term the file gives.
  const ScheduleSetup Own = LoanOfText(
      R"({"format": "quorbel-loan", "version": 1, "loan": "100000.00", "rate": "8.75",
          "payment": "400.00", "term": 780, "frequency": "bi-weekly", "first_payment": "2027-01-01"})",
      QStringLiteral("x"));
  // 400.00 differs from the calculated 362.95, so it is stored as a payment of its own and the
  // term is dropped. The loan then ends when it is repaid, after roughly 550 payments instead of
  // 780.
  QCOMPARE(Own.PaymentCents, std::optional<int64_t>(40000));
  QCOMPARE(Own.Term, std::nullopt);
  const std::vector<ScheduleRow> Rows = RowsOf(Own);
  QCOMPARE(Rows.front().PaidCents, int64_t{40000});
  QVERIFY(Rows.size() < 780);
  QCOMPARE(Rows.back().BalanceCents, int64_t{0});
  // The setup with its own payment and no term must also survive being written and read.
  QVERIFY(LoanOfText(LoanFileText(Own), QStringLiteral("x")) == Own);
}

// Costs on a loan that only its extras repay: the window takes them with no APR, and so do
// a file and its summary.
void LoanFileTest::aLoanOnlyItsExtrasRepayOpensWithoutAnApr() {
  // A month's interest is 100,000 × 8.75 % / 12 = 729.17, so a payment of 700.00 falls 29.17 short
  // and only the 200.00 extra brings the balance down. The term becomes 0, until paid off.
  const QByteArray File = FileWith(R"("extras": [{"amount": "200.00"}], "costs": {"fees": "1500.00"})")
                              .replace("786.70", "700.00")
                              .replace("360", "0");
  const ScheduleSetup S = LoanOfText(File, QStringLiteral("x"));
  const QByteArray Summary = SummaryText(S, RowsOf(S));
  // The opening text shows that a summary was really made; without that check, an empty one would
  // pass for one without an APR.
  QVERIFY2(Summary.startsWith("payments: ") && !Summary.contains("apr:"), Summary.constData());
  // A payment that covers the interest has one.
  const ScheduleSetup Paid = LoanOfText(FileWith(R"("costs": {"fees": "1500.00"})"), QStringLiteral("x"));
  // Here 786.70 exceeds the 729.17 of interest, and the same fees do give an APR.
  QVERIFY(SummaryText(Paid, RowsOf(Paid)).contains("\napr: "));
}

void LoanFileTest::unknownKeysAreIgnored() {
  // Both texts name the first payment, so the comparison does not depend on the default date. The
  // unknown keys sit at the top level, inside an extra and inside the costs, and their values
  // include an object, a list and null.
  const QByteArray Known = FileWith(
      R"("extras": [{"amount": "100.00"}], "costs": {"fees": "1500.00"}, "first_payment": "2027-02-01")");
  const QByteArray More = FileWith(
      R"("written_by": {"program": "later", "at": [1, 2]}, "notes": null, "extras": [{"amount": "100.00",
          "label": "bonus"}], "costs": {"fees": "1500.00", "flood_insurance": "99.00"},
          "first_payment": "2027-02-01")");
  QVERIFY(LoanOfText(More, QStringLiteral("x")) == LoanOfText(Known, QStringLiteral("x")));
}

void LoanFileTest::badFilesAreRefusedWithTheirMessage_data() {
  QTest::addColumn<QByteArray>("Text");
  QTest::addColumn<QString>("Message");  // what the message says after the file's name
  QTest::addColumn<QString>("Key");      // the key to blame, as the message names it
  // Key is left out for faults that concern the file or the schedule as a whole. The test matches
  // Message only as a beginning, so a row may stop early, as those ending in "(" do to leave the
  // parser's wording open.
  const auto Row = [](const char* Name, const QByteArray& Text, const char* Message, const char* Key = "") {
    QTest::newRow(Name) << Text << QString::fromUtf8(Message) << QString::fromUtf8(Key);
  };
  Row("empty", "", "it is not JSON (illegal value at byte 0).");
  Row("not JSON", "loan=100000", "it is not JSON (");
  // Dropping the last byte removes the closing brace.
  Row("cut short", FileWith({}).chopped(1), "it is not JSON (");
  // The byte E9 is é in Latin-1, but in UTF-8 it announces two more bytes, which the quote after
  // it cannot be. It stands in an ordinary literal of its own because raw strings do not process
  // escapes.
  Row("not UTF-8",
      FileWith(R"("name": "caf)"
               "\xE9"
               R"(")"),
      "it is not UTF-8 text.");
  Row("a list", "[1, 2]", "it is not a loan file (it holds no JSON object).");
  Row("no format", R"({"version": 1})", "it is not a loan file (\"format\" is missing).", "\"format\"");
  Row("another format", R"({"format": "quorbel-grid", "version": 1})",
      "it is not a loan file (\"format\" is \"quorbel-grid\", not \"quorbel-loan\").", "\"format\"");
  // "loan" is an object here, which version 1 would refuse. The version must therefore be judged
  // before the other keys, or the user would be told of a bad amount instead of the need to
  // update.
  Row("a newer version", R"({"format": "quorbel-loan", "version": 2, "loan": {"currency": "EUR"}})",
      "it was saved by a newer version of Quorbel (loan file version 2; this version opens version 1). "
      "Update Quorbel to open it.",
      "\"version\"");
  Row("version as text", R"({"format": "quorbel-loan", "version": "1"})",
      "\"version\" must be a whole number, not \"1\".", "\"version\"");
  Row("version 0", R"({"format": "quorbel-loan", "version": 0})", "\"version\" must be 1, not 0.",
      "\"version\"");
  // Each required key is removed in turn from an otherwise good file, so the message can only be
  // about that key.
  for (const char* Key : {"loan", "rate", "payment", "term"}) {
    QJsonObject O = QJsonDocument::fromJson(FileWith({})).object();
    O.remove(QLatin1String(Key));
    QTest::addRow("no %s", Key) << QJsonDocument(O).toJson() << QStringLiteral("\"%1\" is missing.").arg(Key)
                                << QStringLiteral("\"%1\"").arg(Key);
  }
  // Value goes in as raw JSON, quotes included, so a row can supply a bare number as easily as
  // text.
  const auto Loan = [](const QByteArray& Value) {
    return QByteArray(R"({"format": "quorbel-loan", "version": 1, "rate": "8.75", "payment": "786.70",
                          "term": 360, "loan": )") +
           Value + "}";
  };
  Row("an amount as a number", Loan("100000"),
      "\"loan\" must be a number in quotes, such as \"1500.00\", not 100000.", "\"loan\"");
  Row("an exponent", Loan(R"("1e5")"),
      "\"loan\" must be a number written with digits and a point, such as \"1500.00\", not \"1e5\".",
      "\"loan\"");
  Row("a decimal comma", Loan(R"("12,50")"),
      "\"loan\" must be a number written with digits and a point, such as \"1500.00\", not \"12,50\".",
      "\"loan\"");
  Row("blanks", Loan(R"(" 100")"),
      "\"loan\" must be a number written with digits and a point, such as \"1500.00\", not \" 100\".",
      "\"loan\"");
  Row("a point without digits", Loan(R"("100.")"),
      "\"loan\" must be a number written with digits and a point, such as \"1500.00\", not \"100.\".",
      "\"loan\"");
  Row("negative", Loan(R"("-3")"), "\"loan\" must not be negative, as \"-3\" is.", "\"loan\"");
  // Digits beyond the cents are refused only when they are not zeros: "786.7000" is accepted
  // above.
  Row("part of a cent", Loan(R"("100.005")"), "\"loan\" must be in whole cents, not \"100.005\".",
      "\"loan\"");
  // Exactly one cent more than the largest amount allowed.
  Row("beyond the cap", Loan(R"("1000000000000.00")"),
      "\"loan\" must be at most 999999999999.99, not \"1000000000000.00\".", "\"loan\"");
  Row("no loan", Loan(R"("0.00")"), "\"loan\" must be more than 0.00.", "\"loan\"");
  // FileWith adds the bad rate at the end, and the replace takes out the good one, so the key
  // occurs once and the result does not hang on how duplicates are handled.
  Row("a rate with a comma", FileWith(R"("rate": "8,75")").replace(R"("rate": "8.75",)", ""),
      "\"rate\" must be a number written with digits and a point, such as \"8.75\", not \"8,75\".",
      "\"rate\"");
  Row("a fraction of a payment", FileWith({}).replace("360", "360.5"),
      "\"term\" must be a whole number, not 360.5.", "\"term\"");
  // 999 is the limit for this monthly plan, not for every one: the weekly mortgage above is
  // written and read back with 1560 payments.
  Row("a term beyond the longest", FileWith({}).replace("360", "1000"),
      "\"term\" must be 0 (until paid off) to 999 payments, not 1000.", "\"term\"");
  Row("an unknown plan", FileWith(R"("frequency": "fortnightly")"),
      "\"frequency\" must be one of monthly, semi-monthly, bi-weekly, accelerated-bi-weekly, weekly, "
      "accelerated-weekly, not \"fortnightly\".",
      "\"frequency\"");
  Row("a compounding as a number", FileWith(R"("compounding": 12)"),
      "\"compounding\" must be text in quotes, not 12.", "\"compounding\"");
  Row("a date without zeros", FileWith(R"("first_payment": "2027-2-1")"),
      "\"first_payment\" must be a date written yyyy-mm-dd, such as \"2027-02-01\", not \"2027-2-1\".",
      "\"first_payment\"");
  Row("no such day", FileWith(R"("first_payment": "2027-02-30")"),
      "\"first_payment\" must be a date written yyyy-mm-dd, such as \"2027-02-01\", not \"2027-02-30\".",
      "\"first_payment\"");
  Row("a date before the window's", FileWith(R"("first_payment": "0030-12-01")"),
      "\"first_payment\" must be from 1900-01-01 to 9000-12-31, not \"0030-12-01\".", "\"first_payment\"");
  Row("a date after the window's", FileWith(R"("first_payment": "9999-12-01")"),
      "\"first_payment\" must be from 1900-01-01 to 9000-12-31, not \"9999-12-01\".", "\"first_payment\"");
  // Day 20 would put the second payment on day 35; day 15 is the last that works, with its partner
  // on day 30.
  Row("semi-monthly from the 20th", FileWith(R"("frequency": "semi-monthly", "first_payment": "2027-02-20")"),
      "\"first_payment\" cannot be used: Semi-monthly payments fall on a day and the day 15 later: the "
      "first payment must fall on day 1 to 15 of its month.",
      "\"first_payment\"");
  Row("a name longer than the window's field", FileWith("\"name\": \"" + QByteArray(201, 'x') + "\""),
      "\"name\" must be at most 200 characters long, not 201.", "\"name\"");
  Row("a name as a number", FileWith(R"("name": 5)"), "\"name\" must be text in quotes, not 5.", "\"name\"");
  Row("recast as text", FileWith(R"("recast": "yes")"), "\"recast\" must be true or false, not \"yes\".",
      "\"recast\"");
  // A term of 360 allows 359 interest-only payments at most, leaving at least one to repay the
  // loan. The fault lies in the schedule as a whole, so no key is blamed.
  Row("interest only beyond the term", FileWith(R"("interest_only": 360)"),
      "its loan has no schedule: The interest-only period must end before the term: at most 359 payments "
      "here.");
  Row("extras as an object", FileWith(R"("extras": {"amount": "100.00"})"),
      "\"extras\" must be a list in brackets, not an object.", "\"extras\"");
  // Entries are numbered from 1 in messages, so the second item of the list is "extra 2".
  Row("an extra as a number", FileWith(R"("extras": [{"amount": "100.00"}, 100])"),
      "extra 2 must be an object in braces, not 100.", "extra 2");
  Row("an extra without its amount", FileWith(R"("extras": [{"from": 1}])"),
      "\"amount\" of extra 1 is missing.", "\"amount\" of extra 1");
  Row("an extra of nothing", FileWith(R"("extras": [{"amount": "0"}])"),
      "\"amount\" of extra 1 must be more than 0.00.", "\"amount\" of extra 1");
  // Ending at the very payment it starts with is allowed, as the third extra of EveryChoice does;
  // 12 after 13 is the nearest case that is not.
  Row("an extra that ends before it starts",
      FileWith(R"("extras": [{"amount": "1.00", "from": 13, "until": 12}])"),
      "\"until\" of extra 1 must be 0 (to the end) or payment 13 (\"from\") or later, not 12.",
      "\"until\" of extra 1");
  Row("an extra every 0 payments", FileWith(R"("extras": [{"amount": "1.00", "every": 0}])"),
      "\"every\" of extra 1 must be 1 to 999 payments, not 0.", "\"every\" of extra 1");
  Row("a lump sum with payment 0", FileWith(R"("lump_sums": [{"payment": 0, "amount": "1.00"}])"),
      "\"payment\" of lump sum 1 must be a payment from 1 to 999, not 0.", "\"payment\" of lump sum 1");
  Row("a rate change without its rate", FileWith(R"("rate_changes": [{"payment": 61}])"),
      "\"rate\" of rate change 1 is missing.", "\"rate\" of rate change 1");
  Row("costs as a list", FileWith(R"("costs": [])"), "\"costs\" must be an object in braces, not a list.",
      "\"costs\"");
  Row("insurance past the price", FileWith(R"("costs": {"pmi_until_percent": "150"})"),
      "\"pmi_until_percent\" of the costs cannot be used: Mortgage insurance ends at a loan-to-value of 100 "
      "% "
      "or less: lower the figure.",
      "\"pmi_until_percent\" of the costs");
  Row("fees as a number", FileWith(R"("costs": {"fees": 1500})"),
      "\"fees\" of the costs must be a number in quotes, such as \"1500.00\", not 1500.",
      "\"fees\" of the costs");
  Row("a tax in percent as an amount", FileWith(R"("costs": {"property_tax_percent_per_year": 1.5})"),
      "\"property_tax_percent_per_year\" of the costs must be a number in quotes, such as \"8.75\", not 1.5.",
      "\"property_tax_percent_per_year\" of the costs");
  // The tax would be about 1e19 a year, or 1e21 cents, far beyond the 9.2e18 a 64-bit integer
  // holds. It has to be refused before it is turned into cents.
  Row("a tax of too many percent",
      FileWith(
          R"("costs": {"home_price": "999999999999.99", "property_tax_percent_per_year": "1000000000"})"),
      "\"property_tax_percent_per_year\" of the costs cannot be used: The property tax is too large: lower "
      "its "
      "percentage.",
      "\"property_tax_percent_per_year\" of the costs");
  // One point on 100,000.00 is 1,000.00, which with the 99,000.00 of fees equals the loan exactly.
  // Equality is already refused, since nothing would be left to finance.
  Row("nothing financed", FileWith(R"("costs": {"fees": "99000.00", "points_percent": "1"})"),
      "\"costs\" cannot be used: The points and fees leave nothing financed: together they must come to less "
      "than the loan amount.",
      "\"costs\"");
  // 700.00 is below the first month's interest of 729.17, and unlike the earlier test there are no
  // extras to make up the difference.
  Row("a payment below the interest", FileWith({}).replace("786.70", "700.00").replace("360", "0"),
      "its loan has no schedule: The payment does not cover the interest");
}

void LoanFileTest::badFilesAreRefusedWithTheirMessage() {
  QFETCH(QByteArray, Text);
  QFETCH(QString, Message);
  QFETCH(QString, Key);
  QString What, Blamed;
  try {
    // The path only serves the message, as the text is handed in directly. Its folders and its
    // blank must appear there unchanged.
    LoanOfText(Text, QStringLiteral("/home/me/offers/bank b.quorbel"));
    QFAIL("the file was taken");
  } catch (const ELoanFileError& Error) {
    What = QString::fromStdString(Error.what());
    Blamed = Error.Key();
  }
  QVERIFY2(What.startsWith(QStringLiteral("Cannot open the loan file \"/home/me/offers/bank b.quorbel\": ") +
                           Message),
           qPrintable(What));
  // Parser errors and quoted values must not break the message over several lines.
  QVERIFY2(!What.contains(QLatin1Char('\n')), qPrintable(What));
  QCOMPARE(Blamed, Key);
}

void LoanFileTest::filesOnDisk() {
  QTemporaryDir Dir;
  const QString Path = Dir.filePath(QStringLiteral("Hypothèque à Zürich.quorbel"));
  const ScheduleSetup S = EveryChoice();
  // An empty string means the save succeeded; otherwise the string is the message.
  QCOMPARE(SaveLoanFile(Path, S), QString());
  QVERIFY(ReadLoanFile(Path) == S);

  // Turns the outcome of a read into a string to compare: the exception's message, or an empty one
  // when the file was read.
  const auto ReadingSays = [](const QString& File) {
    try {
      ReadLoanFile(File);
    } catch (const ELoanFileError& Error) {
      return QString::fromStdString(Error.what());
    }
    return QString();
  };
  const QString Missing = Dir.filePath(QStringLiteral("gone.quorbel"));
  QCOMPARE(ReadingSays(Missing),
           QStringLiteral("Cannot open the loan file \"%1\": No such file or directory.").arg(Missing));
  QCOMPARE(ReadingSays(Dir.path()),
           QStringLiteral("Cannot open the loan file \"%1\": it is a folder.").arg(Dir.path()));
  // A pipe of that name is not waited on.
  const QString Pipe = Dir.filePath(QStringLiteral("pipe.quorbel"));
  // Opening a pipe for reading normally blocks until someone opens it for writing, which nobody
  // does here. A reader that opened first and looked at the kind of file later would hang the
  // test.
  QCOMPARE(::mkfifo(QFile::encodeName(Pipe).constData(), 0600), 0);
  QCOMPARE(ReadingSays(Pipe),
           QStringLiteral("Cannot open the loan file \"%1\": it is not a file.").arg(Pipe));
  // Larger than 1 MB: refused, whatever it holds; 1 MB itself is read.
  const QString Large = Dir.filePath(QStringLiteral("large.quorbel"));
  for (qint64 Size : {kLoanFileMaxSize, kLoanFileMaxSize + 1}) {
    QFile F(Large);
    QVERIFY(F.open(QIODevice::WriteOnly | QIODevice::Truncate));
    const QByteArray Text = LoanFileText(S);
    // Blanks go in before the closing brace, where JSON permits them, so the file stays valid at
    // any size. Removing "}\n" takes 2 bytes and putting it back adds 2, so with a text of n bytes
    // the total is (n − 2) + (Size − n) + 2 = Size.
    F.write(Text.left(Text.size() - 2) + QByteArray(Size - Text.size(), ' ') + "}\n");
    F.close();
    // Confirms that everything reached the disk; a short write would leave the limit itself
    // untested.
    QCOMPARE(F.size(), Size);
    QCOMPARE(
        ReadingSays(Large),
        Size > kLoanFileMaxSize
            ? QStringLiteral("Cannot open the loan file \"%1\": it is larger than 1 MB, which no loan file "
                             "is.")
                  .arg(Large)
            : QString());
  }
}

void LoanFileTest::aFailedSaveKeepsTheOldFile() {
  QTemporaryDir Dir;
  const QString Path = Dir.filePath(QStringLiteral("offer.quorbel"));
  QCOMPARE(SaveLoanFile(Path, Mortgage()), QString());
  const QByteArray Old = LoanFileText(Mortgage());
  // Returning false makes the save fail just before the new file would replace the old one, the
  // last moment at which the old one can still be kept.
  SetSaveBeforeReplaceHook([] { return false; });
  const QString Said = SaveLoanFile(Path, EveryChoice());
  // Cleared before any check, because a failed QVERIFY leaves the function and the hook would stay
  // set for later saves. The second save below also needs it gone to reach its own message.
  SetSaveBeforeReplaceHook({});
  QVERIFY2(Said.startsWith(QStringLiteral("Cannot save the loan file \"%1\": ").arg(Path)), qPrintable(Said));
  QVERIFY2(Said.endsWith(QStringLiteral(" The file is as it was before.")), qPrintable(Said));
  QFile F(Path);
  QVERIFY(F.open(QIODevice::ReadOnly));
  QCOMPARE(F.readAll(), Old);

  // What would not open again is not written at all.
  ScheduleSetup Unfinanced = Mortgage();
  // Fees as large as the loan leave nothing financed, which reading refuses too; saving gives the
  // same reason under its own opening words.
  Unfinanced.Costs.FeesCents = Unfinanced.LoanCents;
  QCOMPARE(SaveLoanFile(Dir.filePath(QStringLiteral("new.quorbel")), Unfinanced),
           QStringLiteral("Cannot save the loan file \"%1\": \"costs\" cannot be used: The points and fees "
                          "leave nothing financed: together they must come to less than the loan amount.")
               .arg(Dir.filePath(QStringLiteral("new.quorbel"))));
  // The refusal must come before anything is created, so not even an empty file may remain.
  QVERIFY(!QFile::exists(Dir.filePath(QStringLiteral("new.quorbel"))));
}

// Runs with a QCoreApplication, so no display is needed. The moc file has to be included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(LoanFileTest)
#include "loanfile_test.moc"
