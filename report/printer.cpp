/*
 * Puts one QPrinter behind the PrinterPort interface. The constructor settles the job name, the
 * margins and whether output goes to a system printer or to PDF; after that most methods pass
 * straight through to the same QPrinter. The setup dialog works on that object too, so what the
 * user picks there shows in later calls.
 */
#include "report/printer.h"

#include <QDialogButtonBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>

namespace quorbel {
namespace {

class SystemPrinter : public PrinterPort {
 public:
  SystemPrinter(const QString& DocName, const QPageSize& Paper) : P(QPrinter::HighResolution) {
    P.setDocName(DocName);
    P.setFullPage(true);
    // Full page mode is set first, because in it zero margins are not held to the printer's own
    // minimum.
    P.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    // Asking for the printers loads the print system's plugin and asks it (CUPS): only here,
    // at the first print, never at start.
    if (QPrinterInfo::availablePrinters().isEmpty()) P.setOutputFormat(QPrinter::PdfFormat);
    // A default printer keeps its own paper size; Paper is used only for PDF or when no default
    // exists.
    if (P.outputFormat() == QPrinter::PdfFormat || QPrinterInfo::defaultPrinter().isNull())
      P.setPageSize(Paper);
  }

  QPrinter& Printer() override { return P; }
  QPagedPaintDevice& Device() override { return P; }
  int Resolution() const override { return P.resolution(); }
  QString PrinterName() const override { return P.printerName(); }
  QString DocName() const override { return P.docName(); }
  void SetDocName(const QString& Name) override { P.setDocName(Name); }
  QString Creator() const override { return P.creator(); }
  QPageLayout PageLayout() const override { return P.pageLayout(); }
  void SetPageOrientation(QPageLayout::Orientation Orientation) override {
    P.setPageOrientation(Orientation);
  }
  bool PrintsToPdf() const override { return P.outputFormat() == QPrinter::PdfFormat; }
  void SetPrintsToPdf() override { P.setOutputFormat(QPrinter::PdfFormat); }
  QString OutputFileName() const override { return P.outputFileName(); }
  void SetOutputFileName(const QString& File) override { P.setOutputFileName(File); }

  void Setup(QWidget* Parent, const QString& Title) override {
    QPrintDialog Dialog(&P, Parent);
    Dialog.setWindowTitle(Title);
    Dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    Dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    Dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    Dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    // Either lookup may find nothing, and then the button keeps its text.
    if (auto* Buttons = Dialog.findChild<QDialogButtonBox*>())
      if (QPushButton* Ok = Buttons->button(QDialogButtonBox::Ok)) Ok->setText(QStringLiteral("OK"));
    Dialog.exec();
  }

 private:
  QPrinter P;
};

}  // namespace

// The caller owns the new printer and must delete it.
PrinterPort* MakePrinter(const QString& DocName, const QPageSize& Paper) {
  return new SystemPrinter(DocName, Paper);
}

}  // namespace quorbel
