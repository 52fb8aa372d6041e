/*
 * Reads the maker's signed information page and, if the user agrees, downloads the update it
 * describes and hands it to the desktop. GetInfo() comes first: it fills the product fields,
 * address, checksum and size only after the signature, program name and sequence number have
 * passed, and then sets FActive, without which DownloadUpdate() refuses to go on. DownloadUpdate()
 * leads the user through the questions and leaves the transfer to DownloadTo(), which compares
 * what arrived with the published size and checksum. The reason for a failed fetch or check is
 * kept in FLastError.
 */
#include "update/webfileinfo.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QStringDecoder>

#include "config/quorbel_config.h"
#include "config/settingtext.h"
#include "update/infopage.h"
#include "update/proxy.h"
#include "update/transferwindows.h"
#include "update/updatefiles.h"
#include "update/versioncompare.h"
#include "widgets/msgpresenter.h"

namespace quorbel {
namespace {

bool OpenThroughDesktop(const QString& File, const QString&) {
  // The desktop's open operation takes no arguments; the run parameters cannot be passed.
  return QDesktopServices::openUrl(QUrl::fromLocalFile(File));
}

TWebFileInfo::SaveChoice AskWithDialog(const QString& DefaultName) {
  // The order matters: DownloadUpdate() takes index 0 to mean ".EXE" and 1 to mean ".ZIP" when the
  // chosen name has no extension.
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
  // indexOf gives -1 for a filter that is not in the list; qMax turns that into 0, the
  // applications filter.
  return {Dialog.selectedFiles().constFirst(),
          static_cast<int>(qMax<qsizetype>(0, Filters.indexOf(Dialog.selectedNameFilter())))};
}

// An address value of the page at PageUrl, resolved against it and kept encoded as the
// page gave it (a "%20" stays "%20"). A value that is not a valid address is kept as it
// stands, so that using it fails and says why.
QString PageAddress(const QUrl& PageUrl, const QString& Value) {
  const QString Text = Value.trimmed();
  if (Text.isEmpty()) return {};
  const QUrl Relative(Text, QUrl::StrictMode);
  // A page in the folder /info/ that names "setup.exe" gives /info/setup.exe on the page's own
  // host; a value that is already absolute keeps its own host and path.
  return Relative.isValid() ? PageUrl.resolved(Relative).toString(QUrl::FullyEncoded) : Text;
}

// An address kept by PageAddress; invalid when it was not valid on the page.
QUrl EncodedUrl(const QString& Address) { return QUrl::fromEncoded(Address.toUtf8(), QUrl::StrictMode); }

}  // namespace

// The hooks start with working defaults: real dialogs, leave to exit granted without asking, and
// an exit that ends the event loop with code 0. The two sequence number hooks get no value here,
// so GetInfo() tests each before calling it.
TWebFileInfo::TWebFileInfo(QObject* Parent)
    : QObject(Parent),
      CurrentVersion(config::Text(config::ProgramVersion)),
      HomeURL(config::Text(config::InfoUrl)),
      PublicKeyHex(config::Text(config::UpdatePublicKeyHex)),
      DownloadHost(config::Text(config::DownloadHost)),
      OpenFile(&OpenThroughDesktop),
      MayExit([] { return true; }),
      ExitProgram([] { QCoreApplication::exit(0); }),
      AskSaveFile(&AskWithDialog),
      ShowReadMe([this](const QString& Text) { TReadMeWindow(DialogParent(), Text).exec(); }) {
  setObjectName(QStringLiteral("WebFileInfo"));
}

TWebFileInfo::~TWebFileInfo() = default;

// A modal dialog is preferred, because a message parented to a window beneath it could open behind
// the dialog that blocks that window. The result may be null when the application has no active
// window.
QWidget* TWebFileInfo::DialogParent() const {
  if (QWidget* Modal = QApplication::activeModalWidget()) return Modal;
  return QApplication::activeWindow();
}

// Returns false whatever the user does, so that a caller can tell the user and fail in one
// statement. FLastError is left alone; callers set it themselves where they want the reason kept.
bool TWebFileInfo::Notice(int Icon, const QString& Text) {
  MessageRequest Request;
  Request.Icon = static_cast<QMessageBox::Icon>(Icon);
  Request.Caption = config::Text(config::Title);
  Request.Text = Text;
  Request.Buttons = QMessageBox::Ok;
  ShowMessage(DialogParent(), Request);
  return false;
}

// Any answer but Yes counts as a refusal. Yes is the default button, so Enter agrees.
bool TWebFileInfo::Ask(const QString& Text) {
  MessageRequest Request;
  Request.Icon = QMessageBox::Question;
  Request.Caption = config::Text(config::Title);
  Request.Text = Text;
  Request.Buttons = QMessageBox::Yes | QMessageBox::No;
  Request.DefaultButton = QMessageBox::Yes;
  return ShowMessage(DialogParent(), Request) == QMessageBox::Yes;
}

// The transfers of this class are made here, so they share the same user agent, proxy settings and
// time limits. The proxy is chosen for Url, so Run() has to be given that same address. An
// unusable proxy setting is not reported here: it travels in ProxyError and makes Run() fail.
std::unique_ptr<TTransfer> TWebFileInfo::NewTransfer(TTransfer::TransferKind Kind, qint64 MaxBytes,
                                                     const QUrl& Url) {
  auto Transfer = std::make_unique<TTransfer>(Kind, MaxBytes);
  const ProxyChoice Choice = ProxyFor(Url, ProxyHost, ProxyPort);
  Transfer->Proxy = Choice.Proxy;
  Transfer->ProxyError = Choice.Error;
  Transfer->UserAgent = config::Text(config::Title) + u'/' + CurrentVersion;
  Transfer->TimeoutMs = TimeoutMs;
  Transfer->DeadlineMs = DeadlineMs;
  return Transfer;
}

// Body is written only on success; after a failure it still holds what it held before, and
// FLastError has the reason.
bool TWebFileInfo::FetchPage(const QUrl& Url, QByteArray& Body) {
  const std::unique_ptr<TTransfer> Page = NewTransfer(TTransfer::TransferKind::Page, kMaxInfoPageBytes, Url);
  if (!Page->Run(Url)) {
    FLastError = Page->Error();
    return false;
  }
  Body = Page->Body();
  return true;
}

bool TWebFileInfo::GetInfo() {
  // Information that was accepted is kept, so a further call succeeds without touching the
  // network. A failed call leaves FActive unset, and the next one starts from the beginning.
  if (FActive) return true;
  const QStringList Tags = {AuthorTag, AuthorEMailTag, DateTag,      DownloadTag, ProductNameTag,
                            ReadMeTag, RedirectTag,    RunParamsTag, VersionTag,  Sha256Tag,
                            SizeTag,   SignatureTag,   SequenceTag};
  if (HomeURL.trimmed().isEmpty()) {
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
  // An Ed25519 public key is 32 bytes, 64 hex digits. It is checked before the first fetch, so
  // without a usable key no request is sent.
  const QByteArray Key = HexToBytes(PublicKeyHex.trimmed(), 32);
  if (Key.isEmpty()) {
    FLastError = QStringLiteral("no valid key is set for checking the version information");
    return false;
  }
  const auto Shown = [](const QUrl& Url) { return ReadableText(Url.toDisplayString()); };
  // Serves both a signature that cannot be read as 64 bytes and one that does not verify. Like
  // Notice(), it returns false so that callers can return it directly.
  const auto SignatureMismatch = [&](const QUrl& Url) {
    FLastError = QStringLiteral("the signature of the information page at %1 does not match the maker's key")
                     .arg(Shown(Url));
    return false;
  };
  QByteArray Body;
  QUrl PageUrl = Home;
  if (!FetchPage(PageUrl, Body)) return false;
  QHash<QString, QString> Values;
  QString Error;
  if (!ParseInfoPage(Body, Tags, Values, Error)) {
    FLastError = Error;
    return false;
  }
  // An empty redirect means that the first page carries the version information itself, and the
  // whole block below is skipped.
  const QString Redirect = PageAddress(PageUrl, Values.value(RedirectTag));
  if (!Redirect.isEmpty()) {
    const QUrl Next = EncodedUrl(Redirect);
    if (!Next.isValid()) {
      FLastError = QStringLiteral("%1 is not a valid address").arg(ReadableText(Redirect));
      return false;
    }
    // Whoever can change an unsigned page could send the check anywhere; on its own host
    // it could change the page it sends to as well.
    const QString SignatureHex = Values.value(SignatureTag);
    // The same host means the same name, ignoring case, and the same port, with the scheme's usual
    // port filled in where none is given. An https address without a port therefore matches one
    // with port 443, but not a plain http one, which counts as 80.
    const bool SameHost = Next.host().compare(PageUrl.host(), Qt::CaseInsensitive) == 0 &&
                          Next.port(Next.scheme() == u"https" ? 443 : 80) ==
                              PageUrl.port(PageUrl.scheme() == u"https" ? 443 : 80);
    // A signature that is present has to verify even when the host stays the same; a bad one is
    // not treated as missing. What is signed is the tag's value as the page gave it, not the
    // resolved address, so a relative redirect can be signed too. Without a signature only a
    // redirect within the same host and port is followed.
    if (!SignatureHex.isEmpty()) {
      const QByteArray Signature = HexToBytes(SignatureHex, 64);
      if (Signature.isEmpty() ||
          !VerifyEd25519(Key, CanonicalRedirectText(Values.value(RedirectTag)), Signature))
        return SignatureMismatch(PageUrl);
    } else if (!SameHost) {
      FLastError = QStringLiteral(
                       "the information page at %1 sends the check to %2 on another host, "
                       "and it is not signed")
                       .arg(Shown(PageUrl), ReadableText(Next.toDisplayString()));
      return false;
    }
    // From here on messages and relative addresses refer to the second page. There is one hop at
    // most: a redirect tag on that page is not looked at.
    PageUrl = Next;
    if (!FetchPage(PageUrl, Body)) return false;
    if (!ParseInfoPage(Body, Tags, Values, Error)) {
      FLastError = Error;
      return false;
    }
  }

  const auto Value = [&](QLatin1String Tag) { return Values.value(Tag); };
  // Filled with the values as they were parsed, because the signature is checked over a text built
  // from these fields. Resolving addresses or changing case before VerifyEd25519 would make a
  // genuine page fail, so that waits until the values are stored at the end.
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
  Info.Sequence = Value(SequenceTag);

  const QString SignatureHex = Value(SignatureTag);
  // Unlike a redirect within one host, the information itself is not accepted unsigned under any
  // condition.
  if (SignatureHex.isEmpty()) {
    FLastError = QStringLiteral("the information page at %1 is not signed").arg(Shown(PageUrl));
    return false;
  }
  const QByteArray Signature = HexToBytes(SignatureHex, 64);
  if (Signature.isEmpty() || !VerifyEd25519(Key, CanonicalInfoText(Info), Signature))
    return SignatureMismatch(PageUrl);
  // The maker's key signs the pages of all the maker's products.
  const QString Program = config::Text(config::Title);
  // An exact comparison, case included. Without it a validly signed page of another product could
  // be offered as an update to this one.
  if (Info.Name != Program) {
    FLastError = QStringLiteral("the information page at %1 is for \"%2\", not for %3")
                     .arg(Shown(PageUrl), ReadableText(Info.Name), Program);
    return false;
  }
  // Stays -1 when the page names no size. The version can still be shown then, but
  // DownloadUpdate() will not download.
  qint64 Size = -1;
  if (!Info.Size.isEmpty()) {
    // Digits only, because toLongLong would also accept a sign or surrounding blanks. Fifteen
    // digits reach 999,999,999,999,999, well within 64 bits, so the conversion cannot overflow.
    bool Ok = Info.Size.size() <= 15;
    for (QChar C : Info.Size) Ok = Ok && C >= u'0' && C <= u'9';
    if (Ok) Size = Info.Size.toLongLong(&Ok);
    if (!Ok) {
      FLastError = QStringLiteral("the information page is malformed: bad download size");
      return false;
    }
  }
  // A missing checksum passes here and is refused later by DownloadUpdate(); one that is present
  // but is not 32 bytes of hex spoils the whole page.
  if (!Info.Sha256.isEmpty() && HexToBytes(Info.Sha256, 32).isEmpty()) {
    FLastError = QStringLiteral("the information page is malformed: bad SHA-256 checksum");
    return false;
  }
  // A page without a number counts as 0, which is below any number kept from an earlier page; a
  // negative result marks a malformed one.
  const qint64 Sequence = Info.Sequence.isEmpty() ? 0 : ParseSequence(Info.Sequence);
  if (Sequence < 0) {
    FLastError = QStringLiteral("the information page is malformed: bad sequence number");
    return false;
  }
  // An older page, signed as it is, may still be served by whoever serves the page: to
  // hold back a fix, or to offer an update the maker has since withdrawn.
  const qint64 Highest = ReadHighestSequence ? ReadHighestSequence() : 0;
  // An equal number passes, so the current page can be read again on the next run. With 7 kept, 7
  // and 8 are accepted, while 6 and a page without a number are refused. With nothing kept the
  // highest is 0, and a page without a number passes.
  if (Sequence < Highest) {
    FLastError =
        (Sequence == 0 ? QStringLiteral("the information page at %1 has no sequence number, but one "
                                        "numbered %2 has been read before")
                             .arg(Shown(PageUrl))
                             .arg(Highest)
                       : QStringLiteral("the information page at %1 is number %2, older than number %3 "
                                        "read before")
                             .arg(Shown(PageUrl))
                             .arg(Sequence)
                             .arg(Highest)) +
        QStringLiteral(": an old page may be being served again");
    return false;
  }

  // No product field is touched before this point, so a page that fails any check above leaves
  // them as they were.
  FProductName = Info.Name;
  FProductVersion = Info.Version;
  FProductDateStr = Info.Date;
  FAuthor = Info.Author;
  FAuthorEMail = Info.EMail;
  FDownloadURL = PageAddress(PageUrl, Info.Url);
  FReadMeURL = PageAddress(PageUrl, Info.ReadMe);
  FRunParams = Info.RunParams;
  // DownloadTo() compares this as text with the output of toHex(), which writes lower-case digits.
  FSha256 = Info.Sha256.toLower();
  FSize = Size;
  FActive = true;
  // Raised only once every check has passed. A number taken from a page that was then refused
  // could shut out the genuine pages, whose numbers would be lower.
  if (Sequence > Highest && KeepHighestSequence) KeepHighestSequence(Sequence);
  return true;
}

// True only when the checked file stands at Path. On false, Why holds the reason for the caller to
// show, or is empty when the user has already been told here. The caller must have made sure that
// FSize is not negative and FSha256 is not empty.
bool TWebFileInfo::DownloadTo(const QUrl& Url, const QString& Path, QString& Why) {
  // The download goes to a temporary file beside Path, which takes Path's place only once
  // its size and checksum are the published ones: unchecked bytes never stand under the
  // chosen name, and whatever goes wrong leaves a file already there as it was.
  ReplacingFile File(Path);
  if (!File.Open()) {
    Why = File.Error();
    return false;
  }
  QCryptographicHash Hash(QCryptographicHash::Sha256);
  // The published size is also the transfer's limit, so a server that sends more is cut off and
  // cannot go on filling the disk.
  const std::unique_ptr<TTransfer> Download = NewTransfer(TTransfer::TransferKind::Download, FSize, Url);
  // Both are fed as the body arrives, so the checksum covers the bytes received without reading
  // the file again.
  Download->WriteTo(&File, &Hash);
  // A body over the limit is let past this branch, to be reported below as not being the published
  // update and not as a failed transfer. A cancelled transfer does end here.
  if (!Download->Run(Url) && !Download->TooLarge()) {
    File.Discard();
    Why = Download->Error();
    return false;
  }
  // The first case that applies gives the reason, so the checksum is compared only when the count
  // is right. With 1,000 bytes published and 990 received, the text reads "it has 990 bytes, the
  // maker published 1,000".
  const QString Reason =
      Download->TooLarge()
          ? QStringLiteral("it is larger than the %1 bytes the maker published").arg(ThousandsText(FSize))
      : Download->Received() != FSize ? QStringLiteral("it has %1 bytes, the maker published %2")
                                            .arg(ThousandsText(Download->Received()), ThousandsText(FSize))
      : Hash.result().toHex() != FSha256.toLatin1()
          ? QStringLiteral("its SHA-256 checksum is not the one the maker published")
          : QString();
  if (!Reason.isEmpty()) {
    File.Discard();
    FLastError = QStringLiteral("the downloaded file is not the published update: ") + Reason;
    Notice(
        QMessageBox::Warning,
        QStringLiteral("The file downloaded for\r\n%1\r\nis not the update the maker published: %2.\r\n\r\n"
                       "It has been discarded and will not be opened.")
            .arg(QDir::toNativeSeparators(Path), Reason));
    // Emptied because the message has been shown: DownloadUpdate() would otherwise show a second
    // one and overwrite FLastError.
    Why.clear();
    return false;
  }
  // The last bytes reach the disk only here; if that fails, nothing replaces Path.
  if (!File.Commit()) {
    Why = File.Error();
    return false;
  }
  return true;
}

// True means that the checked download was saved under the chosen name, even if the user does not
// install it, MayExit() declines or the opener fails. False covers a refusal by the user, a failed
// check or transfer, and also a private copy that could not be made, in which case the saved file
// is not removed.
bool TWebFileInfo::DownloadUpdate() {
  const QString Program = config::Text(config::Title);
  if (!FActive) {
    FLastError = QStringLiteral("no version information is held");
    return Notice(QMessageBox::Information, QStringLiteral("No version information is available yet."));
  }
  // The same version or an older one on the page ends here with a notice; FLastError is not set,
  // since nothing has failed.
  if (!IsNewerVersion(CurrentVersion, FProductVersion))
    return Notice(
        QMessageBox::Information,
        QStringLiteral("There is no update: you are running version %1 of %2, and the newest version is %3.")
            .arg(CurrentVersion, Program, ReadableText(FProductVersion)));
  const QUrl Url = EncodedUrl(FDownloadURL);
  // The whole host name has to match, ignoring case, so a subdomain of DownloadHost is refused.
  // This holds although the address comes from a signed page.
  if (FDownloadURL.isEmpty() || !IsAllowedUpdateUrl(Url) ||
      Url.host().compare(DownloadHost, Qt::CaseInsensitive) != 0) {
    FLastError =
        QStringLiteral("the download address %1 is not on %2").arg(ReadableText(FDownloadURL), DownloadHost);
    return Notice(
        QMessageBox::Warning,
        QStringLiteral("The update cannot be downloaded: its address is not a secure address on %1.")
            .arg(DownloadHost));
  }
  // DownloadTo() relies on both values. A size of 0 counts as published; only -1 means that none
  // was given.
  if (FSha256.isEmpty() || FSize < 0) {
    FLastError = QStringLiteral("the information page names no checksum or size for the download");
    return Notice(
        QMessageBox::Warning,
        QStringLiteral("The update cannot be downloaded: the maker's page does not say how to check it."));
  }

  const QString Versions = QStringLiteral("You are running version %1 of %2. Version %3 is available.")
                               .arg(CurrentVersion, Program, ReadableText(FProductVersion));
  // The read-me is optional: whatever goes wrong with it is shown as a warning, and the question
  // about the download still follows.
  if (!FReadMeURL.isEmpty() &&
      Ask(Versions + QStringLiteral("\r\n\r\nWould you like to read about the new version first?"))) {
    const QUrl ReadMeUrl = EncodedUrl(FReadMeURL);
    const std::unique_ptr<TTransfer> ReadMe =
        NewTransfer(TTransfer::TransferKind::ReadMe, kMaxInfoPageBytes, ReadMeUrl);
    // The read-me is not signed: it comes only from where the update itself comes from.
    QString Why;
    // The address is judged before Run(), so no request goes out to an invalid address or another
    // host. Why stays empty only when the read-me was shown.
    if (!ReadMeUrl.isValid())
      Why = QStringLiteral("%1 is not a valid address").arg(ReadableText(FReadMeURL));
    else if (ReadMeUrl.host().compare(DownloadHost, Qt::CaseInsensitive) != 0)
      Why = QStringLiteral("%1 is not on %2, where the update comes from")
                .arg(ReadableText(ReadMeUrl.toDisplayString()), DownloadHost);
    else if (ReadMe->Run(ReadMeUrl))
      ShowReadMe(QStringDecoder(QStringDecoder::Utf8)(ReadMe->Body()));
    else
      Why = ReadMe->Error();
    if (!Why.isEmpty())
      Notice(QMessageBox::Warning, QStringLiteral("The read-me could not be read:\r\n") + Why);
  }
  if (!Ask(Versions + QStringLiteral("\r\n\r\nDo you want to download the update now?"))) return false;

  // The name suggested is the last part of the download address's path. An empty Path in the
  // answer means that the user cancelled.
  const SaveChoice Choice = AskSaveFile(Url.fileName());
  if (Choice.Path.isEmpty()) return false;
  QString Path = Choice.Path;
  // "setup" becomes "setup.EXE" under the first filter and "setup.ZIP" under the second; the third
  // leaves it as typed. This has to come before the checks below, which must see the final name.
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
  // A link is replaced itself, never followed: the user chose this name, not its target.
  if (const EntryAtPath Entry = EntryAt(Path); Entry.Exists) {
    const QString Shown = QDir::toNativeSeparators(Path);
    // A link whose target is missing gets this question too, since EntryAt() looks at the link
    // itself.
    const QString Question =
        Entry.IsLink ? QStringLiteral(
                           "%1 already exists: it is a link to %2.\r\nDo you want to replace the "
                           "link? %2 itself is left as it is.")
                           .arg(Shown, QDir::toNativeSeparators(Entry.LinkTarget))
                     : QStringLiteral("%1 already exists.\r\nDo you want to replace it?").arg(Shown);
    if (!Ask(Question)) return false;
  }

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
    // Kept for later: the download stands checked, the update is not started.
    if (!MayExit()) return true;
    // The opener reads the file later, in a process of its own, and the saved file may be
    // changed meanwhile by whoever else can write its folder: it gets a copy no one else
    // can reach, checked once it stands there. The earlier installs' openers are done.
    PrivateCopy::RemoveEarlierCopies();
    // Going out of scope does not delete the copy, which is what lets the opener read it after
    // this method has returned. Where it is not wanted, Remove() has to be called.
    PrivateCopy Copy;
    QString Why;
    // Size and checksum are the signed page's values, not measured again from the saved file, so a
    // changed file cannot vouch for itself.
    if (!Copy.Make(Path, FSize, FSha256.toLatin1(), Why)) {
      const QString Shown = QDir::toNativeSeparators(Path);
      if (Why.isEmpty()) {
        FLastError = QStringLiteral("%1 has changed since it was checked").arg(Shown);
        Notice(QMessageBox::Warning,
               QStringLiteral("The update\r\n%1\r\nhas changed since it was downloaded and checked. "
                              "It will not be opened.")
                   .arg(Shown));
      } else {
        FLastError = Why;
        Notice(
            QMessageBox::Warning,
            QStringLiteral("The update\r\n%1\r\ncannot be made ready to be opened:\r\n%2").arg(Shown, Why));
      }
      return false;
    }
    // The default hook ignores the run parameters; one put in its place receives them as the page
    // gave them.
    if (!OpenFile(Copy.Path(), FRunParams)) {
      Copy.Remove();
      FLastError = QStringLiteral("%1 cannot be started").arg(QDir::toNativeSeparators(Path));
      Notice(QMessageBox::Warning,
             QStringLiteral("The update %1 cannot be started.").arg(QDir::toNativeSeparators(Path)));
      // Still a success: the download is saved and checked, and the user can start it by hand.
      return true;
    }
    // The copy stays for the opener; the next install, or the end of the session (the
    // runtime folder), removes it.
    ExitProgram();
  }
  return true;
}

}  // namespace quorbel
