// The loan files opened or saved last, for the File menu's "Open Recent": in Vemtar.ini,
// section "RecentFiles", keys "File1" (the latest) to "File8", beside the last values.
#pragma once

#include <QString>
#include <QStringList>

namespace quorbel {

inline constexpr int kRecentFiles = 8;

// Path first, once, and at most kRecentFiles in all.
QStringList WithRecentFile(QStringList Files, const QString& Path);

// From the file the last values are read from; none where it holds none. Never throws.
QStringList ReadRecentFiles(const QString& AppDir);

// Into the file the last values are saved to, keeping every other line (a key with no
// file left is written empty). False when it could not be written. Never throws.
bool SaveRecentFiles(const QString& AppDir, const QStringList& Files);

// A path as the file holds it: '%', control characters and blanks at either end as %XX,
// so that a name survives a file of lines whose values are trimmed; and back.
QString RecentFileText(const QString& Path);
QString RecentFileOfText(const QString& Text);

}  // namespace quorbel
