// The program's command line: --help and --version, --csv and --summary of a loan file,
// Qt's own options passed through, and files to open. Read before the application object
// exists, so that all but the files work without a display and without meeting the
// single-instance guard.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdio>
#include <optional>

namespace quorbel {

struct CommandLine {
  enum RunAction { Run, Help, Version, Csv, Summary, Error } Action = Run;
  QString Message;   // for Error: what was wrong, as the parser words it
  QString LoanFile;  // for Csv and Summary: the loan file, as given
  // The arguments that name files, as absolute paths from the working folder (the
  // single-instance guard hands them to a running instance, whose folder is another).
  QStringList Files;
};

// Arguments as given, the program's name first.
CommandLine ParseCommandLine(const QStringList& Arguments);

// The schedule of a loan file as "Export CSV..." writes it, or its totals as "key: value"
// lines, on Out; else one line on Err that names the file and what is wrong. The exit code.
// Program: the name the line begins with.
int WriteLoanFileCsv(const QString& File, FILE* Out, FILE* Err, const QString& Program);
int WriteLoanFileSummary(const QString& File, FILE* Out, FILE* Err, const QString& Program);

// Parses the real command line. Nothing when the program should start (Files, if given,
// gets the files named); otherwise it has printed the help text, the version, what a
// loan file was asked for, or the error, and this is the exit code.
std::optional<int> HandleCommandLine(int& Argc, char** Argv, QStringList* Files = nullptr);

}  // namespace quorbel
