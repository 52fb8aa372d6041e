// The print and printer-setup commands: prepares the payment chart, shows it in the
// preview window and prints it from there on the program's one printer. Other reports
// (the amortization schedule) show their pages through the same preview and printer.
#pragma once

#include <QPageSize>
#include <QPointer>
#include <QString>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>

#include "report/chartsource.h"
#include "report/paymentchart.h"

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
};

// A failure of printing told in words a user reads: the printer or the file, and why.
class EPrintError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Draws every prepared page on Printer, one sheet each, scaled from 96 px per inch to
// the printer's resolution; PDF output goes to its file through the file saver. Throws
// EPrintError when the printer cannot be started, a page cannot be begun or the file
// cannot be written.
void PrintPages(QPrinter& Printer, const PreparedPages& Pages);

// The paper of the printer in 96 px per inch.
QSizeF PaperSize96(const QPrinter& Printer);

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
  // Shows prepared pages in the preview modally; printing from there follows Job. The
  // pages are the preview's until it closes.
  void ShowPreview(const PreparedPages& Pages, const PrintJob& Job);
  // The system's printer setup; the choice applies to later prints.
  void PrinterSetup();

  QPrinter& Printer();  // made at the first call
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
  // Runs the printer setup on the printer (default: the system's print dialog).
  void SetSetupDialog(std::function<void(QWidget* Parent, QPrinter& Printer)> Dialog);

  // The file name offered for PDF output: "Payment Chart.pdf" in the documents folder, or
  // in the home folder when there is no documents folder.
  static QString DefaultPdfName();

 private:
  void PrintPrepared(const PreparedPages& Pages);
  QString SuggestedPdf() const;

  QWidget* MainWindow;
  std::unique_ptr<QPrinter> FPrinter;  // behind Printer()
  TQRPaymentChart FChart;
  QPointer<TfrmPreview> FPreview;  // may go with its parent window first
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
