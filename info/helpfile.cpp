/*
 * Reads the help file into a map of topics and answers lookups by number and by keyword. Load
 * checks and decodes the file and hands the text to Parse, which goes through it line by line and
 * adds what it finds to the latest topic. A failure leaves no topics behind, and having topics is
 * what counts as loaded. The keyword index is not stored but gathered from the topics on each
 * call.
 */
#include "info/helpfile.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>

namespace quorbel {
namespace {

bool LessNoCase(const QString& A, const QString& B) {
  const int C = QString::compare(A, B, Qt::CaseInsensitive);
  // Keywords that differ only in case fall back to the exact comparison, so the order is always
  // definite: "APR" comes before "apr".
  return C != 0 ? C < 0 : A < B;
}

// Help files are small; anything this large is not one of ours.
constexpr qint64 kMaxFileSize = 8 * 1024 * 1024;

}  // namespace

// FilePath and LastError are kept, so that after a failure the caller can still ask which file it
// was and why.
void HelpDocument::Clear() {
  Topics.clear();
  Caption.clear();
  Contents = 0;
  HowTo = 0;
}

bool HelpDocument::Load(const QString& NewPath) {
  Clear();
  FilePath = NewPath;
  QFile File(NewPath);
  if (!QFileInfo(NewPath).isFile()) {
    LastError = QStringLiteral("Cannot find the help file %1.").arg(NewPath);
    return false;
  }
  if (!File.open(QIODevice::ReadOnly)) {
    LastError = QStringLiteral("Cannot open the help file %1: %2.").arg(NewPath, File.errorString());
    return false;
  }
  // Checked before readAll, so that a huge file is never read into memory.
  if (File.size() > kMaxFileSize) {
    LastError = QStringLiteral("The file %1 is not a help file of this program.").arg(NewPath);
    return false;
  }
  const QByteArray Bytes = File.readAll();
  QStringDecoder Decode(QStringDecoder::Utf8);
  const QString Text = Decode(Bytes);
  if (Decode.hasError()) {
    LastError = QStringLiteral("The help file %1 is damaged (it is not UTF-8 text).").arg(NewPath);
    return false;
  }
  if (!Parse(Text)) {
    // Both values go into one arg call, so a "%2" in the path is not replaced by the reason.
    LastError = QStringLiteral("The help file %1 is damaged: %2").arg(NewPath, LastError);
    return false;
  }
  return true;
}

bool HelpDocument::Parse(const QString& Text) {
  Clear();
  LastError.clear();
  // At most nine digits are accepted, so the number always fits an int. ".topic 12 Loan terms"
  // gives 12 and "Loan terms".
  static const QRegularExpression TopicLine(QStringLiteral("^\\.topic\\s+(\\d{1,9})\\s+(\\S.*)$"));
  static const QRegularExpression NumberLine(QStringLiteral("^\\.(contents|howto)\\s+(\\d{1,9})\\s*$"));
  HelpTopic* Current = nullptr;
  const QStringList Lines = Text.split(QLatin1Char('\n'));
  // Drops what has been read so far, so a damaged file never counts as partly loaded.
  auto Fail = [&](int LineNo, const QString& Why) {
    Clear();
    LastError = QStringLiteral("line %1: %2.").arg(LineNo).arg(Why);
    return false;
  };
  for (int I = 0; I < Lines.size(); ++I) {
    QString Line = Lines[I];
    // Splitting at the line feed leaves the carriage return of Windows line ends behind.
    if (Line.endsWith(QLatin1Char('\r'))) Line.chop(1);
    const int LineNo = I + 1;
    // This comes before the body is handled, so comment lines inside a topic do not reach its page
    // either.
    if (Line.startsWith(QLatin1Char(';'))) continue;
    if (Line.startsWith(QLatin1String(".topic"))) {
      const auto M = TopicLine.match(Line.trimmed());
      if (!M.hasMatch()) return Fail(LineNo, QStringLiteral("a topic needs a number and a title"));
      const int Number = M.captured(1).toInt();
      if (Number < 1) return Fail(LineNo, QStringLiteral("topic numbers start at 1"));
      if (Topics.count(Number)) return Fail(LineNo, QStringLiteral("topic %1 occurs twice").arg(Number));
      // A map does not move its elements on insertion, so this pointer stays good while later
      // topics are added.
      Current = &Topics[Number];
      Current->Number = Number;
      Current->Title = M.captured(2).trimmed();
      continue;
    }
    if (Line.startsWith(QLatin1String(".keywords"))) {
      if (!Current) return Fail(LineNo, QStringLiteral("keywords outside a topic"));
      // 9 is the length of ".keywords". From ".keywords loan; interest   rate; Loan" the topic
      // gets "loan" and "interest rate": blanks are collapsed, and the repeat in another case is
      // skipped.
      for (const QString& Word : Line.mid(9).split(QLatin1Char(';'))) {
        const QString K = Word.simplified();
        if (!K.isEmpty() && !Current->Keywords.contains(K, Qt::CaseInsensitive)) Current->Keywords << K;
      }
      continue;
    }
    if (Line.startsWith(QLatin1String(".title"))) {
      Caption = Line.mid(6).trimmed();
      continue;
    }
    if (Line.startsWith(QLatin1String(".contents")) || Line.startsWith(QLatin1String(".howto"))) {
      const auto M = NumberLine.match(Line.trimmed());
      if (!M.hasMatch()) return Fail(LineNo, QStringLiteral("a topic number is missing"));
      (M.captured(1) == QLatin1String("contents") ? Contents : HowTo) = M.captured(2).toInt();
      continue;
    }
    if (!Current) {
      if (!Line.trimmed().isEmpty()) return Fail(LineNo, QStringLiteral("text before the first topic"));
      continue;
    }
    Current->Body += Line;
    Current->Body += QLatin1Char('\n');
  }
  if (Topics.empty()) return Fail(Lines.size(), QStringLiteral("the file holds no topics"));
  // The map is ordered by number, so the default is the lowest number, not the topic written
  // first: with 20 before 5 in the file it is 5. An explicit 0 ends up here too.
  if (Contents == 0) Contents = Topics.begin()->first;
  // Checked only now, because the directive may stand before the topic it names.
  if (!Topics.count(Contents))
    return Fail(Lines.size(), QStringLiteral("the contents topic %1 is missing").arg(Contents));
  if (HowTo != 0 && !Topics.count(HowTo))
    return Fail(Lines.size(), QStringLiteral("the help on help topic %1 is missing").arg(HowTo));
  return true;
}

// The pointer stays valid until the next Load or Parse, which clears the map.
const HelpTopic* HelpDocument::Topic(int Number) const {
  const auto It = Topics.find(Number);
  return It == Topics.end() ? nullptr : &It->second;
}

QList<int> HelpDocument::TopicNumbers() const {
  QList<int> Numbers;
  for (const auto& [Number, T] : Topics) Numbers << Number;
  return Numbers;
}

QStringList HelpDocument::Keywords() const {
  QStringList All;
  for (const auto& [Number, T] : Topics) {
    for (const QString& K : T.Keywords) {
      // Where topics spell a keyword with different case, the spelling of the lowest topic number
      // is kept.
      if (!All.contains(K, Qt::CaseInsensitive)) All << K;
    }
  }
  std::sort(All.begin(), All.end(), LessNoCase);
  return All;
}

QList<int> HelpDocument::TopicsFor(const QString& Keyword) const {
  QList<int> Found;
  const QString Wanted = Keyword.simplified();
  for (const auto& [Number, T] : Topics) {
    if (T.Keywords.contains(Wanted, Qt::CaseInsensitive)) Found << Number;
  }
  return Found;
}

// With "balloon", "interest" and "term", typing "in" gives "interest" as a prefix match, "c" gives
// "interest" as the next in order, and "z" gives an empty string.
QString HelpDocument::ClosestKeyword(const QString& Partial) const {
  const QString Wanted = Partial.simplified();
  const QStringList All = Keywords();
  if (Wanted.isEmpty()) return All.isEmpty() ? QString() : All.first();
  for (const QString& K : All) {
    if (K.startsWith(Wanted, Qt::CaseInsensitive)) return K;
  }
  for (const QString& K : All) {
    if (QString::compare(K, Wanted, Qt::CaseInsensitive) > 0) return K;
  }
  return QString();
}

}  // namespace quorbel
