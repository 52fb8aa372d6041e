// Where the program's files are. A copy in a folder of its own (the build folder, a
// portable copy) keeps them beside the executable. An installed copy (one whose help file
// is in the install's data folder, ../share/quorbel/) keeps its last values in the user's
// configuration folder ($XDG_CONFIG_HOME/quorbel/Vemtar.ini, ~/.config/quorbel/ by
// default), also when run by root, who could write beside it.
#pragma once

#include <QString>

namespace quorbel {

// The folder "Vemtar.ini" is written to, ending in "/": for a copy that is not installed,
// AppDir when a save there can succeed (the file there can be written, or there is none and
// the folder can) or when AppDir is not a folder at all (nothing to move away from; the save
// reports the failure); otherwise the user's configuration folder, created here when missing.
// "Can be written" is asked of the system (access(2)), so root may write anywhere.
QString LastValuesSaveFolder(const QString& AppDir);

// The folder "Vemtar.ini" is read from: where it is saved, except when that is the
// configuration folder and it holds no file yet while AppDir does: the values kept
// beside a read-only copy are carried over on the first run.
QString LastValuesReadFolder(const QString& AppDir);

// $XDG_CONFIG_HOME/quorbel/ (through QStandardPaths), ending in "/".
QString UserConfigFolder();

// The help file "vemtar.hlp": beside the executable, else in the install's data folder
// next to it (../share/quorbel/), else in the standard data folders
// ($XDG_DATA_HOME, $XDG_DATA_DIRS + quorbel/). When there is none, the path beside the
// executable, so the help viewer names the file it expected.
QString FindHelpFile(const QString& AppDir);

}  // namespace quorbel
