// The payment chart's pages, the preview window and printing to PDF, driven through the
// real widgets.
#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStandardPaths>
#include <QStyle>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <clocale>
#include <cmath>

#include "config/quorbel_config.h"
#include "config/settingtext.h"
#include "report/chartprinting.h"
#include "report/frmpreview.h"
#include "report/qrpreview.h"
#include "tests/common/palettes.h"
#include "tests/report/fake_window.h"

using namespace quorbel;
using quorbel::testing::FakeWindow;

namespace {

// A fixed moment keeps the footer's text predictable; its minutes and seconds read 06:07.
const QDateTime kWhen(QDate(2026, 3, 4), QTime(5, 6, 7));

// Every text item of a page by name, for comparing two runs.
QMap<QString, QString> Texts(const PreparedPage& Page) {
  // A name that occurs more than once keeps its last text, as insert overwrites. The grid's labels
  // repeat in every row, so the grid is compared through DetailRows instead.
  QMap<QString, QString> Result;
  for (const PageItem& Item : Page.Items)
    if (Item.Kind == PageItem::ItemKind::Text) Result.insert(Item.Name, Item.Text);
  return Result;
}

// Where a text's letters land on the page, drawn as the chart draws it.
QRectF Drawn(const PageItem& Item) {
  // The font settings have to match those the chart is drawn with, or the measured letters say
  // nothing about the page. Without hinting the widths do not depend on how a screen rounds them.
  QFont Font(QStringLiteral("Arial"));
  Font.setPixelSize(Item.FontPx);
  Font.setBold(Item.Bold);
  Font.setHintingPreference(QFont::PreferNoHinting);
  return QFontMetricsF(Font).boundingRect(Item.Rect, Item.Align | Qt::TextSingleLine, Item.Text);
}

// What a reader sees of a page: every text on the page and within its label, no two
// texts on top of each other, every grid text inside its cell's outline, the outlines
// silver and the lines and texts black.
void ExpectReadable(const PreparedPage& Page, QSizeF Size) {
  // The pointers refer into Page.Items, which does not change here. A failed check returns from
  // this function alone: the slot that called it is marked as failed but goes on.
  std::vector<const PageItem*> Texts, Cells;
  for (const PageItem& Item : Page.Items) {
    if (Item.Kind == PageItem::ItemKind::Rectangle) {
      Cells.push_back(&Item);
      QCOMPARE(Item.Color, QColor(192, 192, 192));
    } else {
      QCOMPARE(Item.Color, QColor(Qt::black));
      // Empty texts have no letters to place and are left out of the checks below.
      if (Item.Kind == PageItem::ItemKind::Text && !Item.Text.isEmpty()) Texts.push_back(&Item);
    }
  }
  // J starts after I, so a pair is measured once. The grid's 96 texts alone make 96 * 95 / 2 =
  // 4560 pairs.
  for (size_t I = 0; I < Texts.size(); ++I) {
    const PageItem& T = *Texts[I];
    const QRectF Letters = Drawn(T);
    QVERIFY2(QRectF(QPointF(0, 0), Size).contains(Letters), qPrintable(T.Name));
    // A clipped text loses whatever is wider than its label. An unclipped one may reach beyond its
    // label, as long as it stays on the page and off the other texts.
    if (T.Clip) QVERIFY2(Letters.width() <= T.Rect.width(), qPrintable(T.Name + ": " + T.Text));
    for (size_t J = I + 1; J < Texts.size(); ++J)
      QVERIFY2(!Letters.intersects(Drawn(*Texts[J])), qPrintable(T.Name + " / " + Texts[J]->Name));
    if (T.Name.startsWith("lblColumn"))
      QVERIFY2(std::any_of(Cells.begin(), Cells.end(),
                           [&](const PageItem* C) { return C->Rect.contains(Letters); }),
               qPrintable(T.Name + ": " + T.Text));
  }
}

// The highest and the lowest edge of the named items on a page (of the letters, for a
// text); an empty name stands for the grid's cell outlines.
std::pair<double, double> Span(const PreparedPage& Page, const QString& Name) {
  // The start values lie beyond any edge on a page, so the first item found replaces both. A name
  // that is not on the page gives back 1e9 and -1.
  double Top = 1e9, Bottom = -1;
  for (const PageItem& Item : Page.Items) {
    const bool Wanted = Name.isEmpty() ? Item.Kind == PageItem::ItemKind::Rectangle : Item.Name == Name;
    if (!Wanted) continue;
    // A text's label is often larger than its letters, so the letters are measured; lines and
    // outlines count with their own rectangle.
    const QRectF R = Item.Kind == PageItem::ItemKind::Text ? Drawn(Item) : Item.Rect;
    Top = std::min(Top, R.top());
    Bottom = std::max(Bottom, R.bottom());
  }
  return {Top, Bottom};
}
double Top(const PreparedPage& Page, const QString& Name) { return Span(Page, Name).first; }
double Bottom(const PreparedPage& Page, const QString& Name) { return Span(Page, Name).second; }

int CountItems(const PreparedPage& Page, const QString& Name) {
  int n = 0;
  for (const PageItem& Item : Page.Items) n += Item.Name == Name;
  return n;
}

// A chart of three pages (3, 8 and 1 rows): the layout on a page short enough.
constexpr double kShortPage = 450;
// Gives up with qFatal because QVERIFY returns without a value, which does not compile in a
// function that returns pages.
PreparedPages ThreePages(TQRPaymentChart& Chart, FakeWindow& Window) {
  Window.Calculate();
  PreparedPages Pages = Chart.Prepare(Window, {816, kShortPage}, kWhen);
  if (Pages.Count() != 3) qFatal("the short page should give three pages");
  return Pages;
}

// The worked example's chart shown in a preview: one letter page, or three short ones.
struct ShownPreview {
  // The member order matters: Preview holds a pointer to Pages, and members are destroyed in
  // reverse order, so the preview goes before the pages it shows. For the same reason the object
  // must not be copied or moved once built.
  enum Paper { kLetter, kThreePages };
  FakeWindow Window;
  TQRPaymentChart Chart;
  PreparedPages Pages;
  TfrmPreview Preview;

  explicit ShownPreview(Paper Size) {
    if (Size == kThreePages) {
      Pages = ThreePages(Chart, Window);
    } else {
      Window.Calculate();
      Pages = Chart.Prepare(Window, {816, 1056}, kWhen);
    }
    // The pages are set before the window is shown, so its label and buttons are right from the
    // start.
    Preview.SetPages(&Pages);
    Preview.show();
  }
};

// Types into the widget that has the focus within the preview, as a user would, or into the window
// itself while nothing in it has the focus. The window's own focus widget is asked, so the window
// need not be the active one.
void Key(TfrmPreview& Preview, int KeyCode, Qt::KeyboardModifiers Modifiers = Qt::NoModifier) {
  QWidget* Target = Preview.focusWidget() ? Preview.focusWidget() : &Preview;
  QTest::keyClick(Target, static_cast<Qt::Key>(KeyCode), Modifiers);
}

// HOME pointed at a fresh folder for as long as it lives.
struct FreshHome {
  // Saved reads the old HOME before the constructor's body replaces it. On the way out the
  // destructor's body restores HOME first, and Dir removes the folder after that. The variable
  // belongs to the whole process, so create this before asking for any default path.
  QTemporaryDir Dir;
  QByteArray Saved = qgetenv("HOME");
  FreshHome() { qputenv("HOME", QFile::encodeName(Dir.path())); }
  ~FreshHome() { qputenv("HOME", Saved); }
};

}  // namespace

// The tests share no members; what they need they build as locals. Those that print replace the
// steps that would wait for a user: SetShowModal gets the preview while the pages exist,
// SetFileQuestion gives the PDF's name, SetErrorHandler takes a failure, and SetSetupDialog stands
// in for the printer setup. A slot with a _data function runs once per row.
class ReportTest : public QObject {
  Q_OBJECT

 private slots:
  void chartContentByMode_data();
  void chartContentByMode();
  void footer();
  void clockTimeFormats_data();
  void clockTimeFormats();
  void twoRunsDifferOnlyInDate();
  void headerRepeatsOnEveryPage();
  void onePageOnLetterAndA4_data();
  void onePageOnLetterAndA4();
  void progressWhilePreparing();
  void previewOnePage();
  void previewKeys_data();
  void previewKeys();
  void previewKeySeenOnce();
  void previewButtonsAndClose();
  void previewZoom();
  void previewArrowKeys();
  void previewPagePicturesReadOnLightAndDark_data();
  void previewPagePicturesReadOnLightAndDark();
  void previewPlacementAndHelp();
  void printToPdf();
  void printFailureKeepsWindowOpen();
  void paperFollowsTheLocale_data();
  void paperFollowsTheLocale();
  void printCancelledFileQuestion();
  void pdfGoesToTheDocumentsOrHomeFolder();
  void failedPdfFileIsNotOfferedAgain();
  void printerSetupLeftAsShownKeepsTheSuggestedPdf();
  void previewLivesWithTheMainWindow();
};

// Values holds keys, not texts, as the amounts are known only after the calculation. The
// increments belong to FakeWindow's step index of 3, so changing its defaults changes the expected
// texts here.
void ReportTest::chartContentByMode_data() {
  QTest::addColumn<int>("Mode");
  QTest::addColumn<QString>("Title");
  QTest::addColumn<QStringList>("Captions");
  QTest::addColumn<QStringList>("Values");  // "loan", "rate", "term", "payment"
  QTest::addColumn<QString>("X");
  QTest::addColumn<QString>("Y");
  QTest::newRow("payments") << 0 << "Chart of Monthly Payments"
                            << QStringList{"Loan Amount:", "Interest Rate:", "Term:"}
                            << QStringList{"loan", "rate", "term"} << "Loan Amounts incremented by $1000"
                            << "Interest Rates incremented by 1/2%";
  QTest::newRow("loan amounts") << 1 << "Chart of Loan Amounts"
                                << QStringList{"Term:", "Interest Rate:", "Payment:"}
                                << QStringList{"term", "rate", "payment"}
                                << "Payment Amounts incremented by $75"
                                << "Interest Rates incremented by 1/2%";
  QTest::newRow("interest rates") << 2 << "Chart of Interest Rates"
                                  << QStringList{"Loan Amount:", "Payment:", "Term:"}
                                  << QStringList{"loan", "payment", "term"}
                                  << "Loan Amounts incremented by $1000"
                                  << "Payment Amounts incremented by $75";
  QTest::newRow("terms") << 3 << "Chart of Terms in Months"
                         << QStringList{"Loan Amount:", "Interest Rate:", "Payment:"}
                         << QStringList{"loan", "rate", "payment"} << "Loan Amounts incremented by $1000"
                         << "Payment Amounts incremented by $75";
}

void ReportTest::chartContentByMode() {
  QFETCH(int, Mode);
  QFETCH(QString, Title);
  QFETCH(QStringList, Captions);
  QFETCH(QStringList, Values);
  QFETCH(QString, X);
  QFETCH(QString, Y);

  FakeWindow Window;
  // The mode has to be set before Calculate, and Calculate has to run before the expected values
  // are built, because the calculator's result is written back into the window's fields.
  Window.Mode = Mode;
  Window.Calculate();
  TQRPaymentChart Chart;
  // Letter paper, 8.5 x 11 inches at 96 units per inch: 816 x 1056.
  const PreparedPages Pages = Chart.Prepare(Window, {816, 1056}, kWhen);
  QCOMPARE(Pages.Count(), 1);
  const PreparedPage& Page = Pages.Pages[0];

  const NumberLocale& L = Window.Numbers;
  // Formatted by the same functions the program has, so these compares show that the right value
  // stands in the right label. The case written out for mode 0 below pins the formatting itself.
  const QMap<QString, QString> Value{{"loan", config::Text(FormatCurrency(Window.Loan, 10, 2, L))},
                                     {"rate", config::Text(FormatGeneral(Window.Interest, 15, L)) + "%"},
                                     {"term", config::Text(FormatGeneral(Window.Term, 15, L)) + " months"},
                                     {"payment", config::Text(FormatCurrency(Window.Payment, 10, 2, L))}};

  QCOMPARE(Page.Text("lblTitle"), Title);
  const char* CaptionNames[3] = {"lbl1", "lbl2", "lbl3"};
  const char* ValueNames[3] = {"lblOne", "lblTwo", "lblThree"};
  for (int i = 0; i < 3; ++i) {
    QCOMPARE(Page.Text(CaptionNames[i]), Captions[i]);
    // Looking up an unknown key in a const QMap gives an empty text, so a misspelt key in the rows
    // above fails here.
    QCOMPARE(Page.Text(ValueNames[i]), Value[Values[i]]);
  }
  QCOMPARE(Page.Text("QRLabel3"), QString("Total Interest Paid:"));
  QCOMPARE(Page.Text("QRLabel1"), QString("Total Amount Paid:"));
  QCOMPARE(Page.Text("lblInterestPaid"), config::Text(FormatCurrency(Window.InterestPaid, 10, 2, L)));
  QCOMPARE(Page.Text("lblTotalPaid"), config::Text(FormatCurrency(Window.TotalPaid, 10, 2, L)));
  QCOMPARE(Page.Text("lblX"), X);
  QCOMPARE(Page.Text("lblY"), Y);

  // Twelve rows, the grid's texts unchanged, the heading row first.
  QCOMPARE(Page.DetailRows.size(), size_t(12));
  // The indexes are swapped between the two: DetailRows goes by row and then column, Cells by
  // column and then row.
  for (int Row = 0; Row < 12; ++Row)
    for (int Col = 0; Col < 8; ++Col) QCOMPARE(Page.DetailRows[Row][Col], Window.Cells[Col][Row]);
  // A label and an outline are put on the page once per row, so the 12 rows give 12 of each name.
  QCOMPARE(CountItems(Page, "lblColumn1"), 12);
  QCOMPARE(CountItems(Page, "QRShape9"), 12);
  ExpectReadable(Page, Pages.PageSize);

  if (Mode == 0) {
    // The start-up case, written out.
    QCOMPARE(Page.Text("lblOne"), QString("$100,000.00"));
    QCOMPARE(Page.Text("lblTwo"), QString("8.75%"));
    QCOMPARE(Page.Text("lblThree"), QString("360 months"));
    // The total less the loan is the interest: 283,212.15 - 100,000.00 = 183,212.15. The total is
    // 15 cents above 360 times the shown $786.70, which is $283,212.00, as the payment carries
    // more decimals than it shows.
    QCOMPARE(Page.Text("lblInterestPaid"), QString("$183,212.15"));
    QCOMPARE(Page.Text("lblTotalPaid"), QString("$283,212.15"));
    // Row 6 and column 4 are the middle of the rows 1 to 11 and the columns 1 to 7, where the
    // inputs themselves are worked out. The leading blank belongs to the cell's text.
    QCOMPARE(Page.DetailRows[6][4], QString(" $786.70"));
  }
}

void ReportTest::footer() {
  FakeWindow Window;
  Window.Calculate();
  TQRPaymentChart Chart;
  const PreparedPages Pages = Chart.Prepare(Window, {816, 1056}, kWhen);
  const PreparedPage& Page = Pages.Pages[0];
  QCOMPARE(Page.Text("lblApplicationTitle"), QString("Quorbel, 1.6.17"));
  QCOMPARE(Page.Text("lblURL"), config::Text(config::HomeText));
  // The system's short date and long time, as its clock shows the time: without a zone.
  const QLocale System = QLocale::system();
  // Expected from the machine's own locale, so the test does not depend on where it runs.
  QCOMPARE(Page.Text("QRSysData1"),
           "Printed at " + System.toString(kWhen.date(), QLocale::ShortFormat) + " " +
               System.toString(kWhen.time(), ClockTimeFormat(System.timeFormat(QLocale::LongFormat))));
  // The compare above has ClockTimeFormat on both sides, and a mistake in it would cancel out.
  // This check and the next look at the result on their own: minutes and seconds are kept, the
  // zone is gone.
  QVERIFY(Page.Text("QRSysData1").contains(kWhen.time().toString("mm:ss")));
  QVERIFY2(!Page.Text("QRSysData1").contains(QDateTime::currentDateTime().timeZoneAbbreviation()),
           qPrintable(Page.Text("QRSysData1")));
  QVERIFY(Page.Text("QRLabel34").startsWith("NOTE:  While effort was made"));
  QVERIFY(Page.Text("QRLabel36").endsWith("before making financial decisions."));

  // Top to bottom: the title within the page's first inch, the header, the grid's rows,
  // and the footer within its last inch.
  const double Inch = 96;
  QVERIFY(Top(Page, "lblTitle") < Inch);
  QVERIFY(Bottom(Page, "lblTitle") < Top(Page, "lbl1"));
  // The empty name asks for the grid's cell outlines, so the header must end above the first row
  // and the footer's QRShape2 begin below the last.
  QVERIFY(Bottom(Page, "lblY") < Top(Page, ""));
  QVERIFY(Bottom(Page, "") < Top(Page, "QRShape2"));
  QVERIFY(Top(Page, "QRShape2") < Top(Page, "lblApplicationTitle"));
  // On a page 1056 high the last note has to end below 960.
  QVERIFY(1056 - Bottom(Page, "QRLabel36") < Inch);
  ExpectReadable(Page, Pages.PageSize);
}

// In Qt's time formats a t outside quotes stands for the zone. It goes together with the blank or
// the brackets around it: "h:mm:ss AP t" leaves "h:mm:ss AP" with no blank at the end, while a t
// within quotes is plain text and stays.
void ReportTest::clockTimeFormats_data() {
  QTest::addColumn<QString>("Long");
  QTest::addColumn<QString>("Clock");
  // A long time format and the same without its time zone.
  const char* const Cases[][3] = {
      {"zone last", "HH:mm:ss t", "HH:mm:ss"},
      {"after AM/PM", "h:mm:ss AP t", "h:mm:ss AP"},
      {"zone first", "t HH:mm:ss", "HH:mm:ss"},
      {"no blank", "H時mm分ss秒 t", "H時mm分ss秒"},
      {"in brackets", "HH:mm:ss (t)", "HH:mm:ss"},
      {"long zone name", "HH:mm:ss tttt", "HH:mm:ss"},
      {"quoted t stays", "HH 'h' mm 'et' t", "HH 'h' mm 'et'"},
      {"no zone", "HH.mm.ss", "HH.mm.ss"},
  };
  for (const auto& [Name, Long, Clock] : Cases) QTest::newRow(Name) << QString(Long) << QString(Clock);
}

void ReportTest::clockTimeFormats() {
  QFETCH(QString, Long);
  QFETCH(QString, Clock);
  QCOMPARE(ClockTimeFormat(Long), Clock);
}

void ReportTest::twoRunsDifferOnlyInDate() {
  FakeWindow Window;
  Window.Calculate();
  TQRPaymentChart Chart;
  const PreparedPages First = Chart.Prepare(Window, {816, 1056}, kWhen);
  Chart.ChartRow = 7;  // whatever a previous run left
  // 65 seconds on, 05:06:07 becomes 05:07:12. Minutes and seconds both change, so the printed time
  // differs even in a format without seconds.
  const PreparedPages Second = Chart.Prepare(Window, {816, 1056}, kWhen.addSecs(65));
  QCOMPARE(Second.Pages[0].DetailRows, First.Pages[0].DetailRows);
  QMap<QString, QString> A = Texts(First.Pages[0]), B = Texts(Second.Pages[0]);
  // take() removes the date from both maps as well as comparing it, so the compare that follows
  // covers the remaining texts.
  QVERIFY(A.take("QRSysData1") != B.take("QRSysData1"));
  QCOMPARE(A, B);
  // The first row is the heading row again: the 7 left in ChartRow did not make the second run
  // start further down.
  QCOMPARE(Second.Pages[0].DetailRows.front()[0], Window.Cells[0][0]);

  // New inputs: nothing of the previous run carries over.
  Window.Loan = 250000;
  Window.Mode = 1;
  Window.Calculate();
  const PreparedPages Third = Chart.Prepare(Window, {816, 1056}, kWhen);
  QCOMPARE(Third.Pages[0].Text("lblTitle"), QString("Chart of Loan Amounts"));
  QCOMPARE(Third.Pages[0].DetailRows.size(), size_t(12));
  // The last row is the one to look at: rows left over from the earlier runs or a run cut short
  // would show there.
  for (int Col = 0; Col < 8; ++Col) QCOMPARE(Third.Pages[0].DetailRows[11][Col], Window.Cells[Col][11]);
}

void ReportTest::headerRepeatsOnEveryPage() {
  FakeWindow Window;
  TQRPaymentChart Chart;
  const PreparedPages Pages = ThreePages(Chart, Window);
  // Adds up the rows of the three pages. 3 + 8 + 1 = 12 together with the right last row shows
  // that the page breaks neither lose a row nor print one twice.
  size_t Rows = 0;
  for (int i = 0; i < Pages.Count(); ++i) {
    const PreparedPage& Page = Pages.Pages[static_cast<size_t>(i)];
    // The title stands on the first page alone, while the header's values and the footer's notes
    // come once on every page.
    QCOMPARE(CountItems(Page, "lblTitle"), i == 0 ? 1 : 0);
    QCOMPARE(CountItems(Page, "lblOne"), 1);
    QCOMPARE(CountItems(Page, "QRLabel34"), 1);
    QVERIFY(!Page.DetailRows.empty());
    // No detail row runs into the footer.
    QVERIFY(Bottom(Page, "") < Top(Page, "QRShape2"));
    ExpectReadable(Page, Pages.PageSize);
    Rows += Page.DetailRows.size();
  }
  QCOMPARE(Rows, size_t(12));
  QCOMPARE(Pages.Pages[2].DetailRows.back()[0], Window.Cells[0][11]);
}

// The sizes are in units of 96 per inch. Letter is 8.5 * 96 = 816 by 11 * 96 = 1056; A4 is 210 /
// 25.4 * 96 = 793.7 by 297 / 25.4 * 96 = 1122.5.
void ReportTest::onePageOnLetterAndA4_data() {
  QTest::addColumn<int>("Paper");
  QTest::addColumn<QSizeF>("Size");
  QTest::newRow("Letter") << int(QPageSize::Letter) << QSizeF(816, 1056);
  QTest::newRow("A4") << int(QPageSize::A4) << QSizeF(793.7, 1122.5);
}

void ReportTest::onePageOnLetterAndA4() {
  QFETCH(int, Paper);
  QFETCH(QSizeF, Size);
  FakeWindow Window;
  Window.Calculate();
  ChartPrinting Printing(nullptr);
  Printing.Printer().setPageSize(QPageSize(static_cast<QPageSize::PageSizeId>(Paper)));
  // A setup that turned the paper still gives a portrait chart.
  Printing.SetSetupDialog(
      [](QWidget*, QPrinter& Printer) { Printer.setPageOrientation(QPageLayout::Landscape); });
  Printing.PrinterSetup();
  // Makes sure the setup did turn the paper, as otherwise the portrait check after printing would
  // prove nothing.
  QCOMPARE(Printing.Printer().pageLayout().orientation(), QPageLayout::Landscape);

  int Count = 0;
  QSizeF Seen;
  QString Label;
  // The pages exist only while the preview is up, so what is checked later is copied out here. A
  // failed QVERIFY leaves just this function; Count then stays 0 and the check after Print fails
  // too.
  Printing.SetShowModal([&](TfrmPreview& Preview) {
    QVERIFY(Printing.Pages());
    Count = Printing.Pages()->Count();
    Seen = Printing.Pages()->PageSize;
    Preview.show();
    Label = Preview.Label1->text();
    Preview.bbClose->click();
  });
  Printing.Print(Window);
  QCOMPARE(Count, 1);
  // Within 1, because paper sizes are also kept in whole points: A4 as 595 x 842 points is 793.3 x
  // 1122.7 at 96 per inch. A page left in landscape would miss by hundreds.
  QVERIFY(std::abs(Seen.width() - Size.width()) < 1);
  QVERIFY(std::abs(Seen.height() - Size.height()) < 1);
  QCOMPARE(Label, QString("Page 1 of 1"));
  QCOMPARE(Printing.Printer().pageLayout().orientation(), QPageLayout::Portrait);
  QCOMPARE(Printing.Printer().docName(), QString("of Results"));
  // Closing the preview discards the pages.
  QVERIFY(!Printing.Pages());
  QVERIFY(!Printing.Preview().QRPreview1->Pages());
  QVERIFY(!Printing.Preview().isVisible());
}

void ReportTest::progressWhilePreparing() {
  // The grid is read while the pages are prepared: the progress window is up then.
  struct WatchedWindow : FakeWindow {
    // Mutable because GridCell is const and yet has to note what it saw.
    mutable QStringList Seen;
    QString GridCell(int Col, int Row) const override {
      // The progress window is not handed out by ChartPrinting, so it is looked for among the
      // application's top-level widgets.
      for (QWidget* W : QApplication::topLevelWidgets())
        if (auto* P = qobject_cast<QProgressDialog*>(W); P && P->isVisible())
          Seen << P->windowTitle() + "|" + P->labelText();
      return FakeWindow::GridCell(Col, Row);
    }
  } Window;
  Window.Calculate();
  ChartPrinting Printing(nullptr);
  // Returns at once, so Print ends without anyone closing a preview.
  Printing.SetShowModal([](TfrmPreview&) {});
  Printing.Print(Window);
  // Without this the loop below would pass on an empty list, when no progress window was ever up.
  QVERIFY(!Window.Seen.isEmpty());
  for (const QString& Shown : Window.Seen)
    QCOMPARE(Shown, QString("Preparing Page|Preparing page 1 of Results"));
  // The progress window may still exist after printing, but it must not be visible.
  for (QWidget* W : QApplication::topLevelWidgets())
    QVERIFY(!qobject_cast<QProgressDialog*>(W) || !W->isVisible());
}

void ReportTest::previewOnePage() {
  ShownPreview Shown(ShownPreview::kLetter);
  TfrmPreview& Preview = Shown.Preview;
  QCOMPARE(Preview.windowTitle(), QString("Print Preview - Quorbel, 1.6.17"));
  QCOMPARE(Preview.Label1->text(), QString("Page 1 of 1"));
  QVERIFY(!Preview.bbPrev->isEnabled());
  QVERIFY(!Preview.bbNext->isEnabled());
  // The button of the current zoom is off, and a new preview stands at 100 %.
  QVERIFY(!Preview.bbZoom100->isEnabled());
  QVERIFY(Preview.bbZoomIn->isEnabled());
  QVERIFY(Preview.bbZoomOut->isEnabled());
  QCOMPARE(Preview.QRPreview1->Zoom(), 100);
  // The four paging keys, plain and with Ctrl, make eight presses, and none may leave the single
  // page or switch on a page button.
  for (int K : {Qt::Key_PageDown, Qt::Key_PageUp, Qt::Key_Home, Qt::Key_End}) {
    for (Qt::KeyboardModifiers M :
         {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ControlModifier)}) {
      Key(Preview, K, M);
      QCOMPARE(Preview.QRPreview1->PageNumber(), 1);
      QCOMPARE(Preview.Label1->text(), QString("Page 1 of 1"));
      QVERIFY(!Preview.bbPrev->isEnabled());
      QVERIFY(!Preview.bbNext->isEnabled());
    }
  }
}

// The rule behind the rows: Home and End go to the first and last page whatever modifiers are
// held. Page Up and Page Down go that far with Ctrl alone and otherwise move by one page, so from
// page 1 Ctrl+PageDown ends on 3 but Ctrl+Shift+PageDown on 2. At either end the page stays.
void ReportTest::previewKeys_data() {
  QTest::addColumn<int>("Start");
  QTest::addColumn<int>("KeyCode");
  QTest::addColumn<int>("Modifiers");
  QTest::addColumn<int>("Page");
  const int None = Qt::NoModifier, Ctrl = Qt::ControlModifier, Shift = Qt::ShiftModifier,
            Alt = Qt::AltModifier;
  QTest::newRow("End") << 1 << int(Qt::Key_End) << None << 3;
  QTest::newRow("Shift+End") << 1 << int(Qt::Key_End) << Shift << 3;
  QTest::newRow("Ctrl+Alt+End") << 2 << int(Qt::Key_End) << (Ctrl | Alt) << 3;
  QTest::newRow("End on last page") << 3 << int(Qt::Key_End) << None << 3;
  QTest::newRow("Home") << 3 << int(Qt::Key_Home) << None << 1;
  QTest::newRow("Ctrl+Shift+Home") << 2 << int(Qt::Key_Home) << (Ctrl | Shift) << 1;
  QTest::newRow("Home on first page") << 1 << int(Qt::Key_Home) << None << 1;
  QTest::newRow("Ctrl+PageDown") << 1 << int(Qt::Key_PageDown) << Ctrl << 3;
  QTest::newRow("Ctrl+Shift+PageDown") << 1 << int(Qt::Key_PageDown) << (Ctrl | Shift) << 2;
  QTest::newRow("Alt+PageDown") << 1 << int(Qt::Key_PageDown) << Alt << 2;
  QTest::newRow("PageDown") << 2 << int(Qt::Key_PageDown) << None << 3;
  QTest::newRow("PageDown on last page") << 3 << int(Qt::Key_PageDown) << None << 3;
  QTest::newRow("Ctrl+PageDown on last page") << 3 << int(Qt::Key_PageDown) << Ctrl << 3;
  QTest::newRow("Ctrl+PageUp") << 3 << int(Qt::Key_PageUp) << Ctrl << 1;
  QTest::newRow("Ctrl+Shift+PageUp") << 3 << int(Qt::Key_PageUp) << (Ctrl | Shift) << 2;
  QTest::newRow("PageUp") << 2 << int(Qt::Key_PageUp) << None << 1;
  QTest::newRow("PageUp on first page") << 1 << int(Qt::Key_PageUp) << None << 1;
}

void ReportTest::previewKeys() {
  QFETCH(int, Start);
  QFETCH(int, KeyCode);
  QFETCH(int, Modifiers);
  QFETCH(int, Page);
  ShownPreview Shown(ShownPreview::kThreePages);
  TfrmPreview& Preview = Shown.Preview;
  QVERIFY(Preview.bbNext->isEnabled());
  QVERIFY(!Preview.bbPrev->isEnabled());
  // The preview opens on page 1, so Start - 1 clicks lead to the page wanted: two for page 3.
  for (int i = 1; i < Start; ++i) Preview.bbNext->click();
  QCOMPARE(Preview.QRPreview1->PageNumber(), Start);

  Key(Preview, KeyCode, Qt::KeyboardModifiers(Modifiers));
  QCOMPARE(Preview.QRPreview1->PageNumber(), Page);
  QCOMPARE(Preview.Label1->text(), QStringLiteral("Page %1 of 3").arg(Page));
  // The page buttons must follow a change made by key just as one made by click: on page 2 of 3
  // both are on, at the ends one is off.
  QCOMPARE(Preview.bbPrev->isEnabled(), Page > 1);
  QCOMPARE(Preview.bbNext->isEnabled(), Page < 3);
}

void ReportTest::previewKeySeenOnce() {
  ShownPreview Shown(ShownPreview::kThreePages);
  TfrmPreview& Preview = Shown.Preview;
  // A key typed on a button travels up to the window: it still pages only once.
  for (QWidget* Target :
       {static_cast<QWidget*>(Preview.bbZoomIn), static_cast<QWidget*>(Preview.QRPreview1->viewport()),
        static_cast<QWidget*>(&Preview)}) {
    // Called directly to go back to page 1 between targets. From there a key handled twice would
    // end on page 3.
    Preview.FormClose();
    QCOMPARE(Preview.QRPreview1->PageNumber(), 1);
    QTest::keyClick(Target, Qt::Key_PageDown);
    QCOMPARE(Preview.QRPreview1->PageNumber(), 2);
  }
}

void ReportTest::previewButtonsAndClose() {
  ShownPreview Shown(ShownPreview::kThreePages);
  TfrmPreview& Preview = Shown.Preview;
  Preview.bbNext->click();
  QCOMPARE(Preview.Label1->text(), QString("Page 2 of 3"));
  QVERIFY(Preview.bbPrev->isEnabled() && Preview.bbNext->isEnabled());
  Preview.bbNext->click();
  QCOMPARE(Preview.Label1->text(), QString("Page 3 of 3"));
  QVERIFY(Preview.bbPrev->isEnabled() && !Preview.bbNext->isEnabled());
  Preview.bbPrev->click();
  Preview.bbPrev->click();
  QCOMPARE(Preview.Label1->text(), QString("Page 1 of 3"));
  QVERIFY(!Preview.bbPrev->isEnabled() && Preview.bbNext->isEnabled());

  // Closing on page 3, zoomed out: the next show starts on page 1 at 100 %.
  Preview.bbNext->click();
  Preview.bbNext->click();
  Preview.bbZoomOut->click();
  Preview.bbClose->click();
  QVERIFY(!Preview.isVisible());
  // The page goes back as the window closes, not when it is shown again, so this holds while the
  // window is hidden.
  QCOMPARE(Preview.QRPreview1->PageNumber(), 1);
  QVERIFY(!Preview.bbPrev->isEnabled());
  Preview.show();
  QCOMPARE(Preview.Label1->text(), QString("Page 1 of 3"));
  QVERIFY(!Preview.bbPrev->isEnabled() && Preview.bbNext->isEnabled());
  QCOMPARE(Preview.QRPreview1->Zoom(), 100);
  QVERIFY(!Preview.bbZoom100->isEnabled() && Preview.bbZoomOut->isEnabled());

  // The window's own close box goes the same way.
  Preview.bbNext->click();
  Preview.close();
  QCOMPARE(Preview.QRPreview1->PageNumber(), 1);
  QVERIFY(!Preview.bbPrev->isEnabled());

  // From the keyboard: Tab reaches every button that can act, the picture-only ones
  // named by their hints, and Escape closes the window the same way again.
  Preview.show();
  // Tab moves the focus only in an active window, and QApplication::focusWidget() is null without
  // one.
  QVERIFY(QTest::qWaitForWindowActive(&Preview));
  // On page 2 of 3 both page buttons are on. A disabled button is passed over by Tab, which is why
  // bbZoom100, off at 100 %, is missing from the list below.
  Preview.bbNext->click();
  QSet<QWidget*> Reached;
  // More presses than there are buttons, so the focus gets round the window wherever it starts.
  for (int I = 0; I < 12; ++I) {
    Reached.insert(QApplication::focusWidget());
    Key(Preview, Qt::Key_Tab);
  }
  for (QPushButton* B : {Preview.bbPrev, Preview.bbNext, Preview.bbZoomOut, Preview.bbZoomIn, Preview.bbPrint,
                         Preview.bbClose})
    QVERIFY2(Reached.contains(B), qPrintable(B->objectName()));
  // These two buttons have no caption, so a screen reader depends on the name taken from the hint.
  QCOMPARE(QAccessible::queryAccessibleInterface(Preview.bbPrev)->text(QAccessible::Name),
           QStringLiteral("Display previous page"));
  QCOMPARE(QAccessible::queryAccessibleInterface(Preview.bbNext)->text(QAccessible::Name),
           QStringLiteral("Display next page"));
  Key(Preview, Qt::Key_Escape);
  QVERIFY(!Preview.isVisible());
  QCOMPARE(Preview.QRPreview1->PageNumber(), 1);
  QVERIFY(!Preview.bbPrev->isEnabled());
}

void ReportTest::previewZoom() {
  ShownPreview Shown(ShownPreview::kLetter);
  TfrmPreview& Preview = Shown.Preview;
  Preview.setGeometry(0, 0, 900, 700);
  QApplication::processEvents();
  TQRPreview& View = *Preview.QRPreview1;
  // The size the view has without scroll bars, so the expected zoom does not depend on whether
  // they are shown at the moment.
  const QSize Area = View.maximumViewportSize();

  struct Case {
    QPushButton* Button;
    int Zoom;
  };
  // The whole page at 95 % of the area, by whichever side is tighter. For an area of 900 x 650 the
  // width gives 900 / 816 * 95 = 105 and the height 650 / 1056 * 95 = 58, so the zoom is 58.
  const int Fit =
      std::min(int(std::lround(Area.width() / 816.0 * 95)), int(std::lround(Area.height() / 1056.0 * 95)));
  // The width alone, at 98 %: 900 / 816 * 98 = 108. The height may then run out of the window.
  const int Width = int(std::lround(Area.width() / 816.0 * 98));
  // The order counts: every click changes the zoom, so the clicked button is enabled beforehand,
  // and the last case leaves the fit setting on for the resize below.
  const Case Cases[] = {{Preview.bbZoomOut, Fit},
                        {Preview.bbZoomIn, Width},
                        {Preview.bbZoom100, 100},
                        {Preview.bbZoomIn, Width},
                        {Preview.bbZoomOut, Fit}};
  for (const Case& C : Cases) {
    // Scrolled down first where the page allows it, so the check below shows that a zoom button
    // goes back to the top.
    View.SetVertPos(40);
    C.Button->click();
    QCOMPARE(View.Zoom(), C.Zoom);
    QCOMPARE(View.VertPos(), 0);
    for (QPushButton* B : {Preview.bbZoomOut, Preview.bbZoom100, Preview.bbZoomIn})
      QCOMPARE(B->isEnabled(), B != C.Button);
  }
  // A fit setting follows the window's size.
  Preview.resize(600, 900);
  QApplication::processEvents();
  const QSize Taller = View.maximumViewportSize();
  QCOMPARE(View.Zoom(), std::min(int(std::lround(Taller.width() / 816.0 * 95)),
                                 int(std::lround(Taller.height() / 1056.0 * 95))));
}

void ReportTest::previewArrowKeys() {
  ShownPreview Shown(ShownPreview::kLetter);
  TfrmPreview& Preview = Shown.Preview;
  QApplication::processEvents();
  TQRPreview& View = *Preview.QRPreview1;
  // At 200 % the page is 1632 x 2112, which leaves room to scroll both ways. The check below makes
  // sure of more than 100, as two steps of 50 must fit.
  View.SetZoom(200);
  const int MaxX = View.horizontalScrollBar()->maximum();
  const int MaxY = View.verticalScrollBar()->maximum();
  QVERIFY(MaxX > 100 && MaxY > 100);

  Key(Preview, Qt::Key_Right);
  QCOMPARE(View.HorzPos(), 50);
  Key(Preview, Qt::Key_Right);
  QCOMPARE(View.HorzPos(), 100);
  Key(Preview, Qt::Key_Left);
  QCOMPARE(View.HorzPos(), 50);
  Key(Preview, Qt::Key_Down);
  QCOMPARE(View.VertPos(), 50);
  // Twice from 50: the first press reaches 0 and the second must stay there instead of going
  // below.
  Key(Preview, Qt::Key_Up);
  Key(Preview, Qt::Key_Up);
  QCOMPARE(View.VertPos(), 0);
  Key(Preview, Qt::Key_Left);
  Key(Preview, Qt::Key_Left);
  QCOMPARE(View.HorzPos(), 0);
  // Ten short of the end, a full step of 50 would overshoot, so the position has to stop at MaxX.
  View.SetHorzPos(MaxX - 10);
  Key(Preview, Qt::Key_Right);
  QCOMPARE(View.HorzPos(), MaxX);
  Key(Preview, Qt::Key_Right);
  QCOMPARE(View.HorzPos(), MaxX);
  View.SetVertPos(MaxY);
  Key(Preview, Qt::Key_Down);
  QCOMPARE(View.VertPos(), MaxY);
  // With the page view focused the arrows still step by 50.
  View.setFocus();
  View.SetVertPos(0);
  // Sent to the viewport, where the scroll area would otherwise handle arrows itself and move by
  // its scroll bar's single step.
  QTest::keyClick(View.viewport(), Qt::Key_Down);
  QCOMPARE(View.VertPos(), 50);
}

void ReportTest::previewPagePicturesReadOnLightAndDark_data() {
  QTest::addColumn<bool>("Dark");
  QTest::newRow("light") << false;
  QTest::newRow("dark") << true;
}

void ReportTest::previewPagePicturesReadOnLightAndDark() {
  // The page buttons show nothing but their arrows: each must stand out from the button.
  QFETCH(bool, Dark);
  // Set up before the preview is created, so the buttons get their pictures under the palette
  // being tested.
  const testing::ApplicationPalette Palette(Dark ? testing::DarkPalette()
                                                 : QApplication::style()->standardPalette());
  TfrmPreview Preview;
  Preview.show();
  QVERIFY(QTest::qWaitForWindowExposed(&Preview));
  for (QPushButton* Button : {Preview.bbPrev, Preview.bbNext}) {
    // A preview without pages has nowhere to page to, and a disabled button draws its picture
    // paler.
    Button->setEnabled(true);
    const QImage Drawn = Button->grab().toImage();
    // The picture is taken as 16 x 16 about the button's centre. The check adds 2 on every side,
    // making 20 x 20, so an arrow set off by a pixel still lies within.
    const QRect Picture(Button->rect().center() - QPoint(8, 8), QSize(16, 16));
    QVERIFY2(testing::DrawnContrast(Drawn, Picture.adjusted(-2, -2, 2, 2)) >= 3,
             qPrintable(Button->objectName()));
  }
}

void ReportTest::previewPlacementAndHelp() {
  TfrmPreview Preview;
  Preview.show();
  // Called directly, so placing the window does not wait for the desktop to activate it. The
  // window has to fill the area that the desktop leaves free, frame included.
  Preview.FormActivate();
  const QRect Work = QGuiApplication::primaryScreen()->availableGeometry();
  QCOMPARE(Preview.frameGeometry(), Work);
  QCOMPARE(Preview.Panel1->property("helpContext").toInt(), 35);
  QCOMPARE(Preview.QRPreview1->property("helpContext").toInt(), 35);
  // A tool strip across the top, the page below it.
  QCOMPARE(Preview.Panel1->geometry().topLeft(), QPoint(0, 0));
  QCOMPARE(Preview.Panel1->width(), Preview.width());
  QVERIFY(Preview.QRPreview1->y() > Preview.Panel1->geometry().bottom());

  struct ButtonRow {
    QPushButton* Button;
    QString Caption, Hint;
  };
  // Listed in the order they stand from left to right, which the loop below relies on.
  const ButtonRow Buttons[] = {{Preview.bbPrev, "", "Display previous page"},
                               {Preview.bbNext, "", "Display next page"},
                               {Preview.bbZoomOut, " Zoom &Out", "Displays full page in window"},
                               {Preview.bbZoom100, " &100%", "Displays page at actual size"},
                               {Preview.bbZoomIn, " Zoom &In", "Fits width of page into window"},
                               {Preview.bbPrint, " &Print", "Print the document"},
                               {Preview.bbClose, " &Close", "Close Print Preview"}};
  // Left to right in the strip, the page label first; each caption beside its picture.
  QWidget* Before = Preview.Label1;
  for (const ButtonRow& B : Buttons) {
    QCOMPARE(B.Button->text(), B.Caption);
    QCOMPARE(B.Button->toolTip(), B.Hint);
    QVERIFY(!B.Button->icon().isNull());
    QCOMPARE(B.Button->parentWidget(), Preview.Panel1);
    QVERIFY(Preview.Panel1->rect().contains(B.Button->geometry()));
    // Before is the neighbour on the left, at first the page label. A button that overlaps it or
    // stands out of order fails here.
    QVERIFY2(Before->geometry().right() < B.Button->x(), qPrintable(B.Hint));
    // The & marks the access key and is not drawn, so it must not count in the caption's width.
    const QString Shown = QString(B.Caption).remove(QLatin1Char('&'));
    QVERIFY2(
        B.Button->fontMetrics().horizontalAdvance(Shown) + B.Button->iconSize().width() <= B.Button->width(),
        qPrintable(B.Hint));
    Before = B.Button;
  }
  QVERIFY(Preview.Label1->font().bold());
  QVERIFY(Preview.Label1->fontMetrics().horizontalAdvance(Preview.Label1->text()) <= Preview.Label1->width());

  // Print and Close keep to the right edge, whatever the window's width.
  auto RightGap = [&] { return Preview.Panel1->width() - 1 - Preview.bbClose->geometry().right(); };
  const int Gap = RightGap();
  // The space to the right of Close is smaller than the one between Zoom In and Print, so the last
  // two buttons form a group at the right edge.
  QVERIFY(Gap < Preview.bbPrint->x() - Preview.bbZoomIn->geometry().right());
  Preview.resize(Preview.width() - 150, Preview.height());
  QApplication::processEvents();
  QCOMPARE(RightGap(), Gap);
  // 150 narrower, the right group has moved towards the zoom buttons but must not cover them.
  QVERIFY(Preview.bbZoomIn->geometry().right() < Preview.bbPrint->x());
}

void ReportTest::printToPdf() {
  if (QStandardPaths::findExecutable("pdftotext").isEmpty()) QSKIP("pdftotext is missing");
  QTemporaryDir Dir;
  const QString File = Dir.filePath("chart.pdf");
  FakeWindow Window;
  Window.Mode = 2;
  Window.Calculate();
  Window.Cells[0][0] = " Loan / Payment";  // the corner comes from the grid reset
  ChartPrinting Printing(nullptr);
  Printing.Printer().setOutputFormat(QPrinter::PdfFormat);
  Printing.Printer().setPageSize(QPageSize(QPageSize::Letter));
  QStringList Asked;
  Printing.SetFileQuestion([&](QWidget*, const QString& Suggested) {
    Asked << Suggested;
    return File;
  });
  bool Failed = false;
  Printing.SetErrorHandler([&](std::exception_ptr) { Failed = true; });
  // Starts as true, so the test fails if the preview is never shown.
  bool StillOpen = true;
  // The real modal loop, left by the print button.
  Printing.SetShowModal([&](TfrmPreview& Preview) {
    // Has to be queued before exec, which does not return until the preview closes. The click then
    // arrives inside the modal loop, and a successful print ends it.
    QTimer::singleShot(0, &Preview, [&Preview] { Preview.bbPrint->click(); });
    Preview.exec();
    StillOpen = Preview.isVisible();
  });
  Printing.Print(Window);
  QVERIFY(!Failed);
  QVERIFY(!StillOpen);
  QVERIFY(!QApplication::overrideCursor());
  // One entry: the file is asked for once per print, and the default name is suggested the first
  // time.
  QCOMPARE(Asked, QStringList{ChartPrinting::DefaultPdfName()});
  QVERIFY(ChartPrinting::DefaultPdfName().endsWith("/Payment Chart.pdf"));

  QProcess Reader;
  // With -layout the tool keeps the texts of a row on one line, which the search by rows below
  // needs; the last argument sends the text to standard output instead of a file.
  Reader.start("pdftotext", {"-layout", File, "-"});
  QVERIFY(Reader.waitForFinished(20000));
  const QString Text = QString::fromUtf8(Reader.readAllStandardOutput());
  QVERIFY2(Text.contains("Chart of Interest Rates"), qPrintable(Text));
  const NumberLocale& L = Window.Numbers;
  for (const QString& Expected :
       {QString("Loan Amount:"), config::Text(FormatCurrency(Window.Loan, 10, 2, L)), QString("Payment:"),
        config::Text(FormatCurrency(Window.Payment, 10, 2, L)), QString("360 months"),
        config::Text(FormatCurrency(Window.TotalPaid, 10, 2, L)),
        config::Text(FormatCurrency(Window.InterestPaid, 10, 2, L)),
        QString("Loan Amounts incremented by $1000"), QString("Payment Amounts incremented by $75"),
        QString("Quorbel, 1.6.17")})
    QVERIFY2(Text.contains(Expected), qPrintable(Expected));

  // The 96 grid texts, row by row in their order.
  const QStringList Lines = Text.split('\n');
  // Line is not set back between rows, so a row is searched for from where the one before was
  // found, and rows printed out of order fail. simplified() turns runs of blanks into one, as the
  // spacing between columns depends on the tool.
  int Line = 0;
  for (int Row = 0; Row < 12; ++Row) {
    QStringList Wanted;
    for (int Col = 0; Col < 8; ++Col) Wanted << Window.Cells[Col][Row].simplified();
    const QString RowText = Wanted.join(' ').simplified();
    while (Line < Lines.size() && Lines[Line].simplified() != RowText) ++Line;
    QVERIFY2(Line < Lines.size(),
             qPrintable("row " + QString::number(Row) + ": " + Wanted.join(' ') + "\n" + Text));
  }
}

void ReportTest::printFailureKeepsWindowOpen() {
  FakeWindow Window;
  Window.Calculate();
  ChartPrinting Printing(nullptr);
  Printing.Printer().setOutputFormat(QPrinter::PdfFormat);
  // The folder does not exist, so the file cannot be created whatever rights the user has.
  Printing.SetFileQuestion(
      [](QWidget*, const QString&) { return QString("/nonexistent-folder/x/chart.pdf"); });
  std::exception_ptr Error;
  Printing.SetErrorHandler([&](std::exception_ptr E) { Error = E; });
  bool StillOpen = false;
  bool CursorRestored = false;
  Printing.SetShowModal([&](TfrmPreview& Preview) {
    Preview.show();
    Preview.bbPrint->click();
    // Read between the two clicks: after a failure the preview has to be open still, and only the
    // close button may end it.
    StillOpen = Preview.isVisible();
    CursorRestored = !QApplication::overrideCursor();
    Preview.bbClose->click();
  });
  Printing.Print(Window);
  // Must come before the rethrow, as rethrowing a null exception pointer is undefined.
  QVERIFY(Error);
  // It names the file and the system's reason.
  QString Told;
  // Any other type of exception leaves Told empty, and the compare below fails.
  try {
    std::rethrow_exception(Error);
  } catch (const EPrintError& E) {
    Told = QString::fromUtf8(E.what());
  } catch (...) {
  }
  QCOMPARE(Told,
           QStringLiteral("Unable to write to /nonexistent-folder/x/chart.pdf: No such file or directory"));
  QVERIFY(StillOpen);
  QVERIFY(CursorRestored);
}

// India has English as its language but A4 as its paper, so the row shows that the paper is taken
// from the country and not from the language.
void ReportTest::paperFollowsTheLocale_data() {
  QTest::addColumn<QByteArray>("Locale");
  QTest::addColumn<QSizeF>("Size");
  QTest::newRow("United States") << QByteArray("en_US.UTF-8") << QSizeF(816, 1056);
  QTest::newRow("Germany") << QByteArray("de_DE.UTF-8") << QSizeF(793.7, 1122.5);
  QTest::newRow("India") << QByteArray("en_IN.UTF-8") << QSizeF(793.7, 1122.5);
}

void ReportTest::paperFollowsTheLocale() {
  // Without a printer of its own to ask, the paper is the locale's.
  QFETCH(QByteArray, Locale);
  QFETCH(QSizeF, Size);
  // With nullptr setlocale just reports the current name. The text belongs to the C library and
  // may change with the next call, so it is copied.
  const QByteArray Saved = std::setlocale(LC_PAPER, nullptr);
  if (!std::setlocale(LC_PAPER, Locale.constData())) QSKIP("the locale is not installed");
  // Puts the locale back however the test ends, also when a check or QSKIP returns early; it is
  // set for the whole process and would reach the tests that follow.
  struct Restore {
    QByteArray Name;
    ~Restore() { std::setlocale(LC_PAPER, Name.constData()); }
  } Back{Saved};
  // Created after the locale is set, so that its paper can follow it.
  ChartPrinting Printing(nullptr);
  if (Printing.Printer().outputFormat() != QPrinter::PdfFormat) QSKIP("a system printer gives its own paper");
  FakeWindow Window;
  Window.Calculate();
  QSizeF Seen;
  Printing.SetShowModal([&](TfrmPreview&) { Seen = Printing.Pages()->PageSize; });
  Printing.Print(Window);
  QVERIFY2(std::abs(Seen.width() - Size.width()) < 1 && std::abs(Seen.height() - Size.height()) < 1,
           qPrintable(QStringLiteral("%1 x %2").arg(Seen.width()).arg(Seen.height())));
}

// Without printers the setup dialog is the PDF printer's: it shows the file printing
// suggests, not one named after the print job, and OK on it as shown is no choice of a file.
void ReportTest::printerSetupLeftAsShownKeepsTheSuggestedPdf() {
  FakeWindow Window;
  Window.Calculate();
  ChartPrinting Printing(nullptr);
  Printing.Printer().setOutputFormat(QPrinter::PdfFormat);
  QString Shown;
  QTimer Accept;
  // The setup dialog blocks in PrinterSetup, so a timer running in its event loop has to answer
  // it. Ticks before the dialog is up do nothing.
  QObject::connect(&Accept, &QTimer::timeout, [&] {
    auto* Dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!Dialog) return;
    // The edit is found by its object name in Qt's dialog. If it is not there, Shown stays empty
    // and the compare below fails.
    if (auto* File = Dialog->findChild<QLineEdit*>("filename")) Shown = File->text();
    Dialog->accept();
  });
  Accept.start(20);
  Printing.PrinterSetup();  // the program's own setup dialog
  // Stopped here, as it would go on to accept any later modal dialog.
  Accept.stop();
  QCOMPARE(Shown, ChartPrinting::DefaultPdfName());
  QCOMPARE(Printing.Printer().outputFormat(), QPrinter::PdfFormat);

  QStringList Asked;
  Printing.SetFileQuestion([&](QWidget*, const QString& Suggested) {
    Asked << Suggested;
    // An empty name means the question was cancelled, so nothing is written.
    return QString();
  });
  Printing.SetErrorHandler([](std::exception_ptr) {});
  Printing.SetShowModal([](TfrmPreview& Preview) {
    Preview.show();
    Preview.bbPrint->click();
    Preview.bbClose->click();
  });
  Printing.Print(Window);
  // Being asked at all is the point: had OK counted as choosing a file, printing would have gone
  // there without a question.
  QCOMPARE(Asked, QStringList{ChartPrinting::DefaultPdfName()});
}

void ReportTest::printCancelledFileQuestion() {
  FakeWindow Window;
  Window.Calculate();
  ChartPrinting Printing(nullptr);
  Printing.Printer().setOutputFormat(QPrinter::PdfFormat);
  int Asked = 0;
  Printing.SetFileQuestion([&](QWidget*, const QString&) {
    ++Asked;
    // An empty answer is a cancel and not a failure: no error is reported, the question is not
    // repeated, and the preview stays open for another try.
    return QString();
  });
  bool Failed = false;
  Printing.SetErrorHandler([&](std::exception_ptr) { Failed = true; });
  bool StillOpen = false;
  Printing.SetShowModal([&](TfrmPreview& Preview) {
    Preview.show();
    Preview.bbPrint->click();
    StillOpen = Preview.isVisible();
    Preview.close();
  });
  Printing.Print(Window);
  QCOMPARE(Asked, 1);
  QVERIFY(!Failed);
  QVERIFY(StillOpen);
  QVERIFY(!QApplication::overrideCursor());
}

void ReportTest::pdfGoesToTheDocumentsOrHomeFolder() {
  FreshHome Home;
  // The fresh home has no Documents folder yet, so the name falls back to the home folder. The
  // second call sees the folder made in between, so the place is looked up anew and not
  // remembered.
  QCOMPARE(ChartPrinting::DefaultPdfName(), Home.Dir.filePath("Payment Chart.pdf"));
  QVERIFY(QDir(Home.Dir.path()).mkdir("Documents"));
  QCOMPARE(ChartPrinting::DefaultPdfName(), Home.Dir.filePath("Documents/Payment Chart.pdf"));
}

void ReportTest::failedPdfFileIsNotOfferedAgain() {
  // After a print the file is offered again, but never one that could not be written.
  FreshHome Home;
  FakeWindow Window;
  Window.Calculate();
  ChartPrinting Printing(nullptr);
  Printing.Printer().setOutputFormat(QPrinter::PdfFormat);
  const QString Written = Home.Dir.filePath("chart.pdf");
  // One answer for each of the three runs: a file that can be written, one that cannot, and the
  // first again.
  QStringList Answers = {Written, "/nonexistent-folder/x/chart.pdf", Written};
  QStringList Asked;
  Printing.SetFileQuestion([&](QWidget*, const QString& Suggested) {
    Asked << Suggested;
    return Answers.takeFirst();
  });
  int Failures = 0;
  Printing.SetErrorHandler([&](std::exception_ptr) { ++Failures; });
  Printing.SetShowModal([](TfrmPreview& Preview) {
    Preview.show();
    Preview.bbPrint->click();
    Preview.close();
  });
  for (int Run = 0; Run < 3; ++Run) Printing.Print(Window);
  QCOMPARE(Failures, 1);
  const QString Default = ChartPrinting::DefaultPdfName();
  // Run 1 is offered the default and writes chart.pdf. Run 2 is offered chart.pdf but answers with
  // the missing folder and fails. Run 3 gets the default again and not the failed name.
  QCOMPARE(Asked, (QStringList{Default, Written, Default}));
  QVERIFY(QFileInfo(Written).size() > 0);
}

void ReportTest::previewLivesWithTheMainWindow() {
  {
    QWidget Main;
    ChartPrinting Printing(&Main);
    // As a child of the main window the preview is deleted together with it, which the second half
    // of the test relies on.
    QCOMPARE(Printing.Preview().parentWidget(), &Main);
    QVERIFY(Printing.Preview().isModal());
  }
  // The main window may go first; the printing object must not touch the preview then.
  auto* Main = new QWidget;
  auto Printing = std::make_unique<ChartPrinting>(Main);
  // Deletes the preview too, as its child. Printing is left with nothing to delete, and a second
  // delete in its destructor would crash the test.
  delete Main;
  Printing.reset();
}

// Creates the QApplication that the widgets need and runs the slots. The .moc file is included
// because a class with Q_OBJECT is declared in this .cpp and not in a header.
QTEST_MAIN(ReportTest)
#include "report_test.moc"
