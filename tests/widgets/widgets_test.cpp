#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTest>
#include <memory>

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
const QString kEuro = QString(QChar(0x20AC));

// Numbers written the English way, money the German way.
NumberLocale EnglishNumbersGermanMoney() {
  NumberLocale L = NumberLocale::UnitedStates();
  L.MonDecimalSeparator = std::string(",");
  L.MonThousandSeparator = std::string(".");
  L.CurrencySymbol = std::string("\xE2\x82\xAC");
  L.CurrencyFormat = 3;
  L.NegCurrFormat = 8;
  return L;
}

// An amount field above a plain one in a window that is shown and active, the focus in
// the plain one: the amount field is not being edited.
struct AmountField {
  QWidget Host;
  TNumEdit* E;
  QLineEdit* Other;

  explicit AmountField(const NumberLocale& Locale)
      : E(new TNumEdit(Locale, &Host)), Other(new QLineEdit(&Host)) {
    E->setGeometry(0, 0, 100, 22);
    Other->setGeometry(0, 30, 100, 22);
    Host.show();
    QVERIFY(QTest::qWaitForWindowActive(&Host));
    Other->setFocus();
  }
};

}  // namespace

class WidgetsTest : public QObject {
  Q_OBJECT

 private slots:
  void gridColoursFollowTheirPrecedence();
  void gridSelectionAndClicks();
  void gridFillsLastColumnAndStaysOutOfTabOrder();
  void gridCellTooNarrowKeepsTheNumbersStart();
  void numEditShowsCurrencyAndKeepsItsValue();
  void numEditReadsTypedAmounts_data();
  void numEditReadsTypedAmounts();
  void numEditEditsAmountsInTheMoneySettings();
  void numericEditFixedDecimalsAndBounds();
  void numericEditTakesEitherMarkAndNoMoreThanItShows_data();
  void numericEditTakesEitherMarkAndNoMoreThanItShows();
  void numericEditShortensALongerValueItWasGiven();
  void radioGroupRaisesClickOnlyForANewItem();
  void radioGroupIsOneTabStopAtItsSelectedItem();
  void radioGroupArrowsFollowTheLayout();
  void radioGroupButtonsDrawAsUnderASpacingSheet();
  void radioGroupItemsStandBelowItsTitle();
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

void WidgetsTest::gridCellTooNarrowKeepsTheNumbersStart() {
  // A cut number must never read as another one: its sign and leading digits stay, the
  // cut is marked, and an exponent is kept with them.
  TStringAlignGrid G(nullptr, 8, 12);
  QFont Font(QStringLiteral("Arial"));  // the main window's grid
  Font.setPixelSize(11);
  G.setFont(Font);
  const QString Ellipsis(QChar(0x2026));
  struct Case {
    QString Text, Start, End;
  };
  const Case Cases[] = {
      {QStringLiteral(" 7.867004056E305"), QStringLiteral(" 7.8"), Ellipsis + QStringLiteral("E305")},
      {QStringLiteral(" -7.867004056E-305"), QStringLiteral(" -7."), Ellipsis + QStringLiteral("E-305")},
      {QStringLiteral(" -$1,234,567,890.12"), QStringLiteral(" -$1,2"), Ellipsis},
      {QStringLiteral(" $786.70"), QStringLiteral(" $786.70"), QStringLiteral(" $786.70")}};
  for (const Case& C : Cases) {
    G.SetCell(1, 1, C.Text);
    const QString Shown = G.ShownText(1, 1);
    QVERIFY2(Shown.startsWith(C.Start), qPrintable(Shown));
    QVERIFY2(Shown.endsWith(C.End), qPrintable(Shown));
    QVERIFY2(G.fontMetrics().horizontalAdvance(Shown) <= G.ColWidth(1) - 4, qPrintable(Shown));
    QCOMPARE(G.Cell(1, 1), C.Text);  // the cell keeps its whole text
  }
  // Too narrow even for that: only the mark.
  G.SetColWidth(1, 12);
  G.SetCell(1, 1, QStringLiteral(" 7.867004056E305"));
  QCOMPARE(G.ShownText(1, 1), Ellipsis);
}

void WidgetsTest::numEditShowsCurrencyAndKeepsItsValue() {
  NumberLocale Us = NumberLocale::UnitedStates();
  AmountField Field(Us);
  TNumEdit* E = Field.E;
  QLineEdit* Other = Field.Other;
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
  // At most twelve digits before the decimals: a thirteenth is refused as it is typed.
  // The cap is on the value: written with an exponent, or with a third decimal past the
  // largest amount, it is refused the same way.
  const std::pair<const char*, const char*> Refused[] = {{"1234567890123", "123456789012"},
                                                         {"123,456,789,0123", "123,456,789,012"},
                                                         {"1e15", "1e1"},
                                                         {"-1e308", "-1e3"},
                                                         {"999999999999.995", "999999999999.99"},
                                                         {"$1234567890123.45", "$123456789012.45"}};
  for (const auto& [Typed, Shown] : Refused) {
    E->setFocus(Qt::TabFocusReason);
    E->selectAll();
    QTest::keyClicks(E, QString::fromLatin1(Typed));
    QCOMPARE(E->text(), QString::fromLatin1(Shown));
    Other->setFocus(Qt::TabFocusReason);
  }
  QCOMPARE(E->Value(), 123456789012.45L);
  E->setFocus(Qt::TabFocusReason);
  E->selectAll();
  QTest::keyClicks(E, QStringLiteral("-123,456,789,012.999"));
  Other->setFocus(Qt::TabFocusReason);
  QCOMPARE(E->Value(), -123456789012.999L);
  E->SetValue(1500.25L);
  // A read-only field keeps its currency text while focused.
  E->setReadOnly(true);
  E->setFocus(Qt::MouseFocusReason);
  QCOMPARE(E->text(), QStringLiteral("$1,500.25"));
}

void WidgetsTest::numEditReadsTypedAmounts_data() {
  QTest::addColumn<QString>("Locale");
  QTest::addColumn<QString>("Text");
  QTest::addColumn<bool>("Ok");
  QTest::addColumn<double>("Value");
  QTest::newRow("plain") << "us"
                         << "786.70" << true << 786.70;
  QTest::newRow("currency") << "us"
                            << "$100,000.00" << true << 100000.0;
  QTest::newRow("blanks") << "us"
                          << "  $ 2 500 " << true << 2500.0;
  QTest::newRow("minus") << "us"
                         << "-$75" << true << -75.0;
  QTest::newRow("brackets") << "us"
                            << "($75.00)" << true << -75.0;
  QTest::newRow("trailing minus") << "us"
                                  << "75-" << true << -75.0;
  QTest::newRow("empty") << "us"
                         << "" << false << 0.0;
  QTest::newRow("letters") << "us"
                           << "abc" << false << 0.0;
  QTest::newRow("two points") << "us"
                              << "1.2.3" << false << 0.0;
  QTest::newRow("double sign") << "us"
                               << "--5" << false << 0.0;
  // A grouping separator only where grouping puts it: threes before the decimals. Any
  // other place means the other convention, and that is no amount, never a hundredfold.
  QTest::newRow("groups of three") << "us"
                                   << "1,234,567.5" << true << 1234567.5;
  QTest::newRow("one group") << "us"
                             << "1,234" << true << 1234.0;
  QTest::newRow("comma decimals") << "us"
                                  << "786,70" << false << 0.0;
  QTest::newRow("comma two digits") << "us"
                                    << "12,34" << false << 0.0;
  QTest::newRow("first group too long") << "us"
                                        << "1234,567" << false << 0.0;
  QTest::newRow("groups of two") << "us"
                                 << "1,23,456" << false << 0.0;
  QTest::newRow("leading separator") << "us"
                                     << ",123" << false << 0.0;
  QTest::newRow("trailing separator") << "us"
                                      << "1,234," << false << 0.0;
  QTest::newRow("separator in the decimals") << "us"
                                             << "1,234.56,7" << false << 0.0;
  QTest::newRow("blank groups of two") << "us"
                                       << "25 00" << false << 0.0;
  QTest::newRow("German amount") << "de"
                                 << "1.234,50" << true << 1234.5;
  QTest::newRow("German decimals") << "de"
                                   << "8,75" << true << 8.75;
  QTest::newRow("German point decimals") << "de"
                                         << "8.75" << false << 0.0;
  QTest::newRow("German point two digits") << "de"
                                           << "12.34" << false << 0.0;
  QTest::newRow("German money, English numbers") << "mixed"
                                                 << "786.70" << false << 0.0;
  QTest::newRow("German money typed its way") << "mixed"
                                              << "1.000,5" << true << 1000.5;
  // Lakh and crore: three digits before the decimals, then twos; threes are no misreading.
  QTest::newRow("Indian grouping") << "in"
                                   << "12,34,567.89" << true << 1234567.89;
  QTest::newRow("Indian currency") << "in"
                                   << "\u20B91,00,000.00" << true << 100000.0;
  QTest::newRow("Indian text in threes") << "in"
                                         << "1,234,567.89" << true << 1234567.89;
  QTest::newRow("Indian groups out of place") << "in"
                                              << "1,2,34,567" << false << 0.0;
  QTest::newRow("Indian last group of two") << "in"
                                            << "1,23,45" << false << 0.0;
  // The Swiss mark, and the apostrophe a Swiss keyboard types for it.
  QTest::newRow("Swiss mark") << "ch"
                              << "1\u2019234\u2019567.50" << true << 1234567.5;
  QTest::newRow("Swiss apostrophe") << "ch"
                                    << "CHF 1'234'567.50" << true << 1234567.5;
  QTest::newRow("Swiss apostrophe out of place") << "ch"
                                                 << "12'34" << false << 0.0;
  QTest::newRow("apostrophe elsewhere") << "us"
                                        << "1'234" << false << 0.0;
}

void WidgetsTest::numEditReadsTypedAmounts() {
  QFETCH(QString, Locale);
  QFETCH(QString, Text);
  QFETCH(bool, Ok);
  QFETCH(double, Value);
  NumberLocale L = NumberLocale::UnitedStates();
  if (Locale == QStringLiteral("de")) {
    L = EnglishNumbersGermanMoney();
    L.DecimalSeparator = std::string(",");
    L.ThousandSeparator = std::string(".");
  } else if (Locale == QStringLiteral("mixed")) {
    L = EnglishNumbersGermanMoney();
  } else if (Locale == QStringLiteral("in")) {
    L.CurrencySymbol = "\xE2\x82\xB9";
    L.MonGrouping = "\3\2";
  } else if (Locale == QStringLiteral("ch")) {
    L.CurrencySymbol = "CHF";
    L.CurrencyFormat = 2;
    L.MonThousandSeparator = "\xE2\x80\x99";
  }
  long double Got = -1;
  QCOMPARE(TNumEdit::ParseAmount(Text, L, &Got), Ok);
  if (Ok) QCOMPARE(static_cast<double>(Got), Value);
}

void WidgetsTest::numEditEditsAmountsInTheMoneySettings() {
  // What the field shows, while it is edited as well, it reads back.
  const NumberLocale Mixed = EnglishNumbersGermanMoney();
  AmountField Field(Mixed);
  TNumEdit* E = Field.E;
  QLineEdit* Other = Field.Other;
  E->SetValue(100000.5L);
  QCOMPARE(E->text(), QStringLiteral("100.000,50 ") + kEuro);
  E->setFocus(Qt::TabFocusReason);
  QCOMPARE(E->text(), QStringLiteral("100000,50"));
  const QString Shown = E->text();
  E->selectAll();
  QTest::keyClicks(E, Shown);
  Other->setFocus(Qt::TabFocusReason);
  QCOMPARE(E->Value(), 100000.5L);
  for (const QString& Symbol : {QString(), kEuro}) {
    E->setFocus(Qt::TabFocusReason);
    E->selectAll();
    QTest::keyClicks(E, QStringLiteral("1.234,50 "));
    E->insert(Symbol);  // typed as well, though no key sends it here
    Other->setFocus(Qt::TabFocusReason);
    QCOMPARE(E->Value(), 1234.5L);
    QCOMPARE(E->text(), QStringLiteral("1.234,50 ") + kEuro);
  }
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

void WidgetsTest::numericEditTakesEitherMarkAndNoMoreThanItShows_data() {
  QTest::addColumn<QString>("Locale");
  QTest::addColumn<int>("Decimals");
  QTest::addColumn<QString>("Typed");
  QTest::addColumn<QString>("Shown");  // as typed, what the field took
  QTest::addColumn<QString>("Left");   // once the field is left
  // A rate or a term has no thousands: either mark is the decimal mark, in every locale.
  QTest::newRow("comma in English") << "us" << 3 << "8,75"
                                    << "8,75"
                                    << "8.750";
  QTest::newRow("point in German") << "de" << 3 << "8.75"
                                   << "8.75"
                                   << "8,750";
  QTest::newRow("comma in German") << "de" << 3 << "8,75"
                                   << "8,75"
                                   << "8,750";
  QTest::newRow("one mark only") << "us" << 3 << "8.7,5.1"
                                 << "8.751"
                                 << "8.751";
  // No more than the field shows: three decimals, three integer digits for the rate.
  QTest::newRow("fourth decimal") << "us" << 3 << "8.7512"
                                  << "8.751"
                                  << "8.751";
  QTest::newRow("fourth digit") << "us" << 3 << "1234.5"
                                << "123.5"
                                << "123.500";
  QTest::newRow("thirty digits") << "us" << 3 << "123456789012345678901234567890"
                                 << "123"
                                 << "123.000";
  // Without decimals there is no mark to type.
  QTest::newRow("term, point") << "us" << 0 << "36.5"
                               << "365"
                               << "365";
  QTest::newRow("term, comma") << "de" << 0 << "3,6"
                               << "36"
                               << "36";
}

void WidgetsTest::numericEditTakesEitherMarkAndNoMoreThanItShows() {
  QFETCH(QString, Locale);
  QFETCH(int, Decimals);
  QFETCH(QString, Typed);
  QFETCH(QString, Shown);
  QFETCH(QString, Left);
  NumberLocale L = NumberLocale::UnitedStates();
  if (Locale == QStringLiteral("de")) {
    L.DecimalSeparator = std::string(",");
    L.ThousandSeparator = std::string(".");
  }
  QWidget Host;
  auto* E = new TFnpNumericEdit(L, Decimals, &Host);
  auto* Other = new QLineEdit(&Host);
  E->setGeometry(0, 0, 100, 22);
  Other->setGeometry(0, 30, 100, 22);
  if (Decimals > 0) E->SetIntegerDigits(3);
  Host.show();
  QVERIFY(QTest::qWaitForWindowActive(&Host));
  E->setFocus(Qt::TabFocusReason);
  E->selectAll();
  QTest::keyClicks(E, Typed);
  QCOMPARE(E->text(), Shown);
  Other->setFocus(Qt::TabFocusReason);
  QCOMPARE(E->text(), Left);
  QCOMPARE(E->Value(), QString(Left).replace(QLatin1Char(','), QLatin1Char('.')).toDouble());
}

void WidgetsTest::numericEditShortensALongerValueItWasGiven() {
  // A value the program set beyond what can be typed (a solved rate) can still be edited
  // down, and not up.
  NumberLocale Us = NumberLocale::UnitedStates();
  QWidget Host;
  auto* E = new TFnpNumericEdit(Us, 3, &Host);
  E->setGeometry(0, 0, 100, 22);
  E->SetIntegerDigits(3);
  Host.show();
  QVERIFY(QTest::qWaitForWindowActive(&Host));
  E->SetValue(12345.678);
  E->setFocus(Qt::TabFocusReason);
  E->end(false);
  QTest::keyClick(E, Qt::Key_Backspace);
  QCOMPARE(E->text(), QStringLiteral("12345.67"));
  E->home(false);
  QTest::keyClick(E, Qt::Key_Delete);
  QCOMPARE(E->text(), QStringLiteral("2345.67"));
  QTest::keyClicks(E, QStringLiteral("9"));
  QCOMPARE(E->text(), QStringLiteral("2345.67"));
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

void WidgetsTest::radioGroupButtonsDrawAsUnderASpacingSheet() {
  // The group's buttons look and take clicks as buttons whose style sheet sets their
  // caption 4 px from the circle: unchecked, checked, and checked with the keyboard's
  // focus (its frame round the whole button; only the checked item takes the focus).
  QWidget Host;
  auto* G = new TRadioGroup({"$1000", "1/2%"}, 2, &Host);
  G->setGeometry(0, 0, 200, 40);
  auto* Sheet = new QRadioButton(QStringLiteral("$1000"), &Host);
  Sheet->setStyleSheet(QStringLiteral("QRadioButton { spacing: 4px; }"));
  Host.resize(200, 80);
  Host.show();
  QVERIFY(QTest::qWaitForWindowActive(&Host));
  QRadioButton* Item = G->Button(0);
  Sheet->setGeometry(QRect(Item->pos() + QPoint(0, 40), Item->size()));
  Sheet->setAutoExclusive(false);
  for (int Way = 0; Way < 3; ++Way) {
    const bool Checked = Way > 0, Focused = Way > 1;
    G->SetItemIndex(Checked ? 0 : 1);
    Sheet->setChecked(Checked);
    QImage Drawn[2];
    for (int Which = 0; Which < 2; ++Which) {
      QRadioButton* B = Which == 0 ? Item : Sheet;
      if (Focused) {
        B->setFocus(Qt::TabFocusReason);
        Host.setAttribute(Qt::WA_KeyboardFocusChange);
      } else if (QWidget* Focus = QApplication::focusWidget()) {
        Focus->clearFocus();
      }
      QCOMPARE(B->hasFocus(), Focused);
      Drawn[Which] = B->grab().toImage();
    }
    QVERIFY2(Drawn[0] == Drawn[1],
             qPrintable(QStringLiteral("checked %1, focused %2").arg(Checked).arg(Focused)));
  }
  // A click anywhere on the button selects it, beyond its caption too.
  G->SetItemIndex(1);
  QTest::mouseClick(Item, Qt::LeftButton, {}, QPoint(Item->width() - 2, Item->height() / 2));
  QCOMPARE(G->ItemIndex(), 0);
}

void WidgetsTest::radioGroupItemsStandBelowItsTitle() {
  // The style draws a title over the frame's top, or above it: the first item starts
  // below it either way, inside the frame, and the last one still fits.
  for (const QString& Style : {QStringLiteral("Fusion"), QStringLiteral("Windows")}) {
    std::unique_ptr<QStyle> Using(QStyleFactory::create(Style));
    QVERIFY(Using);
    QWidget Host;
    Host.setStyle(Using.get());
    auto* G = new TRadioGroup({"Paid in cash", "Added to the loan"}, 1, &Host);
    G->setStyle(Using.get());
    G->setTitle(QStringLiteral("Points and fees"));
    const int ItemH = G->Button(0)->sizeHint().height();
    G->setGeometry(0, 0, 200, 2 * ItemH + G->fontMetrics().height() + 18);
    Host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&Host));
    QStyleOptionGroupBox Option;
    Option.initFrom(G);
    Option.text = G->title();
    Option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    Option.textAlignment = G->alignment();
    Option.lineWidth = 1;
    const QRect Label = G->style()->subControlRect(QStyle::CC_GroupBox, &Option, QStyle::SC_GroupBoxLabel, G);
    const QRect Frame = G->style()->subControlRect(QStyle::CC_GroupBox, &Option, QStyle::SC_GroupBoxFrame, G);
    QVERIFY2(G->Button(0)->y() >= std::max(Label.bottom(), Frame.top()), qPrintable(Style));
    QVERIFY2(G->Button(1)->geometry().bottom() <= Frame.bottom(), qPrintable(Style));
  }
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

  // Arrow keys select the item beside in the layout, wrapping round; the focus is already
  // on the new item when Clicked goes out, so a handler may move it on.
  QStringList Seen;
  connect(G, &TRadioGroup::Clicked, G, [&] {
    Seen << QString::number(G->ItemIndex()) + (G->Button(G->ItemIndex())->hasFocus() ? "*" : "");
    if (G->ItemIndex() == 0) After->setFocus();
  });
  QTest::keyClick(G->Button(4), Qt::Key_Down);
  QTest::keyClick(G->Button(5), Qt::Key_Down);
  QVERIFY(After->hasFocus());
  G->Button(0)->setFocus();
  QTest::keyClick(G->Button(0), Qt::Key_Up);
  QTest::keyClick(G->Button(5), Qt::Key_Up);
  QCOMPARE(Seen, QStringList({"5*", "0*", "5*", "4*"}));
  QVERIFY(G->Button(4)->hasFocus());
}

void WidgetsTest::radioGroupArrowsFollowTheLayout() {
  // Eight items in three columns, as the rate increments: 1/8 1/2 7/8 / 1/4 5/8 1 / 3/8 3/4.
  // Up and Down run down the columns and on to the next; Left and Right along the rows
  // and on to the next, the short last column skipped.
  TRadioGroup G({"1/8's", "1/4's", "3/8's", "1/2's", "5/8's", "3/4's", "7/8's", "1 %"}, 3);
  G.resize(150, 78);
  G.show();
  QVERIFY(QTest::qWaitForWindowExposed(&G));
  struct Move {
    int From;
    Qt::Key Key;
    int To;
  };
  const Move Moves[] = {{3, Qt::Key_Right, 6}, {6, Qt::Key_Right, 1}, {1, Qt::Key_Left, 6},
                        {5, Qt::Key_Right, 0}, {0, Qt::Key_Left, 5},  {3, Qt::Key_Left, 0},
                        {2, Qt::Key_Down, 3},  {0, Qt::Key_Up, 7},    {7, Qt::Key_Down, 0}};
  for (const Move& M : Moves) {
    G.SetItemIndex(M.From);
    G.Button(M.From)->setFocus();
    QTest::keyClick(G.Button(M.From), M.Key);
    QCOMPARE(G.ItemIndex(), M.To);
    QVERIFY(G.Button(M.To)->hasFocus());
  }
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
