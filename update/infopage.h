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
//   <meta name="sequence"  content="<decimal number of this publication, see below>">
//   <meta name="signature" content="<128 hex digits: Ed25519 signature, see below>">
//
// or, instead of the values, <meta name="redirect" content="<address of the page that has
// them>"> (followed once; a redirect on that second page is ignored). Addresses may be
// relative to the page they are on. A redirect to another host (or port) is followed only
// when the page naming it is signed (below); the read-me is read only from the host the
// download comes from.
//
// Sequence. The maker numbers each publication of the page, higher for every new one (a
// counter, or the publication time as seconds since 1970), 1 to 18 digits. The program
// keeps the highest number of a page it has taken (in Vemtar.ini, section "Update", key
// "Sequence") and refuses a page with a lower one, or without one once a numbered page
// has been taken: whoever serves the page cannot hand out an older signed page again. A
// page without a sequence is read as before as long as no numbered page has been seen.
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
//   "quorbel-update-info-v2\n"
//   "name=" Name "\n"  "version=" Version "\n"  "date=" Date "\n"  "author=" Author "\n"
//   "email=" EMail "\n"  "url=" Url "\n"  "readme=" ReadMe "\n"  "runparams=" RunParams "\n"
//   "sha256=" Sha256 "\n"  "size=" Size "\n"  "sequence=" Sequence "\n"
//
// every line present, the values exactly as they stand on the page after entity
// decoding (an absent value is empty). A page without a sequence is signed as
// "quorbel-update-info-v1\n" followed by the same lines without the sequence line; a
// page with a sequence is always checked as v2, so a sequence can neither be added to nor
// taken from a signed page. A page that redirects signs
//
//   "quorbel-update-redirect-v1\n"  "redirect=" Redirect "\n"
//
// instead. The keys are fixed, whatever tag names the page uses, and values cannot hold
// line breaks, so the text is unambiguous. With the text in info.txt and the maker's key
// in key.pem:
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
  QString Name, Version, Date, Author, EMail, Url, ReadMe, RunParams, Sha256, Size, Sequence;
};

// The signed text of a page: v2 when it has a sequence, else v1.
QByteArray CanonicalInfoText(const SignedInfo& Info);
// The signed text of a page that redirects to Redirect (as it stands on the page).
QByteArray CanonicalRedirectText(const QString& Redirect);

// A sequence number as the page gives it: 1 to 18 decimal digits, not 0; -1 otherwise.
qint64 ParseSequence(const QString& Text);

// Hex text of exactly Bytes bytes (either case) to bytes; empty on anything else.
QByteArray HexToBytes(const QString& Hex, int Bytes);

// Ed25519 check of Signature (64 bytes) over Message with PublicKey (32 bytes).
bool VerifyEd25519(const QByteArray& PublicKey, const QByteArray& Message, const QByteArray& Signature);

}  // namespace quorbel
