/*
 * Drives the about box and the disclaimer, some tests through a real modal opening and some on a
 * box built on the stack and never shown. A modal call does not return until its window closes, so
 * each such test first queues its checks with WhileModal and then calls ShowAbout or ShowDisclaim;
 * the other order would leave nobody to press OK. The queued checks run inside the modal event
 * loop and end by closing the window, after which the test goes on. Main is the one parent window
 * for the whole run, while openers, beepers and palettes are replaced within a single test and put
 * back at its end.
 */
#include <QtTest>
#include <functional>

#include "config/quorbel_config.h"
#include "config/settingtext.h"
#include "info/aboutbox.h"
#include "info/frmdisclaim.h"
#include "info/links.h"
#include "widgets/hints.h"

using namespace quorbel;

namespace {

// Runs Check on the modal window once it is up; the check should close it, and a
// failed check still does so that the test cannot hang.
void WhileModal(std::function<void(QWidget*)> Check) {
  // The zero timer cannot fire until an event loop runs, which is the loop of the modal call that
  // follows. Check is captured by copy because WhileModal has returned by then. What Check itself
  // captures by reference stays alive, since the test function is still waiting in the modal call.
  QTimer::singleShot(0, [Check] {
    // Check usually closes the window, which may delete it. The QPointer then turns null and the
    // cast further down gives null instead of touching freed memory.
    QPointer<QWidget> Modal = QApplication::activeModalWidget();
    QVERIFY(Modal);
    QVERIFY(QTest::qWaitForWindowActive(Modal));
    Check(Modal);
    // A failed QVERIFY inside Check returns from Check only, so control still arrives here with
    // the window open.
    if (auto* Left = qobject_cast<TInfoDialog*>(Modal.data()); Left && Left->isVisible())
      Left->CloseByButton();
  });
}

QColor TextColour(const QWidget* W) { return W->palette().color(QPalette::WindowText); }

// A label shows all of its text: on its one line, or wrapped within its height.
bool ShowsAll(const QLabel* L) {
  // A wrapped label is measured by the height its text needs at the present width, an unwrapped
  // one by the width of its text in its own font.
  if (L->wordWrap()) return L->heightForWidth(L->width()) <= L->height();
  return L->fontMetrics().horizontalAdvance(L->text()) <= L->width();
}

// Each control lies inside its parent and clear of the others, and each label shows all
// of its text.
bool LaidOut(const QList<QWidget*>& Controls) {
  // geometry() is relative to the parent, so the controls passed in one call must be siblings;
  // otherwise the overlap test compares rectangles from different coordinate systems.
  for (int I = 0; I < Controls.size(); ++I) {
    const QWidget* W = Controls[I];
    if (!W->parentWidget()->rect().contains(W->geometry())) return false;
    // A label without text, such as one that only carries a picture, is checked for position
    // alone.
    if (auto* L = qobject_cast<const QLabel*>(W); L && !L->text().isEmpty() && !ShowsAll(L)) return false;
    for (int J = I + 1; J < Controls.size(); ++J)
      if (W->geometry().intersects(Controls[J]->geometry())) return false;
  }
  return true;
}

// The OK button under the panel, in the middle of the window.
bool ButtonUnderPanel(const QWidget* Button, const QWidget* Panel) {
  const QWidget* Window = Button->window();
  // QRect::bottom() is the last row inside the rectangle: a panel at y 8 and 100 high has bottom
  // 107, so a button at y 108 passes. Both widgets must be direct children of the window for these
  // numbers to compare. The one pixel of tolerance covers the integer rounding of center().
  return Window->rect().contains(Button->geometry()) && Button->y() > Panel->geometry().bottom() &&
         qAbs(Button->geometry().center().x() - Window->rect().center().x()) <= 1;
}

}  // namespace

class InfoWindowsTest : public QObject {
  Q_OBJECT

  QWidget* Main = nullptr;

 private slots:
  // Qt Test runs this once before the first test. The window has to be visible and in a known
  // place, because the placement test measures against its frame.
  void initTestCase() {
    Main = new QWidget;
    Main->setObjectName(QStringLiteral("frmMain"));
    Main->setGeometry(200, 150, 612, 434);
    Main->show();
  }
  void cleanupTestCase() { delete Main; }

  // Opens the box twice in a row, so that texts filled in on the first opening are shown to be
  // filled in again on a new object.
  void aboutTextsOnEveryOpening() {
    QPointer<TAboutBox> First;
    // Set just before the key that closes the box. A check that fails earlier leaves the lambda at
    // once, so the flag stays false and the test fails after the modal call too.
    bool Checked = false;
    // First opening: Escape is ignored, Enter presses OK.
    WhileModal([&](QWidget* W) {
      auto* Box = qobject_cast<TAboutBox*>(W);
      QVERIFY(Box);
      First = Box;
      QCOMPARE(Box->windowTitle(), QStringLiteral(" About Quorbel, 1.6.17"));
      QCOMPARE(Box->lblVersion->text(), config::Text(config::ProgramVersion));
      QCOMPARE(Box->lblCompileDate->text(), config::Text(config::CompileDate));
      QCOMPARE(Box->lblCopyright->text(), config::Text(config::Copyright));
      QCOMPARE(Box->lblRights->text(), QStringLiteral("All Rights Reserved Worldwide."));
      QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Box->btnClose));
      QTest::keyClick(Box, Qt::Key_Escape);
      QVERIFY(Box->isVisible());
      Box->close();  // as the window manager's close would
      QVERIFY(Box->isVisible());
      Checked = true;
      QTest::keyClick(Box->btnClose, Qt::Key_Return);
    });
    ShowAbout(Main);
    QVERIFY(Checked);
    QVERIFY(First.isNull());  // freed as soon as it closed

    // Second opening: a new window with the same texts; Space presses OK.
    Checked = false;
    WhileModal([&](QWidget* W) {
      auto* Box = qobject_cast<TAboutBox*>(W);
      QVERIFY(Box);
      QVERIFY(First.isNull());
      QCOMPARE(Box->windowTitle(), QStringLiteral(" About Quorbel, 1.6.17"));
      QCOMPARE(Box->lblVersion->text(), QStringLiteral("1.6.17"));
      QCOMPARE(Box->lblCompileDate->text(), QStringLiteral("April 21, 2000"));
      QCOMPARE(Box->lblRights->text(), QStringLiteral("All Rights Reserved Worldwide."));
      Checked = true;
      QTest::keyClick(Box->btnClose, Qt::Key_Space);
    });
    ShowAbout(Main);
    QVERIFY(Checked);
    QVERIFY(!QApplication::activeModalWidget());
  }

  void aboutLayout() {
    // The box is never shown here, so FormShow has to be called by hand further down before the
    // texts are measured.
    TAboutBox Box;
    QCOMPARE(Box.size(), QSize(332, 324));
    // Equal minimum and maximum sizes mean that the user cannot resize the window.
    QCOMPARE(Box.minimumSize(), Box.maximumSize());
    QVERIFY(!(Box.windowFlags() & Qt::WindowCloseButtonHint));
    QVERIFY(!(Box.windowFlags() & Qt::WindowSystemMenuHint));
    QVERIFY(LaidOut({Box.Panel1, Box.btnClose}));
    QVERIFY(ButtonUnderPanel(Box.btnClose, Box.Panel1));
    // The banner whole; the texts on the panel clear of each other and shown whole, with
    // their real values.
    Box.FormShow();
    // The banner is tested by itself because version texts lie on top of it; in one list with them
    // the overlap test would fail.
    QVERIFY(LaidOut({Box.Image1}));
    QVERIFY(Box.Image1->pixmap().deviceIndependentSize().width() <= Box.Image1->width());
    QVERIFY(Box.Image1->pixmap().deviceIndependentSize().height() <= Box.Image1->height());
    QVERIFY(LaidOut({Box.Label2, Box.lblVersion, Box.Label3, Box.lblCompileDate, Box.lblCopyright,
                     Box.lblRights, Box.Label4, Box.Label1, Box.UrlLabel1}));
    QCOMPARE(Box.Label2->text(), QStringLiteral("Version:"));
    QCOMPARE(Box.Label3->text(), QStringLiteral("Compile Date:"));
    QCOMPARE(Box.Label1->text(), QStringLiteral("Visit Harrowind' website at:"));
    QCOMPARE(Box.btnClose->text(), QStringLiteral(" &OK"));
    QCOMPARE(Hint(Box.btnClose), QStringLiteral("Close About Window"));
    QCOMPARE(Hint(Box.UrlLabel1), QStringLiteral(" Click to visit Harrowind Software's website ..."));
    QVERIFY(Box.Label4->wordWrap());
    QCOMPARE(
        Box.Label4->text(),
        QStringLiteral("Harrowind Software, LLC creates award-winning financial calculators for consumers, "
                       "professionals and corporations in the banking, real estate, mortgage and financial "
                       "services industries."));
    // pixelSize() gives -1 for a font set in points, so this also holds the font to a size in
    // pixels.
    QCOMPARE(Box.font().pixelSize(), 11);
    // The version texts lie over the banner.
    QVERIFY(Box.Image1->geometry().contains(Box.Label2->geometry()));
    // Just the top left corner has to lie on the banner; the label may reach past its edge.
    QVERIFY(Box.Image1->geometry().contains(Box.lblCompileDate->geometry().topLeft()));
  }

  void bannerIsSharpAtEveryScale_data() {
    QTest::addColumn<qreal>("Ratio");
    QTest::newRow("1") << 1.0;
    QTest::newRow("1.5") << 1.5;
    QTest::newRow("2") << 2.0;
  }

  void bannerIsSharpAtEveryScale() {
    QFETCH(qreal, Ratio);
    const QPixmap Banner = DrawBanner(Ratio);
    // The pixmap grows in real pixels while its logical size stays the same: at 1.5 it has 450 x
    // 243 pixels and still counts as 300 x 162.
    QCOMPARE(Banner.size(), QSize(300, 162) * Ratio);
    QCOMPARE(Banner.deviceIndependentSize(), QSizeF(300, 162));
    const QImage Image = Banner.toImage();
    // The picture underneath: the dark band at the top, white below it.
    QVERIFY(qGray(Image.pixel(QPoint(4, 4) * Ratio)) < 80);
    // Image.pixel() takes real pixels, so logical points are scaled first: (150, 150) becomes
    // (225, 225) at 1.5.
    QCOMPARE(QColor(Image.pixel(QPoint(150, 150) * Ratio)), QColor(Qt::white));
    // The product's name written over the band in white.
    int White = 0;
    const QRect Title(QPoint(96, 14) * Ratio, QPoint(296, 60) * Ratio);
    for (int Y = Title.top(); Y <= Title.bottom(); ++Y)
      for (int X = Title.left(); X <= Title.right(); ++X)
        if (qGray(Image.pixel(X, Y)) > 230) ++White;
    // The count grows with the area, hence the square: more than 100 pixels at 1, 225 at 1.5 and
    // 400 at 2.
    QVERIFY2(White > 100 * Ratio * Ratio, qPrintable(QString::number(White)));
  }

  void aboutTextsKeepTheirColoursOnADarkDesktop() {
    // A dark desktop palette gives light window text, which would vanish on the white panel.
    const QPalette Saved = QApplication::palette();
    QPalette Dark = Saved;
    Dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    Dark.setColor(QPalette::Window, QColor(40, 40, 40));
    QApplication::setPalette(Dark);
    {
      // Built after the dark palette is set, so any colour the box does not set itself would come
      // out dark or light here. The inner block destroys it before the saved palette returns.
      TAboutBox Box;
      for (QLabel* L : {Box.Label2, Box.lblVersion, Box.Label3, Box.lblCompileDate, Box.Label4, Box.Label1})
        QCOMPARE(TextColour(L), QColor(Qt::black));
      for (QLabel* L : {Box.lblCopyright, Box.lblRights}) QCOMPARE(TextColour(L), QColor(128, 128, 128));
      QCOMPARE(TextColour(Box.UrlLabel1), QColor(0, 0, 255));
      QCOMPARE(Box.Panel1->palette().color(QPalette::Window), QColor(Qt::white));
    }
    QApplication::setPalette(Saved);
  }

  void aboutPlacedOverMainWindow() {
    WhileModal([&](QWidget* W) {
      const QRect M = Main->frameGeometry();
      const QRect Own = W->frameGeometry();
      // Centred, give or take the window's own frame.
      const int Frame = Own.height() - W->height();
      QVERIFY(qAbs(Own.center().x() - M.center().x()) <= 1);
      // A title bar makes the frame taller than the window, and centring one or the other shifts
      // the middle by half the difference. With 30 pixels of frame the centres may lie 16 apart.
      QVERIFY(qAbs(Own.center().y() - M.center().y()) <= Frame / 2 + 1);
      qobject_cast<TAboutBox*>(W)->btnClose->click();
    });
    ShowAbout(Main);
  }

  void webLinkLabel() {
    QList<QUrl> Handed;
    // The replacement opener writes to a local list, so it must be taken out again before this
    // function ends.
    SetUrlOpener([&](const QUrl& Url) {
      Handed << Url;
      return true;
    });
    TAboutBox Box;
    TURLLabel* Link = Box.UrlLabel1;
    QCOMPARE(Link->text(), config::Text(config::HomeText));
    QCOMPARE(TextColour(Link), QColor(0, 0, 255));
    QVERIFY(Link->font().underline());

    // The events are sent straight to the label because the box is not on screen. sendEvent
    // returns after they are handled, so the colour can be read on the next line.
    QEnterEvent Enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(Link, &Enter);
    QCOMPARE(TextColour(Link), QColor(255, 0, 0));
    QVERIFY(Link->font().underline());
    QEvent Leave(QEvent::Leave);
    QApplication::sendEvent(Link, &Leave);
    QCOMPARE(TextColour(Link), QColor(0, 0, 255));
    QVERIFY(Link->font().underline());

    for (Qt::MouseButton Button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
      QTest::mousePress(Link, Button, Qt::NoModifier, QPoint(3, 3));
      QTest::mouseRelease(Link, Button, Qt::NoModifier, QPoint(3, 3));
    }
    // Three buttons, each pressed and released, give three openings: a press and its release
    // together open the page once.
    QCOMPARE(Handed.size(), 3);
    for (const QUrl& Url : Handed) QCOMPARE(Url, QUrl(config::Text(config::HomeUrl)));

    // A refused page reports nothing and leaves the window as it is.
    int Beeps = 0;
    SetBeeper([&] { ++Beeps; });
    SetUrlOpener([](const QUrl&) { return false; });
    QTest::mousePress(Link, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    QCOMPARE(Beeps, 0);
    // Empty functions replace the lambdas, which refer to locals that are about to go out of
    // scope.
    SetUrlOpener({});
    SetBeeper({});
  }

  void disclaimerTexts() {
    bool Checked = false;
    WhileModal([&](QWidget* W) {
      auto* D = qobject_cast<TfrmDisclaim*>(W);
      QVERIFY(D);
      QCOMPARE(D->windowTitle(), QStringLiteral("Disclaimer"));
      QCOMPARE(D->size(), QSize(224, 159));
      QCOMPARE(D->Label3->text(),
               QStringLiteral("NOTE:  While effort was made to ensure the accuracy of these calculations,"));
      QCOMPARE(
          D->Label10->text(),
          QStringLiteral("there is  NO WARRANTY,  expressed or implied, for the accuracy or applicability "
                         "of this information to your particular financial question."));
      QCOMPARE(
          D->Label12->text(),
          QStringLiteral("Please consult your own financial advisor before making any financial decision."));
      QCOMPARE(TextColour(D->Label10), QColor(255, 0, 0));
      QVERIFY(D->Label10->font().bold());
      QCOMPARE(TextColour(D->Label3), QColor(Qt::black));
      QVERIFY(!D->Label3->font().bold());
      // Two calls, one for each level: the panel and button share the window as parent, the three
      // labels are compared among themselves.
      QVERIFY(LaidOut({D->Panel1, D->btnClose}));
      QVERIFY(ButtonUnderPanel(D->btnClose, D->Panel1));
      QVERIFY(LaidOut({D->Label3, D->Label10, D->Label12}));
      for (QLabel* L : {D->Label3, D->Label10, D->Label12}) {
        QVERIFY(L->wordWrap());
        // A bit test, so the vertical part of the alignment is left open.
        QVERIFY(L->alignment() & Qt::AlignHCenter);
      }
      QCOMPARE(D->btnClose->text(), QStringLiteral(" &OK"));
      QCOMPARE(Hint(D->btnClose), QStringLiteral("Close Disclaimer window."));
      QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(D->btnClose));
      QTest::keyClick(D, Qt::Key_Escape);
      QVERIFY(D->isVisible());
      Checked = true;
      D->btnClose->click();
    });
    ShowDisclaim(Main);
    QVERIFY(Checked);
    QVERIFY(!QApplication::activeModalWidget());
  }
};

// Supplies main() with a QApplication. The class is declared in a .cpp file, so its moc output has
// to be included after it.
QTEST_MAIN(InfoWindowsTest)
#include "info_windows_test.moc"
