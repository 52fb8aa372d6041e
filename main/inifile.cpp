/*
 * Edits settings text as a list of lines, each split into its raw bytes and its line end, so that
 * joining them gives back the input exactly. Reads and writes find a section first, then a key
 * inside it, scanning the lines afresh each time, so no index can go stale after an insertion.
 * Text is decoded only to compare names and return values. The free functions at the end fetch the
 * bytes from disk under a size limit and find the file's actual spelling.
 */
#include "main/inifile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <algorithm>
#include <exception>
#include <utility>

namespace quorbel {

namespace {

const QByteArray kUtf8Bom("\xEF\xBB\xBF");

bool IsBlank(char C) { return C == ' ' || C == '\t' || C == '\v' || C == '\f' || C == '\r'; }

QString Decode(const QByteArray& Bytes) {
  // Stateless makes a sequence cut off at the end count as an error, so such bytes take the
  // Latin-1 path too.
  QStringDecoder Utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString Text = Utf8.decode(Bytes);
  // Files written by older programs in an 8-bit code page are still ours to keep.
  if (Utf8.hasError()) Text = QString::fromLatin1(Bytes);
  return Text;
}

bool SameName(const QString& A, const QString& B) { return A.compare(B, Qt::CaseInsensitive) == 0; }

// The name of a section header line, or nothing for any other line.
std::optional<QString> HeaderName(const QByteArray& Text) {
  const QByteArray T = Text.trimmed();
  if (!T.startsWith('[')) return std::nullopt;
  const qsizetype Close = T.indexOf(']');
  // An unclosed "[" starts no section, so the lines after it still belong to the section above.
  if (Close < 0) return std::nullopt;
  return Decode(T.mid(1, Close - 1).trimmed());
}

bool IsComment(const QByteArray& Trimmed) { return Trimmed.startsWith(';') || Trimmed.startsWith('#'); }

// The key name of a "name=value" line, or nothing for any other line.
std::optional<QString> KeyName(const QByteArray& Text) {
  const QByteArray T = Text.trimmed();
  if (T.isEmpty() || IsComment(T) || T.startsWith('[')) return std::nullopt;
  const qsizetype Eq = T.indexOf('=');
  if (Eq <= 0) return std::nullopt;
  const QByteArray Name = T.left(Eq).trimmed();
  if (Name.isEmpty()) return std::nullopt;
  return Decode(Name);
}

// Where the value of a key line starts and ends, blanks around it excluded.
std::pair<qsizetype, qsizetype> ValueSpan(const QByteArray& Text) {
  // Needs a line KeyName accepted, since it relies on the "=". "Loan = 3000 " gives 7 and 11; with
  // nothing but blanks after the "=", both are the line's length.
  qsizetype Start = Text.indexOf('=') + 1;
  qsizetype End = Text.size();
  while (Start < End && IsBlank(Text[Start])) ++Start;
  while (End > Start && IsBlank(Text[End - 1])) --End;
  return {Start, End};
}

}  // namespace

TIniFile::TIniFile(const QByteArray& Contents) {
  qsizetype Start = 0;
  const qsizetype N = Contents.size();
  for (qsizetype I = 0; I < N; ++I) {
    const char C = Contents[I];
    if (C != '\n' && C != '\r') continue;
    // "\r\n" is taken as one end: in "a\r\nb" the "\r" at 1 gives length 2, and the next line
    // starts at 3. A lone "\r" ends a line as well.
    const qsizetype EndLength = (C == '\r' && I + 1 < N && Contents[I + 1] == '\n') ? 2 : 1;
    Lines.push_back({Contents.mid(Start, I - Start), Contents.mid(I, EndLength)});
    I += EndLength - 1;
    Start = I + 1;
  }
  if (Start < N) Lines.push_back({Contents.mid(Start), QByteArray()});
  // The first line end found decides for added lines, even if the file mixes them.
  for (const IniLine& L : Lines) {
    if (!L.End.isEmpty()) {
      NewLine = L.End;
      break;
    }
  }
}

QByteArray TIniFile::Contents() const {
  QByteArray Out;
  for (const IniLine& L : Lines) Out += L.Text + L.End;
  return Out;
}

int TIniFile::SectionEnd(int Header) const {
  int I = Header + 1;
  while (I < int(Lines.size()) && !HeaderName(Lines[I].Text)) ++I;
  return I;
}

std::optional<TIniFile::IniSpan> TIniFile::FindSection(const QString& Section) const {
  for (int I = 0; I < int(Lines.size()); ++I) {
    QByteArray Text = Lines[I].Text;
    // The mark is removed from a copy only, so a header on the first line is recognised and the
    // file keeps its mark.
    if (I == 0 && Text.startsWith(kUtf8Bom)) Text.remove(0, kUtf8Bom.size());
    const std::optional<QString> Name = HeaderName(Text);
    if (!Name || !SameName(*Name, Section)) continue;
    IniSpan Span;
    // Starting at the header lets a section without keys take its first one directly below it.
    // Comments and blank lines after the last key stay below an added key.
    Span.Header = Span.LastKey = I;
    const int End = SectionEnd(I);
    for (int K = I + 1; K < End; ++K)
      if (KeyName(Lines[K].Text)) Span.LastKey = K;
    return Span;
  }
  return std::nullopt;
}

int TIniFile::FindKey(const IniSpan& Span, const QString& Key) const {
  const int End = SectionEnd(Span.Header);
  for (int K = Span.Header + 1; K < End; ++K) {
    const std::optional<QString> Name = KeyName(Lines[K].Text);
    if (Name && SameName(*Name, Key)) return K;
  }
  return -1;
}

// Must run before a line is added after Index, or an unended last line and the new one would
// merge.
void TIniFile::EndLine(int Index) {
  if (Lines[Index].End.isEmpty()) Lines[Index].End = NewLine;
}

std::optional<QString> TIniFile::ReadString(const QString& Section, const QString& Key) const {
  const std::optional<IniSpan> Span = FindSection(Section);
  if (!Span) return std::nullopt;
  const int K = FindKey(*Span, Key);
  if (K < 0) return std::nullopt;
  const QByteArray& Text = Lines[K].Text;
  const auto [Start, End] = ValueSpan(Text);
  return Decode(Text.mid(Start, End - Start));
}

void TIniFile::WriteString(const QString& Section, const QString& Key, const QString& Value) {
  const QByteArray V = Value.toUtf8();
  const std::optional<IniSpan> Span = FindSection(Section);
  if (!Span) {
    if (!Lines.empty()) EndLine(int(Lines.size()) - 1);
    Lines.push_back({'[' + Section.toUtf8() + ']', NewLine});
    Lines.push_back({Key.toUtf8() + '=' + V, NewLine});
    return;
  }
  const int K = FindKey(*Span, Key);
  if (K >= 0) {
    QByteArray& Text = Lines[K].Text;
    const auto [Start, End] = ValueSpan(Text);
    // Only the span changes: "Loan = 3000 " given 4500.00 becomes "Loan = 4500.00 ".
    Text = Text.left(Start) + V + Text.mid(End);
    return;
  }
  EndLine(Span->LastKey);
  Lines.insert(Lines.begin() + Span->LastKey + 1, IniLine{Key.toUtf8() + '=' + V, NewLine});
}

IniFileRead LoadIniFile(const QString& Path) {
  IniFileRead R;
  try {
    const QFileInfo Info(Path);
    if (!Info.exists()) return R;
    // Set ahead of the checks, so the plain returns below report a failure.
    R.Status = IniLoad::Unreadable;
    // A folder, pipe or device of that name: opening a pipe would wait for a writer.
    if (!Info.isFile()) return R;
    if (Info.size() > IniFileMaxSize) {
      R.Status = IniLoad::TooLarge;
      return R;
    }
    QFile F(Path);
    if (!F.open(QIODevice::ReadOnly)) return R;
    // The size may have changed since it was asked: read one byte more than allowed.
    QByteArray Bytes = F.read(IniFileMaxSize + 1);
    if (F.error() != QFileDevice::NoError) return R;
    if (Bytes.size() > IniFileMaxSize) {
      R.Status = IniLoad::TooLarge;
      return R;
    }
    if (Bytes.contains('\0')) {
      R.Status = IniLoad::NotText;
      return R;
    }
    R.Status = IniLoad::Ok;
    R.Contents = std::move(Bytes);
  } catch (const std::exception&) {
    // Replaces the whole result, so no half-filled one gets out.
    R = IniFileRead{IniLoad::Unreadable, {}};
  }
  return R;
}

QString FindFileNoCase(const QString& Folder, const QString& Name) {
  const QDir Dir(Folder);
  // Sorted, so among several spellings differing only in case the same one is picked each time.
  QStringList Entries =
      Dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
  if (Entries.contains(Name)) return Name;
  for (const QString& Entry : Entries)
    if (SameName(Entry, Name)) return Entry;
  return Name;
}

}  // namespace quorbel
