// The grid paints its cells from pictures kept between paints. What the window shows
// must be, pixel for pixel, the grid painted afresh with every text laid out anew, after
// recalculations, mode changes and clicks alike.
#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "main/frmmain.h"
#include "widgets/msgpresenter.h"
#include "widgets/radiogroup.h"
#include "widgets/stringaligngrid.h"

using namespace quorbel;

class GridPaintTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void shownPixelsAreTheDirectPaint();
  void textsExactlyAsWideAsTheirCellStayWhole();

 private:
  // The grid as the window's backing store holds it, once every pending paint is done.
  QImage Shown() const;
  // What the window shows of the whole grid, frame included.
  QImage ShownWhole() const;
  // The cells and lines painted directly from what the grid holds.
  QImage Direct() const;
  // The cells' area that the window shows: the status bar covers the lowest lines.
  QRect Visible() const { return Grid->visibleRegion().boundingRect() & Grid->contentsRect(); }
  void TypeInto(const char* Field, const QString& Text);
  void SelectMode(int Index);

  std::unique_ptr<QTemporaryDir> Dir;
  std::unique_ptr<RecordingPresenter> Boxes;
  std::unique_ptr<TfrmMain> W;
  TStringAlignGrid* Grid = nullptr;
};

void GridPaintTest::init() {
  Dir = std::make_unique<QTemporaryDir>();
  Boxes = std::make_unique<RecordingPresenter>();
  W = std::make_unique<TfrmMain>(Dir->path());
  W->show();
  QVERIFY(QTest::qWaitForWindowExposed(W.get()));
  Grid = W->findChild<TStringAlignGrid*>(QStringLiteral("grdSpread"));
  QVERIFY(Grid);
}

void GridPaintTest::cleanup() {
  W.reset();
  Boxes.reset();
  Dir.reset();
}

QImage GridPaintTest::Shown() const {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
  const QRect Area = Visible();
  const QPoint At = Grid->mapTo(W.get(), Area.topLeft());
  return W->screen()
      ->grabWindow(W->winId(), At.x(), At.y(), Area.width(), Area.height())
      .toImage()
      .convertToFormat(QImage::Format_RGB32);
}

QImage GridPaintTest::ShownWhole() const {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
  const QRect Area = Grid->visibleRegion().boundingRect();
  const QPoint At = Grid->mapTo(W.get(), Area.topLeft());
  return W->screen()
      ->grabWindow(W->winId(), At.x(), At.y(), Area.width(), Area.height())
      .toImage()
      .convertToFormat(QImage::Format_RGB32);
}

QImage GridPaintTest::Direct() const {
  QImage Image(Grid->size(), QImage::Format_ARGB32_Premultiplied);
  QPainter P(&Image);
  P.setFont(Grid->font());
  const QPalette& Colours = Grid->palette();
  const QRect Area = Grid->contentsRect();
  P.fillRect(Area, Colours.color(QPalette::Base));
  for (int R = 0; R < Grid->RowCount(); ++R)
    for (int C = 0; C < Grid->ColCount(); ++C) {
      const QRect Cell = Grid->CellRect(C, R);
      P.fillRect(Cell, Grid->EffectiveBackground(C, R));
      if (C < Grid->FixedCols() || R < Grid->FixedRows()) {
        P.setPen(Colours.color(QPalette::Light));
        P.drawLine(Cell.topLeft(), Cell.topRight());
        P.drawLine(Cell.topLeft(), Cell.bottomLeft());
        P.setPen(Colours.color(QPalette::Dark));
        P.drawLine(Cell.bottomLeft(), Cell.bottomRight());
        P.drawLine(Cell.topRight(), Cell.bottomRight());
      }
      P.setPen(Grid->EffectiveTextColor(C, R));
      P.drawText(Cell.adjusted(2, 2, -2, -2), Qt::AlignCenter | Qt::TextSingleLine, Grid->ShownText(C, R));
      // The lines right of and below the cell.
      P.fillRect(QRect(Cell.right() + 1, Cell.top(), 1, Cell.height() + 1), Colours.color(QPalette::Mid));
      P.fillRect(QRect(Cell.left(), Cell.bottom() + 1, Cell.width() + 1, 1), Colours.color(QPalette::Mid));
    }
  if (Grid->hasFocus()) {
    // The keyboard's cell is framed while the grid has the focus.
    QStyleOptionFocusRect Focus;
    Focus.initFrom(Grid);
    Focus.rect = Grid->CellRect(Grid->CurrentCol(), Grid->CurrentRow()).adjusted(1, 1, -1, -1);
    Focus.backgroundColor = Grid->EffectiveBackground(Grid->CurrentCol(), Grid->CurrentRow());
    Grid->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &Focus, &P, Grid);
  }
  return Image.copy(Visible()).convertToFormat(QImage::Format_RGB32);
}

void GridPaintTest::TypeInto(const char* Field, const QString& Text) {
  auto* Edit = W->findChild<QLineEdit*>(QString::fromLatin1(Field));
  QVERIFY(Edit);
  Edit->setFocus(Qt::OtherFocusReason);
  Edit->selectAll();
  QTest::keyClicks(Edit, Text);
  QTest::keyClick(Edit, Qt::Key_Tab);
}

void GridPaintTest::SelectMode(int Index) {
  auto* Group = W->findChild<TRadioGroup*>(QStringLiteral("rgCalculate"));
  QVERIFY(Group);
  const QList<QRadioButton*> Items = Group->findChildren<QRadioButton*>();
  QVERIFY(Index < Items.size());
  QTest::mouseClick(Items[Index], Qt::LeftButton);
  QCOMPARE(Group->ItemIndex(), Index);
}

void GridPaintTest::shownPixelsAreTheDirectPaint() {
  QImage Before = Shown();
  QCOMPARE(Before, Direct());
  // Recalculations that change every number, one that changes a few, and one back.
  for (const char* Loan : {"120000", "120500", "100000"}) {
    TypeInto("edtLoan", QString::fromLatin1(Loan));
    const QImage Now = Shown();
    QVERIFY(Now != Before);  // the grid did change
    QCOMPARE(Now, Direct());
    Before = Now;
  }
  // The frame, left alone by those paints, and drawn again when it changes.
  QCOMPARE(ShownWhole(),
           Grid->grab(Grid->visibleRegion().boundingRect()).toImage().convertToFormat(QImage::Format_RGB32));
  Grid->setFrameShadow(QFrame::Raised);
  QCOMPARE(ShownWhole(),
           Grid->grab(Grid->visibleRegion().boundingRect()).toImage().convertToFormat(QImage::Format_RGB32));
  Grid->setFrameShadow(QFrame::Sunken);
  // Every mode: other texts, other headers, the grid reset in between.
  for (int Mode : {1, 2, 3, 0}) {
    SelectMode(Mode);
    QCOMPARE(Shown(), Direct());
  }
  // A click moves the selection and paints the centre in its own colours; the grid has the
  // focus then, so its keyboard cell is framed.
  QTest::mouseClick(Grid, Qt::LeftButton, {}, Grid->CellRect(2, 3).center());
  QCOMPARE(Shown(), Direct());
  // A narrow column: its numbers cut to what fits, up to an ellipsis.
  Grid->SetColWidth(2, 34);
  QVERIFY(Grid->ShownText(2, 3).endsWith(QChar(0x2026)));
  QCOMPARE(Shown(), Direct());
  // A font for all: every picture is made again.
  QFont Larger = Grid->font();
  Larger.setPixelSize(Larger.pixelSize() + 2);
  Grid->setFont(Larger);
  QCOMPARE(Shown(), Direct());
}

void GridPaintTest::textsExactlyAsWideAsTheirCellStayWhole() {
  // A text in a cell exactly as wide as its advance fits and is shown whole; one pixel less
  // and it is cut, as the direct paint cuts it. Money in other conventions too: a glyph that
  // reaches past its advance (the euro sign) must not count.
  const QStringList Texts = {QStringLiteral("$1,234.56"), QStringLiteral("1.234,56 \u20ac"),
                             QStringLiteral("-488,19 \u20ac"), QStringLiteral("12.345%"),
                             QStringLiteral("5.6335e+04")};
  for (int Larger : {0, 2}) {
    QFont Font = W->font();
    Font.setPixelSize(Font.pixelSize() + Larger);
    Grid->setFont(Font);
    for (const QString& Text : Texts)
      for (int Less : {0, 1}) {
        Grid->SetCell(2, 3, Text);
        Grid->SetColWidth(2, Grid->fontMetrics().horizontalAdvance(Text) + 4 - Less);
        QCOMPARE(Grid->ShownText(2, 3) == Text, Less == 0);
        QCOMPARE(Shown(), Direct());
      }
  }
}

QTEST_MAIN(GridPaintTest)
#include "gridpaint_test.moc"
