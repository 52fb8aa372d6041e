// The print and printer-setup commands: prepares the payment chart, shows it in the
// preview window and prints it from there on the program's one printer. Other reports
// (the amortization schedule) show their pages through the same preview and printer, each
// with one call. The printer comes from the print module (report/printerport.h), loaded
// at the first print or printer setup; without it these commands say so and do nothing.
#pragma once

#include <QPageLayout>
#include <QPageSize>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>

#include "report/chartsource.h"
#include "report/paymentchart.h"
#include "report/printerport.h"

class QPrinter;
class QWidget;

namespace quorbel {

class TfrmPreview;

// How the pages of one preview are printed.
struct PrintJob {
  QString DocName;  // the print job's name
  QString PdfName;  // the file offered for PDF output, in the documents folder, until one is chosen
  // The window the preview opens over and hands the focus back to; null: the main window.
  QWidget* Owner = nullptr;
  // Where a failure of printing goes; empty: the handler given to SetErrorHandler.
  std::function<void(std::exception_ptr)> OnError;
  // How the paper is turned for these pages.
  QPageLayout::Orientation Orientation = QPageLayout::Portrait;
};

// Makes the pages of a preview for a sheet of Paper (96 px per inch).
using PageMaker = std::function<PreparedPages(const QSizeF& Paper)>;

// What the print commands tell when the print module is missing or does not load.
extern const char kNoPrintingText[];

// A failure of printing told in words a user reads: the printer or the file, and why.
class EPrintError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Draws every prepared page on Printer, one sheet each, scaled from 96 px per inch to
// the printer's resolution; PDF output goes to its file through the file saver. Throws
// EPrintError when the printer cannot be started, a page cannot be begun or the file
// cannot be written.
void PrintPages(PrinterPort& Printer, const PreparedPages& Pages);

// The paper of the printer in 96 px per inch.
QSizeF PaperSize96(const PrinterPort& Printer);

// The paper the user's locale prints on (LC_PAPER: Letter in the United States and
// Canada, A4 in most other places).
QPageSize LocalePaperSize();

class ChartPrinting {
 public:
  explicit ChartPrinting(QWidget* MainWindow);
  ~ChartPrinting();
  ChartPrinting(const ChartPrinting&) = delete;
  ChartPrinting& operator=(const ChartPrinting&) = delete;

  // Prepares the chart from Source behind a "Preparing Page" progress window, shows the
  // preview modally and discards the pages when it closes.
  void Print(const ChartSource& Source);
  // The pages Prepare makes for the printer's paper turned as Job says, shown as below:
  // what a window's print command calls.
  void ShowPreview(const PrintJob& Job, const PageMaker& Prepare);
  // Shows prepared pages in the preview modally; printing from there follows Job. The
  // pages are the preview's until it closes.
  void ShowPreview(const PreparedPages& Pages, const PrintJob& Job);
  // The system's printer setup; the choice applies to later prints.
  void PrinterSetup();

  // The printer, made at the first call; throws EPrintError without the print module.
  PrinterPort& Port();
  // The printer itself, for code that links Qt Print Support (tests); as Port().
  QPrinter& Printer();
  TfrmPreview& Preview();
  TQRPaymentChart& Chart();
  // The pages of the run in progress; nullptr outside a run.
  const PreparedPages* Pages() const { return Current; }

  // Failures inside the modal preview go here.
  void SetErrorHandler(std::function<void(std::exception_ptr)> Handler);

  // Replaceable steps, so that tests and other front ends need no real dialog.
  // Shows the preview modally and returns when it closes (default: exec()).
  void SetShowModal(std::function<void(TfrmPreview&)> Show);
  // Asks where PDF output goes; an empty answer cancels the printing
  // (default: a save-file dialog).
  void SetFileQuestion(std::function<QString(QWidget* Parent, const QString& Suggested)> Ask);
  // Runs the printer setup on the printer (default: the system's print dialog, "Print Setup").
  void SetSetupDialog(std::function<void(QWidget* Parent, QPrinter& Printer)> Dialog);

  // The file name offered for PDF output: "Payment Chart.pdf" in the documents folder, or
  // in the home folder when there is no documents folder.
  static QString DefaultPdfName();

 private:
  void PrintPrepared(const PreparedPages& Pages);
  QString SuggestedPdf() const;
  // Makes the printer; false, once the user has been told over Asking, without the module.
  bool Ready(QWidget* Asking);

  QWidget* MainWindow;
  std::unique_ptr<PrinterPort> FPrinter;  // behind Port()
  TQRPaymentChart FChart;
  QPointer<TfrmPreview> FPreview;  // behind Preview(); may go with its parent window first
  bool PreviewMade = false;
  const PreparedPages* Current = nullptr;
  PrintJob CurrentJob;
  std::function<void(std::exception_ptr)> ChartErrors;
  // The file each document last went to, and the one we last gave the printer: any other
  // file name on the printer was chosen in the printer setup.
  std::map<QString, QString> LastPdf;
  QString PdfGiven;
  QString FailedPdfName;  // the last PDF file that could not be written
  std::function<void(TfrmPreview&)> ShowModal;
  std::function<QString(QWidget*, const QString&)> FileQuestion;
  std::function<void(QWidget*, QPrinter&)> SetupDialog;
};

}  // namespace quorbel
