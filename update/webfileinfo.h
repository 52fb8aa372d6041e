// Reads the maker's product information page, holds what it found for the rest of the
// run, and fetches and starts a newer version when the user asks for it. The page format
// and its signature are described in infopage.h.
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
  // Empty: no proxy at all (not even the system's).
  QString ProxyHost;
  quint16 ProxyPort = 0;
  // A transfer that receives nothing for this long fails.
  int TimeoutMs = 30000;
  // A page or read-me that is not complete by then fails however steadily it trickles in,
  // and so does a download that has not begun by then.
  int DeadlineMs = 60000;

  // Opens a downloaded file through the desktop; false when it cannot be started.
  std::function<bool(const QString& File, const QString& Params)> OpenFile;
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

  // A transfer with the component's proxy, user agent and time limits.
  std::unique_ptr<TTransfer> NewTransfer(TTransfer::TransferKind Kind, qint64 MaxBytes);
  bool FetchPage(const QUrl& Url, QByteArray& Body);
  bool ReadPage(const QByteArray& Body, const QUrl& PageUrl);
  bool Notice(int Icon, const QString& Text);
  bool Ask(const QString& Text);
  QWidget* DialogParent() const;
  bool DownloadTo(const QUrl& Url, const QString& Path, QString& Why);
  // Whether the file at Path has the published size and checksum.
  bool IsPublishedFile(const QString& Path) const;

  bool FActive = false;
  QString FLastError;
  QString FProductName, FProductVersion, FProductDateStr, FAuthor, FAuthorEMail, FDownloadURL, FReadMeURL,
      FRunParams, FSha256;
  qint64 FSize = -1;
};

}  // namespace quorbel
