// The files an update is written to: the one under the name the user chose, and the copy
// that is handed to the desktop to be opened.
#pragma once

#include <QByteArray>
#include <QString>

namespace quorbel {

// Takes the bytes of a download as they arrive.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // False on a failure, which Error() then describes.
  virtual bool Write(const char* Data, qint64 Size) = 0;
  virtual QString Error() const = 0;
};

// A file written beside Path under a temporary name that takes Path's place only when
// committed, so unchecked bytes never stand under the chosen name and a failure leaves
// what was there as it was. The name itself is replaced, never followed: a symbolic link
// at Path is replaced by the file, and what it points to is left alone. Failures are told
// with the system's reason ("could not write <Path>: No space left on device").
class ReplacingFile : public ByteSink {
 public:
  explicit ReplacingFile(const QString& Path);
  ~ReplacingFile() override;
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  bool Open();
  bool Write(const char* Data, qint64 Size) override;
  // Syncs, closes and renames the file into place.
  bool Commit();
  // Removes the temporary file; nothing under Path changes.
  void Discard();
  QString Error() const override { return FError; }

 private:
  bool Failed(int Errno);
  const QString FPath;
  QByteArray FTemporary;
  int FFile = -1;
  QString FError;
};

// What an entry at Path is, without following a link there.
struct EntryAtPath {
  bool Exists = false;
  bool IsLink = false;
  QString LinkTarget;  // absolute, as the link resolves; empty unless IsLink
};
EntryAtPath EntryAt(const QString& Path);

// A copy of a checked update that only the user can reach, for the desktop's opener,
// which reads it later in a process of its own: the copy lives in a folder made afresh
// for it with mode 0700 (in $XDG_RUNTIME_DIR when there is one, else the temporary
// folder), is checked there after it is written, and keeps the original's file name, by
// which the opener picks a program.
class PrivateCopy {
 public:
  PrivateCopy() = default;
  ~PrivateCopy() = default;
  PrivateCopy(PrivateCopy&&) = default;
  PrivateCopy& operator=(PrivateCopy&&) = default;

  // Copies From and checks that the copy has Size bytes with the SHA-256 Sha256Hex. False,
  // with Why set and nothing left behind, on any failure; Why is empty when the copy was
  // made but is not the checked file (From has changed since it was checked).
  bool Make(const QString& From, qint64 Size, const QByteArray& Sha256Hex, QString& Why);
  QString Path() const { return FPath; }
  // Removes the copy and its folder.
  void Remove();

  // Removes the copies earlier runs handed over, which their openers are done with by now.
  static void RemoveEarlierCopies();

 private:
  QString FFolder, FPath;
};

}  // namespace quorbel
