/*
 * Decides, for one address, whether a transfer goes direct or through an HTTP or SOCKS5 proxy.
 * ProxyFor asks its sources in a fixed order: the host it is given, the environment, then the
 * system's settings; the first that settles the question ends the search. The exemption list
 * applies to the last two but not to a given host. A result left at its default means a direct
 * connection, while one with Error set means a setting was found that cannot be used.
 */
#include "update/proxy.h"

#include <QHostAddress>
#include <QNetworkProxyFactory>
#include <QRegularExpression>
#include <span>

namespace quorbel {
namespace {

// Fills in the scheme's default port, so a list entry "host:443" also matches an https address
// that names no port.
int PortOf(const QUrl& Url) {
  const bool Secure = Url.scheme().compare(u"https", Qt::CaseInsensitive) == 0;
  return Url.port(Secure ? 443 : 80);
}

ProxyChoice ParseProxy(const char* Name, const QString& Value) {
  ProxyChoice Choice;
  QString Text = Value.trimmed();
  // Without a scheme, "proxy.local:3128" would have its host read as the scheme.
  if (!Text.contains(QStringLiteral("://"))) Text.prepend(QStringLiteral("http://"));
  const QUrl Url(Text, QUrl::StrictMode);
  const QString Scheme = Url.scheme().toLower();
  const QString Setting = QStringLiteral("%1=%2").arg(QLatin1String(Name), Value.trimmed());
  if (!Url.isValid() || Url.host().isEmpty()) {
    Choice.Error = QStringLiteral("the proxy setting %1 is not a valid address").arg(Setting);
    return Choice;
  }
  QNetworkProxy::ProxyType Type;
  int Port;
  if (Scheme == u"http") {
    Type = QNetworkProxy::HttpProxy;
    Port = 8080;
  } else if (Scheme == u"socks5" || Scheme == u"socks5h" || Scheme == u"socks") {
    Type = QNetworkProxy::Socks5Proxy;
    Port = 1080;
  } else {
    Choice.Error =
        QStringLiteral(
            "the proxy setting %1 names no proxy this program can use (an http:// or socks5:// one)")
            .arg(Setting);
    return Choice;
  }
  Choice.Proxy = QNetworkProxy(Type, Url.host(), static_cast<quint16>(Url.port(Port)),
                               Url.userName(QUrl::FullyDecoded), Url.password(QUrl::FullyDecoded));
  return Choice;
}

bool InNetwork(const QHostAddress& Address, const QString& Entry) {
  if (Entry.contains(u'/')) {
    // parseSubnet reports a malformed entry as an address of unknown protocol; such an entry
    // matches nothing.
    const auto Subnet = QHostAddress::parseSubnet(Entry);
    return Subnet.first.protocol() != QAbstractSocket::UnknownNetworkLayerProtocol &&
           Address.isInSubnet(Subnet);
  }
  QString Plain = Entry;
  if (Plain.startsWith(u'[') && Plain.endsWith(u']')) Plain = Plain.mid(1, Plain.size() - 2);
  const QHostAddress Other(Plain);
  return !Other.isNull() && Other.isEqual(Address, QHostAddress::ConvertV4MappedToIPv4);
}

}  // namespace

bool IsNoProxyHost(const QUrl& Url, const QString& NoProxy) {
  const QString Host = Url.host().toLower();
  const int Port = PortOf(Url);
  const QHostAddress Address(Host);
  static const QRegularExpression Separators(QStringLiteral("[,\\s]+"));
  static const QRegularExpression WithPort(QStringLiteral("^(.*[^:]):(\\d+)$"));
  for (QString Entry : NoProxy.toLower().split(Separators, Qt::SkipEmptyParts)) {
    if (Entry == u"*") return true;
    // A port after an IPv6 address needs its brackets: "[::1]:8080".
    int EntryPort = -1;
    const QRegularExpressionMatch M = WithPort.match(Entry);
    // "example.com:8080" is split into host and port; "fe80::a:1" also fits the pattern but has
    // colons and no closing bracket, so it stays whole.
    if (M.hasMatch() && (!M.captured(1).contains(u':') || M.captured(1).endsWith(u']'))) {
      Entry = M.captured(1);
      EntryPort = M.captured(2).toInt();
    }
    if (EntryPort >= 0 && EntryPort != Port) continue;
    // An address is compared with addresses and networks, not by name suffix.
    if (!Address.isNull()) {
      if (InNetwork(Address, Entry)) return true;
      continue;
    }
    if (Entry.startsWith(QStringLiteral("*."))) Entry.remove(0, 1);
    if (Entry.startsWith(u'.')) Entry.remove(0, 1);
    if (!Entry.isEmpty() && (Host == Entry || Host.endsWith(u'.' + Entry))) return true;
  }
  return false;
}

ProxyChoice ProxyFromEnvironment(const QUrl& Url, const std::function<QString(const char*)>& Variable,
                                 bool& Named) {
  Named = false;
  const bool Secure = Url.scheme().compare(u"https", Qt::CaseInsensitive) == 0;
  static const char* const ForHttps[] = {"https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY",
                                         "http_proxy"};
  static const char* const ForHttp[] = {"http_proxy", "all_proxy", "ALL_PROXY"};
  const char* Name = nullptr;
  QString Value;
  const std::span<const char* const> Names = Secure ? std::span<const char* const>(ForHttps) : ForHttp;
  for (const char* Candidate : Names) {
    Value = Variable(Candidate).trimmed();
    if (!Value.isEmpty()) {
      Name = Candidate;
      break;
    }
  }
  if (!Name) return {};
  // Set before the exemption list is read, so ProxyFor takes a direct connection for an exempt
  // host as the answer and does not go on to the system's proxy.
  Named = true;
  QString NoProxy = Variable("no_proxy");
  if (NoProxy.trimmed().isEmpty()) NoProxy = Variable("NO_PROXY");
  if (IsNoProxyHost(Url, NoProxy)) return {};
  return ParseProxy(Name, Value);
}

ProxyChoice ProxyFor(const QUrl& Url, const QString& Host, quint16 Port) {
  if (!Host.trimmed().isEmpty()) {
    ProxyChoice Choice;
    Choice.Proxy = QNetworkProxy(QNetworkProxy::HttpProxy, Host.trimmed(), Port);
    return Choice;
  }
  bool Named = false;
  const ProxyChoice FromEnvironment = ProxyFromEnvironment(
      Url, [](const char* Name) { return qEnvironmentVariable(Name); }, Named);
  if (Named) return FromEnvironment;
  // No proxy variable is set here, yet the exemption list still holds for a system proxy.
  QString NoProxy = qEnvironmentVariable("no_proxy");
  if (NoProxy.trimmed().isEmpty()) NoProxy = qEnvironmentVariable("NO_PROXY");
  if (IsNoProxyHost(Url, NoProxy)) return {};
  // Entries come in order of preference; types not handled here are passed over, and a direct
  // entry ends the search even if proxies follow it.
  for (const QNetworkProxy& System : QNetworkProxyFactory::systemProxyForQuery(QNetworkProxyQuery(Url))) {
    switch (System.type()) {
      case QNetworkProxy::NoProxy:
      case QNetworkProxy::DefaultProxy:
        return {};
      case QNetworkProxy::HttpProxy:
      case QNetworkProxy::HttpCachingProxy: {
        ProxyChoice Choice;
        Choice.Proxy = System;
        Choice.Proxy.setType(QNetworkProxy::HttpProxy);
        return Choice;
      }
      case QNetworkProxy::Socks5Proxy: {
        ProxyChoice Choice;
        Choice.Proxy = System;
        return Choice;
      }
      default:
        break;
    }
  }
  return {};
}

}  // namespace quorbel
