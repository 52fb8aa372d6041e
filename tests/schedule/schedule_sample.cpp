// Shows the schedule window for looking at it: `schedule_sample shots DIR` opens the real
// main window in each mode with the schedule of its centre cell beside it and saves
// pictures of both (`charts`: with the chart page in front; `first`: the first mode only;
// `plain`: without its extras; `byyear`: the table by year; `plans`: bi-weekly with a
// rate change and an interest-only start; `short`: a loan of a few months; `costs`: with
// a home's price, taxes, insurance, dues, mortgage insurance, points and fees;
// `breakdown`: with their page in front; `showcosts`: the inputs scrolled to them; `right`: the table
// scrolled to its last columns; `dark`: on a dark palette;
// `keep`: left open for a minute); `schedule_sample pdf FILE` prints a schedule with extras to PDF (`plans`,
// `byyear` as above); `schedule_sample image FILE` saves its charts as a picture (`short`: of a loan of seven
// months); `schedule_sample loan FILE` opens a loan file and stays for two minutes to be tried by hand
// (`dark` as above).
#include <QApplication>
#include <QComboBox>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "main/frmmain.h"
#include "report/chartprinting.h"
#include "report/frmpreview.h"
#include "schedule/csvfile.h"
#include "schedule/frmschedule.h"
#include "schedule/schedulechart.h"
#include "tests/common/palettes.h"
#include "widgets/numedit.h"
#include "widgets/radiogroup.h"

using namespace quorbel;

namespace {

void Put(QLineEdit* Edit, const QString& Text) {
  Edit->setFocus();
  Edit->selectAll();
  QTest::keyClicks(Edit, Text);
  QTest::keyClick(Edit, Qt::Key_Tab);
}

template <typename T>
T* Find(const QWidget* W, const char* Name) {
  return W->findChild<T*>(QString::fromLatin1(Name));
}

void AddExtra(TfrmSchedule* W, const QString& Amount, const QString& From) {
  Put(Find<TNumEdit>(W, "edtExtra"), Amount);
  Put(Find<TFnpNumericEdit>(W, "edtExtraFrom"), From);
  W->btnExtraAddClick();
}

void AddLump(TfrmSchedule* W, const QString& Payment, const QString& Amount) {
  Put(Find<TFnpNumericEdit>(W, "edtLumpMonth"), Payment);
  Put(Find<TNumEdit>(W, "edtLumpAmount"), Amount);
  W->btnLumpAddClick();
}

// Bi-weekly, 10 % after five fixed years, the interest alone for a year, and a recast
// after each lump sum.
void Plans(TfrmSchedule* W) {
  auto* Plan = Find<QComboBox>(W, "cbFrequency");
  Plan->setCurrentIndex(2);
  W->cbFrequencyChange();
  Put(Find<TFnpNumericEdit>(W, "edtArmRate"), QStringLiteral("10"));
  W->btnArmSetClick();
  Put(Find<TFnpNumericEdit>(W, "edtInterestOnly"), QStringLiteral("26"));
  W->edtInterestOnlyExit();
  auto* Effect = Find<TRadioGroup>(W, "rgLumpEffect");
  Effect->SetItemIndex(1);
  W->rgLumpEffectClick();
}

// A home of 125,000.00 with 3,000.00 of tax and 1,200.00 of insurance a year, 50.00 of dues
// a month, mortgage insurance of 0.5 % until 78 %, a point and 1,500.00 of fees.
void Costs(TfrmSchedule* W) {
  // Typed into as a user does: the window has the keyboard.
  W->activateWindow();
  if (!QTest::qWaitForWindowActive(W)) qWarning("the schedule window did not become active");
  const auto Enter = [](QLineEdit* Edit, const QString& Text) {
    Edit->setFocus();
    Edit->selectAll();
    QTest::keyClicks(Edit, Text);
    QTest::keyClick(Edit, Qt::Key_Return);
  };
  Enter(Find<TNumEdit>(W, "edtHomePrice"), QStringLiteral("125000"));
  Enter(Find<TNumEdit>(W, "edtPropertyTax"), QStringLiteral("3000"));
  Enter(Find<TNumEdit>(W, "edtInsurance"), QStringLiteral("1200"));
  Enter(Find<TNumEdit>(W, "edtHoa"), QStringLiteral("50"));
  Enter(Find<TFnpNumericEdit>(W, "edtPmiRate"), QStringLiteral("0.5"));
  Enter(Find<TFnpNumericEdit>(W, "edtPoints"), QStringLiteral("1"));
  Enter(Find<TNumEdit>(W, "edtFees"), QStringLiteral("1500"));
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
  auto* Calculate = Main.findChild<TRadioGroup*>(QStringLiteral("rgCalculate"));

  if (Args.value(1) == QLatin1String("loan")) {
    Main.OpenLoanFile(Args.value(2));
    QTimer::singleShot(120000, &App, &QApplication::quit);
    return App.exec();
  }

  if (Args.value(1) == QLatin1String("image")) {
    if (Args.contains(QLatin1String("short")))
      Put(Find<TFnpNumericEdit>(&Main, "edtTerm"), QStringLiteral("7"));
    Main.ShowSchedule(kCentreColumn, kCentreRow);
    auto* W = Main.findChild<TfrmSchedule*>();
    if (Args.contains(QLatin1String("costs"))) Costs(W);
    if (!Args.contains(QLatin1String("short"))) AddExtra(W, QStringLiteral("100"), QStringLiteral("1"));
    const QString File = Args.value(2);
    SetSaveQuestion([File](QWidget*, const QString&, const QString&, const QString&) { return File; });
    W->btnSaveChartClick();
    return 0;
  }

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
    if (Args.contains(QLatin1String("byyear"))) {
      W->findChild<TRadioGroup*>(QStringLiteral("rgView"))->SetItemIndex(1);
      W->rgViewClick();
    }
    if (Args.contains(QLatin1String("plans"))) Plans(W);
    if (Args.contains(QLatin1String("costs"))) Costs(W);
    AddExtra(W, QStringLiteral("100"), QStringLiteral("1"));
    if (Args.contains(QLatin1String("plans"))) AddLump(W, QStringLiteral("12"), QStringLiteral("5000"));
    W->btnPrintClick();
    return 0;
  }

  const QString Out = Args.value(2, QStringLiteral("."));
  const int Modes = Args.contains(QLatin1String("first")) ? 1 : 4;
  for (int Mode = 0; Mode < Modes; ++Mode) {
    Calculate->SetItemIndex(Mode);
    Main.rgCalculateClick();
    if (Args.contains(QLatin1String("short"))) {
      Put(Find<TFnpNumericEdit>(&Main, "edtTerm"), QStringLiteral("7"));
    }
    Main.ShowSchedule(kCentreColumn, kCentreRow);
    auto* W = Main.findChild<TfrmSchedule*>();
    if (Mode == 0 && Args.contains(QLatin1String("plans"))) Plans(W);
    if (Mode == 0 && Args.contains(QLatin1String("costs"))) Costs(W);
    if (Mode == 0 && !Args.contains(QLatin1String("plain"))) {
      AddExtra(W, QStringLiteral("100"), QStringLiteral("1"));
      AddLump(W, QStringLiteral("12"), QStringLiteral("5000"));
    }
    if (Args.contains(QLatin1String("byyear"))) {
      W->findChild<TRadioGroup*>(QStringLiteral("rgView"))->SetItemIndex(1);
      W->rgViewClick();
    }
    if (Args.contains(QLatin1String("charts")))
      W->findChild<QTabWidget*>(QStringLiteral("tabPages"))->setCurrentIndex(1);
    if (Args.contains(QLatin1String("breakdown")))
      W->findChild<QTabWidget*>(QStringLiteral("tabPages"))->setCurrentIndex(2);
    // The inputs from their top, as the window opens.
    W->findChild<QTableView*>(QStringLiteral("grdSchedule"))->setFocus();
    W->findChild<QScrollArea*>(QStringLiteral("scrInputs"))->verticalScrollBar()->setValue(0);
    if (Args.contains(QLatin1String("right"))) {
      QCoreApplication::processEvents();
      auto* Table = W->findChild<QTableView*>(QStringLiteral("grdSchedule"));
      Table->horizontalScrollBar()->setValue(Table->horizontalScrollBar()->maximum());
    }
    if (Args.contains(QLatin1String("showcosts"))) {
      QCoreApplication::processEvents();
      auto* Inputs = W->findChild<QScrollArea*>(QStringLiteral("scrInputs"));
      Inputs->verticalScrollBar()->setValue(W->findChild<QWidget*>(QStringLiteral("grpCosts"))->y());
    }
    if (!QTest::qWaitForWindowExposed(W)) return 1;
    QTest::qWait(300);
    Main.grab().save(Out + QStringLiteral("/main%1.png").arg(Mode));
    W->grab().save(Out + QStringLiteral("/schedule%1.png").arg(Mode));
    if (!Args.contains(QLatin1String("keep"))) delete W;
  }
  if (Args.contains(QLatin1String("keep"))) QTimer::singleShot(60000, &App, &QApplication::quit);
  return Args.contains(QLatin1String("keep")) ? App.exec() : 0;
}
