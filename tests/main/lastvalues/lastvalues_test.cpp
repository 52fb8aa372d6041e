// The INI editor and the last values file: files in, files out.
#include "main/lastvalues.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "main/inifile.h"

using namespace quorbel;

// Texts and lists of names read as text in failure messages.
void PrintTo(const QString& Text, std::ostream* Out) { *Out << '"' << Text.toStdString() << '"'; }

namespace {

// The exact bytes that a first save of the default values must give. Whole files are compared with
// it, so a change of a default, of the key order or of the way numbers are written shows up in the
// tests that use it.
const QByteArray kFreshFile = "[LastValues]\nLoan=100000\nInterest=8.75\nTerm=360\nPayment=786.7\n";

// A failed ASSERT here leaves only this helper, not the test that called it. The file is flushed
// and closed when F goes out of scope, so the code under test finds the complete bytes on disk.
void WriteFile(const QString& Path, const QByteArray& Bytes) {
  QFile F(Path);
  ASSERT_TRUE(F.open(QIODevice::WriteOnly | QIODevice::Truncate)) << Path.toStdString();
  ASSERT_EQ(F.write(Bytes), Bytes.size());
}

// A file that cannot be opened gives a marker text instead of an empty array, so that a comparison
// can tell a missing file from an empty one.
QByteArray ReadFile(const QString& Path) {
  QFile F(Path);
  if (!F.open(QIODevice::ReadOnly)) return "<missing>";
  return F.readAll();
}

// Both overloads keep the full length, zero bytes included, and give gtest a type it prints as
// text. A null QString and an empty one both become "", so a test that cares about the difference
// has to ask isNull itself.
std::string S(const QByteArray& B) { return B.toStdString(); }
std::string S(const QString& T) { return T.toStdString(); }

// Both separators are swapped, not just the decimal one: in this locale a point is the grouping
// character, which is what makes reading a file written with points a real question.
NumberLocale CommaLocale() {
  NumberLocale L = NumberLocale::UnitedStates();
  L.DecimalSeparator = ",";
  L.ThousandSeparator = ".";
  return L;
}

// Compares doubles for exact equality, on purpose: the expected numbers must come back bit for
// bit. FirstPayment is not compared; the test about the first month checks it itself.
void ExpectValues(const LastValues& Got, const LastValues& Want) {
  EXPECT_EQ(Got.Loan, Want.Loan);
  EXPECT_EQ(Got.Interest, Want.Interest);
  EXPECT_EQ(Got.Term, Want.Term);
  EXPECT_EQ(Got.Payment, Want.Payment);
}

// FirstPayment stays as LastValues sets it up, without a valid month, so saving such values adds
// no [Schedule] section to the file.
LastValues Make(double Loan, double Interest, double Term, double Payment) {
  LastValues V;
  V.Loan = Loan;
  V.Interest = Interest;
  V.Term = Term;
  V.Payment = Payment;
  return V;
}

// The test program itself, to run one of its tests again in a child process.
std::string ThisProgram() {
  char Path[4096];
  // readlink puts no zero at the end of what it writes, so the string is built from the returned
  // length. On failure the length is -1 and the result is an empty string.
  const ssize_t Length = readlink("/proc/self/exe", Path, sizeof Path - 1);
  return Length > 0 ? std::string(Path, static_cast<size_t>(Length)) : std::string();
}

// Runs the current test again in a child: Prefix comes before the program (setpriv), Env
// is added to its environment. Returns the child's exit status, 0 when the test passed.
int RunThisTestAgain(const std::vector<std::string>& Prefix, const std::vector<std::string>& Env,
                     const std::string& Program = ThisProgram()) {
  // The filter is made from the suite and name of the running test, so the child runs just that
  // one. This works only while a test is running, since otherwise there is no current test info.
  const testing::TestInfo* Info = testing::UnitTest::GetInstance()->current_test_info();
  std::vector<std::string> Args = Prefix;
  Args.push_back(Program);
  Args.push_back(std::string("--gtest_filter=") + Info->test_suite_name() + "." + Info->name());
  // Flushed before the fork so that what the parent has printed so far comes ahead of the child's
  // output.
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t Child = fork();
  if (Child == 0) {
    // putenv keeps the pointer it is given instead of copying the text, hence the strdup. Nothing
    // frees the copy, as execvp replaces the whole process image a moment later.
    for (const std::string& E : Env) putenv(strdup(E.c_str()));
    std::vector<char*> Argv;
    for (std::string& A : Args) Argv.push_back(A.data());
    // execvp finds the end of the arguments by this null pointer. It also looks a bare name up in
    // PATH, which is how "setpriv" is found when it stands first.
    Argv.push_back(nullptr);
    execvp(Argv[0], Argv.data());
    // Reached only when execvp failed. _Exit leaves without the exit handlers and stdio buffers
    // copied from the parent, and 127 is not 0, so the caller sees a failure.
    std::_Exit(127);
  }
  int Status = 0;
  // -1 stands for a child that could not be started or waited for. A child ended by a signal gives
  // 128 plus the signal's number, for example 134 for SIGABRT (6), so it cannot be mistaken for a
  // pass.
  if (Child < 0 || waitpid(Child, &Status, 0) != Child) return -1;
  return WIFEXITED(Status) ? WEXITSTATUS(Status) : 128 + WTERMSIG(Status);
}

// A test whose point is a permission cannot make it as root, who passes every permission
// check: there it runs again as the unprivileged user, from a copy of the program that
// user can reach, with Groups (names or numbers) as that user's groups.
void RunAsNobody(const std::vector<std::string>& Env = {}, const std::string& Groups = {}) {
  QTemporaryDir Copy(QDir::tempPath() + QStringLiteral("/quorbel-test-XXXXXX"));
  ASSERT_TRUE(Copy.isValid());
  const auto Open = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                    QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                    QFileDevice::ExeOther;
  // QTemporaryDir makes its folder for its owner alone. Without these wider permissions the other
  // user could not enter it, let alone run the program copied into it.
  ASSERT_TRUE(QFile::setPermissions(Copy.path(), Open));
  const QString Program = Copy.path() + QStringLiteral("/lastvalues_test");
  ASSERT_TRUE(QFile::copy(QString::fromStdString(ThisProgram()), Program));
  ASSERT_TRUE(QFile::setPermissions(Program, Open));
  // setpriv wants to be told what to do with the supplementary groups when it changes the group,
  // so one of the two options is passed in either case. The child no longer has user id 0, so a
  // test that starts with a check for root goes on to its real body there instead of coming back
  // here. The copy is deleted on return, after the child has ended.
  EXPECT_EQ(RunThisTestAgain({"setpriv", "--reuid=nobody", "--regid=nogroup",
                              Groups.empty() ? std::string("--clear-groups") : "--groups=" + Groups},
                             Env, Program.toStdString()),
            0)
      << "the same test as the user nobody";
}

// Gives each test an empty folder that stands in for the program's own and is deleted with the
// fixture. The functions under test get the folder as an argument, so nothing outside it needs to
// be touched.
class LastValuesFile : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(Tmp.isValid()); }
  // The hook belongs to the process, not to the fixture, and some tests set a lambda that refers
  // to their local variables. Left in place, it would be called by a later test's save after those
  // variables are gone.
  void TearDown() override { SetIniSaveBeforeReplaceHook({}); }

  // The trailing slash is part of what the functions under test expect: the file's name is joined
  // straight onto this text, as the paths in their messages show.
  QString Dir() const { return Tmp.path() + QLatin1Char('/'); }
  QString Ini() const { return Dir() + QStringLiteral("Vemtar.ini"); }
  // Hidden and System make names with a leading dot and special files such as pipes show up too,
  // so a temporary file left behind by a save cannot go unnoticed. Sorting by name lets the result
  // be compared with a literal list.
  QStringList Entries() const {
    return QDir(Tmp.path())
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
  }

  QTemporaryDir Tmp;
  const NumberLocale Us = NumberLocale::UnitedStates();
};

}  // namespace

// ------------------------------------------------------------------ the editor itself

TEST(IniEditor, WritesKeepEveryOtherByte) {
  using Write = std::tuple<const char*, const char*, const char*>;
  // The four writes of a normal save, in its order. Missing keys are added one after another, so
  // this order is also the one in which they appear in the expected texts.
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
  // The cases fix where a new key goes: after the section's last key, not at the section's end. In
  // the CRLF case LOAN is rewritten on its own line, and Interest, Term and Payment follow
  // extra=x, ahead of the comment and the blank line before [Tail]. In a section without keys the
  // new one comes straight after the header, ahead of commented-out lines.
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
    TIniFile Ini(C.In);
    // The writes share one editor, so each sees the changes of those before it. With the empty
    // input the first creates the section along with Loan, and the other three must find that
    // section instead of adding another.
    for (const auto& [Section, Key, Value] : C.Writes)
      Ini.WriteString(QString::fromUtf8(Section), QString::fromUtf8(Key), QString::fromUtf8(Value));
    EXPECT_EQ(S(Ini.Contents()), S(C.Out)) << C.Name;
    // Writing the same values again changes nothing.
    for (const auto& [Section, Key, Value] : C.Writes)
      Ini.WriteString(QString::fromUtf8(Section), QString::fromUtf8(Key), QString::fromUtf8(Value));
    EXPECT_EQ(S(Ini.Contents()), S(C.Out)) << C.Name << " (written twice)";
  }
}

TEST(IniEditor, ReadsAKeyOfASection) {
  struct Case {
    QByteArray In;
    const char* Key;
    std::optional<QString> Want;
  };
  // Separates a key that is absent from one that is there but empty: "Loan=" gives an empty text,
  // while a line "Loan" without an equals sign gives nothing. Of two equal keys the first counts,
  // LoanX does not match Loan, and the search ends with the section, so the Loan under [Next] is
  // not found.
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
    // An ASSERT, because the lines below dereference C.Want as soon as Got holds a value.
    ASSERT_EQ(Got.has_value(), C.Want.has_value()) << S(C.In);
    if (Got) {
      EXPECT_EQ(S(*Got), S(*C.Want)) << S(C.In);
      // Checked apart from the text, since S turns a null string and an empty one into the same
      // "".
      EXPECT_FALSE(Got->isNull());
    }
  }
}

// ------------------------------------------------------------------ reading and saving

TEST_F(LastValuesFile, FirstRunReadsDefaultsAndWritesTheFiveLines) {
  const LastValuesRead R = ReadLastValues(Dir(), Us);
  ExpectValues(R.Values, Make(100000, 8.75, 360, 786.7));
  EXPECT_TRUE(R.Problems.isEmpty());
  EXPECT_TRUE(Entries().isEmpty()) << "reading must not create the file";

  // SaveLastValues returns the text of the error, so an empty text means that the save went
  // through.
  EXPECT_EQ(S(SaveLastValues(Dir(), R.Values, Us)), "");
  EXPECT_EQ(S(ReadFile(Ini())), S(kFreshFile));
  EXPECT_EQ(Entries(), QStringList{QStringLiteral("Vemtar.ini")});
  // Not a private file: other programs beside the executable may read it.
  EXPECT_TRUE(QFileInfo(Ini()).permissions() & QFileDevice::ReadOther);
}

TEST_F(LastValuesFile, ReadingTable) {
  // Two different complaints: text that does not parse as a number gets the first, a number that
  // is no usable term gets the one below. So Term=0x10 is reported as an invalid number, but
  // Term=0 as an invalid term.
  const QString Bad = QStringLiteral("'%1' is not a valid floating point value");
  const QString BadTerm =
      QStringLiteral("'%1' is not a valid term. The number of months must be between 1 and 999.");
  struct Case {
    const char* Name;
    QByteArray In;
    LastValues Want;
    QStringList Problems;
  };
  // A refused value falls back to its own default and leaves the other three alone. A missing key
  // is no problem, but an empty or blank one is. The term's range is judged after rounding while
  // the value is kept unrounded: 999.4 rounds to 999 and comes back as 999.4, whereas 0.4 rounds
  // to 0 and is refused. Problems come in the order Loan, Interest, Term, Payment.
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
    WriteFile(Ini(), C.In);
    const LastValuesRead R = ReadLastValues(Dir(), Us);
    SCOPED_TRACE(C.Name);
    ExpectValues(R.Values, C.Want);
    // Joining the messages into one text compares their number, order and wording in a single
    // check.
    EXPECT_EQ(S(R.Problems.join(QLatin1Char('\n'))), S(C.Problems.join(QLatin1Char('\n'))));
    EXPECT_EQ(S(ReadFile(Ini())), S(C.In)) << "reading must leave the file as it is";
  }
}

TEST_F(LastValuesFile, SaveAfterABadValueRewritesOnlyTheFourKeys) {
  WriteFile(Ini(), "; mine\n[LastValues]\nLoan=abc\nColour=red\nTerm=12\n[Other]\nx=1\n");
  // Loan=abc is replaced by the default 100000, and the save writes that number over the bad text.
  // Term=12 is written back unchanged, and the two missing keys go after it, still ahead of
  // [Other].
  const LastValuesRead R = ReadLastValues(Dir(), Us);
  ASSERT_EQ(R.Problems.size(), 1);
  EXPECT_EQ(S(SaveLastValues(Dir(), R.Values, Us)), "");
  EXPECT_EQ(S(ReadFile(Ini())),
            "; mine\n[LastValues]\nLoan=100000\nColour=red\nTerm=12\nInterest=8.75\n"
            "Payment=786.7\n[Other]\nx=1\n");
}

TEST_F(LastValuesFile, FirstPaymentMonthIsKeptBesideTheValues) {
  // Written year-month in a section of its own; a file without it reads no month, and a
  // save without one leaves the file's as it is.
  WriteFile(Ini(), kFreshFile);
  EXPECT_FALSE(ReadLastValues(Dir(), Us).Values.FirstPayment.isValid());
  LastValues Values = ReadLastValues(Dir(), Us).Values;
  // The day is there to be lost: the file holds only 2031-01, so the month reads back as its first
  // day, 2031-01-01, and not as the 17th.
  Values.FirstPayment = QDate(2031, 1, 17);
  EXPECT_EQ(S(SaveLastValues(Dir(), Values, Us)), "");
  EXPECT_EQ(S(ReadFile(Ini())), S(kFreshFile + "[Schedule]\nFirstPayment=2031-01\n"));
  EXPECT_EQ(ReadLastValues(Dir(), Us).Values.FirstPayment, QDate(2031, 1, 1));
  // An invalid date means that there is no month to save. The key must then be left alone rather
  // than emptied or removed, as the next read shows.
  Values.FirstPayment = QDate();
  EXPECT_EQ(S(SaveLastValues(Dir(), Values, Us)), "");
  EXPECT_EQ(ReadLastValues(Dir(), Us).Values.FirstPayment, QDate(2031, 1, 1));

  // What is no month is left out without a word, and the other values still count.
  for (const char* Bad :
       {"2031-13", "2031-00", "2031-1", "31-01", "2031-01-05", "1899-12", "9001-01", "soon", ""}) {
    // The rejected texts cover months 13 and 0, a month of one digit, a year of two, a full date,
    // years too early or too late, plain words and an empty value. Loan=5000 sits in the other
    // section to show that the rest of the file is still read.
    WriteFile(Ini(), "[LastValues]\nLoan=5000\n[Schedule]\nFirstPayment=" + QByteArray(Bad) + "\n");
    const LastValuesRead R = ReadLastValues(Dir(), Us);
    EXPECT_FALSE(R.Values.FirstPayment.isValid()) << Bad;
    EXPECT_TRUE(R.Problems.isEmpty()) << Bad;
    EXPECT_EQ(R.Values.Loan, 5000) << Bad;
  }
}

TEST_F(LastValuesFile, CommaDecimalLocaleRoundTrip) {
  const NumberLocale Comma = CommaLocale();
  // No file: the defaults are numbers, so they need no point to convert.
  LastValuesRead R = ReadLastValues(Dir(), Comma);
  ExpectValues(R.Values, Make(100000, 8.75, 360, 786.7));
  EXPECT_TRUE(R.Problems.isEmpty());

  const LastValues V = Make(1234.5, 8.75, 360, 786.7004056);
  EXPECT_EQ(S(SaveLastValues(Dir(), V, Comma)), "");
  // The decimal separator follows the locale, but no grouping is written: 1234.5 becomes 1234,5
  // and not 1.234,5, which the reader would refuse for having two separators.
  EXPECT_EQ(S(ReadFile(Ini())), "[LastValues]\nLoan=1234,5\nInterest=8,75\nTerm=360\nPayment=786,7004056\n");
  R = ReadLastValues(Dir(), Comma);
  ExpectValues(R.Values, V);
  EXPECT_TRUE(R.Problems.isEmpty());

  // Written where the locale had a point.
  WriteFile(Ini(), "[LastValues]\nLoan=1234.5\nPayment=786.7004056\n");
  // In this locale the point is the grouping character. Were it taken as that, 1234.5 would read
  // as 12345; the expected 1234.5 shows that a lone separator counts as the decimal one, whichever
  // of the two it is.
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
  // With 240 in the file, a save with term 0 or 1000 leaves 240 and still writes the other three
  // values. With a refused 0 in the file and -3 to save, neither can be used, so 360 is written.
  // The last case shows that the upper limit 999 itself is taken.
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
    // Each case starts without a file; the one with an empty In depends on that, as it writes
    // none.
    QFile::remove(Ini());
    if (!C.In.isEmpty()) WriteFile(Ini(), C.In);
    EXPECT_EQ(S(SaveLastValues(Dir(), Make(1, 2, C.Term, 4), Us)), "");
    EXPECT_EQ(S(ReadFile(Ini())), S(C.Out));
  }
}

TEST_F(LastValuesFile, RoundTripToFifteenSignificantDigits) {
  // Values of up to 15 digits come back exactly.
  const double Exact[] = {786.7004056, 123456789012345, 0.000123456789012345, -5.5, 0,
                          1e20,        2.5e-7,          99.9999999999999};
  // A decimal number of up to 15 significant digits survives the way into a double and back, so
  // these values can be compared for equality instead of within a tolerance.
  for (double X : Exact) {
    // The term is held to the months the window takes.
    ASSERT_EQ(S(SaveLastValues(Dir(), Make(X, X, 360, X), Us)), "");
    const LastValuesRead R = ReadLastValues(Dir(), Us);
    EXPECT_TRUE(R.Problems.isEmpty()) << X;
    ExpectValues(R.Values, Make(X, X, 360, X));
  }
  // Others agree with the value in their first 15 significant digits.
  const double Long[] = {1.0 / 3, 2.0 / 3 * 1e10, 786.70040561654123, 1e-7 / 3, -1e20 / 7};
  for (double X : Long) {
    ASSERT_EQ(S(SaveLastValues(Dir(), Make(X, 8.75, 360, X), Us)), "");
    const LastValuesRead R = ReadLastValues(Dir(), Us);
    char Want[40], Got[40];
    // %.14e prints one digit before the point and 14 after it, 15 in all: 1/3 becomes
    // 3.33333333333333e-01. The numbers themselves may differ in later digits, so their texts are
    // compared.
    std::snprintf(Want, sizeof Want, "%.14e", X);
    std::snprintf(Got, sizeof Got, "%.14e", R.Values.Loan);
    EXPECT_STREQ(Got, Want);
    EXPECT_EQ(R.Values.Loan, R.Values.Payment);
    // A second save of what was read writes the same text.
    const QByteArray First = ReadFile(Ini());
    ASSERT_EQ(S(SaveLastValues(Dir(), R.Values, Us)), "");
    EXPECT_EQ(S(ReadFile(Ini())), S(First));
  }
}

TEST_F(LastValuesFile, NameInCapitalsIsTheFileReadAndRewritten) {
  for (const QString& Name : {QStringLiteral("VEMTAR.INI"), QStringLiteral("vemtar.Ini")}) {
    // Removes the spelling used in the round before; otherwise two candidates would lie in the
    // folder and the check for a single file would fail.
    for (const QString& E : Entries()) QFile::remove(Dir() + E);
    WriteFile(Dir() + Name, "[LASTVALUES]\r\nLOAN=5000\r\n");
    const LastValuesRead R = ReadLastValues(Dir(), Us);
    ExpectValues(R.Values, Make(5000, 8.75, 360, 786.7));
    // LastValuesPath gives the name as it is spelled on disk, and the save has to write to that
    // name instead of creating a second file in the usual spelling.
    EXPECT_EQ(S(LastValuesPath(Dir())), S(Dir() + Name));
    EXPECT_EQ(S(SaveLastValues(Dir(), Make(6000, 9, 120, 70), Us)), "");
    EXPECT_EQ(Entries(), QStringList{Name}) << "no second file";
    EXPECT_EQ(S(ReadFile(Dir() + Name)),
              "[LASTVALUES]\r\nLOAN=6000\r\nInterest=9\r\nTerm=120\r\nPayment=70\r\n");
  }
  // Where both spellings exist, the program's own one wins, for reading and writing.
  WriteFile(Ini(), "[LastValues]\nLoan=1\n");
  // The vemtar.Ini of the loop's last round is still there with LOAN=6000, so a result of 1 shows
  // which file was read. The checks below show that the save changed only that one too.
  EXPECT_EQ(ReadLastValues(Dir(), Us).Values.Loan, 1);
  EXPECT_EQ(S(SaveLastValues(Dir(), Make(2, 2, 2, 2), Us)), "");
  EXPECT_EQ(S(ReadFile(Ini())), "[LastValues]\nLoan=2\nInterest=2\nTerm=2\nPayment=2\n");
  EXPECT_EQ(S(ReadFile(Dir() + "vemtar.Ini")),
            "[LASTVALUES]\r\nLOAN=6000\r\nInterest=9\r\nTerm=120\r\nPayment=70\r\n");
}

TEST_F(LastValuesFile, UnwritableFolderReportsAndTouchesNothing) {
  // A "folder" that is a regular file cannot hold a file, even for root.
  const QString NotAFolder = Dir() + QStringLiteral("plain");
  WriteFile(NotAFolder, "data");
  const QString AppDir = NotAFolder + QLatin1Char('/');
  const LastValuesRead R = ReadLastValues(AppDir, Us);
  ExpectValues(R.Values, Make(100000, 8.75, 360, 786.7));
  EXPECT_EQ(S(SaveLastValues(AppDir, R.Values, Us)), S("Unable to write to " + AppDir + "Vemtar.ini"));
  EXPECT_EQ(S(ReadFile(NotAFolder)), "data");
  EXPECT_EQ(Entries(), QStringList{QStringLiteral("plain")});

  // A folder that does not exist.
  const QString Gone = Dir() + QStringLiteral("gone/");
  EXPECT_EQ(S(SaveLastValues(Gone, R.Values, Us)), S("Unable to write to " + Gone + "Vemtar.ini"));
  // A failed save must not create the missing folder as a side effect.
  EXPECT_FALSE(QFileInfo::exists(Gone));
}

TEST_F(LastValuesFile, ReadOnlyFolderKeepsTheOldFile) {
  if (geteuid() == 0) return RunAsNobody();
  // Neither a new file nor the old one may be written (a writable file in such a folder
  // is written in place: see SharedFileIsWrittenInPlace).
  const QByteArray Old = "[LastValues]\nLoan=1\n";
  WriteFile(Ini(), Old);
  ASSERT_TRUE(QFile::setPermissions(Ini(), QFileDevice::ReadOwner));
  ASSERT_TRUE(QFile::setPermissions(Tmp.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
  const QString Message = SaveLastValues(Dir(), Make(2, 2, 2, 2), Us);
  // Permissions are given back before the checks, so that the temporary folder can be emptied when
  // the test ends, whatever their outcome.
  QFile::setPermissions(Tmp.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  EXPECT_EQ(S(Message), S("Unable to write to " + Ini()));
  EXPECT_EQ(S(ReadFile(Ini())), S(Old));
  EXPECT_EQ(Entries(), QStringList{QStringLiteral("Vemtar.ini")});
}

TEST_F(LastValuesFile, FullDiskKeepsTheOldFile) {
  // A file size limit makes writes fail as a full disk does, for root as well.
  const QByteArray Old = "[LastValues]\nLoan=1\n";
  WriteFile(Ini(), Old);
  rlimit Saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &Saved), 0);
  // Writing past the limit raises SIGXFSZ, which ends the process by default. Once it is ignored,
  // the write call returns an error instead, which is what the save has to handle.
  const auto OldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit Small = Saved;
  // Eight bytes are fewer than the section header alone, so no complete new file can be written.
  // Only the soft limit is lowered: the hard one stays as it was, so the old value can be set
  // again without special rights.
  Small.rlim_cur = 8;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &Small), 0);
  const QString Message = SaveLastValues(Dir(), Make(123456, 7.5, 120, 999.25), Us);
  // Lifted before the checks because the limit holds for the whole process, and gtest's own output
  // may go to a file as well.
  setrlimit(RLIMIT_FSIZE, &Saved);
  std::signal(SIGXFSZ, OldHandler);
  EXPECT_EQ(S(Message), S("Unable to write to " + Ini()));
  EXPECT_EQ(S(ReadFile(Ini())), S(Old));
  EXPECT_EQ(Entries(), QStringList{QStringLiteral("Vemtar.ini")}) << "no temporary file left";
}

TEST_F(LastValuesFile, FailingSyncOrCloseKeepsTheOldFile) {
  // On a network folder or over a quota the writes can go through and the error come
  // only when the new file is synced or closed: the save has failed then.
  if (!std::getenv("QUORBEL_FAIL_CALL")) {
    // A preloaded library takes effect only when a program starts, so the test runs itself again
    // once per failing call. The variable that names the call is set in the child, which therefore
    // skips this branch and does the real work below.
    for (const char* Call : {"fsync", "close"}) {
      EXPECT_EQ(
          RunThisTestAgain({}, {"LD_PRELOAD=" QUORBEL_FAILSYNC, std::string("QUORBEL_FAIL_CALL=") + Call}), 0)
          << "with a failing " << Call;
    }
    return;
  }
  const QByteArray Old = "[LastValues]\nLoan=1\n";
  WriteFile(Ini(), Old);
  // The library compares the folder with the target of a link in /proc/self/fd, where symbolic
  // links are already resolved. A temporary path that runs through such a link would not match,
  // and no call would fail.
  const QByteArray Folder = QFile::encodeName(QFileInfo(Tmp.path()).canonicalFilePath());
  // Set only around the save. The library lets every call through while this variable is missing,
  // so the setup above is not affected.
  setenv("QUORBEL_FAIL_IN", Folder.constData(), 1);
  const QString Message = SaveLastValues(Dir(), Make(2, 2, 2, 2), Us);
  unsetenv("QUORBEL_FAIL_IN");
  EXPECT_EQ(S(Message), S("Unable to write to " + Ini()));
  EXPECT_EQ(S(ReadFile(Ini())), S(Old));
  EXPECT_EQ(Entries(), QStringList{QStringLiteral("Vemtar.ini")}) << "no temporary file left";
}

TEST_F(LastValuesFile, SaveInterruptedBeforeReplaceLeavesTheOldFile) {
  const QByteArray Old = "; keep me\n[LastValues]\nLoan=1\nInterest=2\nTerm=3\nPayment=4\n";
  WriteFile(Ini(), Old);
  const QByteArray New = "; keep me\n[LastValues]\nLoan=5\nInterest=6\nTerm=7\nPayment=8\n";

  // At that moment the new text is complete but elsewhere (in an unnamed or a temporary
  // file of the same folder) and the old file is still whole.
  bool Called = false;
  SetIniSaveBeforeReplaceHook([&] {
    Called = true;
    EXPECT_EQ(S(ReadFile(Ini())), S(Old));
    const QStringList Now = Entries();
    // At most the old file and one temporary file; a new text held in an unnamed file does not
    // show up in the listing at all.
    EXPECT_LE(Now.size(), 2);
    for (const QString& E : Now) {
      if (E != QStringLiteral("Vemtar.ini")) {
        EXPECT_EQ(S(ReadFile(Dir() + E)), S(New));
      }
    }
    // Returning false makes the save give up at this point: it reports an error and clears up
    // after itself.
    return false;
  });
  EXPECT_EQ(S(SaveLastValues(Dir(), Make(5, 6, 7, 8), Us)), S("Unable to write to " + Ini()));
  EXPECT_TRUE(Called);
  EXPECT_EQ(S(ReadFile(Ini())), S(Old));
  EXPECT_EQ(Entries(), QStringList{QStringLiteral("Vemtar.ini")}) << "no temporary file left";

  // Without the interruption the same save goes through.
  SetIniSaveBeforeReplaceHook({});
  EXPECT_EQ(S(SaveLastValues(Dir(), Make(5, 6, 7, 8), Us)), "");
  EXPECT_EQ(S(ReadFile(Ini())), S(New));
}

TEST_F(LastValuesFile, CrashBeforeReplaceLeavesTheOldFile) {
  // Forked in place, so the child saves into this very folder.
  GTEST_FLAG_SET(death_test_style, "fast");
  const QByteArray Old = "[LastValues]\nLoan=1\nInterest=2\nTerm=3\nPayment=4\n";
  WriteFile(Ini(), Old);
  // In the fast style the statement runs in a forked child with the same temporary folder. The
  // hook is set in the child's memory only, so the parent's later save runs without one.
  EXPECT_EXIT(
      {
        SetIniSaveBeforeReplaceHook([] {
          // _Exit ends the child on the spot, without clean-up, as a crash would. Exit code 7
          // proves that the save got as far as the hook. The return after it is there to give the
          // lambda the bool result a hook must have.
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
  EXPECT_EQ(Entries(), QStringList{QStringLiteral("Vemtar.ini")});
}

TEST_F(LastValuesFile, OnlyLeftoversOfOurOwnEndedSavesAreRemoved) {
  WriteFile(Ini(), "[LastValues]\nLoan=1\n");
  // Files a user or another program may keep beside it.
  const QStringList Theirs = {QStringLiteral("Vemtar.ini.bak"), QStringLiteral("Vemtar.ini.backup"),
                              QStringLiteral("Vemtar.ini.AbC123"), QStringLiteral(".Vemtar.ini.swp"),
                              QStringLiteral("Vemtar.ini~")};
  // Every one of these names contains the settings file's own name, so a removal that went by the
  // name alone could take them along.
  for (const QString& Name : Theirs) WriteFile(Dir() + Name, "mine");
  const QStringList Before = Entries();

  // A save still running in another process: its new text waits beside the file.
  int Ready[2];
  // The pipe tells the parent when the child's save has reached the hook, which removes the need
  // to guess with a delay.
  ASSERT_EQ(pipe(Ready), 0);
  const pid_t Saving = fork();
  if (Saving == 0) {
    close(Ready[0]);
    SetIniSaveBeforeReplaceHook([&] {
      const ssize_t Sent = write(Ready[1], "x", 1);
      static_cast<void>(Sent);
      // pause returns when a signal has been handled, hence the loop. The child stays in the
      // middle of its save until it is killed.
      for (;;) pause();
      return true;
    });
    SaveLastValues(Dir(), Make(7, 7, 7, 7), Us);
    std::_Exit(0);
  }
  // With the parent's copy of the write end closed, a child that ends without sending its byte
  // makes the read below return 0, and the test fails instead of waiting for ever.
  close(Ready[1]);
  // Ends and reaps the paused child even when an ASSERT leaves the test early. Now may run twice,
  // by hand and from the destructor; setting Pid to 0 makes the second call do nothing. The check
  // for Pid <= 0 also covers a failed fork, where kill with -1 would signal every process it may
  // reach.
  struct SaveEnd {
    pid_t Pid;
    int Pipe;
    void Now() {
      if (Pid <= 0) return;
      kill(Pid, SIGKILL);
      waitpid(Pid, nullptr, 0);
      close(Pipe);
      Pid = 0;
    }
    ~SaveEnd() { Now(); }
  } Running{Saving, Ready[0]};
  char Byte = 0;
  ASSERT_EQ(read(Ready[0], &Byte, 1), 1);
  QStringList Waiting = Entries();
  // What remains are the names that the running save has added, or none when it holds its new text
  // in an unnamed file. Both ways of saving thus pass the same check.
  for (const QString& E : Before) Waiting.removeAll(E);

  // A save that was killed at the same point.
  GTEST_FLAG_SET(death_test_style, "fast");
  EXPECT_EXIT(
      {
        SetIniSaveBeforeReplaceHook([] {
          std::_Exit(7);
          return true;
        });
        SaveLastValues(Dir(), Make(8, 8, 8, 8), Us);
      },
      testing::ExitedWithCode(7), "");

  // Only the killed save's leftover goes: the running one and the others' files stay.
  EXPECT_EQ(S(SaveLastValues(Dir(), Make(2, 2, 2, 2), Us)), "");
  // The expected list has no entry for the killed save, so a leftover of that one fails the
  // comparison. Both lists are sorted because appending Waiting breaks the name order.
  QStringList Want = Before + Waiting;
  QStringList Got = Entries();
  Want.sort();
  Got.sort();
  EXPECT_EQ(S(Got.join(QLatin1Char(' '))), S(Want.join(QLatin1Char(' '))));
  // Ended now, it goes with the next save.
  Running.Now();
  EXPECT_EQ(S(SaveLastValues(Dir(), Make(3, 3, 3, 3), Us)), "");
  EXPECT_EQ(Entries(), Before);
  for (const QString& Name : Theirs) EXPECT_EQ(S(ReadFile(Dir() + Name)), "mine") << S(Name);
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
  QByteArray Huge = "[LastValues]\nLoan=1\n";
  // The 20 bytes already in Huge put the file just over the limit. The filler is plain semicolons,
  // so it is the size that gets the file refused and not its content.
  Huge += QByteArray(IniFileMaxSize, ';');
  const QString Bak = Ini() + QStringLiteral(".bak");
  const QString Bak1 = Ini() + QStringLiteral(".1.bak");
  const QString NotText = QStringLiteral(
      "%1 is not a text file. The default values are used, and when the program closes the file is kept as "
      "%2 "
      "and a new one written.");
  const QString TooLarge = QStringLiteral(
      "%1 is too large to be a settings file (over 1 MB). The default values are used, and when the program "
      "closes the file is kept as %2 and a new one written.");
  // The lengths are given explicitly because the data holds zero bytes, at which a plain C string
  // would end: the binary case is 20 bytes of text and four more. In the last case the name ending
  // in .bak is taken, so the old file must go to .1.bak.
  const Case Cases[] = {
      {"binary", QByteArray("[LastValues]\nLoan=1\n\0\0\x01\x02", 24), NotText.arg(Ini(), Bak), Bak},
      {"UTF-16", QByteArray("\xFF\xFE[\0L\0", 6), NotText.arg(Ini(), Bak), Bak},
      {"huge", Huge, TooLarge.arg(Ini(), Bak), Bak},
      {"beside a backup of the user's", QByteArray("\0", 1), NotText.arg(Ini(), Bak1), Bak1},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // A backup kept by the case before would occupy the .bak name and push this case's backup to
    // another one.
    for (const QString& E : Entries()) QFile::remove(Dir() + E);
    if (C.KeptAs == Bak1) WriteFile(Bak, "the user's own");
    WriteFile(Ini(), C.In);
    const LastValuesRead R = ReadLastValues(Dir(), Us);
    ExpectValues(R.Values, Make(100000, 8.75, 360, 786.7));
    EXPECT_EQ(S(R.Problems.join(QLatin1Char('\n'))), S(C.Problem));
    EXPECT_EQ(ReadFile(Ini()), C.In) << "reading must leave the file as it is";
    EXPECT_EQ(S(SaveLastValues(Dir(), R.Values, Us)), "");
    EXPECT_EQ(S(ReadFile(Ini())), S(kFreshFile));
    // EXPECT_TRUE on the comparison keeps a failure from printing the whole content, which is over
    // a megabyte in one case.
    EXPECT_TRUE(ReadFile(C.KeptAs) == C.In) << "the old file, kept whole";
    if (C.KeptAs == Bak1) {
      EXPECT_EQ(S(ReadFile(Bak)), "the user's own");
    }
  }
}

TEST_F(LastValuesFile, SaveKeepsTheFilesOwnerAndGroup) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can give the file to another user";
  const passwd* Nobody = getpwnam("nobody");
  const group* Nogroup = getgrnam("nogroup");
  ASSERT_TRUE(Nobody && Nogroup);
  WriteFile(Ini(), "[LastValues]\nLoan=1\n");
  ASSERT_EQ(chown(QFile::encodeName(Ini()).constData(), Nobody->pw_uid, Nogroup->gr_gid), 0);
  // A save that replaces the file creates a new one, which would belong to root here. The checks
  // below hold only if the old owner and group are passed on to it.
  ASSERT_EQ(S(SaveLastValues(Dir(), Make(2, 2, 360, 2), Us)), "");
  struct stat St {};
  ASSERT_EQ(stat(QFile::encodeName(Ini()).constData(), &St), 0);
  EXPECT_EQ(St.st_uid, Nobody->pw_uid);
  EXPECT_EQ(St.st_gid, Nogroup->gr_gid);
  EXPECT_EQ(S(ReadFile(Ini())), "[LastValues]\nLoan=2\nInterest=2\nTerm=360\nPayment=2\n");
}

TEST_F(LastValuesFile, SharedFileIsWrittenInPlace) {
  // A file beside the executable that a group shares: a member may write it but cannot
  // give a new file its owner, so replacing it would take it from the others. It is
  // written in place instead, also where the member may not create files in the folder.
  if (const char* Shared = std::getenv("QUORBEL_SHARED_FILE")) {
    // This part runs in the child that RunAsNobody starts further down: the variable carries the
    // path of the file, and the save is made with the rights of a mere group member.
    const QString Folder = QFileInfo(QString::fromLocal8Bit(Shared)).absolutePath() + QLatin1Char('/');
    EXPECT_EQ(S(SaveLastValues(Folder, Make(2, 2, 360, 2), Us)), "");
    return;
  }
  if (geteuid() != 0) GTEST_SKIP() << "only root can set up a file another user shares";
  const group* Users = getgrnam("users");
  ASSERT_TRUE(Users);
  // The other user must pass through this folder to reach the one made below, so others get the
  // right to enter it but not to list it.
  ASSERT_TRUE(QFile::setPermissions(Tmp.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                    QFileDevice::ExeOwner | QFileDevice::ExeOther));
  for (const mode_t FolderMode : {mode_t(0775), mode_t(0755)}) {
    SCOPED_TRACE(FolderMode == 0775 ? "folder the group may write" : "folder only its owner may write");
    const QString Folder = Dir() + QString::number(FolderMode, 8);
    ASSERT_TRUE(QDir().mkdir(Folder));
    const QByteArray Path = QFile::encodeName(Folder + QStringLiteral("/Vemtar.ini"));
    WriteFile(QFile::decodeName(Path), "; ours\n[LastValues]\nLoan=1\n");
    // The folder and the file belong to root and to the shared group. The modes are set with chmod
    // because those given at creation depend on the umask.
    ASSERT_EQ(chown(QFile::encodeName(Folder).constData(), 0, Users->gr_gid), 0);
    ASSERT_EQ(chmod(QFile::encodeName(Folder).constData(), FolderMode), 0);
    ASSERT_EQ(chown(Path.constData(), 0, Users->gr_gid), 0);
    ASSERT_EQ(chmod(Path.constData(), 0664), 0);
    struct stat Before {};
    ASSERT_EQ(stat(Path.constData(), &Before), 0);

    RunAsNobody({"QUORBEL_SHARED_FILE=" + Path.toStdString()}, std::to_string(Users->gr_gid));

    struct stat After {};
    ASSERT_EQ(stat(Path.constData(), &After), 0);
    // The same inode number means that the file was written in place; a replacement would have a
    // different one while the old file still existed.
    EXPECT_EQ(After.st_ino, Before.st_ino);
    EXPECT_EQ(After.st_uid, 0u);
    EXPECT_EQ(After.st_gid, Users->gr_gid);
    // The mask drops the bits for the file type, which st_mode holds as well.
    EXPECT_EQ(After.st_mode & 07777, 0664u);
    EXPECT_EQ(S(ReadFile(QFile::decodeName(Path))),
              "; ours\n[LastValues]\nLoan=2\nInterest=2\nTerm=360\nPayment=2\n");
    EXPECT_EQ(QDir(Folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Vemtar.ini")});
  }
}

TEST_F(LastValuesFile, AFolderOrPipeOfThatNameIsUnreadableAndNotReplaced) {
  // Reading a pipe would wait for a writer for ever.
  for (const char* Kind : {"folder", "pipe"}) {
    SCOPED_TRACE(Kind);
    for (const QString& E : Entries()) {
      if (QFileInfo(Dir() + E).isDir())
        QDir(Dir() + E).removeRecursively();
      else
        QFile::remove(Dir() + E);
    }
    // The odd spelling checks one thing more: finding this name unusable, the save must not turn
    // to a Vemtar.ini beside it, as the list of entries at the end confirms.
    const QString Path = Dir() + QStringLiteral("VEMTAR.ini");
    if (std::string(Kind) == "folder")
      ASSERT_TRUE(QDir(Tmp.path()).mkdir(QStringLiteral("VEMTAR.ini")));
    else
      ASSERT_EQ(mkfifo(QFile::encodeName(Path).constData(), 0644), 0);
    const LastValuesRead R = ReadLastValues(Dir(), Us);
    ExpectValues(R.Values, Make(100000, 8.75, 360, 786.7));
    EXPECT_EQ(R.Problems,
              QStringList{QStringLiteral("Unable to read %1. The default values are used.").arg(Path)});
    EXPECT_EQ(S(SaveLastValues(Dir(), R.Values, Us)), S("Unable to write to " + Path));
    EXPECT_FALSE(QFileInfo(Path).isFile());
    EXPECT_EQ(Entries(), QStringList{QStringLiteral("VEMTAR.ini")});
  }
}

TEST_F(LastValuesFile, UnreadableFileIsReportedAndNotOverwritten) {
  if (geteuid() == 0) return RunAsNobody();
  const QByteArray Old = "[LastValues]\nLoan=1\n[Mine]\nx=1\n";
  WriteFile(Ini(), Old);
  // The file can be written but not read. Saving over it would be possible and would lose the
  // [Mine] section, which the program has no way to see, so the save has to refuse.
  ASSERT_TRUE(QFile::setPermissions(Ini(), QFileDevice::WriteOwner));
  const LastValuesRead R = ReadLastValues(Dir(), Us);
  const QString Message = SaveLastValues(Dir(), R.Values, Us);
  // The read and the save are both done by now. Read permission is needed again for the comparison
  // with the old content below.
  QFile::setPermissions(Ini(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  ExpectValues(R.Values, Make(100000, 8.75, 360, 786.7));
  EXPECT_EQ(R.Problems,
            QStringList{QStringLiteral("Unable to read %1. The default values are used.").arg(Ini())});
  EXPECT_EQ(S(Message), S("Unable to write to " + Ini()));
  EXPECT_EQ(S(ReadFile(Ini())), S(Old));
}

TEST_F(LastValuesFile, SaveKeepsTheFilePermissions) {
  WriteFile(Ini(), "[LastValues]\nLoan=1\n");
  // This differs from a newly created file, which others may read, so a save that forgot to carry
  // the permissions over would be noticed.
  const QFileDevice::Permissions Mode =
      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
  ASSERT_TRUE(QFile::setPermissions(Ini(), Mode));
  ASSERT_EQ(S(SaveLastValues(Dir(), Make(2, 2, 2, 2), Us)), "");
  // permissions() also reports what the current user may do, as the separate ReadUser and
  // WriteUser flags. They were not part of Mode and are masked out before the comparison.
  EXPECT_EQ(QFileInfo(Ini()).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser), Mode);
}
