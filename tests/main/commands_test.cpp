// The window's commands reach their areas: help requests, links, the chart, and the
// about, disclaimer and update windows.
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPrinter>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "config/quorbel_config.h"
#include "config/settingtext.h"
#include "info/aboutbox.h"
#include "info/frmdisclaim.h"
#include "info/help.h"
#include "info/links.h"
#include "main/frmmain.h"
#include "report/chartprinting.h"
#include "report/frmpreview.h"
#include "report/paymentchart.h"
#if QUORBEL_UPDATE_CHECK
#include "update/frmupdate.h"
#include "update/updatecheck.h"
#include "update/webfileinfo.h"
#endif
#include "widgets/msgpresenter.h"
#include "widgets/numedit.h"
#include "widgets/picturebutton.h"
#include "widgets/radiogroup.h"

using namespace quorbel;

namespace {

// Stands in for the help viewer: requests are noted in the order they come and nothing is opened.
// The widget passed along is not kept.
struct RecordingHelp : HelpBackend {
  struct Call {
    HelpCommand Command;
    int Data;
    QString File;
  };
  std::vector<Call> Calls;
  void Request(HelpCommand Command, int Data, const QString& HelpFile, QWidget*) override {
    Calls.push_back({Command, Data, HelpFile});
  }
};

struct Fixture {
  // The window is declared last and so destroyed first, before the help recorder, the message
  // recorder and the folder that it works with.
  QTemporaryDir Dir;
  RecordingPresenter Boxes;
  RecordingHelp Help;
  std::vector<QUrl> Opened;
  std::unique_ptr<TfrmMain> W;

  Fixture() {
#if QUORBEL_UPDATE_CHECK
    // The check this test links, so that its wizard is the class the test knows.
    UseUpdateCheck(&MakeUpdateCheck);
#endif
    // The opener is not a member of the window but shared by the whole program, and it holds this
    // fixture's address, so the destructor has to take it out again. Returning true reports the
    // address as opened, though it is only noted.
    SetUrlOpener([this](const QUrl& Url) {
      Opened.push_back(Url);
      return true;
    });
    W = std::make_unique<TfrmMain>(Dir.path());
    // Set before the window is shown, so that help requests reach the recorder from the start.
    W->Help().SetBackend(&Help);
    W->show();
    QVERIFY(QTest::qWaitForWindowActive(W.get()));
  }
  // The body runs before the members are destroyed, so the window has let go of the recorder by
  // the time either goes away. A test may already have reset W, hence the check.
  ~Fixture() {
    if (W) W->Help().SetBackend(nullptr);
    SetUrlOpener({});
  }
  // Gives null when no action has the name. The update wizard's test relies on this to tell a menu
  // item from a toolbar button.
  QAction* Action(const QString& Name) const { return W->findChild<QAction*>(Name); }
  QWidget* Control(const char* Name) const { return W->findChild<QWidget*>(QString::fromLatin1(Name)); }
  // Runs Trigger, which opens a modal window of class T; Inspect sees it, then it closes.
  template <typename T>
  bool WithModal(const std::function<void()>& Trigger, const std::function<void(T&)>& Inspect,
                 const std::function<void(T&)>& Close) {
    bool Seen = false;
    // Trigger does not return while its modal window is open, so the window can only be reached
    // from inside that window's own event loop. The timer is started first and fires there. When
    // the active modal window is missing or of another class, neither callback runs and the result
    // is false. The captured references hold because Trigger returns only after Close.
    QTimer::singleShot(0, [&] {
      if (auto* M = qobject_cast<T*>(QApplication::activeModalWidget())) {
        Seen = true;
        Inspect(*M);
        Close(*M);
      }
    });
    Trigger();
    return Seen;
  }
};

// What a print showed: the header's texts and the detail rows.
struct Printed {
  std::map<QString, QString> Header;
  // Indexed by row, then column, as the page's DetailRows are, of which this is a copy.
  std::vector<std::vector<QString>> Rows;
  // Compares both members; C++20 also derives from it the != used to show that two charts differ.
  bool operator==(const Printed&) const = default;
};

// Prints with the toolbar button (which takes no focus) and returns the chart, or
// nothing when no chart was shown.
std::optional<Printed> PrintNow(Fixture& F) {
  // The preview is replaced by a function that copies the page's texts while the pages exist; they
  // are gone once printing is over. The click is handled before mouseClick() returns, so Seen is
  // final by then, and it stays empty when printing stopped before the preview.
  std::optional<Printed> Seen;
  F.W->Printing().SetShowModal([&](TfrmPreview&) {
    const PreparedPage& Page = F.W->Printing().Pages()->Pages.at(0);
    Printed P;
    for (const char* Name : {"lblTitle", "lbl1", "lblOne", "lbl2", "lblTwo", "lbl3", "lblThree",
                             "lblInterestPaid", "lblTotalPaid", "lblX", "lblY"})
      P.Header[QString::fromLatin1(Name)] = Page.Text(QString::fromLatin1(Name));
    P.Rows = Page.DetailRows;
    Seen = P;
  });
  QTest::mouseClick(F.Control("btnPrint"), Qt::LeftButton);
  return Seen;
}

// Reduces the recorded boxes to their texts, in order, so that the messages of two windows can be
// compared as lists.
QStringList Texts(const RecordingPresenter& Boxes) {
  QStringList T;
  for (const MessageRequest& R : Boxes.Shown) T << R.Text;
  return T;
}

}  // namespace

class CommandsTest : public QObject {
  Q_OBJECT

 private slots:
  void helpCommandsAsk();
  void closingQuitsHelpBeforeSaving();
  void linksOpenTheirAddresses_data();
  void linksOpenTheirAddresses();
  void printCommandsShowTheChart();
  void printTakesTheFieldBeingEdited_data();
  void printTakesTheFieldBeingEdited();
  void printAndExitHaveTheirKeys();
  void aPdfThatCannotBeWrittenSaysWhy();
  void aboutAndDisclaimerOpen();
  void textsFollowTheBuildSettings();
  void updateCommandsFollowTheBuild();
#if QUORBEL_UPDATE_CHECK
  void updateWizardOpensOverTheWindow();
  // Has to stay above the test that asks the application to exit, since Qt Test runs the slots in
  // the order of their declaration.
  void updateSequenceIsKeptBesideTheValues();
  // Last: it asks the application to exit, which ends any event loop started after it.
  void endingForAnUpdateSavesNothing();
#endif
};

void CommandsTest::helpCommandsAsk() {
  Fixture F;
  // Nothing puts a help file in the temporary folder, yet the requests are expected to name the
  // path there.
  const QString File = F.W->AppDir() + QStringLiteral("vemtar.hlp");
  F.Action(QStringLiteral("Contents1"))->trigger();
  F.Action(QStringLiteral("SearchforHelpOn1"))->trigger();
  F.Action(QStringLiteral("HowtoUseHelp1"))->trigger();
  QTest::mouseClick(F.Control("btnHelp"), Qt::LeftButton);
  // F1 anywhere in the main window is the contents.
  F.Control("edtTerm")->setFocus();
  QTest::keyClick(F.Control("edtTerm"), Qt::Key_F1);
  // One entry for each step above, in order: three menu items, the toolbar button and F1. The last
  // two ask for the contents, as the first does.
  const std::vector<std::pair<HelpCommand, int>> Expected = {{HelpCommand::HELP_CONTENTS, 0},
                                                             {HelpCommand::HELP_PARTIALKEY, 0},
                                                             {HelpCommand::HELP_HELPONHELP, 0},
                                                             {HelpCommand::HELP_CONTENTS, 0},
                                                             {HelpCommand::HELP_CONTENTS, 0}};
  // The counts are compared first, so the loop below cannot index past the recorded calls.
  QCOMPARE(F.Help.Calls.size(), Expected.size());
  for (size_t I = 0; I < Expected.size(); ++I) {
    QCOMPARE(F.Help.Calls[I].Command, Expected[I].first);
    QCOMPARE(F.Help.Calls[I].Data, Expected[I].second);
    QCOMPARE(F.Help.Calls[I].File, File);
  }
}

void CommandsTest::closingQuitsHelpBeforeSaving() {
  Fixture F;
  const QString Ini = F.W->AppDir() + QStringLiteral("Vemtar.ini");
  // Starts as true, the failing value, so the test cannot pass unless the probe has looked for the
  // file and not found it.
  bool SavedBeforeQuit = true;
  // Looks at the disk at the very moment help is told to quit, which is the only point where the
  // order of quitting and saving shows. A local class cannot use the function's variables, so the
  // path and the flag are handed to it below.
  struct QuitProbe : HelpBackend {
    QString Ini;
    bool* SavedBeforeQuit;
    bool Quit = false;
    void Request(HelpCommand Command, int, const QString&, QWidget*) override {
      if (Command == HelpCommand::HELP_QUIT) {
        Quit = true;
        *SavedBeforeQuit = QFile::exists(Ini);
      }
    }
  } Probe;
  Probe.Ini = Ini;
  Probe.SavedBeforeQuit = &SavedBeforeQuit;
  F.W->Help().SetBackend(&Probe);
  F.W->close();
  QVERIFY(Probe.Quit);
  QVERIFY(!SavedBeforeQuit);
  // The file is there after the close and was not during the quit request, so it was written in
  // between.
  QVERIFY(QFile::exists(Ini));
}

// The expected addresses are read from the build's settings, so the test checks which item leads
// to which setting and holds for other settings too.
void CommandsTest::linksOpenTheirAddresses_data() {
  QTest::addColumn<QString>("Item");
  QTest::addColumn<QString>("Url");
  QTest::newRow("home") << "mnuInternetWebHome" << config::Text(config::HomeUrl);
  QTest::newRow("freeware") << "mnuInternetWebFreeware" << config::Text(config::FreewareUrl);
  QTest::newRow("suggestion box") << "SuggestionBox1" << config::Text(config::SuggestUrl);
  QTest::newRow("send suggestions") << "SendSuggestions1"
                                    << QStringLiteral("mailto:") + config::Text(config::SuggestEmail);
  QTest::newRow("tech support") << "ContactTechSupport1"
                                << QStringLiteral("mailto:") + config::Text(config::SupportEmail);
  QTest::newRow("support from help") << "mnuHelpEmailSupport"
                                     << QStringLiteral("mailto:") + config::Text(config::SupportEmail);
  int N = 0;
  for (const auto& Product : config::Products) {
    // Menu items count from 1: the first product belongs to mnuInternetDownload1.
    ++N;
    QTest::newRow(qPrintable(config::Text(Product.Name)))
        << QStringLiteral("mnuInternetDownload%1").arg(N) << config::Text(Product.Url);
  }
}

void CommandsTest::linksOpenTheirAddresses() {
  QFETCH(QString, Item);
  QFETCH(QString, Url);
  Fixture F;
  QAction* A = F.Action(Item);
  QVERIFY2(A, qPrintable(Item));
  A->trigger();
  // Exactly one address for each trigger; a second opening would fail here even if the first
  // address were right.
  QCOMPARE(F.Opened.size(), size_t(1));
  QCOMPARE(F.Opened.front(), QUrl(Url));
}

void CommandsTest::printCommandsShowTheChart() {
  Fixture F;
  std::vector<QString> Titles;
  // Runs in place of the modal preview, once for each print command below. A check that fails in
  // here leaves only this function, before the title is noted, so the list of titles would come
  // out short as well.
  F.W->Printing().SetShowModal([&](TfrmPreview&) {
    const PreparedPages* Pages = F.W->Printing().Pages();
    QVERIFY(Pages);
    QCOMPARE(Pages->Pages.size(), size_t(1));
    QCOMPARE(Pages->Pages[0].DetailRows.size(), size_t(12));
    // The chart is indexed by row and then column, the grid by column and then row, so [6][4] and
    // GridCell(4, 6) are the same cell.
    QCOMPARE(Pages->Pages[0].DetailRows[6][4], F.W->GridCell(4, 6));
    Titles.push_back(Pages->Pages[0].Text(QStringLiteral("lblTitle")));
  });
  F.Action(QStringLiteral("mnuFilePrint"))->trigger();
  QTest::mouseClick(F.Control("btnPrint"), Qt::LeftButton);
  // The index is set and the window's handler called directly, without a click, so the third print
  // has to show the chart of the new mode.
  F.W->findChild<TRadioGroup*>(QStringLiteral("rgCalculate"))->SetItemIndex(2);
  F.W->rgCalculateClick();
  F.Action(QStringLiteral("mnuPopPrint"))->trigger();
  QCOMPARE(Titles, (std::vector<QString>{QStringLiteral("Chart of Monthly Payments"),
                                         QStringLiteral("Chart of Monthly Payments"),
                                         QStringLiteral("Chart of Interest Rates")}));
  // The pages last only as long as the preview; afterwards the pointer is null again.
  QVERIFY(!F.W->Printing().Pages());
}

void CommandsTest::printTakesTheFieldBeingEdited_data() {
  QTest::addColumn<int>("Mode");
  QTest::addColumn<QString>("Field");
  QTest::addColumn<QString>("Typed");
  QTest::addColumn<bool>("Prints");
  struct Case {
    const char* Name;
    int Mode;
    const char *Field, *Typed;
    bool Prints;
  };
  // The first five values are accepted and must change the chart. The last three are refused in
  // different ways: a value outside its bounds, text that is no proper number, and a value for
  // which the calculation finds no result.
  const Case Cases[] = {
      {"rate", 0, "edtInterest", "9.25", true},
      {"term", 0, "edtTerm", "240", true},
      {"amount", 0, "edtLoan", "150000", true},
      {"payment, calculating loans", 1, "edtPayment", "900", true},
      {"rate, calculating terms", 3, "edtInterest", "7.5", true},
      {"term out of bounds", 0, "edtTerm", "1000", false},
      {"badly typed amount", 0, "edtLoan", "12,34", false},
      {"no result for the values", 1, "edtTerm", "200000", false},
  };
  for (const Case& C : Cases)
    QTest::newRow(C.Name) << C.Mode << QString(C.Field) << QString(C.Typed) << C.Prints;
}

void CommandsTest::printTakesTheFieldBeingEdited() {
  // Printing while a value is typed but its field not left prints what leaving the field
  // and then printing prints; what leaving refuses, with its message, prints nothing.
  QFETCH(int, Mode);
  QFETCH(QString, Field);
  QFETCH(QString, Typed);
  QFETCH(bool, Prints);
  auto ChooseMode = [&](Fixture& F) {
    if (Mode != 0)
      QTest::mouseClick(F.W->findChild<TRadioGroup*>("rgCalculate")->Button(Mode), Qt::LeftButton);
  };
  // The click gives the field the focus as a user would, and selecting everything lets the typed
  // text replace the old value. The field is not left, so its value is still pending on return.
  auto TypeInto = [&](Fixture& F) -> QLineEdit* {
    auto* Edit = F.W->findChild<QLineEdit*>(Field);
    QTest::mouseClick(Edit, Qt::LeftButton);
    Edit->selectAll();
    QTest::keyClicks(Edit, Typed);
    return Edit;
  };

  // The first window sets the standard: print, type, leave with Tab, print again. The second types
  // the same and prints without leaving, and the two are then compared.
  Fixture Left;
  ChooseMode(Left);
  const std::optional<Printed> Before = PrintNow(Left);
  QVERIFY(Before);
  QLineEdit* LeftEdit = TypeInto(Left);
  // Makes sure the field took the keys as they were typed; otherwise both windows could agree on
  // some other text.
  QCOMPARE(LeftEdit->text(), Typed);
  QTest::keyClick(LeftEdit, Qt::Key_Tab);
  // Copied before the second print, so that the list holds the messages up to leaving the field
  // and none that printing might add.
  const QStringList LeavingSays = Texts(Left.Boxes);
  const QString LeftText = LeftEdit->text();
  // After a refused value the first window is not printed again; its messages, its focus and the
  // field's text are all that is compared.
  const std::optional<Printed> Expected = Prints ? PrintNow(Left) : std::nullopt;

  Fixture Editing;
  ChooseMode(Editing);
  QLineEdit* Edit = TypeInto(Editing);
  // The toolbar button takes no focus, so the click itself does not make the user leave the field;
  // the print command has to take the pending value.
  const std::optional<Printed> Chart = PrintNow(Editing);
  QCOMPARE(Texts(Editing.Boxes), LeavingSays);
  QCOMPARE(Chart.has_value(), Prints);
  if (Prints) {
    // Has to come before the comparisons, which look into the optional.
    QVERIFY(Expected);
    QVERIFY(*Expected != *Before);  // the typed value matters to the chart
    QCOMPARE(Chart->Header, Expected->Header);
    QCOMPARE(Chart->Rows, Expected->Rows);
  }
  // The field shows the value taken as leaving it would and keeps the focus, unless an
  // error sent the focus where it sends it after leaving.
  if (LeavingSays.isEmpty())
    QVERIFY(Edit->hasFocus());
  else
    QCOMPARE(Editing.W->focusWidget()->objectName(), Left.W->focusWidget()->objectName());
  // The field in the second window may still have the focus, so an amount field is asked for its
  // DisplayText(), to match what the first window's field shows once left. Other fields are
  // compared by their plain text.
  auto* Amount = qobject_cast<TNumEdit*>(Edit);
  QCOMPARE(Amount ? Amount->DisplayText() : Edit->text(), LeftText);
}

void CommandsTest::printAndExitHaveTheirKeys() {
  // The standard keys, shown beside their items in the File menu, and working from a field
  // being typed in.
  Fixture F;
  QCOMPARE(F.Action(QStringLiteral("mnuFilePrint"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+P")));
  QCOMPARE(F.Action(QStringLiteral("mnuFileExit"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));
  QString Printed;
  F.W->Printing().SetShowModal(
      [&](TfrmPreview&) { Printed = F.W->Printing().Pages()->Pages.at(0).Text(QStringLiteral("lblTwo")); });
  auto* Rate = F.W->findChild<QLineEdit*>(QStringLiteral("edtInterest"));
  QTest::mouseClick(Rate, Qt::LeftButton);
  Rate->selectAll();
  QTest::keyClicks(Rate, QStringLiteral("9.5"));
  // The key goes to the edit field itself, so the shortcut has to work while that field has the
  // focus. The 9.5% printed below shows that the pending text was taken first.
  QTest::keyClick(Rate, Qt::Key_P, Qt::ControlModifier);
  QCOMPARE(Printed, QStringLiteral("9.5%"));
  QSignalSpy Closed(F.W.get(), &TfrmMain::Closed);
  QTest::keyClick(Rate, Qt::Key_Q, Qt::ControlModifier);
  QCOMPARE(Closed.count(), 1);
  QVERIFY(QFile::exists(F.W->AppDir() + QStringLiteral("Vemtar.ini")));
}

void CommandsTest::aPdfThatCannotBeWrittenSaysWhy() {
  Fixture F;
  F.W->Printing().Printer().setOutputFormat(QPrinter::PdfFormat);
  // Only the subfolder is missing, since the temporary folder exists, so opening the file fails
  // with the system's "No such file or directory" that the message has to pass on.
  const QString File = F.Dir.path() + QStringLiteral("/no such folder/chart.pdf");
  // Answers in place of the dialog that would ask for a file name.
  F.W->Printing().SetFileQuestion([&](QWidget*, const QString&) { return File; });
  // Shown without blocking, so the two buttons can be clicked in turn; the failed print must leave
  // the preview able to close.
  F.W->Printing().SetShowModal([](TfrmPreview& Preview) {
    Preview.show();
    Preview.bbPrint->click();
    Preview.bbClose->click();
  });
  QTest::mouseClick(F.Control("btnPrint"), Qt::LeftButton);
  // The whole list is compared, so the failure has to be reported once and with no other message.
  QCOMPARE(Texts(F.Boxes), QStringList{"Unable to write to " + File + ": No such file or directory"});
}

void CommandsTest::aboutAndDisclaimerOpen() {
  Fixture F;
  QString Caption;
  // The caption is copied while the box is open, because the reference handed to the callbacks is
  // not to be used after the box has closed.
  QVERIFY(F.WithModal<TAboutBox>([&] { F.Action(QStringLiteral("About1"))->trigger(); },
                                 [&](TAboutBox& B) { Caption = B.windowTitle(); },
                                 [](TAboutBox& B) { B.CloseByButton(); }));
  QCOMPARE(Caption, QStringLiteral(" About Quorbel, 1.6.17"));
  QVERIFY(F.WithModal<TAboutBox>([&] { F.Action(QStringLiteral("mnuPopAbout"))->trigger(); },
                                 [](TAboutBox&) {}, [](TAboutBox& B) { B.CloseByButton(); }));
  QVERIFY(F.WithModal<TfrmDisclaim>([&] { QTest::mouseClick(F.Control("btnDisclaim"), Qt::LeftButton); },
                                    [&](TfrmDisclaim& D) { Caption = D.windowTitle(); },
                                    [](TfrmDisclaim& D) { D.CloseByButton(); }));
  QCOMPARE(Caption, QStringLiteral("Disclaimer"));
}

// The program's name and maker are build settings; the texts that name them follow them.
void CommandsTest::textsFollowTheBuildSettings() {
  Fixture F;
  const QString Title = config::Text(config::Title), Maker = config::Text(config::Maker);
  QCOMPARE(F.W->StatusText(), QStringLiteral(" Welcome to %1 by %2!").arg(Title, Maker));
#if QUORBEL_UPDATE_CHECK
  // Built directly on the window's update data and not shown; the title is already set by its
  // constructor.
  TfrmUpdate Wizard(F.W->Updates()->WebFileInfo());
  QCOMPARE(Wizard.windowTitle(), config::Text(config::MakerShort) + QStringLiteral("'s Update Wizard"));
  // An empty text is a prefix of any text, so startsWith() alone would pass for an empty short
  // name.
  QVERIFY(!config::MakerShort.empty() && Maker.startsWith(config::Text(config::MakerShort)));
#endif
}

// A build without the update check shows none of its commands, and its toolbar closes up.
void CommandsTest::updateCommandsFollowTheBuild() {
  Fixture F;
  for (const char* Name : {"mnuInternetUpdate", "mnuHelpUpdate", "N11", "N9"})
    QVERIFY2(F.Action(QString::fromLatin1(Name))->isVisible() == bool(QUORBEL_UPDATE_CHECK), Name);
  QCOMPARE(F.Control("btnUpdate")->isVisible(), bool(QUORBEL_UPDATE_CHECK));
  // Without the update button the help button moves left by one place, 109 - 26 = 83. The next
  // line checks that the same step of 26 separates it from its neighbour in both builds.
  QCOMPARE(F.Control("btnHelp")->x(), QUORBEL_UPDATE_CHECK ? 109 : 83);
  QCOMPARE(F.Control("btnSchedule")->x() - F.Control("btnHelp")->x(), 26);
  // The window's own menus never end in a separator.
  for (const char* Menu : {"Internet1", "Help1"}) {
    const QList<QAction*> Actions = F.W->findChild<QMenu*>(QString::fromLatin1(Menu))->actions();
    // Hidden actions are passed over, since a separator that follows the last visible item would
    // show at the end. A menu with nothing visible leaves this null and fails as well.
    QAction* Last = nullptr;
    for (QAction* A : Actions)
      if (A->isVisible()) Last = A;
    QVERIFY2(Last && !Last->isSeparator(), Menu);
  }
}

#if QUORBEL_UPDATE_CHECK
void CommandsTest::updateWizardOpensOverTheWindow() {
  Fixture F;
  // No address: the check fails at once without touching the network.
  F.W->Updates()->WebFileInfo().HomeURL.clear();
  QString Status;
  for (const char* Trigger : {"btnUpdate", "mnuInternetUpdate", "mnuHelpUpdate"}) {
    F.Boxes.Shown.clear();
    const auto Open = [&] {
      // btnUpdate is a button and not an action, so the lookup gives null and the toolbar is
      // clicked; the other two names are menu items.
      if (QAction* A = F.Action(QString::fromLatin1(Trigger)))
        A->trigger();
      else
        QTest::mouseClick(F.Control("btnUpdate"), Qt::LeftButton);
    };
    // The status is read before the wizard is closed, and a wizard that did not open fails here,
    // so a status left from the previous round cannot pass for this one.
    QVERIFY2(F.WithModal<TfrmUpdate>(
                 Open, [&](TfrmUpdate& U) { Status = U.lblUpdateStatus->text(); },
                 [](TfrmUpdate& U) { U.CloseUpdateCenter(); }),
             Trigger);
    QCOMPARE(Status, QStringLiteral("Update Status:  Unknown"));
  }
}

void CommandsTest::endingForAnUpdateSavesNothing() {
  Fixture F;
  const QString Ini = F.W->AppDir() + QStringLiteral("Vemtar.ini");
  F.W->Updates()->WebFileInfo().ExitProgram();
  F.W->close();
  // The window is destroyed before the file is looked for, so a save made on closing or on
  // destruction would both be noticed.
  F.W.reset();
  QVERIFY(!QFile::exists(Ini));
}

// The update check's guard against old pages is kept in the settings file, beside the last
// values, and neither write loses the other's lines.
void CommandsTest::updateSequenceIsKeptBesideTheValues() {
  auto F = std::make_unique<Fixture>();
  const QString Ini = F->W->AppDir() + QStringLiteral("Vemtar.ini");
  {
    // The block closes the file, and so writes out its buffer, before the update code reads it.
    QFile File(Ini);
    QVERIFY(File.open(QIODevice::WriteOnly));
    // Written after the window was made, so the window still holds its starting loan of 100,000;
    // the 5,000 is there to be replaced.
    File.write("; my own note\n[LastValues]\nLoan=5000\n");
  }
  TWebFileInfo& Info = F->W->Updates()->WebFileInfo();
  // A settings file that has no sequence yet reads as 0.
  QCOMPARE(Info.ReadHighestSequence(), qint64(0));
  Info.KeepHighestSequence(1700000000);
  QCOMPARE(Info.ReadHighestSequence(), qint64(1700000000));
  F->W->close();
  F->W.reset();
  QFile File(Ini);
  QVERIFY(File.open(QIODevice::ReadOnly));
  const QByteArray Text = File.readAll();
  // Closing has replaced Loan=5000 by 100000 in its place and kept the comment above it. The check
  // after this one shows that the sequence, written earlier, came through the same save.
  QVERIFY2(Text.startsWith("; my own note\n[LastValues]\nLoan=100000\n"), Text.constData());
  QVERIFY2(Text.contains("\n[Update]\nSequence=1700000000\n"), Text.constData());
}
#endif

// Supplies main() with a QApplication, which the windows need; the included moc output belongs to
// the class declared in this .cpp file.
QTEST_MAIN(CommandsTest)
#include "commands_test.moc"
