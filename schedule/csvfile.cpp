/*
 * Turns table lines into CSV or tab-separated text, writes numbers in a fixed plain form, and asks
 * where files are saved or opened. CsvText joins what CsvField has quoted, while TabText blanks
 * the separators inside a cell instead. The two Ask functions start in the folder last given to
 * FileSaved and use a question put in their place before they turn to Qt's dialogs. A caller
 * passes the path to FileSaved itself once the file is written or read.
 */
#include "schedule/csvfile.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <cmath>
#include <cstdlib>

#include "engine/numtext.h"
#include "files/filesaver.h"

namespace quorbel {
namespace {

SaveQuestion& Question() {
  static SaveQuestion Q;
  return Q;
}

OpenQuestion& Opening() {
  static OpenQuestion Q;
  return Q;
}

QString& LastFolder() {
  static QString Folder;
  return Folder;
}

// Tries the remembered folder, then the documents folder, then the home folder, since the first
// two can be empty.
QString StartFolder() {
  QString Folder = LastFolder();
  if (Folder.isEmpty()) Folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (Folder.isEmpty()) Folder = QDir::homePath();
  return Folder;
}

}  // namespace

QString CsvField(const QString& Text) {
  static const QString Special = QStringLiteral(",\"\r\n");
  bool Quote = false;
  for (QChar C : Text)
    if (Special.contains(C)) Quote = true;
  // Plain text goes out unchanged. A field like 5" pipe becomes "5"" pipe", with its own quote
  // doubled before the outer pair is added.
  if (!Quote) return Text;
  QString Quoted = Text;
  Quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + Quoted + QLatin1Char('"');
}

QByteArray CsvText(const std::vector<QStringList>& Lines) {
  QString Out;
  for (const QStringList& Line : Lines) {
    QStringList Fields;
    for (const QString& Field : Line) Fields << CsvField(Field);
    Out += Fields.join(QLatin1Char(',')) + QStringLiteral("\r\n");
  }
  return Out.toUtf8();
}

QString TabText(const std::vector<QStringList>& Lines) {
  QString Out;
  for (const QStringList& Line : Lines) {
    QStringList Cells;
    for (QString Cell : Line) {
      for (QChar& C : Cell)
        if (C == QLatin1Char('\t') || C == QLatin1Char('\n') || C == QLatin1Char('\r')) C = QLatin1Char(' ');
      Cells << Cell;
    }
    Out += Cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
  }
  return Out;
}

QString PlainCents(int64_t Cents) {
  // Whole numbers all the way: no rounding can creep in.
  const uint64_t Magnitude = Cents < 0 ? 0 - static_cast<uint64_t>(Cents) : static_cast<uint64_t>(Cents);
  // The sign is written apart from the magnitude, so -5 reads -0.05 and keeps its minus before a
  // zero. Working in unsigned numbers also holds the smallest int64_t, which has no positive
  // counterpart.
  return (Cents < 0 ? QStringLiteral("-") : QString()) + QString::number(Magnitude / 100) + QLatin1Char('.') +
         QStringLiteral("%1").arg(Magnitude % 100, 2, 10, QLatin1Char('0'));
}

QString PlainNumber(double Value, int Decimals) {
  NumberLocale Plain;
  Plain.DecimalSeparator = ".";
  Plain.ThousandSeparator = "";
  return QString::fromStdString(FormatFixed(Value, 18, Decimals, Plain));
}

QString SaveFileSafely(const QString& Path, const QByteArray& Contents) {
  const QString Why = SaveFile(Path, Contents);
  if (Why.isEmpty()) return QString();
  return QStringLiteral("Unable to write to %1: %2").arg(QDir::toNativeSeparators(Path), Why);
}

void SetSaveQuestion(SaveQuestion Q) { Question() = std::move(Q); }

QString AskSaveFile(QWidget* Parent, const QString& Caption, const QString& FileName, const QString& Filter) {
  const QString Folder = StartFolder();
  const QString Suggested = QDir(Folder).filePath(FileName);
  if (Question()) return Question()(Parent, Caption, Suggested, Filter);
  // The dialog adds the suggested name's extension to a name typed without one, so that
  // it is the file with the extension it asks about replacing.
  QFileDialog Dialog(Parent, Caption, Folder, Filter);
  Dialog.setAcceptMode(QFileDialog::AcceptSave);
  Dialog.setDefaultSuffix(QFileInfo(FileName).suffix());
  // Another type chosen: its extension, where it names one.
  QObject::connect(&Dialog, &QFileDialog::filterSelected, &Dialog, [&Dialog](const QString& Chosen) {
    // Matches a type with a single extension: "PNG images (*.png)" gives png. "All files (*)" does
    // not match, so the suffix set before stays.
    static const QRegularExpression One(QStringLiteral("\\(\\*\\.(\\w+)\\)"));
    const QRegularExpressionMatch M = One.match(Chosen);
    if (M.hasMatch()) Dialog.setDefaultSuffix(M.captured(1));
  });
  Dialog.selectFile(FileName);
  if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty()) return QString();
  return Dialog.selectedFiles().constFirst();
}

void FileSaved(const QString& Path) { LastFolder() = QFileInfo(Path).absolutePath(); }

void SetOpenQuestion(OpenQuestion Q) { Opening() = std::move(Q); }

QString AskOpenFile(QWidget* Parent, const QString& Caption, const QString& Filter) {
  const QString Folder = StartFolder();
  if (Opening()) return Opening()(Parent, Caption, Folder, Filter);
  return QFileDialog::getOpenFileName(Parent, Caption, Folder, Filter);
}

}  // namespace quorbel
