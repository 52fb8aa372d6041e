// The application's style draws group boxes as the style it stands for, pixel for pixel,
// without the image plugins that the style's own way of reading its frame picture loads,
// and line edits' panels as that style does, copied or not.
#include <QApplication>
#include <QGroupBox>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>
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

// A line edit's panel drawn by Style into Image at Rect, in State, over what Image holds,
// with the painter clipped to Clip if it is valid.
void PaintPanel(QStyle* Style, QImage& Image, const QRect& Rect, QStyle::State State, const QPalette& Colours,
                const QRect& Clip = QRect()) {
  QStyleOptionFrame Panel;
  Panel.rect = Rect;
  Panel.state = State;
  Panel.palette = Colours;
  Panel.lineWidth = 2;
  QPainter P(&Image);
  if (Clip.isValid()) P.setClipRect(Clip);
  Style->drawPrimitive(QStyle::PE_PanelLineEdit, &Panel, &P);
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

  // The panel drawn again over the same pixels comes from the copy; every step is compared
  // with the base style's own drawing of the same panel over the same image.
  void lineEditPanelsDrawAsTheBaseStyle() {
    TDeferredIconStyle Ours(QStringLiteral("fusion"));
    const std::unique_ptr<QStyle> Base(QStyleFactory::create(QStringLiteral("fusion")));
    const QStyle::State Enabled = QStyle::State_Enabled | QStyle::State_Sunken;
    struct Step {
      const char* Name;
      QRect Rect;
      QStyle::State State;
      QColor Under;  // the backdrop, before the panel
      QRect Clip;
    };
    const Step Steps[] = {
        {"first", {10, 8, 96, 21}, Enabled, QColor(239, 239, 239), {}},
        {"again", {10, 8, 96, 21}, Enabled, QColor(239, 239, 239), {}},
        {"focused", {10, 8, 96, 21}, Enabled | QStyle::State_HasFocus, QColor(239, 239, 239), {}},
        {"focused again", {10, 8, 96, 21}, Enabled | QStyle::State_HasFocus, QColor(239, 239, 239), {}},
        {"unfocused again", {10, 8, 96, 21}, Enabled, QColor(239, 239, 239), {}},
        {"disabled", {10, 8, 96, 21}, QStyle::State_Sunken, QColor(239, 239, 239), {}},
        {"another backdrop", {10, 8, 96, 21}, Enabled, QColor(200, 40, 40), {}},
        {"elsewhere", {31, 40, 96, 21}, Enabled, QColor(239, 239, 239), {}},
        {"wider", {10, 8, 120, 21}, Enabled, QColor(239, 239, 239), {}},
        {"clipped", {10, 8, 96, 21}, Enabled, QColor(239, 239, 239), {0, 0, 60, 20}},
        {"whole after clipped", {10, 8, 96, 21}, Enabled, QColor(239, 239, 239), {}},
    };
    for (const QPalette& Colours : {QApplication::palette(), testing::DarkPalette()})
      for (const QImage::Format Format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
        QImage Mine(160, 72, Format), Theirs(160, 72, Format);
        for (const Step& S : Steps) {
          // Each over its own backdrop.
          Mine.fill(S.Under);
          Theirs.fill(S.Under);
          PaintPanel(&Ours, Mine, S.Rect, S.State, Colours, S.Clip);
          PaintPanel(Base.get(), Theirs, S.Rect, S.State, Colours, S.Clip);
          QVERIFY2(Mine == Theirs, S.Name);
        }
      }
  }
};

QTEST_MAIN(StyleTest)
#include "style_test.moc"
