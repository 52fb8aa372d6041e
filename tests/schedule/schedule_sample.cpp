// Shows the schedule window for looking at it: `schedule_sample shots DIR` opens the real
// main window in each mode with the schedule of its centre cell beside it and saves
// pictures of both (`charts`: with the chart page in front; `first`: the first mode only;
// `plain`: without its extras); `schedule_sample pdf FILE` prints a schedule with extras
// to PDF.
#include <QApplication>
#include <QPrinter>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "main/frmmain.h"
#include "report/chartprinting.h"
#include "report/frmpreview.h"
#include "schedule/frmschedule.h"
#include "schedule/schedulechart.h"
#include "widgets/numedit.h"
#include "widgets/radiogroup.h"

using namespace quorbel;

namespace {

void Type(QLineEdit* Edit, const QString& Text) {
  Edit->setFocus();
  Edit->selectAll();
  QTest::keyClicks(Edit, Text);
  QTest::keyClick(Edit, Qt::Key_Tab);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication App(argc, argv);
  UseScheduleCharts(MakeScheduleChart);
  const QStringList Args = App.arguments();
  QTemporaryDir Dir;
  TfrmMain Main(Dir.path());
  Main.show();
  if (!QTest::qWaitForWindowExposed(&Main)) return 1;
  auto* Calculate = Main.findChild<TRadioGroup*>(QStringLiteral("rgCalculate"));

  if (Args.value(1) == QLatin1String("pdf")) {
    ChartPrinting& P = Main.Printing();
    P.Printer().setOutputFormat(QPrinter::PdfFormat);
    const QString File = Args.value(2);
    P.SetFileQuestion([File](QWidget*, const QString&) { return File; });
    P.SetShowModal([](TfrmPreview& Preview) {
      QTimer::singleShot(0, &Preview, [&Preview] { Preview.bbPrintClick(); });
      Preview.exec();
    });
    Main.ShowSchedule(kCentreColumn, kCentreRow);
    auto* W = Main.findChild<TfrmSchedule*>();
    Type(W->findChild<TNumEdit*>(QStringLiteral("edtExtra")), QStringLiteral("100"));
    W->btnPrintClick();
    return 0;
  }

  const QString Out = Args.value(2, QStringLiteral("."));
  const int Modes = Args.contains(QLatin1String("first")) ? 1 : 4;
  for (int Mode = 0; Mode < Modes; ++Mode) {
    Calculate->SetItemIndex(Mode);
    Main.rgCalculateClick();
    Main.ShowSchedule(kCentreColumn, kCentreRow);
    auto* W = Main.findChild<TfrmSchedule*>();
    if (Mode == 0 && !Args.contains(QLatin1String("plain"))) {
      W->findChild<TNumEdit*>(QStringLiteral("edtExtra"))->SetValue(100);
      W->edtExtraExit();
      W->findChild<TFnpNumericEdit*>(QStringLiteral("edtLumpMonth"))->SetValue(12);
      W->findChild<TNumEdit*>(QStringLiteral("edtLumpAmount"))->SetValue(5000);
      W->btnLumpAddClick();
    }
    if (Args.contains(QLatin1String("byyear"))) {
      W->findChild<TRadioGroup*>(QStringLiteral("rgView"))->SetItemIndex(1);
      W->rgViewClick();
    }
    if (Args.contains(QLatin1String("charts")))
      W->findChild<QTabWidget*>(QStringLiteral("tabPages"))->setCurrentIndex(1);
    if (!QTest::qWaitForWindowExposed(W)) return 1;
    QTest::qWait(300);
    Main.grab().save(Out + QStringLiteral("/main%1.png").arg(Mode));
    W->grab().save(Out + QStringLiteral("/schedule%1.png").arg(Mode));
    if (!Args.contains(QLatin1String("keep"))) delete W;
  }
  if (Args.contains(QLatin1String("keep"))) QTimer::singleShot(60000, &App, &QApplication::quit);
  return Args.contains(QLatin1String("keep")) ? App.exec() : 0;
}
