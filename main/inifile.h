// A small initialization-file editor. It reads and rewrites single keys and keeps every
// other byte of the file as it was (comments, blank lines, other sections and keys, the
// spelling of names, line endings), which a settings class that re-serialises the whole
// file cannot promise. The file is read with LoadIniFile and saved whole with SaveFile
// (files/filesaver.h).
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace quorbel {

// The file held as its lines. Section and key names match without regard to case; the
// first section of a name and, inside it, the first key of a name are the ones used.
class TIniFile {
 public:
  TIniFile() = default;
  // Any bytes; lines end in "\n", "\r\n" or nothing (the last one). Names and values are
  // taken as UTF-8, bytes that are not UTF-8 as Latin-1, so no file is refused here.
  explicit TIniFile(const QByteArray& Contents);

  // The value of Key in Section with the blanks around it removed; nothing when the
  // section or the key is missing. A key with an empty value gives an empty text.
  std::optional<QString> ReadString(const QString& Section, const QString& Key) const;

  // Rewrites the value of an existing key in place, else adds the key at the end of its
  // section (after the section's last key), else adds the section at the end of the file.
  void WriteString(const QString& Section, const QString& Key, const QString& Value);

  QByteArray Contents() const;

 private:
  struct IniLine {
    QByteArray Text;  // without its line end
    QByteArray End;   // "\n", "\r\n" or empty for a last line without one
  };
  struct IniSpan {
    int Header = -1;   // line of the section header
    int LastKey = -1;  // line after which a new key goes
  };

  std::optional<IniSpan> FindSection(const QString& Section) const;
  int FindKey(const IniSpan& Span, const QString& Key) const;
  int SectionEnd(int Header) const;
  void EndLine(int Index);

  std::vector<IniLine> Lines;
  QByteArray NewLine = "\n";  // the file's own line end, used for lines we add
};

// How reading a file from disk went.
enum class IniLoad {
  Ok,          // read; Contents holds the file
  Missing,     // no such file
  Unreadable,  // exists but is not a regular file or could not be opened or read
  TooLarge,    // larger than IniFileMaxSize
  NotText,     // holds NUL bytes (a binary or UTF-16 file)
};

// No settings file of ours comes near this; anything larger is not one.
inline constexpr qint64 IniFileMaxSize = 1024 * 1024;

struct IniFileRead {
  IniLoad Status = IniLoad::Missing;
  QByteArray Contents;
};

// Reads the whole file without ever blocking on a pipe or device. Never throws.
IniFileRead LoadIniFile(const QString& Path);

// The entry of Folder whose name equals Name without regard to case ("VEMTAR.INI" for
// "Vemtar.ini"); Name itself when it exists under exactly that spelling or when none does.
QString FindFileNoCase(const QString& Folder, const QString& Name);

}  // namespace quorbel
