// Qt's own buttons and dialogs speak the user's language; this program runs in a German
// environment (set before the application object reads it).
#include "app/translations.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <cstdlib>

using namespace quorbel;

// Checks the labels of Qt's standard buttons before and after InstallQtTranslations takes effect
// on the running application. The order matters: the English label has to be checked first, while
// no German translation is installed. The locale comes from main, which sets the environment and
// then builds the application.
class TranslationsTest : public QObject {
  Q_OBJECT

 private slots:
  void standardButtonsFollowTheLocale();
};

void TranslationsTest::standardButtonsFollowTheLocale() {
  const QString File = QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_de.qm");
  if (!QFileInfo::exists(File)) QSKIP("Qt's German translation is not installed (qt6-translations-l10n)");

  // The C locale asks for nothing.
  QVERIFY(!InstallQtTranslations(*qApp, QLocale::c()));
  QCOMPARE(QDialogButtonBox(QDialogButtonBox::Cancel).button(QDialogButtonBox::Cancel)->text(),
           QStringLiteral("Cancel"));

  // Checks the premise first, so that an environment that was not taken up fails here and not as a
  // wrong label below.
  QCOMPARE(QLocale::system().name(), QStringLiteral("de_DE"));
  QVERIFY(InstallQtTranslations(*qApp));
  QCOMPARE(QDialogButtonBox(QDialogButtonBox::Cancel).button(QDialogButtonBox::Cancel)->text(),
           QStringLiteral("Abbrechen"));
  QMessageBox Box(QMessageBox::Question, QStringLiteral("Quorbel"), QStringLiteral("?"),
                  QMessageBox::Yes | QMessageBox::No);
  // The ampersand belongs to the text: it marks the shortcut letter.
  QCOMPARE(Box.button(QMessageBox::Yes)->text(), QStringLiteral("&Ja"));
  QCOMPARE(Box.button(QMessageBox::No)->text(), QStringLiteral("&Nein"));
}

int main(int Argc, char** Argv) {
  setenv("LC_ALL", "de_DE.UTF-8", 1);
  setenv("LANG", "de_DE.UTF-8", 1);
  // LANGUAGE takes precedence over LC_ALL and LANG in the choice of interface languages, so an
  // inherited list could override German.
  unsetenv("LANGUAGE");
  QApplication App(Argc, Argv);
  TranslationsTest Test;
  return QTest::qExec(&Test, Argc, Argv);
}

#include "translations_test.moc"
