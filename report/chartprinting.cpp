#include "report/chartprinting.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QPageLayout>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QPushButton>
#include <QStandardPaths>
#include <stdexcept>

#include "report/frmpreview.h"

namespace quorbel {

QSizeF PaperSize96(const QPrinter& Printer) {
  const QSizeF Points = Printer.pageLayout().fullRectPoints().size();
  return Points * (96.0 / 72.0);
}

void PrintPages(QPrinter& Printer, const PreparedPages& Pages) {
  QPainter Painter;
  if (!Painter.begin(&Printer)) {
    if (Printer.outputFormat() == QPrinter::PdfFormat)
      throw std::runtime_error("Cannot write the file " + Printer.outputFileName().toStdString());
    throw std::runtime_error("The printer " + Printer.printerName().toStdString() + " cannot be started");
  }
  Painter.setRenderHint(QPainter::Antialiasing);
  Painter.setRenderHint(QPainter::TextAntialiasing);
  const double Scale = Printer.resolution() / 96.0;
  for (int i = 0; i < Pages.Count(); ++i) {
    if (i > 0 && !Printer.newPage()) {
      Painter.end();
      throw std::runtime_error("The printer cannot start a new page");
    }
    DrawPage(Painter, Pages, i, Scale);
  }
  if (!Painter.end()) throw std::runtime_error("Printing failed");
}

QString ChartPrinting::DefaultPdfName() {
  QString Folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (Folder.isEmpty()) Folder = QDir::homePath();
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
    // Without any system printer the chart goes to a PDF file.
    if (QPrinterInfo::availablePrinters().isEmpty()) FPrinter->setOutputFormat(QPrinter::PdfFormat);
  }
  return *FPrinter;
}
TfrmPreview& ChartPrinting::Preview() { return *FPreview; }
TQRPaymentChart& ChartPrinting::Chart() { return FChart; }

void ChartPrinting::SetErrorHandler(std::function<void(std::exception_ptr)> Handler) {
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
  if (SetupDialog) SetupDialog(MainWindow, Printer());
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

  // The pages live for this preview only.
  struct Discard {
    ChartPrinting& Owner;
    ~Discard() {
      Owner.FPreview->SetPages(nullptr);
      Owner.Current = nullptr;
    }
  } Discard{*this};
  Current = &Prepared;
  FPreview->SetPages(&Prepared);
  if (ShowModal) ShowModal(*FPreview);
}

void ChartPrinting::PrintPrepared(const PreparedPages& Pages) {
  if (Printer().outputFormat() == QPrinter::PdfFormat) {
    const QString Suggested =
        FPrinter->outputFileName().isEmpty() ? DefaultPdfName() : FPrinter->outputFileName();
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
  }
  PrintPages(*FPrinter, Pages);
}

}  // namespace quorbel
