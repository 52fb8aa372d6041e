// Qt's own texts (standard buttons, file, print and colour dialogs) in the user's
// language, from the translations of Qt itself (qtbase_<language>.qm, Debian's
// qt6-translations-l10n). The program's own texts are not translated.
#pragma once

#include <QLocale>

class QCoreApplication;

namespace quorbel {

// Installs the translation that fits Locale best (its languages in the user's order of
// preference); false when Qt has none for it.
bool InstallQtTranslations(QCoreApplication& App, const QLocale& Locale = QLocale::system());

}  // namespace quorbel
