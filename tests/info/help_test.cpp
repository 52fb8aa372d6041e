/*
 * Tests the help system in three layers: parsing and looking up a help file, the requests that
 * menu-style calls and F1 produce, and the viewer window that answers them. Request tests put a
 * recording backend into THelpSystem and read back what it was sent, while viewer tests drive a
 * THelpViewer directly or let THelpSystem open its own. Several tests load the real help file from
 * beside the test program, so its topic numbers, keywords and quoted figures are part of what is
 * checked. The remaining ones parse short texts written inline or to a temporary folder.
 */
#include "info/help.h"

#include <QAbstractTextDocumentLayout>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextBrowser>
#include <QtTest>

#include "config/quorbel_config.h"
#include "engine/finance.h"
#include "engine/numtext.h"
#include "tests/common/palettes.h"

using namespace quorbel;

namespace {

// One captured request. Owner is a borrowed pointer that is compared by address and not
// dereferenced here.
struct Sent {
  HelpCommand Command;
  int Data;
  QString File;
  QWidget* Owner;
};

// Keeps requests in arrival order instead of opening a window. It is handed over by address from
// the test's stack, so a test reads Requests directly after triggering help.
class RecordingBackend : public HelpBackend {
 public:
  void Request(HelpCommand Command, int Data, const QString& HelpFile, QWidget* Owner) override {
    Requests.push_back({Command, Data, HelpFile, Owner});
  }
  std::vector<Sent> Requests;
};

// Needs a live application object for applicationDirPath(), so call it from inside a test and not
// from a static initializer.
QString RealHelpFile() { return QCoreApplication::applicationDirPath() + QStringLiteral("/vemtar.hlp"); }

// Focus and key handling depend on the window being active, hence the wait. A failed wait marks
// the running test as failed but returns from this helper alone, so the caller carries on.
void Activate(QWidget* W) {
  W->show();
  W->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(W));
}

}  // namespace

class HelpTest : public QObject {
  Q_OBJECT

 private slots:
  // Calls the public triggers in a fixed order and expects one request from each, all carrying the
  // same file and the main window as owner.
  void requestsOfEachTrigger() {
    QWidget Main;
    THelpSystem Help(&Main);
    RecordingBackend Rec;
    Help.SetBackend(&Rec);
    Help.SetHelpFile(QStringLiteral("/opt/quorbel/vemtar.hlp"));
    Help.Contents();
    Help.Search();
    Help.HowToUse();
    Help.Context(35);
    Help.Quit();
    // Listed in the same order as the calls above. Data is the topic number for Context, here 35,
    // and 0 for the others.
    const std::pair<HelpCommand, int> Expected[] = {{HelpCommand::HELP_CONTENTS, 0},
                                                    {HelpCommand::HELP_PARTIALKEY, 0},
                                                    {HelpCommand::HELP_HELPONHELP, 0},
                                                    {HelpCommand::HELP_CONTEXT, 35},
                                                    {HelpCommand::HELP_QUIT, 0}};
    // Must come before the loop: a mismatch returns from the test, so the loop can index Requests
    // without running past its end.
    QCOMPARE(Rec.Requests.size(), std::size(Expected));
    for (size_t I = 0; I < std::size(Expected); ++I) {
      QCOMPARE(Rec.Requests[I].Command, Expected[I].first);
      QCOMPARE(Rec.Requests[I].Data, Expected[I].second);
      QCOMPARE(Rec.Requests[I].File, QStringLiteral("/opt/quorbel/vemtar.hlp"));
      QCOMPARE(Rec.Requests[I].Owner, &Main);
    }
  }

  // Preview is a separate top-level window that is never passed to Help, so this also shows that
  // F1 is noticed outside the main window.
  void f1AsksForTheFocusedControlsTopic() {
    QWidget Main;
    auto* MainEdit = new QLineEdit(&Main);
    THelpSystem Help(&Main);
    RecordingBackend Rec;
    Help.SetBackend(&Rec);

    // A window shaped like the print preview: a tool strip and a page view carry 35.
    QWidget Preview;
    auto* Panel1 = new QWidget(&Preview);
    Panel1->setProperty("helpContext", 35);
    // The button has no helpContext of its own. Its 35 has to be found by walking up to Panel1.
    auto* bbNext = new QPushButton(QStringLiteral("next"), Panel1);
    auto* QRPreview1 = new QLineEdit(&Preview);
    QRPreview1->setProperty("helpContext", 35);
    auto* Elsewhere = new QLineEdit(&Preview);
    Elsewhere->move(0, 60);
    QRPreview1->move(0, 30);

    Activate(&Preview);
    bbNext->setFocus();
    QTest::keyClick(bbNext, Qt::Key_F1);  // a control inside the tool strip
    QRPreview1->setFocus();
    QTest::keyClick(QRPreview1, Qt::Key_F1);
    // Two key presses, two requests. The cases below must add nothing, so they compare against
    // this same count.
    QCOMPARE(Rec.Requests.size(), size_t(2));
    for (const Sent& S : Rec.Requests) {
      QCOMPARE(S.Command, HelpCommand::HELP_CONTEXT);
      QCOMPARE(S.Data, 35);
    }

    // No topic on the control or around it: nothing.
    Elsewhere->setFocus();
    QTest::keyClick(Elsewhere, Qt::Key_F1);
    QTest::keyClick(&Preview, Qt::Key_F1);
    // Another key, or F1 with a modifier, is not a help request.
    QRPreview1->setFocus();
    QTest::keyClick(QRPreview1, Qt::Key_F2);
    QTest::keyClick(QRPreview1, Qt::Key_F1, Qt::ShiftModifier);
    QCOMPARE(Rec.Requests.size(), size_t(2));

    // The main window's F1 is its Contents shortcut, not ours.
    Main.setProperty("helpContext", 35);
    // With the property just set there is a topic to find, so an unchanged count shows that the
    // main window is left out, not that a topic was lacking.
    Activate(&Main);
    MainEdit->setFocus();
    QTest::keyClick(MainEdit, Qt::Key_F1);
    QCOMPARE(Rec.Requests.size(), size_t(2));
  }

  void realHelpFileIsComplete() {
    HelpDocument File;
    // A failed load ends the test here with the parser's own message, before the lookups below use
    // the document.
    QVERIFY2(File.Load(RealHelpFile()), qPrintable(File.Error()));
    QCOMPARE(File.ContentsTopic(), 1);
    QCOMPARE(File.HowToTopic(), 2);
    QVERIFY(!File.Title().isEmpty());
    // Every topic the program or a link names exists; every topic can be found.
    static const QRegularExpression Link(QStringLiteral("href=\"topic:(\\d+)\""));
    // Pulls the number out of each link in a body, so href="topic:35" gives 35, and requires that
    // topic to exist. Links written in another form, such as with single quotes, are not matched
    // by the pattern.
    for (int Number : File.TopicNumbers()) {
      const HelpTopic* T = File.Topic(Number);
      QVERIFY(!T->Title.isEmpty());
      QVERIFY2(!T->Keywords.isEmpty(), qPrintable(T->Title));
      for (const auto& M : Link.globalMatch(T->Body)) {
        QVERIFY2(File.Topic(M.captured(1).toInt()),
                 qPrintable(T->Title + QStringLiteral(" links ") + M.captured(0)));
      }
    }
    // What a new user looks for, by keyword.
    const std::pair<const char*, int> Wanted[] = {{"main window", 10},   {"monthly payment", 21},
                                                  {"loan amount", 22},   {"interest rate", 23},
                                                  {"term", 24},          {"increments", 30},
                                                  {"grid", 31},          {"colours", 31},
                                                  {"printing", 34},      {"print preview", 35},
                                                  {"Vemtar.ini", 50},    {"LastValues", 50},
                                                  {"disclaimer", 60},    {"about", 61},
                                                  {"e-mail", 70},        {"amortization", 80},
                                                  {"extra payment", 80}, {"CSV", 80},
                                                  {"loan file", 83}};
    // Uses contains, so a keyword may lead to further topics as well. Renumbering a topic in the
    // help file means changing this table too.
    for (const auto& [Keyword, Topic] : Wanted)
      QVERIFY2(File.TopicsFor(QLatin1String(Keyword)).contains(Topic), Keyword);
#if QUORBEL_UPDATE_CHECK
    QVERIFY(File.TopicsFor(QStringLiteral("update")).contains(40));
#else
    // A build without the update check tells nothing of it.
    QVERIFY(!File.Topic(40));
    // Topic bodies in such a build may not contain the word in any letter case. The failure
    // message gives the title of the topic that does.
    for (int Number : File.TopicNumbers())
      QVERIFY2(!File.Topic(Number)->Body.contains(QLatin1String("wizard"), Qt::CaseInsensitive),
               qPrintable(File.Topic(Number)->Title));
#endif
    // The worked examples are there.
    QVERIFY(File.Topic(21)->Body.contains(QLatin1String("$786.70")));
    QVERIFY(File.Topic(35)->Title.contains(QLatin1String("preview"), Qt::CaseInsensitive));
  }

  // The worked examples quote what the program computes; they must not drift from it.
  void examplesMatchTheCalculations() {
    HelpDocument File;
    QVERIFY2(File.Load(RealHelpFile()), qPrintable(File.Error()));
    // A fixed locale keeps the expected text independent of the settings of the machine running
    // the test.
    const NumberLocale US = NumberLocale::UnitedStates();
    // D is the number of decimals, so Money(Payment, 2) gives $786.70.
    const auto Money = [&](double V, int D) { return QString::fromStdString(FormatCurrency(V, 15, D, US)); };
    const auto Fixed = [&](double V, int D) { return QString::fromStdString(FormatFixed(V, 15, D, US)); };
    // MonthlyPayment takes the rate per month as a fraction: 8.75 percent a year becomes 8.75 /
    // 1200, about 0.00729. LoanAmount and TermMonths below take the yearly percentage itself, and
    // the argument order differs between the functions.
    const double Payment = MonthlyPayment(360, 100000, 8.75 / 1200);
    // Pairs a topic with text its body must quote. In the last rate example twelve payments of
    // 8508.60 return 102103.20 on a loan of 105000, so the solved rate is negative. It is negated
    // before formatting and given the typographic minus sign U+2212, since a plain hyphen would
    // not match the help text.
    const std::pair<int, QString> Quoted[] = {
        {21, Money(Payment, 2)},
        {21, Money(MonthlyPayment(360, 95000, 7.25 / 1200), 2)},
        {21, Money(MonthlyPayment(360, 105000, 10.25 / 1200), 2)},
        {21, Money(MonthlyPayment(360, 95000, 8.75 / 1200), 2)},
        {22, Money(LoanAmount(360, 8.75, 786.70), 2)},
        {22, Money(LoanAmount(360, 7.25, 411.70), 0)},
        {22, Money(LoanAmount(360, 10.25, 411.70), 0)},
        {22, Money(LoanAmount(360, 10.25, Payment - 375), 0)},  // the exact payment carried over
        {22, Money(LoanAmount(360, 10.25, 1161.70), 0)},
        {23, Fixed(SolveRate(360, 95000, 561.70), 3) + QStringLiteral(" %")},
        {23, Fixed(SolveRate(360, 105000, 1011.70), 3) + QStringLiteral(" %")},
        {23, Fixed(SolveRate(12, 100000, 8733.56), 3) + QStringLiteral(" %")},
        {23, QStringLiteral("\u2212") + Fixed(-SolveRate(12, 105000, 8508.60), 3) + QStringLiteral(" %")},
        {24, Fixed(TermMonths(100000, 786.70, 8.75), 4)},
        {24, Fixed(TermMonths(95000, 1011.70, 8.75), 2)},
        {24, Fixed(TermMonths(105000, 1011.70, 8.75), 2)},
        {24, Money(786.70 * TermMonths(100000, 786.70, 8.75), 2)},
        {25, Money(Payment, 2)},
    };
    // Matches exact text, so a change in rounding, digit grouping or number of decimals fails here
    // even when the value is right.
    for (const auto& [Topic, Text] : Quoted)
      QVERIFY2(File.Topic(Topic)->Body.contains(Text),
               qPrintable(QStringLiteral("topic %1: %2").arg(Topic).arg(Text)));
  }

  // The sample separates keywords with a semicolon, repeats one in another letter case and gives
  // topic 7 two keyword lines, which add up.
  void keywordLookup() {
    HelpDocument File;
    QVERIFY(
        File.Parse(QStringLiteral(".topic 5 Five\n.keywords Beta; alpha\nbody\n"
                                  ".topic 7 Seven\n.keywords beta\n.keywords gamma\n")));
    // Sorted without regard to case, so alpha precedes Beta. Beta and beta merge into one entry
    // that keeps the spelling met first.
    QCOMPARE(File.Keywords(), QStringList({"alpha", "Beta", "gamma"}));
    QCOMPARE(File.TopicsFor(QStringLiteral("BETA")), QList<int>({5, 7}));
    // A prefix picks the first keyword at or after it in sorted order. Nothing starts with c,
    // which falls between Beta and gamma, so gamma is chosen; z lies past the end and gives an
    // empty string.
    QCOMPARE(File.ClosestKeyword(QStringLiteral("g")), QStringLiteral("gamma"));
    QCOMPARE(File.ClosestKeyword(QStringLiteral("b")), QStringLiteral("Beta"));
    QCOMPARE(File.ClosestKeyword(QStringLiteral("c")), QStringLiteral("gamma"));  // next in order
    QCOMPARE(File.ClosestKeyword(QStringLiteral("z")), QString());
    // The text has no .contents line, so its first topic serves as the contents.
    QCOMPARE(File.ContentsTopic(), 5);
    // Directive lines stay out of the body, while the line break after the text is kept.
    QCOMPARE(File.Topic(5)->Body, QStringLiteral("body\n"));
  }

  // Qt Test pairs this with damagedFilesAreRefused by the _data suffix and runs that test once per
  // row.
  void damagedFilesAreRefused_data() {
    // The column name and type must agree with the QFETCH in the test.
    QTest::addColumn<QString>("Text");
    QTest::newRow("no topics") << QStringLiteral("; only a comment\n");
    QTest::newRow("topic without number") << QStringLiteral(".topic Contents\n");
    // Zero cannot number a topic; the viewer's CurrentTopic() returns it when no topic is shown.
    QTest::newRow("topic 0") << QStringLiteral(".topic 0 Zero\n");
    QTest::newRow("topic twice") << QStringLiteral(".topic 1 A\n.topic 1 B\n");
    QTest::newRow("keywords outside a topic") << QStringLiteral(".keywords a\n.topic 1 A\n");
    QTest::newRow("text before the first topic") << QStringLiteral("hello\n.topic 1 A\n");
    // The reference comes before any topic, so it can be judged only once the whole text has been
    // read.
    QTest::newRow("contents topic missing") << QStringLiteral(".contents 9\n.topic 1 A\n");
    QTest::newRow("howto topic missing") << QStringLiteral(".howto 9\n.topic 1 A\n");
  }
  void damagedFilesAreRefused() {
    QFETCH(QString, Text);
    HelpDocument File;
    QVERIFY(!File.Parse(Text));
    QVERIFY(!File.IsLoaded());
    QVERIFY(!File.Error().isEmpty());
  }

  // One viewer takes all the steps, and its history carries over from one to the next, so their
  // order matters.
  void viewerServesTheRequests() {
    THelpViewer Viewer;
    Viewer.show();
    const QString Path = RealHelpFile();
    Viewer.Request(HelpCommand::HELP_CONTEXT, 35, Path);
    QCOMPARE(Viewer.CurrentTopic(), 35);
    QVERIFY(Viewer.txtTopic->toPlainText().contains(QLatin1String("Zoom Out")));
    Viewer.Request(HelpCommand::HELP_CONTENTS, 0, Path);
    QCOMPARE(Viewer.CurrentTopic(), 1);
    Viewer.Request(HelpCommand::HELP_HELPONHELP, 0, Path);
    QCOMPARE(Viewer.CurrentTopic(), 2);
    QCOMPARE(Viewer.windowTitle(), QStringLiteral("Quorbel Help"));

    // Back returns to the contents.
    Viewer.btnBack->click();
    QCOMPARE(Viewer.CurrentTopic(), 1);
    // A link to another topic.
    emit Viewer.txtTopic->anchorClicked(QUrl(QStringLiteral("topic:50")));
    QCOMPARE(Viewer.CurrentTopic(), 50);

    // Keyword search: typing the first letters picks the keyword, Enter shows its topic.
    QVERIFY(!Viewer.SearchShown());
    Viewer.Request(HelpCommand::HELP_PARTIALKEY, 0, Path);
    QVERIFY(Viewer.SearchShown());
#if QUORBEL_UPDATE_CHECK
    // The typed letters must single out a keyword that exists in this build and belongs to exactly
    // one topic, because Enter is then expected to open that topic.
    const QString Typed = QStringLiteral("upd"), Keyword = QStringLiteral("update");
    const int KeywordTopic = 40;
#else
    const QString Typed = QStringLiteral("Vemt"), Keyword = QStringLiteral("Vemtar.ini");
    const int KeywordTopic = 50;
#endif
    QTest::keyClicks(Viewer.edtKeyword, Typed);
    QCOMPARE(Viewer.lstKeywords->currentItem()->text(), Keyword);
    QCOMPARE(Viewer.lstTopics->count(), 1);
    QTest::keyClick(Viewer.edtKeyword, Qt::Key_Return);
    QCOMPARE(Viewer.CurrentTopic(), KeywordTopic);
    // A keyword of several topics lists them all.
    Viewer.edtKeyword->clear();
    // keyClicks adds to what the field already holds, which is why it was emptied first.
    QTest::keyClicks(Viewer.edtKeyword, QStringLiteral("printing"));
    QVERIFY(Viewer.lstTopics->count() >= 2);

    // A topic that does not exist is reported in the window.
    Viewer.Request(HelpCommand::HELP_CONTEXT, 9999, Path);
    QCOMPARE(Viewer.CurrentTopic(), 0);
    QVERIFY(Viewer.ShownError().contains(QLatin1String("9999")));
    QVERIFY(Viewer.txtTopic->toPlainText().contains(QLatin1String("9999")));

    Viewer.Request(HelpCommand::HELP_QUIT, 0, Path);
    QVERIFY(!Viewer.isVisible());
  }

  // Uses one path in three states, absent, unreadable and valid, with the same viewer, so a failed
  // load must not stick.
  void missingOrDamagedFileReportedInTheViewer() {
    QTemporaryDir Dir;
    const QString Missing = Dir.filePath(QStringLiteral("vemtar.hlp"));
    THelpViewer Viewer;
    Viewer.Request(HelpCommand::HELP_CONTENTS, 0, Missing);
    QVERIFY(Viewer.ShownError().contains(Missing));
    QVERIFY(Viewer.txtTopic->toPlainText().contains(QLatin1String("Cannot find")));
    // Without a loaded file there is no contents topic to go to.
    QVERIFY(!Viewer.btnContents->isEnabled());

    QFile Bad(Missing);
    QVERIFY(Bad.open(QIODevice::WriteOnly));
    Bad.write("\xff\xfe\x00garbage");
    Bad.close();
    Viewer.Request(HelpCommand::HELP_CONTEXT, 35, Missing);
    QVERIFY(Viewer.ShownError().contains(QLatin1String("damaged")));

    // Once the file is there, the next request reads it.
    QVERIFY(Bad.open(QIODevice::WriteOnly | QIODevice::Truncate));
    Bad.write(".topic 35 Preview\n.keywords preview\n<p>pages</p>\n");
    // Closing flushes the text to disk, which has to happen before the viewer opens the file by
    // its path.
    Bad.close();
    Viewer.Request(HelpCommand::HELP_CONTEXT, 35, Missing);
    QCOMPARE(Viewer.CurrentTopic(), 35);
    QVERIFY(Viewer.ShownError().isEmpty());
  }

  // No backend is set here, so THelpSystem opens a viewer of its own, and only at the first
  // request.
  void realViewerOpensAndQuitCloses() {
    QWidget Main;
    THelpSystem Help(&Main);
    Help.SetHelpFile(RealHelpFile());
    QVERIFY(!Help.Viewer());
    Help.Context(35);
    // A QPointer turns null when the window is destroyed, so it can still be tested after Quit.
    QPointer<THelpViewer> Viewer = Help.Viewer();
    QVERIFY(Viewer);
    QVERIFY(Viewer->isVisible());
    QCOMPARE(Viewer->CurrentTopic(), 35);
    Help.Contents();
    QCOMPARE(Help.Viewer(), Viewer.data());  // one viewer for the program
    QCOMPARE(Viewer->CurrentTopic(), 1);
    Help.Quit();
    QVERIFY(!Help.Viewer());
    // Right after Quit the window may be gone or still waiting to be deleted; either will do as
    // long as it is not visible. The next check lets the event loop run until it is destroyed.
    QVERIFY(!Viewer || !Viewer->isVisible());
    QTRY_VERIFY(Viewer.isNull());
    Help.Quit();  // nothing open: nothing happens
  }

  void topicsReadOnADarkDesktop() {
    // A dark theme gives light text; the headings and the example boxes carry colours
    // of their own that it would not read on.
    testing::ApplicationPalette Dark(testing::DarkPalette());
    THelpViewer Viewer;
    // Tall enough to show the title and an example together, since blocks outside the visible page
    // are skipped below.
    Viewer.resize(760, 900);
    Viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&Viewer));
    Viewer.Request(HelpCommand::HELP_CONTEXT, 21, RealHelpFile());
    // Lets pending layout and paint work finish before the page is captured.
    QCoreApplication::processEvents();
    QTextDocument* Doc = Viewer.txtTopic->document();
    QWidget* Page = Viewer.txtTopic->viewport();
    const QImage Painted = Page->grab().toImage();
    int Checked = 0;
    for (QTextBlock B = Doc->begin(); B.isValid(); B = B.next()) {
      const bool Heading = B.blockFormat().headingLevel() > 0;
      // A block with a background brush of its own is taken for an example box.
      const bool Boxed = B.blockFormat().background().style() != Qt::NoBrush;
      if ((!Heading && !Boxed) || B.text().trimmed().isEmpty()) continue;
      // Block positions are in document coordinates and the picture is in viewport coordinates, so
      // the scroll offsets are subtracted: a block at 500 with the page scrolled by 120 is found
      // at 380.
      const QRect Area = Doc->documentLayout()->blockBoundingRect(B).toAlignedRect().translated(
          -Viewer.txtTopic->horizontalScrollBar()->value(), -Viewer.txtTopic->verticalScrollBar()->value());
      // A block that is cut off has no complete picture to measure.
      if (!Page->rect().contains(Area)) continue;
      QVERIFY2(testing::DrawnContrast(Painted, Area) >= 4.5, qPrintable(B.text()));
      ++Checked;
    }
    // Without this the test would pass when the loop found nothing to measure.
    QVERIFY(Checked >= 2);  // the title and the example at least
  }

  // exec() does not return until the dialog closes, so the checks run from a timer that fires
  // inside its event loop.
  void viewerUsableFromAModalWindow() {
    QWidget Main;
    THelpSystem Help(&Main);
    Help.SetHelpFile(RealHelpFile());
    QDialog Preview;
    auto* Page = new QLineEdit(&Preview);
    Page->setProperty("helpContext", 35);
    // Set at the very end of the timer's function, so it stays false if a check returns early or
    // the timer never fires.
    bool Seen = false;
    QTimer::singleShot(0, [&] {
      // A failed check returns from the lambda at that point; the guard still closes the dialog,
      // so exec() can return.
      auto Done = qScopeGuard([&] { Preview.accept(); });  // never leave the test hanging
      Page->setFocus();
      QTest::keyClick(Page, Qt::Key_F1);
      THelpViewer* V = Help.Viewer();
      QVERIFY(V);
      QCOMPARE(V->CurrentTopic(), 35);
      // Not blocked by the modal window it was asked from: typing reaches it.
      Help.Search();
      QVERIFY(V->SearchShown());
      QVERIFY(QTest::qWaitForWindowActive(V));
      // Sent to the native window handle, not to a widget, so the key takes Qt's normal window
      // input path, where windows blocked by a modal dialog lose their input.
      QTest::keyClick(V->windowHandle(), 'z');
      QTest::keyClick(V->windowHandle(), 'o');
      // The test never sets focus on this field, so the text also shows that Search() put the
      // focus there.
      QCOMPARE(V->edtKeyword->text(), QStringLiteral("zo"));
      Seen = true;
    });
    Preview.exec();
    QVERIFY(Seen);
    Help.Quit();
  }
};

// Creates the application object before any test runs, which the widgets and RealHelpFile need.
// The moc include after it is required because a Q_OBJECT class is defined in a source file.
QTEST_MAIN(HelpTest)
#include "help_test.moc"
