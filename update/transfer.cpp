/*
 * Fetches one address over HTTP/1.1 on a plain or TLS socket, with a size limit, two timers and a
 * window to cancel from. Run blocks its caller in a nested event loop while socket signals push
 * bytes through Feed to the reader for the current phase: the proxy's tunnel answer, the head,
 * then the body, plain or chunked. Take passes body bytes to a sink or to memory. Fail and Finish
 * end the loop; the first one called decides the result. Run does not reset this state, so an
 * object is set up beforehand and serves one transfer.
 */
#include "update/transfer.h"

#include <QCryptographicHash>
#include <QHostAddress>
#include <QSslSocket>
#include <QTcpSocket>

#include "update/transferwindows.h"
#include "update/updatefiles.h"
#include "update/versioncompare.h"

namespace quorbel {
namespace {

// The end of an answer's head: an empty line, after CR LF or bare LF line ends.
qsizetype HeadEnd(const QByteArray& Data, qsizetype From, qsizetype& After) {
  // Looks back up to two bytes from each LF, so a search resumed near the old end still finds an
  // empty line split over two reads. For "A\r\n\r\n" it returns 2 with After 5: the head keeps its
  // last CR, which the callers strip.
  for (qsizetype I = qMax<qsizetype>(From, 1); I < Data.size(); ++I) {
    if (Data[I] != '\n') continue;
    if (Data[I - 1] == '\n') {
      After = I + 1;
      return I - 1;
    }
    if (I >= 2 && Data[I - 1] == '\r' && Data[I - 2] == '\n') {
      After = I + 1;
      return I - 2;
    }
  }
  return -1;
}

// Stricter than Qt's number conversions, which also accept signs and surrounding blanks; callers
// check here first, so "+5" or "-1" is refused.
bool AllDigits(const QByteArray& Text, int Base) {
  if (Text.isEmpty()) return false;
  for (char C : Text) {
    const bool Digit = C >= '0' && C <= '9';
    const bool Hex = (C >= 'a' && C <= 'f') || (C >= 'A' && C <= 'F');
    if (!Digit && !(Base == 16 && Hex)) return false;
  }
  return true;
}

bool PlainLoopbackAllowed = false;

bool IsLoopbackUrl(const QUrl& Url) {
  QHostAddress Address;
  return Address.setAddress(Url.host()) && Address.isLoopback();
}

}  // namespace

// Makes text from outside fit for a one-line message: control characters become blanks, and a long
// text is cut one short of the limit to leave room for the ellipsis.
QString ReadableText(const QString& Text) {
  QString Shown = Text.size() > kMaxShownChars ? Text.left(kMaxShownChars - 1) : Text;
  // Never half a character.
  if (Shown.size() < Text.size() && !Shown.isEmpty() && Shown.back().isHighSurrogate()) Shown.chop(1);
  for (QChar& C : Shown)
    if (C.category() == QChar::Other_Control) C = u' ';
  if (Shown.size() < Text.size()) Shown += QChar(0x2026);
  return Shown;
}

bool IsAllowedUpdateUrl(const QUrl& Url) {
  if (!Url.isValid() || Url.host().isEmpty()) return false;
  const QString Scheme = Url.scheme().toLower();
  return Scheme == u"https" || (PlainLoopbackAllowed && Scheme == u"http" && IsLoopbackUrl(Url));
}

void AllowPlainLoopbackForTests(bool Allow) { PlainLoopbackAllowed = Allow; }

TTransfer::TTransfer(TransferKind Kind, qint64 MaxBytes) : FKind(Kind), FMaxBytes(MaxBytes) {
  FIdle.setSingleShot(true);
  FDeadline.setSingleShot(true);
  connect(&FIdle, &QTimer::timeout, this, &TTransfer::IdleTimeout);
  connect(&FDeadline, &QTimer::timeout, this, &TTransfer::DeadlineReached);
}

TTransfer::~TTransfer() = default;

// Both pointers stay the caller's and must outlive Run. Without a sink the body collects in FBody;
// the hash, if given, is fed either way.
void TTransfer::WriteTo(ByteSink* Sink, QCryptographicHash* Hash) {
  FSink = Sink;
  FHash = Hash;
}

// True when the whole body has arrived. The two checks at the top set FError directly, because
// Fail needs the socket, which does not exist yet.
bool TTransfer::Run(const QUrl& Url) {
  FUrl = Url;
  // toDisplayString leaves out a password in the address, so messages built from FShown do not
  // reveal it.
  FShown = ReadableText(Url.toDisplayString());
  if (!IsAllowedUpdateUrl(Url)) {
    FError = QStringLiteral("%1 is not a secure (HTTPS) address").arg(FShown);
    return false;
  }
  // An unusable proxy setting stops the transfer here instead of letting it go out directly.
  if (!ProxyError.isEmpty()) {
    FError = ProxyError;
    return false;
  }
  FSecure = Url.scheme().compare(u"https", Qt::CaseInsensitive) == 0;
  const QString Host = Url.host(QUrl::FullyEncoded);
  const quint16 Port = static_cast<quint16>(Url.port(FSecure ? 443 : 80));
  if (Proxy.type() != QNetworkProxy::NoProxy)
    FProxyShown = QStringLiteral("the proxy %1:%2").arg(ReadableText(Proxy.hostName())).arg(Proxy.port());

  // Top-level and application-modal: nothing else can be used while it is up, and it does
  // not depend on the window that asked.
  if (FKind == TransferKind::Download) {
    // FProgress is a second, non-owning pointer to the window FWindow holds, so both are cleared
    // together at the end.
    FProgress = new TProgressWindow(nullptr, QStringLiteral("Downloading %1").arg(FShown));
    FWindow.reset(FProgress);
  } else {
    FWindow.reset(new TWaitWindow(
        nullptr, FKind == TransferKind::Page
                     ? QStringLiteral("Reading version information from %1 ...").arg(ReadableText(Url.host()))
                     : QStringLiteral("Reading %1 ...").arg(FShown)));
  }
  connect(FWindow.get(), &TTransferWindow::CancelRequested, this, &TTransfer::CancelRequested);

  QSslSocket* Ssl = FSecure ? new QSslSocket : nullptr;
  FSocket.reset(Ssl ? Ssl : new QTcpSocket);
  // An HTTP proxy is spoken to here; a SOCKS proxy by the socket itself.
  FSocket->setProxy(ViaHttpProxy() ? QNetworkProxy(QNetworkProxy::NoProxy) : Proxy);
  // Unread data waits in the network, not here.
  FSocket->setReadBufferSize(ReadBufferBytes);
  connect(FSocket.get(), &QTcpSocket::readyRead, this, &TTransfer::ReadyRead);
  connect(FSocket.get(), &QTcpSocket::errorOccurred, this, &TTransfer::SocketError);
  connect(FSocket.get(), &QTcpSocket::disconnected, this, &TTransfer::EndOfStream);
  if (Ssl) connect(Ssl, &QSslSocket::encrypted, this, &TTransfer::SendRequest);
  // There are three ways to the request. Plain HTTP sends it from Connected; direct TLS, or TLS
  // through SOCKS, sends it once encrypted; HTTPS through an HTTP proxy first sends CONNECT from
  // Connected, then starts TLS in ReadTunnel and sends the request once encrypted.
  if (!Ssl || ViaHttpProxy()) connect(FSocket.get(), &QTcpSocket::connected, this, &TTransfer::Connected);

  FIdle.start(TimeoutMs);
  FDeadline.start(DeadlineMs);
  FWindow->show();
  if (ViaHttpProxy())
    FSocket->connectToHost(Proxy.hostName(), Proxy.port());
  else if (Ssl)
    Ssl->connectToHostEncrypted(Host, Port);
  else
    FSocket->connectToHost(Host, Port);
  // A connection can fail before the loop starts; quitting a loop that is not running has no
  // effect, so exec would then wait for nothing.
  if (!FEnded) FLoop.exec();
  // The loop was ended from outside, by the program quitting: what has arrived is not the
  // answer.
  if (!FEnded) CancelRequested();

  FIdle.stop();
  FDeadline.stop();
  // Disconnected first, so that abort does not come back in as EndOfStream.
  FSocket->disconnect(this);
  FSocket->abort();
  FWindow->hide();
  FWindow.reset();
  FProgress = nullptr;
  return FError.isEmpty();
}

// The result is a whole header line with its own line end, or nothing at all, so it can be joined
// into a request without leaving an empty line that would end the head early.
QByteArray TTransfer::ProxyAuthorization() const {
  if (Proxy.user().isEmpty()) return {};
  return "Proxy-Authorization: Basic " + (Proxy.user() + u':' + Proxy.password()).toUtf8().toBase64() +
         "\r\n";
}

void TTransfer::Connected() {
  if (FEnded) return;
  // Lets SocketError tell a proxy that was never reached from one that failed later.
  FAtProxy = ViaHttpProxy();
  if (!ViaHttpProxy() || !FSecure) {
    SendRequest();
    return;
  }
  // The tunnel to the server; TLS starts once the proxy has opened it.
  QString Authority = FUrl.host(QUrl::FullyEncoded);
  // QUrl gives an IPv6 host without brackets; they are put back so that the port stays distinct,
  // as in "[::1]:443".
  if (Authority.contains(u':')) Authority = u'[' + Authority + u']';
  Authority += u':' + QString::number(FUrl.port(443));
  QByteArray Request =
      "CONNECT " + Authority.toLatin1() + " HTTP/1.1\r\nHost: " + Authority.toLatin1() + "\r\n";
  if (!UserAgent.isEmpty()) Request += "User-Agent: " + UserAgent.toUtf8() + "\r\n";
  Request += ProxyAuthorization() + "\r\n";
  // Set before the answer can arrive, so Feed hands it to ReadTunnel and not to ReadHead.
  FPhase = ReadPhase::Tunnel;
  FSocket->write(Request);
}

// Collects the proxy's answer to CONNECT, over several calls if need be, and starts TLS on the
// same socket after a 2xx status. Any other status ends the transfer.
void TTransfer::ReadTunnel(const QByteArray& Data) {
  const qsizetype From = qMax<qsizetype>(0, FHead.size() - 2);
  FHead += Data;
  qsizetype After = 0;
  const qsizetype End = HeadEnd(FHead, From, After);
  if (End < 0 || End > MaxHeadBytes) {
    if (End > MaxHeadBytes || FHead.size() > MaxHeadBytes)
      Fail(QStringLiteral("%1 answered with more than %2 bytes of headers")
               .arg(FProxyShown, ThousandsText(MaxHeadBytes)));
    return;
  }
  QByteArray Status = FHead.left(FHead.indexOf('\n'));
  if (Status.endsWith('\r')) Status.chop(1);
  // In "HTTP/1.1 200 OK" the blank is at index 8, the code at 9 to 11 and another blank at 12; the
  // reason may be missing, so 12 characters are enough.
  if (!Status.startsWith("HTTP/1.") || Status.size() < 12 || Status[8] != ' ' ||
      !AllDigits(Status.mid(9, 3), 10) || (Status.size() > 12 && Status[12] != ' ')) {
    Fail(QStringLiteral("%1 did not answer in HTTP").arg(FProxyShown));
    return;
  }
  const int Code = Status.mid(9, 3).toInt();
  if (Code < 200 || Code > 299) {
    Fail(QStringLiteral("%1 answered %2 %3 for %4")
             .arg(FProxyShown)
             .arg(Code)
             .arg(ReadableText(QString::fromLatin1(Status.mid(13))), FShown));
    return;
  }
  // Nothing may come from the server before the handshake asks for it.
  if (After != FHead.size()) {
    Fail(QStringLiteral("%1 did not answer in HTTP").arg(FProxyShown));
    return;
  }
  // The same buffer and the Head phase now serve the server's own answer, so both are reset before
  // the handshake starts.
  FHead.clear();
  FPhase = ReadPhase::Head;
  auto* Ssl = static_cast<QSslSocket*>(FSocket.get());
  // The certificate is the server's, checked for the address's host, not the proxy's.
  Ssl->setPeerVerifyName(FUrl.host());
  Ssl->startClientEncryption();
}

void TTransfer::SendRequest() {
  if (FEnded || FSent) return;
  FSent = true;
  QString Host = FUrl.host(QUrl::FullyEncoded);
  if (Host.contains(u':')) Host = u'[' + Host + u']';
  // The port is named only when it is not the scheme's default: 443 is left out for https, 8443
  // gives "host:8443".
  if (FUrl.port() != -1 && FUrl.port() != (FSecure ? 443 : 80)) Host += u':' + QString::number(FUrl.port());
  QByteArray Target = FUrl.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
  if (Target.isEmpty()) Target = "/";
  // A proxy asked for a plain HTTP address takes the whole address.
  const bool AskProxy = ViaHttpProxy() && !FSecure;
  if (AskProxy) Target = "http://" + Host.toLatin1() + Target;
  QByteArray Request = "GET " + Target + " HTTP/1.1\r\nHost: " + Host.toLatin1() + "\r\n";
  if (!UserAgent.isEmpty()) Request += "User-Agent: " + UserAgent.toUtf8() + "\r\n";
  // Inside a tunnel the credentials already went out with CONNECT; adding them here would hand
  // them to the server.
  if (AskProxy) Request += ProxyAuthorization();
  // Always the server's current copy, never a compressed one.
  Request +=
      "Accept: */*\r\nAccept-Encoding: identity\r\nCache-Control: no-cache\r\nPragma: no-cache\r\n"
      "Connection: close\r\n\r\n";
  FSocket->write(Request);
}

// Ends the transfer with an error. The first reason stands and later calls do nothing. Reason must
// not be empty, since Run reports success when FError is empty.
void TTransfer::Fail(const QString& Reason) {
  if (FEnded) return;
  FEnded = true;
  FError = Reason;
  // Reading stops here; the socket is closed once the loop is left, not from inside its
  // own signal.
  FSocket->disconnect(this);
  FLoop.quit();
}

// Ends the transfer as complete: FError stays empty, which Run returns as true.
void TTransfer::Finish() {
  if (FEnded) return;
  FEnded = true;
  FPhase = ReadPhase::Done;
  FSocket->disconnect(this);
  FLoop.quit();
}

QString TTransfer::StatusText() const {
  // The last two texts go in with one arg call, so a "%2" inside the reason or the address is not
  // taken for a placeholder.
  return QStringLiteral("the server answered %1 %2 for %3").arg(FStatus).arg(FReason, FShown);
}

QString TTransfer::LargerThanText() const {
  return QStringLiteral("%1 is larger than %2 bytes").arg(FShown, ThousandsText(FMaxBytes));
}

// The expected total is given for an unchunked body with a known length; otherwise just the body
// bytes received.
QString TTransfer::BrokeOffText() const {
  if (FLength >= 0 && FPhase == ReadPhase::Identity)
    return QStringLiteral("the transfer of %1 broke off after %2 of %3 bytes")
        .arg(FShown, ThousandsText(FReceived), ThousandsText(FLength));
  return QStringLiteral("the transfer of %1 broke off after %2 bytes").arg(FShown, ThousandsText(FReceived));
}

// Runs from the start of the connection and begins again with each read, so it limits silence and
// not the total time.
void TTransfer::IdleTimeout() {
  Fail(QStringLiteral("no answer from %1 within %2 seconds")
           .arg(ReadableText(FUrl.host()))
           .arg(TimeoutMs / 1000.0, 0, 'g', 3));
}

// Limits the time from connecting to the end of the answer. For a download ReadHead stops this
// timer once the head is in, and from then on the idle timer alone applies.
void TTransfer::DeadlineReached() {
  Fail(QStringLiteral("no complete answer from %1 within %2 seconds")
           .arg(ReadableText(FUrl.host()))
           .arg(DeadlineMs / 1000.0, 0, 'g', 3));
}

void TTransfer::CancelRequested() { Fail(QStringLiteral("the transfer of %1 was cancelled").arg(FShown)); }

void TTransfer::SocketError() {
  if (FEnded) return;
  // The server closing the connection is the normal end of an answer, as the request asks for it;
  // EndOfStream decides whether the answer was complete.
  if (FSocket->error() == QAbstractSocket::RemoteHostClosedError) {
    EndOfStream();
    return;
  }
  // The order of the tests matters: proxy not reached, proxy failed while opening the tunnel,
  // nothing received from the server yet (which includes a failed TLS handshake), then a failure
  // partway through.
  if (ViaHttpProxy() && !FAtProxy)
    Fail(QStringLiteral("could not reach %1: %2").arg(FProxyShown, FSocket->errorString()));
  else if (FPhase == ReadPhase::Tunnel)
    Fail(QStringLiteral("%1 broke off: %2").arg(FProxyShown, FSocket->errorString()));
  else if (FPhase == ReadPhase::Head && FHead.isEmpty())
    Fail(QStringLiteral("could not reach %1: %2").arg(FShown, FSocket->errorString()));
  else
    Fail(QStringLiteral("the transfer of %1 broke off: %2").arg(FShown, FSocket->errorString()));
}

void TTransfer::EndOfStream() {
  // Bytes may still wait in the socket when it closes; they are read first and may complete the
  // answer.
  ReadyRead();
  if (FEnded) return;
  switch (FPhase) {
    case ReadPhase::Tunnel:
      Fail(QStringLiteral("%1 closed the connection to %2").arg(FProxyShown, ReadableText(FUrl.host())));
      return;
    case ReadPhase::Head:
      if (FHead.isEmpty())
        Fail(QStringLiteral("no answer from %1").arg(FShown));
      else
        Fail(QStringLiteral("the answer for %1 broke off").arg(FShown));
      return;
    case ReadPhase::Identity:
      // Without a length, the end of the connection is the end of the body.
      if (FLength < 0)
        Finish();
      else
        Fail(BrokeOffText());
      return;
    // A chunked body ends with its last chunk and an empty line, so a connection closed before
    // those means a part is missing.
    default:
      Fail(BrokeOffText());
  }
}

void TTransfer::ReadyRead() {
  // FEnded is tested on each round because Feed can end the transfer while bytes are still
  // waiting.
  while (!FEnded && FSocket->bytesAvailable() > 0) {
    const QByteArray Data = FSocket->read(ReadBufferBytes);
    if (Data.isEmpty()) break;
    FIdle.start(TimeoutMs);
    Feed(Data);
  }
}

void TTransfer::Feed(QByteArray Data) {
  if (FPhase == ReadPhase::Tunnel) {
    ReadTunnel(Data);
    return;
  }
  if (FPhase == ReadPhase::Head && !ReadHead(Data)) return;
  // One read can hold the end of the head and the start of the body; ReadHead leaves the latter in
  // Data. The transfer may already be over here, as with a length of 0.
  if (!FEnded && !Data.isEmpty()) ReadBody(Data);
}

// Collects the head; true once it is read and the body may follow (Data then holds what
// came after it).
bool TTransfer::ReadHead(QByteArray& Data) {
  // Goes round again after an interim answer, since one read may hold "100 Continue" and the real
  // head together. If nothing follows yet, the next round finds no end and returns to wait for
  // more.
  while (!FEnded) {
    const qsizetype From = qMax<qsizetype>(0, FHead.size() - 2);
    FHead += Data;
    Data.clear();
    qsizetype After = 0;
    const qsizetype End = HeadEnd(FHead, From, After);
    if (End < 0) {
      if (FHead.size() > MaxHeadBytes)
        Fail(QStringLiteral("the server's answer for %1 has more than %2 bytes of headers")
                 .arg(FShown, ThousandsText(MaxHeadBytes)));
      return false;
    }
    // A single read can bring the end and too many bytes at once, so the limit is checked here as
    // well.
    if (End > MaxHeadBytes) {
      Fail(QStringLiteral("the server's answer for %1 has more than %2 bytes of headers")
               .arg(FShown, ThousandsText(MaxHeadBytes)));
      return false;
    }
    Data = FHead.mid(After);
    const QByteArray Head = FHead.left(End);
    FHead.clear();
    if (!ParseHead(Head)) return false;
    // An interim answer: the real one follows.
    if (FStatus >= 100 && FStatus < 200 && FStatus != 101) continue;
    if (FKind == TransferKind::Download) FDeadline.stop();
    return true;
  }
  return false;
}

// Checks one head and sets up the reading of the body. False means Fail has been called; true
// means an interim answer, or a 200 whose body can be read.
bool TTransfer::ParseHead(const QByteArray& Head) {
  const auto Malformed = [this] {
    Fail(QStringLiteral("the server's answer for %1 is not valid HTTP").arg(FShown));
    return false;
  };
  QList<QByteArray> Lines = Head.split('\n');
  for (QByteArray& Line : Lines)
    if (Line.endsWith('\r')) Line.chop(1);
  // Status line: HTTP/1.x, a blank, three digits, optionally a blank and a reason.
  const QByteArray& Status = Lines.constFirst();
  if (!Status.startsWith("HTTP/1.") || Status.size() < 12 || Status[8] != ' ' ||
      !AllDigits(Status.mid(9, 3), 10) || (Status.size() > 12 && Status[12] != ' '))
    return Malformed();
  FStatus = Status.mid(9, 3).toInt();
  FReason = ReadableText(QString::fromLatin1(Status.mid(13)));

  qint64 Length = -1;
  QList<QByteArray> Codings, Encodings;
  for (qsizetype I = 1; I < Lines.size(); ++I) {
    const QByteArray& Line = Lines[I];
    // A continued line belongs to the field before it, which no field used here needs.
    if (Line.startsWith(' ') || Line.startsWith('\t')) continue;
    const qsizetype Colon = Line.indexOf(':');
    if (Colon <= 0) return Malformed();
    const QByteArray Name = Line.left(Colon).trimmed().toLower();
    const QByteArray Value = Line.mid(Colon + 1).trimmed();
    if (Name == "content-length") {
      // 18 digits always fit a qint64, so the conversion cannot overflow.
      if (!AllDigits(Value, 10) || Value.size() > 18) return Malformed();
      const qint64 Given = Value.toLongLong();
      // A repeated length is accepted if it is the same; two different ones would leave the end of
      // the body in doubt.
      if (Length >= 0 && Given != Length) return Malformed();
      Length = Given;
    } else if (Name == "transfer-encoding" || Name == "content-encoding") {
      // Both fields may be lists or come several times, so "gzip, chunked" gives two codings and
      // is refused below.
      for (const QByteArray& Part : Value.split(','))
        if (!Part.trimmed().isEmpty()) (Name[0] == 't' ? Codings : Encodings) << Part.trimmed().toLower();
    }
  }
  // FPhase is left at Head, so ReadHead goes on with the next head. 101 is not interim here and
  // fails as a status other than 200.
  if (FStatus >= 100 && FStatus < 200 && FStatus != 101) return true;
  if (FStatus != 200) {
    // Its body is of no interest.
    Fail(StatusText());
    return false;
  }
  for (const QByteArray& Encoding : Encodings)
    if (Encoding != "identity") {
      Fail(QStringLiteral("the server sent %1 compressed").arg(FShown));
      return false;
    }
  if (!Codings.isEmpty()) {
    // With chunked framing a Content-Length is not stored in FLength; the chunks alone mark the
    // end.
    if (Codings != QList<QByteArray>{"chunked"}) {
      Fail(QStringLiteral("the server sent %1 in a transfer coding this program does not read").arg(FShown));
      return false;
    }
    FPhase = ReadPhase::ChunkSize;
    return true;
  }
  FPhase = ReadPhase::Identity;
  FLength = Length;
  // An announced length over the limit is refused before any of the body is read.
  if (FLength > FMaxBytes) {
    FTooLarge = true;
    Fail(LargerThanText());
    return false;
  }
  // With no body byte to come, ReadBody would never get to finish the transfer.
  if (FLength == 0) Finish();
  return true;
}

// Steps through the framing, and may stop at any byte and go on with the next call.
// "5\r\nhello\r\n0\r\n\r\n" passes ChunkSize (5), ChunkData (hello), ChunkEnd (empty line),
// ChunkSize (0) and Trailer, whose empty line finishes the transfer.
void TTransfer::ReadBody(const QByteArray& Data) {
  const char* At = Data.constData();
  qint64 Left = Data.size();
  // A line of the chunked framing; false while it is not complete.
  const auto Line = [&](QByteArray& Out) {
    // FLine keeps an unfinished line between calls. On false either the data is used up or Fail
    // was called; both end the caller's loop.
    while (Left > 0) {
      const char C = *At++;
      --Left;
      if (C == '\n') {
        Out = FLine.endsWith('\r') ? FLine.chopped(1) : FLine;
        FLine.clear();
        return true;
      }
      FLine += C;
      if (FLine.size() > 1024) {
        Fail(QStringLiteral("the server's answer for %1 is not valid HTTP").arg(FShown));
        return false;
      }
    }
    return false;
  };
  while (!FEnded && Left > 0) {
    switch (FPhase) {
      case ReadPhase::Identity: {
        // With a length of 10 and 8 bytes received, 2 of 5 remaining bytes are taken and the other
        // 3 dropped.
        const qint64 Size = FLength < 0 ? Left : qMin(Left, FLength - FReceived);
        if (!Take(At, Size)) return;
        // What follows the announced length is not part of the answer.
        if (FLength >= 0 && FReceived == FLength) Finish();
        Left = 0;
        break;
      }
      case ReadPhase::ChunkSize: {
        QByteArray Size;
        if (!Line(Size)) break;
        // Extensions after a ';' are of no interest.
        if (const qsizetype Semicolon = Size.indexOf(';'); Semicolon >= 0) Size.truncate(Semicolon);
        Size = Size.trimmed();
        // 15 hex digits are 60 bits and fit a qint64. "1a;x=y" has been cut to "1a" by now and
        // gives 26.
        if (!AllDigits(Size, 16) || Size.size() > 15) {
          Fail(QStringLiteral("the server's answer for %1 is not valid HTTP").arg(FShown));
          return;
        }
        FChunkLeft = Size.toLongLong(nullptr, 16);
        FPhase = FChunkLeft == 0 ? ReadPhase::Trailer : ReadPhase::ChunkData;
        break;
      }
      case ReadPhase::ChunkData: {
        const qint64 Size = qMin(Left, FChunkLeft);
        if (!Take(At, Size)) return;
        At += Size;
        Left -= Size;
        FChunkLeft -= Size;
        if (FChunkLeft == 0) FPhase = ReadPhase::ChunkEnd;
        break;
      }
      case ReadPhase::ChunkEnd: {
        QByteArray Rest;
        if (!Line(Rest)) break;
        // Anything between a chunk's data and its line end means the sizes do not match the data.
        if (!Rest.isEmpty()) {
          Fail(QStringLiteral("the server's answer for %1 is not valid HTTP").arg(FShown));
          return;
        }
        FPhase = ReadPhase::ChunkSize;
        break;
      }
      case ReadPhase::Trailer: {
        QByteArray Field;
        const qint64 Before = Left;
        const bool Complete = Line(Field);
        // Counts partial lines too, over all calls: Line limits the length of one line, this
        // limits the trailer as a whole. The fields themselves are ignored.
        FTrailerBytes += Before - Left;
        if (FTrailerBytes > MaxHeadBytes) {
          Fail(QStringLiteral("the server's answer for %1 has more than %2 bytes of headers")
                   .arg(FShown, ThousandsText(MaxHeadBytes)));
          return;
        }
        if (Complete && Field.isEmpty()) Finish();
        break;
      }
      case ReadPhase::Tunnel:
      case ReadPhase::Head:
      case ReadPhase::Done:
        return;
    }
  }
}

// Takes body bytes without their framing. The limit is checked before anything is stored, so the
// sink or FBody never gets more than FMaxBytes, whatever length the server announced or left out.
bool TTransfer::Take(const char* Data, qint64 Size) {
  if (Size <= 0) return true;
  if (FReceived + Size > FMaxBytes) {
    FTooLarge = true;
    Fail(LargerThanText());
    return false;
  }
  if (FSink) {
    // A failed write returns before the bytes are hashed or counted.
    if (!FSink->Write(Data, Size)) {
      Fail(FSink->Error());
      return false;
    }
  } else {
    FBody.append(Data, Size);
  }
  if (FHash) FHash->addData(QByteArrayView(Data, Size));
  FReceived += Size;
  // When the length is not known, the limit stands in as the total.
  if (FProgress) FProgress->Show(FReceived, FLength >= 0 ? FLength : FMaxBytes);
  return true;
}

}  // namespace quorbel
