/*
 * Turns the program's arguments into a decision: start the windowed program, or print something
 * and give back an exit code. HandleCommandLine decodes the raw arguments and ParseCommandLine
 * sorts them into one action without printing. The two loan file actions then run with no
 * application object at all, through ReadLoan for the schedule and Write for the output. Help,
 * version and errors create a short-lived core application first. Exit codes are 0 when all was
 * written and 1 for a failure, which is told on the error stream.
 */
#include "app/commandline.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <vector>

#include "config/quorbel_config.h"
#include "config/settingtext.h"
#include "engine/schedule.h"
#include "schedule/loanfile.h"
#include "schedule/scheduleexport.h"

namespace quorbel {
namespace {

// Options QGuiApplication and QApplication take for themselves (-platform, -style, and
// -session, which session managers pass when they restore the program). They are
// accepted here and left on the command line for the application object.
struct QtOption {
  const char* Name;
  // Decides whether the parser takes the next argument too. With false for "platform", the "xcb"
  // of "-platform xcb" would be left over as a file to open and be refused.
  bool TakesValue;
};
constexpr QtOption kQtOptions[] = {
    {"platform", true},        {"platformpluginpath", true},
    {"platformtheme", true},   {"plugin", true},
    {"qwindowgeometry", true}, {"qwindowicon", true},
    {"qwindowtitle", true},    {"reverse", false},
    {"session", true},         {"display", true},
    {"geometry", true},        {"name", true},
    {"style", true},           {"stylesheet", true},
    {"widgetcount", false},    {"qmljsdebugger", true},
    {"nograb", false},         {"dograb", false},
    {"sync", false},
};

// Parser must stay declared before the two options below it: members are initialised in
// declaration order, and the constructor's initialisers call Parser to create them.
struct OptionParser {
  QCommandLineParser Parser;
  QCommandLineOption HelpOption;
  QCommandLineOption VersionOption;
  QCommandLineOption CsvOption{
      QStringLiteral("csv"),
      QStringLiteral("Write the schedule of a loan file to standard output as CSV, as "
                     "Export CSV... saves it, without a window."),
      QStringLiteral("file")};
  QCommandLineOption SummaryOption{
      QStringLiteral("summary"),
      QStringLiteral("Print the totals of a loan file's schedule as key: value lines (payments, payoff_date, "
                     "total_paid, total_interest, and apr where the file has costs), without a window."),
      QStringLiteral("file")};
  OptionParser() : HelpOption(Parser.addHelpOption()), VersionOption(Parser.addVersionOption()) {
    Parser.setApplicationDescription(config::Text(config::Title) + QStringLiteral(": ") +
                                     QStringLiteral("loan and mortgage calculator."));
    Parser.addOption(CsvOption);
    Parser.addOption(SummaryOption);
    Parser.addPositionalArgument(QStringLiteral("files"),
                                 QStringLiteral("Loan files to open, each in a window."),
                                 QStringLiteral("[file.quorbel ...]"));
    // Qt's options are written with one dash ("-platform xcb"), as Qt documents them.
    Parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const QtOption& Known : kQtOptions) {
      QCommandLineOption Option(QString::fromLatin1(Known.Name));
      if (Known.TakesValue) Option.setValueName(QStringLiteral("value"));
      Option.setFlags(QCommandLineOption::HiddenFromHelp);
      Parser.addOption(Option);
    }
  }
};

// Bytes on Out, all of them or the reason why not on Err.
int Write(const QByteArray& Bytes, FILE* Out, FILE* Err, const QString& Program) {
  // A short count means failure. Empty Bytes count as written, since 0 equals 0.
  const bool Written = std::fwrite(Bytes.constData(), 1, static_cast<size_t>(Bytes.size()), Out) ==
                       static_cast<size_t>(Bytes.size());
  // The stream may still hold the bytes in its buffer, so an error such as a full disk can show up
  // only at the flush.
  if (Written && std::fflush(Out) == 0) return 0;
  // Kept before fprintf, which may change errno itself.
  const int Why = errno;
  std::fprintf(Err, "%s: cannot write to standard output: %s\n", qPrintable(Program), std::strerror(Why));
  return 1;
}

// The setup of File and its schedule, or the exit code after telling why not.
std::optional<int> ReadLoan(const QString& File, FILE* Err, const QString& Program, ScheduleSetup& Setup,
                            std::vector<ScheduleRow>& Rows) {
  // An empty result means success, so callers return early when it holds a value. If Amortize
  // throws, Setup is already filled, and neither output should be used.
  try {
    Setup = ReadLoanFile(File);
    Rows = Amortize(TermsOf(Setup));
    return std::nullopt;
  } catch (const std::exception& Error) {
    std::fprintf(Err, "%s: %s\n", qPrintable(Program), Error.what());
    return 1;
  }
}

}  // namespace

int WriteLoanFileCsv(const QString& File, FILE* Out, FILE* Err, const QString& Program) {
  ScheduleSetup Setup;
  std::vector<ScheduleRow> Rows;
  if (const std::optional<int> Failed = ReadLoan(File, Err, Program, Setup, Rows)) return *Failed;
  return Write(ScheduleCsv(Setup, Rows, ScheduleView::ByPayment), Out, Err, Program);
}

int WriteLoanFileSummary(const QString& File, FILE* Out, FILE* Err, const QString& Program) {
  ScheduleSetup Setup;
  std::vector<ScheduleRow> Rows;
  if (const std::optional<int> Failed = ReadLoan(File, Err, Program, Setup, Rows)) return *Failed;
  QByteArray Text;
  // The whole text is made before the first byte goes out, so a failure here leaves Out untouched.
  try {
    Text = SummaryText(Setup, Rows);
  } catch (const std::exception& Error) {
    std::fprintf(Err, "%s: %s: %s\n", qPrintable(Program), qPrintable(File), Error.what());
    return 1;
  }
  return Write(Text, Out, Err, Program);
}

CommandLine ParseCommandLine(const QStringList& Arguments) {
  OptionParser P;
  CommandLine Result;
  // parse() reports a problem through its result, where process() would print and end the program.
  // An argument error therefore wins over --help, and --help wins over --version and the loan
  // options.
  if (!P.Parser.parse(Arguments)) {
    Result.Action = CommandLine::Error;
    Result.Message = P.Parser.errorText();
  } else if (P.Parser.isSet(P.HelpOption) || P.Parser.isSet(QStringLiteral("help-all"))) {
    Result.Action = CommandLine::Help;
  } else if (P.Parser.isSet(P.VersionOption)) {
    Result.Action = CommandLine::Version;
  } else if (P.Parser.isSet(P.CsvOption) || P.Parser.isSet(P.SummaryOption)) {
    // Both options' values are joined so that one count catches every repeat: "--csv a --summary
    // b" and "--csv a --csv b" each give two and are refused.
    const QStringList Loans = P.Parser.values(P.CsvOption) + P.Parser.values(P.SummaryOption);
    Result.Action = P.Parser.isSet(P.CsvOption) ? CommandLine::Csv : CommandLine::Summary;
    Result.LoanFile = Loans.value(0);
    if (Loans.size() > 1) {
      Result.Action = CommandLine::Error;
      Result.Message = QStringLiteral("--csv and --summary take one loan file, given once.");
    } else if (!P.Parser.positionalArguments().isEmpty()) {
      Result.Action = CommandLine::Error;
      // Both values go into one arg() call, so a "%2" inside the file name stays as typed.
      Result.Message =
          QStringLiteral("Unexpected argument '%1' after the loan file of --%2.")
              .arg(P.Parser.positionalArguments().constFirst(),
                   P.Parser.isSet(P.CsvOption) ? QStringLiteral("csv") : QStringLiteral("summary"));
    }
  } else {
    // Made absolute as given, not cleaned: "link/.." is not always the folder it is in.
    const QDir Here = QDir::current();
    for (const QString& Argument : P.Parser.positionalArguments()) {
      // Links are followed, so a link to a regular file passes. A folder does not, and gets the
      // message without "There is no such file.", because it exists.
      if (!QFileInfo(Argument).isFile()) {
        Result.Action = CommandLine::Error;
        Result.Message = QStringLiteral("Unexpected argument '%1'.").arg(Argument);
        if (!QFileInfo(Argument).exists() && !Argument.startsWith(QLatin1Char('-')))
          Result.Message += QStringLiteral(" There is no such file.");
        // One bad argument refuses the whole start; files accepted before it are dropped, so an
        // error never comes with a partial list.
        Result.Files.clear();
        break;
      }
      Result.Files << Here.absoluteFilePath(Argument);
    }
  }
  return Result;
}

std::optional<int> HandleCommandLine(int& Argc, char** Argv, QStringList* Files) {
  QStringList Arguments;
  for (int I = 0; I < Argc; ++I) Arguments << QFile::decodeName(Argv[I]);
  const CommandLine Line = ParseCommandLine(Arguments);
  // Files is written only on this path; on the others the caller's list stays as it was.
  if (Line.Action == CommandLine::Run) {
    if (Files) *Files = Line.Files;
    return std::nullopt;
  }
  // "/usr/bin/quorbel" gives "quorbel"; the fixed name serves when the argument list is empty.
  const QString Name =
      Arguments.isEmpty() ? QStringLiteral("quorbel") : QFileInfo(Arguments.first()).fileName();
  if (Line.Action == CommandLine::Csv) return WriteLoanFileCsv(Line.LoanFile, stdout, stderr, Name);
  if (Line.Action == CommandLine::Summary) return WriteLoanFileSummary(Line.LoanFile, stdout, stderr, Name);

  // A core application, which needs no display, gives the help text the program's name.
  QCoreApplication Core(Argc, Argv);
  QCoreApplication::setApplicationName(config::Text(config::Title));
  QCoreApplication::setApplicationVersion(config::Text(config::ProgramVersion));
  // Must come before process(): the parser itself accepts stray file arguments, so it would not
  // report those errors.
  if (Line.Action == CommandLine::Error) {
    std::fputs(qPrintable(Name + QStringLiteral(": ") + Line.Message + QLatin1Char('\n') +
                          QStringLiteral("Try '%1 --help' for more information.\n").arg(Name)),
               stderr);
    return 1;
  }
  // Qt's own output for --help, --help-all and --version; it ends the process.
  OptionParser P;
  // Parses again from the start, because the parser used in ParseCommandLine is gone by now.
  P.Parser.process(Arguments);
  return 0;
}

}  // namespace quorbel
