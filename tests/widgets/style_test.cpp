// The application's style draws group boxes as the style it stands for, pixel for pixel,
// without the image plugins that the style's own way of reading its frame picture loads.
#include <QApplication>
#include <QGroupBox>
#include <QStyleFactory>
#include <QTest>
#include <memory>
#include <set>

#include "tests/common/mapped.h"
#include "tests/common/palettes.h"
#include "widgets/deferredicons.h"

using namespace quorbel;

namespace {

struct BoxCase {
  const char* Name;
  const char* Title;
  bool Checkable;
  bool Flat;
};

// With and without a title and a check box: the frame starts below the title, at the top
// when there is neither.
const BoxCase Boxes[] = {
    {"titled", "Increment", false, false},    {"untitled", "", false, false},
    {"untitled, checkable", "", true, false}, {"titled, checkable", "Extras", true, false},
    {"flat", "Totals", false, true},
};

QImage Paint(QStyle* Style, const BoxCase& Case, const QPalette& Colours) {
  QGroupBox Box(QString::fromLatin1(Case.Title));
  Box.setStyle(Style);
  Box.setPalette(Colours);
  Box.setCheckable(Case.Checkable);
  Box.setFlat(Case.Flat);
  Box.resize(170, 96);
  QImage Image(Box.size(), QImage::Format_ARGB32_Premultiplied);
  Image.fill(Qt::transparent);
  Box.render(&Image);
  return Image;
}

}  // namespace

class StyleTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs first, before anything in this process could have loaded a plugin.
  void groupBoxesLoadNoImagePlugin() {
    TDeferredIconStyle Ours(QStringLiteral("fusion"));
    for (const BoxCase& Case : Boxes) {
      const QImage Image = Paint(&Ours, Case, QApplication::palette());
      // Something was drawn: the frame, at least.
      std::set<QRgb> Colours;
      for (int Y = 0; Y < Image.height(); ++Y)
        for (int X = 0; X < Image.width(); ++X) Colours.insert(Image.pixel(X, Y));
      QVERIFY2(Colours.size() > 2, Case.Name);
    }
    QCOMPARE(testing::Mapped(QStringLiteral("/imageformats/")), QStringList());
    QCOMPARE(testing::Mapped(QStringLiteral("libQt6Svg")), QStringList());
    QCOMPARE(testing::Mapped(QStringLiteral("libjpeg")), QStringList());
  }

  void groupBoxesDrawAsTheBaseStyle() {
    TDeferredIconStyle Ours(QStringLiteral("fusion"));
    const std::unique_ptr<QStyle> Base(QStyleFactory::create(QStringLiteral("fusion")));
    for (const QPalette& Colours : {QApplication::palette(), testing::DarkPalette()})
      for (const BoxCase& Case : Boxes)
        QVERIFY2(Paint(&Ours, Case, Colours) == Paint(Base.get(), Case, Colours), Case.Name);
  }
};

QTEST_MAIN(StyleTest)
#include "style_test.moc"
