/*
 * Loads Qt's base translation for a locale and installs it on the application, which owns the
 * translator.
 */
#include "app/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace quorbel {

bool InstallQtTranslations(QCoreApplication& App, const QLocale& Locale) {
  // The C locale names no language.
  if (Locale.language() == QLocale::C) return false;
  auto* Translator = new QTranslator(&App);
  if (!Translator->load(Locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    // App would otherwise keep the empty translator as its child until exit.
    delete Translator;
    return false;
  }
  return QCoreApplication::installTranslator(Translator);
}

}  // namespace quorbel
