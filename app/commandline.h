// The program's command line: --help and --version, Qt's own options passed through, and
// files. Read before the application object exists, so --help and --version work without
// a display and without meeting the single-instance guard.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace quorbel {

struct CommandLine {
  enum RunAction { Run, Help, Version, Error } Action = Run;
  QString Message;  // for Error: what was wrong, as the parser words it
  // The arguments that name files, as absolute paths from the working folder (the
  // single-instance guard hands them to a running instance, whose folder is another).
  QStringList Files;
};

// Arguments as given, the program's name first.
CommandLine ParseCommandLine(const QStringList& Arguments);

// Parses the real command line. Nothing when the program should start (Files, if given,
// gets the files named); otherwise it has printed the help text, the version or the
// error, and this is the exit code.
std::optional<int> HandleCommandLine(int& Argc, char** Argv, QStringList* Files = nullptr);

}  // namespace quorbel
