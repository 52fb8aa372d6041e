// Files and clipboard texts other programs read: CSV after RFC 4180 in UTF-8 with plain
// numbers (a point and the decimals, no currency sign, no grouping), tab-separated text
// for pasting into a spreadsheet, and the save that never leaves half a file.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

class QWidget;

namespace quorbel {

// A field as CSV: quoted, with its quotes doubled, where it holds a comma, a quote or a
// line break.
QString CsvField(const QString& Text);
// The lines as CSV, each ended by CR LF, in UTF-8.
QByteArray CsvText(const std::vector<QStringList>& Lines);
// The lines as tab-separated text, each ended by a line feed; a tab or a line break in a
// cell becomes a blank, so a cell stays one cell.
QString TabText(const std::vector<QStringList>& Lines);

// Cents as a plain amount: "-1234.56".
QString PlainCents(int64_t Cents);
// A plain number with Decimals decimals; infinities and NaN read "INF", "-INF", "NAN".
QString PlainNumber(double Value, int Decimals);

// Saves Contents as Path through the program's saver (files/filesaver.h): whole or not at
// all, the file's owner and permissions kept. Returns an empty text, or the message to show.
QString SaveFileSafely(const QString& Path, const QByteArray& Contents);

// Asks where a file goes; an empty answer cancels.
using SaveQuestion = std::function<QString(QWidget* Parent, const QString& Caption, const QString& Suggested,
                                           const QString& Filter)>;
// Tests put their own question in place; an empty one brings back the file dialog.
void SetSaveQuestion(SaveQuestion Question);
// Offers FileName in the folder a file was last saved to (the documents folder at first).
QString AskSaveFile(QWidget* Parent, const QString& Caption, const QString& FileName, const QString& Filter);
// Remembers the folder of a file saved or opened, for the next question.
void FileSaved(const QString& Path);

// Asks which file to open, in the folder of the file last saved or opened (the documents
// folder at first); an empty answer cancels.
using OpenQuestion = std::function<QString(QWidget* Parent, const QString& Caption, const QString& Folder,
                                           const QString& Filter)>;
// Tests put their own question in place; an empty one brings back the file dialog.
void SetOpenQuestion(OpenQuestion Question);
QString AskOpenFile(QWidget* Parent, const QString& Caption, const QString& Filter);

}  // namespace quorbel
