// Saving a file whole: the settings file and every document the program writes. The new
// contents take the old file's place only once they are complete on disk, so a crash, a
// full disk or a quota leaves the previous file as it was, and a file shared with others
// stays theirs (QSaveFile gives the new file to whoever saves it).
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

namespace quorbel {

// Writes Contents to a temporary file in the folder of the file and puts it in place of
// the file only once it is complete, synced and closed without an error. The existing
// file keeps its permissions, owner and group; where a new file could not be given them
// (a file shared by a group), or the folder takes no new file, the existing file is
// written in place instead, after its room is reserved. With KeepOldAs, the existing file
// is first kept under that name (which must not exist). Leftovers of our own saves that
// were killed are removed first.
//
// Symbolic links on the way are followed only where the user or root owns them (another
// user may plant one in a shared folder); the file saved is the one they lead to, in its
// own folder, and the links stay as they are. A link of anyone else's is refused before
// anything is written.
//
// Returns an empty text when saved, else why not in words a user can read (the system's
// reason, such as "No space left on device"), leaving no temporary file behind. Never
// throws.
QString SaveFile(const QString& Path, const QByteArray& Contents, const QString& KeepOldAs = QString());

// For tests: called by SaveFile once the new contents are written and before they replace
// the file (or, in place, before they are written). Returning false abandons the save at
// that point. An empty function removes the hook.
void SetSaveBeforeReplaceHook(std::function<bool()> Hook);

}  // namespace quorbel
