/*
 * Makes named controls that their Parent owns and deletes, and carries out export and printing for
 * the windows that use them. The two actions fail differently: saving hands back a text that is
 * shown at once, while printing hands over an exception that ShowError turns into text. Either way
 * the user reads it in the same kind of box over Owner.
 */
#include "schedule/windowparts.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <stdexcept>

#include "schedule/csvfile.h"
#include "widgets/msgpresenter.h"

namespace quorbel::parts {

QPushButton* Button(QWidget* Parent, const char* Name, const QString& Text) {
  auto* B = new QPushButton(Text, Parent);
  B->setObjectName(QString::fromLatin1(Name));
  B->setAutoDefault(false);
  return B;
}

QLabel* Caption(QWidget* Parent, const char* Name, const QString& Text, QWidget* Buddy) {
  auto* L = new QLabel(Text, Parent);
  L->setObjectName(QString::fromLatin1(Name));
  if (Buddy) L->setBuddy(Buddy);
  return L;
}

QLabel* Value(QWidget* Parent, const char* Name, const QString& Accessible) {
  auto* L = new QLabel(Parent);
  L->setObjectName(QString::fromLatin1(Name));
  L->setTextInteractionFlags(Qt::TextSelectableByMouse);
  L->setAccessibleName(Accessible);
  // font() gives a read-only reference, so a copy is made bold and set back.
  QFont Bold = L->font();
  Bold.setBold(true);
  L->setFont(Bold);
  return L;
}

QComboBox* Choice(QWidget* Parent, const char* Name, const QStringList& Items, const QString& Accessible) {
  auto* C = new QComboBox(Parent);
  C->setObjectName(QString::fromLatin1(Name));
  C->addItems(Items);
  C->setAccessibleName(Accessible);
  C->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  return C;
}

QString Text(std::string_view Name) {
  return QString::fromUtf8(Name.data(), static_cast<qsizetype>(Name.size()));
}

void ExportCsv(QWidget* Owner, const QString& FileName, const QByteArray& Bytes) {
  QString File = AskSaveFile(Owner, QStringLiteral("Export CSV"), FileName + QStringLiteral(".csv"),
                             QStringLiteral("CSV files (*.csv);;All files (*)"));
  if (File.isEmpty()) return;
  // Only what follows the last dot of the file name counts: "offer" becomes "offer.csv",
  // "offer.txt" stays.
  if (QFileInfo(File).suffix().isEmpty()) File += QStringLiteral(".csv");
  const QString Problem = SaveFileSafely(File, Bytes);
  if (!Problem.isEmpty()) {
    ShowInformation(Owner, Problem);
    return;
  }
  FileSaved(File);
}

void Print(ChartPrinting& Printing, QWidget* Owner, const QString& FileName, const PageMaker& Prepare) {
  PrintJob Job;
  Job.DocName = FileName;
  Job.PdfName = FileName + QStringLiteral(".pdf");
  Job.Owner = Owner;
  // The handler keeps the bare pointer, so Owner must still exist whenever it is called.
  Job.OnError = [Owner](std::exception_ptr E) { ShowError(Owner, E); };
  Printing.ShowPreview(Job, Prepare);
}

void ShowError(QWidget* Owner, std::exception_ptr E) {
  // Rethrowing is how the type inside E is found; E must not be null. Exceptions outside
  // std::runtime_error get the general sentence.
  try {
    std::rethrow_exception(E);
  } catch (const std::runtime_error& Error) {
    ShowInformation(Owner, QString::fromUtf8(Error.what()));
  } catch (...) {
    ShowInformation(Owner, QStringLiteral("An unidentified error has occurred."));
  }
}

}  // namespace quorbel::parts
