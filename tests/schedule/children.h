// What the schedule tests share: the checked mortgage, finding a window's controls and
// typing into them.
#pragma once

#include <QCoreApplication>
#include <QLineEdit>
#include <QString>
#include <QTest>
#include <QWidget>

#include "engine/modes.h"

namespace quorbel::testing {

// 100,000.00 at 8.75 % for 360 months paying 786.70: the figures worked out by hand.
inline const LoanCase kMortgage{100000, 8.75, 786.70, 360};

// The control of W by its object name; a warning names one that is missing.
template <typename T>
T* Child(const QWidget* W, const char* Name) {
  T* C = W->findChild<T*>(QString::fromLatin1(Name));
  if (!C) qWarning("no control %s", Name);
  return C;
}

// Types Text into Edit as a user does, replacing what it held, and leaves it with Tab
// unless Leave is false.
inline void Type(QLineEdit* Edit, const QString& Text, bool Leave = true) {
  Edit->setFocus();
  Edit->selectAll();
  QTest::keyClicks(Edit, Text);
  if (Leave) QTest::keyClick(Edit, Qt::Key_Tab);
  QCoreApplication::processEvents();
}

}  // namespace quorbel::testing
