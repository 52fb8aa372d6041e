#include "report/chartprinting.h"

#include <langinfo.h>

#include <QApplication>
#include <QBuffer>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QPushButton>
#include <QStandardPaths>
#include <cstdint>
#include <stdexcept>

#include "files/filesaver.h"
#include "report/frmpreview.h"

namespace quorbel {

QSizeF PaperSize96(const QPrinter& Printer) {
  const QSizeF Points = Printer.pageLayout().fullRectPoints().size();
  return Points * (96.0 / 72.0);
}

namespace {

// Every page on Device, at Resolution dots per inch.
void DrawPages(QPagedPaintDevice& Device, int Resolution, const PreparedPages& Pages, const QString& Cannot) {
  QPainter Painter;
  if (!Painter.begin(&Device)) throw EPrintError(Cannot.toStdString());
  Painter.setRenderHint(QPainter::Antialiasing);
  Painter.setRenderHint(QPainter::TextAntialiasing);
  const double Scale = Resolution / 96.0;
  for (int i = 0; i < Pages.Count(); ++i) {
    if (i > 0 && !Device.newPage()) {
      Painter.end();
      throw EPrintError("The printer cannot start a new page");
    }
    DrawPage(Painter, Pages, i, Scale);
  }
  if (!Painter.end()) throw EPrintError("Printing failed");
}

}  // namespace

void PrintPages(QPrinter& Printer, const PreparedPages& Pages) {
  if (Printer.outputFormat() != QPrinter::PdfFormat) {
    DrawPages(Printer, Printer.resolution(), Pages,
              QStringLiteral("The printer %1 cannot be started").arg(Printer.printerName()));
    return;
  }
  // The document is made in memory and saved whole, so that a file that cannot be written
  // says why and a failure leaves no half a file.
  QBuffer Bytes;
  Bytes.open(QIODevice::WriteOnly);
  {
    QPdfWriter Writer(&Bytes);
    Writer.setTitle(Printer.docName());
    Writer.setCreator(Printer.creator());
    Writer.setResolution(Printer.resolution());
    Writer.setPageLayout(Printer.pageLayout());
    DrawPages(Writer, Writer.resolution(), Pages, QStringLiteral("The document cannot be made"));
  }
  const QString File = Printer.outputFileName();
  const QString Why = SaveFile(File, Bytes.data());
  if (!Why.isEmpty())
    throw EPrintError(
        QStringLiteral("Unable to write to %1: %2").arg(QDir::toNativeSeparators(File), Why).toStdString());
}

QPageSize LocalePaperSize() {
#ifdef __GLIBC__
  // glibc gives the paper's millimetres as numbers in place of texts.
  const auto Width = static_cast<int>(reinterpret_cast<intptr_t>(nl_langinfo(_NL_PAPER_WIDTH)));
  const auto Height = static_cast<int>(reinterpret_cast<intptr_t>(nl_langinfo(_NL_PAPER_HEIGHT)));
  if (Width > 0 && Height > 0) {
    const QSizeF Millimetres(Width, Height);
    const QPageSize::PageSizeId Id = QPageSize::id(Millimetres, QPageSize::Millimeter, QPageSize::FuzzyMatch);
    return Id != QPageSize::Custom ? QPageSize(Id) : QPageSize(Millimetres, QPageSize::Millimeter);
  }
#endif
  return QPageSize(QLocale::system().measurementSystem() == QLocale::ImperialUSSystem ? QPageSize::Letter
                                                                                      : QPageSize::A4);
}

QString ChartPrinting::DefaultPdfName() {
  // A documents folder that is named but not there would leave the file dialog in the
  // working folder.
  QString Folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (Folder.isEmpty() || !QFileInfo(Folder).isDir()) Folder = QDir::homePath();
  return QDir(Folder).filePath(QStringLiteral("Payment Chart.pdf"));
}

ChartPrinting::ChartPrinting(QWidget* Main) : MainWindow(Main), FPreview(new TfrmPreview(Main)) {
  FPreview->setModal(true);
  FPreview->SetPrintAction([this](const PreparedPages& Pages) { PrintPrepared(Pages); });

  ShowModal = [](TfrmPreview& Preview) { Preview.exec(); };
  FileQuestion = [](QWidget* Parent, const QString& Suggested) {
    return QFileDialog::getSaveFileName(Parent, QStringLiteral("Print to File"), Suggested,
                                        QStringLiteral("PDF files (*.pdf)"));
  };
  SetupDialog = [](QWidget* Parent, QPrinter& Printer) {
    QPrintDialog Dialog(&Printer, Parent);
    Dialog.setWindowTitle(QStringLiteral("Print Setup"));
    Dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    Dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    Dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    Dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    // It only chooses the printer and paper here; nothing is printed from it.
    if (auto* Buttons = Dialog.findChild<QDialogButtonBox*>())
      if (QPushButton* Ok = Buttons->button(QDialogButtonBox::Ok)) Ok->setText(QStringLiteral("OK"));
    Dialog.exec();
  };
}

ChartPrinting::~ChartPrinting() { delete FPreview.data(); }

// Made at the first use: the printer loads the print system and asks it for its printers,
// which start-up does not need.
QPrinter& ChartPrinting::Printer() {
  if (!FPrinter) {
    FPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    FPrinter->setDocName(TQRPaymentChart::ReportTitle());
    FPrinter->setFullPage(true);
    FPrinter->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    // Without any system printer the chart goes to a PDF file, on the locale's paper, as
    // it does where no default printer gives its own.
    if (QPrinterInfo::availablePrinters().isEmpty()) FPrinter->setOutputFormat(QPrinter::PdfFormat);
    if (FPrinter->outputFormat() == QPrinter::PdfFormat || QPrinterInfo::defaultPrinter().isNull())
      FPrinter->setPageSize(LocalePaperSize());
  }
  return *FPrinter;
}
TfrmPreview& ChartPrinting::Preview() { return *FPreview; }
TQRPaymentChart& ChartPrinting::Chart() { return FChart; }

void ChartPrinting::SetErrorHandler(std::function<void(std::exception_ptr)> Handler) {
  ChartErrors = Handler;
  FPreview->SetErrorHandler(std::move(Handler));
}

void ChartPrinting::SetShowModal(std::function<void(TfrmPreview&)> Show) { ShowModal = std::move(Show); }

void ChartPrinting::SetFileQuestion(std::function<QString(QWidget* Parent, const QString& Suggested)> Ask) {
  FileQuestion = std::move(Ask);
}

void ChartPrinting::SetSetupDialog(std::function<void(QWidget* Parent, QPrinter& Printer)> Dialog) {
  SetupDialog = std::move(Dialog);
}

void ChartPrinting::PrinterSetup() {
  if (!SetupDialog) return;
  QPrinter& P = Printer();
  // Without printers the dialog is the PDF printer's, and with no file chosen it would offer
  // one named after the print job ("of Results.pdf") or only a folder. It offers the file
  // printing suggests instead, and that file left as offered is no choice of the user's.
  const bool Pdf = P.outputFormat() == QPrinter::PdfFormat && P.outputFileName().isEmpty();
  const QString Offered = Pdf ? SuggestedPdf() : QString();
  if (Pdf) P.setOutputFileName(Offered);
  SetupDialog(MainWindow, P);
  if (Pdf && P.outputFileName() == Offered) {
    P.setOutputFileName(QString());  // which also turns the printer to the native format
    P.setOutputFormat(QPrinter::PdfFormat);
  }
}

void ChartPrinting::Print(const ChartSource& Source) {
  Printer().setPageOrientation(QPageLayout::Portrait);
  FPrinter->setDocName(TQRPaymentChart::ReportTitle());

  PreparedPages Prepared;
  {
    QProgressDialog Progress(MainWindow);
    Progress.setWindowTitle(QStringLiteral("Preparing Page"));
    Progress.setCancelButton(nullptr);
    Progress.setRange(0, 0);
    Progress.setMinimumDuration(0);
    Progress.setWindowModality(Qt::ApplicationModal);
    Progress.show();
    Prepared =
        FChart.Prepare(Source, PaperSize96(*FPrinter), QDateTime::currentDateTime(), [&Progress](int Page) {
          Progress.setLabelText(
              QStringLiteral("Preparing page %1 %2").arg(Page).arg(TQRPaymentChart::ReportTitle()));
        });
  }
  PrintJob Job;
  Job.DocName = TQRPaymentChart::ReportTitle();
  Job.PdfName = QStringLiteral("Payment Chart.pdf");
  ShowPreview(Prepared, Job);
}

void ChartPrinting::ShowPreview(const PreparedPages& Pages, const PrintJob& Job) {
  Printer().setDocName(Job.DocName);
  // The pages, the owner and the error handler are this preview's only.
  struct Discard {
    ChartPrinting& Owner;
    ~Discard() {
      Owner.FPreview->SetPages(nullptr);
      Owner.Current = nullptr;
      if (Owner.FPreview->parentWidget() != Owner.MainWindow)
        Owner.FPreview->setParent(Owner.MainWindow, Owner.FPreview->windowFlags());
      if (Owner.CurrentJob.OnError) Owner.FPreview->SetErrorHandler(Owner.ChartErrors);
      Owner.CurrentJob = PrintJob();
    }
  } Discard{*this};
  CurrentJob = Job;
  if (Job.Owner && Job.Owner != FPreview->parentWidget())
    FPreview->setParent(Job.Owner, FPreview->windowFlags());
  if (Job.OnError) FPreview->SetErrorHandler(Job.OnError);
  Current = &Pages;
  FPreview->SetPages(&Pages);
  if (ShowModal) ShowModal(*FPreview);
}

QString ChartPrinting::SuggestedPdf() const {
  const QString Chosen = FPrinter->outputFileName();
  // From the printer setup, unless it could not be written.
  if (!Chosen.isEmpty() && Chosen != PdfGiven && Chosen != FailedPdfName) return Chosen;
  const auto Last = LastPdf.find(CurrentJob.DocName);
  if (Last != LastPdf.end() && Last->second != FailedPdfName) return Last->second;
  const QString Name =
      CurrentJob.PdfName.isEmpty() ? QStringLiteral("Payment Chart.pdf") : CurrentJob.PdfName;
  return QFileInfo(DefaultPdfName()).dir().filePath(Name);
}

void ChartPrinting::PrintPrepared(const PreparedPages& Pages) {
  if (Printer().outputFormat() == QPrinter::PdfFormat) {
    const QString Suggested = SuggestedPdf();
    QString File;
    if (FileQuestion) {
      // The question is not part of the busy time.
      QApplication::setOverrideCursor(Qt::ArrowCursor);
      try {
        File = FileQuestion(FPreview, Suggested);
      } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
      }
      QApplication::restoreOverrideCursor();
    }
    if (File.isEmpty()) throw EPrintCancelled();
    FPrinter->setOutputFileName(File);
    PdfGiven = File;
    try {
      PrintPages(*FPrinter, Pages);
    } catch (...) {
      // A file that could not be written is not offered again (in a folder such as /proc
      // it would even stall the file dialog).
      FailedPdfName = File;
      LastPdf.erase(CurrentJob.DocName);
      throw;
    }
    FailedPdfName.clear();
    LastPdf[CurrentJob.DocName] = File;
    return;
  }
  PrintPages(*FPrinter, Pages);
}

}  // namespace quorbel
