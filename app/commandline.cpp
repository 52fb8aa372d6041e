#include "app/commandline.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

#include "config/quorbel_config.h"
#include "config/settingtext.h"

namespace quorbel {
namespace {

// Options QGuiApplication and QApplication take for themselves (-platform, -style, and
// -session, which session managers pass when they restore the program). They are
// accepted here and left on the command line for the application object.
struct QtOption {
  const char* Name;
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

struct OptionParser {
  QCommandLineParser Parser;
  QCommandLineOption HelpOption;
  QCommandLineOption VersionOption;
  OptionParser() : HelpOption(Parser.addHelpOption()), VersionOption(Parser.addVersionOption()) {
    Parser.setApplicationDescription(config::Text(config::Title) + QStringLiteral(": ") +
                                     QStringLiteral("loan and mortgage calculator."));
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

}  // namespace

CommandLine ParseCommandLine(const QStringList& Arguments) {
  OptionParser P;
  CommandLine Result;
  if (!P.Parser.parse(Arguments)) {
    Result.Action = CommandLine::Error;
    Result.Message = P.Parser.errorText();
  } else if (P.Parser.isSet(P.HelpOption) || P.Parser.isSet(QStringLiteral("help-all"))) {
    Result.Action = CommandLine::Help;
  } else if (P.Parser.isSet(P.VersionOption)) {
    Result.Action = CommandLine::Version;
  } else {
    // Made absolute as given, not cleaned: "link/.." is not always the folder it is in.
    const QDir Here = QDir::current();
    for (const QString& Argument : P.Parser.positionalArguments()) {
      if (!QFileInfo(Argument).isFile()) {
        Result.Action = CommandLine::Error;
        Result.Message = QStringLiteral("Unexpected argument '%1'.").arg(Argument);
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
  if (Line.Action == CommandLine::Run) {
    if (Files) *Files = Line.Files;
    return std::nullopt;
  }

  // A core application, which needs no display, gives the help text the program's name.
  QCoreApplication Core(Argc, Argv);
  QCoreApplication::setApplicationName(config::Text(config::Title));
  QCoreApplication::setApplicationVersion(config::Text(config::ProgramVersion));
  const QString Name =
      Arguments.isEmpty() ? QStringLiteral("quorbel") : QFileInfo(Arguments.first()).fileName();
  if (Line.Action == CommandLine::Error) {
    std::fputs(qPrintable(Name + QStringLiteral(": ") + Line.Message + QLatin1Char('\n') +
                          QStringLiteral("Try '%1 --help' for more information.\n").arg(Name)),
               stderr);
    return 1;
  }
  // Qt's own output for --help, --help-all and --version; it ends the process.
  OptionParser P;
  P.Parser.process(Arguments);
  return 0;
}

}  // namespace quorbel
