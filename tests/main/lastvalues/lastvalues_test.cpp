// The INI editor and the last values file: files in, files out.
#include "main/lastvalues.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "files/filesaver.h"
#include "main/inifile.h"
#include "tests/common/filetest.h"

using namespace quorbel;
using namespace quorbel::filetest;

// Texts and lists of names read as text in failure messages.
void PrintTo(const QString& Text, std::ostream* Out) { *Out << '"' << Text.toStdString() << '"'; }

namespace {

// The exact bytes a save of the default values gives in an empty folder: LF line ends and the keys
// in the order Loan, Interest, Term, Payment. It is also the starting file of the schedule and
// cost tests, so a changed default or key order shows up in several tests at once.
const QByteArray kFreshFile = "[LastValues]\nLoan=100000\nInterest=8.75\nTerm=360\nPayment=786.7\n";

// The United States conventions with the two separators swapped, so 1234.5 is written as 1234,5
// under this locale.
NumberLocale CommaLocale() {
  NumberLocale L = NumberLocale::UnitedStates();
  L.DecimalSeparator = ",";
  L.ThousandSeparator = ".";
  return L;
}

// Compares the four numbers for exact equality, with no tolerance, and leaves the dates, plan and
// costs to the tests that set them. EXPECT rather than ASSERT, so one run shows each number that
// differs.
void ExpectValues(const LastValues& Got, const LastValues& Want) {
  EXPECT_EQ(Got.Loan, Want.Loan);
  EXPECT_EQ(Got.Interest, Want.Interest);
  EXPECT_EQ(Got.Term, Want.Term);
  EXPECT_EQ(Got.Payment, Want.Payment);
}

// What is not passed here stays as LastValues sets it up: no first payment date, a monthly plan,
// no costs. That is why files saved from these values have no [Schedule] section in the tests
// below.
LastValues Make(double Loan, double Interest, double Term, double Payment) {
  LastValues V;
  V.Loan = Loan;
  V.Interest = Interest;
  V.Term = Term;
  V.Payment = Payment;
  return V;
}

// Gives each test a temporary folder of its own to stand for the program's folder, so tests can
// plant, save and list files without meeting one another's. The folder goes away with the fixture
// object.
class LastValuesFile : public testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so nothing is written to a path that
  // was never made.
  void SetUp() override { ASSERT_TRUE(Tmp.isValid()); }
  // The hook is set through a free function and outlives the fixture, so it is emptied after each
  // test lest it act on the saves of the next one.
  void TearDown() override { SetSaveBeforeReplaceHook({}); }

  // Ends in a slash, so file names are appended directly here and in the expected messages.
  QString Dir() const { return Tmp.path() + QLatin1Char('/'); }
  // The program's own spelling of the name. Tests of other spellings build their paths from Dir()
  // instead.
  QString Ini() const { return Dir() + QStringLiteral("Vemtar.ini"); }
  // Hidden and System matter: without them a leftover with a leading dot, a pipe or a dangling
  // link would go unseen, and a check that nothing was left behind would pass wrongly. Sorting by
  // name makes two listings comparable.
  QStringList Entries() const {
    return QDir(Tmp.path())
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
  }
  // Every entry with what it holds where it is a file, for seeing that nothing changed.
  QStringList Snapshot() const {
    // The link is asked about before isFile(), because isFile() follows links and would describe
    // the target instead. A pipe is neither, so it gets the placeholder and is never opened, which
    // would block.
    QStringList All;
    for (const QString& E : Entries()) {
      const QFileInfo Info(Dir() + E);
      All << E + QLatin1Char(' ') +
                 (Info.isSymLink() ? QStringLiteral("-> ") + Info.symLinkTarget()
                  : Info.isFile()  ? QString::fromUtf8(ReadFile(Dir() + E))
                                   : QStringLiteral("<not a file>"));
    }
    return All;
  }
  // Empties the folder between the cases of a table. A link to a folder is removed as a link;
  // calling removeRecursively() through it would delete what lies in the folder it points to.
  void Clear() const {
    for (const QString& E : Entries()) {
      if (QFileInfo(Dir() + E).isDir() && !QFileInfo(Dir() + E).isSymLink())
        QDir(Dir() + E).removeRecursively();
      else
        QFile::remove(Dir() + E);
    }
  }

  QTemporaryDir Tmp;
  const NumberLocale Us = NumberLocale::UnitedStates();
};

}  // namespace

// ------------------------------------------------------------------ the editor itself

TEST(IniEditor, WritesKeepEveryOtherByte) {
  using Write = std::tuple<const char*, const char*, const char*>;
  // The order counts: keys that a section lacks are added in the order they are written, so this
  // list decides the line order in the expected files.
  const std::vector<Write> Four = {{"LastValues", "Loan", "100000"},
                                   {"LastValues", "Interest", "8.75"},
                                   {"LastValues", "Term", "360"},
                                   {"LastValues", "Payment", "786.7"}};
  struct Case {
    const char* Name;
    QByteArray In;
    std::vector<Write> Writes;
    QByteArray Out;
  };
  // Names match in any case, and a matched line changes nothing but its value. A missing key goes
  // after the section's last key, before trailing comments and blank lines: in the CRLF case
  // Interest, Term and Payment follow extra=x and stay above "; about Tail". A section holding
  // only comments gets the key right under its header. New lines take the line ends the file
  // already has.
  const Case Cases[] = {
      {"empty file gets the five lines", "", Four, kFreshFile},
      {"comments, blank lines, other sections and odd case survive; CRLF kept",
       "; my own notes\r\n[Other]\r\nLoan=1\r\n\r\n[lastvalues]\r\n  LOAN = 5 \r\nextra=x\r\n"
       "; about Tail\r\n\r\n[Tail]\r\nk=v",
       Four,
       "; my own notes\r\n[Other]\r\nLoan=1\r\n\r\n[lastvalues]\r\n  LOAN = 100000 \r\nextra=x\r\n"
       "Interest=8.75\r\nTerm=360\r\nPayment=786.7\r\n; about Tail\r\n\r\n[Tail]\r\nk=v"},
      {"missing section goes at the end, after ending the last line",
       "[Other]\nA=1",
       {{"LastValues", "Loan", "5"}},
       "[Other]\nA=1\n[LastValues]\nLoan=5\n"},
      {"a value rewritten in place keeps the key's spelling and blanks",
       "[LASTVALUES]\n\tloan =  1  \n",
       {{"LastValues", "Loan", "5"}},
       "[LASTVALUES]\n\tloan =  5  \n"},
      {"byte order mark and blanks inside the brackets",
       "\xEF\xBB\xBF[ LastValues ]\nLoan=1\n",
       {{"LastValues", "Loan", "2"}},
       "\xEF\xBB\xBF[ LastValues ]\nLoan=2\n"},
      {"the first of two sections of one name is used",
       "[LastValues]\nTerm=1\n[LastValues]\nLoan=1\n",
       {{"LastValues", "Loan", "2"}},
       "[LastValues]\nTerm=1\nLoan=2\n[LastValues]\nLoan=1\n"},
      {"commented-out keys are not keys",
       "[LastValues]\n;Loan=1\n# Loan=1\n",
       {{"LastValues", "Loan", "2"}},
       "[LastValues]\nLoan=2\n;Loan=1\n# Loan=1\n"},
      {"a key before any section belongs to none",
       "Loan=1\n[LastValues]\n",
       {{"LastValues", "Loan", "2"}},
       "Loan=1\n[LastValues]\nLoan=2\n"},
      {"old CR-only line ends",
       "[LastValues]\rLoan=1\r",
       {{"LastValues", "Interest", "2"}},
       "[LastValues]\rLoan=1\rInterest=2\r"},
      {"8-bit text elsewhere is kept byte for byte",
       "; caf\xE9\n[LastValues]\nLoan=1\n",
       {{"LastValues", "Loan", "9"}},
       "; caf\xE9\n[LastValues]\nLoan=9\n"},
      {"empty value and a value holding '='",
       "[LastValues]\nLoan=\nTerm=a=b\n",
       {{"LastValues", "Loan", "1"}, {"LastValues", "Term", "2"}},
       "[LastValues]\nLoan=1\nTerm=2\n"},
  };
  for (const Case& C : Cases) {
    // One editor takes all writes of a case, so later writes meet the lines earlier ones added:
    // Term is placed after the Interest line that was inserted just before it.
    TIniFile Ini(C.In);
    for (const auto& [Section, Key, Value] : C.Writes)
      Ini.WriteString(QString::fromUtf8(Section), QString::fromUtf8(Key), QString::fromUtf8(Value));
    EXPECT_EQ(S(Ini.Contents()), S(C.Out)) << C.Name;
    // Writing the same values again changes nothing.
    for (const auto& [Section, Key, Value] : C.Writes)
      Ini.WriteString(QString::fromUtf8(Section), QString::fromUtf8(Key), QString::fromUtf8(Value));
    // A second round must find the keys it added the first time. If it missed one, the key would
    // appear twice and the file would grow with each save.
    EXPECT_EQ(S(Ini.Contents()), S(C.Out)) << C.Name << " (written twice)";
  }
}

// Tells three outcomes apart: a key with a value, a key with an empty value, and no key (nullopt).
// Reading settings relies on this, since a missing key takes its default silently while an empty
// value is reported.
TEST(IniEditor, ReadsAKeyOfASection) {
  struct Case {
    QByteArray In;
    const char* Key;
    std::optional<QString> Want;
  };
  // Blanks around the value are dropped and the line is split at its first '=', so "a=b" survives.
  // Of two equal keys the first counts. A line without '=' is no key, LoanX does not match Loan,
  // and the search stops at the next section header.
  const Case Cases[] = {
      {"[lastvalues]\n LOAN = 12.5 \n", "Loan", QStringLiteral("12.5")},
      {"\xEF\xBB\xBF[LastValues]\r\nloan=3\r\n", "Loan", QStringLiteral("3")},
      {"[LastValues]\nLoan=\n", "Loan", QString()},
      {"[LastValues]\nLoan=a=b\n", "Loan", QStringLiteral("a=b")},
      {"[LastValues]\nLoan=1\nLoan=2\n", "Loan", QStringLiteral("1")},
      {"[LastValues]\nLoan\n", "Loan", std::nullopt},
      {"[Other]\nLoan=1\n", "Loan", std::nullopt},
      {"[LastValues]\n; Loan=1\n", "Loan", std::nullopt},
      {"[LastValues]\nLoanX=1\n[Next]\nLoan=1\n", "Loan", std::nullopt},
      {"", "Loan", std::nullopt},
  };
  for (const Case& C : Cases) {
    const std::optional<QString> Got =
        TIniFile(C.In).ReadString(QStringLiteral("LastValues"), QString::fromUtf8(C.Key));
    // Fatal, because the comparison below dereferences both optionals once one of them is known to
    // hold a value.
    ASSERT_EQ(Got.has_value(), C.Want.has_value()) << S(C.In);
    if (Got) {
      EXPECT_EQ(S(*Got), S(*C.Want)) << S(C.In);
      // The table gives the wanted empty value as a null QString(), which the comparison above
      // does not tell from an empty one. This line pins down that a key that is present gives a
      // string that is not null.
      EXPECT_FALSE(Got->isNull());
    }
  }
}

// ------------------------------------------------------------------ reading and saving

TEST_F(LastValuesFile, FirstRunReadsDefaultsAndWritesTheFiveLines) {
  // The folder is still empty here. A missing file is the normal first run, so the defaults come
  // back with no problem told.
  const LastValuesRead R = ReadLastValues(Dir(), Us);
  ExpectValues(R.Values, Make(100000, 8.75, 360, 786.7));
  EXPECT_TRUE(R.Problems.isEmpty());
  EXPECT_TRUE(Entries().isEmpty()) << "reading must not create the file";

  // An empty result means the save went through; otherwise the text is the message for the user.
  EXPECT_EQ(S(SaveLastValues(Dir(), R.Values, Us)), "");
  EXPECT_EQ(S(ReadFile(Ini())), S(kFreshFile));
  // Also shows that the save left no temporary file beside the result.
  EXPECT_EQ(Entries(), QStringList{QStringLiteral("Vemtar.ini")});
  // Not a private file: other programs beside the executable may read it.
  EXPECT_TRUE(QFileInfo(Ini()).permissions() & QFileDevice::ReadOther);
}

TEST_F(LastValuesFile, ReadingTable) {
  // The quoted text is the value after its surrounding blanks are dropped, so "Term=   " is
  // reported as ''.
  const QString Bad = QStringLiteral("'%1' is not a valid floating point value");
  const QString BadTerm =
      QStringLiteral("'%1' is not a valid term. The number of months must be between 1 and 999.");
  struct Case {
    const char* Name;
    QByteArray In;
    LastValues Want;
    QStringList Problems;
  };
  // A value that cannot be used falls back to its own default and adds one problem, in the order
  // Loan, Interest, Term, Payment; the others still count. The term is first parsed as a number,
  // so 0x10 and 1e400 get the number message, while 0 or 3000000000 get the term message. The
  // range is checked on the rounded term: 0.4 becomes 0 and is refused, 999.4 becomes 999 and
  // passes, yet the value returned stays 999.4.
  const Case Cases[] = {
      {"all four",
       "[LastValues]\nLoan=250000\nInterest=6.125\nTerm=180\nPayment=2126.5\n",
       Make(250000, 6.125, 180, 2126.5),
       {}},
      {"odd case, blanks, other sections",
       "; notes\n[Other]\nLoan=1\n[LASTVALUES]\n loan = -5.5 \nINTEREST=1E-3\n\n[x]\n",
       Make(-5.5, 0.001, 360, 786.7),
       {}},
      {"missing keys take their defaults", "[LastValues]\nTerm=240\n", Make(100000, 8.75, 240, 786.7), {}},
      {"missing section", "[Other]\nLoan=1\n", Make(100000, 8.75, 360, 786.7), {}},
      {"not a number",
       "[LastValues]\nLoan=abc\nInterest=7\nTerm=12\nPayment=5\n",
       Make(100000, 7, 12, 5),
       {Bad.arg("abc")}},
      {"empty value",
       "[LastValues]\nLoan=1\nInterest=\nTerm=12\nPayment=5\n",
       Make(1, 8.75, 12, 5),
       {Bad.arg("")}},
      {"blank value", "[LastValues]\nTerm=   \n", Make(100000, 8.75, 360, 786.7), {Bad.arg("")}},
      {"too large for a double",
       "[LastValues]\nTerm=1e400\nPayment=5\n",
       Make(100000, 8.75, 360, 5),
       {Bad.arg("1e400")}},
      {"thousands separator",
       "[LastValues]\nPayment=1,234.5\n",
       Make(100000, 8.75, 360, 786.7),
       {Bad.arg("1,234.5")}},
      // Written where the locale had a comma: the file's numbers have no grouping, so a
      // comma can only be the decimal separator.
      {"comma decimal in a point locale",
       "[LastValues]\nInterest=8,75\nPayment=786,7004056\n",
       Make(100000, 8.75, 360, 786.7004056),
       {}},
      {"two separators",
       "[LastValues]\nLoan=1.234,5\n",
       Make(100000, 8.75, 360, 786.7),
       {Bad.arg("1.234,5")}},
      // A term the window would refuse if it were typed.
      {"terms outside 1..999",
       "[LastValues]\nLoan=5\nTerm=0\n",
       Make(5, 8.75, 360, 786.7),
       {BadTerm.arg("0")}},
      {"term above 999", "[LastValues]\nTerm=1000\n", Make(100000, 8.75, 360, 786.7), {BadTerm.arg("1000")}},
      {"term beyond a whole number",
       "[LastValues]\nTerm=3000000000\n",
       Make(100000, 8.75, 360, 786.7),
       {BadTerm.arg("3000000000")}},
      {"negative term", "[LastValues]\nTerm=-12\n", Make(100000, 8.75, 360, 786.7), {BadTerm.arg("-12")}},
      {"term that rounds to 0",
       "[LastValues]\nTerm=0.4\n",
       Make(100000, 8.75, 360, 786.7),
       {BadTerm.arg("0.4")}},
      {"terms that round into the range", "[LastValues]\nTerm=999.4\n", Make(100000, 8.75, 999.4, 786.7), {}},
      {"trailing text",
       "[LastValues]\nLoan=100000 $\n",
       Make(100000, 8.75, 360, 786.7),
       {Bad.arg("100000 $")}},
      {"nan, inf and hex",
       "[LastValues]\nLoan=nan\nInterest=inf\nTerm=0x10\nPayment=2\n",
       Make(100000, 8.75, 360, 2),
       {Bad.arg("nan"), Bad.arg("inf"), Bad.arg("0x10")}},
  };
  for (const Case& C : Cases) {
    // Replaces the file of the case before, so this loop needs no Clear().
    WriteFile(Ini(), C.In);
    const LastValuesRead R = ReadLastValues(Dir(), Us);
    // Names the case in a failure. ExpectValues reports its own lines, which would not show which
    // row of the table failed.
    SCOPED_TRACE(C.Name);
    ExpectValues(R.Values, C.Want);
    // Joining the lists compares the number, order and wording of the problems in one go.
    EXPECT_EQ(S(R.Problems.join(QLatin1Char('\n'))), S(C.Problems.join(QLatin1Char('\n'))));
    EXPECT_EQ(S(ReadFile(Ini())), S(C.In)) << "reading must leave the file as it is";
  }
}

TEST_F(LastValuesFile, SaveAfterABadValueRewritesOnlyTheFourKeys) {
  // Loan is there but unusable, Term is there and good, Interest and Payment are missing. The save
  // therefore rewrites two lines in place and adds two after Term, the section's last key, ahead
  // of [Other].
  WriteFile(Ini(), "; mine\n[LastValues]\nLoan=abc\nColour=red\nTerm=12\n[Other]\nx=1\n");
  const LastValuesRead R = ReadLastValues(Dir(), Us);
  ASSERT_EQ(R.Problems.size(), 1);
  EXPECT_EQ(S(SaveLastValues(Dir(), R.Values, Us)), "");
  EXPECT_EQ(S(ReadFile(Ini())),
            "; mine\n[LastValues]\nLoan=100000\nColour=red\nTerm=12\nInterest=8.75\n"
            "Payment=786.7\n[Other]\nx=1\n");
}

TEST_F(LastValuesFile, FirstPaymentAndPlanAreKeptBesideTheValues) {
  // Written year-month-day with the plan, in a section of their own; a file without them
  // reads no date and a monthly plan, and a save without a date leaves the file's as it is.
  WriteFile(Ini(), kFreshFile);
  EXPECT_FALSE(ReadLastValues(Dir(), Us).Values.FirstPayment.isValid());
  EXPECT_EQ(ReadLastValues(Dir(), Us).Values.Frequency, PaymentFrequency::Monthly);
  // Starts from what was read, so the four numbers are saved back unchanged and the file's first
  // section stays equal to kFreshFile.
  LastValues Values = ReadLastValues(Dir(), Us).Values;
  Values.FirstPayment = QDate(2031, 1, 17);
  Values.Frequency = PaymentFrequency::AcceleratedBiWeekly;
  Values.Compound = Compounding::SemiAnnual;
  EXPECT_EQ(S(SaveLastValues(Dir(), Values, Us)), "");
  EXPECT_EQ(S(ReadFile(Ini())),
            S(kFreshFile + "[Schedule]\nFirstPayment=2031-01-17\nFrequency=accelerated-bi-weekly\n"
                           "Compounding=semi-annual\n"));
  const LastValues Read = ReadLastValues(Dir(), Us).Values;
  EXPECT_EQ(Read.FirstPayment, QDate(2031, 1, 17));
  EXPECT_EQ(Read.Frequency, PaymentFrequency::AcceleratedBiWeekly);
  EXPECT_EQ(Read.Compound, Compounding::SemiAnnual);
  // The plan stays set and just the date is made invalid, so the date read back next can only be
  // the one already in the file.
  Values.FirstPayment = QDate();
  EXPECT_EQ(S(SaveLastValues(Dir(), Values, Us)), "");
  EXPECT_EQ(ReadLastValues(Dir(), Us).Values.FirstPayment, QDate(2031, 1, 17));

  // The year-month of older files is the month's first day.
  WriteFile(Ini(), "[LastValues]\nLoan=5000\n[Schedule]\nFirstPayment=2031-01\n");
  // With no day given, 2031-01 reads as 2031-01-01.
  EXPECT_EQ(ReadLastValues(Dir(), Us).Values.FirstPayment, QDate(2031, 1, 1));

  // What is no date, or no plan, is left out without a word, and the other values still count.
  for (const char* Bad : {"2031-13", "2031-00", "2031-1", "31-01", "2031-02-30", "2031-01-5", "1899-12-31",
                          "9001-01", "soon", ""}) {
    // The same text is tried as date and as plan name. 1899-12-31 and 9001-01 are real calendar
    // dates, so the year must also lie within limits; 2031-02-30 has the right form but no such
    // day. Loan comes along to show that a bad schedule does not cost the other values.
    WriteFile(Ini(), "[LastValues]\nLoan=5000\n[Schedule]\nFirstPayment=" + QByteArray(Bad) +
                         "\nFrequency=" + QByteArray(Bad) + "\nCompounding=fortnightly\n");
    const LastValuesRead R = ReadLastValues(Dir(), Us);
    EXPECT_FALSE(R.Values.FirstPayment.isValid()) << Bad;
    EXPECT_EQ(R.Values.Frequency, PaymentFrequency::Monthly) << Bad;
    EXPECT_EQ(R.Values.Compound, Compounding::EachPayment) << Bad;
    // Unlike an unusable loan or term, these are not reported to the user.
    EXPECT_TRUE(R.Problems.isEmpty()) << Bad;
    EXPECT_EQ(R.Values.Loan, 5000) << Bad;
  }
}

TEST_F(LastValuesFile, HomeCostsAreKeptBesideThePlan) {
  // Plain numbers with a point in every locale, an empty value for none, and the tax's
  // percent where it was given so; the amount is what the percent gives.
  WriteFile(Ini(), kFreshFile);
  LastValues Values = ReadLastValues(Dir(), CommaLocale()).Values;
  EXPECT_EQ(Values.Costs.HomePriceCents, 0);
  // Money is held in whole cents: 12500050 is written as 125000.50.
  Values.Costs.HomePriceCents = 12500050;
  Values.Costs.PropertyTaxCentsPerYear = 156250;
  // The percent sits beside Costs, not in it, and takes precedence on reading. The amount set
  // above is deliberately not quite what it gives, so the test can see which of the two was used.
  Values.PropertyTaxPercent = 1.25;
  Values.Costs.InsuranceCentsPerYear = 120000;
  Values.Costs.PmiPercentPerYear = 0.55;
  Values.Costs.PmiUntilPercent = 80;
  Values.Costs.PointsPercent = 1.125;
  Values.Costs.FeesCents = 150007;
  EXPECT_EQ(S(SaveLastValues(Dir(), Values, CommaLocale())), "");
  // Amounts have two decimals, percents as many as they need, and a cost of zero is written as an
  // empty value (HoaPerMonth). The points stay points although the save runs under the comma
  // locale.
  const QByteArray Costs =
      "HomePrice=125000.50\nPropertyTaxPerYear=1562.50\nPropertyTaxPercent=1.25\nInsurancePerYear=1200.00\n"
      "HoaPerMonth=\nPmiPercentPerYear=0.55\nPmiUntilPercent=80\nPointsPercent=1.125\nFees=1500.07\n";
  // The costs follow the section header directly, so a missing date and the default plan write no
  // keys of their own.
  EXPECT_TRUE(ReadFile(Ini()).endsWith("[Schedule]\n" + Costs)) << S(ReadFile(Ini()));
  // Read under another locale than the one it was saved with, as the costs must not depend on it.
  const LastValues Read = ReadLastValues(Dir(), Us).Values;
  EXPECT_EQ(Read.Costs.HomePriceCents, 12500050);
  // The file says 1562.50, but 1.25 % of 12500050 cents is 156250.625, which rounds to 156251. The
  // percent wins over the stored amount.
  EXPECT_EQ(Read.Costs.PropertyTaxCentsPerYear, 156251);  // 1.25 % of the price, to the cent
  EXPECT_EQ(Read.PropertyTaxPercent, 1.25);
  EXPECT_EQ(Read.Costs.InsuranceCentsPerYear, 120000);
  EXPECT_EQ(Read.Costs.HoaCentsPerMonth, 0);
  EXPECT_EQ(Read.Costs.PmiPercentPerYear, 0.55);
  EXPECT_EQ(Read.Costs.PmiUntilPercent, 80);
  EXPECT_EQ(Read.Costs.PointsPercent, 1.125);
  EXPECT_EQ(Read.Costs.FeesCents, 150007);

  // Costs taken away are written as none; a file that never had them gets none of the keys.
  Values.Costs = HomeCosts();
  // Resetting Costs does not touch this field; left set, the percent would be written again.
  Values.PropertyTaxPercent.reset();
  EXPECT_EQ(S(SaveLastValues(Dir(), Values, Us)), "");
  EXPECT_EQ(ReadLastValues(Dir(), Us).Values.Costs.HomePriceCents, 0);
  EXPECT_FALSE(ReadLastValues(Dir(), Us).Values.PropertyTaxPercent);
  // The same values as in the save before, but now the file has no cost keys, so the save must
  // leave it byte for byte as it was.
  WriteFile(Ini(), kFreshFile);
  EXPECT_EQ(S(SaveLastValues(Dir(), Values, Us)), "");
  EXPECT_EQ(S(ReadFile(Ini())), S(kFreshFile));

  // A value that is no plain number is none; costs that cannot go together are none at
  // all; neither is told.
  for (const char* Bad : {"1e5", "12,50", "-3", "$100", "1000.001", "abc"}) {
    WriteFile(Ini(), "[Schedule]\nHomePrice=" + QByteArray(Bad) +
                         "\nFees=1500\nPointsPercent=" + QByteArray(Bad) + "\n");
    const LastValuesRead R = ReadLastValues(Dir(), Us);
    EXPECT_EQ(R.Values.Costs.HomePriceCents, 0) << Bad;
    EXPECT_EQ(R.Values.Costs.PointsPercent, 0) << Bad;
    // One bad cost does not take a good one with it: 1500 still reads as 150000 cents.
    EXPECT_EQ(R.Values.Costs.FeesCents, 150000) << Bad;
    EXPECT_TRUE(R.Problems.isEmpty()) << Bad;
  }
  // Each number is well formed, but PMI until 150 percent is not accepted, so the whole set is
  // dropped, the valid price of 125000 included.
  WriteFile(Ini(), "[Schedule]\nHomePrice=125000\nPmiPercentPerYear=0.5\nPmiUntilPercent=150\n");
  EXPECT_EQ(ReadLastValues(Dir(), Us).Values.Costs.HomePriceCents, 0);
  EXPECT_EQ(ReadLastValues(Dir(), Us).Values.Costs.PmiPercentPerYear, 0);
}

TEST_F(LastValuesFile, CommaDecimalLocaleRoundTrip) {
  const NumberLocale Comma = CommaLocale();
  // No file: the defaults are numbers, so they need no point to convert.
  LastValuesRead R = ReadLastValues(Dir(), Comma);
  ExpectValues(R.Values, Make(100000, 8.75, 360, 786.7));
  EXPECT_TRUE(R.Problems.isEmpty());

  // 1234.5 is large enough to be grouped, so the file would show it if the save put in thousands
  // separators.
  const LastValues V = Make(1234.5, 8.75, 360, 786.7004056);
  EXPECT_EQ(S(SaveLastValues(Dir(), V, Comma)), "");
  EXPECT_EQ(S(ReadFile(Ini())), "[LastValues]\nLoan=1234,5\nInterest=8,75\nTerm=360\nPayment=786,7004056\n");
  R = ReadLastValues(Dir(), Comma);
  ExpectValues(R.Values, V);
  EXPECT_TRUE(R.Problems.isEmpty());

  // Written where the locale had a point.
  WriteFile(Ini(), "[LastValues]\nLoan=1234.5\nPayment=786.7004056\n");
  // The point is taken as the decimal separator although this locale groups with it; read as
  // grouping, 1234.5 would become 12345.
  R = ReadLastValues(Dir(), Comma);
  ExpectValues(R.Values, Make(1234.5, 8.75, 360, 786.7004056));
  EXPECT_TRUE(R.Problems.isEmpty());
}

TEST_F(LastValuesFile, ARefusedTermIsNeverWrittenBack) {
  // The window refuses such a term; the file keeps the last one it took.
  struct Case {
    const char* Name;
    QByteArray In;
    double Term;
    QByteArray Out;
  };
  // The save looks at the term already in the file before it gives one up. A refused 0 over a
  // stored 240 leaves 240; a refused -3 over a stored 0, itself out of range, gives 360. Where
  // Term stands first in the file it keeps its place and the other keys follow it.
  const Case Cases[] = {
      {"kept", "[LastValues]\nTerm=240\n", 0, "[LastValues]\nTerm=240\nLoan=1\nInterest=2\nPayment=4\n"},
      {"above", "[LastValues]\nTerm=240\n", 1000, "[LastValues]\nTerm=240\nLoan=1\nInterest=2\nPayment=4\n"},
      {"a refused one in the file gives way to the default", "[LastValues]\nTerm=0\n", -3,
       "[LastValues]\nTerm=360\nLoan=1\nInterest=2\nPayment=4\n"},
      {"no file", "", 0, "[LastValues]\nLoan=1\nInterest=2\nTerm=360\nPayment=4\n"},
      {"a taken one is written", "[LastValues]\nTerm=240\n", 999,
       "[LastValues]\nTerm=999\nLoan=1\nInterest=2\nPayment=4\n"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // What is saved depends on the file found, so a file left by the case before would change the
    // outcome.
    Clear();
    // An empty In stands for no file at all, not for an empty one.
    if (!C.In.isEmpty()) WriteFile(Ini(), C.In);
    EXPECT_EQ(S(SaveLastValues(Dir(), Make(1, 2, C.Term, 4), Us)), "");
    EXPECT_EQ(S(ReadFile(Ini())), S(C.Out));
  }
}

TEST_F(LastValuesFile, ValuesAreWrittenToFifteenDigitsAndReadBack) {
  constexpr double kMax = std::numeric_limits<double>::max();
  struct Case {
    double Value;
    const char* Text;  // as written, where it matters
    bool Exact;        // read back as it was, else agreeing in the first 15 significant digits
  };
  // 1/3 is written as 0.333333333333333 and so comes back slightly smaller. The largest double,
  // 1.7976931348623157E308, would round to 1.79769313486232E308 at 15 digits, beyond the double
  // range and unreadable, so it gets 17. 1.797693134862315e308 rounds down to a value still in
  // range and keeps to 15.
  const Case Cases[] = {
      // Values of up to 15 digits come back exactly.
      {786.7004056, "786.7004056", true},
      {123456789012345, nullptr, true},
      {0.000123456789012345, nullptr, true},
      {-5.5, "-5.5", true},
      {0, "0", true},
      {1e20, nullptr, true},
      {2.5e-7, nullptr, true},
      {99.9999999999999, nullptr, true},
      // Others are written to 15 digits, as stored files have them.
      {1.0 / 3, "0.333333333333333", false},
      {2.0 / 3 * 1e10, nullptr, false},
      {786.70040561654123, "786.700405616541", false},
      {1e-7 / 3, nullptr, false},
      {-1e20 / 7, nullptr, false},
      {1e308, "1E308", true},
      {1.797693134862315e308, "1.79769313486231E308", false},
      // At the top of the double range 15 digits round past it: as many more as it takes.
      {kMax, "1.7976931348623157E308", true},
      {-kMax, "-1.7976931348623157E308", true},
      {1.7976931348623155e308, "1.7976931348623155E308", true},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Value);
    const double X = C.Value;
    // The term is held to the months the window takes.
    ASSERT_EQ(S(SaveLastValues(Dir(), Make(X, X, 360, X), Us)), "");
    const QByteArray First = ReadFile(Ini());
    if (C.Text) {
      // The line breaks on both sides make this match the whole line, so a longer number that
      // merely starts with the wanted text does not pass.
      EXPECT_TRUE(First.contains("\nLoan=" + QByteArray(C.Text) + "\n")) << S(First);
    }
    const LastValuesRead R = ReadLastValues(Dir(), Us);
    EXPECT_TRUE(R.Problems.isEmpty()) << S(R.Problems.join(QLatin1Char('\n')));
    if (C.Exact) {
      ExpectValues(R.Values, Make(X, X, 360, X));
    } else {
      // "%.14e" prints one digit before the point and 14 after it, the same 15 significant digits
      // that the file holds.
      char Want[40], Got[40];
      std::snprintf(Want, sizeof Want, "%.14e", X);
      std::snprintf(Got, sizeof Got, "%.14e", R.Values.Loan);
      EXPECT_STREQ(Got, Want);
      // Both were written from the same number, so they must read back alike even where digits
      // were lost.
      EXPECT_EQ(R.Values.Loan, R.Values.Payment);
    }
    // A second save of what was read writes the same text.
    ASSERT_EQ(S(SaveLastValues(Dir(), R.Values, Us)), "");
    // Rounding may happen once, at the first save. If the text changed again here, the stored
    // values would drift each time the program is closed.
    EXPECT_EQ(S(ReadFile(Ini())), S(First));
  }
}

TEST_F(LastValuesFile, NameInCapitalsIsTheFileReadAndRewritten) {
  // Neither spelling is the program's own, so the file has to be found by comparing names without
  // regard to case.
  for (const QString& Name : {QStringLiteral("VEMTAR.INI"), QStringLiteral("vemtar.Ini")}) {
    Clear();
    WriteFile(Dir() + Name, "[LASTVALUES]\r\nLOAN=5000\r\n");
    const LastValuesRead R = ReadLastValues(Dir(), Us);
    ExpectValues(R.Values, Make(5000, 8.75, 360, 786.7));
    // The path names the file as it is spelled on disk; the save then writes there instead of
    // making a second file beside it.
    EXPECT_EQ(S(LastValuesPath(Dir())), S(Dir() + Name));
    EXPECT_EQ(S(SaveLastValues(Dir(), Make(6000, 9, 120, 70), Us)), "");
    EXPECT_EQ(Entries(), QStringList{Name}) << "no second file";
    EXPECT_EQ(S(ReadFile(Dir() + Name)),
              "[LASTVALUES]\r\nLOAN=6000\r\nInterest=9\r\nTerm=120\r\nPayment=70\r\n");
  }
  // Where both spellings exist, the program's own one wins, for reading and writing.
  WriteFile(Ini(), "[LastValues]\nLoan=1\n");
  // The loop left vemtar.Ini with a loan of 6000, so 1 shows which of the two files was read. The
  // test needs a file system that tells the two names apart.
  EXPECT_EQ(ReadLastValues(Dir(), Us).Values.Loan, 1);
  EXPECT_EQ(S(SaveLastValues(Dir(), Make(2, 2, 2, 2), Us)), "");
  EXPECT_EQ(S(ReadFile(Ini())), "[LastValues]\nLoan=2\nInterest=2\nTerm=2\nPayment=2\n");
  EXPECT_EQ(S(ReadFile(Dir() + "vemtar.Ini")),
            "[LASTVALUES]\r\nLOAN=6000\r\nInterest=9\r\nTerm=120\r\nPayment=70\r\n");
}

TEST_F(LastValuesFile, CrashBeforeReplaceLeavesTheOldFile) {
  // Forked in place, so the child saves into this very folder.
  GTEST_FLAG_SET(death_test_style, "fast");
  const QByteArray Old = "[LastValues]\nLoan=1\nInterest=2\nTerm=3\nPayment=4\n";
  WriteFile(Ini(), Old);
  EXPECT_EXIT(
      {
        SetSaveBeforeReplaceHook([] {
          // Ends the child at the moment the new contents are ready but not yet in place. No
          // destructors run, so the save cannot tidy up and the temporary folder survives for the
          // parent. Exit code 7 also proves the hook was reached. The hook is set in the child
          // alone, so the parent's later saves run normally.
          std::_Exit(7);
          return true;
        });
        SaveLastValues(Dir(), Make(5, 6, 7, 8), Us);
      },
      testing::ExitedWithCode(7), "");
  EXPECT_EQ(S(ReadFile(Ini())), S(Old));
  // What the crash left behind is no settings file: the next run reads the old values and
  // its save goes through, and takes the leftover away.
  const LastValuesRead R = ReadLastValues(Dir(), Us);
  ExpectValues(R.Values, Make(1, 2, 3, 4));
  EXPECT_TRUE(R.Problems.isEmpty());
  EXPECT_EQ(S(SaveLastValues(Dir(), Make(5, 6, 7, 8), Us)), "");
  EXPECT_EQ(S(ReadFile(Ini())), "[LastValues]\nLoan=5\nInterest=6\nTerm=7\nPayment=8\n");
  // The leftover would be listed here, hidden or not.
  EXPECT_EQ(Entries(), QStringList{QStringLiteral("Vemtar.ini")});
}

TEST_F(LastValuesFile, FilesThatAreNotSettingsAreReportedAndKept) {
  // Whatever such a file is, it is not lost: it is kept beside the new one, under a name
  // of its own.
  struct Case {
    const char* Name;
    QByteArray In;
    QString Problem;
    QString KeptAs;
  };
  // The filler is valid comment text, so size is the one reason to refuse this file: it is 20
  // bytes longer than IniFileMaxSize.
  QByteArray Huge = "[LastValues]\nLoan=1\n";
  Huge += QByteArray(IniFileMaxSize, ';');
  const QString Bak = Ini() + QStringLiteral(".bak");
  // The name used when the plain .bak is already taken.
  const QString Bak1 = Ini() + QStringLiteral(".1.bak");
  const QString NotText = QStringLiteral(
      "%1 is not a text file. The default values are used, and when the program closes the file is kept as "
      "%2 "
      "and a new one written.");
  const QString TooLarge = QStringLiteral(
      "%1 is too large to be a settings file (over 1 MB). The default values are used, and when the program "
      "closes the file is kept as %2 and a new one written.");
  // The lengths are given because the arrays hold zero bytes; without them the text would end at
  // the first one. The last case expects the numbered name, since .bak belongs to the user.
  const Case Cases[] = {
      {"binary", QByteArray("[LastValues]\nLoan=1\n\0\0\x01\x02", 24), NotText.arg(Ini(), Bak), Bak},
      {"UTF-16", QByteArray("\xFF\xFE[\0L\0", 6), NotText.arg(Ini(), Bak), Bak},
      {"huge", Huge, TooLarge.arg(Ini(), Bak), Bak},
      {"beside a backup of the user's", QByteArray("\0", 1), NotText.arg(Ini(), Bak1), Bak1},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Clear();
    if (C.KeptAs == Bak1) WriteFile(Bak, "the user's own");
    WriteFile(Ini(), C.In);
    const LastValuesRead R = ReadLastValues(Dir(), Us);
    ExpectValues(R.Values, Make(100000, 8.75, 360, 786.7));
    // The message, made while reading, already names the backup that the later save creates, so
    // both must pick the same free name.
    EXPECT_EQ(S(R.Problems.join(QLatin1Char('\n'))), S(C.Problem));
    EXPECT_EQ(ReadFile(Ini()), C.In) << "reading must leave the file as it is";
    EXPECT_EQ(S(SaveLastValues(Dir(), R.Values, Us)), "");
    EXPECT_EQ(S(ReadFile(Ini())), S(kFreshFile));
    EXPECT_TRUE(ReadFile(C.KeptAs) == C.In) << "the old file, kept whole";
    if (C.KeptAs == Bak1) {
      EXPECT_EQ(S(ReadFile(Bak)), "the user's own");
    }
  }
}

TEST_F(LastValuesFile, ASaveThatCannotBeDoneIsReportedAndTouchesNothing) {
  const QString Unreadable = QStringLiteral("Unable to read %1. The default values are used.");
  // Make plants the obstacle and Read holds the values expected from it, the defaults unless the
  // case says otherwise. Problem is empty where reading has nothing to tell.
  struct Case {
    const char* Name;
    std::function<void()> Make;
    QString AppDir;
    QString Problem;  // told at start-up
    QString Message;  // told at the save
    bool RootOnly = false;
    LastValues Read = LastValues();
  };
  // Neither folder is created here. The first case puts a regular file at the place of plain, and
  // gone stays absent.
  const QString Plain = Dir() + QStringLiteral("plain/");
  const QString Gone = Dir() + QStringLiteral("gone/");
  // Spelled unlike the program's own name, so the messages must name the entry found and not the
  // one that would be created.
  const QString Capitals = Dir() + QStringLiteral("VEMTAR.ini");
  // In the first two cases no settings file can be there, so reading gives the defaults silently
  // and just the save complains. A folder or pipe of the file's name is told at both moments. The
  // link can be read, so its loan of 1 is used, but the save refuses to go through it.
  const Case Cases[] = {
      // Not even root can put a file in a regular file or a folder that is not there.
      {"a file where the folder should be", [&] { WriteFile(Dir() + QStringLiteral("plain"), "data"); },
       Plain, QString(), QStringLiteral("Unable to write to %1Vemtar.ini: Not a directory").arg(Plain)},
      {"a folder that is not there", [] {}, Gone, QString(),
       QStringLiteral("Unable to write to %1Vemtar.ini: No such file or directory").arg(Gone)},
      // Reading a pipe would wait for a writer for ever.
      {"a folder of the file's name", [&] { ASSERT_TRUE(QDir().mkdir(Capitals)); }, Dir(),
       Unreadable.arg(Capitals), QStringLiteral("Unable to write to %1").arg(Capitals)},
      {"a pipe of the file's name",
       [&] { ASSERT_EQ(mkfifo(QFile::encodeName(Capitals).constData(), 0644), 0); }, Dir(),
       Unreadable.arg(Capitals), QStringLiteral("Unable to write to %1").arg(Capitals)},
      // Planted by another user (daemon here), it would lead to a file of whoever saves.
      {"a link of another user's",
       [&] {
         WriteFile(Dir() + QStringLiteral("secret"), "[LastValues]\nLoan=1\n");
         ASSERT_EQ(symlink("secret", QFile::encodeName(Ini()).constData()), 0);
         // lchown changes the owner of the link itself; chown would follow it and change the
         // target's.
         ASSERT_EQ(lchown(QFile::encodeName(Ini()).constData(), 1, 1), 0);
       },
       Dir(), QString(),
       QStringLiteral("Unable to write to %1: %1 is a symbolic link owned by another user").arg(Ini()), true,
       Make(1, 8.75, 360, 786.7)},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    if (C.RootOnly && geteuid() != 0) continue;  // only root can plant it
    Clear();
    C.Make();
    // Taken after the obstacle is planted. Comparing it at the end catches a leftover temporary
    // file, a link replaced by a file, or a changed target.
    const QStringList Before = Snapshot();
    const LastValuesRead R = ReadLastValues(C.AppDir, Us);
    ExpectValues(R.Values, C.Read);
    EXPECT_EQ(S(R.Problems.join(QLatin1Char('\n'))), S(C.Problem));
    EXPECT_EQ(S(SaveLastValues(C.AppDir, R.Values, Us)), S(C.Message));
    EXPECT_EQ(Snapshot(), Before);
  }
}

TEST_F(LastValuesFile, UnreadableFileIsReportedAndNotOverwritten) {
  // Permission bits do not stop root from reading, so as root the test would find the file
  // readable. It is run again as an unprivileged user, where this branch is not taken.
  if (geteuid() == 0) {
    EXPECT_EQ(RunAsNobody(), 0) << "the same test as the user nobody";
    return;
  }
  const QByteArray Old = "[LastValues]\nLoan=1\n[Mine]\nx=1\n";
  WriteFile(Ini(), Old);
  // The file stays writable but not readable, so a refusal to save comes from not having been able
  // to read it, not from a lack of write permission.
  ASSERT_TRUE(QFile::setPermissions(Ini(), QFileDevice::WriteOwner));
  const LastValuesRead R = ReadLastValues(Dir(), Us);
  const QString Message = SaveLastValues(Dir(), R.Values, Us);
  // Given back before the checks, because the last one has to read the file.
  QFile::setPermissions(Ini(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  ExpectValues(R.Values, Make(100000, 8.75, 360, 786.7));
  EXPECT_EQ(R.Problems,
            QStringList{QStringLiteral("Unable to read %1. The default values are used.").arg(Ini())});
  EXPECT_EQ(S(Message), S("Unable to write to " + Ini()));
  // Had the save gone ahead on the defaults, the [Mine] section, which it could not see, would be
  // lost.
  EXPECT_EQ(S(ReadFile(Ini())), S(Old));
}
