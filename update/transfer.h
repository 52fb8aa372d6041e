// One GET of the update client over its own small HTTP/1.1 reader: a wait or progress
// window while it runs, the body kept in memory or written out as it arrives.
//
// Everything it holds is bounded whatever the server sends: the socket's read buffer, the
// answer's head (status line and header fields), and the body by the caller's limit, which
// is checked as the body arrives. An idle time-out restarts with every piece that arrives;
// a deadline bounds the whole of a page or read-me and the head of a download, so a
// server that trickles cannot hold the caller either.
//
// Through an HTTP proxy an HTTPS address is reached through a CONNECT tunnel, whose
// answer is bounded like any other head, and the server's certificate is checked for the
// address's host as without a proxy; a plain HTTP address is asked of the proxy itself.
// A SOCKS 5 proxy is left to the socket.
#pragma once

#include <QByteArray>
#include <QEventLoop>
#include <QNetworkProxy>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <memory>

class QCryptographicHash;
class QTcpSocket;

namespace quorbel {

class ByteSink;
class TTransferWindow;
class TProgressWindow;

class TTransfer : public QObject {
  Q_OBJECT

 public:
  // What is fetched decides the window: a wait window for the page and the read-me, a
  // progress window with a byte count for a download.
  enum class TransferKind { Page, ReadMe, Download };

  // The most the head of an answer may take, and what the socket holds unread.
  static constexpr qint64 MaxHeadBytes = 64 * 1024;
  static constexpr qint64 ReadBufferBytes = 64 * 1024;

  TTransfer(TransferKind Kind, qint64 MaxBytes);
  ~TTransfer() override;

  QString UserAgent;
  // NoProxy, HttpProxy or Socks5Proxy (see proxy.h).
  QNetworkProxy Proxy{QNetworkProxy::NoProxy};
  // A proxy setting that cannot be used: the transfer fails with it at once.
  QString ProxyError;
  // A transfer that receives nothing for this long fails.
  int TimeoutMs = 30000;
  // A page or read-me not complete by then fails, and so does a download whose head has
  // not arrived by then.
  int DeadlineMs = 60000;
  // Writes the body to Sink (and feeds Hash with it) instead of keeping it in memory.
  void WriteTo(ByteSink* Sink, QCryptographicHash* Hash);

  // Fetches Url. The caller blocks while the transfer's window keeps the event loop
  // running. False, with Error() set, on any failure, and when the transfer was cancelled:
  // by the user, or by the event loop being ended from outside (the program quitting).
  bool Run(const QUrl& Url);

  const QByteArray& Body() const { return FBody; }
  qint64 Received() const { return FReceived; }
  // More arrived, or was announced, than the limit allows.
  bool TooLarge() const { return FTooLarge; }
  const QString& Error() const { return FError; }

 private slots:
  void Connected();
  void SendRequest();
  void ReadyRead();
  void SocketError();
  void EndOfStream();
  void IdleTimeout();
  void DeadlineReached();
  void CancelRequested();

 private:
  enum class ReadPhase { Tunnel, Head, Identity, ChunkSize, ChunkData, ChunkEnd, Trailer, Done };
  void Fail(const QString& Reason);
  void Finish();
  void Feed(QByteArray Data);
  bool ReadHead(QByteArray& Data);
  void ReadTunnel(const QByteArray& Data);
  QByteArray ProxyAuthorization() const;
  bool ViaHttpProxy() const { return Proxy.type() == QNetworkProxy::HttpProxy; }
  bool ParseHead(const QByteArray& Head);
  void ReadBody(const QByteArray& Data);
  bool Take(const char* Data, qint64 Size);
  QString StatusText() const;
  QString LargerThanText() const;
  QString BrokeOffText() const;

  const TransferKind FKind;
  const qint64 FMaxBytes;
  ByteSink* FSink = nullptr;
  QCryptographicHash* FHash = nullptr;
  QUrl FUrl;
  QString FShown;
  // The proxy as messages name it ("the proxy proxy.example.net:3128").
  QString FProxyShown;
  bool FSecure = false;
  // Set once the connection to an HTTP proxy stands.
  bool FAtProxy = false;
  std::unique_ptr<QTcpSocket> FSocket;
  std::unique_ptr<TTransferWindow> FWindow;
  TProgressWindow* FProgress = nullptr;
  QEventLoop FLoop;
  QTimer FIdle;
  QTimer FDeadline;

  bool FSent = false;
  ReadPhase FPhase = ReadPhase::Head;
  QByteArray FHead;
  qint64 FTrailerBytes = 0;
  QByteArray FLine;
  int FStatus = 0;
  QString FReason;
  qint64 FLength = -1;
  qint64 FChunkLeft = 0;

  QByteArray FBody;
  qint64 FReceived = 0;
  bool FTooLarge = false;
  // Set once the transfer has ended, well or not; the first reason to stop stands.
  bool FEnded = false;
  QString FError;
};

// Text from outside (a server's reason phrase, a value of the page, an address it names)
// as a message shows it: control characters as blanks, and cut after kMaxShownChars
// characters, ending in an ellipsis, so that no message grows past the screen.
inline constexpr qsizetype kMaxShownChars = 200;
QString ReadableText(const QString& Text);

// Whether Url may be read by the update check: HTTPS only.
bool IsAllowedUpdateUrl(const QUrl& Url);
// For tests, whose servers speak plain HTTP on a loopback address: lets IsAllowedUpdateUrl
// accept plain HTTP from a loopback IP literal as well. Off unless a test turns it on.
void AllowPlainLoopbackForTests(bool Allow);

}  // namespace quorbel
