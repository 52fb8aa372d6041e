// The product information page the update check reads, and how its values are signed.
//
// Page format. A UTF-8 text of at most 1 MiB, normally the product's HTML page, that
// carries each value in a meta element named after its tag:
//
//   <meta name="name"      content="Quorbel">
//   <meta name="version"   content="1.6.18">
//   <meta name="date"      content="May 2, 2000">
//   <meta name="author"    content="Harrowind Software, LLC">
//   <meta name="email"     content="support@harrowind.com">
//   <meta name="url"       content="https://www.harrowind.com/Vemtar/QuorbelSetup.exe">
//   <meta name="readme"    content="https://www.harrowind.com/Vemtar/readme.txt">
//   <meta name="runparams" content="">
//   <meta name="sha256"    content="<64 hex digits: SHA-256 of the download>">
//   <meta name="size"      content="<decimal byte count of the download>">
//   <meta name="signature" content="<128 hex digits: Ed25519 signature, see below>">
//
// or, instead of the values, <meta name="redirect" content="<address of the page that has
// them>"> (followed once; a redirect on that second page is ignored). Addresses may be
// relative to the page they are on.
//
// Parsing is strict: element and attribute names are case-insensitive, attribute values
// are quoted ('' or "") or unquoted without blanks, and the entities &amp; &lt; &gt;
// &quot; &apos; &#N; &#xH; are decoded. Everything outside meta elements is ignored, as
// are meta elements whose name is none of the tags (description, charset, ...) and meta
// elements inside <!-- comments -->. The page is malformed, and refused, when it is not
// UTF-8, holds a NUL, has an unterminated element, quote or comment, an unknown entity,
// a tag named twice, a tag without content, or a control character in a value.
//
// Signature. The maker signs, with the Ed25519 key whose public half is built into the
// program, the UTF-8 bytes of
//
//   "quorbel-update-info-v1\n"
//   "name=" Name "\n"  "version=" Version "\n"  "date=" Date "\n"  "author=" Author "\n"
//   "email=" EMail "\n"  "url=" Url "\n"  "readme=" ReadMe "\n"  "runparams=" RunParams "\n"
//   "sha256=" Sha256 "\n"  "size=" Size "\n"
//
// every line present, the values exactly as they stand on the page after entity
// decoding (an absent value is empty). The keys are fixed, whatever tag names the page
// uses, and values cannot hold line breaks, so the text is unambiguous. With the text in
// info.txt and the maker's key in key.pem:
//
//   openssl pkeyutl -sign -inkey key.pem -rawin -in info.txt | xxd -p -c 64   (signature)
//   openssl pkey -in key.pem -pubout -outform DER | tail -c 32 | xxd -p -c 32  (public key)
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

namespace quorbel {

inline constexpr qint64 kMaxInfoPageBytes = 1024 * 1024;

// Reads the values of the given tags (matched case-insensitively) from Page into Values,
// keyed by the lower-case tag. False, with Error set, when the page is malformed.
bool ParseInfoPage(const QByteArray& Page, const QStringList& Tags, QHash<QString, QString>& Values,
                   QString& Error);

// The values covered by the signature.
struct SignedInfo {
  QString Name, Version, Date, Author, EMail, Url, ReadMe, RunParams, Sha256, Size;
};

QByteArray CanonicalInfoText(const SignedInfo& Info);

// Hex text of exactly Bytes bytes (either case) to bytes; empty on anything else.
QByteArray HexToBytes(const QString& Hex, int Bytes);

// Ed25519 check of Signature (64 bytes) over Message with PublicKey (32 bytes).
bool VerifyEd25519(const QByteArray& PublicKey, const QByteArray& Message, const QByteArray& Signature);

}  // namespace quorbel
