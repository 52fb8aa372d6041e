// Printing and the update check as the program gets them: from their modules, refused when
// built for another interface, and, when a module is missing, a sentence where the feature
// is asked for, in a window that otherwise works.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

#include "config/quorbel_config.h"
#include "main/frmmain.h"
#include "report/chartprinting.h"
#include "report/frmpreview.h"
#include "report/printerport.h"
#include "schedule/frmschedule.h"
#include "widgets/msgpresenter.h"
#include "widgets/numedit.h"
#include "widgets/stringaligngrid.h"
#if QUORBEL_UPDATE_CHECK
#include "update/updatecheck.h"
#include "update/webfileinfo.h"
#endif

using namespace quorbel;

namespace {

// The build passes both folders in as macros. They must expand to string literals, since
// QStringLiteral builds its text at compile time.
const QString kModules = QStringLiteral(QUORBEL_MODULE_DIR);
const QString kOtherVersion = QStringLiteral(QUORBEL_OTHER_VERSION_MODULE_DIR);

// Turns the recorded boxes into plain texts for the failure messages, so a failed check prints
// what was told instead.
QStringList Texts(const RecordingPresenter& Boxes) {
  QStringList T;
  for (const MessageRequest& R : Boxes.Shown) T << R.Text;
  return T;
}

}  // namespace

// QtTest runs the slots in the order declared, and calls a slot's _data function first to run the
// slot once per row. The slot that installs empty load results through UsePrinters and
// UseUpdateCheck comes last, as nothing puts earlier makers back.
class ModulesTest : public QObject {
  Q_OBJECT

 private slots:
  void modulesOfAnotherVersionAreRefused_data();
  void modulesOfAnotherVersionAreRefused();
  void builtPrintModuleMakesThePrinter();
#if QUORBEL_UPDATE_CHECK
  void builtUpdateModuleChecksWithTheProgramsBoxes();
#endif
  void missingModulesAreToldWhereAsked_data();
  void missingModulesAreToldWhereAsked();
};

void ModulesTest::modulesOfAnotherVersionAreRefused_data() {
  QTest::addColumn<QString>("Module");
  QTest::newRow("print") << QStringLiteral("print");
#if QUORBEL_UPDATE_CHECK
  QTest::newRow("update") << QStringLiteral("update");
#endif
}

void ModulesTest::modulesOfAnotherVersionAreRefused() {
  QFETCH(QString, Module);
  QString Why;
  // Starts as true so that a row matching no branch below fails at the check instead of passing
  // for a refusal.
  bool Loaded = true;
  if (Module == QLatin1String("print")) Loaded = LoadPrintModule({kOtherVersion}, &Why);
#if QUORBEL_UPDATE_CHECK
  if (Module == QLatin1String("update")) Loaded = LoadUpdateModule({kOtherVersion}, &Why);
#endif
  QVERIFY(!Loaded);
  // For the print row the reason must contain: was built for "print 0.0.1 with a blank after it.
  // The blank ends the version, so 0.0.10 would not match.
  QVERIFY2(Why.contains(QStringLiteral("was built for \"%1 0.0.1 ").arg(Module)), qPrintable(Why));
}

void ModulesTest::builtPrintModuleMakesThePrinter() {
  QString Why;
  const PrinterMaker Make = LoadPrintModule({kModules}, &Why);
  QVERIFY2(Make, qPrintable(Why));
  // The maker hands over ownership, so the result goes straight into a unique_ptr.
  const std::unique_ptr<PrinterPort> Printer(Make(QStringLiteral("of Results"), QPageSize(QPageSize::A5)));
  QCOMPARE(Printer->DocName(), QStringLiteral("of Results"));
  // A lower bound, not an exact value, as a system printer brings a resolution of its own.
  QVERIFY(Printer->Resolution() >= 300);
  QCOMPARE(Printer->PageLayout().margins(), QMarginsF());
  Printer->SetPageOrientation(QPageLayout::Landscape);
  QCOMPARE(Printer->PageLayout().orientation(), QPageLayout::Landscape);
  // Without a system printer: PDF output on the paper given.
  if (Printer->PrintsToPdf()) QCOMPARE(Printer->PageLayout().pageSize().id(), QPageSize::A5);
}

#if QUORBEL_UPDATE_CHECK
// The module's wizard tells its failure through the program's message boxes.
void ModulesTest::builtUpdateModuleChecksWithTheProgramsBoxes() {
  QString Why;
  const UpdateCheckMaker Make = LoadUpdateModule({kModules}, &Why);
  QVERIFY2(Make, qPrintable(Why));
  bool Exited = false;
  UpdateHooks Hooks;
  // Captures a local by reference. Exited is declared before Check and so outlives it.
  Hooks.ExitProgram = [&] { Exited = true; };
  Hooks.ReadHighestSequence = [] { return qint64(42); };
  const std::unique_ptr<UpdateCheck> Check(Make(Hooks));
  TWebFileInfo& Info = Check->WebFileInfo();
  // The 42 coming back shows that the call went through to the hook given to Make.
  QCOMPARE(Info.ReadHighestSequence(), qint64(42));
  Info.ExitProgram();
  QVERIFY(Exited);

  // No address: the check fails at once without touching the network.
  Info.HomeURL.clear();
  RecordingPresenter Boxes;
  QWidget Main;
  QString Title;
  QTimer Close;
  // Title is compared right after Show, so Show has to stay in an event loop until the wizard
  // closes. The timer, started beforehand, is what acts inside that loop.
  QObject::connect(&Close, &QTimer::timeout, [&] {
    QWidget* Wizard = QApplication::activeModalWidget();
    // Waits for both the wizard and its message. If one is not there yet, the next tick, 10 ms
    // later, looks again.
    if (!Wizard || Boxes.Shown.empty()) return;
    // Read before the click, as the wizard is closed after it.
    Title = Wizard->windowTitle();
    Wizard->findChild<QPushButton*>(QStringLiteral("btnClose"))->click();
  });
  Close.start(10);
  Check->Show(&Main);
  QCOMPARE(Title, QString::fromUtf8(config::MakerShort.data(), qsizetype(config::MakerShort.size())) +
                      QStringLiteral("'s Update Wizard"));
  // The test for an empty list comes first, since back() on an empty list is undefined.
  QVERIFY2(
      !Boxes.Shown.empty() && Boxes.Shown.back().Text.startsWith(QStringLiteral("Get Info failed due to:")),
      qPrintable(Texts(Boxes).join('\n')));
}
#endif

// Command is an object name, either of an action or of a widget. The prefix "schedule " means the
// name is looked up in the schedule window instead of the main one.
void ModulesTest::missingModulesAreToldWhereAsked_data() {
  QTest::addColumn<QString>("Command");
  QTest::addColumn<QString>("Told");
  const QString Printing = QString::fromLatin1(kNoPrintingText);
  QTest::newRow("print") << QStringLiteral("btnPrint") << Printing;
  QTest::newRow("printer setup") << QStringLiteral("mnuFilePrintSetup") << Printing;
  QTest::newRow("schedule's print") << QStringLiteral("schedule btnPrint") << Printing;
#if QUORBEL_UPDATE_CHECK
  const QString Update = QString::fromLatin1(kNoUpdateCheckText);
  QTest::newRow("update") << QStringLiteral("btnUpdate") << Update;
  QTest::newRow("update from the menu") << QStringLiteral("mnuHelpUpdate") << Update;
#endif
}

void ModulesTest::missingModulesAreToldWhereAsked() {
  QFETCH(QString, Command);
  QFETCH(QString, Told);
  QTemporaryDir Empty, Dir;
  // Nothing can be loaded from an empty folder. The result is installed as it comes, and nullptr
  // says that no reason is wanted.
  UsePrinters(LoadPrintModule({Empty.path()}, nullptr));
#if QUORBEL_UPDATE_CHECK
  UseUpdateCheck(LoadUpdateModule({Empty.path()}, nullptr));
#endif
  RecordingPresenter Boxes;
  TfrmMain W(Dir.path());
  W.show();
  QVERIFY(QTest::qWaitForWindowActive(&W));
  bool Previewed = false;
  // Replaces the modal preview with a flag, so a preview opened by mistake is noted and does not
  // block the test.
  W.Printing().SetShowModal([&](TfrmPreview&) { Previewed = true; });

  QWidget* Over = &W;
  if (Command.startsWith(QLatin1String("schedule "))) {
    W.mnuFileScheduleClick();
    Over = W.findChild<TfrmSchedule*>();
    QVERIFY(Over);
    // The prefix has nine characters: "schedule btnPrint" becomes "btnPrint".
    Command = Command.mid(9);
  }
  if (auto* Action = Over->findChild<QAction*>(Command))
    Action->trigger();
  else
    QTest::mouseClick(Over->findChild<QWidget*>(Command), Qt::LeftButton);
  QCOMPARE(Boxes.Shown.size(), size_t(1));
  QVERIFY2(Boxes.Shown[0].Text.startsWith(Told), qPrintable(Texts(Boxes).join('\n')));
  QVERIFY(!Previewed);

  // The rest goes on: the print commands stay as they were, and the grid recalculates.
  QVERIFY(W.findChild<QWidget*>(QStringLiteral("btnPrint"))->isEnabled());
  // Typing over the selected text replaces the old amount, and Tab leaves the field so that the
  // new one is taken over.
  auto* Loan = W.findChild<TNumEdit*>(QStringLiteral("edtLoan"));
  Loan->setFocus();
  Loan->selectAll();
  QTest::keyClicks(Loan, QStringLiteral("200000"));
  QTest::keyClick(Loan, Qt::Key_Tab);
  // Cell takes the column first. Row 6 is the middle of the eleven rows below the heading, where
  // the loan itself stands; trimmed() drops the padding of the cell's text.
  QCOMPARE(W.findChild<TStringAlignGrid*>(QStringLiteral("grdSpread"))->Cell(0, 6).trimmed(),
           QStringLiteral("$200,000"));
  // Still the one message from the command: recalculating told nothing more.
  QCOMPARE(Boxes.Shown.size(), size_t(1));
}

QTEST_MAIN(ModulesTest)
#include "modules_test.moc"
