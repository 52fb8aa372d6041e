// The program's printer as the program sees it. The printer itself (Qt Print Support and
// the print system behind it) is a module of its own, quorbel_print.so, loaded at the
// first print or printer setup, so the program starts without those libraries. This
// header and those it names are the module's interface: its id changes with them
// (widgets/module.h).
#pragma once

#include <QPageLayout>
#include <QPageSize>
#include <QString>
#include <QStringList>

class QPagedPaintDevice;
class QPrinter;
class QWidget;

namespace quorbel {

class PrinterPort {
 public:
  virtual ~PrinterPort() = default;

  // The printer itself, for code that links Qt Print Support (tests).
  virtual QPrinter& Printer() = 0;
  // What the pages are drawn on, at Resolution() dots per inch.
  virtual QPagedPaintDevice& Device() = 0;
  virtual int Resolution() const = 0;
  virtual QString PrinterName() const = 0;
  virtual QString DocName() const = 0;
  virtual void SetDocName(const QString& Name) = 0;
  virtual QString Creator() const = 0;
  virtual QPageLayout PageLayout() const = 0;
  virtual void SetPageOrientation(QPageLayout::Orientation Orientation) = 0;
  // PDF output to OutputFileName() in place of a system printer.
  virtual bool PrintsToPdf() const = 0;
  virtual void SetPrintsToPdf() = 0;
  virtual QString OutputFileName() const = 0;
  // An empty name also turns the printer back to the system's printer.
  virtual void SetOutputFileName(const QString& File) = 0;
  // The system's print dialog titled Title, choosing the printer and paper only (its
  // button reads "OK": nothing is printed from it); returns when it closes.
  virtual void Setup(QWidget* Parent, const QString& Title) = 0;
};

// Makes the printer: high resolution, the whole sheet, no margins, DocName as the job's
// name. Without any system printer it prints to PDF; on Paper there, or where the system
// has no default printer to give its own.
using PrinterMaker = PrinterPort* (*)(const QString& DocName, const QPageSize& Paper);

// What the program takes of the module.
struct PrintModule {
  PrinterMaker Make = nullptr;
};

inline constexpr char kPrintModuleFile[] = "quorbel_print.so";

// The maker of the printer: the one put in place by UsePrinters, else the module's, loaded
// at the first call from beside the program or, for an installed copy, from its library
// folder. None when the module is missing or does not load; Problem (when given) then says
// why.
PrinterMaker PrinterPortMaker(QString* Problem = nullptr);
// Makes the printer with Maker from now on (none: no printing) and never looks for the
// module; for programs that link the printer themselves, and tests.
void UsePrinters(PrinterMaker Maker);
// The module's maker from the first of Folders that holds the module; none, with Problem
// saying why, when none does, it does not load or it was built for another interface.
PrinterMaker LoadPrintModule(const QStringList& Folders, QString* Problem);

}  // namespace quorbel
