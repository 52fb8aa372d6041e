// Loan files as a user handles them, through the main window: a schedule saved with
// everything in it and opened again, its name and the mark of unsaved changes in the
// title, the question before changes are lost, Open Recent, bad files, and the command
// line's CSV against the window's own export.
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "config/quorbel_config.h"
#include "files/filesaver.h"
#include "main/frmmain.h"
#include "main/inifile.h"
#include "schedule/csvfile.h"
#include "schedule/frmschedule.h"
#include "schedule/loanfile.h"
#include "tests/schedule/children.h"
#if QUORBEL_UPDATE_CHECK
#include "update/frmupdate.h"
#include "update/webfileinfo.h"
#endif
#include "widgets/msgpresenter.h"

using namespace quorbel;
using quorbel::testing::Child;

// The Answer columns below hold this enum. QTest keeps a column's values as meta-type data, and
// QFETCH takes them back out by type.
Q_DECLARE_METATYPE(QMessageBox::StandardButton)

namespace {

const QString kExe = QStringLiteral(QUORBEL_EXE);

// The main window in a folder of its own; the file questions answered from SaveTo and
// OpenThis, every box recorded.
struct Fixture {
  // Members are destroyed from the last to the first, so the folder outlives the main window,
  // which was given its path and keeps its settings there.
  QTemporaryDir Dir;
  RecordingPresenter Boxes;
  std::unique_ptr<TfrmMain> W;
  // Read when a question is asked, not when the answers are set up, so a test may change them
  // between two saves or two opens.
  QString SaveTo, OpenThis;
  QStringList Offered;

  Fixture() {
#if QUORBEL_UPDATE_CHECK
    // The check this test links, so that it is there without its module.
    UseUpdateCheck(&MakeUpdateCheck);
#endif
    // The lambdas hold this, so a Fixture must stay where it was made. They are in place before
    // Start(), so that a question is answered here and no dialog waits for a user.
    SetSaveQuestion([this](QWidget*, const QString&, const QString& Suggested, const QString&) {
      Offered << Suggested;
      return SaveTo;
    });
    SetOpenQuestion([this](QWidget*, const QString&, const QString&, const QString&) { return OpenThis; });
    Start();
  }
  // The window goes while the answers are still in place. Then the questions are reset, since
  // their lambdas point at this Fixture and the next test makes another.
  ~Fixture() {
    W.reset();
    SetSaveQuestion(nullptr);
    SetOpenQuestion(nullptr);
  }
  void Start() {
    W = std::make_unique<TfrmMain>(Dir.path());
    W->show();
    if (!QTest::qWaitForWindowExposed(W.get())) qWarning("the main window was not shown");
  }
  QString Path(const QString& Name) const { return Dir.filePath(Name); }
  // A closed schedule may still be a child of the main window, so the visible ones are counted.
  // OpenOwn takes the last in the list as the newest.
  QList<TfrmSchedule*> Windows() const {
    QList<TfrmSchedule*> Shown;
    for (TfrmSchedule* S : W->findChildren<TfrmSchedule*>())
      if (S->isVisible()) Shown << S;
    return Shown;
  }
  // The schedule of the user's case, as the window that has the keyboard.
  TfrmSchedule* OpenOwn() {
    W->mnuFileScheduleClick();
    TfrmSchedule* S = Windows().value(Windows().size() - 1);
    if (!S) return nullptr;
    S->activateWindow();
    // Typed keys and Ctrl+S depend on the active window and its focus, so a test must not type
    // before the platform has made S active. A time-out only warns, and S is returned all the
    // same.
    if (!QTest::qWaitFor([S] { return QGuiApplication::focusWindow() == S->windowHandle(); }))
      qWarning("the schedule window did not become active");
    return S;
  }
  void Open(const QString& File) {
    OpenThis = File;
    W->findChild<QAction*>(QStringLiteral("mnuFileOpenLoan"))->trigger();
  }
  QStringList Texts() const {
    QStringList T;
    for (const MessageRequest& R : Boxes.Shown) T << R.Text;
    return T;
  }
};

// Every choice the window holds, on the case it was opened for.
ScheduleSetup EveryChoice(const ScheduleSetup& From) {
  ScheduleSetup S = WithFrequency(From, PaymentFrequency::BiWeekly);
  S.Compound = Compounding::SemiAnnual;
  S.Extras = {{10000, 1, 0, 1}, {25050, 13, 260, 26}};
  S.LumpSums = {{12, 500000}, {300, 250075}};
  // Five years of 26 payments end with payment 130 and ten with payment 260, so the new rates
  // start on the first payment of the sixth and of the eleventh year.
  S.RateChanges = {{131, 10}, {261, 7.125}};
  S.InterestOnly = 26;
  S.Recast = true;
  S.Costs = {12500000, 300000, 120000, 4550, 0.55, 78.6, 1.125, 150000};
  S.PropertyTaxPercent = 1.375;
  return S;
}

// A file that is missing or cannot be opened reads as no bytes, the same as an empty one. Where
// the difference matters the tests ask QFile::exists as well.
QByteArray Contents(const QString& Path) {
  QFile F(Path);
  return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
}

// The keys replace the selected text. An empty Text sends no key and leaves the old name selected,
// so a caller that wants the name gone must press Backspace afterwards.
void TypeName(TfrmSchedule* S, const QString& Text) {
  auto* Name = Child<QLineEdit>(S, "edtName");
  Name->setFocus();
  Name->selectAll();
  QTest::keyClicks(Name, Text);
}

}  // namespace

class LoanWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void savedAndOpenedAgainAsItWas();
  void aValueBeingTypedIsSaved_data();
  void aValueBeingTypedIsSaved();
  void changesAreMarkedAndAskedAboutBeforeTheyAreLost_data();
  void changesAreMarkedAndAskedAboutBeforeTheyAreLost();
  void theProgramStaysWhileALoanKeepsItsChanges();
#if QUORBEL_UPDATE_CHECK
  void anUpdateWaitsForTheLoansChanges_data();
  void anUpdateWaitsForTheLoansChanges();
#endif
  void openRecentKeepsTheLastEight();
  void badFilesOpenNothing();
  void commandLineCsvIsTheWindowsExport();
};

// Takes one loan through save, open, close, open again and save under a second name. The setup and
// the CSV taken right after the first save are the measure for the window opened later from the
// file.
void LoanWindowTest::savedAndOpenedAgainAsItWas() {
  Fixture F;
  TfrmSchedule* S = F.OpenOwn();
  QVERIFY(S->SetSetup(EveryChoice(S->Setup())));
  TypeName(S, QStringLiteral("Offer B: 30 years"));
  // Without a file the title is the loan's name, with no [*] in it. After a save windowTitle()
  // returns that placeholder as it was set, whether or not a star shows, so isWindowModified() is
  // checked apart from it.
  QCOMPARE(S->windowTitle(), QStringLiteral("Offer B: 30 years - Amortization Schedule"));
  // Ctrl+S with no file yet asks where, offering the loan's name.
  F.SaveTo = F.Path(QStringLiteral("offer b.quorbel"));
  QTest::keyClick(Child<QLineEdit>(S, "edtName"), Qt::Key_S, Qt::ControlModifier);
  QCOMPARE(F.Offered.size(), 1);
  // The colon is left out of the suggested file name, while the loan itself keeps it: the name
  // field is checked for it after the file is opened again.
  QVERIFY2(F.Offered[0].endsWith(QStringLiteral("/Offer B 30 years.quorbel")), qPrintable(F.Offered[0]));
  QCOMPARE(F.Texts(), QStringList());
  QCOMPARE(S->windowTitle(), QStringLiteral("offer b.quorbel[*] - Amortization Schedule"));
  QVERIFY(!S->isWindowModified());
  const ScheduleSetup Saved = S->Setup();
  const QByteArray Csv = S->CsvBytes();
  QCOMPARE(LoanOfText(Contents(F.SaveTo), F.SaveTo), Saved);

  // Opened again while it is open: its window comes forward, no second one.
  F.Open(F.SaveTo);
  QCOMPARE(F.Windows(), QList<TfrmSchedule*>{S});
  S->close();
  QCOMPARE(F.Texts(), QStringList());  // nothing to ask: it was saved
  QTRY_VERIFY(F.Windows().isEmpty());

  F.Open(F.SaveTo);
  QCOMPARE(F.Windows().size(), 1);
  TfrmSchedule* Again = F.Windows()[0];
  QVERIFY(Again->Setup() == Saved);
  QCOMPARE(Again->CsvBytes(), Csv);
  QCOMPARE(Child<QLineEdit>(Again, "edtName")->text(), QStringLiteral("Offer B: 30 years"));
  QCOMPARE(Again->windowTitle(), QStringLiteral("offer b.quorbel[*] - Amortization Schedule"));
  QVERIFY(!Again->IsModified());

  // Save Loan As... another file, the extension added.
  F.SaveTo = F.Path(QStringLiteral("second"));
  QTest::mouseClick(Child<QPushButton>(Again, "btnSaveAs"), Qt::LeftButton);
  QCOMPARE(F.Offered.last(), F.Path(QStringLiteral("offer b.quorbel")));
  QCOMPARE(Again->FilePath(), F.Path(QStringLiteral("second.quorbel")));
  QCOMPARE(Again->windowTitle(), QStringLiteral("second.quorbel[*] - Amortization Schedule"));
  // Byte for byte the same, so neither the file's own name nor the time of saving may be written
  // into a loan file.
  QCOMPARE(Contents(F.Path(QStringLiteral("second.quorbel"))),
           Contents(F.Path(QStringLiteral("offer b.quorbel"))));
  QCOMPARE(F.W->RecentFiles(), (QStringList{F.Path(QStringLiteral("second.quorbel")),
                                            F.Path(QStringLiteral("offer b.quorbel"))}));
}

// Ctrl+S while a field is being typed into saves what the field shows, as leaving it would
// have taken it; a text that is refused saves nothing.
void LoanWindowTest::aValueBeingTypedIsSaved_data() {
  QTest::addColumn<QString>("Field");
  QTest::addColumn<QString>("Typed");
  QTest::addColumn<QString>("Key");    // "key" or "object/key" in the file
  QTest::addColumn<QString>("Saved");  // its value there, as JSON; empty: nothing saved
  const auto Row = [](const char* Name, const char* Field, const char* Typed, const char* Key,
                      const char* Saved) {
    QTest::newRow(Name) << QString::fromLatin1(Field) << QString::fromLatin1(Typed)
                        << QString::fromLatin1(Key) << QString::fromLatin1(Saved);
  };
  // A count stands in the file as a bare number, an amount or a rate as a string. 250000 typed is
  // saved as "250000.00", so a row checks the form as well as the value.
  Row("interest only", "edtInterestOnly", "12", "interest_only", "12");
  Row("a home price", "edtHomePrice", "250000", "costs/home_price", "\"250000.00\"");
  Row("a mortgage insurance rate", "edtPmiRate", "0.55", "costs/pmi_percent_per_year", "\"0.55\"");
  Row("a new extra's amount that is none", "edtExtra", "1,2", "", "");
}

void LoanWindowTest::aValueBeingTypedIsSaved() {
  QFETCH(QString, Field);
  QFETCH(QString, Typed);
  QFETCH(QString, Key);
  QFETCH(QString, Saved);
  Fixture F;
  TfrmSchedule* S = F.OpenOwn();
  F.SaveTo = F.Path(QStringLiteral("offer.quorbel"));
  auto* Edit = S->findChild<QLineEdit*>(Field);
  QVERIFY(Edit);
  Edit->setFocus();
  Edit->selectAll();
  QTest::keyClick(Edit, Qt::Key_Backspace);
  QTest::keyClicks(Edit, Typed);
  QCOMPARE(Edit->text(), Typed);
  QTest::keyClick(Edit, Qt::Key_S, Qt::ControlModifier);
  QCOMPARE(QFile::exists(F.SaveTo), !Saved.isEmpty());
  if (Saved.isEmpty()) {
    QCOMPARE(F.Boxes.Shown.size(), size_t{1});  // why not
    return;
  }
  QJsonObject O = QJsonDocument::fromJson(Contents(F.SaveTo)).object();
  const QStringList Path = Key.split(QLatin1Char('/'));
  // Goes down through the objects and stops before the last part. For "costs/home_price" O becomes
  // the costs object, and home_price is looked up in it; "interest_only" has one part, so the loop
  // does nothing.
  for (qsizetype I = 0; I + 1 < Path.size(); ++I) O = O.value(Path[I]).toObject();
  const QJsonValue Value = O.value(Path.last());
  // Puts the value back as JSON writes it, with quotes around a string, so 12 and "12" differ. A
  // missing key is no string and gives 0, which matches no row.
  QCOMPARE(Value.isString() ? QLatin1Char('"') + Value.toString() + QLatin1Char('"')
                            : QString::number(Value.toDouble()),
           Saved);
  QVERIFY(!S->isWindowModified());
}

void LoanWindowTest::changesAreMarkedAndAskedAboutBeforeTheyAreLost_data() {
  QTest::addColumn<QMessageBox::StandardButton>("Answer");
  QTest::addColumn<bool>("SaveFails");
  QTest::addColumn<bool>("Closed");
  QTest::addColumn<bool>("Written");  // the change is in the file
  QTest::newRow("save") << QMessageBox::Save << false << true << true;
  QTest::newRow("discard") << QMessageBox::Discard << false << true << false;
  QTest::newRow("cancel") << QMessageBox::Cancel << false << false << false;
  // A save that fails must end as Cancel does: the window stays open with its changes, and the old
  // file keeps its contents.
  QTest::newRow("save, which fails") << QMessageBox::Save << true << false << false;
}

void LoanWindowTest::changesAreMarkedAndAskedAboutBeforeTheyAreLost() {
  QFETCH(QMessageBox::StandardButton, Answer);
  QFETCH(bool, SaveFails);
  QFETCH(bool, Closed);
  QFETCH(bool, Written);
  Fixture F;
  TfrmSchedule* S = F.OpenOwn();
  F.SaveTo = F.Path(QStringLiteral("offer.quorbel"));
  QVERIFY(S->Save());
  const QByteArray Before = Contents(F.SaveTo);

  // The name typed is a change, and typed back it is none.
  TypeName(S, QStringLiteral("Bank A"));
  QVERIFY(S->isWindowModified());
  QCOMPARE(S->windowTitle(), QStringLiteral("offer.quorbel[*] - Amortization Schedule"));
  TypeName(S, QString());
  // TypeName with an empty text has just selected "Bank A", and this key deletes it. The mark goes
  // because the loan equals the saved one again, however many edits were made.
  QTest::keyClick(Child<QLineEdit>(S, "edtName"), Qt::Key_Backspace);
  QVERIFY(!S->isWindowModified());
  ScheduleSetup Changed = S->Setup();
  Changed.LumpSums = {{24, 1000000}};
  QVERIFY(S->SetSetup(Changed));
  QVERIFY(S->isWindowModified());

  if (SaveFails) SetSaveBeforeReplaceHook([] { return false; });
  F.Boxes.Answers = {Answer};
  S->close();
  // The hook is global. It is cleared before the checks because a QCOMPARE that fails returns from
  // the test at once and would leave later saves failing.
  SetSaveBeforeReplaceHook({});
  QCOMPARE(F.Boxes.Shown.size(), SaveFails ? size_t{2} : size_t{1});
  const MessageRequest& Asked = F.Boxes.Shown[0];
  QCOMPARE(Asked.Text, QStringLiteral("Save the changes to \"offer.quorbel\" before closing?\n\nIf you don't "
                                      "save, your changes to this loan are lost."));
  QCOMPARE(Asked.Buttons, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
  QCOMPARE(Asked.DefaultButton, QMessageBox::Save);
  if (SaveFails)
    QVERIFY2(F.Boxes.Shown[1].Text.endsWith(QStringLiteral("The file is as it was before.")),
             qPrintable(F.Boxes.Shown[1].Text));
  QCOMPARE(S->isVisible(), !Closed);
  QCOMPARE(Contents(F.SaveTo) != Before, Written);
  if (Written) QVERIFY(ReadLoanFile(F.SaveTo) == Changed);
  if (!Closed) QVERIFY(S->isWindowModified());

  // A schedule never saved has no file to keep: it closes without a word.
  F.Boxes.Shown.clear();
  TfrmSchedule* Plain = F.OpenOwn();
  QVERIFY(Plain->SetSetup(Changed));
  Plain->close();
  QVERIFY(!Plain->isVisible());
  QCOMPARE(F.Boxes.Shown.size(), size_t{0});
}

// Closing the main window must first get past the loan's question. Cancel there stops the whole
// close, with no Closed signal and no last values written; after Discard the second close goes
// through.
void LoanWindowTest::theProgramStaysWhileALoanKeepsItsChanges() {
  Fixture F;
  TfrmSchedule* S = F.OpenOwn();
  F.SaveTo = F.Path(QStringLiteral("offer.quorbel"));
  QVERIFY(S->Save());
  TypeName(S, QStringLiteral("Bank A"));
  QSignalSpy Ended(F.W.get(), &TfrmMain::Closed);
  F.Boxes.Answers = {QMessageBox::Cancel};
  F.W->close();
  QVERIFY(F.W->isVisible());
  QVERIFY(S->isVisible());
  QCOMPARE(Ended.count(), 0);
  // The settings file may exist already, since recent files are written to it at once. The
  // [LastValues] section is what shows that the program's close was carried out.
  QVERIFY(!QFile::exists(F.Path(QStringLiteral("Vemtar.ini"))) ||
          !Contents(F.Path(QStringLiteral("Vemtar.ini"))).contains("[LastValues]"));
  F.Boxes.Answers = {QMessageBox::Discard};
  F.W->close();
  QCOMPARE(Ended.count(), 1);
  QVERIFY(!S->isVisible());
  QVERIFY(Contents(F.Path(QStringLiteral("Vemtar.ini"))).contains("[LastValues]"));
  QCOMPARE(F.Boxes.Shown.size(), size_t{2});
}

#if QUORBEL_UPDATE_CHECK
// Installing an update ends the program without its usual close: the loan is asked about
// before the update starts, and Cancel keeps both.
void LoanWindowTest::anUpdateWaitsForTheLoansChanges_data() {
  QTest::addColumn<QMessageBox::StandardButton>("Answer");
  QTest::addColumn<bool>("MayEnd");
  QTest::addColumn<bool>("Written");
  QTest::newRow("save") << QMessageBox::Save << true << true;
  QTest::newRow("discard") << QMessageBox::Discard << true << false;
  QTest::newRow("cancel") << QMessageBox::Cancel << false << false;
}

void LoanWindowTest::anUpdateWaitsForTheLoansChanges() {
  QFETCH(QMessageBox::StandardButton, Answer);
  QFETCH(bool, MayEnd);
  QFETCH(bool, Written);
  Fixture F;
  TfrmSchedule* S = F.OpenOwn();
  F.SaveTo = F.Path(QStringLiteral("offer.quorbel"));
  QVERIFY(S->Save());
  TypeName(S, QStringLiteral("Bank A"));
  F.Boxes.Answers = {Answer};
  // Asks the question that comes before an update ends the program, without starting an update, so
  // the answer and the loan's window can be checked.
  QCOMPARE(F.W->Updates()->WebFileInfo().MayExit(), MayEnd);
  QCOMPARE(F.Boxes.Shown.size(), size_t{1});
  QCOMPARE(S->isVisible(), !MayEnd);
  // The first save was made without a name, so a file left unchanged gives an empty one.
  QCOMPARE(ReadLoanFile(F.SaveTo).Name, Written ? QStringLiteral("Bank A") : QString());
}
#endif

void LoanWindowTest::openRecentKeepsTheLastEight() {
  Fixture F;
  const ScheduleSetup Plain = SetupOf(testing::kMortgage, QDate(2027, 1, 1));
  QStringList Files;
  // Nine files, one more than the list holds, so the first must fall out. Their names contain "&",
  // which a menu takes as the mark of a shortcut letter unless it is doubled.
  for (int I = 1; I <= 9; ++I) {
    Files << F.Path(QStringLiteral("offer %1 & co.quorbel").arg(I));
    QCOMPARE(SaveLoanFile(Files.last(), Plain), QString());
    F.Open(Files.last());
  }
  QCOMPARE(F.Windows().size(), 9);
  QMenu* Recent = F.W->findChild<QMenu*>(QStringLiteral("mnuFileOpenRecent"));
  QStringList Items, Tips;
  for (QAction* A : Recent->actions()) Items << A->text(), Tips << A->toolTip();
  QCOMPARE(Items.size(), 8);
  // Files counts from 0, so offer 9 is Files[8] and stands first. Offer 2, Files[1], is eighth,
  // and offer 1 has gone.
  QCOMPARE(Items[0], QStringLiteral("&1 offer 9 && co.quorbel"));
  QCOMPARE(Items[7], QStringLiteral("&8 offer 2 && co.quorbel"));
  QCOMPARE(Tips[0], Files[8]);
  // Kept in the settings file at once, and read from it at the next start.
  const TIniFile Ini(Contents(F.Path(QStringLiteral("Vemtar.ini"))));
  QCOMPARE(Ini.ReadString(QStringLiteral("RecentFiles"), QStringLiteral("File1")), Files[8]);
  QCOMPARE(Ini.ReadString(QStringLiteral("RecentFiles"), QStringLiteral("File8")), Files[1]);
  const QStringList Latest = F.W->RecentFiles();
  for (TfrmSchedule* S : F.Windows()) S->close();
  // Ends the window and starts another on the same folder, as a second run would. Recent pointed
  // into the old window, so it is looked up again afterwards.
  F.W.reset();
  F.Start();
  QCOMPARE(F.W->RecentFiles(), Latest);
  Recent = F.W->findChild<QMenu*>(QStringLiteral("mnuFileOpenRecent"));

  // One that has gone is dropped when chosen, with a word; nothing opens.
  QVERIFY(QFile::remove(Files[4]));
  // The menu runs 9, 8, 7, 6, 5, so index 4 is offer 5, the file just removed.
  Recent->actions()[4]->trigger();
  QCOMPARE(F.Texts(),
           QStringList{QStringLiteral("The loan file \"%1\" is no longer there. It has been taken off "
                                      "the recent files.")
                           .arg(Files[4])});
  QVERIFY(F.Windows().isEmpty());
  QCOMPARE(F.W->RecentFiles().size(), 7);
  QVERIFY(!F.W->RecentFiles().contains(Files[4]));
  QVERIFY(!Contents(F.Path(QStringLiteral("Vemtar.ini"))).contains("offer 5 "));
  // One that is there opens and comes first.
  QTRY_COMPARE(Recent->actions().size(), 7);
  // With offer 5 gone the menu runs 9, 8, 7, 6, 4, so index 2 is offer 7, Files[6]. Opening it
  // moves it to the front, and the count stays at 7.
  Recent->actions()[2]->trigger();
  QCOMPARE(F.Windows().size(), 1);
  QCOMPARE(F.Windows()[0]->FilePath(), Files[6]);
  QCOMPARE(F.W->RecentFiles().first(), Files[6]);
  QCOMPARE(F.W->RecentFiles().size(), 7);
}

void LoanWindowTest::badFilesOpenNothing() {
  Fixture F;
  const QString Path = F.Path(QStringLiteral("later.quorbel"));
  QFile File(Path);
  QVERIFY(File.open(QIODevice::WriteOnly));
  File.write(R"({"format": "quorbel-loan", "version": 2, "loan": {"amount": "1", "currency": "EUR"}})");
  File.close();
  F.Open(Path);
  QCOMPARE(F.Texts(),
           QStringList{QStringLiteral("Cannot open the loan file \"%1\": it was saved by a newer version "
                                      "of Quorbel (loan file version 2; this version opens version "
                                      "1). Update Quorbel to open it.")
                           .arg(Path)});
  QVERIFY(F.Windows().isEmpty());
  QVERIFY(F.W->RecentFiles().isEmpty());
}

void LoanWindowTest::commandLineCsvIsTheWindowsExport() {
  Fixture F;
  // Starts on the 31st, a day that February and four other months lack, so both outputs must agree
  // on the dates at the end of short months.
  const ScheduleSetup Mortgage = SetupOf(testing::kMortgage, QDate(2027, 1, 31));
  ScheduleSetup Weekly = WithFrequency(EveryChoice(Mortgage), PaymentFrequency::AcceleratedWeekly);
  Weekly.Compound = Compounding::Daily;
  ScheduleSetup Open = SetupOf({250000, 6.125, 2000, std::nullopt}, QDate(2027, 3, 15));
  Open.Extras = {{5000, 1, 0, 12}};
  for (const ScheduleSetup& S : {Mortgage, EveryChoice(Mortgage), Weekly, Open}) {
    const QString Path = F.Path(QStringLiteral("offer.quorbel"));
    QCOMPARE(SaveLoanFile(Path, S), QString());
    TfrmSchedule* Window = F.W->OpenLoanFile(Path);
    QVERIFY(Window);
    QProcess P;
    P.start(kExe, {QStringLiteral("--csv"), Path});
    QVERIFY(P.waitForFinished(10000));
    QCOMPARE(P.exitCode(), 0);
    const QByteArray Printed = P.readAllStandardOutput();
    // Guards the comparison after it: two empty outputs would be equal too.
    QVERIFY(Printed.count('\n') > 100);
    QCOMPARE(Printed, Window->CsvBytes());
    Window->close();
    // The next pass writes to the same path. Were this window still open, opening the file would
    // bring it forward with the earlier loan instead of showing the new one.
    QTRY_VERIFY(F.Windows().isEmpty());
  }
}

QTEST_MAIN(LoanWindowTest)
#include "loanwindow_test.moc"
