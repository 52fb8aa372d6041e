#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include "widgets/guard.h"
#include "widgets/msgpresenter.h"
#include "widgets/numedit.h"
#include "widgets/radiogroup.h"
#include "widgets/stringaligngrid.h"

using namespace quorbel;

namespace {
const QColor kYellow(255, 255, 0);
const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);
const QColor kGreen(0, 255, 0);
}  // namespace

class WidgetsTest : public QObject {
  Q_OBJECT

 private slots:
  void gridColoursFollowTheirPrecedence();
  void gridSelectionAndClicks();
  void gridFillsLastColumnAndStaysOutOfTabOrder();
  void numEditShowsCurrencyAndKeepsItsValue();
  void numEditReadsTypedAmounts_data();
  void numEditReadsTypedAmounts();
  void numericEditFixedDecimalsAndBounds();
  void radioGroupRaisesClickOnlyForANewItem();
  void radioGroupIsOneTabStopAtItsSelectedItem();
  void guardHandsErrorsOnAndNeverThrows();
};

void WidgetsTest::gridColoursFollowTheirPrecedence() {
  TStringAlignGrid G(nullptr, 8, 12);
  const QColor Normal = G.palette().color(QPalette::Base);
  const QColor Header = G.palette().color(QPalette::Button);
  G.SetSelection(7, 11);
  G.SetRowColor(6, kBlue);
  G.SetColColor(4, kYellow);
  G.SetCellColor(2, 6, kGreen);
  QCOMPARE(G.EffectiveBackground(4, 6), kYellow);  // column before row
  QCOMPARE(G.EffectiveBackground(2, 6), kGreen);   // cell before column and row
  QCOMPARE(G.EffectiveBackground(1, 6), kBlue);
  QCOMPARE(G.EffectiveBackground(4, 3), kYellow);
  QCOMPARE(G.EffectiveBackground(1, 1), Normal);
  // Header cells ignore data colours of their column or row.
  QCOMPARE(G.EffectiveBackground(4, 0), Header);
  QCOMPARE(G.EffectiveBackground(0, 6), Header);
  G.SetRowColor(0, kRed);
  QCOMPARE(G.EffectiveBackground(4, 0), kRed);
  // The selected cell is drawn in its own colours.
  G.SetSelection(4, 6);
  QCOMPARE(G.EffectiveBackground(4, 6), kYellow);
  QCOMPARE(G.EffectiveTextColor(4, 6), kRed);
  QCOMPARE(G.EffectiveTextColor(4, 5), G.palette().color(QPalette::Text));
  G.SetSelectedColor(kGreen);
  QCOMPARE(G.EffectiveBackground(4, 6), kGreen);
}

void WidgetsTest::gridSelectionAndClicks() {
  TStringAlignGrid G(nullptr, 8, 12);
  G.resize(612, 257);
  G.show();
  QVERIFY(QTest::qWaitForWindowExposed(&G));
  G.SetCell(3, 2, QStringLiteral("abc"));
  QCOMPARE(G.Cell(3, 2), QStringLiteral("abc"));
  QCOMPARE(G.Cell(99, 2), QString());
  QSignalSpy Clicks(&G, &TStringAlignGrid::Clicked);
  QTest::mouseClick(&G, Qt::LeftButton, {}, G.CellRect(2, 3).center());
  QCOMPARE(Clicks.count(), 1);
  QCOMPARE(Clicks[0][0].toInt(), 2);
  QCOMPARE(Clicks[0][1].toInt(), 3);
  QCOMPARE(G.SelectedCol(), 2);
  QCOMPARE(G.SelectedRow(), 3);
  QVERIFY(G.hasFocus());
  // A header cannot be selected, though the click is reported.
  QTest::mouseClick(&G, Qt::LeftButton, {}, G.CellRect(0, 5).center());
  QCOMPARE(Clicks.count(), 2);
  QCOMPARE(G.SelectedCol(), 2);
  int C = -1, R = -1;
  QVERIFY(G.CellAt(G.CellRect(7, 11).center(), &C, &R));
  QCOMPARE(C, 7);
  QCOMPARE(R, 11);
  G.SetRowCount(5);
  QCOMPARE(G.RowCount(), 5);
  QCOMPARE(G.Cell(3, 2), QStringLiteral("abc"));
}

void WidgetsTest::gridFillsLastColumnAndStaysOutOfTabOrder() {
  QWidget Host;
  auto* Before = new QLineEdit(&Host);
  auto* G = new TStringAlignGrid(&Host, 8, 12);
  auto* After = new QLineEdit(&Host);
  Before->setGeometry(0, 0, 50, 20);
  G->setGeometry(0, 30, 612, 257);
  After->setGeometry(0, 300, 50, 20);
  Host.resize(640, 330);
  Host.show();
  QVERIFY(QTest::qWaitForWindowActive(&Host));
  // The last column reaches the right edge, but for its line, whatever the width.
  auto Gap = [G] { return G->contentsRect().right() - G->CellRect(7, 0).right(); };
  QVERIFY(Gap() >= 0 && Gap() <= 1);
  G->resize(700, 257);
  QVERIFY(G->ColWidth(7) > G->ColWidth(6));
  QVERIFY(Gap() >= 0 && Gap() <= 1);
  Before->setFocus();
  QTest::keyClick(Before, Qt::Key_Tab);
  QVERIFY(After->hasFocus());
  QCOMPARE(G->focusPolicy(), Qt::ClickFocus);
}

void WidgetsTest::numEditShowsCurrencyAndKeepsItsValue() {
  NumberLocale Us = NumberLocale::UnitedStates();
  QWidget Host;
  auto* E = new TNumEdit(Us, &Host);
  auto* Other = new QLineEdit(&Host);
  E->setGeometry(0, 0, 100, 22);
  Other->setGeometry(0, 30, 100, 22);
  Host.show();
  QVERIFY(QTest::qWaitForWindowActive(&Host));
  Other->setFocus();
  E->SetValue(786.7004056L);
  QCOMPARE(E->text(), QStringLiteral("$786.70"));
  E->SetValue(-1234.5L);
  QCOMPARE(E->text(), QStringLiteral("-$1,234.50"));
  E->SetValue(786.7004056L);
  QSignalSpy Exits(E, &TNumEdit::Exited);
  E->setFocus(Qt::TabFocusReason);
  QCOMPARE(E->text(), QStringLiteral("786.70"));
  Other->setFocus(Qt::TabFocusReason);
  QCOMPARE(Exits.count(), 1);
  // Passing through without typing keeps the full value.
  QCOMPARE(E->Value(), 786.7004056L);
  QCOMPARE(E->text(), QStringLiteral("$786.70"));
  // A window switch is not leaving the field.
  E->setFocus(Qt::TabFocusReason);
  QFocusEvent Away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
  QApplication::sendEvent(E, &Away);
  QCOMPARE(Exits.count(), 1);
  QCOMPARE(E->text(), QStringLiteral("786.70"));
  E->selectAll();
  QTest::keyClicks(E, QStringLiteral("1,500.25"));
  Other->setFocus(Qt::TabFocusReason);
  QCOMPARE(Exits.count(), 2);
  QCOMPARE(E->Value(), 1500.25L);
  QCOMPARE(E->text(), QStringLiteral("$1,500.25"));
  // A text that is no number brings the old value back.
  E->setFocus(Qt::TabFocusReason);
  E->selectAll();
  QTest::keyClicks(E, QStringLiteral("12abc"));
  Other->setFocus(Qt::TabFocusReason);
  QCOMPARE(E->Value(), 1500.25L);
  QCOMPARE(E->text(), QStringLiteral("$1,500.25"));
  // A read-only field keeps its currency text while focused.
  E->setReadOnly(true);
  E->setFocus(Qt::MouseFocusReason);
  QCOMPARE(E->text(), QStringLiteral("$1,500.25"));
}

void WidgetsTest::numEditReadsTypedAmounts_data() {
  QTest::addColumn<QString>("Text");
  QTest::addColumn<bool>("Ok");
  QTest::addColumn<double>("Value");
  QTest::newRow("plain") << "786.70" << true << 786.70;
  QTest::newRow("currency") << "$100,000.00" << true << 100000.0;
  QTest::newRow("blanks") << "  $ 2 500 " << true << 2500.0;
  QTest::newRow("minus") << "-$75" << true << -75.0;
  QTest::newRow("brackets") << "($75.00)" << true << -75.0;
  QTest::newRow("trailing minus") << "75-" << true << -75.0;
  QTest::newRow("empty") << "" << false << 0.0;
  QTest::newRow("letters") << "abc" << false << 0.0;
  QTest::newRow("two points") << "1.2.3" << false << 0.0;
  QTest::newRow("double sign") << "--5" << false << 0.0;
}

void WidgetsTest::numEditReadsTypedAmounts() {
  QFETCH(QString, Text);
  QFETCH(bool, Ok);
  QFETCH(double, Value);
  long double Got = -1;
  QCOMPARE(TNumEdit::ParseAmount(Text, NumberLocale::UnitedStates(), &Got), Ok);
  if (Ok) QCOMPARE(static_cast<double>(Got), Value);
}

void WidgetsTest::numericEditFixedDecimalsAndBounds() {
  NumberLocale Us = NumberLocale::UnitedStates();
  QWidget Host;
  auto* Rate = new TFnpNumericEdit(Us, 3, &Host);
  auto* Term = new TFnpNumericEdit(Us, 0, &Host);
  Rate->setGeometry(0, 0, 100, 22);
  Term->setGeometry(0, 30, 100, 22);
  Host.show();
  QVERIFY(QTest::qWaitForWindowActive(&Host));
  Rate->SetValue(8.7502182);
  QCOMPARE(Rate->text(), QStringLiteral("8.750"));
  QCOMPARE(Rate->Value(), 8.75);
  Term->SetValue(360.6);
  QCOMPARE(Term->text(), QStringLiteral("361"));
  QCOMPARE(Term->Value(), 361.0);
  // No minus sign anywhere, no decimal separator without decimals.
  Term->setFocus();
  Term->selectAll();
  QTest::keyClicks(Term, QStringLiteral("-12.5"));
  QCOMPARE(Term->text(), QStringLiteral("125"));
  Rate->setFocus();
  Rate->selectAll();
  QTest::keyClicks(Rate, QStringLiteral("-7.1.25"));
  QCOMPARE(Rate->text(), QStringLiteral("7.125"));

  // Bounds: the out-of-range event comes before the exit, and only with bounds that differ.
  QStringList Order;
  connect(Term, &TFnpNumericEdit::InvalidEntry, this, [&] { Order << "invalid"; });
  connect(Term, &TFnpNumericEdit::Exited, this, [&] { Order << "exit"; });
  Term->setFocus();
  Term->selectAll();
  QTest::keyClicks(Term, QStringLiteral("2000"));
  Rate->setFocus(Qt::TabFocusReason);
  QCOMPARE(Order, QStringList({"exit"}));
  Term->SetBounds(1, 999);
  for (const char* Typed : {"2000", "0", "999", "1"}) {
    Order.clear();
    Term->setFocus();
    Term->selectAll();
    QTest::keyClicks(Term, QString::fromLatin1(Typed));
    Rate->setFocus(Qt::TabFocusReason);
    const bool Outside = QByteArray(Typed) == "2000" || QByteArray(Typed) == "0";
    QCOMPARE(Order, Outside ? QStringList({"invalid", "exit"}) : QStringList({"exit"}));
  }
  // An emptied field shows its value, 0.
  Term->setFocus();
  Term->clear();
  Rate->setFocus(Qt::TabFocusReason);
  QCOMPARE(Term->text(), QStringLiteral("0"));
}

void WidgetsTest::radioGroupRaisesClickOnlyForANewItem() {
  TRadioGroup G({"a", "b", "c", "d", "e", "f", "g", "h"}, 3);
  G.resize(150, 78);
  G.show();
  QVERIFY(QTest::qWaitForWindowExposed(&G));
  G.SetItemIndex(3);
  QSignalSpy Clicks(&G, &TRadioGroup::Clicked);
  QCOMPARE(G.ItemIndex(), 3);
  QTest::mouseClick(G.Button(3), Qt::LeftButton);
  QCOMPARE(Clicks.count(), 0);
  QTest::mouseClick(G.Button(5), Qt::LeftButton);
  QCOMPARE(Clicks.count(), 1);
  QCOMPARE(G.ItemIndex(), 5);
  G.SetItemIndex(0);
  QCOMPARE(Clicks.count(), 0 + 1);
  // Items run down the columns: three per column.
  QCOMPARE(G.Button(1)->x(), G.Button(0)->x());
  QVERIFY(G.Button(3)->x() > G.Button(2)->x());
  QCOMPARE(G.Button(3)->y(), G.Button(0)->y());
  G.SetItemIndex(-1);
  QCOMPARE(G.ItemIndex(), -1);
}

void WidgetsTest::radioGroupIsOneTabStopAtItsSelectedItem() {
  QWidget Host;
  auto* Before = new QLineEdit(&Host);
  auto* G = new TRadioGroup({"a", "b", "c", "d", "e", "f"}, 3, &Host);
  auto* After = new QLineEdit(&Host);
  Before->setGeometry(0, 0, 50, 20);
  G->setGeometry(0, 30, 150, 78);
  After->setGeometry(0, 120, 50, 20);
  Host.show();
  QVERIFY(QTest::qWaitForWindowActive(&Host));
  G->SetItemIndex(4);
  Before->setFocus();
  QTest::keyClick(Before, Qt::Key_Tab);
  QVERIFY(G->Button(4)->hasFocus());
  QTest::keyClick(G->Button(4), Qt::Key_Tab);
  QVERIFY(After->hasFocus());
  QTest::keyClick(After, Qt::Key_Backtab);
  QVERIFY(G->Button(4)->hasFocus());

  // Arrow keys select the next or previous item, wrapping round; the focus is already
  // on the new item when Clicked goes out, so a handler may move it on.
  QStringList Seen;
  connect(G, &TRadioGroup::Clicked, G, [&] {
    Seen << QString::number(G->ItemIndex()) + (G->Button(G->ItemIndex())->hasFocus() ? "*" : "");
    if (G->ItemIndex() == 0) After->setFocus();
  });
  QTest::keyClick(G->Button(4), Qt::Key_Right);
  QTest::keyClick(G->Button(5), Qt::Key_Down);
  QVERIFY(After->hasFocus());
  G->Button(0)->setFocus();
  QTest::keyClick(G->Button(0), Qt::Key_Up);
  QTest::keyClick(G->Button(5), Qt::Key_Left);
  QCOMPARE(Seen, QStringList({"5*", "0*", "5*", "4*"}));
  QVERIFY(G->Button(4)->hasFocus());
}

void WidgetsTest::guardHandsErrorsOnAndNeverThrows() {
  RecordingPresenter Boxes;
  QWidget Window;
  HandlerGuard Guard(&Window);
  auto Fail = [] { throw std::runtime_error("no"); };

  // Nobody to hand it to: the plain box, over the window.
  Guard.Run(Fail);
  QCOMPARE(Boxes.Shown.size(), size_t(1));
  QCOMPARE(Boxes.Shown[0].Text, QStringLiteral("An unidentified error has occurred."));
  QCOMPARE(Boxes.Shown[0].Caption, QStringLiteral("Information"));

  // The program's handler while its owner lives, the window's own before it.
  QStringList Seen;
  auto Tell = [&Seen](const char* Who) {
    return [&Seen, Who](std::exception_ptr E) {
      try {
        std::rethrow_exception(E);
      } catch (const std::exception& Error) {
        Seen << QString::fromLatin1(Who) + ": " + Error.what();
      }
    };
  };
  {
    QObject Owner;
    SetProgramErrorHandler(&Owner, Tell("program"));
    Guard.Run(Fail);
    Guard.SetErrorHandler(Tell("window"));
    Guard.Run(Fail);
    Guard.SetErrorHandler({});
  }
  Guard.Run(Fail);  // the owner is gone: the box again
  QCOMPARE(Seen, QStringList({"program: no", "window: no"}));
  QCOMPARE(Boxes.Shown.size(), size_t(2));

  // A handler that fails in turn lets nothing through either.
  Guard.SetErrorHandler([](std::exception_ptr) { throw 42; });
  Guard.Run(Fail);

  // Wired handlers run under the guard and get the signal's arguments if they take them.
  Guard.SetErrorHandler(Tell("window"));
  auto* Edit = new QLineEdit(&Window);
  QString Typed;
  Guard.Wire(Edit, &QLineEdit::textChanged, [&Typed](const QString& Text) { Typed = Text; });
  Guard.Wire(Edit, &QLineEdit::textChanged, Fail);
  Edit->setText(QStringLiteral("abc"));
  QCOMPARE(Typed, QStringLiteral("abc"));
  QCOMPARE(Seen.size(), 3);
}

QTEST_MAIN(WidgetsTest)
#include "widgets_test.moc"
