// What this process has loaded: for tests that a step leaves libraries and plugins unloaded.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

namespace quorbel::testing {

// The files mapped into this process whose path contains Part.
inline QStringList Mapped(const QString& Part) {
  QFile Maps(QStringLiteral("/proc/self/maps"));
  if (!Maps.open(QIODevice::ReadOnly)) return {};
  QStringList Found;
  for (const QByteArray& Line : Maps.readAll().split('\n'))
    if (Line.contains(Part.toLatin1())) Found << QString::fromLatin1(Line.mid(Line.lastIndexOf(' ') + 1));
  Found.removeDuplicates();
  return Found;
}

}  // namespace quorbel::testing
