// The program's help file.
//
// Format of "vemtar.hlp": UTF-8 text, read line by line.
//   ; text            a comment line (only at the start of a line)
//   .title Text       the help window's caption
//   .contents N       the topic that Contents shows (default: the first topic)
//   .howto N          the topic that How to Use Help shows (default: none)
//   .topic N Title    starts topic number N (a whole number from 1) with its title
//   .keywords a; b    index keywords of the current topic, separated by ";"; may repeat
//   anything else     a line of the current topic's body, in the HTML that QTextBrowser
//                     shows; a link to another topic is written <a href="topic:N">
// A topic number may occur only once. Lines before the first .topic other than
// directives and comments must be blank.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <map>

namespace quorbel {

struct HelpTopic {
  int Number = 0;
  QString Title;
  QStringList Keywords;
  QString Body;
};

class HelpDocument {
 public:
  // Reads the file; on failure the file stays empty and Error() says why.
  bool Load(const QString& Path);
  bool Parse(const QString& Text);

  bool IsLoaded() const { return !Topics.empty(); }
  QString Path() const { return FilePath; }
  QString Error() const { return LastError; }
  QString Title() const { return Caption; }
  int ContentsTopic() const { return Contents; }
  int HowToTopic() const { return HowTo; }

  const HelpTopic* Topic(int Number) const;
  QList<int> TopicNumbers() const;
  // Every keyword of the index, sorted without regard to case, each once.
  QStringList Keywords() const;
  // The topics whose keywords include Keyword (compared without regard to case), in order.
  QList<int> TopicsFor(const QString& Keyword) const;
  // The first keyword of the index that starts with Partial (no regard to case), or the
  // first keyword that follows it in the index order; empty when none does.
  QString ClosestKeyword(const QString& Partial) const;

 private:
  void Clear();

  std::map<int, HelpTopic> Topics;
  QString FilePath;
  QString LastError;
  QString Caption;
  int Contents = 0;
  int HowTo = 0;
};

}  // namespace quorbel
