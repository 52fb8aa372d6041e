// Version comparison, the text-to-integer conversion under it, the strict reading of the
// information page, which addresses the update check may read and through which proxy.
#include <QTest>

#include "update/infopage.h"
#include "update/proxy.h"
#include "update/transfer.h"
#include "update/versioncompare.h"

using namespace quorbel;

class UpdateVersionTest : public QObject {
  Q_OBJECT

 private slots:
  void StrToIntDef_data() {
    QTest::addColumn<QString>("Text");
    QTest::addColumn<int>("Value");
    QTest::newRow("plain") << "17" << 17;
    QTest::newRow("leading zero") << "06" << 6;
    QTest::newRow("leading blanks") << "  18" << 18;
    QTest::newRow("trailing blank") << "18 " << 0;
    QTest::newRow("plus") << "+5" << 5;
    QTest::newRow("minus") << "-5" << -5;
    QTest::newRow("dollar hex") << "$1F" << 31;
    QTest::newRow("x hex") << "x10" << 16;
    QTest::newRow("X hex") << "Xff" << 255;
    QTest::newRow("0x hex") << "0x1a" << 26;
    QTest::newRow("0X hex") << "0XA" << 10;
    QTest::newRow("negative hex") << "-$10" << -16;
    QTest::newRow("hex prefix only") << "$" << 0;
    QTest::newRow("0x only") << "0x" << 0;
    QTest::newRow("hex digit in decimal") << "1a" << 0;
    QTest::newRow("letter suffix") << "17b" << 0;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("blanks only") << "   " << 0;
    QTest::newRow("sign only") << "-" << 0;
    QTest::newRow("largest") << "2147483647" << 2147483647;
    QTest::newRow("one too large") << "2147483648" << 0;
    QTest::newRow("smallest") << "-2147483648" << int(-2147483647 - 1);
    QTest::newRow("one too small") << "-2147483649" << 0;
    QTest::newRow("hex too large") << "$80000000" << 0;
    QTest::newRow("huge") << "99999999999999999999999" << 0;
    QTest::newRow("tab is not a blank") << "\t5" << 0;
  }
  void StrToIntDef() {
    QFETCH(QString, Text);
    QFETCH(int, Value);
    QCOMPARE(quorbel::StrToIntDef(Text, 0), Value);
    // Every row giving 0 here is a text that does not convert, so the default shows.
    QCOMPARE(quorbel::StrToIntDef(Text, -99), Value == 0 ? -99 : Value);
  }

  void AllowedAddresses_data() {
    QTest::addColumn<QString>("Url");
    QTest::addColumn<bool>("Allowed");
    QTest::addColumn<bool>("AllowedInTests");
    QTest::newRow("HTTPS") << "https://www.harrowind.com/Vemtar/Vemtar.htm" << true << true;
    QTest::newRow("HTTPS, loopback") << "https://127.0.0.1:8443/x" << true << true;
    QTest::newRow("HTTP, loopback") << "http://127.0.0.1:8080/x" << false << true;
    QTest::newRow("HTTP, IPv6 loopback") << "http://[::1]/x" << false << true;
    QTest::newRow("HTTP, a name for loopback") << "http://localhost/x" << false << false;
    QTest::newRow("HTTP elsewhere") << "http://www.harrowind.com/x" << false << false;
    QTest::newRow("other scheme") << "ftp://127.0.0.1/x" << false << false;
    QTest::newRow("no host") << "https:///x" << false << false;
    QTest::newRow("local file") << "file:///tmp/x" << false << false;
  }
  void AllowedAddresses() {
    QFETCH(QString, Url);
    QFETCH(bool, Allowed);
    QFETCH(bool, AllowedInTests);
    QCOMPARE(IsAllowedUpdateUrl(QUrl(Url)), Allowed);
    AllowPlainLoopbackForTests(true);
    const bool InTests = IsAllowedUpdateUrl(QUrl(Url));
    AllowPlainLoopbackForTests(false);
    QCOMPARE(InTests, AllowedInTests);
  }

  void ReadableText_data() {
    QTest::addColumn<QString>("Text");
    QTest::addColumn<QString>("Shown");
    const QString Long(200, u'a');
    QTest::newRow("short") << "Not Found"
                           << "Not Found";
    QTest::newRow("at the limit") << Long << Long;
    QTest::newRow("one over") << Long + u'b' << Long.left(199) + QChar(0x2026);
    QTest::newRow("far over") << QString(100000, u'x') << QString(199, u'x') + QChar(0x2026);
    QTest::newRow("controls") << "a\tb\r\nc"
                              << "a b  c";
    const QString Clef = QString::fromUtf8("\xF0\x9D\x84\x9E");  // one character, two halves
    QTest::newRow("no half character")
        << QString(198, u'a') + Clef + u'z' << QString(198, u'a') + QChar(0x2026);
  }
  void ReadableText() {
    QFETCH(QString, Text);
    QFETCH(QString, Shown);
    QCOMPARE(quorbel::ReadableText(Text), Shown);
  }

  void IsNewerVersion_data() {
    QTest::addColumn<QString>("Server");
    QTest::addColumn<bool>("Newer");
    QTest::newRow("1.6.18") << "1.6.18" << true;
    QTest::newRow("1.6.20") << "1.6.20" << true;
    QTest::newRow("1.7") << "1.7" << true;
    QTest::newRow("2") << "2" << true;
    QTest::newRow("1.10.0") << "1.10.0" << true;
    QTest::newRow("1.6.17 equal") << "1.6.17" << false;
    QTest::newRow("1.6.9 numbers not text") << "1.6.9" << false;
    QTest::newRow("1.6 compares 17 with 6 again") << "1.6" << false;
    QTest::newRow("1") << "1" << false;
    QTest::newRow("1.6.17.1 fourth never read") << "1.6.17.1" << false;
    QTest::newRow("1.06.17") << "1.06.17" << false;
    QTest::newRow("1.6.17b") << "1.6.17b" << false;
    QTest::newRow("trailing blank") << "1.6.18 " << false;
    QTest::newRow("leading blank") << " 1.6.18" << true;
    QTest::newRow("empty") << "" << false;
  }
  void IsNewerVersion() {
    QFETCH(QString, Server);
    QFETCH(bool, Newer);
    QCOMPARE(quorbel::IsNewerVersion(QStringLiteral("1.6.17"), Server), Newer);
  }

  void IsNewerVersionOtherCurrents() {
    // The last component of a dotless candidate meets every remaining component.
    QVERIFY(quorbel::IsNewerVersion("1.20.3", "2"));
    QVERIFY(quorbel::IsNewerVersion("2.0.0", "2"));  // 2 against 2, then 2 against 0
    QVERIFY(!quorbel::IsNewerVersion("2.3.4", "2"));
    QVERIFY(quorbel::IsNewerVersion("0.0.0", "0x1"));
    QVERIFY(!quorbel::IsNewerVersion("1.6.17", "-2"));
  }

  void ThousandsText() {
    QCOMPARE(quorbel::ThousandsText(0), QStringLiteral("0"));
    QCOMPARE(quorbel::ThousandsText(999), QStringLiteral("999"));
    QCOMPARE(quorbel::ThousandsText(1000), QStringLiteral("1,000"));
    QCOMPARE(quorbel::ThousandsText(1234567), QStringLiteral("1,234,567"));
    QCOMPARE(quorbel::ThousandsText(-12345), QStringLiteral("-12,345"));
  }

  void ParseInfoPageReadsMeta() {
    const QByteArray Page =
        "<!DOCTYPE html><html><head><meta charset=\"utf-8\">\n"
        "<META NAME='Version' CONTENT='1.6.18'>\n"
        "<meta content=\"May 2, 2000\" name=\"date\" />\n"
        "<meta name=author content=Harrowind>\n"
        "<meta name=\"description\" content=\"ignored\">\n"
        "<!-- <meta name=\"url\" content=\"commented out\"> -->\n"
        "<meta name=\"readme\" content=\"a&amp;b &lt;c&gt; &#65;&#x42; &quot;q&quot;\">\n"
        "<metadata name=\"name\" content=\"not a meta element\">\n"
        "</head><body><p>Quorbel 1.6.18</p></body></html>";
    QHash<QString, QString> Values;
    QString Error;
    QVERIFY2(ParseInfoPage(Page, {"version", "date", "author", "url", "readme", "name"}, Values, Error),
             qPrintable(Error));
    QCOMPARE(Values.value("version"), QStringLiteral("1.6.18"));
    QCOMPARE(Values.value("date"), QStringLiteral("May 2, 2000"));
    QCOMPARE(Values.value("author"), QStringLiteral("Harrowind"));
    QCOMPARE(Values.value("readme"), QStringLiteral("a&b <c> AB \"q\""));
    QVERIFY(!Values.contains("url"));
    QVERIFY(!Values.contains("name"));
  }

  void ParseInfoPageRefusesMalformed_data() {
    QTest::addColumn<QByteArray>("Page");
    QTest::newRow("unterminated element") << QByteArray("<meta name=\"version\" content=\"1.6.18\"");
    QTest::newRow("unterminated quote") << QByteArray("<meta name=\"version\" content=\"1.6.18>");
    QTest::newRow("unterminated comment") << QByteArray("<!-- <meta name=\"version\" content=\"1\">");
    QTest::newRow("unknown entity") << QByteArray("<meta name=\"version\" content=\"1&nbsp;6\">");
    QTest::newRow("entity without end") << QByteArray("<meta name=\"version\" content=\"1&amp 6\">");
    QTest::newRow("tag twice") << QByteArray(
        "<meta name=\"version\" content=\"1\"><meta name=\"VERSION\" content=\"2\">");
    QTest::newRow("no content") << QByteArray("<meta name=\"version\">");
    QTest::newRow("control character") << QByteArray("<meta name=\"version\" content=\"1.6\n.18\">");
    QTest::newRow("encoded line break") << QByteArray("<meta name=\"version\" content=\"1.6&#10;.18\">");
    QTest::newRow("attribute twice") << QByteArray("<meta name=\"version\" content=\"1\" content=\"2\">");
    QTest::newRow("not utf-8") << QByteArray("<meta name=\"version\" content=\"1.6.\xff\">");
    QTest::newRow("nul") << QByteArray("<meta name=\"version\" content=\"1\">\0", 32);
    QTest::newRow("oversized") << (QByteArray("<meta name=\"version\" content=\"1\">") +
                                   QByteArray(int(kMaxInfoPageBytes), ' '));
  }
  void ParseInfoPageRefusesMalformed() {
    QFETCH(QByteArray, Page);
    QHash<QString, QString> Values;
    QString Error;
    QVERIFY(!ParseInfoPage(Page, {"version"}, Values, Error));
    QVERIFY(!Error.isEmpty());
    QVERIFY(Values.isEmpty());
  }

  void CanonicalTextIsFixed() {
    SignedInfo Info;
    Info.Name = "Quorbel";
    Info.Version = "1.6.18";
    Info.Size = "42";
    QCOMPARE(CanonicalInfoText(Info),
             QByteArray("quorbel-update-info-v1\nname=Quorbel\nversion=1.6.18\ndate=\nauthor=\n"
                        "email=\nurl=\nreadme=\nrunparams=\nsha256=\nsize=42\n"));
    Info.Sequence = "7";
    QCOMPARE(CanonicalInfoText(Info),
             QByteArray("quorbel-update-info-v2\nname=Quorbel\nversion=1.6.18\ndate=\nauthor=\n"
                        "email=\nurl=\nreadme=\nrunparams=\nsha256=\nsize=42\nsequence=7\n"));
    QCOMPARE(CanonicalRedirectText("/real/info.htm"),
             QByteArray("quorbel-update-redirect-v1\nredirect=/real/info.htm\n"));
  }

  // What the environment's proxy variables make of an address.
  void ProxyFromTheEnvironment_data() {
    QTest::addColumn<QString>("Url");
    QTest::addColumn<QStringList>("Variables");
    QTest::addColumn<QString>("Proxy");  // "type host:port user password", "none" or "error: ..."
    QTest::addColumn<bool>("Named");
    const QString Site = QStringLiteral("https://www.harrowind.com/Vemtar/Vemtar.htm");
    const QString Plain = QStringLiteral("http://127.0.0.1:8080/x");
    QTest::newRow("nothing set") << Site << QStringList() << "none" << false;
    QTest::newRow("https_proxy") << Site << QStringList{"https_proxy=http://proxy:3128"} << "http proxy:3128"
                                 << true;
    QTest::newRow("upper case") << Site << QStringList{"HTTPS_PROXY=proxy:3128"} << "http proxy:3128" << true;
    QTest::newRow("lower case first")
        << Site << QStringList{"HTTPS_PROXY=upper:1", "https_proxy=lower:2"} << "http lower:2" << true;
    QTest::newRow("https before all")
        << Site << QStringList{"all_proxy=all:1", "https_proxy=secure:2"} << "http secure:2" << true;
    QTest::newRow("all_proxy before http_proxy")
        << Site << QStringList{"http_proxy=plain:1", "ALL_PROXY=all:2"} << "http all:2" << true;
    QTest::newRow("http_proxy for HTTPS too")
        << Site << QStringList{"http_proxy=plain:1"} << "http plain:1" << true;
    QTest::newRow("https_proxy not for HTTP")
        << Plain << QStringList{"https_proxy=secure:2"} << "none" << false;
    QTest::newRow("http_proxy for HTTP")
        << Plain << QStringList{"http_proxy=plain:1"} << "http plain:1" << true;
    QTest::newRow("empty is unset") << Site << QStringList{"https_proxy= ", "http_proxy=plain:1"}
                                    << "http plain:1" << true;
    QTest::newRow("default port") << Site << QStringList{"https_proxy=proxy"} << "http proxy:8080" << true;
    QTest::newRow("SOCKS") << Site << QStringList{"all_proxy=socks5h://tor"} << "socks tor:1080" << true;
    QTest::newRow("user and password") << Site << QStringList{"https_proxy=http://me:p%40ss@proxy:3128/"}
                                       << "http proxy:3128 me p@ss" << true;
    QTest::newRow("a proxy over HTTPS") << Site << QStringList{"https_proxy=https://proxy:443"}
                                        << "error: https_proxy=https://proxy:443 names no proxy" << true;
    QTest::newRow("not an address") << Site << QStringList{"https_proxy=http://"}
                                    << "error: https_proxy=http:// is not a valid address" << true;
    const QStringList Set = {"https_proxy=proxy:3128"};
    const auto Without = [&](const char* NoProxy) {
      return Set + QStringList{QStringLiteral("no_proxy=") + NoProxy};
    };
    QTest::newRow("no_proxy: the host") << Site << Without("www.harrowind.com") << "none" << true;
    QTest::newRow("no_proxy: its domain") << Site << Without("harrowind.com") << "none" << true;
    QTest::newRow("no_proxy: a leading dot") << Site << Without("localhost,.harrowind.com") << "none" << true;
    QTest::newRow("no_proxy: a leading star") << Site << Without("*.harrowind.com") << "none" << true;
    QTest::newRow("no_proxy: everything") << Site << Without("*") << "none" << true;
    QTest::newRow("no_proxy: upper case name")
        << Site << (Set + QStringList{"NO_PROXY=HARROWIND.COM"}) << "none" << true;
    QTest::newRow("no_proxy: another domain's end")
        << Site << Without("rowind.com") << "http proxy:3128" << true;
    QTest::newRow("no_proxy: the right port") << Site << Without("harrowind.com:443") << "none" << true;
    QTest::newRow("no_proxy: another port")
        << Site << Without("harrowind.com:8443") << "http proxy:3128" << true;
    QTest::newRow("no_proxy: an address")
        << Plain << QStringList{"http_proxy=p:1", "no_proxy=127.0.0.1"} << "none" << true;
    QTest::newRow("no_proxy: a network")
        << Plain << QStringList{"http_proxy=p:1", "no_proxy=127.0.0.0/8"} << "none" << true;
    QTest::newRow("no_proxy: another network")
        << Plain << QStringList{"http_proxy=p:1", "no_proxy=10.0.0.0/8"} << "http p:1" << true;
    QTest::newRow("no_proxy: an IPv6 address")
        << "http://[::1]:8080/x" << QStringList{"http_proxy=p:1", "no_proxy=[::1]:8080"} << "none" << true;
  }
  void ProxyFromTheEnvironment() {
    QFETCH(QString, Url);
    QFETCH(QStringList, Variables);
    QFETCH(QString, Proxy);
    QFETCH(bool, Named);
    QHash<QString, QString> Environment;
    for (const QString& V : Variables) Environment.insert(V.section(u'=', 0, 0), V.section(u'=', 1));
    bool WasNamed = false;
    const ProxyChoice Choice = ProxyFromEnvironment(
        QUrl(Url), [&](const char* Name) { return Environment.value(QLatin1String(Name)); }, WasNamed);
    QString Got;
    if (!Choice.Error.isEmpty())
      Got = QStringLiteral("error: ") + Choice.Error.section(QStringLiteral("setting "), 1);
    else if (Choice.Proxy.type() == QNetworkProxy::NoProxy)
      Got = QStringLiteral("none");
    else
      Got = QStringLiteral("%1 %2:%3 %4 %5")
                .arg(Choice.Proxy.type() == QNetworkProxy::HttpProxy ? "http" : "socks",
                     Choice.Proxy.hostName())
                .arg(Choice.Proxy.port())
                .arg(Choice.Proxy.user(), Choice.Proxy.password())
                .trimmed();
    if (Proxy.startsWith(u"error"))
      QVERIFY2(Got.startsWith(Proxy), qPrintable(Got));
    else
      QCOMPARE(Got, Proxy);
    QCOMPARE(WasNamed, Named);
  }
};

QTEST_APPLESS_MAIN(UpdateVersionTest)
#include "updateversion_test.moc"
