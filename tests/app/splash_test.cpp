// The splash window shows the picture the build drew, which is the picture the program
// draws, pixel for pixel; start-up shows it without the font system.
#include "app/splash.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

#include "app/splashpicture.h"
#include "tests/common/mapped.h"

using namespace quorbel;
using quorbel::testing::Mapped;

namespace {

QImage Opaque(const QPixmap& Pix) { return Pix.toImage().convertToFormat(QImage::Format_RGB32); }

}  // namespace

class SplashTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs first, before anything in this process has used a font.
  void showsWithoutTheFontSystem() {
    TSplashScreen Splash;
    Splash.show();
    QVERIFY(QTest::qWaitForWindowExposed(&Splash));
    QCOMPARE(Splash.grab().size(), QSize(313, 175));
    const auto* Image = Splash.findChild<QLabel*>(QStringLiteral("Image1"));
    QVERIFY(Image);
    QCOMPARE(Image->pixmap().size(), kSplashPictureSize);
    QCOMPARE(Mapped(QStringLiteral("fontconfig")).filter(QStringLiteral(".cache")).size(), 0);
    QCOMPARE(Mapped(QStringLiteral(".ttf")), QStringList());
  }

  void drawnPictureIsTheDrawing_data() {
    QTest::addColumn<qreal>("Scale");
    QTest::newRow("1x") << 1.0;
    QTest::newRow("2x") << 2.0;
  }
  void drawnPictureIsTheDrawing() {
    QFETCH(qreal, Scale);
    const QPixmap Drawn = DrawnSplashPicture(Scale);
    QVERIFY2(!Drawn.isNull(), "the build drew no picture for this scale");
    QCOMPARE(Drawn.devicePixelRatio(), Scale);
    QCOMPARE(Drawn.deviceIndependentSize(), QSizeF(kSplashPictureSize));
    const QImage Now = Opaque(DrawSplashPicture(Scale));
    QVERIFY(Opaque(Drawn) == Now);
  }

  // Another scale has no picture of the build's: the program draws it, sharp at its scale.
  void otherScalesAreDrawnAtRunTime() {
    QVERIFY(DrawnSplashPicture(1.5).isNull());
    QVERIFY(SplashPictureFile(1.5).isEmpty());
    const QPixmap Pix = DrawSplashPicture(1.5);
    QCOMPARE(Pix.size(), QSize(450, 243));
    QCOMPARE(Pix.devicePixelRatio(), 1.5);
  }
};

QTEST_MAIN(SplashTest)
#include "splash_test.moc"
