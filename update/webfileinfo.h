// Reads the maker's product information page, holds what it found for the rest of the
// run, and fetches and starts a newer version when the user asks for it. The page format,
// its signature and its sequence number are described in infopage.h.
#pragma once

#include <QLatin1String>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

#include "update/transfer.h"

class QWidget;

namespace quorbel {

class TWebFileInfo : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool Active READ Active)
  Q_PROPERTY(QString LastError READ LastError)
  Q_PROPERTY(QString ProductVersion READ ProductVersion)
  Q_PROPERTY(QString ProductDateStr READ ProductDateStr)

 public:
  explicit TWebFileInfo(QObject* Parent = nullptr);
  ~TWebFileInfo() override;

  // Settings, in force from creation on (the defaults are the program's build settings).
  QString CurrentVersion;
  QString HomeURL;
  // Ed25519 public key (64 hex digits) the page must be signed with.
  QString PublicKeyHex;
  // The only host downloads may come from.
  QString DownloadHost;
  // An HTTP proxy for every transfer. Empty: the system's proxy settings (see proxy.h).
  QString ProxyHost;
  quint16 ProxyPort = 0;
  // A transfer that receives nothing for this long fails.
  int TimeoutMs = 30000;
  // A page or read-me that is not complete by then fails however steadily it trickles in,
  // and so does a download that has not begun by then.
  int DeadlineMs = 60000;

  // Opens a downloaded file through the desktop; false when it cannot be started.
  std::function<bool(const QString& File, const QString& Params)> OpenFile;
  // Asked once the user chooses to install, before the update is started: whether the
  // program may end (its own unsaved work dealt with). False: nothing is started.
  std::function<bool()> MayExit;
  // Ends the program after the update has been started.
  std::function<void()> ExitProgram;
  // Asks where to save the download, proposing DefaultName. Returns the chosen path (empty
  // on cancel) and which filter was in use: 0 applications, 1 zipped files, 2 all files.
  struct SaveChoice {
    QString Path;
    int Filter = 0;
  };
  std::function<SaveChoice(const QString& DefaultName)> AskSaveFile;
  // Shows the downloaded read-me text.
  std::function<void(const QString& Text)> ShowReadMe;
  // The highest sequence number of a page taken so far, kept between runs by the owner
  // (the main window keeps it in its settings file): read at every check, handed back
  // whenever a page with a higher one is taken. Unset: no page is refused as older (a
  // check that succeeds is held for the rest of the run anyway).
  std::function<qint64()> ReadHighestSequence;
  std::function<void(qint64 Sequence)> KeepHighestSequence;

  // Held information.
  bool Active() const { return FActive; }
  QString LastError() const { return FLastError; }
  QString ProductName() const { return FProductName; }
  QString ProductVersion() const { return FProductVersion; }
  QString ProductDateStr() const { return FProductDateStr; }
  QString Author() const { return FAuthor; }
  QString AuthorEMail() const { return FAuthorEMail; }
  QString DownloadURL() const { return FDownloadURL; }
  QString ReadMeURL() const { return FReadMeURL; }
  QString RunParams() const { return FRunParams; }
  QString DownloadSha256() const { return FSha256; }
  qint64 DownloadSize() const { return FSize; }

  // Fetches and checks the information page, unless information is already held. The
  // caller blocks while a small wait window keeps the event loop running.
  bool GetInfo();
  // The interactive update: read-me, download, check, install. True when the update was
  // downloaded and checked (and, if the user wished, started).
  bool DownloadUpdate();

 private:
  // The names under which the page carries each value (see infopage.h).
  static constexpr QLatin1String AuthorTag{"author"};
  static constexpr QLatin1String AuthorEMailTag{"email"};
  static constexpr QLatin1String DateTag{"date"};
  static constexpr QLatin1String DownloadTag{"url"};
  static constexpr QLatin1String ProductNameTag{"name"};
  static constexpr QLatin1String ReadMeTag{"readme"};
  static constexpr QLatin1String RedirectTag{"redirect"};
  static constexpr QLatin1String RunParamsTag{"runparams"};
  static constexpr QLatin1String VersionTag{"version"};
  static constexpr QLatin1String Sha256Tag{"sha256"};
  static constexpr QLatin1String SizeTag{"size"};
  static constexpr QLatin1String SignatureTag{"signature"};
  static constexpr QLatin1String SequenceTag{"sequence"};

  // A transfer of Url with the component's proxy for it, user agent and time limits.
  std::unique_ptr<TTransfer> NewTransfer(TTransfer::TransferKind Kind, qint64 MaxBytes, const QUrl& Url);
  bool FetchPage(const QUrl& Url, QByteArray& Body);
  bool Notice(int Icon, const QString& Text);
  bool Ask(const QString& Text);
  QWidget* DialogParent() const;
  bool DownloadTo(const QUrl& Url, const QString& Path, QString& Why);

  bool FActive = false;
  QString FLastError;
  QString FProductName, FProductVersion, FProductDateStr, FAuthor, FAuthorEMail, FDownloadURL, FReadMeURL,
      FRunParams, FSha256;
  qint64 FSize = -1;
};

}  // namespace quorbel
