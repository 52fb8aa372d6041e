// Run by the build: draws the splash window's picture for each scale the program ships,
// with the program's own drawing code, into FOLDER. The build's fonts are the ones the
// package depends on; where the splash's font is not installed, the picture would show
// another font than the program draws with, so the files are left empty and the program
// draws the picture at run time instead.
//
//   render_splash FOLDER   (with QT_QPA_PLATFORM=offscreen: no display is needed)
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QGuiApplication>
#include <QImage>
#include <cstdio>

#include "app/splashpicture.h"

namespace {

// Writes Bytes to Path unless it already holds them, so an unchanged picture does not
// make the program build again.
bool WriteIfChanged(const QString& Path, const QByteArray& Bytes) {
  QFile Old(Path);
  if (Old.open(QIODevice::ReadOnly) && Old.readAll() == Bytes) return true;
  Old.close();
  QFile File(Path);
  return File.open(QIODevice::WriteOnly) && File.write(Bytes) == Bytes.size() && File.flush();
}

// The build runs the tool without a session: Qt's remark that it has no runtime folder is
// no news there.
void Messages(QtMsgType Type, const QMessageLogContext& Context, const QString& Text) {
  if (Text.contains(QLatin1String("XDG_RUNTIME_DIR"))) return;
  std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(Type, Context, Text)));
}

}  // namespace

int main(int argc, char* argv[]) {
  using namespace quorbel;
  qInstallMessageHandler(Messages);
  QGuiApplication App(argc, argv);
  const QStringList Arguments = App.arguments();
  if (Arguments.size() != 2) {
    std::fputs("usage: render_splash FOLDER\n", stderr);
    return 2;
  }
  const QDir Folder(Arguments[1]);
  const QString Family = QStringLiteral("Liberation Sans");
  QFont Bold(Family);
  Bold.setBold(true);
  const bool FontThere = QFontInfo(QFont(Family)).family() == Family && QFontInfo(Bold).family() == Family;
  if (!FontThere)
    std::fprintf(stderr,
                 "render_splash: warning: %s is not installed (fonts-liberation): the program will draw "
                 "its splash picture at run time\n",
                 qPrintable(Family));
  for (const qreal Scale : {1.0, 2.0}) {
    QByteArray Bytes;
    if (FontThere) {
      // Opaque: saved as RGB, read back as the screen's own format.
      const QImage Image = DrawSplashPicture(Scale).toImage().convertToFormat(QImage::Format_RGB32);
      QBuffer Buffer(&Bytes);
      Buffer.open(QIODevice::WriteOnly);
      if (!Image.save(&Buffer, "png")) {
        std::fputs("render_splash: cannot make the picture\n", stderr);
        return 1;
      }
    }
    const QString Path = Folder.filePath(SplashPictureFile(Scale));
    if (!WriteIfChanged(Path, Bytes)) {
      std::fprintf(stderr, "render_splash: cannot write %s\n", qPrintable(Path));
      return 1;
    }
  }
  return 0;
}
