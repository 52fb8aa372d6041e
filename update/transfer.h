// One GET of the update client: a wait or progress window while it runs, the body kept
// in memory or written to a file as it arrives, a byte limit and a time-out.
#pragma once

#include <QByteArray>
#include <QEventLoop>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QVariant>
#include <memory>

class QCryptographicHash;
class QFileDevice;
class QNetworkAccessManager;
class QNetworkReply;

namespace quorbel {

class TTransferWindow;
class TProgressWindow;

class TTransfer : public QObject {
  Q_OBJECT

 public:
  // What is fetched decides the window: a wait window for the page and the read-me, a
  // progress window with a byte count for a download.
  enum class TKind { Page, ReadMe, Download };

  TTransfer(QNetworkAccessManager& Network, TKind Kind, qint64 MaxBytes);
  ~TTransfer() override;

  QString UserAgent;
  // A transfer that receives nothing for this long fails.
  int TimeoutMs = 30000;
  // Writes the body to Sink (and feeds Hash with it) instead of keeping it in memory.
  void WriteTo(QFileDevice* Sink, QCryptographicHash* Hash);

  // Fetches Url. The caller blocks while the transfer's window keeps the event loop
  // running. False, with Error() set, on any failure.
  bool Run(const QUrl& Url);

  const QByteArray& Body() const { return FBody; }
  qint64 Received() const { return FReceived; }
  // More arrived, or was announced, than the limit allows.
  bool TooLarge() const { return FTooLarge; }
  const QString& Error() const { return FError; }

 private slots:
  void MetaDataChanged();
  void ReadyRead();
  void IdleTimeout();
  void CancelRequested();
  void AbortReply();

 private:
  enum class TStop { None, TimedOut, Cancelled, Failed };
  struct TDeleteLater {
    void operator()(QObject* Object) const;
  };

  void Stop(TStop Why, const QString& Reason = QString());
  void Take();
  QVariant Status() const;
  QString StatusText() const;
  qint64 Expected() const;
  QString LargerThanText() const;
  QString Verdict() const;

  QNetworkAccessManager& FNetwork;
  const TKind FKind;
  const qint64 FMaxBytes;
  QFileDevice* FSink = nullptr;
  QCryptographicHash* FHash = nullptr;
  QUrl FUrl;
  QString FShown;
  std::unique_ptr<QNetworkReply, TDeleteLater> FReply;
  std::unique_ptr<TTransferWindow> FWindow;
  TProgressWindow* FProgress = nullptr;
  QEventLoop FLoop;
  QTimer FIdle;
  QByteArray FBody;
  qint64 FReceived = 0;
  bool FTooLarge = false;
  // The first reason to stop stands.
  TStop FStopped = TStop::None;
  QString FStopReason;
  QString FError;
};

// Whether Url may be read by the update check: HTTPS, or plain HTTP from a loopback address.
bool IsAllowedUpdateUrl(const QUrl& Url);
// Whether Url is a loopback IP literal.
bool IsLoopbackUrl(const QUrl& Url);

}  // namespace quorbel
