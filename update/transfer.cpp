#include "update/transfer.h"

#include <QCryptographicHash>
#include <QFileDevice>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include "update/transferwindows.h"
#include "update/versioncompare.h"

namespace quorbel {

bool IsLoopbackUrl(const QUrl& Url) {
  QHostAddress Address;
  return Address.setAddress(Url.host()) && Address.isLoopback();
}

bool IsAllowedUpdateUrl(const QUrl& Url) {
  if (!Url.isValid() || Url.host().isEmpty()) return false;
  const QString Scheme = Url.scheme().toLower();
  return Scheme == u"https" || (Scheme == u"http" && IsLoopbackUrl(Url));
}

void TTransfer::TDeleteLater::operator()(QObject* Object) const {
  if (Object) Object->deleteLater();
}

TTransfer::TTransfer(QNetworkAccessManager& Network, TKind Kind, qint64 MaxBytes)
    : FNetwork(Network), FKind(Kind), FMaxBytes(MaxBytes) {
  FIdle.setSingleShot(true);
  connect(&FIdle, &QTimer::timeout, this, &TTransfer::IdleTimeout);
}

TTransfer::~TTransfer() = default;

void TTransfer::WriteTo(QFileDevice* Sink, QCryptographicHash* Hash) {
  FSink = Sink;
  FHash = Hash;
}

bool TTransfer::Run(const QUrl& Url) {
  FUrl = Url;
  FShown = Url.toDisplayString();
  if (!IsAllowedUpdateUrl(Url)) {
    FError = QStringLiteral("%1 is not a secure (HTTPS) address").arg(FShown);
    return false;
  }
  QNetworkRequest Request(Url);
  // A moved page is a failure like any other status above 200, not something to chase.
  Request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  Request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  if (!UserAgent.isEmpty()) Request.setHeader(QNetworkRequest::UserAgentHeader, UserAgent);
  FReply.reset(FNetwork.get(Request));

  // Top-level and application-modal: nothing else can be used while it is up, and it does
  // not depend on the window that asked.
  if (FKind == TKind::Download) {
    FProgress = new TProgressWindow(nullptr, QStringLiteral("Downloading %1").arg(FShown));
    FWindow.reset(FProgress);
  } else {
    FWindow.reset(new TWaitWindow(
        nullptr, FKind == TKind::Page
                     ? QStringLiteral("Reading version information from %1 ...").arg(Url.host())
                     : QStringLiteral("Reading %1 ...").arg(FShown)));
  }

  connect(FReply.get(), &QNetworkReply::metaDataChanged, this, &TTransfer::MetaDataChanged);
  connect(FReply.get(), &QNetworkReply::readyRead, this, &TTransfer::ReadyRead);
  connect(FReply.get(), &QNetworkReply::finished, &FLoop, &QEventLoop::quit);
  connect(FWindow.get(), &TTransferWindow::CancelRequested, this, &TTransfer::CancelRequested);
  FIdle.start(TimeoutMs);
  FWindow->show();
  if (!FReply->isFinished()) FLoop.exec();
  Take();
  FIdle.stop();
  FReply->disconnect(this);
  FWindow->hide();
  FWindow.reset();
  FProgress = nullptr;
  FError = Verdict();
  return FError.isEmpty();
}

QVariant TTransfer::Status() const { return FReply->attribute(QNetworkRequest::HttpStatusCodeAttribute); }

QString TTransfer::StatusText() const {
  return QStringLiteral("the server answered %1 %2 for %3")
      .arg(Status().toInt())
      .arg(FReply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString(), FShown);
}

qint64 TTransfer::Expected() const {
  const QVariant Length = FReply->header(QNetworkRequest::ContentLengthHeader);
  return Length.isValid() ? Length.toLongLong() : -1;
}

QString TTransfer::LargerThanText() const {
  return QStringLiteral("%1 is larger than %2 bytes").arg(FShown, ThousandsText(FMaxBytes));
}

void TTransfer::Stop(TStop Why, const QString& Reason) {
  if (FStopped == TStop::None) {
    FStopped = Why;
    FStopReason = Reason;
  }
  // The transfer is always aborted, so a server that keeps sending (or keeps the
  // connection open) cannot hold the caller; not from inside the reply's own signal.
  QMetaObject::invokeMethod(this, &TTransfer::AbortReply, Qt::QueuedConnection);
}

void TTransfer::AbortReply() {
  if (FReply && !FReply->isFinished() && FReply->error() == QNetworkReply::NoError) FReply->abort();
}

void TTransfer::MetaDataChanged() {
  if (FStopped != TStop::None) return;
  FIdle.start(TimeoutMs);
  if (Status().isValid() && Status().toInt() != 200) {
    Stop(TStop::Failed, StatusText());
  } else if (Expected() > FMaxBytes) {
    FTooLarge = true;
    Stop(TStop::Failed, LargerThanText());
  }
}

void TTransfer::ReadyRead() { Take(); }

void TTransfer::IdleTimeout() { Stop(TStop::TimedOut); }

void TTransfer::CancelRequested() { Stop(TStop::Cancelled); }

void TTransfer::Take() {
  if (!FReply->isOpen()) return;
  if (FStopped != TStop::None) {
    FReply->readAll();
    return;
  }
  if (Status().isValid() && Status().toInt() != 200) {
    // Its body is of no interest.
    Stop(TStop::Failed, StatusText());
    FReply->readAll();
    return;
  }
  const QByteArray Chunk = FReply->readAll();
  if (Chunk.isEmpty()) return;
  FIdle.start(TimeoutMs);
  if (FReceived + Chunk.size() > FMaxBytes) {
    FTooLarge = true;
    Stop(TStop::Failed, LargerThanText());
    // What fits is kept, so a download shows how far it went.
    const QByteArray Fits = Chunk.left(FMaxBytes - FReceived);
    if (FSink) FSink->write(Fits);
    if (FHash) FHash->addData(Fits);
    FReceived += Fits.size();
    return;
  }
  FReceived += Chunk.size();
  if (FSink) {
    if (FSink->write(Chunk) != Chunk.size()) {
      Stop(TStop::Failed,
           QStringLiteral("could not write %1: %2").arg(FSink->fileName(), FSink->errorString()));
      return;
    }
  } else {
    FBody += Chunk;
  }
  if (FHash) FHash->addData(Chunk);
  if (FProgress) FProgress->Show(FReceived, Expected() >= 0 ? Expected() : FMaxBytes);
}

QString TTransfer::Verdict() const {
  switch (FStopped) {
    case TStop::TimedOut:
      return QStringLiteral("no answer from %1 within %2 seconds")
          .arg(FUrl.host())
          .arg(TimeoutMs / 1000.0, 0, 'g', 3);
    case TStop::Cancelled:
      return QStringLiteral("the transfer of %1 was cancelled").arg(FShown);
    case TStop::Failed:
      return FStopReason;
    case TStop::None:
      break;
  }
  if (Status().isValid() && Status().toInt() != 200) return StatusText();
  if (FReply->error() != QNetworkReply::NoError)
    return Status().isValid()
               ? QStringLiteral("the transfer of %1 broke off: %2").arg(FShown, FReply->errorString())
               : QStringLiteral("could not reach %1: %2").arg(FShown, FReply->errorString());
  if (!Status().isValid()) return QStringLiteral("no answer from %1").arg(FShown);
  if (Expected() >= 0 && Expected() != FReceived)
    return QStringLiteral("the transfer of %1 broke off after %2 of %3 bytes")
        .arg(FShown, ThousandsText(FReceived), ThousandsText(Expected()));
  return QString();
}

}  // namespace quorbel
