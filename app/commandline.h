// The program's command line: --help and --version, and Qt's own options passed through.
// Read before the application object exists, so both work without a display and
// without meeting the single-instance guard.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace quorbel {

struct CommandLine {
  enum RunAction { Run, Help, Version, Error } Action = Run;
  QString Message;  // for Error: what was wrong, as the parser words it
};

// Arguments as given, the program's name first.
CommandLine ParseCommandLine(const QStringList& Arguments);

// Parses the real command line. Nothing when the program should start; otherwise it has
// printed the help text, the version or the error, and this is the exit code.
std::optional<int> HandleCommandLine(int& Argc, char** Argv);

}  // namespace quorbel
