// A small HTTP/1.1 server on 127.0.0.1 for the update tests, and the maker's side of the
// signature: a key pair made on the spot and pages signed with it.
#pragma once

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <QCryptographicHash>
#include <QHash>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <atomic>
#include <memory>

#include "update/infopage.h"

namespace test {

// Serves scripted HTTP answers to the tests and makes the keys and signed pages that go into them.
// A test fills a TestServer's table of routes, and the server looks up each finished request
// there, counts it and writes the answer in the manner the route asks for. TestServer and
// ProxyServer run on the event loop of the thread that owns them, so that loop has to turn for
// them to answer, while FloodServer brings its own thread. The certificate made here turns either
// web server into an HTTPS one, and a SigningKey signs the canonical text of a page's values
// rather than its HTML.
struct Route {
  int Status = 200;
  QByteArray Reason = "OK";
  QByteArray Body;
  // Truncated: half the announced length, then the end. Stalled: half, then nothing.
  // Chunked: in chunks of Piece bytes with an extension each, then a trailer field.
  // Trickle: Body in pieces of Piece bytes every GapMs.
  enum class Kind { Normal, Truncated, Stalled, NoLength, Chunked, Trickle } Mode = Kind::Normal;
  // Written after the server's own length header, in list order and unfiltered, so a name given
  // twice goes out twice.
  QList<QPair<QByteArray, QByteArray>> Headers;
  // Has to be above zero, as both the chunk loop and the trickle timer move forward by it.
  int Piece = 64;
  // The first piece waits this long too: 1000 bytes in pieces of 64 are 16 pieces, so about 800 ms
  // at the default gap.
  int GapMs = 50;
  // Sent before the answer (an interim answer, say).
  QByteArray Preamble;
  // Line ends of the head as bare LF.
  bool BareLf = false;
};

inline Route Answer(int Status, const QByteArray& Reason, const QByteArray& Body) {
  Route R;
  R.Status = Status;
  R.Reason = Reason;
  R.Body = Body;
  return R;
}

class TestServer : public QObject {
 public:
  // With Tls, an HTTPS server with that certificate and key. On 127.0.0.1 unless another
  // loopback address is given: a host of its own ("127.0.0.2").
  explicit TestServer(const QSslConfiguration* Tls = nullptr,
                      const QString& Address = QStringLiteral("127.0.0.1"))
      : Host(Address) {
    // QSslServer is a QTcpServer, so everything after this works through one pointer, and Url()
    // tells the two apart by a cast.
    if (Tls) {
      auto* Secure = new QSslServer(this);
      Secure->setSslConfiguration(*Tls);
      Server = Secure;
    } else {
      Server = new QTcpServer(this);
    }
    // Emitted once a connection is ready, for HTTPS after the handshake.
    connect(Server, &QTcpServer::pendingConnectionAvailable, this, [this] {
      // Several connections can be waiting by the time this runs, so the queue is emptied.
      while (QTcpSocket* Socket = Server->nextPendingConnection()) {
        Socket->setParent(this);
        connect(Socket, &QTcpSocket::readyRead, this, [this, Socket] { Serve(Socket); });
        // The request may have arrived before readyRead was connected. No signal would come for
        // those bytes, and the client would wait for an answer in vain.
        if (Socket->bytesAvailable()) Serve(Socket);
      }
    });
    // No port is given, so the system picks a free one, which Url() reads back. Servers can thus
    // run side by side.
    if (!Server->listen(QHostAddress(Host))) qFatal("cannot listen on %s", qPrintable(Host));
  }
  // Path follows the port directly and so needs its leading slash. It is filled in last, so that a
  // "%20" in it is not taken for a placeholder.
  QString Url(const QString& Path) const {
    return QStringLiteral("%1://%2:%3%4")
        .arg(qobject_cast<QSslServer*>(Server) ? "https" : "http", Host)
        .arg(Server->serverPort())
        .arg(Path);
  }
  int TotalHits() const {
    int Sum = 0;
    for (int N : Hits) Sum += N;
    return Sum;
  }

  // Looked up by the exact request target, query included, when a request's head is complete. A
  // change here therefore counts from the next request on.
  QHash<QString, Route> Routes;
  // Counted before the route is looked up, so requests answered with the default 404 are in here
  // as well.
  QHash<QString, int> Hits;
  // Bytes handed to the connection, per path.
  QHash<QString, qint64> Sent;

 private:
  void Trickle(QTcpSocket* Socket, const QString& Path, const QByteArray& Body, int Piece, int GapMs) {
    auto* Timer = new QTimer(Socket);
    // Shared because the slot holds copies of what it captures: the copied pointer still leads to
    // the one offset that moves on from tick to tick.
    auto Offset = std::make_shared<qsizetype>(0);
    connect(Timer, &QTimer::timeout, Socket, [=, this] {
      // mid() stops at the end of the body, so 150 bytes in pieces of 64 go out as 64, 64 and 22.
      const QByteArray Next = Body.mid(*Offset, Piece);
      *Offset += Next.size();
      Socket->write(Next);
      Sent[Path] += Next.size();
      // Checked after the write, so the tick that sends the last piece also closes. An empty body
      // ends on the first tick.
      if (*Offset >= Body.size()) {
        Timer->stop();
        Socket->disconnectFromHost();
      }
    });
    Timer->start(GapMs);
  }

  // Runs on each arrival of data and returns until the blank line that ends the head is there.
  // Each answer announces "Connection: close", so a connection is meant for one request.
  void Serve(QTcpSocket* Socket) {
    QByteArray& Buffer = Pending[Socket];
    Buffer += Socket->readAll();
    const qsizetype End = Buffer.indexOf("\r\n\r\n");
    if (End < 0) return;
    const QList<QByteArray> RequestLine = Buffer.left(Buffer.indexOf("\r\n")).split(' ');
    // Buffer refers to the entry removed here and must not be used below. RequestLine has copies
    // of its own.
    Pending.remove(Socket);
    // value() gives an empty path for a line without a second word, which then falls to the 404
    // unless a route has that key.
    const QString Path = RequestLine.value(1);
    ++Hits[Path];
    const Route R = Routes.value(Path, Answer(404, "Not Found", "<html>no such page</html>"));
    QByteArray Head = "HTTP/1.1 " + QByteArray::number(R.Status) + ' ' + R.Reason + "\r\n";
    // For a body of 100 bytes these two modes announce 200. NoLength matches no branch, so there
    // the close alone marks the end of the body.
    if (R.Mode == Route::Kind::Truncated || R.Mode == Route::Kind::Stalled)
      Head += "Content-Length: " + QByteArray::number(R.Body.size() * 2) + "\r\n";
    else if (R.Mode == Route::Kind::Normal || R.Mode == Route::Kind::Trickle)
      Head += "Content-Length: " + QByteArray::number(R.Body.size()) + "\r\n";
    else if (R.Mode == Route::Kind::Chunked)
      Head += "Transfer-Encoding: chunked\r\n";
    for (const auto& [Name, Value] : R.Headers) Head += Name + ": " + Value + "\r\n";
    Head += "Connection: close\r\n\r\n";
    // Done before the preamble is added, which keeps the preamble's line ends as the test wrote
    // them.
    if (R.BareLf) Head.replace("\r\n", "\n");
    Head.prepend(R.Preamble);
    if (R.Mode == Route::Kind::Trickle) {
      Socket->write(Head);
      Trickle(Socket, Path, R.Body, R.Piece, R.GapMs);
      return;
    }
    QByteArray Body = R.Body;
    // Each chunk is its size in hex, an extension, then the data. A body of 100 bytes with Piece
    // 64 gives "40;piece=0" and "24;piece=64", as 36 is 24 in hex.
    if (R.Mode == Route::Kind::Chunked) {
      Body.clear();
      for (qsizetype At = 0; At < R.Body.size(); At += R.Piece) {
        const QByteArray Piece = R.Body.mid(At, R.Piece);
        Body += QByteArray::number(Piece.size(), 16) + ";piece=" + QByteArray::number(At) + "\r\n" + Piece +
                "\r\n";
      }
      // The chunk of size zero ends the body, and the trailer field comes between it and the last
      // blank line.
      Body += "0\r\nX-Checked: yes\r\n\r\n";
    }
    Socket->write(Head + Body);
    // Leaves out the head, but for Chunked it includes the sizes, extensions and trailer.
    Sent[Path] += Body.size();
    // The close waits until the written bytes are out. A stalled answer keeps the connection open,
    // so the client goes on waiting for the missing half.
    if (R.Mode != Route::Kind::Stalled) Socket->disconnectFromHost();
  }

  const QString Host;
  QTcpServer* Server;
  QHash<QTcpSocket*, QByteArray> Pending;
};

// A server on a thread of its own that answers every request with Head and then Filler,
// for ever and as fast as the client takes it, whatever the client's own thread is doing.
// What the client holds of it then shows in the client's memory, and what it does not
// read stays in the sockets' buffers.
class FloodServer {
 public:
  // The server is built on Thread, where its sockets have to live. The call blocks until that is
  // done, so the references captured by the outer function stay valid and Port is set before Url()
  // can be called.
  FloodServer(const QByteArray& Head, const QByteArray& Filler, const QSslConfiguration* Tls = nullptr)
      : Secure(Tls != nullptr) {
    // Has to come first: the blocking call below is carried out by this thread's event loop.
    Thread.start();
    QMetaObject::invokeMethod(
        &Context,
        [&] {
          QTcpServer* Server;
          if (Tls) {
            auto* SslServer = new QSslServer(&Context);
            SslServer->setSslConfiguration(*Tls);
            Server = SslServer;
          } else {
            Server = new QTcpServer(&Context);
          }
          // Captures copies of Head and Filler, since connections arrive long after the
          // constructor's arguments are gone.
          QObject::connect(Server, &QTcpServer::pendingConnectionAvailable, &Context, [=, this] {
            while (QTcpSocket* Socket = Server->nextPendingConnection()) Serve(Socket, Head, Filler);
          });
          if (!Server->listen(QHostAddress::LocalHost)) qFatal("cannot listen on 127.0.0.1");
          Port = Server->serverPort();
        },
        Qt::BlockingQueuedConnection);
  }
  ~FloodServer() {
    QMetaObject::invokeMethod(
        &Context, [this] { qDeleteAll(Context.children()); }, Qt::BlockingQueuedConnection);
    // The blocking call above still needed the event loop, so it ends only now. The wait is needed
    // because a QThread must not be destroyed while it runs.
    Thread.quit();
    Thread.wait();
  }
  QString Url(const QString& Path) const {
    return QStringLiteral("%1://127.0.0.1:%2%3").arg(Secure ? "https" : "http").arg(Port).arg(Path);
  }
  // Counts the filler handed to the sockets, including what still waits in their buffers, but not
  // Head. It is atomic because the test reads it from another thread.
  qint64 Sent() const { return FSent; }

 private:
  struct Worker : QObject {
    explicit Worker(QThread* Thread) { moveToThread(Thread); }
  };
  void Serve(QTcpSocket* Socket, const QByteArray& Head, const QByteArray& Filler) {
    Socket->setParent(&Context);
    auto Request = std::make_shared<QByteArray>();
    // Tops the socket up to about 1 MiB of waiting data and is called again whenever some has
    // left. Filler must not be empty, or the waiting amount would never grow and the loop would
    // not end.
    const auto Fill = [=, this] {
      const auto* Ssl = qobject_cast<QSslSocket*>(Socket);
      // With TLS, data leaves the plain buffer for the encrypted one, so both are counted. With
      // the first alone, the second could grow without this limit.
      while (Socket->state() == QAbstractSocket::ConnectedState &&
             Socket->bytesToWrite() + (Ssl ? Ssl->encryptedBytesToWrite() : 0) < 1024 * 1024) {
        Socket->write(Filler);
        FSent += Filler.size();
      }
    };
    // Answers once, when the input ends in a blank line, so it expects a request without a body.
    // Later input is left unread.
    QObject::connect(Socket, &QTcpSocket::readyRead, &Context, [=, this] {
      if (Request->endsWith("\r\n\r\n")) return;
      *Request += Socket->readAll();
      if (!Request->endsWith("\r\n\r\n")) return;
      Socket->write(Head);
      QObject::connect(Socket, &QTcpSocket::bytesWritten, &Context, Fill);
      if (auto* Ssl = qobject_cast<QSslSocket*>(Socket))
        QObject::connect(Ssl, &QSslSocket::encryptedBytesWritten, &Context, Fill);
      Fill();
    });
    QObject::connect(Socket, &QTcpSocket::disconnected, Socket, &QObject::deleteLater);
  }

  const bool Secure;
  QThread Thread;
  // Declared after Thread because its constructor moves it there. Calls queued to it then run on
  // that thread.
  Worker Context{&Thread};
  quint16 Port = 0;
  std::atomic<qint64> FSent{0};
};

// An HTTP proxy on 127.0.0.1: opens a CONNECT tunnel, or passes on a GET of a whole address,
// and keeps the head of every request it was sent.
class ProxyServer : public QObject {
 public:
  ProxyServer() {
    connect(&Server, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* Client = Server.nextPendingConnection()) {
        Client->setParent(this);
        // One buffer per client, kept alive by the slot that shares it.
        auto Head = std::make_shared<QByteArray>();
        connect(Client, &QTcpSocket::readyRead, this, [this, Client, Head] {
          if (Head->endsWith("\r\n\r\n")) return;  // the tunnel's own bytes are piped
          *Head += Client->readAll();
          if (Head->indexOf("\r\n\r\n") >= 0) Serve(Client, *Head);
        });
      }
    });
    if (!Server.listen(QHostAddress::LocalHost)) qFatal("cannot listen on 127.0.0.1");
  }
  QString Address() const { return QStringLiteral("127.0.0.1:%1").arg(Server.serverPort()); }

  // Each entry ends with its blank line and holds nothing sent after it. Refused requests are
  // recorded too.
  QList<QByteArray> Requests;
  // Answered to every request instead of serving it ("407 Proxy Authentication Required").
  QByteArray Refusal;

 private:
  // Carries one direction, so a tunnel takes two calls. When From closes, To is closed as well,
  // after what was already written to it has gone out.
  static void Pipe(QTcpSocket* From, QTcpSocket* To) {
    QObject::connect(From, &QTcpSocket::readyRead, To, [From, To] { To->write(From->readAll()); });
    QObject::connect(From, &QTcpSocket::disconnected, To, [To] { To->disconnectFromHost(); });
  }
  void Serve(QTcpSocket* Client, QByteArray Head) {
    // The 4 takes in the blank line itself. What follows it already belongs to the upstream server
    // and is kept in Rest until that connection stands.
    const qsizetype End = Head.indexOf("\r\n\r\n") + 4;
    const QByteArray Rest = Head.mid(End);
    Head.truncate(End);
    Requests << Head;
    if (!Refusal.isEmpty()) {
      Client->write("HTTP/1.1 " + Refusal + "\r\nContent-Length: 0\r\n\r\n");
      Client->disconnectFromHost();
      return;
    }
    const QList<QByteArray> Line = Head.left(Head.indexOf("\r\n")).split(' ');
    const bool Tunnel = Line.value(0) == "CONNECT";
    const QUrl Target(Tunnel ? "http://" + Line.value(1) : Line.value(1));
    auto* Upstream = new QTcpSocket(Client);
    connect(Upstream, &QTcpSocket::connected, Client, [=, this] {
      // The slot that collects the head has to go before the pipes start, or both would read from
      // the client and the tunnel would lose bytes.
      disconnect(Client, &QTcpSocket::readyRead, this, nullptr);
      Pipe(Client, Upstream);
      Pipe(Upstream, Client);
      if (Tunnel) {
        Client->write("HTTP/1.1 200 Connection established\r\n\r\n");
      } else {
        QByteArray Request = Head;
        Request.replace(Line.value(1), Target.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority));
        Upstream->write(Request);
      }
      // Comes after the rewritten head, so the upstream server gets the bytes in the order the
      // client sent them.
      if (!Rest.isEmpty()) Upstream->write(Rest);
    });
    Upstream->connectToHost(Target.host(), static_cast<quint16>(Target.port(80)));
  }

  QTcpServer Server;
};

// A certificate for 127.0.0.1 signed by itself, so that no one trusts it unless told to,
// with its key, ready for a TestServer.
inline QSslConfiguration SelfSignedTls() {
  EVP_PKEY* Key = EVP_EC_gen("P-256");
  X509* Cert = X509_new();
  if (!Key || !Cert) qFatal("cannot make a certificate");
  // Versions count from zero, so 2 means X.509 v3, the one that allows the extensions below.
  X509_set_version(Cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(Cert), 1);
  // Starts an hour in the past and ends a day ahead, both relative to now, so the certificate is
  // valid at once.
  X509_gmtime_adj(X509_getm_notBefore(Cert), -3600);
  X509_gmtime_adj(X509_getm_notAfter(Cert), 24 * 3600);
  X509_set_pubkey(Cert, Key);
  // Points into the certificate, so the entry added next changes the subject in place, and Name is
  // not freed.
  X509_NAME* Name = X509_get_subject_name(Cert);
  X509_NAME_add_entry_by_txt(Name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"),
                             -1, -1, 0);
  // Copies the subject as it is now, so the common name has to be in it already. Equal issuer and
  // subject make the certificate self-issued.
  X509_set_issuer_name(Cert, Name);
  X509V3_CTX Context;
  X509V3_set_ctx_nodb(&Context);
  X509V3_set_ctx(&Context, Cert, Cert, nullptr, nullptr, 0);
  for (const auto& [Nid, Value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1"},
                                   std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
    X509_EXTENSION* Extension = X509V3_EXT_conf_nid(nullptr, &Context, Nid, Value);
    // Adds a copy, which is why the extension is freed right after.
    X509_add_ext(Cert, Extension, -1);
    X509_EXTENSION_free(Extension);
  }
  // Comes after all the fields and extensions, as the signature covers them.
  if (!X509_sign(Cert, Key, EVP_sha256())) qFatal("cannot sign the certificate");
  const auto Pem = [](auto Write) {
    BIO* Out = BIO_new(BIO_s_mem());
    Write(Out);
    char* Data = nullptr;
    // Data points into the BIO's own memory, so the text is copied before the BIO is freed.
    const long Size = BIO_get_mem_data(Out, &Data);
    QByteArray Text(Data, Size);
    BIO_free(Out);
    return Text;
  };
  const QByteArray CertPem = Pem([&](BIO* Out) { PEM_write_bio_X509(Out, Cert); });
  const QByteArray KeyPem =
      Pem([&](BIO* Out) { PEM_write_bio_PrivateKey(Out, Key, nullptr, nullptr, 0, nullptr, nullptr); });
  // The PEM texts hold all that Qt needs to build its own objects, so the OpenSSL ones can go.
  X509_free(Cert);
  EVP_PKEY_free(Key);
  QSslConfiguration Tls = QSslConfiguration::defaultConfiguration();
  Tls.setLocalCertificate(QSslCertificate(CertPem, QSsl::Pem));
  Tls.setPrivateKey(QSslKey(KeyPem, QSsl::Ec, QSsl::Pem));
  return Tls;
}

// An Ed25519 key of the test's own.
class SigningKey {
 public:
  SigningKey() {
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> Context(
        EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr), &EVP_PKEY_CTX_free);
    EVP_PKEY* Made = nullptr;
    if (!Context || EVP_PKEY_keygen_init(Context.get()) != 1 || EVP_PKEY_keygen(Context.get(), &Made) != 1)
      qFatal("cannot make an Ed25519 key");
    Key.reset(Made);
  }
  // The raw key is 32 bytes, giving 64 lowercase hex digits.
  QString PublicHex() const {
    unsigned char Raw[32];
    size_t Length = sizeof Raw;
    EVP_PKEY_get_raw_public_key(Key.get(), Raw, &Length);
    return QString::fromLatin1(QByteArray(reinterpret_cast<char*>(Raw), 32).toHex());
  }
  // No digest is named because Ed25519 does its own hashing and takes the message in one call. The
  // 64 bytes of signature become 128 hex digits.
  QString SignHex(const QByteArray& Message) const {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> Context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    unsigned char Signature[64];
    size_t Length = sizeof Signature;
    if (EVP_DigestSignInit(Context.get(), nullptr, nullptr, nullptr, Key.get()) != 1 ||
        EVP_DigestSign(Context.get(), Signature, &Length,
                       reinterpret_cast<const unsigned char*>(Message.constData()),
                       static_cast<size_t>(Message.size())) != 1)
      qFatal("cannot sign");
    return QString::fromLatin1(QByteArray(reinterpret_cast<char*>(Signature), 64).toHex());
  }

 private:
  // The deleter is a function pointer and has to be given here. Being a unique_ptr, it also keeps
  // a SigningKey from being copied.
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> Key{nullptr, &EVP_PKEY_free};
};

// Quotes are escaped too, so the text can stand inside a quoted attribute.
inline QByteArray Escape(const QString& Text) { return Text.toHtmlEscaped().toUtf8(); }

// The product's web page carrying Info, signed by Key (no signature when Key is null).
inline QByteArray InfoPage(const quorbel::SignedInfo& Info, const SigningKey* Key,
                           const QString& SignatureOverride = QString()) {
  QByteArray Page = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">\n<title>Quorbel</title>\n";
  const std::pair<const char*, const QString*> Values[] = {
      {"name", &Info.Name},     {"version", &Info.Version},     {"date", &Info.Date},
      {"author", &Info.Author}, {"email", &Info.EMail},         {"url", &Info.Url},
      {"readme", &Info.ReadMe}, {"runparams", &Info.RunParams}, {"sha256", &Info.Sha256},
      {"size", &Info.Size},     {"sequence", &Info.Sequence}};
  // An empty value gets no tag at all, so a test leaves a field out by leaving it empty.
  for (const auto& [Tag, Value] : Values)
    if (!Value->isEmpty())
      Page += "<meta name=\"" + QByteArray(Tag) + "\" content=\"" + Escape(*Value) + "\">\n";
  // The override wins over Key, so a page can carry a signature that does not fit its values. The
  // signed text comes from Info itself, before any HTML escaping.
  const QString Signature = !SignatureOverride.isEmpty() ? SignatureOverride
                            : Key                        ? Key->SignHex(quorbel::CanonicalInfoText(Info))
                                                         : QString();
  if (!Signature.isEmpty()) Page += "<meta name=\"signature\" content=\"" + Signature.toLatin1() + "\">\n";
  Page += "</head><body><h1>Quorbel</h1><p>The newest version of our loan calculator.</p></body></html>\n";
  return Page;
}

// A page that sends the check to Address, signed by Key (no signature when Key is null).
inline QByteArray RedirectPage(const QString& Address, const SigningKey* Key) {
  // The address is escaped for the attribute alone, while the signature covers the canonical text
  // of the plain one.
  QByteArray Page = "<html><head><meta name=\"redirect\" content=\"" + Escape(Address) + "\">";
  if (Key)
    Page += "<meta name=\"signature\" content=\"" +
            Key->SignHex(quorbel::CanonicalRedirectText(Address)).toLatin1() + "\">";
  return Page + "</head></html>";
}

inline QString Sha256Hex(const QByteArray& Data) {
  return QString::fromLatin1(QCryptographicHash::hash(Data, QCryptographicHash::Sha256).toHex());
}

}  // namespace test
