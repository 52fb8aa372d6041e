// What the schedule, comparison and refinance windows build and do alike: their controls,
// the CSV export, printing through the program's preview and the box a failure shows.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <exception>
#include <string_view>

#include "report/chartprinting.h"

class QComboBox;
class QLabel;
class QPushButton;
class QWidget;

namespace quorbel::parts {

// A push button that Enter in a field does not press.
QPushButton* Button(QWidget* Parent, const char* Name, const QString& Text);
QLabel* Caption(QWidget* Parent, const char* Name, const QString& Text, QWidget* Buddy = nullptr);
// A figure worked out: bold, selectable, named for assistive technology by its caption.
QLabel* Value(QWidget* Parent, const char* Name, const QString& Accessible);
QComboBox* Choice(QWidget* Parent, const char* Name, const QStringList& Items, const QString& Accessible);
QString Text(std::string_view Name);

// "Export CSV...": asks where, offering FileName, adds ".csv" to a name without an ending
// and saves Bytes whole; a failure is told over Owner.
void ExportCsv(QWidget* Owner, const QString& FileName, const QByteArray& Bytes);
// Opens the preview of Prepare's pages over Owner; a print failure goes to ShowError.
void Print(ChartPrinting& Printing, QWidget* Owner, const QString& FileName, const PageMaker& Prepare);
// Tells the failure E in a box over Owner.
void ShowError(QWidget* Owner, std::exception_ptr E);

}  // namespace quorbel::parts
