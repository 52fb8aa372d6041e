// The program's picture files and the icons made from them.
#include <QApplication>
#include <QDirIterator>
#include <QImageReader>
#include <QTest>

#include "tests/common/mapped.h"
#include "widgets/picturebutton.h"

using namespace quorbel;
using testing::Mapped;

namespace {

QImage ReadFile(const QString& Path) {
  // Naming the format and switching detection off means that a file which isn't PNG gives a null
  // image, even if another reader could open it.
  QImageReader Reader(Path, "png");
  Reader.setAutoDetectImageFormat(false);
  return Reader.read();
}

// The pixels alone, whatever the format and scale they came with.
QImage PlainPixels(const QImage& Image) {
  // QCOMPARE on images also fails when only the format or the device pixel ratio differs, so both
  // are levelled here.
  QImage Plain = Image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  Plain.setDevicePixelRatio(1);
  return Plain;
}

}  // namespace

// Qt Test runs the private slots in the order they are declared, all in one process, so a new test
// belongs below the first one.
class PictureTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs first, before anything else in this process could have loaded a plugin.
  void picturesLoadWithoutImagePlugins() {
    for (ToolbarPicture Kind :
         {ToolbarPicture::Print, ToolbarPicture::PrinterSetup, ToolbarPicture::Disclaimer,
          ToolbarPicture::Update, ToolbarPicture::Help, ToolbarPicture::Exit})
      for (qreal Ratio : {1.0, 1.5, 2.0}) {
        const QIcon Icon = PictureIcon(Kind);
        QVERIFY(!Icon.pixmap(QSize(20, 20), Ratio).isNull());
        QVERIFY(!Icon.pixmap(QSize(20, 20), Ratio, QIcon::Disabled).isNull());
      }
    for (int Size : {16, 48, 64}) QVERIFY(!ApplicationIcon().pixmap(QSize(Size, Size), 2.0).isNull());
    // These checks stand after the loops because the pixmaps must have been asked for by then; a
    // plugin needed for one of them would be mapped now.
    QCOMPARE(Mapped(QStringLiteral("/imageformats/")), QStringList());
    QCOMPARE(Mapped(QStringLiteral("/iconengines/")), QStringList());
    QCOMPARE(Mapped(QStringLiteral("libQt6Svg")), QStringList());
  }

  void everyPictureHasItsDenserFiles() {
    QDirIterator Files(QStringLiteral(":/pictures"), {QStringLiteral("*.png")}, QDir::Files,
                       QDirIterator::Subdirectories);
    QStringList Bases, Variants;
    while (Files.hasNext()) {
      const QString Path = Files.next();
      (Path.contains(QLatin1Char('@')) ? Variants : Bases) << Path;
    }
    // With no files found, the loop below would check nothing and pass.
    QVERIFY(Bases.size() > 1);
    for (const QString& Base : Bases) {
      const QImage One = ReadFile(Base);
      QVERIFY2(!One.isNull(), qPrintable(Base));
      for (const auto& [Suffix, Ratio] : {std::pair{"@1.5x", 1.5}, std::pair{"@2x", 2.0}}) {
        const QString Path = QString(Base).insert(Base.size() - 4, QLatin1String(Suffix));
        const QImage Dense = ReadFile(Path);
        QVERIFY2(!Dense.isNull(), qPrintable(Path));
        QCOMPARE(Dense.size(), One.size() * Ratio);
        // Each variant that belongs to a base is struck off, so what remains at the end has none.
        Variants.removeOne(Path);
      }
    }
    // A variant without its scale-1 picture would never be shown.
    QCOMPARE(Variants, QStringList());
  }

  void iconPicksTheFileForTheScreen_data() {
    QTest::addColumn<qreal>("Ratio");
    QTest::addColumn<QString>("File");
    QTest::addColumn<int>("Pixels");
    QTest::newRow("1") << 1.0 << "print.png" << 20;
    // No file name, so only the size is checked: 20 * 1.25 = 25 pixels.
    QTest::newRow("1.25") << 1.25 << "" << 25;
    QTest::newRow("1.5") << 1.5 << "print@1.5x.png" << 30;
    QTest::newRow("2") << 2.0 << "print@2x.png" << 40;
    // Past the densest file the pixmap isn't enlarged to 60 pixels. It stays at 40 and must carry
    // a ratio of 2, not 3, to still measure 20 by 20 in the window.
    QTest::newRow("3") << 3.0 << "print@2x.png" << 40;
  }

  void iconPicksTheFileForTheScreen() {
    QFETCH(qreal, Ratio);
    QFETCH(QString, File);
    QFETCH(int, Pixels);
    TPictureButton Button(ToolbarPicture::Print);
    const QPixmap Pix = Button.icon().pixmap(Button.iconSize(), Ratio);
    QCOMPARE(Pix.size(), QSize(Pixels, Pixels));
    // Whatever the scale, the picture covers the same part of the window.
    QCOMPARE(Pix.deviceIndependentSize(), QSizeF(Button.iconSize()));
    // A scale with a file of its own shows that file as it is, not another one resampled.
    if (!File.isEmpty())
      QCOMPARE(PlainPixels(Pix.toImage()),
               PlainPixels(ReadFile(QStringLiteral(":/pictures/toolbar/") + File)));
  }

  void disabledPictureLooksDisabled() {
    const QIcon Icon = PictureIcon(ToolbarPicture::Help);
    const QImage Normal = Icon.pixmap(QSize(20, 20), 2.0).toImage();
    const QImage Disabled = Icon.pixmap(QSize(20, 20), 2.0, QIcon::Disabled).toImage();
    // Images of different sizes are unequal anyway, so without this the next check could pass for
    // the wrong reason.
    QCOMPARE(Disabled.size(), Normal.size());
    QVERIFY(Disabled != Normal);
  }

  void missingPictureIsNull() {
    // Shows that a picture which exists gives an icon, so the null below comes from the unknown
    // name.
    QVERIFY(!PictureIcon(ToolbarPicture::Exit).isNull());
    QVERIFY(PictureIcon(QStringLiteral("toolbar/no-such-picture"), QSize(20, 20)).isNull());
  }
};

QTEST_MAIN(PictureTest)
#include "picture_test.moc"
