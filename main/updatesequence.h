// What the update check keeps between runs: the highest sequence number of an update
// information page it has taken, in Vemtar.ini, section "Update", key "Sequence", beside
// the last values.
#pragma once

#include <QString>

namespace quorbel {

// From the file the last values are read from; 0 when it holds none, or none that is a
// whole number from 1 to 18 digits. Never throws.
qint64 ReadUpdateSequence(const QString& AppDir);

// Into the file the last values are saved to, keeping every other line. When that file
// does not exist yet but the values are read from another one (a read-only copy's, on the
// first run), it starts as that one, as the values would be carried over at close.
// False when it could not be written. Never throws.
bool SaveUpdateSequence(const QString& AppDir, qint64 Sequence);

}  // namespace quorbel
