/*
 * Checks which addresses the link objects hand to the desktop and when they beep, with both
 * outlets replaced by recorders. Before each test init clears the records and installs the
 * recorders, and cleanup removes them afterwards, so every test and data row counts from zero. A
 * test sets Answer to play a desktop that accepts or refuses, opens links, then reads Handed and
 * Beeps.
 */
#include "info/links.h"

#include <QtTest>

#include "config/quorbel_config.h"
#include "config/settingtext.h"

using namespace quorbel;

class LinksTest : public QObject {
  Q_OBJECT

  QList<QUrl> Handed;
  // Read at the moment a link is opened, so a test can change it between two openings.
  bool Answer = true;
  int Beeps = 0;

 private slots:
  void init() {
    Handed.clear();
    Answer = true;
    Beeps = 0;
    // The lambda holds this, not copies, so it keeps writing to the members of the running test
    // object.
    SetUrlOpener([this](const QUrl& Url) {
      Handed << Url;
      return Answer;
    });
    SetBeeper([this] { ++Beeps; });
  }
  void cleanup() {
    SetUrlOpener({});
    SetBeeper({});
  }

  void webLink_data() {
    QTest::addColumn<QString>("Address");
    QTest::addColumn<bool>("DesktopTakesIt");
    QTest::addColumn<QString>("ExpectHanded");  // empty: nothing handed on
    QTest::addColumn<int>("ExpectBeeps");
    // 20 characters of prefix and 2000 more make 2020, well over the limit of 1023.
    const QString Long = QStringLiteral("https://example.org/") + QString(2000, QLatin1Char('a'));
    // The prefix is 20 characters long, so 1003 letters bring the address to exactly 1023, the
    // longest that passes whole.
    const QString Exact = QStringLiteral("https://example.org/") + QString(1023 - 20, QLatin1Char('b'));
    QTest::newRow("empty does nothing") << QString() << true << QString() << 0;
    QTest::newRow("https opened") << "https://example.org/page.htm" << true << "https://example.org/page.htm"
                                  << 0;
    QTest::newRow("http opened") << "http://example.org/" << true << "http://example.org/" << 0;
    // QUrl turns the scheme into lower case when it parses, so the expected text differs from the
    // input.
    QTest::newRow("scheme in capitals") << "HTTPS://example.org/x" << true << "https://example.org/x" << 0;
    // The address does reach the desktop once; the beep follows from its refusal.
    QTest::newRow("desktop refuses: beep") << "https://example.org/" << false << "https://example.org/" << 1;
    QTest::newRow("cut to 1023") << Long << true << Long.left(1023) << 0;
    QTest::newRow("1023 kept whole") << Exact << true << Exact << 0;
    QTest::newRow("1024 loses one") << Exact + QLatin1Char('c') << true << Exact << 0;
    // In this and the next rows the desktop would accept, so the beep comes from the link's own
    // refusal of the address.
    QTest::newRow("file never handed on") << "file:///etc/passwd" << true << QString() << 1;
    QTest::newRow("mailto is no web link") << "mailto:a@example.org" << true << QString() << 1;
    QTest::newRow("javascript never handed on") << "javascript:alert(1)" << true << QString() << 1;
    QTest::newRow("program path never handed on") << "/usr/bin/xterm" << true << QString() << 1;
    // The scheme is accepted here; it is the missing host that stops the address.
    QTest::newRow("no host") << "http://" << true << QString() << 1;
  }
  void webLink() {
    QFETCH(QString, Address);
    QFETCH(bool, DesktopTakesIt);
    QFETCH(QString, ExpectHanded);
    QFETCH(int, ExpectBeeps);
    Answer = DesktopTakesIt;
    TOvcURL Link(QStringLiteral("UrlTest"), Address);
    Link.Click();
    // Nothing handed on covers two cases that the beep count tells apart: an empty address is
    // silent, a rejected one beeps once.
    if (ExpectHanded.isEmpty()) {
      QVERIFY(Handed.isEmpty());
    } else {
      QCOMPARE(Handed.size(), 1);
      QCOMPARE(Handed.first().toString(), ExpectHanded);
    }
    QCOMPARE(Beeps, ExpectBeeps);
  }

  void mailLink() {
    TURL Mail(QStringLiteral("UrlEmailTest"), QStringLiteral("help@example.org"));
    QVERIFY(Mail.Open());
    QCOMPARE(Handed.size(), 1);
    QCOMPARE(Handed.first().toString(), QStringLiteral("mailto:help@example.org"));
    QCOMPARE(Handed.first().scheme(), QStringLiteral("mailto"));

    // Failure is reported to the caller only: no beep.
    Answer = false;
    // The refused address was still handed over, so the record grows to two.
    QVERIFY(!Mail.Open());
    QCOMPARE(Handed.size(), 2);
    QCOMPARE(Beeps, 0);

    TURL Empty(QStringLiteral("UrlEmpty"), QString());
    // An empty address fails before it gets to the desktop: the record stays at two.
    QVERIFY(!Empty.Open());
    QCOMPARE(Handed.size(), 2);
    QCOMPARE(Beeps, 0);
  }

  void linksFromSettings() {
    QObject Owner;
    const LinkLaunchers L = CreateLinks(&Owner);
    // Finding the links by name under Owner shows that they are its children, so they are
    // destroyed with it and the caller must not delete them.
    QCOMPARE(Owner.findChild<TOvcURL*>(QStringLiteral("UrlHarrowind")), L.UrlHarrowind);
    QCOMPARE(Owner.findChild<TOvcURL*>(QStringLiteral("UrlFreeware")), L.UrlFreeware);
    QCOMPARE(Owner.findChild<TOvcURL*>(QStringLiteral("UrlSuggest")), L.UrlSuggest);
    QCOMPARE(Owner.findChild<TURL*>(QStringLiteral("UrlEmailSupport")), L.UrlEmailSupport);
    QCOMPARE(Owner.findChild<TURL*>(QStringLiteral("UrlEmailSuggest")), L.UrlEmailSuggest);

    // Each object opens its own configured address.
    const std::pair<TOvcURL*, QString> Web[] = {{L.UrlHarrowind, config::Text(config::HomeUrl)},
                                                {L.UrlFreeware, config::Text(config::FreewareUrl)},
                                                {L.UrlSuggest, config::Text(config::SuggestUrl)}};
    for (const auto& [Link, Url] : Web) {
      // Cleared on each round, so that the first entry belongs to the link just clicked.
      Handed.clear();
      Link->Click();
      QCOMPARE(Handed.size(), 1);
      QCOMPARE(Handed.first(), QUrl(Url));
    }
    QVERIFY(QUrl(config::Text(config::FreewareUrl)).path().endsWith(QLatin1String("/freeware.htm")));
    QVERIFY(QUrl(config::Text(config::SuggestUrl)).path().endsWith(QLatin1String("/suggest.htm")));

    const size_t Count = std::size(config::Products);
    QCOMPARE(L.Products.size(), Count);
    QCOMPARE(L.ProductNames.size(), Count);
    // Products and ProductNames run in parallel with config::Products: one index must mean the
    // same product in all three.
    for (size_t I = 0; I < Count; ++I) {
      Handed.clear();
      QCOMPARE(L.ProductNames[I], config::Text(config::Products[I].Name));
      L.Products[I]->Click();
      QCOMPARE(Handed.size(), 1);
      QCOMPARE(Handed.first(), QUrl(config::Text(config::Products[I].Url)));
    }

    // Both openings go into one record, so their order decides which index holds which address.
    Handed.clear();
    L.UrlEmailSupport->Open();
    L.UrlEmailSuggest->Open();
    QCOMPARE(Handed.size(), 2);
    QCOMPARE(Handed[0].toString(), QStringLiteral("mailto:") + config::Text(config::SupportEmail));
    QCOMPARE(Handed[1].toString(), QStringLiteral("mailto:") + config::Text(config::SuggestEmail));
    QCOMPARE(Beeps, 0);
  }
};

QTEST_MAIN(LinksTest)
#include "links_test.moc"
