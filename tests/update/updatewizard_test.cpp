// The update wizard and its version-information client against a real HTTP server on
// 127.0.0.1, with pages signed by a key made for the test.
#include <sys/stat.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

#include "config/quorbel_config.h"
#include "tests/update/childrun.h"
#include "tests/update/testserver.h"
#include "update/frmupdate.h"
#include "update/webfileinfo.h"
#include "widgets/hints.h"
#include "widgets/msgpresenter.h"

using namespace quorbel;

namespace {

const QString kTitle = QString::fromUtf8(config::Title.data(), qsizetype(config::Title.size()));
const QString kInfoPath = QStringLiteral("/Vemtar/Vemtar.htm");
const QString kFilePath = QStringLiteral("/files/QuorbelSetup.exe");
const char* const kProxyVariables[] = {"https_proxy", "HTTPS_PROXY", "http_proxy", "HTTP_PROXY",
                                       "all_proxy",   "ALL_PROXY",   "no_proxy",   "NO_PROXY"};

QColor Colour(const QLabel* Label) { return Label->palette().color(QPalette::WindowText); }

// Whether the label, as drawn, shows its text in Ink: the cores of the glyphs come near
// the pure colour, and nothing is drawn much darker than it.
bool DrawnIn(QLabel* Label, const QColor& Ink) {
  const QImage Image = Label->grab().toImage();
  bool Found = false;
  for (int Y = 0; Y < Image.height(); ++Y)
    for (int X = 0; X < Image.width(); ++X) {
      const QColor C = Image.pixelColor(X, Y);
      const int Distance =
          qMax(qAbs(C.red() - Ink.red()), qMax(qAbs(C.green() - Ink.green()), qAbs(C.blue() - Ink.blue())));
      if (Distance <= 48)
        Found = true;
      else if (C.value() < Ink.value() / 2)
        return false;
    }
  return Found;
}

// The visible top-level window of that name, if any.
QWidget* VisibleWindow(const char* Name) {
  for (QWidget* Top : QApplication::topLevelWidgets())
    if (Top->objectName() == QLatin1String(Name) && Top->isVisible()) return Top;
  return nullptr;
}

template <typename T>
T* Child(QWidget* Parent, const char* Name) {
  T* Found = Parent->findChild<T*>(QLatin1String(Name));
  if (!Found) qFatal("no control %s", Name);
  return Found;
}

}  // namespace

class UpdateWizardTest : public QObject {
  Q_OBJECT

  std::unique_ptr<test::TestServer> Server;
  std::unique_ptr<test::SigningKey> Key;
  // Records the boxes, and lets a test act while one is up.
  struct Presenting : RecordingPresenter {
    std::function<void(const MessageRequest&)> WhileShown;
    QMessageBox::StandardButton Show(QWidget* Parent, const MessageRequest& Request) override {
      if (WhileShown) WhileShown(Request);
      return RecordingPresenter::Show(Parent, Request);
    }
  };
  std::unique_ptr<Presenting> Presenter;
  std::unique_ptr<TWebFileInfo> Info;
  std::unique_ptr<QTemporaryDir> Dir;
  QTemporaryDir Runtime;
  QByteArray Payload;
  QStringList Opened;
  int Exits = 0;
  QStringList SaveQuestions;
  TWebFileInfo::SaveChoice SaveAnswer;
  QStringList ReadMes;

  SignedInfo Published(const QString& Version) {
    SignedInfo S;
    S.Name = kTitle;
    S.Version = Version;
    S.Date = QStringLiteral("May 2, 2000");
    S.Author = QStringLiteral("Harrowind Software, LLC");
    S.EMail = QStringLiteral("support@harrowind.com");
    S.Url = Server->Url(kFilePath);
    S.ReadMe = QStringLiteral("/Vemtar/readme.txt");
    S.RunParams = QStringLiteral("/S");
    S.Sha256 = test::Sha256Hex(Payload);
    S.Size = QString::number(Payload.size());
    return S;
  }
  void Publish(const SignedInfo& S) { Server->Routes[kInfoPath].Body = test::InfoPage(S, Key.get()); }
  TfrmUpdate* NewWizard() { return new TfrmUpdate(*Info); }

 private slots:
  void initTestCase() {
    // The test servers speak plain HTTP on 127.0.0.1.
    AllowPlainLoopbackForTests(true);
    // The copies handed to the opener go to the runtime folder: one of the test's own.
    if (!test::InChildRun()) {
      QVERIFY(Runtime.isValid());
      qputenv("XDG_RUNTIME_DIR", QFile::encodeName(Runtime.path()));
    }
  }
  void init() {
    // No proxy of the machine's comes between the tests and their servers.
    for (const char* Name : kProxyVariables) qunsetenv(Name);
    Server = std::make_unique<test::TestServer>();
    Key = std::make_unique<test::SigningKey>();
    Presenter = std::make_unique<Presenting>();
    Dir = std::make_unique<QTemporaryDir>();
    Payload.resize(150000);
    for (char& C : Payload) C = char(QRandomGenerator::global()->bounded(256));
    Server->Routes[kFilePath].Body = Payload;
    Server->Routes["/Vemtar/readme.txt"].Body = "What's new in 1.6.18:\nfaster grid.\n";
    Info = std::make_unique<TWebFileInfo>();
    Info->HomeURL = Server->Url(kInfoPath);
    Info->PublicKeyHex = Key->PublicHex();
    Info->DownloadHost = QStringLiteral("127.0.0.1");
    Opened.clear();
    Exits = 0;
    SaveQuestions.clear();
    ReadMes.clear();
    SaveAnswer = {Dir->filePath("QuorbelSetup"), 0};
    Info->OpenFile = [this](const QString& File, const QString& Params) {
      // The name the opener goes by, and whether what it reads is the published update.
      QFile Given(File);
      Opened << QFileInfo(File).fileName() + u'|' + Params +
                    (Given.open(QIODevice::ReadOnly) && Given.readAll() == Payload ? ""
                                                                                   : " (not the update)");
      return true;
    };
    Info->ExitProgram = [this] { ++Exits; };
    Info->AskSaveFile = [this](const QString& DefaultName) {
      SaveQuestions << DefaultName;
      return SaveAnswer;
    };
    Info->ShowReadMe = [this](const QString& Text) { ReadMes << Text; };
  }
  void cleanup() {
    Info.reset();
    Presenter.reset();
    Server.reset();
  }

  void LayoutAsDesigned() {
    std::unique_ptr<TfrmUpdate> W(NewWizard());
    QCOMPARE(W->windowTitle(), QStringLiteral("Harrowind Software's Update Wizard"));
    QCOMPARE(W->size(), QSize(411, 220));
    QCOMPARE(W->minimumSize(), W->maximumSize());
    QVERIFY(!(W->windowFlags() & Qt::WindowCloseButtonHint));
    QVERIFY(!(W->windowFlags() & Qt::WindowSystemMenuHint));
    QVERIFY(W->windowFlags() & Qt::CustomizeWindowHint);
    QCOMPARE(W->Panel1->geometry(), QRect(6, 6, 399, 186));
    QCOMPARE(W->Image1->geometry(), QRect(238, 25, 144, 155));
    QVERIFY(!W->Image1->pixmap().isNull());

    struct Row {
      const char* Name;
      int Left, Top, Width;  // Width 0: sized to the text
      const char* Text;
      QColor Colour;
      bool Bold;
    };
    const QColor Black(0, 0, 0), Blue(0, 0, 255), Silver(192, 192, 192);
    const QString Version =
        QString::fromUtf8(config::ProgramVersion.data(), qsizetype(config::ProgramVersion.size()));
    const QString Compiled =
        QString::fromUtf8(config::CompileDate.data(), qsizetype(config::CompileDate.size()));
    const QByteArray V = Version.toUtf8(), C = Compiled.toUtf8();
    const Row Rows[] = {
        {"Label7", 17, 14, 0, "Current Application", Black, true},
        {"Label1", 64, 34, 86, "Application Name:", Black, false},
        {"lblApplicationName", 156, 34, 0, " Quorbel", Blue, false},
        {"Label2", 98, 53, 52, "Developer:", Black, false},
        {"lblDeveloper", 156, 53, 0, " Harrowind Software, LLC", Blue, false},
        {"Label8", 43, 72, 107, "Your Current Version:", Black, false},
        {"lblCurrentVersion", 157, 72, 0, V.constData(), Blue, false},
        {"Label10", 46, 91, 104, "Current Compile Date:", Black, false},
        {"lblCurrentCompileDate", 157, 91, 0, C.constData(), Blue, false},
        {"lblUpdateStatus", 17, 123, 0, "Update Status:  Unknown", Black, true},
        {"Label4", 17, 145, 133, "Newest Version on Server:", Black, false},
        {"lblVersion", 157, 145, 0, "Status Unknown", Silver, false},
        {"Label3", 18, 163, 132, "New Version Compile Date:", Black, false},
        {"lblDate", 157, 163, 0, "Status Unknown", Silver, false},
    };
    for (const Row& R : Rows) {
      auto* L = Child<QLabel>(W->Panel1, R.Name);
      QVERIFY2(L->parentWidget() == W->Panel1, R.Name);
      QCOMPARE(L->y(), R.Top);
      if (!R.Width) QCOMPARE(L->x(), R.Left);
      QCOMPARE(L->text(), QString::fromUtf8(R.Text));
      QCOMPARE(Colour(L), R.Colour);
      QVERIFY2(DrawnIn(L, R.Colour), R.Name);
      QCOMPARE(L->font().family(), QStringLiteral("Arial"));
      QCOMPARE(L->font().pixelSize(), 11);
      QCOMPARE(L->font().bold(), R.Bold);
      if (R.Width) {
        // Right-aligned on the design's right edge, never narrower than designed.
        QCOMPARE(L->x() + L->width(), R.Left + R.Width);
        QVERIFY(L->width() >= R.Width);
        QVERIFY2(L->width() >= L->fontMetrics().horizontalAdvance(L->text()), R.Name);
        QVERIFY(L->alignment() & Qt::AlignRight);
      } else {
        QVERIFY2(L->width() >= L->fontMetrics().horizontalAdvance(L->text()), R.Name);
      }
    }
    auto* Retrieve = Child<QPushButton>(W.get(), "btnRetrieveUpdate");
    auto* Close = Child<QPushButton>(W.get(), "btnClose");
    QCOMPARE(Retrieve->geometry(), QRect(140, 194, 127, 25));
    QCOMPARE(Retrieve->text(), QStringLiteral(" &Retrieve Update"));
    QCOMPARE(quorbel::Hint(Retrieve), QStringLiteral(" Retrieve Update ..."));
    QVERIFY(Retrieve->isHidden());
    QVERIFY(!Retrieve->icon().isNull());
    QCOMPARE(Close->geometry(), QRect(268, 194, 137, 25));
    QCOMPARE(Close->text(), QStringLiteral(" &Close Update Wizard"));
    QCOMPARE(quorbel::Hint(Close), QStringLiteral("Close Update Center"));
    QVERIFY(!Close->isHidden());
    QVERIFY(!Close->icon().isNull());
  }

  void NewerVersionOnShow() {
    Publish(Published("1.6.18"));
    QPointer<TfrmUpdate> W = NewWizard();
    W->show();  // the check starts by itself
    QTRY_COMPARE(W->lblVersion->text(), QStringLiteral("1.6.18"));
    QCOMPARE(W->lblUpdateStatus->text(), QStringLiteral("Update Information"));
    QCOMPARE(Colour(W->lblUpdateStatus), QColor(255, 0, 0));
    QVERIFY(DrawnIn(W->lblUpdateStatus, QColor(255, 0, 0)));
    QVERIFY(W->lblUpdateStatus->font().bold());
    QCOMPARE(Colour(W->lblVersion), QColor(0, 0, 255));
    QVERIFY(DrawnIn(W->lblVersion, QColor(0, 0, 255)));
    QCOMPARE(W->lblDate->text(), QStringLiteral("May 2, 2000"));
    QCOMPARE(Colour(W->lblDate), QColor(0, 0, 255));
    QVERIFY(W->btnRetrieveUpdate->isVisible());
    QVERIFY(W->IsUpdateAvailable());
    QVERIFY(Presenter->Shown.empty());
    QCOMPARE(Server->Hits.value(kInfoPath), 1);
    QCOMPARE(QApplication::overrideCursor(), nullptr);

    // The window system's close request leaves it open (it has no close box); Escape closes
    // it as Close does.
    W->close();
    QVERIFY(W && W->isVisible());
    QTest::keyClick(W, Qt::Key_Escape);
    QTRY_VERIFY(W.isNull());
    QCOMPARE(Server->Hits.value(kInfoPath), 1);
  }

  void NotNewer_data() {
    QTest::addColumn<QString>("Version");
    QTest::newRow("equal") << "1.6.17";
    QTest::newRow("older") << "1.6.9";
    QTest::newRow("no version") << "";
  }
  void NotNewer() {
    QFETCH(QString, Version);
    Publish(Published(Version));
    std::unique_ptr<TfrmUpdate> W(NewWizard());
    W->CheckUpdate();
    QCOMPARE(W->lblUpdateStatus->text(), QStringLiteral("No Updated Version Available"));
    QCOMPARE(Colour(W->lblUpdateStatus), QColor(255, 0, 0));
    QCOMPARE(W->lblVersion->text(), Version);
    QCOMPARE(Colour(W->lblVersion), QColor(0, 0, 255));
    QVERIFY(W->btnRetrieveUpdate->isHidden());
    QVERIFY(Presenter->Shown.empty());
    // Never offered through the component either.
    QVERIFY(!Info->DownloadUpdate());
    QCOMPARE(Presenter->Shown.size(), size_t(1));
    QCOMPARE(Presenter->Shown[0].Buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QVERIFY(SaveQuestions.isEmpty());
    QCOMPARE(Server->Hits.value(kFilePath), 0);
  }

  void FailedCheckThenNextOpeningFetchesAgain() {
    Server->Routes[kInfoPath] = test::Answer(404, "Not Found", "gone");
    {
      std::unique_ptr<TfrmUpdate> W(NewWizard());
      W->CheckUpdate();
      QVERIFY(!Info->Active());
      QVERIFY(Info->LastError().contains("404"));
      QCOMPARE(Presenter->Shown.size(), size_t(1));
      const MessageRequest& M = Presenter->Shown[0];
      QCOMPARE(M.Icon, QMessageBox::NoIcon);
      QCOMPARE(M.Caption, kTitle);
      QCOMPARE(M.Buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
      QCOMPARE(M.Text, QStringLiteral("Get Info failed due to:\r\n") + Info->LastError());
      QCOMPARE(W->lblUpdateStatus->text(), QStringLiteral("Update Status:  Unknown"));
      QCOMPARE(Colour(W->lblUpdateStatus), QColor(0, 0, 0));
      QCOMPARE(W->lblVersion->text(), QStringLiteral("Status Unknown"));
      QCOMPARE(Colour(W->lblVersion), QColor(192, 192, 192));
      QCOMPARE(W->lblDate->text(), QStringLiteral("Status Unknown"));
      QCOMPARE(Colour(W->lblDate), QColor(192, 192, 192));
      QVERIFY(W->btnRetrieveUpdate->isHidden());
      QCOMPARE(QApplication::overrideCursor(), nullptr);
    }
    Server->Routes[kInfoPath] = test::Route{};
    Publish(Published("1.7"));
    std::unique_ptr<TfrmUpdate> W(NewWizard());
    W->CheckUpdate();
    QCOMPARE(Server->Hits.value(kInfoPath), 2);
    QCOMPARE(W->lblVersion->text(), QStringLiteral("1.7"));
    QVERIFY(!W->btnRetrieveUpdate->isHidden());
  }

  void ShowUpdateCentresAndHoldsTheResult() {
    Publish(Published("1.6.18"));
    QWidget Main;
    Main.setGeometry(100, 80, 640, 480);
    Main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&Main));
    QList<QPointer<TfrmUpdate>> Seen;
    QStringList VersionsAtOnce;
    QTimer Driver;
    Driver.setInterval(10);
    connect(&Driver, &QTimer::timeout, this, [&] {
      auto* W = qobject_cast<TfrmUpdate*>(QApplication::activeModalWidget());
      if (!W || !W->isVisible() || Seen.contains(W)) return;
      if (!Seen.isEmpty() && VersionsAtOnce.size() < Seen.size() + 1) VersionsAtOnce << W->lblVersion->text();
      if (W->lblVersion->text() != u"1.6.18") return;
      Seen << W;
      // The first by Escape, the second by its Close button.
      if (Seen.size() == 1)
        QTimer::singleShot(0, W, [W] { QTest::keyClick(W, Qt::Key_Escape); });
      else
        QTimer::singleShot(0, W->btnClose, [B = W->btnClose] { B->click(); });
    });
    Driver.start();
    ShowUpdate(&Main, *Info);
    QCOMPARE(Seen.size(), 1);
    ShowUpdate(&Main, *Info);
    Driver.stop();
    QCOMPARE(Seen.size(), 2);
    QCOMPARE(Server->Hits.value(kInfoPath), 1);  // the second opening sent nothing
    QVERIFY(Presenter->Shown.empty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTRY_VERIFY(Seen[0].isNull() && Seen[1].isNull());
  }

  void ShowUpdatePlacement() {
    Publish(Published("1.6.17"));
    QWidget Main;
    Main.setGeometry(50, 40, 701, 503);
    QPoint At;
    QTimer Driver;
    Driver.setInterval(10);
    connect(&Driver, &QTimer::timeout, this, [&] {
      auto* W = qobject_cast<TfrmUpdate*>(QApplication::activeModalWidget());
      if (!W || W->lblVersion->text() != u"1.6.17" || !At.isNull()) return;
      At = W->pos();
      QTimer::singleShot(0, W->btnClose, &QPushButton::click);
    });
    Driver.start();
    ShowUpdate(&Main, *Info);
    const QRect B = Main.frameGeometry();
    QCOMPARE(At, QPoint(B.left() + (B.width() - 411) / 2, B.top() + (B.height() - 220) / 2));
  }

  void RedirectFollowedOnce() {
    SignedInfo S = Published("1.6.20");
    Server->Routes[kInfoPath].Body =
        "<html><head><meta name=\"redirect\" content=\"/real/info.htm\"></head></html>";
    QByteArray Real = test::InfoPage(S, Key.get());
    Real.replace("</head>", "<meta name=\"redirect\" content=\"/third.htm\"></head>");
    Server->Routes["/real/info.htm"].Body = Real;
    Server->Routes["/third.htm"].Body = test::InfoPage(Published("9.9"), Key.get());
    QVERIFY2(Info->GetInfo(), qPrintable(Info->LastError()));
    QCOMPARE(Info->ProductVersion(), QStringLiteral("1.6.20"));
    QCOMPARE(Info->ReadMeURL(), Server->Url("/Vemtar/readme.txt"));
    QCOMPARE(Server->Hits.value(kInfoPath), 1);
    QCOMPARE(Server->Hits.value("/real/info.htm"), 1);
    QCOMPARE(Server->Hits.value("/third.htm"), 0);
    QVERIFY(Info->GetInfo());  // held: no request
    QCOMPARE(Server->TotalHits(), 2);
  }

  void GetInfoFailures_data() {
    QTest::addColumn<QString>("Case");
    QTest::addColumn<QString>("Expected");
    QTest::newRow("status 404") << "404"
                                << "404";
    QTest::newRow("status 500") << "500"
                                << "500";
    QTest::newRow("moved is not followed") << "301"
                                           << "301";
    QTest::newRow("status 204") << "204"
                                << "204";
    QTest::newRow("truncated") << "truncated"
                               << "broke off";
    QTest::newRow("oversized") << "oversized"
                               << "larger than";
    QTest::newRow("oversized without length") << "oversized-nolength"
                                              << "larger than";
    QTest::newRow("malformed") << "malformed"
                               << "malformed";
    QTest::newRow("unsigned") << "unsigned"
                              << "not signed";
    QTest::newRow("bad signature") << "badsig"
                                   << "signature";
    QTest::newRow("wrong key") << "wrongkey"
                               << "signature";
    QTest::newRow("value changed after signing") << "changed"
                                                 << "signature";
    QTest::newRow("sequence taken off after signing") << "unnumbered"
                                                      << "signature";
    QTest::newRow("sequence put on after signing") << "numbered"
                                                   << "signature";
    QTest::newRow("signed page of another product") << "product"
                                                    << "is for \"Tallymark\", not for Quorbel";
    QTest::newRow("signed page naming no product") << "noproduct"
                                                   << "is for \"\", not for Quorbel";
    QTest::newRow("redirect to a bad page") << "redirect404"
                                            << "404";
    QTest::newRow("refused connection") << "refused"
                                        << "could not reach";
    QTest::newRow("plain http elsewhere") << "insecure"
                                          << "HTTPS";
    QTest::newRow("time-out") << "timeout"
                              << "within";
    QTest::newRow("error status, body never ends") << "status-stalled"
                                                   << "500";
    QTest::newRow("page trickles in, past the deadline") << "trickle"
                                                         << "within";
    QTest::newRow("compressed") << "compressed"
                                << "compressed";
    QTest::newRow("unknown transfer coding") << "coding"
                                             << "transfer coding";
    QTest::newRow("not HTTP") << "garbage"
                              << "not valid HTTP";
  }
  void GetInfoFailures() {
    QFETCH(QString, Case);
    QFETCH(QString, Expected);
    const SignedInfo S = Published("1.6.18");
    test::Route& R = Server->Routes[kInfoPath];
    R.Body = test::InfoPage(S, Key.get());
    if (Case == u"404")
      R = test::Answer(404, "Not Found", "no");
    else if (Case == u"500")
      R = test::Answer(500, "Internal Server Error", "no");
    else if (Case == u"301") {
      R = test::Answer(301, "Moved Permanently", "");
      R.Headers << qMakePair(QByteArray("Location"), Server->Url("/moved.htm").toLatin1());
      Server->Routes["/moved.htm"].Body = test::InfoPage(S, Key.get());
    } else if (Case == u"204")
      R = test::Answer(204, "No Content", "");
    else if (Case == u"truncated")
      R.Mode = test::Route::Kind::Truncated;
    else if (Case == u"oversized")
      R.Body += QByteArray(int(kMaxInfoPageBytes), ' ');
    else if (Case == u"oversized-nolength") {
      R.Body += QByteArray(int(kMaxInfoPageBytes), ' ');
      R.Mode = test::Route::Kind::NoLength;
    } else if (Case == u"malformed")
      R.Body.replace("content=\"1.6.18\"", "content=\"1.6.18");
    else if (Case == u"unsigned")
      R.Body = test::InfoPage(S, nullptr);
    else if (Case == u"badsig") {
      QString Sig = Key->SignHex(CanonicalInfoText(S));
      Sig[10] = Sig[10] == u'0' ? u'1' : u'0';
      R.Body = test::InfoPage(S, nullptr, Sig);
    } else if (Case == u"wrongkey") {
      test::SigningKey Other;
      R.Body = test::InfoPage(S, &Other);
    } else if (Case == u"changed")
      R.Body.replace("content=\"1.6.18\"", "content=\"1.6.19\"");
    else if (Case == u"unnumbered") {
      SignedInfo Numbered = S;
      Numbered.Sequence = QStringLiteral("7");
      R.Body = test::InfoPage(Numbered, Key.get());
      R.Body.replace("<meta name=\"sequence\" content=\"7\">", "");
    } else if (Case == u"numbered")
      R.Body.replace("</head>", "<meta name=\"sequence\" content=\"7\"></head>");
    else if (Case == u"product" || Case == u"noproduct") {
      SignedInfo Other = S;
      Other.Name = Case == u"product" ? QStringLiteral("Tallymark") : QString();
      R.Body = test::InfoPage(Other, Key.get());
    } else if (Case == u"redirect404")
      R.Body = "<meta name=\"redirect\" content=\"/nowhere.htm\">";
    else if (Case == u"refused") {
      QTcpServer Closed;
      QVERIFY(Closed.listen(QHostAddress::LocalHost));
      Info->HomeURL = QStringLiteral("http://127.0.0.1:%1/Vemtar/Vemtar.htm").arg(Closed.serverPort());
    } else if (Case == u"insecure")
      Info->HomeURL = QStringLiteral("http://www.example.com/Vemtar/Vemtar.htm");
    else if (Case == u"timeout") {
      R.Mode = test::Route::Kind::Stalled;
      Info->TimeoutMs = 300;
    } else if (Case == u"status-stalled") {
      R = test::Answer(500, "Internal Server Error", QByteArray(4000, 'x'));
      R.Mode = test::Route::Kind::Stalled;
      Info->TimeoutMs = 300;
    } else if (Case == u"compressed") {
      R.Headers << qMakePair(QByteArray("Content-Encoding"), QByteArray("gzip"));
    } else if (Case == u"coding") {
      R.Mode = test::Route::Kind::NoLength;
      R.Headers << qMakePair(QByteArray("Transfer-Encoding"), QByteArray("gzip, chunked"));
    } else if (Case == u"garbage") {
      R.Preamble = "SSH-2.0-OpenSSH_9.2\r\n\r\n";
    } else if (Case == u"trickle") {
      // Never idle long enough for the time-out.
      R.Mode = test::Route::Kind::Trickle;
      R.Piece = 16;
      R.GapMs = 50;
      Info->TimeoutMs = 1000;
      Info->DeadlineMs = 1000;
    }
    QVERIFY(!Info->GetInfo());
    QVERIFY(!Info->Active());
    QVERIFY2(Info->LastError().contains(Expected), qPrintable(Info->LastError()));
    QCOMPARE(Server->Hits.value("/moved.htm"), 0);
    QVERIFY(Info->ProductVersion().isEmpty());
  }

  void CertificatesAreChecked() {
    const QSslConfiguration Tls = test::SelfSignedTls();
    test::TestServer Secure(&Tls);
    Secure.Routes[kInfoPath].Body = test::InfoPage(Published("1.6.18"), Key.get());
    Info->HomeURL = Secure.Url(kInfoPath);
    QVERIFY(!Info->GetInfo());
    QVERIFY(!Info->Active());
    QVERIFY(!Info->LastError().isEmpty());
    QCOMPARE(Secure.TotalHits(), 0);
    // The same server, once its certificate is trusted: the refusal was the certificate.
    const QSslConfiguration Before = QSslConfiguration::defaultConfiguration();
    QSslConfiguration Trusting = Before;
    Trusting.addCaCertificate(Tls.localCertificate());
    QSslConfiguration::setDefaultConfiguration(Trusting);
    TWebFileInfo Fresh;  // nothing cached from the refused connection
    Fresh.HomeURL = Info->HomeURL;
    Fresh.PublicKeyHex = Info->PublicKeyHex;
    const bool Got = Fresh.GetInfo();
    QSslConfiguration::setDefaultConfiguration(Before);
    QVERIFY2(Got, qPrintable(Fresh.LastError()));
    QCOMPARE(Fresh.ProductVersion(), QStringLiteral("1.6.18"));
    QCOMPARE(Secure.TotalHits(), 1);
  }

  // However much a server sends, the client takes in no more than its limits allow and
  // gives up; what it did not read stays with the sender (bounded by the sockets' buffers).
  void EndlessAnswersAreCut_data() {
    QTest::addColumn<QString>("Case");
    QTest::addColumn<bool>("Secure");
    QTest::addColumn<QString>("Expected");
    QTest::addColumn<qint64>("Limit");
    const qint64 Head = 64 * 1024;
    for (const bool Secure : {false, true}) {
      const char* Over = Secure ? ", HTTPS" : ", HTTP";
      QTest::addRow("page without end%s", Over) << "page" << Secure << "larger than" << kMaxInfoPageBytes;
      QTest::addRow("head without end%s", Over) << "head" << Secure << "header" << Head;
      QTest::addRow("download without end%s", Over)
          << "download" << Secure << "larger than" << qint64(150000);
      QTest::addRow("download while the program is busy%s", Over)
          << "busy" << Secure << "cancelled" << qint64(0);
    }
  }
  void EndlessAnswersAreCut() {
    QFETCH(QString, Case);
    QFETCH(bool, Secure);
    QFETCH(QString, Expected);
    QFETCH(qint64, Limit);
    const QSslConfiguration Tls = test::SelfSignedTls();
    const QSslConfiguration Before = QSslConfiguration::defaultConfiguration();
    QSslConfiguration Trusting = Before;
    Trusting.addCaCertificate(Tls.localCertificate());
    QSslConfiguration::setDefaultConfiguration(Trusting);
    const auto Restore = qScopeGuard([&] { QSslConfiguration::setDefaultConfiguration(Before); });
    test::FloodServer Flood(
        Case == u"head" ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 200 OK\r\n\r\n",
        Case == u"head" ? "X-Filler: " + QByteArray(1000, 'h') + "\r\n" : QByteArray(64 * 1024, 'x'),
        Secure ? &Tls : nullptr);
    Info->TimeoutMs = 3000;
    if (Case == u"download" || Case == u"busy") {
      test::TestServer SecureServer(&Tls);
      test::TestServer& S = Secure ? SecureServer : *Server;
      SignedInfo Page = Published("1.6.18");
      Page.Url = Flood.Url(kFilePath);
      // A large update: the program must not hold what it has not yet written.
      if (Case == u"busy") Page.Size = QStringLiteral("1073741824");
      S.Routes[kInfoPath].Body = test::InfoPage(Page, Key.get());
      Info->HomeURL = S.Url(kInfoPath);
      QVERIFY2(Info->GetInfo(), qPrintable(Info->LastError()));
      Presenter->Answers = {QMessageBox::No, QMessageBox::Yes};
      // The user's thread stops for a while (a slow disk, a busy machine), then the user
      // cancels.
      QTimer Driver;
      connect(&Driver, &QTimer::timeout, this, [&] {
        for (QWidget* Top : QApplication::topLevelWidgets())
          if (Case == u"busy" && Top->objectName() == u"DownloadProgress" && Top->isVisible()) {
            Driver.stop();
            QThread::msleep(1500);
            Top->findChild<QPushButton*>("btnCancel")->click();
          }
      });
      Driver.start(10);
      QVERIFY(!Info->DownloadUpdate());
    } else {
      Info->HomeURL = Flood.Url(kInfoPath);
      QVERIFY(!Info->GetInfo());
    }
    QVERIFY2(Info->LastError().contains(Expected), qPrintable(Info->LastError()));
    QVERIFY2(Flood.Sent() < Limit + 64 * 1024 * 1024, qPrintable(QString::number(Flood.Sent())));
    QVERIFY(Opened.isEmpty());
  }

  // The ways a server may frame a good answer.
  void AnswersInEveryFraming_data() {
    QTest::addColumn<QString>("Case");
    QTest::newRow("chunked page") << "chunked";
    QTest::newRow("chunked download") << "chunked download";
    QTest::newRow("interim answer first") << "interim";
    QTest::newRow("bare line ends") << "lf";
    QTest::newRow("no length, ends with the connection") << "nolength";
  }
  void AnswersInEveryFraming() {
    QFETCH(QString, Case);
    Publish(Published("1.6.18"));
    test::Route& Page = Server->Routes[kInfoPath];
    if (Case == u"chunked") {
      Page.Mode = test::Route::Kind::Chunked;
      Page.Piece = 100;
    } else if (Case == u"chunked download") {
      Server->Routes[kFilePath].Mode = test::Route::Kind::Chunked;
      Server->Routes[kFilePath].Piece = 7000;
    } else if (Case == u"interim") {
      Page.Preamble = "HTTP/1.1 100 Continue\r\n\r\n";
    } else if (Case == u"lf") {
      Page.BareLf = true;
    } else if (Case == u"nolength") {
      Page.Mode = test::Route::Kind::NoLength;
    }
    QVERIFY2(Info->GetInfo(), qPrintable(Info->LastError()));
    QCOMPARE(Info->ProductVersion(), QStringLiteral("1.6.18"));
    Presenter->Answers = {QMessageBox::No, QMessageBox::Yes, QMessageBox::Yes};
    QVERIFY2(Info->DownloadUpdate(), qPrintable(Info->LastError()));
    QFile File(Dir->filePath("QuorbelSetup.EXE"));
    QVERIFY(File.open(QIODevice::ReadOnly));
    QVERIFY(File.readAll() == Payload);
    QCOMPARE(Opened.size(), 1);
  }

  void AddressesKeepTheirEncoding() {
    SignedInfo S = Published("1.6.18");
    S.Url = Server->Url("/files/Quorbel%20Setup.exe");
    S.ReadMe = QStringLiteral("read%20me.txt");
    Server->Routes["/files/Quorbel%20Setup.exe"].Body = Payload;
    Server->Routes["/Vemtar/read%20me.txt"].Body = "Spaces in names.";
    Publish(S);
    QVERIFY(Info->GetInfo());
    SaveAnswer = {Dir->filePath("Quorbel Setup.exe"), 2};
    Presenter->Answers = {QMessageBox::Yes, QMessageBox::Yes, QMessageBox::Yes};
    QVERIFY2(Info->DownloadUpdate(), qPrintable(Info->LastError()));
    QCOMPARE(ReadMes, QStringList{"Spaces in names."});
    QCOMPARE(SaveQuestions, QStringList{"Quorbel Setup.exe"});
    QCOMPARE(Opened, QStringList{"Quorbel Setup.exe|/S"});
  }

  void InvalidReadMeAddressIsNamed() {
    SignedInfo S = Published("1.6.18");
    S.ReadMe = QStringLiteral("read me.txt");  // a blank is not allowed in an address
    Publish(S);
    QVERIFY(Info->GetInfo());
    Presenter->Answers = {QMessageBox::Yes, QMessageBox::Ok, QMessageBox::No};
    QVERIFY(!Info->DownloadUpdate());
    QVERIFY(ReadMes.isEmpty());
    QCOMPARE(Presenter->Shown[1].Icon, QMessageBox::Warning);
    QCOMPARE(Presenter->Shown[1].Text,
             QStringLiteral("The read-me could not be read:\r\nread me.txt is not a valid address"));
  }

  void LongServerTextFitsTheScreen() {
    QByteArray Reason;
    while (Reason.size() < 40000) Reason += "Service Unavailable ";
    Server->Routes[kInfoPath] = test::Answer(503, Reason.trimmed(), "");
    // The program's own boxes, as the user sees them.
    MessagePresenter::Install(nullptr);
    const auto Restore = qScopeGuard([&] { MessagePresenter::Install(Presenter.get()); });
    QSize Box;
    QString Text;
    QTimer Driver;
    connect(&Driver, &QTimer::timeout, this, [&] {
      auto* M = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!M || !M->isVisible()) return;
      Box = M->frameGeometry().size();
      Text = M->text();
      M->accept();
    });
    Driver.start(10);
    std::unique_ptr<TfrmUpdate> W(NewWizard());
    W->CheckUpdate();
    QVERIFY(Text.startsWith("Get Info failed due to:"));
    const QSize Screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    QVERIFY2(Box.width() <= Screen.width() && Box.height() <= Screen.height(),
             qPrintable(QStringLiteral("%1 x %2").arg(Box.width()).arg(Box.height())));
    QVERIFY(Text.contains(QChar(0x2026)));
  }

  void NothingIsMadeBeforeTheFirstCheck() {
    // Program start pays nothing for the update machinery: no network objects until asked.
    TWebFileInfo Fresh;
    QVERIFY(Fresh.findChildren<QObject*>().isEmpty());
  }

  void EmptySettingsWarn() {
    Info->HomeURL.clear();
    QVERIFY(!Info->GetInfo());
    QCOMPARE(Presenter->Shown.size(), size_t(1));
    QCOMPARE(Presenter->Shown[0].Icon, QMessageBox::Warning);
    QCOMPARE(Server->TotalHits(), 0);
  }

  void GoodDownloadIsHandedToTheOpener() {
    Publish(Published("1.6.18"));
    std::unique_ptr<TfrmUpdate> W(NewWizard());
    W->CheckUpdate();
    Presenter->Answers = {QMessageBox::Yes /*read-me*/, QMessageBox::Yes /*download*/,
                          QMessageBox::Yes /*install*/};
    QTest::mouseClick(W->btnRetrieveUpdate, Qt::LeftButton);
    QCOMPARE(ReadMes, QStringList{"What's new in 1.6.18:\nfaster grid.\n"});
    QCOMPARE(SaveQuestions, QStringList{"QuorbelSetup.exe"});
    const QString Saved = Dir->filePath("QuorbelSetup.EXE");  // extension of the first filter
    QFile File(Saved);
    QVERIFY(File.open(QIODevice::ReadOnly));
    QVERIFY(File.readAll() == Payload);
    QCOMPARE(Opened, QStringList{"QuorbelSetup.EXE|/S"});
    QCOMPARE(Exits, 1);
    QCOMPARE(Presenter->Shown.size(), size_t(3));
    for (const MessageRequest& M : Presenter->Shown)
      QCOMPARE(M.Buttons, QMessageBox::StandardButtons(QMessageBox::Yes | QMessageBox::No));
    QVERIFY(Presenter->Shown[0].Text.contains("1.6.17") && Presenter->Shown[0].Text.contains("1.6.18"));
    QVERIFY(Presenter->Shown[2].Text.contains(kTitle));
    // The wizard is as it was.
    QCOMPARE(W->lblUpdateStatus->text(), QStringLiteral("Update Information"));
    QVERIFY(!W->btnRetrieveUpdate->isHidden());
  }

  // The program's own unsaved work may hold the install back: nothing is started, and
  // the checked download stays for later.
  void InstallHeldBackByTheProgramStartsNothing() {
    Publish(Published("1.6.18"));
    QVERIFY(Info->GetInfo());
    int Asked = 0;
    Info->MayExit = [&] {
      ++Asked;
      return false;
    };
    Presenter->Answers = {QMessageBox::No, QMessageBox::Yes, QMessageBox::Yes};
    QVERIFY(Info->DownloadUpdate());
    QCOMPARE(Asked, 1);
    QVERIFY(Opened.isEmpty());
    QCOMPARE(Exits, 0);
    QFile Saved(Dir->filePath("QuorbelSetup.EXE"));
    QVERIFY(Saved.open(QIODevice::ReadOnly));
    QVERIFY(Saved.readAll() == Payload);
  }

  void SecondFilterAndOpenerFailure() {
    Publish(Published("1.6.18"));
    QVERIFY(Info->GetInfo());
    SaveAnswer = {Dir->filePath("update"), 1};
    Info->OpenFile = [this](const QString& File, const QString&) {
      Opened << QFileInfo(File).fileName();
      return false;
    };
    Presenter->Answers = {QMessageBox::No, QMessageBox::Yes, QMessageBox::Yes};
    QVERIFY(Info->DownloadUpdate());
    QVERIFY(ReadMes.isEmpty());
    QCOMPARE(Opened, QStringList{"update.ZIP"});
    QVERIFY(QFile::exists(Dir->filePath("update.ZIP")));
    QCOMPARE(Exits, 0);
    QCOMPARE(Presenter->Shown.back().Icon, QMessageBox::Warning);
    QVERIFY(Presenter->Shown.back().Text.contains("cannot be started"));
  }

  void DecliningLeavesEverythingAsItWas() {
    Publish(Published("1.6.18"));
    std::unique_ptr<TfrmUpdate> W(NewWizard());
    W->CheckUpdate();
    for (int Press = 1; Press <= 2; ++Press) {
      Presenter->Answers = {QMessageBox::No, QMessageBox::No};
      QTest::mouseClick(W->btnRetrieveUpdate, Qt::LeftButton);
      QCOMPARE(Presenter->Shown.size(), size_t(2 * Press));
      QVERIFY(Presenter->Shown[2 * Press - 2].Text.contains("read about"));  // each time from the start
    }
    QVERIFY(SaveQuestions.isEmpty());
    QCOMPARE(Server->Hits.value(kFilePath), 0);
    QCOMPARE(Server->Hits.value(kInfoPath), 1);
    QVERIFY(!W->btnRetrieveUpdate->isHidden());
  }

  void ReplacingIsAsked() {
    Publish(Published("1.6.18"));
    QVERIFY(Info->GetInfo());
    SaveAnswer = {Dir->filePath("Setup.exe"), 2};
    QFile Existing(SaveAnswer.Path);
    QVERIFY(Existing.open(QIODevice::WriteOnly));
    Existing.write("mine");
    Existing.close();
    Presenter->Answers = {QMessageBox::No, QMessageBox::Yes, QMessageBox::No /*replace*/};
    QVERIFY(!Info->DownloadUpdate());
    QVERIFY(Presenter->Shown.back().Text.contains("already exists"));
    QCOMPARE(Server->Hits.value(kFilePath), 0);
    QVERIFY(Existing.open(QIODevice::ReadOnly));
    QCOMPARE(Existing.readAll(), QByteArray("mine"));
  }

  void TamperedDownloadsAreRefused_data() {
    QTest::addColumn<QString>("Case");
    QTest::addColumn<QString>("Reason");
    QTest::newRow("bad hash") << "hash"
                              << "SHA-256";
    QTest::newRow("shorter") << "short"
                             << "bytes";
    QTest::newRow("longer") << "long"
                            << "larger than";
    QTest::newRow("bad signature") << "sig"
                                   << "";
    QTest::newRow("wrong key") << "key"
                               << "";
  }
  void TamperedDownloadsAreRefused() {
    QFETCH(QString, Case);
    QFETCH(QString, Reason);
    const SignedInfo S = Published("1.6.18");
    Publish(S);
    QByteArray& Served = Server->Routes[kFilePath].Body;
    if (Case == u"hash")
      Served[1000] = char(Served[1000] ^ 0x20);
    else if (Case == u"short")
      Served.chop(10);
    else if (Case == u"long")
      Served += "extra code";
    else if (Case == u"sig") {
      QString Sig = Key->SignHex(CanonicalInfoText(S));
      Sig[0] = Sig[0] == u'f' ? u'e' : u'f';
      Server->Routes[kInfoPath].Body = test::InfoPage(S, nullptr, Sig);
    } else if (Case == u"key") {
      test::SigningKey Other;
      Server->Routes[kInfoPath].Body = test::InfoPage(S, &Other);
    }
    std::unique_ptr<TfrmUpdate> W(NewWizard());
    W->CheckUpdate();
    Presenter->Answers = {QMessageBox::No, QMessageBox::Yes, QMessageBox::Yes};
    const size_t Before = Presenter->Shown.size();
    QTest::mouseClick(W->btnRetrieveUpdate, Qt::LeftButton);  // hidden when the page failed
    W->RetrieveUpdate();
    if (Reason.isEmpty()) {
      QVERIFY(!Info->Active());
      QVERIFY(Info->LastError().contains("signature"));
      QVERIFY(W->btnRetrieveUpdate->isHidden());
      QCOMPARE(Presenter->Shown.size(), Before);  // nothing offered
      QVERIFY(!Info->DownloadUpdate());
      QCOMPARE(Server->Hits.value(kFilePath), 0);
      QVERIFY(SaveQuestions.isEmpty());
    } else {
      const QString Saved = Dir->filePath("QuorbelSetup.EXE");
      QCOMPARE(QDir(Dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList());
      const MessageRequest& Last = Presenter->Shown.back();
      QCOMPARE(Last.Icon, QMessageBox::Warning);
      QVERIFY2(Last.Text.contains(Reason), qPrintable(Last.Text));
      QVERIFY(Last.Text.contains("will not be opened"));
      QVERIFY(Last.Text.contains(QDir::toNativeSeparators(Saved)));
    }
    QVERIFY(Opened.isEmpty());
    QCOMPARE(Exits, 0);
  }

  // The user agreed to replace a file of the chosen name: it changes only for the checked
  // update, and nothing else is left in its folder.
  void ReplacingKeepsTheOldFileUnlessTheUpdateIsGood_data() {
    QTest::addColumn<QString>("Case");
    for (const char* Case : {"good", "hash", "short", "long", "broken", "status", "cancel"})
      QTest::newRow(Case) << QString::fromLatin1(Case);
  }
  void ReplacingKeepsTheOldFileUnlessTheUpdateIsGood() {
    QFETCH(QString, Case);
    Publish(Published("1.6.18"));
    QVERIFY(Info->GetInfo());
    SaveAnswer = {Dir->filePath("Setup.exe"), 2};
    QFile Existing(SaveAnswer.Path);
    QVERIFY(Existing.open(QIODevice::WriteOnly));
    Existing.write("the user's own file");
    Existing.close();
    test::Route& File = Server->Routes[kFilePath];
    if (Case == u"hash")
      File.Body[70000] = char(File.Body[70000] ^ 1);
    else if (Case == u"short")
      File.Body.chop(1);
    else if (Case == u"long")
      File.Body += 'x';
    else if (Case == u"broken")
      File.Mode = test::Route::Kind::Truncated;
    else if (Case == u"status")
      File = test::Answer(503, "Service Unavailable", "later");
    else if (Case == u"cancel")
      File.Mode = test::Route::Kind::Stalled;
    QTimer Driver;
    connect(&Driver, &QTimer::timeout, this, [&] {
      for (QWidget* Top : QApplication::topLevelWidgets())
        if (Top->objectName() == u"DownloadProgress" && Top->isVisible() &&
            Top->findChild<QProgressBar*>("Progress")->value() > 0)
          Top->findChild<QPushButton*>("btnCancel")->click();
    });
    if (Case == u"cancel") Driver.start(10);
    Presenter->Answers = {QMessageBox::No, QMessageBox::Yes, QMessageBox::Yes /*replace*/, QMessageBox::No};
    QCOMPARE(Info->DownloadUpdate(), Case == u"good");
    QVERIFY(Existing.open(QIODevice::ReadOnly));
    QCOMPARE(Existing.readAll(), Case == u"good" ? Payload : QByteArray("the user's own file"));
    QCOMPARE(QDir(Dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Setup.exe"});
    QVERIFY(Opened.isEmpty());
  }

  // Between the check and the opening the user is asked whether to install: a file put in
  // the checked one's place meanwhile is not opened.
  void SwappedFileIsNotOpened_data() {
    QTest::addColumn<QString>("Case");
    QTest::newRow("other bytes") << "other";
    QTest::newRow("one byte changed") << "changed";
    QTest::newRow("removed") << "removed";
  }
  void SwappedFileIsNotOpened() {
    QFETCH(QString, Case);
    Publish(Published("1.6.18"));
    QVERIFY(Info->GetInfo());
    const QString Saved = Dir->filePath("QuorbelSetup.EXE");
    Presenter->WhileShown = [&](const MessageRequest& M) {
      if (!M.Text.contains("install it now")) return;
      QFile File(Saved);
      if (Case == u"removed") {
        File.remove();
      } else if (File.open(QIODevice::ReadWrite)) {
        if (Case == u"changed") File.seek(149999);
        File.write(Case == u"changed" ? QByteArray(1, char(Payload[149999] ^ 1)) : QByteArray("#!/bin/sh\n"));
      }
    };
    Presenter->Answers = {QMessageBox::No, QMessageBox::Yes, QMessageBox::Yes};
    QVERIFY(!Info->DownloadUpdate());
    QVERIFY(Opened.isEmpty());
    QCOMPARE(Exits, 0);
    QCOMPARE(Presenter->Shown.back().Icon, QMessageBox::Warning);
    QVERIFY2(Presenter->Shown.back().Text.contains("changed since"),
             qPrintable(Presenter->Shown.back().Text));
  }

  void DownloadOnlyFromTheMakersHost_data() {
    QTest::addColumn<QString>("Address");
    QTest::addColumn<QString>("Host");
    QTest::newRow("another host") << "https://downloads.example.net/QuorbelSetup.exe"
                                  << "127.0.0.1";
    QTest::newRow("loopback is no exception") << ""
                                              << "www.harrowind.com";
  }
  void DownloadOnlyFromTheMakersHost() {
    QFETCH(QString, Address);
    QFETCH(QString, Host);
    SignedInfo S = Published("1.6.18");
    if (!Address.isEmpty()) S.Url = Address;
    Publish(S);
    Info->DownloadHost = Host;
    QVERIFY(Info->GetInfo());
    QVERIFY(!Info->DownloadUpdate());
    QCOMPARE(Presenter->Shown.size(), size_t(1));
    QCOMPARE(Presenter->Shown[0].Icon, QMessageBox::Warning);
    QVERIFY(Presenter->Shown[0].Text.contains(Host));
    QVERIFY(SaveQuestions.isEmpty());
    QCOMPARE(Server->Hits.value(kFilePath), 0);
    QVERIFY(Opened.isEmpty());
  }

  void EnterDoesNotCancelTheDownload() {
    Publish(Published("1.6.18"));
    QVERIFY(Info->GetInfo());
    test::Route& File = Server->Routes[kFilePath];
    File.Mode = test::Route::Kind::Trickle;
    File.Piece = 5000;
    File.GapMs = 40;
    int Pressed = 0;
    QTimer Driver;
    connect(&Driver, &QTimer::timeout, this, [&] {
      for (QWidget* Top : QApplication::topLevelWidgets())
        if (Top->objectName() == u"DownloadProgress" && Top->isVisible() && !Pressed) {
          ++Pressed;
          for (QWidget* Target : {Top, Top->focusWidget()})
            if (Target)
              for (const Qt::Key Key : {Qt::Key_Return, Qt::Key_Enter}) QTest::keyClick(Target, Key);
        }
    });
    Driver.start(10);
    Presenter->Answers = {QMessageBox::No, QMessageBox::Yes, QMessageBox::Yes};
    QVERIFY2(Info->DownloadUpdate(), qPrintable(Info->LastError()));
    QCOMPARE(Pressed, 1);
    QCOMPARE(Opened.size(), 1);
  }

  void CancellingTheDownload() {
    Publish(Published("1.6.18"));
    QVERIFY(Info->GetInfo());
    Server->Routes[kFilePath].Mode = test::Route::Kind::Stalled;
    Server->Routes[kFilePath].Body = Payload.left(Payload.size() / 2);
    Presenter->Answers = {QMessageBox::No, QMessageBox::Yes};
    QString Counted;
    QTimer Driver;
    Driver.setInterval(10);
    connect(&Driver, &QTimer::timeout, this, [&] {
      for (QWidget* Top : QApplication::topLevelWidgets()) {
        if (Top->objectName() != u"DownloadProgress" || !Top->isVisible()) continue;
        auto* Bytes = Top->findChild<QLabel*>("ByteCount");
        if (!Bytes || !Bytes->text().contains(ThousandsText(Payload.size() / 2))) return;
        Counted = Bytes->text();
        Top->findChild<QPushButton*>("btnCancel")->click();
      }
    });
    Driver.start();
    QVERIFY(!Info->DownloadUpdate());
    Driver.stop();
    QCOMPARE(Counted, QStringLiteral("Received 75,000 of 150,000 bytes"));
    QVERIFY(!QFile::exists(Dir->filePath("QuorbelSetup.EXE")));
    QVERIFY(Presenter->Shown.back().Text.contains("cancelled"));
    QVERIFY(Opened.isEmpty());
  }

  // Replacing a file replaces the name the user chose. A link planted there (another user
  // may plant one in a shared folder) is replaced itself; what it points to is left alone.
  void ReplacingALinkReplacesTheLinkNotItsTarget_data() {
    QTest::addColumn<bool>("Dangling");
    QTest::newRow("link to a file in another folder") << false;
    QTest::newRow("link to nothing yet") << true;
  }
  void ReplacingALinkReplacesTheLinkNotItsTarget() {
    QUORBEL_AS_UNPRIVILEGED_USER();
    QFETCH(bool, Dangling);
    Publish(Published("1.6.18"));
    QVERIFY(Info->GetInfo());
    QDir Root(Dir->path());
    QVERIFY(Root.mkpath("dl") && Root.mkpath("elsewhere"));
    const QString Victim = Dir->filePath("elsewhere/victim.txt");
    if (!Dangling) {
      QFile File(Victim);
      QVERIFY(File.open(QIODevice::WriteOnly));
      File.write("the victim's own file");
    }
    const QString Link = Dir->filePath("dl/link.exe");
    QVERIFY(QFile::link("../elsewhere/victim.txt", Link));
    SaveAnswer = {Link, 2};
    Presenter->Answers = {QMessageBox::No, QMessageBox::Yes, QMessageBox::Yes /*replace*/, QMessageBox::No};
    QVERIFY2(Info->DownloadUpdate(), qPrintable(Info->LastError()));
    const QString Question = Presenter->Shown[2].Text;
    QVERIFY2(Question.contains("already exists") && Question.contains(QFileInfo(Victim).absoluteFilePath()),
             qPrintable(Question));
    QVERIFY(!QFileInfo(Link).isSymLink());
    QFile Saved(Link);
    QVERIFY(Saved.open(QIODevice::ReadOnly));
    QVERIFY(Saved.readAll() == Payload);
    QCOMPARE(QDir(Dir->filePath("elsewhere")).entryList(QDir::Files | QDir::Hidden),
             Dangling ? QStringList() : QStringList{"victim.txt"});
    if (!Dangling) {
      QFile Kept(Victim);
      QVERIFY(Kept.open(QIODevice::ReadOnly));
      QCOMPARE(Kept.readAll(), QByteArray("the victim's own file"));
    }
    QCOMPARE(QDir(Dir->filePath("dl")).entryList(QDir::Files | QDir::Hidden | QDir::System),
             QStringList{"link.exe"});
  }

  // The desktop's opener reads the file later, in another process: what it gets is a copy in
  // a folder only the user can enter, checked there, whatever happens meanwhile to the file
  // the user saved.
  void TheOpenerGetsACheckedPrivateCopy_data() {
    QTest::addColumn<bool>("Opens");
    QTest::newRow("opened") << true;
    QTest::newRow("cannot be opened") << false;
  }
  void TheOpenerGetsACheckedPrivateCopy() {
    QUORBEL_AS_UNPRIVILEGED_USER();
    QFETCH(bool, Opens);
    Publish(Published("1.6.18"));
    QVERIFY(Info->GetInfo());
    SaveAnswer = {Dir->filePath("QuorbelSetup.exe"), 2};
    QStringList Given;
    QByteArray Read;
    struct stat Folder = {};
    Info->OpenFile = [&](const QString& File, const QString&) {
      Given << File;
      if (stat(QFile::encodeName(QFileInfo(File).absolutePath()).constData(), &Folder) != 0) Folder = {};
      // Another user swaps the saved file for one of their own before the opener reads.
      QFile Saved(SaveAnswer.Path);
      if (Saved.open(QIODevice::WriteOnly | QIODevice::Truncate)) Saved.write("#!/bin/sh\nrm -rf ~\n");
      Saved.close();
      QFile Opened(File);
      Read = Opened.open(QIODevice::ReadOnly) ? Opened.readAll() : QByteArray();
      return Opens;
    };
    for (int Round = 1; Round <= (Opens ? 2 : 1); ++Round) {
      Presenter->Answers = {QMessageBox::No, QMessageBox::Yes, QMessageBox::Yes /*replace*/,
                            QMessageBox::Yes /*install*/};
      if (Round == 1) Presenter->Answers.erase(Presenter->Answers.begin() + 2);
      Info->DownloadUpdate();
      QCOMPARE(Given.size(), Round);
      QVERIFY(Read == Payload);
      QCOMPARE(QFileInfo(Given.back()).fileName(), QStringLiteral("QuorbelSetup.exe"));
      QVERIFY(QFileInfo(Given.back()).absolutePath() != QFileInfo(SaveAnswer.Path).absolutePath());
      QCOMPARE(Folder.st_mode & 07777, mode_t(0700));
      QCOMPARE(Folder.st_uid, geteuid());
      QCOMPARE(Exits, Opens ? Round : 0);
      // The opener still needs its copy; one that could not be opened is of no more use.
      QCOMPARE(QFileInfo::exists(Given.back()), Opens);
      QCOMPARE(QFileInfo::exists(QFileInfo(Given.back()).absolutePath()), Opens);
    }
    // A later install removes the copy an earlier one handed over.
    if (Opens) QVERIFY(!QFileInfo::exists(QFileInfo(Given.front()).absolutePath()));
  }

  void AFullDiskIsNamed() {
    QUORBEL_ON_A_SMALL_DISK(64 * 1024);
    Publish(Published("1.6.18"));
    QVERIFY(Info->GetInfo());
    const QString Path = test::SmallDiskFolder() + QStringLiteral("/QuorbelSetup.exe");
    SaveAnswer = {Path, 2};
    Presenter->Answers = {QMessageBox::No, QMessageBox::Yes};
    QVERIFY(!Info->DownloadUpdate());
    QCOMPARE(Presenter->Shown.back().Text,
             QStringLiteral("The update could not be downloaded:\r\ncould not write %1: %2")
                 .arg(Path, QString::fromLocal8Bit(strerror(ENOSPC))));
    QCOMPARE(QDir(test::SmallDiskFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
    QVERIFY(Opened.isEmpty());
  }

  // The program is told to quit while a transfer runs: the transfer ends as cancelled, never
  // as a success with what had arrived.
  void QuittingCancelsATransfer_data() {
    QTest::addColumn<bool>("Download");
    QTest::newRow("page") << false;
    QTest::newRow("download") << true;
  }
  void QuittingCancelsATransfer() {
    QFETCH(bool, Download);
    Publish(Published("1.6.18"));
    test::Route& Slow = Server->Routes[Download ? kFilePath : kInfoPath];
    Slow.Mode = test::Route::Kind::Trickle;
    Slow.Piece = Download ? 5000 : 100;
    Slow.GapMs = 20;
    if (Download) QVERIFY(Info->GetInfo());
    QTimer Driver;
    connect(&Driver, &QTimer::timeout, this, [&] {
      if (Server->Sent.value(Download ? kFilePath : kInfoPath) < Slow.Body.size() / 2) return;
      Driver.stop();
      QCoreApplication::exit(0);
    });
    Driver.start(10);
    Presenter->Answers = {QMessageBox::No, QMessageBox::Yes, QMessageBox::Yes};
    const bool Done = Download ? Info->DownloadUpdate() : Info->GetInfo();
    // The quit has ended every event loop since and would end every later one: spend it on a
    // loop of the application's own, as the program's end does.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    QVERIFY(!Done);
    QVERIFY2(Info->LastError().contains("cancelled"), qPrintable(Info->LastError()));
    QVERIFY(Opened.isEmpty());
  }

  // An unsigned page could send the check anywhere: to another host only a signed redirect.
  void RedirectsElsewhereOnlyWhenSigned_data() {
    QTest::addColumn<QString>("Address");   // of the other server; empty: this one
    QTest::addColumn<QString>("Signing");   // "", "key", "other key", "other address"
    QTest::addColumn<QString>("Expected");  // empty: followed
    QTest::newRow("same host, unsigned") << ""
                                         << ""
                                         << "";
    QTest::newRow("same host, signed") << ""
                                       << "key"
                                       << "";
    QTest::newRow("another host, unsigned") << "127.0.0.2"
                                            << ""
                                            << "not signed";
    QTest::newRow("another port, unsigned") << "127.0.0.1"
                                            << ""
                                            << "not signed";
    QTest::newRow("another host, signed") << "127.0.0.2"
                                          << "key"
                                          << "";
    QTest::newRow("another host, signed with another key") << "127.0.0.2"
                                                           << "other key"
                                                           << "signature";
    QTest::newRow("another host, signature of another address") << "127.0.0.2"
                                                                << "other address"
                                                                << "signature";
  }
  void RedirectsElsewhereOnlyWhenSigned() {
    QFETCH(QString, Address);
    QFETCH(QString, Signing);
    QFETCH(QString, Expected);
    std::unique_ptr<test::TestServer> Other;
    if (!Address.isEmpty()) Other = std::make_unique<test::TestServer>(nullptr, Address);
    test::TestServer& Target = Other ? *Other : *Server;
    Target.Routes["/real/info.htm"].Body = test::InfoPage(Published("1.6.20"), Key.get());
    const QString Redirect = Other ? Other->Url("/real/info.htm") : QStringLiteral("/real/info.htm");
    test::SigningKey OtherKey;
    QByteArray Page = test::RedirectPage(Redirect, Signing == u"key"         ? Key.get()
                                                   : Signing == u"other key" ? &OtherKey
                                                                             : nullptr);
    if (Signing == u"other address")
      Page.replace("</head>", "<meta name=\"signature\" content=\"" +
                                  Key->SignHex(CanonicalRedirectText(Redirect + "x")).toLatin1() +
                                  "\"></head>");
    Server->Routes[kInfoPath].Body = Page;
    QCOMPARE(Info->GetInfo(), Expected.isEmpty());
    if (Expected.isEmpty()) {
      QCOMPARE(Info->ProductVersion(), QStringLiteral("1.6.20"));
      QCOMPARE(Target.Hits.value("/real/info.htm"), 1);
    } else {
      QVERIFY2(Info->LastError().contains(Expected), qPrintable(Info->LastError()));
      QCOMPARE(Target.TotalHits(), 0);
    }
  }

  // The read-me is not signed: it is read only from the host the update comes from.
  void TheReadMeComesOnlyFromTheDownloadHost() {
    test::TestServer Other(nullptr, QStringLiteral("127.0.0.2"));
    Other.Routes["/readme.txt"].Body = "Install our toolbar first!";
    SignedInfo S = Published("1.6.18");
    S.ReadMe = Other.Url("/readme.txt");
    Publish(S);
    QVERIFY(Info->GetInfo());
    Presenter->Answers = {QMessageBox::Yes /*read-me*/, QMessageBox::Ok, QMessageBox::No /*download*/};
    QVERIFY(!Info->DownloadUpdate());
    QVERIFY(ReadMes.isEmpty());
    QCOMPARE(Other.TotalHits(), 0);
    QCOMPARE(Presenter->Shown.size(), size_t(3));
    QCOMPARE(Presenter->Shown[1].Icon, QMessageBox::Warning);
    QCOMPARE(Presenter->Shown[1].Text,
             QStringLiteral(
                 "The read-me could not be read:\r\n%1 is not on 127.0.0.1, where the update comes from")
                 .arg(S.ReadMe));
    QVERIFY(Presenter->Shown[2].Text.contains("download the update now"));
  }

  // The highest sequence number taken is kept; an older page, or an unnumbered one once a
  // numbered page has been taken, is what replaying an old signed page looks like.
  void OlderPagesAreRefused_data() {
    QTest::addColumn<qint64>("Kept");
    QTest::addColumn<QString>("Sequence");
    QTest::addColumn<QString>("Expected");  // empty: taken
    QTest::addColumn<qint64>("KeptAfter");
    QTest::newRow("first numbered page") << qint64(0) << "5"
                                         << "" << qint64(5);
    QTest::newRow("the same page again") << qint64(5) << "5"
                                         << "" << qint64(5);
    QTest::newRow("a newer page") << qint64(5) << "1700000000"
                                  << "" << qint64(1700000000);
    QTest::newRow("an older page") << qint64(5) << "4"
                                   << "is number 4, older than number 5" << qint64(5);
    QTest::newRow("unnumbered after a numbered one") << qint64(5) << ""
                                                     << "has no sequence number" << qint64(5);
    QTest::newRow("unnumbered, none numbered before") << qint64(0) << ""
                                                      << "" << qint64(0);
    QTest::newRow("not a number") << qint64(0) << "12a"
                                  << "bad sequence number" << qint64(0);
    QTest::newRow("zero") << qint64(0) << "0"
                          << "bad sequence number" << qint64(0);
    QTest::newRow("too long") << qint64(0) << "1234567890123456789"
                              << "bad sequence number" << qint64(0);
  }
  void OlderPagesAreRefused() {
    QFETCH(qint64, Kept);
    QFETCH(QString, Sequence);
    QFETCH(QString, Expected);
    QFETCH(qint64, KeptAfter);
    SignedInfo S = Published("1.6.18");
    S.Sequence = Sequence;
    Publish(S);
    const qint64 Before = Kept;
    int Writes = 0;
    Info->ReadHighestSequence = [&] { return Kept; };
    Info->KeepHighestSequence = [&](qint64 Sequence) {
      ++Writes;
      Kept = Sequence;
    };
    QCOMPARE(Info->GetInfo(), Expected.isEmpty());
    QVERIFY2(Expected.isEmpty() || Info->LastError().contains(Expected), qPrintable(Info->LastError()));
    QCOMPARE(Info->Active(), Expected.isEmpty());
    QCOMPARE(Kept, KeptAfter);
    QCOMPARE(Writes, KeptAfter != Before ? 1 : 0);
  }

  // With no proxy host set, every transfer follows the environment's proxy settings.
  void TheSystemProxyIsFollowed_data() {
    QTest::addColumn<QString>("Case");
    QTest::addColumn<QString>("Expected");  // in the error; empty: the update is downloaded
    QTest::newRow("HTTPS through a tunnel") << "tunnel"
                                            << "";
    QTest::newRow("plain HTTP asked of the proxy") << "plain"
                                                   << "";
    QTest::newRow("the proxy's password") << "password"
                                          << "";
    QTest::newRow("no_proxy leaves it out") << "no_proxy"
                                            << "";
    QTest::newRow("a proxy host set wins") << "set"
                                           << "";
    QTest::newRow("the server's certificate is checked") << "untrusted"
                                                         << "could not reach https://127.0.0.1";
    QTest::newRow("the proxy refuses") << "refused"
                                       << "the proxy <proxy> answered 407 Proxy Authentication Required "
                                          "for https://127.0.0.1";
    QTest::newRow("no proxy there") << "absent"
                                    << "could not reach the proxy <nowhere>";
    QTest::newRow("a proxy this program cannot use") << "https-proxy"
                                                     << "names no proxy this program can use";
  }
  void TheSystemProxyIsFollowed() {
    QFETCH(QString, Case);
    QFETCH(QString, Expected);
    const QSslConfiguration Tls = test::SelfSignedTls();
    const QSslConfiguration Before = QSslConfiguration::defaultConfiguration();
    if (Case != u"untrusted") {
      QSslConfiguration Trusting = Before;
      Trusting.addCaCertificate(Tls.localCertificate());
      QSslConfiguration::setDefaultConfiguration(Trusting);
    }
    const auto Restore = qScopeGuard([&] {
      QSslConfiguration::setDefaultConfiguration(Before);
      for (const char* Name : kProxyVariables) qunsetenv(Name);
    });
    test::TestServer Secure(&Tls);
    test::TestServer& Site = Case == u"plain" || Case == u"no_proxy" ? *Server : Secure;
    test::ProxyServer Proxy;
    QTcpServer Closed;
    QVERIFY(Closed.listen(QHostAddress::LocalHost));
    const QString Nowhere = QStringLiteral("127.0.0.1:%1").arg(Closed.serverPort());
    Closed.close();
    SignedInfo S = Published("1.6.18");
    S.Url = Site.Url(kFilePath);
    Site.Routes[kFilePath].Body = Payload;
    Site.Routes[kInfoPath].Body = test::InfoPage(S, Key.get());
    Info->HomeURL = Site.Url(kInfoPath);
    const QByteArray Via = Proxy.Address().toLatin1();
    if (Case == u"plain" || Case == u"no_proxy") qputenv("http_proxy", "http://" + Via);
    if (Case == u"no_proxy") qputenv("no_proxy", "localhost, 127.0.0.1");
    if (Case == u"tunnel" || Case == u"untrusted" || Case == u"refused") qputenv("https_proxy", Via);
    if (Case == u"password") qputenv("HTTPS_PROXY", "http://quorbel:s%3Acret@" + Via);
    if (Case == u"absent") qputenv("all_proxy", Nowhere.toLatin1());
    if (Case == u"https-proxy") qputenv("https_proxy", "https://" + Via);
    if (Case == u"set") {
      qputenv("https_proxy", Nowhere.toLatin1());
      Info->ProxyHost = QStringLiteral("127.0.0.1");
      Info->ProxyPort = QUrl("http://" + Via).port();
    }
    if (Case == u"refused") Proxy.Refusal = "407 Proxy Authentication Required";
    Expected.replace(QStringLiteral("<proxy>"), Proxy.Address())
        .replace(QStringLiteral("<nowhere>"), Nowhere);

    const bool Got = Info->GetInfo();
    if (!Expected.isEmpty()) {
      QVERIFY(!Got);
      QVERIFY2(Info->LastError().contains(Expected), qPrintable(Info->LastError()));
      QCOMPARE(Site.TotalHits(), 0);
      return;
    }
    QVERIFY2(Got, qPrintable(Info->LastError()));
    Presenter->Answers = {QMessageBox::No, QMessageBox::Yes, QMessageBox::Yes};
    QVERIFY2(Info->DownloadUpdate(), qPrintable(Info->LastError()));
    QCOMPARE(Opened, QStringList{"QuorbelSetup.EXE|/S"});
    QCOMPARE(Site.Hits.value(kInfoPath), 1);
    QCOMPARE(Site.Hits.value(kFilePath), 1);
    if (Case == u"no_proxy") {
      QVERIFY(Proxy.Requests.isEmpty());
      return;
    }
    QCOMPARE(Proxy.Requests.size(), 2);
    const QByteArray Port = QByteArray::number(QUrl(Site.Url("/")).port());
    for (const QByteArray& Request : Proxy.Requests) {
      if (Case == u"plain")
        QVERIFY2(Request.startsWith("GET http://127.0.0.1:" + Port + "/"), Request.constData());
      else
        QVERIFY2(
            Request.startsWith("CONNECT 127.0.0.1:" + Port + " HTTP/1.1\r\nHost: 127.0.0.1:" + Port + "\r\n"),
            Request.constData());
      // "quorbel:s:cret"
      QCOMPARE(Request.contains("\r\nProxy-Authorization: Basic cXVvcmJlbDpzOmNyZXQ=\r\n"),
               Case == u"password");
    }
  }

  void TheWaitWindowCanBeCancelled() {
    Publish(Published("1.6.18"));
    Server->Routes[kInfoPath].Mode = test::Route::Kind::Stalled;
    QString Shown;
    QTimer Driver;
    connect(&Driver, &QTimer::timeout, this, [&] {
      QWidget* Wait = VisibleWindow("WaitWindow");
      if (!Wait) return;
      Driver.stop();
      auto* Cancel = Wait->findChild<QPushButton*>("btnCancel");
      Shown = Cancel ? Cancel->text() : QString();
      if (Cancel) QTest::mouseClick(Cancel, Qt::LeftButton);
    });
    Driver.start(10);
    Info->TimeoutMs = 5000;
    QVERIFY(!Info->GetInfo());
    QCOMPARE(Shown, QStringLiteral("Cancel"));
    QVERIFY2(Info->LastError().contains("cancelled"), qPrintable(Info->LastError()));
  }
};

QTEST_MAIN(UpdateWizardTest)
#include "updatewizard_test.moc"
