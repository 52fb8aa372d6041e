#include "report/chartprinting.h"

#include <langinfo.h>

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPointer>
#include <QProgressDialog>
#include <QStandardPaths>
#include <cstdint>
#include <stdexcept>

#include "files/filesaver.h"
#include "report/frmpreview.h"
#include "widgets/msgpresenter.h"

namespace quorbel {

const char kNoPrintingText[] =
    "Printing is not available because the program's print module is missing or could not be loaded.";

QSizeF PaperSize96(const PrinterPort& Printer) {
  const QSizeF Points = Printer.PageLayout().fullRectPoints().size();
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

void PrintPages(PrinterPort& Printer, const PreparedPages& Pages) {
  if (!Printer.PrintsToPdf()) {
    DrawPages(Printer.Device(), Printer.Resolution(), Pages,
              QStringLiteral("The printer %1 cannot be started").arg(Printer.PrinterName()));
    return;
  }
  // The document is made in memory and saved whole, so that a file that cannot be written
  // says why and a failure leaves no half a file.
  QBuffer Bytes;
  Bytes.open(QIODevice::WriteOnly);
  {
    QPdfWriter Writer(&Bytes);
    Writer.setTitle(Printer.DocName());
    Writer.setCreator(Printer.Creator());
    Writer.setResolution(Printer.Resolution());
    Writer.setPageLayout(Printer.PageLayout());
    DrawPages(Writer, Writer.resolution(), Pages, QStringLiteral("The document cannot be made"));
  }
  const QString File = Printer.OutputFileName();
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

ChartPrinting::ChartPrinting(QWidget* Main) : MainWindow(Main) {
  ShowModal = [](TfrmPreview& Preview) { Preview.exec(); };
  FileQuestion = [](QWidget* Parent, const QString& Suggested) {
    return QFileDialog::getSaveFileName(Parent, QStringLiteral("Print to File"), Suggested,
                                        QStringLiteral("PDF files (*.pdf)"));
  };
  SetupDialog = [this](QWidget* Parent, QPrinter&) {
    FPrinter->Setup(Parent, QStringLiteral("Print Setup"));
  };
}

ChartPrinting::~ChartPrinting() { delete FPreview.data(); }

// Made at the first use: the printer loads the print module, and with it the print system
// and its list of printers, which start-up does not need. Without a system printer the
// chart goes to a PDF file on the locale's paper.
PrinterPort& ChartPrinting::Port() {
  if (!FPrinter) {
    QString Problem;
    const PrinterMaker Make = PrinterPortMaker(&Problem);
    if (!Make)
      throw EPrintError(
          QStringLiteral("%1\n\n%2").arg(QLatin1String(kNoPrintingText), Problem).toStdString());
    FPrinter.reset(Make(TQRPaymentChart::ReportTitle(), LocalePaperSize()));
  }
  return *FPrinter;
}

QPrinter& ChartPrinting::Printer() { return Port().Printer(); }

bool ChartPrinting::Ready(QWidget* Asking) {
  try {
    Port();
    return true;
  } catch (const EPrintError& Missing) {
    ShowInformation(Asking, QString::fromUtf8(Missing.what()));
    return false;
  }
}

// Made at the first use too: start-up shows no preview.
TfrmPreview& ChartPrinting::Preview() {
  if (!PreviewMade) {
    PreviewMade = true;
    FPreview = new TfrmPreview(MainWindow);
    FPreview->setModal(true);
    FPreview->SetPrintAction([this](const PreparedPages& Pages) { PrintPrepared(Pages); });
    if (ChartErrors) FPreview->SetErrorHandler(ChartErrors);
  }
  return *FPreview;
}
TQRPaymentChart& ChartPrinting::Chart() { return FChart; }

void ChartPrinting::SetErrorHandler(std::function<void(std::exception_ptr)> Handler) {
  ChartErrors = Handler;
  if (FPreview) FPreview->SetErrorHandler(std::move(Handler));
}

void ChartPrinting::SetShowModal(std::function<void(TfrmPreview&)> Show) { ShowModal = std::move(Show); }

void ChartPrinting::SetFileQuestion(std::function<QString(QWidget* Parent, const QString& Suggested)> Ask) {
  FileQuestion = std::move(Ask);
}

void ChartPrinting::SetSetupDialog(std::function<void(QWidget* Parent, QPrinter& Printer)> Dialog) {
  SetupDialog = std::move(Dialog);
}

void ChartPrinting::PrinterSetup() {
  if (!SetupDialog || !Ready(MainWindow)) return;
  PrinterPort& P = *FPrinter;
  // Without printers the dialog is the PDF printer's, and with no file chosen it would offer
  // one named after the print job ("of Results.pdf") or only a folder. It offers the file
  // printing suggests instead, and that file left as offered is no choice of the user's.
  const bool Pdf = P.PrintsToPdf() && P.OutputFileName().isEmpty();
  const QString Offered = Pdf ? SuggestedPdf() : QString();
  if (Pdf) P.SetOutputFileName(Offered);
  SetupDialog(MainWindow, P.Printer());
  if (Pdf && P.OutputFileName() == Offered) {
    P.SetOutputFileName(QString());  // which also turns the printer to the native format
    P.SetPrintsToPdf();
  }
}

void ChartPrinting::Print(const ChartSource& Source) {
  if (!Ready(MainWindow)) return;
  FPrinter->SetPageOrientation(QPageLayout::Portrait);
  FPrinter->SetDocName(TQRPaymentChart::ReportTitle());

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

void ChartPrinting::ShowPreview(const PrintJob& Job, const PageMaker& Prepare) {
  if (!Ready(Job.Owner ? Job.Owner : MainWindow)) return;
  FPrinter->SetPageOrientation(Job.Orientation);
  ShowPreview(Prepare(PaperSize96(*FPrinter)), Job);
}

void ChartPrinting::ShowPreview(const PreparedPages& Pages, const PrintJob& Job) {
  if (!Ready(Job.Owner ? Job.Owner : MainWindow)) return;
  FPrinter->SetPageOrientation(Job.Orientation);
  FPrinter->SetDocName(Job.DocName);
  Preview();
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
  const QString Chosen = FPrinter->OutputFileName();
  // From the printer setup, unless it could not be written.
  if (!Chosen.isEmpty() && Chosen != PdfGiven && Chosen != FailedPdfName) return Chosen;
  const auto Last = LastPdf.find(CurrentJob.DocName);
  if (Last != LastPdf.end() && Last->second != FailedPdfName) return Last->second;
  const QString Name =
      CurrentJob.PdfName.isEmpty() ? QStringLiteral("Payment Chart.pdf") : CurrentJob.PdfName;
  return QFileInfo(DefaultPdfName()).dir().filePath(Name);
}

void ChartPrinting::PrintPrepared(const PreparedPages& Pages) {
  if (Port().PrintsToPdf()) {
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
    FPrinter->SetOutputFileName(File);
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
