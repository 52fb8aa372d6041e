// Shows the comparison and the refinance windows for looking at them: three mortgages of
// one home side by side (30 years at 6.5 %, 30 years at 6 % with a point and a half and
// fees, 15 years at 5.75 %), and a refinance of the first. `compare_sample shots DIR`
// saves pictures of both windows; `dark`: on a dark palette; `keep`: left open for a
// minute (the comparison at the top left of a screen of 2000 x 1400 or more, the refinance
// under it); `compare_sample pdf FILE` prints the comparison to PDF.
#include <QApplication>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "compare/comparehub.h"
#include "compare/frmcompare.h"
#include "compare/frmrefinance.h"
#include "main/frmmain.h"
#include "report/chartprinting.h"
#include "report/frmpreview.h"
#include "schedule/frmschedule.h"
#include "schedule/schedulechart.h"
#include "tests/common/palettes.h"
#include "widgets/numedit.h"

using namespace quorbel;

namespace {

ScheduleSetup Mortgage(double Rate, int Months, double Points, int64_t FeesCents) {
  ScheduleSetup S;
  S.LoanCents = 30000000;
  S.AnnualRate = Rate;
  S.TermMonths = Months;
  S.MonthlyPaymentCents =
      LevelPaymentCents(S.LoanCents, Rate, Months, PaymentFrequency::Monthly, Compounding::EachPayment);
  S.FirstPayment = QDate(2026, 6, 1);
  S.Costs.HomePriceCents = 37500000;
  S.Costs.PropertyTaxCentsPerYear = 450000;
  S.Costs.InsuranceCentsPerYear = 150000;
  S.Costs.PmiPercentPerYear = 0.5;
  S.Costs.PointsPercent = Points;
  S.Costs.FeesCents = FeesCents;
  return S;
}

void Put(QLineEdit* Edit, const QString& Text) {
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
  if (Args.contains(QLatin1String("dark"))) QApplication::setPalette(testing::DarkPalette());
  QTemporaryDir Dir;
  TfrmMain Main(Dir.path());
  Main.show();
  if (!QTest::qWaitForWindowExposed(&Main)) return 1;
  TCompareHub& Hub = Main.Comparisons();
  TfrmSchedule* A = Hub.OpenSchedule(Mortgage(6.5, 360, 0, 150000));
  Hub.OpenSchedule(Mortgage(6.0, 360, 1.5, 250000));
  Hub.OpenSchedule(Mortgage(5.75, 180, 0, 150000));
  TfrmCompare* C = Hub.OpenComparison();

  if (Args.value(1) == QLatin1String("pdf")) {
    ChartPrinting& P = Main.Printing();
    P.Printer().setOutputFormat(QPrinter::PdfFormat);
    const QString File = Args.value(2);
    P.SetFileQuestion([File](QWidget*, const QString&) { return File; });
    P.SetShowModal([](TfrmPreview& Preview) {
      QTimer::singleShot(0, &Preview, [&Preview] { Preview.bbPrintClick(); });
      Preview.exec();
    });
    C->btnPrintClick();
    return 0;
  }

  TfrmRefinance* R = Hub.Refinance(*A);
  R->activateWindow();
  if (!QTest::qWaitForWindowActive(R)) return 1;
  Put(R->findChild<TFnpNumericEdit*>(QStringLiteral("edtFromPayment")), QStringLiteral("37"));
  Put(R->findChild<TFnpNumericEdit*>(QStringLiteral("edtNewRate")), QStringLiteral("5.25"));
  Put(R->findChild<TFnpNumericEdit*>(QStringLiteral("edtPoints")), QStringLiteral("1"));
  Put(R->findChild<TNumEdit*>(QStringLiteral("edtFees")), QStringLiteral("3000"));
  // Side by side on a large screen, for pictures of the real windows: the comparison at
  // the top left, the refinance under it, the others to the right.
  Main.move(1200, 0);
  for (TfrmSchedule* S : Hub.Schedules()) S->move(1200, 500);
  C->move(0, 0);
  R->move(0, C->frameGeometry().height() + 10);
  R->raise();
  C->raise();
  C->activateWindow();
  if (!QTest::qWaitForWindowExposed(C) || !QTest::qWaitForWindowExposed(R)) return 1;
  QTest::qWait(300);
  if (Args.value(1) == QLatin1String("shots")) {
    const QString Out = Args.value(2, QStringLiteral("."));
    C->grab().save(Out + QStringLiteral("/compare.png"));
    R->grab().save(Out + QStringLiteral("/refinance.png"));
  }
  if (Args.contains(QLatin1String("keep"))) {
    QTimer::singleShot(60000, &App, &QApplication::quit);
    return App.exec();
  }
  return 0;
}
