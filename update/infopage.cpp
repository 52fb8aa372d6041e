/*
 * Extracts chosen name/content pairs from the meta elements of an HTML page, and builds and checks
 * the signed texts that vouch for such update data. Parsing is strict: a malformed meta element
 * fails the whole page instead of being skipped, so a caller gets either a clean reading or no
 * values. The canonical texts fix the exact bytes a signature covers, and the Ed25519 check works
 * on raw bytes, with HexToBytes to turn hex text into them. The functions share no state, and each
 * reports bad input through its return value.
 */
#include "update/infopage.h"

#include <openssl/evp.h>

#include <QStringDecoder>
#include <memory>

namespace quorbel {
namespace {

bool IsBlank(QChar C) { return C == u' ' || C == u'\t' || C == u'\n' || C == u'\r' || C == u'\f'; }

// Replaces character references and returns false on one it doesn't know, including a bare '&';
// Out may then hold a partial result. "&#65;" and "&#x41;" both give "A": the digits "65" are read
// in base 10, "41" in base 16.
bool DecodeEntities(const QString& Raw, QString& Out) {
  Out.clear();
  Out.reserve(Raw.size());
  for (qsizetype I = 0; I < Raw.size(); ++I) {
    const QChar C = Raw[I];
    if (C != u'&') {
      Out += C;
      continue;
    }
    const qsizetype End = Raw.indexOf(u';', I + 1);
    // Bounds the reference: at most 11 characters may stand between '&' and ';'.
    if (End < 0 || End - I > 12) return false;
    const QString Name = Raw.mid(I + 1, End - I - 1);
    if (Name == u"amp")
      Out += u'&';
    else if (Name == u"lt")
      Out += u'<';
    else if (Name == u"gt")
      Out += u'>';
    else if (Name == u"quot")
      Out += u'"';
    else if (Name == u"apos")
      Out += u'\'';
    else if (Name.startsWith(u'#') && Name.size() > 1) {
      bool Ok = false;
      const bool Hex = Name[1] == u'x' || Name[1] == u'X';
      const QString Digits = Name.mid(Hex ? 2 : 1);
      // toUInt alone would be too lenient, as it also takes a leading plus sign or blanks.
      for (QChar D : Digits)
        if (!(D.isDigit() || (Hex && QStringLiteral("abcdefABCDEF").contains(D)))) return false;
      const uint Code = Digits.toUInt(&Ok, Hex ? 16 : 10);
      // Zero, surrogates and values past U+10FFFF are not characters a text may hold. Empty
      // digits, as in "&#x;", and numbers too big for a uint leave Ok false.
      if (!Ok || Code == 0 || Code > 0x10FFFF || (Code >= 0xD800 && Code <= 0xDFFF)) return false;
      const char32_t Code32 = Code;
      Out += QString::fromUcs4(&Code32, 1);
    } else {
      return false;
    }
    I = End;
  }
  return true;
}

// Runs on decoded values, so a line break written as "&#10;" is caught too. This matters for
// CanonicalInfoText, which puts one value on each line: a break inside a value would read as a
// further line.
bool HasControl(const QString& Text) {
  for (QChar C : Text)
    if (C.unicode() < 0x20 || C.unicode() == 0x7F) return true;
  return false;
}

}  // namespace

// Collects the wanted tags into Values under lower-case keys, whatever case Tags or the page use.
// A tag the page lacks is no error: the result is true and the key is absent, so the caller has to
// check for it. On failure Values is empty and Error gives the reason; on success Error is left
// untouched.
bool ParseInfoPage(const QByteArray& Page, const QStringList& Tags, QHash<QString, QString>& Values,
                   QString& Error) {
  Values.clear();
  if (Page.size() > kMaxInfoPageBytes) {
    Error = QStringLiteral("the information page is larger than 1 MiB");
    return false;
  }
  if (Page.contains('\0')) {
    Error = QStringLiteral("the information page holds a NUL character");
    return false;
  }
  // Stateless makes a multi-byte sequence cut off at the end of the page an error; otherwise the
  // decoder would hold it back for a next call. The error flag is valid once the conversion to
  // QString in the next statement has run.
  QStringDecoder Decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString Text = Decoder(Page);
  if (Decoder.hasError()) {
    Error = QStringLiteral("the information page is not UTF-8 text");
    return false;
  }
  if (Text.startsWith(QChar(0xFEFF))) Text.remove(0, 1);

  QStringList Wanted;
  for (const QString& Tag : Tags)
    if (!Tag.isEmpty()) Wanted << Tag.toLower();

  const auto Fail = [&](const QString& Why) {
    Values.clear();
    Error = QStringLiteral("the information page is malformed: ") + Why;
    return false;
  };

  const qsizetype Length = Text.size();
  qsizetype I = 0;
  while ((I = Text.indexOf(u'<', I)) >= 0) {
    // Comments are skipped whole, so a meta element that is commented out doesn't count.
    if (Text.mid(I, 4) == u"<!--") {
      const qsizetype End = Text.indexOf(u"-->", I + 4);
      if (End < 0) return Fail(QStringLiteral("unterminated comment"));
      I = End + 3;
      continue;
    }
    // The character after "meta" must end the name, or "<metadata>" would match as well.
    const bool IsMeta = Text.mid(I + 1, 4).compare(u"meta", Qt::CaseInsensitive) == 0 && I + 5 < Length &&
                        (IsBlank(Text[I + 5]) || Text[I + 5] == u'/' || Text[I + 5] == u'>');
    if (!IsMeta) {
      ++I;
      continue;
    }
    I += 5;
    QHash<QString, QString> Attributes;
    bool Closed = false;
    // One attribute per round. Running out of text leaves Closed false, which fails the page after
    // the loop. For example, <META NAME=Version content="1 &amp; 2"/> gives name "Version" and
    // content "1 & 2", stored under "version" if that tag is wanted.
    while (I < Length) {
      while (I < Length && IsBlank(Text[I])) ++I;
      if (I >= Length) break;
      if (Text[I] == u'>') {
        Closed = true;
        ++I;
        break;
      }
      if (Text[I] == u'/') {
        if (I + 1 < Length && Text[I + 1] == u'>') {
          Closed = true;
          I += 2;
          break;
        }
        return Fail(QStringLiteral("stray '/' in a meta element"));
      }
      const qsizetype NameStart = I;
      while (I < Length && !IsBlank(Text[I]) && Text[I] != u'=' && Text[I] != u'>' && Text[I] != u'/' &&
             Text[I] != u'"' && Text[I] != u'\'' && Text[I] != u'<')
        ++I;
      if (I == NameStart) return Fail(QStringLiteral("bad attribute in a meta element"));
      const QString Name = Text.mid(NameStart, I - NameStart).toLower();
      while (I < Length && IsBlank(Text[I])) ++I;
      QString Raw;
      if (I < Length && Text[I] == u'=') {
        ++I;
        while (I < Length && IsBlank(Text[I])) ++I;
        if (I >= Length) break;
        if (Text[I] == u'"' || Text[I] == u'\'') {
          const QChar Quote = Text[I];
          // Inside quotes '>' and '/' are ordinary characters; only the same kind of quote ends
          // the value.
          const qsizetype End = Text.indexOf(Quote, I + 1);
          if (End < 0) return Fail(QStringLiteral("unterminated quote"));
          Raw = Text.mid(I + 1, End - I - 1);
          I = End + 1;
        } else {
          const qsizetype Start = I;
          // A '/' belongs to an unquoted value, so content=x/> yields "x/" and the '>' closes the
          // element.
          while (I < Length && !IsBlank(Text[I]) && Text[I] != u'>') {
            const QChar C = Text[I];
            if (C == u'"' || C == u'\'' || C == u'<' || C == u'=' || C == u'`')
              return Fail(QStringLiteral("bad unquoted attribute value"));
            ++I;
          }
          Raw = Text.mid(Start, I - Start);
        }
      }
      if (Attributes.contains(Name)) return Fail(QStringLiteral("attribute given twice"));
      QString Value;
      if (!DecodeEntities(Raw, Value)) return Fail(QStringLiteral("unknown character entity"));
      Attributes.insert(Name, Value);
    }
    if (!Closed) return Fail(QStringLiteral("unterminated meta element"));

    const auto NameIt = Attributes.constFind(QStringLiteral("name"));
    // Elements such as a charset declaration have no name and are passed over, but their syntax
    // has been checked by then.
    if (NameIt == Attributes.cend()) continue;
    const QString Tag = NameIt->toLower();
    if (!Wanted.contains(Tag)) continue;
    // Two values for one tag would leave open which one counts, so the page is refused.
    if (Values.contains(Tag)) return Fail(QStringLiteral("\"%1\" is given twice").arg(Tag));
    const auto ContentIt = Attributes.constFind(QStringLiteral("content"));
    if (ContentIt == Attributes.cend()) return Fail(QStringLiteral("\"%1\" has no content").arg(Tag));
    if (HasControl(*ContentIt)) return Fail(QStringLiteral("\"%1\" holds a control character").arg(Tag));
    Values.insert(Tag, *ContentIt);
  }
  return true;
}

// The signer must produce the same bytes, so the order of keys, the line ends and the header are
// all part of the format. Empty fields still get their line, such as "url=". A sequence of "7"
// selects the v2 header and adds "sequence=7" as the last line; without a sequence the text is v1.
QByteArray CanonicalInfoText(const SignedInfo& Info) {
  const bool Numbered = !Info.Sequence.isEmpty();
  QString Text =
      Numbered ? QStringLiteral("quorbel-update-info-v2\n") : QStringLiteral("quorbel-update-info-v1\n");
  const std::pair<const char*, const QString*> Lines[] = {
      {"name", &Info.Name},     {"version", &Info.Version},     {"date", &Info.Date},
      {"author", &Info.Author}, {"email", &Info.EMail},         {"url", &Info.Url},
      {"readme", &Info.ReadMe}, {"runparams", &Info.RunParams}, {"sha256", &Info.Sha256},
      {"size", &Info.Size}};
  for (const auto& [Key, Value] : Lines) Text += QLatin1String(Key) + u'=' + *Value + u'\n';
  if (Numbered) Text += QStringLiteral("sequence=") + Info.Sequence + u'\n';
  return Text.toUtf8();
}

QByteArray CanonicalRedirectText(const QString& Redirect) {
  // The header differs from those of the info text, so a signature made for one kind of text
  // doesn't fit the other.
  return (QStringLiteral("quorbel-update-redirect-v1\nredirect=") + Redirect + u'\n').toUtf8();
}

qint64 ParseSequence(const QString& Text) {
  // Eighteen digits stay below the qint64 limit of about 9.2e18, so the conversion can't overflow.
  // "007" gives 7, while "0" gives -1 like any other invalid text.
  if (Text.isEmpty() || Text.size() > 18) return -1;
  for (QChar C : Text)
    if (C < u'0' || C > u'9') return -1;
  const qint64 Value = Text.toLongLong();
  return Value > 0 ? Value : -1;
}

// Returns an empty array on bad input, which VerifyEd25519 rejects by its length. With Bytes 32
// the text must have exactly 64 characters. They are checked one by one because fromHex skips
// invalid ones silently, and isDigit alone also accepts digits outside ASCII.
QByteArray HexToBytes(const QString& Hex, int Bytes) {
  if (Hex.size() != 2 * Bytes) return {};
  for (QChar C : Hex)
    if (!(C.isDigit() && C.unicode() < 128) && !QStringLiteral("abcdefABCDEF").contains(C)) return {};
  return QByteArray::fromHex(Hex.toLatin1());
}

bool VerifyEd25519(const QByteArray& PublicKey, const QByteArray& Message, const QByteArray& Signature) {
  // The calls below pass 32 and 64 as fixed lengths, so shorter arrays would be read past their
  // end.
  if (PublicKey.size() != 32 || Signature.size() != 64) return false;
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> Key(
      EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                  reinterpret_cast<const unsigned char*>(PublicKey.constData()), 32),
      &EVP_PKEY_free);
  if (!Key) return false;
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> Context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  // No digest is named because Ed25519 does its own hashing; OpenSSL expects null here and the
  // whole message in one EVP_DigestVerify call.
  if (!Context || EVP_DigestVerifyInit(Context.get(), nullptr, nullptr, nullptr, Key.get()) != 1)
    return false;
  // Compared with 1 because OpenSSL reports a mismatch as 0 and may report other errors as
  // negative values, which would count as true in a plain test.
  return EVP_DigestVerify(Context.get(), reinterpret_cast<const unsigned char*>(Signature.constData()), 64,
                          reinterpret_cast<const unsigned char*>(Message.constData()),
                          static_cast<size_t>(Message.size())) == 1;
}

}  // namespace quorbel
