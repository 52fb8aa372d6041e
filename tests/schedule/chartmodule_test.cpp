// The charts as the program gets them: from their module, or, when it is missing or does
// not load, a chart page that says so in a window that otherwise works.
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include "engine/schedule.h"
#include "schedule/chartpage.h"
#include "schedule/frmschedule.h"
#include "tests/schedule/children.h"
#include "widgets/msgpresenter.h"
#include "widgets/numedit.h"

using namespace quorbel;
using quorbel::testing::Child;
using quorbel::testing::kMortgage;

namespace {

// One item named imgChart on any page is enough, and the search stops there. With no pages at all
// the answer is false, so a caller has to check separately that pages exist.
bool HasChart(const PreparedPages& Pages) {
  for (const PreparedPage& Page : Pages.Pages)
    for (const PageItem& Item : Page.Items)
      if (Item.Name == QLatin1String("imgChart")) return true;
  return false;
}

}  // namespace

// Qt Test runs the private slots in the order declared here, and noModuleNoMaker once for each row
// that its _data slot adds.
class ChartModuleTest : public QObject {
  Q_OBJECT

 private slots:
  void noModuleNoMaker_data();
  void noModuleNoMaker();
  void builtModuleMakesTheCharts();
  void windowWithoutChartsSaysSoAndWorks();
};

void ChartModuleTest::noModuleNoMaker_data() {
  QTest::addColumn<QString>("Built");  // a folder holding a module the build made; none: a file of Content
  QTest::addColumn<QByteArray>("Content");  // of the module file; none: no file
  QTest::addColumn<QString>("Problem");     // a part of what the problem says
  QTest::newRow("missing") << QString() << QByteArray() << QStringLiteral("is in none of");
  // Built is empty here, so the test writes Content into its own folder under the module's file
  // name, and the problem has to name that file.
  QTest::newRow("not a library") << QString() << QByteArray("not a library\n")
                                 << QStringLiteral("quorbel_charts.so");
  QTest::newRow("without an interface id")
      << QStringLiteral(QUORBEL_MODULE_WITHOUT_ID_DIR) << QByteArray()
      << QStringLiteral("is not a module of this program: it has no interface id");
  QTest::newRow("of another version") << QStringLiteral(QUORBEL_OTHER_VERSION_MODULE_DIR) << QByteArray()
                                      << QStringLiteral("was built for \"charts 0.0.1 ");
}

void ChartModuleTest::noModuleNoMaker() {
  QFETCH(QString, Built);
  QFETCH(QByteArray, Content);
  QFETCH(QString, Problem);
  QTemporaryDir Empty, Folder;
  // The "missing" row skips this, which leaves both folders empty. File is closed and its bytes
  // flushed at the end of the block, before the loader looks at it.
  if (!Content.isEmpty()) {
    QFile File(Folder.filePath(QString::fromLatin1(kChartModuleFile)));
    QVERIFY(File.open(QIODevice::WriteOnly));
    File.write(Content);
  }
  QString Why;
  // The empty folder comes first, so the rows with a module also prove that the search goes on to
  // the next folder.
  QVERIFY(!LoadChartModule({Empty.path(), Built.isEmpty() ? Folder.path() : Built}, &Why));
  QVERIFY2(Why.contains(Problem), qPrintable(Why));
}

void ChartModuleTest::builtModuleMakesTheCharts() {
  QString Why;
  const ScheduleChartMaker Maker = LoadChartModule({QStringLiteral(QUORBEL_CHART_MODULE_DIR)}, &Why);
  // A failure prints the loader's reason and leaves the test before the empty maker could be
  // called.
  QVERIFY2(Maker, qPrintable(Why));
  const NumberLocale Locale;
  QWidget Parent;
  ScheduleChartPage* Page = Maker(Locale, &Parent);
  QCOMPARE(Page->Widget()->parent(), &Parent);
  QCOMPARE(Page->Widget()->objectName(), QStringLiteral("chtSchedule"));
  QVERIFY(Page->Empty());
  ScheduleTerms Terms;
  // The same loan as kMortgage, but in cents: 10000000 is 100,000.00 and 78670 is 786.70.
  Terms.LoanCents = 10000000;
  Terms.AnnualRate = 8.75;
  Terms.PaymentCents = 78670;
  Terms.Term = 360;
  ChartSchedule Schedule;
  Schedule.Rows = Amortize(Terms);
  Schedule.FirstPayment = QDate(2027, 1, 1);
  // One date for each row, in the same order. Payments count from 1, so payment 1 falls on
  // 2027-01-01 and payment 13, twelve months on, on 2028-01-01.
  for (const ScheduleRow& R : Schedule.Rows)
    Schedule.Dates.push_back(Schedule.FirstPayment.addMonths(R.Payment - 1));
  Page->SetSchedule(Schedule);
  QVERIFY(!Page->Empty());
  QVERIFY(Page->FileBytes(QSize(800, 640), false).startsWith("\x89PNG"));
  QVERIFY(Page->FileBytes(QSize(800, 640), true).contains("<svg"));
  Page->Clear();
  QVERIFY(Page->Empty());
}

void ChartModuleTest::windowWithoutChartsSaysSoAndWorks() {
  QTemporaryDir Empty;
  // This has to come before the window is built, so that it opens with no chart maker.
  UseScheduleCharts(LoadChartModule({Empty.path()}, nullptr));
  RecordingPresenter Boxes;
  ScheduleContext Context;
  Context.FirstPayment = QDate(2027, 1, 1);
  TfrmSchedule S(kMortgage, Context, NumberLocale());
  QCOMPARE(S.findChild<QWidget*>(QStringLiteral("chtSchedule")), nullptr);
  auto* Says = Child<QLabel>(&S, "lblNoCharts");
  QVERIFY(Says);
  QCOMPARE(Says->parent(), Child<QWidget>(&S, "tsChart"));
  QCOMPARE(Says->text(),
           QStringLiteral("The charts cannot be shown because the program's chart module is missing "
                          "or could not be loaded."));
  QVERIFY(!Child<QPushButton>(&S, "btnSaveChart")->isEnabled());

  // The table, the extras and the printed pages go on without the charts.
  QCOMPARE(Child<QTableView>(&S, "grdSchedule")->model()->rowCount(), 360);
  auto* Extra = Child<TNumEdit>(&S, "edtExtra");
  Extra->setFocus();
  Extra->selectAll();
  QTest::keyClicks(Extra, QStringLiteral("100"));
  QTest::keyClick(Extra, Qt::Key_Return);
  // The extra 100 pays the loan off sooner, so there are fewer rows than in the plain schedule.
  // The next check shows that the table followed.
  QVERIFY(S.Rows().size() < S.PlainRows().size());
  QCOMPARE(Child<QTableView>(&S, "grdSchedule")->model()->rowCount(), static_cast<int>(S.Rows().size()));
  // Recalculating must not enable the button again.
  QVERIFY(!Child<QPushButton>(&S, "btnSaveChart")->isEnabled());
  const PreparedPages Pages = S.PreparePages(QSizeF(816, 1056), QDateTime(QDate(2027, 1, 1), QTime(12, 0)));
  // Without this the next check would prove nothing, as HasChart is also false for an empty set of
  // pages.
  QVERIFY(Pages.Count() > 1);
  QVERIFY(!HasChart(Pages));
  // The missing charts are told by the label alone, with no message box.
  QVERIFY(Boxes.Shown.empty());
}

QTEST_MAIN(ChartModuleTest)
#include "chartmodule_test.moc"
