#include "update/webfileinfo.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCryptographicHash>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHostAddress>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStringDecoder>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

#include "config/quorbel_config.h"
#include "config/settingtext.h"
#include "update/infopage.h"
#include "update/versioncompare.h"
#include "widgets/msgpresenter.h"

namespace quorbel {
namespace {

QFont UIFont() {
  QFont Font(QStringLiteral("Arial"));
  Font.setPixelSize(11);
  return Font;
}

// The small windows of the component: no close box, and Escape does not close them,
// since the transfer they stand for is still running.
class TTransferWindow : public QDialog {
 public:
  explicit TTransferWindow(QWidget* Parent) : QDialog(Parent) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(config::Text(config::Title));
    setFont(UIFont());
  }
  std::function<void()> OnCancel;

 protected:
  void reject() override {
    if (OnCancel) OnCancel();
  }
  void closeEvent(QCloseEvent* Event) override {
    Event->ignore();
    reject();
  }
};

class TWaitWindow : public TTransferWindow {
 public:
  TWaitWindow(QWidget* Parent, const QString& Text) : TTransferWindow(Parent) {
    setObjectName(QStringLiteral("WaitWindow"));
    auto* Layout = new QVBoxLayout(this);
    auto* Message = new QLabel(Text, this);
    Message->setTextFormat(Qt::PlainText);
    Layout->addWidget(Message);
    Layout->setContentsMargins(20, 16, 20, 16);
    setFixedSize(sizeHint());
  }
};

class TProgressWindow : public TTransferWindow {
 public:
  TProgressWindow(QWidget* Parent, const QString& Text) : TTransferWindow(Parent) {
    setObjectName(QStringLiteral("DownloadProgress"));
    auto* Layout = new QVBoxLayout(this);
    auto* What = new QLabel(Text, this);
    What->setTextFormat(Qt::PlainText);
    Bar = new QProgressBar(this);
    Bar->setObjectName(QStringLiteral("Progress"));
    Bar->setRange(0, 100);
    Bar->setValue(0);
    Bytes = new QLabel(this);
    Bytes->setObjectName(QStringLiteral("ByteCount"));
    auto* Cancel = new QPushButton(QStringLiteral("Cancel"), this);
    Cancel->setObjectName(QStringLiteral("btnCancel"));
    connect(Cancel, &QPushButton::clicked, this, [this] { reject(); });
    auto* Row = new QHBoxLayout;
    Row->addStretch();
    Row->addWidget(Cancel);
    Layout->addWidget(What);
    Layout->addWidget(Bar);
    Layout->addWidget(Bytes);
    Layout->addLayout(Row);
    resize(qMax(360, sizeHint().width()), sizeHint().height());
    Show(0, -1);
  }
  void Show(qint64 Received, qint64 Total) {
    if (Total > 0) {
      Bar->setValue(static_cast<int>(qMin<qint64>(100, Received * 100 / Total)));
      Bytes->setText(
          QStringLiteral("Received %1 of %2 bytes").arg(ThousandsText(Received), ThousandsText(Total)));
    } else {
      Bytes->setText(QStringLiteral("Received %1 bytes").arg(ThousandsText(Received)));
    }
  }

 private:
  QProgressBar* Bar;
  QLabel* Bytes;
};

class TReadMeWindow : public QDialog {
 public:
  TReadMeWindow(QWidget* Parent, const QString& Text) : QDialog(Parent) {
    setObjectName(QStringLiteral("ReadMeWindow"));
    setWindowTitle(QStringLiteral("Read Me"));
    setFont(UIFont());
    auto* Layout = new QVBoxLayout(this);
    auto* View = new QPlainTextEdit(this);
    View->setReadOnly(true);
    View->setPlainText(Text);
    auto* Buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    Layout->addWidget(View);
    Layout->addWidget(Buttons);
    const QScreen* Screen = Parent ? Parent->screen() : QGuiApplication::primaryScreen();
    if (Screen) {
      const QRect Area = Screen->geometry();
      resize(Area.width() * 4 / 5, Area.height() * 4 / 5);
      move(Area.x() + (Area.width() - width()) / 2, Area.y() + (Area.height() - height()) / 2);
    }
  }
};

bool OpenThroughDesktop(const QString& File, const QString&) {
  // The desktop's open operation takes no arguments; the run parameters cannot be passed.
  return QDesktopServices::openUrl(QUrl::fromLocalFile(File));
}

TWebFileInfo::SaveChoice AskWithDialog(const QString& DefaultName) {
  const QStringList Filters = {QStringLiteral("Applications (*.EXE *.exe)"),
                               QStringLiteral("Zipped files (*.ZIP *.zip)"),
                               QStringLiteral("All files (*.*)")};
  QWidget* Parent = QApplication::activeModalWidget();
  if (!Parent) Parent = QApplication::activeWindow();
  QFileDialog Dialog(Parent, QStringLiteral("Save Update As"));
  Dialog.setAcceptMode(QFileDialog::AcceptSave);
  Dialog.setFileMode(QFileDialog::AnyFile);
  // Replacing is asked about once the extension is settled.
  Dialog.setOption(QFileDialog::DontConfirmOverwrite);
  Dialog.setNameFilters(Filters);
  Dialog.selectFile(DefaultName);
  if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty()) return {};
  return {Dialog.selectedFiles().constFirst(),
          static_cast<int>(qMax<qsizetype>(0, Filters.indexOf(Dialog.selectedNameFilter())))};
}

}  // namespace

bool IsLoopbackUrl(const QUrl& Url) {
  QHostAddress Address;
  return Address.setAddress(Url.host()) && Address.isLoopback();
}

bool IsAllowedUpdateUrl(const QUrl& Url) {
  if (!Url.isValid() || Url.host().isEmpty()) return false;
  const QString Scheme = Url.scheme().toLower();
  return Scheme == u"https" || (Scheme == u"http" && IsLoopbackUrl(Url));
}

struct TWebFileInfo::Transfer {
  Purpose Kind = Purpose::Page;
  qint64 MaxBytes = MaxInfoPageBytes;
  QByteArray Body;
  QFile* Sink = nullptr;
  QCryptographicHash* Hash = nullptr;
  qint64 Received = 0;
  bool TooLarge = false;
  QString Error;
};

TWebFileInfo::TWebFileInfo(QObject* Parent)
    : QObject(Parent),
      CurrentVersion(config::Text(config::ProgramVersion)),
      HomeURL(config::Text(config::InfoUrl)),
      PublicKeyHex(config::Text(config::UpdatePublicKeyHex)),
      DownloadHost(config::Text(config::DownloadHost)),
      OpenFile(&OpenThroughDesktop),
      ExitProgram([] { QCoreApplication::exit(0); }),
      AskSaveFile(&AskWithDialog),
      ShowReadMe([this](const QString& Text) { TReadMeWindow(DialogParent(), Text).exec(); }),
      Network(new QNetworkAccessManager(this)) {
  setObjectName(QStringLiteral("WebFileInfo"));
}

TWebFileInfo::~TWebFileInfo() = default;

QWidget* TWebFileInfo::DialogParent() const {
  if (QWidget* Modal = QApplication::activeModalWidget()) return Modal;
  return QApplication::activeWindow();
}

bool TWebFileInfo::Notice(int Icon, const QString& Text) {
  MessageRequest Request;
  Request.Icon = static_cast<QMessageBox::Icon>(Icon);
  Request.Caption = config::Text(config::Title);
  Request.Text = Text;
  Request.Buttons = QMessageBox::Ok;
  ShowMessage(DialogParent(), Request);
  return false;
}

bool TWebFileInfo::Ask(const QString& Text) {
  MessageRequest Request;
  Request.Icon = QMessageBox::Question;
  Request.Caption = config::Text(config::Title);
  Request.Text = Text;
  Request.Buttons = QMessageBox::Yes | QMessageBox::No;
  Request.DefaultButton = QMessageBox::Yes;
  return ShowMessage(DialogParent(), Request) == QMessageBox::Yes;
}

bool TWebFileInfo::Fetch(const QUrl& Url, Transfer& T) {
  const QString Shown = Url.toDisplayString();
  if (!IsAllowedUpdateUrl(Url)) {
    T.Error = QStringLiteral("%1 is not a secure (HTTPS) address").arg(Shown);
    return false;
  }
  if (ProxyHost.isEmpty())
    Network->setProxy(QNetworkProxy::NoProxy);
  else
    Network->setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, ProxyHost, ProxyPort));

  QNetworkRequest Request(Url);
  // A moved page is a failure like any other status above 200, not something to chase.
  Request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  Request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  Request.setHeader(QNetworkRequest::UserAgentHeader, config::Text(config::Title) + u'/' + CurrentVersion);
  std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> Reply(Network->get(Request),
                                                                 [](QNetworkReply* R) { R->deleteLater(); });

  // Top-level and application-modal: nothing else can be used while it is up, and it does
  // not depend on the window that asked.
  std::unique_ptr<TTransferWindow> Window;
  TProgressWindow* Progress = nullptr;
  if (T.Kind == Purpose::Download) {
    Progress = new TProgressWindow(nullptr, QStringLiteral("Downloading %1").arg(Shown));
    Window.reset(Progress);
  } else {
    Window.reset(new TWaitWindow(
        nullptr, T.Kind == Purpose::Page
                     ? QStringLiteral("Reading version information from %1 ...").arg(Url.host())
                     : QStringLiteral("Reading %1 ...").arg(Shown)));
  }

  QEventLoop Loop;
  QTimer Idle;
  Idle.setSingleShot(true);
  bool TimedOut = false, Cancelled = false, Stopped = false;
  QString StopReason;
  // The first reason stands; the transfer is always aborted, so a server that keeps
  // sending (or keeps the connection open) cannot hold the caller.
  const auto Stop = [&](const QString& Why) {
    if (!Stopped) {
      Stopped = true;
      StopReason = Why;
    }
    // Not from inside the reply's own signal.
    QTimer::singleShot(0, Reply.get(), [R = Reply.get()] {
      if (!R->isFinished() && R->error() == QNetworkReply::NoError) R->abort();
    });
  };
  const auto Status = [&] { return Reply->attribute(QNetworkRequest::HttpStatusCodeAttribute); };
  const auto StatusText = [&] {
    return QStringLiteral("the server answered %1 %2 for %3")
        .arg(Status().toInt())
        .arg(Reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString(), Shown);
  };
  const auto Expected = [&]() -> qint64 {
    const QVariant Length = Reply->header(QNetworkRequest::ContentLengthHeader);
    return Length.isValid() ? Length.toLongLong() : -1;
  };
  const auto Take = [&] {
    if (!Reply->isOpen()) return;
    if (Stopped) {
      Reply->readAll();
      return;
    }
    if (Status().isValid() && Status().toInt() != 200) {
      // Its body is of no interest.
      Stop(StatusText());
      Reply->readAll();
      return;
    }
    const QByteArray Chunk = Reply->readAll();
    if (Chunk.isEmpty()) return;
    Idle.start(TimeoutMs);
    if (T.Received + Chunk.size() > T.MaxBytes) {
      T.TooLarge = true;
      Stop(QStringLiteral("%1 is larger than %2 bytes").arg(Shown, ThousandsText(T.MaxBytes)));
      // What fits is kept, so a download shows how far it went.
      const QByteArray Fits = Chunk.left(T.MaxBytes - T.Received);
      if (T.Sink) T.Sink->write(Fits);
      if (T.Hash) T.Hash->addData(Fits);
      T.Received += Fits.size();
      return;
    }
    T.Received += Chunk.size();
    if (T.Sink) {
      if (T.Sink->write(Chunk) != Chunk.size()) {
        Stop(QStringLiteral("could not write %1: %2").arg(T.Sink->fileName(), T.Sink->errorString()));
        return;
      }
    } else {
      T.Body += Chunk;
    }
    if (T.Hash) T.Hash->addData(Chunk);
    if (Progress) Progress->Show(T.Received, Expected() >= 0 ? Expected() : T.MaxBytes);
  };

  connect(Reply.get(), &QNetworkReply::metaDataChanged, &Loop, [&] {
    if (Stopped) return;
    Idle.start(TimeoutMs);
    if (Status().isValid() && Status().toInt() != 200)
      Stop(StatusText());
    else if (Expected() > T.MaxBytes) {
      T.TooLarge = true;
      Stop(QStringLiteral("%1 is larger than %2 bytes").arg(Shown, ThousandsText(T.MaxBytes)));
    }
  });
  connect(Reply.get(), &QNetworkReply::readyRead, &Loop, Take);
  connect(Reply.get(), &QNetworkReply::finished, &Loop, &QEventLoop::quit);
  connect(&Idle, &QTimer::timeout, &Loop, [&] {
    TimedOut = !Stopped;
    Stop(QString());
  });
  Window->OnCancel = [&] {
    Cancelled = !Stopped;
    Stop(QString());
  };
  Idle.start(TimeoutMs);
  Window->show();
  if (!Reply->isFinished()) Loop.exec();
  Take();
  Window->hide();
  Window.reset();

  if (TimedOut) {
    T.Error = QStringLiteral("no answer from %1 within %2 seconds")
                  .arg(Url.host())
                  .arg(TimeoutMs / 1000.0, 0, 'g', 3);
    return false;
  }
  if (Cancelled) {
    T.Error = QStringLiteral("the transfer of %1 was cancelled").arg(Shown);
    return false;
  }
  if (Stopped) {
    T.Error = StopReason;
    return false;
  }
  if (Status().isValid() && Status().toInt() != 200) {
    T.Error = StatusText();
    return false;
  }
  if (Reply->error() != QNetworkReply::NoError) {
    T.Error = Status().isValid()
                  ? QStringLiteral("the transfer of %1 broke off: %2").arg(Shown, Reply->errorString())
                  : QStringLiteral("could not reach %1: %2").arg(Shown, Reply->errorString());
    return false;
  }
  if (!Status().isValid()) {
    T.Error = QStringLiteral("no answer from %1").arg(Shown);
    return false;
  }
  if (Expected() >= 0 && Expected() != T.Received) {
    T.Error = QStringLiteral("the transfer of %1 broke off after %2 of %3 bytes")
                  .arg(Shown, ThousandsText(T.Received), ThousandsText(Expected()));
    return false;
  }
  return true;
}

bool TWebFileInfo::FetchPage(const QUrl& Url, QByteArray& Body, QUrl& FinalUrl) {
  Transfer T;
  T.Kind = Purpose::Page;
  if (!Fetch(Url, T)) {
    FLastError = T.Error;
    return false;
  }
  Body = T.Body;
  FinalUrl = Url;
  return true;
}

bool TWebFileInfo::GetInfo() {
  if (FActive) return true;
  const QStringList Tags = {AuthorTag,      AuthorEMailTag, DateTag,     DownloadTag,
                            ProductNameTag, ReadMeTag,      RedirectTag, RunParamsTag,
                            VersionTag,     Sha256Tag,      SizeTag,     SignatureTag};
  bool AnyTag = false;
  for (const QString& Tag : Tags) AnyTag = AnyTag || !Tag.isEmpty();
  if (HomeURL.trimmed().isEmpty() || !AnyTag) {
    Notice(QMessageBox::Warning,
           QStringLiteral("No address or no tags are set for the version information."));
    return false;
  }
  FLastError.clear();
  const QUrl Home(HomeURL.trimmed(), QUrl::StrictMode);
  if (!Home.isValid()) {
    FLastError = QStringLiteral("%1 is not a valid address").arg(HomeURL);
    return false;
  }
  QByteArray Body;
  QUrl PageUrl;
  if (!FetchPage(Home, Body, PageUrl)) return false;
  QHash<QString, QString> Values;
  QString Error;
  if (!ParseInfoPage(Body, Tags, Values, Error)) {
    FLastError = Error;
    return false;
  }
  const QString Redirect = RedirectTag.isEmpty() ? QString() : Values.value(RedirectTag.toLower());
  if (!Redirect.trimmed().isEmpty()) {
    const QUrl Next = PageUrl.resolved(QUrl(Redirect.trimmed(), QUrl::StrictMode));
    if (!FetchPage(Next, Body, PageUrl)) return false;
    if (!ParseInfoPage(Body, Tags, Values, Error)) {
      FLastError = Error;
      return false;
    }
  }

  const auto Value = [&](const QString& Tag) {
    return Tag.isEmpty() ? QString() : Values.value(Tag.toLower());
  };
  SignedInfo Info;
  Info.Name = Value(ProductNameTag);
  Info.Version = Value(VersionTag);
  Info.Date = Value(DateTag);
  Info.Author = Value(AuthorTag);
  Info.EMail = Value(AuthorEMailTag);
  Info.Url = Value(DownloadTag);
  Info.ReadMe = Value(ReadMeTag);
  Info.RunParams = Value(RunParamsTag);
  Info.Sha256 = Value(Sha256Tag);
  Info.Size = Value(SizeTag);

  const QByteArray Key = HexToBytes(PublicKeyHex.trimmed(), 32);
  if (Key.isEmpty()) {
    FLastError = QStringLiteral("no valid key is set for checking the version information");
    return false;
  }
  const QString SignatureHex = Value(SignatureTag);
  if (SignatureHex.isEmpty()) {
    FLastError = QStringLiteral("the information page at %1 is not signed").arg(PageUrl.toDisplayString());
    return false;
  }
  const QByteArray Signature = HexToBytes(SignatureHex, 64);
  if (Signature.isEmpty() || !VerifyEd25519(Key, CanonicalInfoText(Info), Signature)) {
    FLastError = QStringLiteral("the signature of the information page at %1 does not match the maker's key")
                     .arg(PageUrl.toDisplayString());
    return false;
  }
  qint64 Size = -1;
  if (!Info.Size.isEmpty()) {
    bool Ok = Info.Size.size() <= 15;
    for (QChar C : Info.Size) Ok = Ok && C >= u'0' && C <= u'9';
    if (Ok) Size = Info.Size.toLongLong(&Ok);
    if (!Ok) {
      FLastError = QStringLiteral("the information page is malformed: bad download size");
      return false;
    }
  }
  if (!Info.Sha256.isEmpty() && HexToBytes(Info.Sha256, 32).isEmpty()) {
    FLastError = QStringLiteral("the information page is malformed: bad SHA-256 checksum");
    return false;
  }

  FProductName = Info.Name;
  FProductVersion = Info.Version;
  FProductDateStr = Info.Date;
  FAuthor = Info.Author;
  FAuthorEMail = Info.EMail;
  FDownloadURL = Info.Url.trimmed().isEmpty()
                     ? QString()
                     : PageUrl.resolved(QUrl(Info.Url.trimmed(), QUrl::StrictMode)).toString();
  FReadMeURL = Info.ReadMe.trimmed().isEmpty()
                   ? QString()
                   : PageUrl.resolved(QUrl(Info.ReadMe.trimmed(), QUrl::StrictMode)).toString();
  FRunParams = Info.RunParams;
  FSha256 = Info.Sha256.toLower();
  FSize = Size;
  FActive = true;
  return true;
}

bool TWebFileInfo::DownloadTo(const QUrl& Url, const QString& Path, QString& Why) {
  QFile File(Path);
  if (!File.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    Why = QStringLiteral("could not write %1: %2").arg(QDir::toNativeSeparators(Path), File.errorString());
    return false;
  }
  QCryptographicHash Hash(QCryptographicHash::Sha256);
  Transfer T;
  T.Kind = Purpose::Download;
  T.MaxBytes = FSize;
  T.Sink = &File;
  T.Hash = &Hash;
  bool Fetched = Fetch(Url, T);
  File.close();
  // The last buffered bytes reach the disk only at close; if that fails, the file is not
  // the data that was checked.
  if (Fetched && File.error() != QFileDevice::NoError) {
    Fetched = false;
    T.Error =
        QStringLiteral("could not write %1: %2").arg(QDir::toNativeSeparators(Path), File.errorString());
  }
  if (!Fetched && !T.TooLarge) {
    // An incomplete file is of no use and must not be mistaken for the update.
    File.remove();
    Why = T.Error;
    return false;
  }
  const QString Reason =
      T.TooLarge
          ? QStringLiteral("it is larger than the %1 bytes the maker published").arg(ThousandsText(FSize))
      : T.Received != FSize ? QStringLiteral("it has %1 bytes, the maker published %2")
                                  .arg(ThousandsText(T.Received), ThousandsText(FSize))
      : Hash.result().toHex() != FSha256.toLatin1()
          ? QStringLiteral("its SHA-256 checksum is not the one the maker published")
          : QString();
  if (Reason.isEmpty()) return true;
  FLastError = QStringLiteral("the downloaded file is not the published update: ") + Reason;
  Notice(QMessageBox::Warning,
         QStringLiteral("The downloaded file\r\n%1\r\nis not the update the maker published: %2.\r\n\r\n"
                        "It has been kept where you saved it, but it will not be opened.")
             .arg(QDir::toNativeSeparators(Path), Reason));
  Why.clear();
  return false;
}

bool TWebFileInfo::DownloadUpdate() {
  const QString Program = config::Text(config::Title);
  if (!FActive) {
    FLastError = QStringLiteral("no version information is held");
    return Notice(QMessageBox::Information, QStringLiteral("No version information is available yet."));
  }
  if (!IsNewerVersion(CurrentVersion, FProductVersion))
    return Notice(
        QMessageBox::Information,
        QStringLiteral("There is no update: you are running version %1 of %2, and the newest version is %3.")
            .arg(CurrentVersion, Program, FProductVersion));
  const QUrl Url(FDownloadURL, QUrl::StrictMode);
  if (FDownloadURL.isEmpty() || !IsAllowedUpdateUrl(Url) ||
      (Url.host().compare(DownloadHost, Qt::CaseInsensitive) != 0 && !IsLoopbackUrl(Url))) {
    FLastError = QStringLiteral("the download address %1 is not on %2").arg(FDownloadURL, DownloadHost);
    return Notice(
        QMessageBox::Warning,
        QStringLiteral("The update cannot be downloaded: its address is not a secure address on %1.")
            .arg(DownloadHost));
  }
  if (FSha256.isEmpty() || FSize < 0) {
    FLastError = QStringLiteral("the information page names no checksum or size for the download");
    return Notice(
        QMessageBox::Warning,
        QStringLiteral("The update cannot be downloaded: the maker's page does not say how to check it."));
  }

  const QString Versions = QStringLiteral("You are running version %1 of %2. Version %3 is available.")
                               .arg(CurrentVersion, Program, FProductVersion);
  if (!FReadMeURL.isEmpty() &&
      Ask(Versions + QStringLiteral("\r\n\r\nWould you like to read about the new version first?"))) {
    Transfer T;
    T.Kind = Purpose::ReadMe;
    if (Fetch(QUrl(FReadMeURL, QUrl::StrictMode), T)) {
      QStringDecoder Decoder(QStringDecoder::Utf8);
      ShowReadMe(Decoder(T.Body));
    } else {
      Notice(QMessageBox::Warning, QStringLiteral("The read-me could not be read:\r\n") + T.Error);
    }
  }
  if (!Ask(Versions + QStringLiteral("\r\n\r\nDo you want to download the update now?"))) return false;

  const SaveChoice Choice = AskSaveFile(Url.fileName());
  if (Choice.Path.isEmpty()) return false;
  QString Path = Choice.Path;
  if (QFileInfo(Path).suffix().isEmpty()) {
    if (Choice.Filter == 0)
      Path += QStringLiteral(".EXE");
    else if (Choice.Filter == 1)
      Path += QStringLiteral(".ZIP");
  }
  const QFileInfo Target(Path);
  if (!Target.absoluteDir().exists())
    return Notice(
        QMessageBox::Warning,
        QStringLiteral("The folder %1 does not exist.").arg(QDir::toNativeSeparators(Target.absolutePath())));
  if (Target.exists() && !Ask(QStringLiteral("%1 already exists.\r\nDo you want to replace it?")
                                  .arg(QDir::toNativeSeparators(Path))))
    return false;

  QString Why;
  if (!DownloadTo(Url, Path, Why)) {
    if (!Why.isEmpty()) {
      FLastError = Why;
      Notice(QMessageBox::Warning, QStringLiteral("The update could not be downloaded:\r\n") + Why);
    }
    return false;
  }

  if (Ask(QStringLiteral("The update has been downloaded to\r\n%1\r\n\r\nDo you want to install it now? "
                         "This closes %2.")
              .arg(QDir::toNativeSeparators(Path), Program))) {
    if (!OpenFile(Path, FRunParams)) {
      FLastError = QStringLiteral("%1 cannot be started").arg(QDir::toNativeSeparators(Path));
      Notice(QMessageBox::Warning,
             QStringLiteral("The update %1 cannot be started.").arg(QDir::toNativeSeparators(Path)));
      return true;
    }
    ExitProgram();
  }
  return true;
}

}  // namespace quorbel
