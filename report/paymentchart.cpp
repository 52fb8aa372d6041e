/*
 * Lays the payment chart out into pages and paints such pages with a QPainter. The constructor
 * fills a table of named labels and shapes and lists their names by band; a run then changes only
 * the texts in that table. Prepare drives the run: RepBeforePrint resets the row counter, the
 * title and header handlers fill their bands, and RepNeedData loads one grid row at a time until
 * none is left. Printing a band copies its elements into the page, so DrawPage needs neither the
 * chart nor its source.
 */
#include "report/paymentchart.h"

#include <QFont>
#include <QLocale>
#include <QPainter>
#include <QPen>

#include "config/quorbel_config.h"
#include "config/settingtext.h"

namespace quorbel {
namespace {

QString Currency(long double Value, const NumberLocale& Locale) {
  return QString::fromStdString(FormatCurrency(Value, 10, 2, Locale));
}

// Auto-size labels grow from their anchor edge; this is wide enough for any of ours.
constexpr double kAutoWidth = 700;

constexpr int kAlignLeft = Qt::AlignLeft | Qt::AlignTop;
constexpr int kAlignRight = Qt::AlignRight | Qt::AlignTop;
constexpr int kAlignCentre = Qt::AlignHCenter | Qt::AlignTop;

}  // namespace

// Copies the format but drops each unquoted run of t with one neighbouring blank: "HH:mm:ss t" and
// "HH:mm:ss (t)" both give "HH:mm:ss", and "t HH:mm" gives "HH:mm". A t inside single quotes is
// literal text and stays; a doubled quote flips the flag twice and so changes nothing.
QString ClockTimeFormat(const QString& LongFormat) {
  QString Format;
  bool Quoted = false;
  for (qsizetype I = 0; I < LongFormat.size(); ++I) {
    const QChar C = LongFormat[I];
    if (C == QLatin1Char('\'')) Quoted = !Quoted;
    if (Quoted || C != QLatin1Char('t')) {
      Format += C;
      continue;
    }
    while (I + 1 < LongFormat.size() && LongFormat[I + 1] == QLatin1Char('t')) ++I;
    // The zone's brackets and the blank that parts it from the time go with it.
    if (Format.endsWith(QLatin1Char('(')) && I + 1 < LongFormat.size() &&
        LongFormat[I + 1] == QLatin1Char(')')) {
      Format.chop(1);
      ++I;
    }
    // The blank after the zone goes only when none stood before it, so "HH:mm t ap" becomes "HH:mm
    // ap" with one blank left.
    if (!Format.isEmpty() && Format.back().isSpace())
      Format.chop(1);
    else if (I + 1 < LongFormat.size() && LongFormat[I + 1].isSpace())
      ++I;
  }
  return Format.trimmed();
}

QString PrintedAtText(const QDateTime& Now) {
  const QLocale System = QLocale::system();
  return QStringLiteral("Printed at ") + System.toString(Now.date(), QLocale::ShortFormat) +
         QLatin1Char(' ') +
         System.toString(Now.time(), ClockTimeFormat(System.timeFormat(QLocale::LongFormat)));
}

// The first item of that name wins; an item with an empty text and a missing item give the same
// answer.
QString PreparedPage::Text(const QString& Name) const {
  for (const PageItem& Item : Items)
    if (Item.Name == Name) return Item.Text;
  return {};
}

TQRPaymentChart::TQRPaymentChart() {
  using K = PageItem::ItemKind;

  // Title band.
  AddLabel("lblTitle", {45, 80, 520, 32}, 27, true, kAlignLeft, true);
  AddShape("QRShape3", K::Line, {45, 124, 695, 4}, Qt::black);
  // Bands hold names, not elements. Their order is the order of painting, and each name must be a
  // key of Elements, or PrintBand's at() throws.
  TitleBand = {"lblTitle", "QRShape3"};

  // Page header band.
  const double Tops[3] = {17, 38, 58};
  const char* Captions[3] = {"lbl1", "lbl2", "lbl3"};
  const char* Values[3] = {"lblOne", "lblTwo", "lblThree"};
  for (int i = 0; i < 3; ++i) {
    // The box ends at the anchor: 199 - 700 puts its left edge at -501 and its right edge at 199,
    // so the caption grows leftwards while the value grows rightwards from 204.
    AddLabel(Captions[i], {199 - kAutoWidth, Tops[i], kAutoWidth, 16}, 13, false, kAlignRight, false);
    AddLabel(Values[i], {204, Tops[i], kAutoWidth, 16}, 13, true, kAlignLeft, false);
    HeaderBand.push_back(Captions[i]);
    HeaderBand.push_back(Values[i]);
  }
  AddLabel("QRLabel3", {567 - kAutoWidth, 17, kAutoWidth, 16}, 13, false, kAlignRight, false,
           "Total Interest Paid:");
  AddLabel("lblInterestPaid", {572, 17, kAutoWidth, 16}, 13, true, kAlignLeft, false);
  AddLabel("QRLabel1", {568 - kAutoWidth, 38, kAutoWidth, 16}, 13, false, kAlignRight, false,
           "Total Amount Paid:");
  AddLabel("lblTotalPaid", {573, 38, kAutoWidth, 16}, 13, true, kAlignLeft, false);
  AddShape("QRShape4", K::Line, {45, 94, 695, 4}, Qt::black);
  AddLabel("lblX", {64, 104, 300, 14}, 11, false, kAlignCentre, true);
  AddLabel("lblY", {424, 104, 300, 14}, 11, false, kAlignCentre, true);
  for (const char* Name :
       {"QRLabel3", "lblInterestPaid", "QRLabel1", "lblTotalPaid", "QRShape4", "lblX", "lblY"})
    HeaderBand.push_back(Name);

  // Detail band: eight outlined cells.
  struct Cell {
    const char* Shape;
    double ShapeLeft, ShapeWidth;
    double LabelLeft;
  };
  const Cell Cells[8] = {{"QRShape1", 45, 90, 49},   {"QRShape5", 136, 85, 137},  {"QRShape6", 222, 85, 223},
                         {"QRShape7", 308, 85, 309}, {"QRShape10", 394, 85, 396}, {"QRShape11", 480, 85, 482},
                         {"QRShape8", 566, 85, 568}, {"QRShape9", 652, 86, 654}};
  // Each shape goes in before its label, so the text is painted over the outline. Cells are 22
  // high in a band of 24, which leaves 2 between rows; sideways the first cell ends at 135 and the
  // second begins at 136.
  for (int c = 0; c < 8; ++c) {
    const QString Label = QStringLiteral("lblColumn%1").arg(c + 1);
    AddShape(Cells[c].Shape, K::Rectangle, {Cells[c].ShapeLeft, 0, Cells[c].ShapeWidth, 22},
             QColor(192, 192, 192));
    AddLabel(Label, {Cells[c].LabelLeft, 4, 82, 15}, 11, false, kAlignCentre, true);
    DetailBand.push_back(Cells[c].Shape);
    DetailBand.push_back(Label);
  }

  // Page footer band.
  AddShape("QRShape2", K::Line, {45, 2, 695, 4}, Qt::black);
  AddLabel("lblApplicationTitle", {45, 4, kAutoWidth, 14}, 11, false, kAlignLeft, false);
  AddLabel("QRSysData1", {292, 4, 200, 14}, 11, false, kAlignCentre, false);
  AddLabel("lblURL", {740 - kAutoWidth, 4, kAutoWidth, 14}, 11, false, kAlignRight, false);
  AddLabel("QRLabel34", {45, 33, 695, 14}, 11, false, kAlignLeft, false,
           "NOTE:  While effort was made to ensure the accuracy of these calculations, "
           "there is NO WARRANTY, expressed or implied, for the accuracy or");
  AddLabel("QRLabel36", {45, 47, 692, 14}, 11, false, kAlignLeft, false,
           "applicability of this information to your particular financial situation.  "
           "Please consult your own qualified advisor before making financial decisions.");
  FooterBand = {"QRShape2", "lblApplicationTitle", "QRSysData1", "lblURL", "QRLabel34", "QRLabel36"};
}

void TQRPaymentChart::AddLabel(const QString& Name, QRectF Rect, int FontPx, bool Bold, int Align, bool Clip,
                               const QString& Text) {
  ChartElement E;
  E.Kind = PageItem::ItemKind::Text;
  E.Rect = Rect;
  E.FontPx = FontPx;
  E.Bold = Bold;
  E.Align = Align;
  E.Clip = Clip;
  E.Text = Text;
  Elements[Name] = E;
}

void TQRPaymentChart::AddShape(const QString& Name, PageItem::ItemKind Kind, QRectF Rect, QColor Color) {
  ChartElement E;
  E.Kind = Kind;
  E.Rect = Rect;
  E.Color = Color;
  Elements[Name] = E;
}

void TQRPaymentChart::RepBeforePrint(bool& /*PrintReport*/) {
  SetText("lblApplicationTitle", config::Text(config::Title) + ", " + config::Text(config::ProgramVersion));
  SetText("lblURL", config::Text(config::HomeText));
  // After a run the counter stands past the last row, so without this reset a second run on the
  // same chart would print no rows.
  ChartRow = 0;
}

// When no mode matches the index, the title keeps whatever text it had, which may come from the
// run before.
void TQRPaymentChart::TitleBeforePrint(bool& /*PrintBand*/) {
  if (const ModeRow* M = FindMode(Source->CalculateIndex())) SetText("lblTitle", config::Text(M->ChartTitle));
}

void TQRPaymentChart::PageHeaderBeforePrint(bool& /*PrintBand*/) {
  const ChartSource& S = *Source;
  const ModeRow* M = FindMode(S.CalculateIndex());
  // Without a mode the header texts stay as they were, but the band is still printed, because the
  // flag is left true.
  if (!M) return;
  const NumberLocale& L = S.Locale();
  // The increments of the rows, then of the columns.
  auto Increments = [&](Quantity Q) { return config::Text(QuantityOf(Q).ChartIncrement) + S.StepText(Q); };
  SetText("lblX", Increments(M->Rows));
  SetText("lblY", Increments(M->Columns));
  const char* Captions[3] = {"lbl1", "lbl2", "lbl3"};
  const char* Values[3] = {"lblOne", "lblTwo", "lblThree"};
  for (size_t i = 0; i < 3; ++i) {
    const QuantityRow& Q = QuantityOf(M->ChartHeader[i]);
    SetText(Captions[i], config::Text(Q.ChartCaption));
    SetText(Values[i], QString::fromStdString(FormatStyled(Q.ChartValue, S.Value(Q.Id), L)));
  }
  SetText("lblInterestPaid", Currency(S.InterestPaidValue(), L));
  SetText("lblTotalPaid", Currency(S.TotalPaidValue(), L));
}

// Loads the next grid row into the column labels and says whether there was one. With 12 rows,
// calls 1 to 12 leave ChartRow at 1 to 12 and answer true; call 13 makes it 13, answers false and
// leaves the texts of the last row in place.
void TQRPaymentChart::RepNeedData(bool& MoreData) {
  const int Rows = Source->GridRowCount();
  if (ChartRow < Rows) {
    for (int c = 0; c < 8; ++c)
      SetText(QStringLiteral("lblColumn%1").arg(c + 1), Source->GridCell(c, ChartRow));
  }
  ++ChartRow;
  MoreData = ChartRow <= Rows;
}

// Copies the elements as they are now, moved down by Top, so texts set later for another row or
// page do not alter what is already printed.
void TQRPaymentChart::PrintBand(PreparedPage& Page, const std::vector<QString>& Names, double Top) {
  for (const QString& Name : Names) {
    const ChartElement& E = Elements.at(Name);
    PageItem Item;
    Item.Kind = E.Kind;
    Item.Name = Name;
    Item.Rect = E.Rect.translated(0, Top);
    Item.Text = Name == "QRSysData1" ? PrintedAt : E.Text;
    Item.FontPx = E.FontPx;
    Item.Bold = E.Bold;
    Item.Align = E.Align;
    Item.Clip = E.Clip;
    Item.Color = E.Color;
    Page.Items.push_back(Item);
  }
}

PreparedPages TQRPaymentChart::Prepare(const ChartSource& From, QSizeF PageSize, const QDateTime& Now,
                                       const std::function<void(int)>& Progress) {
  // Clears Source on every way out, also when a handler or Progress throws, so the chart keeps no
  // pointer to the caller's source after the run.
  struct SourceScope {
    const ChartSource*& Ref;
    ~SourceScope() { Ref = nullptr; }
  } Scope{Source};
  Source = &From;

  PreparedPages Result;
  Result.PageSize = PageSize;
  Result.PreparedAt = Now;
  PrintedAt = PrintedAtText(Now);

  bool Go = true;
  RepBeforePrint(Go);
  if (!Go) return Result;

  // The footer has a fixed place at the bottom. On a page 1056 high it starts at 1056 - 38 - 75 =
  // 943; title and header end at 257, so 28 rows fit on the first page and 33 on a later one,
  // which has no title.
  const double FooterTop = PageSize.height() - kBottomMargin - kPageFooterHeight;
  double Y = kTopMargin;
  auto StartPage = [&]() {
    Result.Pages.emplace_back();
    if (Progress) Progress(Result.Count());
    Y = kTopMargin;
    bool PrintIt = true;
    PageHeaderBeforePrint(PrintIt);
    if (PrintIt) {
      PrintBand(Result.Pages.back(), HeaderBand, Y);
      Y += kPageHeaderHeight;
    }
  };
  auto EndPage = [&]() { PrintBand(Result.Pages.back(), FooterBand, FooterTop); };

  Result.Pages.emplace_back();
  if (Progress) Progress(1);
  bool PrintTitle = true;
  TitleBeforePrint(PrintTitle);
  if (PrintTitle) {
    PrintBand(Result.Pages.back(), TitleBand, Y);
    Y += kTitleHeight;
  }
  bool PrintHeader = true;
  PageHeaderBeforePrint(PrintHeader);
  if (PrintHeader) {
    PrintBand(Result.Pages.back(), HeaderBand, Y);
    Y += kPageHeaderHeight;
  }

  for (;;) {
    bool More = false;
    RepNeedData(More);
    if (!More) break;
    // A page that cannot take one more row still gets at least one, so a tiny paper
    // never loops.
    if (Y + kDetailHeight > FooterTop && Y > kTopMargin + kPageHeaderHeight) {
      // On a later page Y is exactly 129 after the header, so the second test fails there and a
      // row is placed even if it runs into the footer. The first page, with its title, already
      // stands at 257 and can close without a row.
      EndPage();
      StartPage();
    }
    PrintBand(Result.Pages.back(), DetailBand, Y);
    std::vector<QString> Row;
    // RepNeedData has just put this row's texts into the labels, so they are read back from there,
    // not from the source.
    for (int c = 0; c < 8; ++c) Row.push_back(Elements.at(QStringLiteral("lblColumn%1").arg(c + 1)).Text);
    Result.Pages.back().DetailRows.push_back(Row);
    Y += kDetailHeight;
  }
  // Closes the last page; with an empty grid that is the first one, holding title, header and
  // footer but no rows.
  EndPage();
  return Result;
}

// Index counts from 0, while Progress is told page numbers from 1; an index out of range draws
// nothing. At 300 dpi and no zoom Scale is 300 / 96 = 3.125, which also widens the 1 unit pens.
void DrawPage(QPainter& Painter, const PreparedPages& Pages, int Index, double Scale) {
  if (Index < 0 || Index >= Pages.Count()) return;
  Painter.save();
  Painter.scale(Scale, Scale);
  for (const PageItem& Item : Pages.Pages[static_cast<size_t>(Index)].Items) {
    switch (Item.Kind) {
      case PageItem::ItemKind::Text: {
        if (Item.Text.isEmpty()) break;
        QFont Font(QStringLiteral("Arial"));
        Font.setPixelSize(Item.FontPx);
        Font.setBold(Item.Bold);
        // Layout in page units, not in hinted device pixels, so that every zoom and the
        // printer place the texts alike.
        Font.setHintingPreference(QFont::PreferNoHinting);
        Font.setStyleStrategy(QFont::ForceOutline);
        Painter.setFont(Font);
        Painter.setPen(Item.Color);
        int Flags = Item.Align | Qt::TextSingleLine;
        // drawText clips to the box unless told otherwise; labels that are not of fixed size may
        // run over it.
        if (!Item.Clip) Flags |= Qt::TextDontClip;
        Painter.drawText(Item.Rect, Flags, Item.Text);
        break;
      }
      case PageItem::ItemKind::Line: {
        // A horizontal line runs through the middle of its box.
        QPen Pen(Item.Color, 1);
        Pen.setCapStyle(Qt::FlatCap);
        Painter.setPen(Pen);
        const double Y = Item.Rect.top() + Item.Rect.height() / 2;
        Painter.drawLine(QPointF(Item.Rect.left(), Y), QPointF(Item.Rect.right(), Y));
        break;
      }
      case PageItem::ItemKind::Rectangle: {
        QPen Pen(Item.Color, 1);
        Pen.setJoinStyle(Qt::MiterJoin);
        Painter.setPen(Pen);
        Painter.setBrush(Qt::NoBrush);
        // The pen straddles the path, so half a unit is taken off each side: a box from 45 to 135
        // is drawn from 45.5 to 134.5 and its outline stays inside.
        Painter.drawRect(Item.Rect.adjusted(0.5, 0.5, -0.5, -0.5));
        break;
      }
      case PageItem::ItemKind::Drawing:
        if (Item.Draw) {
          Painter.save();
          Item.Draw(Painter, Item.Rect);
          Painter.restore();
        }
        break;
    }
  }
  Painter.restore();
}

}  // namespace quorbel
