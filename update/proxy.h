// Which proxy the update check's transfers go through: the one set for the component, else
// the system's, as every desktop program follows it.
#pragma once

#include <QNetworkProxy>
#include <QString>
#include <QUrl>
#include <functional>

namespace quorbel {

struct ProxyChoice {
  // NoProxy, HttpProxy (HTTPS through a CONNECT tunnel) or Socks5Proxy.
  QNetworkProxy Proxy{QNetworkProxy::NoProxy};
  // Set when the setting in force names no proxy that can be used; nothing is sent then.
  QString Error;
};

// The proxy for Url. Host set: that HTTP proxy. Otherwise the environment: for an HTTPS
// address https_proxy, HTTPS_PROXY, all_proxy, ALL_PROXY, then http_proxy; for plain HTTP
// http_proxy, all_proxy, ALL_PROXY; each "[http://|socks5://][user:password@]host[:port]"
// (ports 8080 and 1080 when none is given), unless no_proxy (or NO_PROXY) names the host:
// "*", host names that also match their subdomains (with or without a leading "." or
// "*."), each optionally with ":port", and IP addresses or networks ("10.0.0.0/8"). When
// the environment names no proxy at all, what the system's proxy settings give for Url
// (Qt's system proxy query: the desktop's settings where Qt can read them).
ProxyChoice ProxyFor(const QUrl& Url, const QString& Host, quint16 Port);

// The environment's part of the above, with the variables read through Variable. Named is
// set when some proxy variable was set, whether or not no_proxy then left the proxy out.
ProxyChoice ProxyFromEnvironment(const QUrl& Url, const std::function<QString(const char*)>& Variable,
                                 bool& Named);

// Whether a no_proxy list names the host (and port) of Url.
bool IsNoProxyHost(const QUrl& Url, const QString& NoProxy);

}  // namespace quorbel
