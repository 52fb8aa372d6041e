// Renders the payment chart for looking at it: `chart_sample pdf DIR [a4]` writes one PDF
// per mode; `chart_sample preview [zoomout|zoomin] [pages] [dark]` shows the preview window,
// in a dark desktop palette with dark.
#include <QApplication>
#include <QPageSize>
#include <QPrinter>
#include <QTimer>

#include "report/chartprinting.h"
#include "report/frmpreview.h"
#include "tests/common/palettes.h"
#include "tests/report/fake_window.h"

using namespace quorbel;

// The first argument picks the way: pdf sends the four modes through the whole print path,
// anything else shows a preview built by hand. Both calculate first, as the chart reads its texts
// from Window.
int main(int argc, char** argv) {
  QApplication App(argc, argv);
  const QStringList Args = App.arguments();
  if (Args.contains("dark")) QApplication::setPalette(testing::DarkPalette());
  testing::FakeWindow Window;
  ChartPrinting Printing(nullptr);
  Printing.Printer().setOutputFormat(QPrinter::PdfFormat);
  if (Args.contains("a4"))
    Printing.Printer().setPageSize(QPageSize(QPageSize::A4));
  else
    Printing.Printer().setPageSize(QPageSize(QPageSize::Letter));

  if (Args.value(1) == "pdf") {
    for (int Mode = 0; Mode < 4; ++Mode) {
      Window.Mode = Mode;
      Window.Calculate();
      const QString File = Args.value(2) + QStringLiteral("/mode%1.pdf").arg(Mode);
      // Answers the question for a file name, so no dialog opens.
      Printing.SetFileQuestion([File](QWidget*, const QString&) { return File; });
      Printing.SetShowModal([](TfrmPreview& Preview) {
        // Queued before exec, so the click comes inside the modal loop. A successful print closes
        // the preview, and exec returns.
        QTimer::singleShot(0, &Preview, [&Preview] { Preview.bbPrintClick(); });
        Preview.exec();
      });
      Printing.Print(Window);
    }
    return 0;
  }

  Window.Calculate();
  TQRPaymentChart Chart;
  PreparedPages Pages = Chart.Prepare(Window, PaperSize96(Printing.Port()), QDateTime::currentDateTime());
  // Replaces the pages before the preview gets a pointer to them. At 450 high the chart takes
  // three pages instead of one, so there is a next page to go to below.
  if (Args.contains("pages")) Pages = Chart.Prepare(Window, {816, 450}, QDateTime::currentDateTime());
  TfrmPreview& Preview = Printing.Preview();
  Preview.SetPages(&Pages);
  Preview.show();
  if (Args.contains("zoomout")) Preview.bbZoomOutClick();
  if (Args.contains("zoomin")) Preview.bbZoomInClick();
  if (Args.contains("pages")) Preview.bbNextClick();
  QTimer::singleShot(8000, &App, &QApplication::quit);
  return App.exec();
}
