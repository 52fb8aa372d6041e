/*
 * Turns compared loans into step lines over Julian days and paints them with a legend, an amount
 * scale, years and marks. BalanceChartOf and CostChartOf fill the chart data; DrawCompareChart
 * gets its geometry from LayOut and maps days and cents to pixels through it. The widget paints
 * with that same function, and its tip runs LayOut again on the same box, data and font size, so
 * the day under the pointer agrees with the picture. A line's Days and Cents run in parallel, and
 * the days must ascend: the lookup is a binary search and the path is built from left to right.
 */
#include "compare/comparechart.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QToolTip>
#include <algorithm>
#include <cmath>

#include "schedule/schedulecase.h"

namespace quorbel {
namespace {

// A step of 1, 2 or 5 times a power of ten that parts 0..Top into at most Parts pieces.
int64_t NiceStep(int64_t Top, int Parts) {
  // At least 1, so the logarithm below is never negative and an axis of a few cents still gets a
  // whole step.
  const double Raw = std::max(1.0, static_cast<double>(Top) / std::max(1, Parts));
  // With Top 23,000,000 and 5 parts, Raw is 4,600,000 and Power 1,000,000; factors 1 and 2 fall
  // short, so the step is 5,000,000.
  double Power = std::pow(10.0, std::floor(std::log10(Raw)));
  for (;;) {
    for (double Factor : {1.0, 2.0, 5.0})
      if (Factor * Power >= Raw) return std::max<int64_t>(1, std::llround(Factor * Power));
    // Reached when Raw lies above five times Power: 7,000 passes 1,000, 2,000 and 5,000 and ends
    // at 10,000.
    Power *= 10;
  }
}

// Sized in pixels, so what LayOut measures and what is drawn agree as long as both use the same
// FontPx.
QFont ChartFont(int Px, bool Bold = false) {
  QFont Font(QStringLiteral("Arial"));
  Font.setPixelSize(std::max(6, Px));
  Font.setBold(Bold);
  return Font;
}

// The form without cents suits only steps that are whole multiples of 100; LayOut decides which
// one the axis uses.
QString AxisAmount(int64_t Cents, bool WithCents, const NumberLocale& Locale) {
  if (WithCents) return AmountText(Cents, Locale);
  return QString::fromStdString(FormatCurrency(static_cast<long double>(Cents) / 100.0L, 18, 0, Locale));
}

// Where everything of a chart goes in its box.
struct Layout {
  QRectF Title, Legend, Plot;
  qint64 Day0 = 0, Day1 = 1;
  // Cents between two grid lines. Step times Steps is the amount at the plot's upper edge and the
  // divisor in Y, so neither may be zero.
  int64_t Step = 1;
  int Steps = 1;
  bool WithCents = false;
  int YearStep = 1;
  bool NamesInLegend = true;

  // Needs Day1 after Day0. With days 1000 to 1100 on a plot 400 wide starting at 60, day 1025 lies
  // at 160.
  double X(qint64 Day) const {
    return Plot.left() + Plot.width() * static_cast<double>(Day - Day0) / static_cast<double>(Day1 - Day0);
  }
  // Pixels grow downwards, so amounts are taken off the bottom edge, where zero lies.
  double Y(int64_t Cents) const {
    return Plot.bottom() - Plot.height() * static_cast<double>(Cents) / static_cast<double>(Step * Steps);
  }
  // The inverse of X, rounded to the nearest day: in the example there, pixel 161 gives 25.25 days
  // and so day 1025 again.
  qint64 DayAt(double Px) const {
    return Day0 + std::llround((Px - Plot.left()) / Plot.width() * static_cast<double>(Day1 - Day0));
  }
};

QString LegendText(const CompareLine& L, bool WithName) {
  return WithName && !L.Name.isEmpty() ? L.Key + QStringLiteral("  ") + L.Name : L.Key;
}

constexpr double kSample = 18;  // the legend's stroke of a line
constexpr double kLegendGap = 14;

// The order matters: title and legend fix the plot's height, the height fixes the amount step, the
// widest amount label fixes the plot's left edge, and the width that remains fixes how many years
// lie between labels.
Layout LayOut(const QRectF& Box, const CompareChartData& Data, int FontPx, const NumberLocale& Locale) {
  Layout L;
  const QFontMetricsF Metrics(ChartFont(FontPx));
  const double Line = Metrics.height();
  L.Title = QRectF(Box.left(), Box.top(), Box.width(), Line * 1.4);
  // The legend with the names where they fit on one line, else the letters alone.
  double Wide = 0;
  // The drawing advances by these same amounts for each entry, so a change to the spacing belongs
  // in both places.
  for (const CompareLine& C : Data.Lines)
    Wide += kSample + 4 + Metrics.horizontalAdvance(LegendText(C, true)) + kLegendGap;
  L.NamesInLegend = Wide <= Box.width() - 8;
  L.Legend = QRectF(Box.left(), L.Title.bottom(), Box.width(), Line * 1.3);

  // Starting at 1 keeps the scale above zero when there are no lines or all values are zero.
  int64_t Top = 1;
  for (const CompareLine& C : Data.Lines)
    for (int64_t V : C.Cents) Top = std::max(Top, V);
  L.Day0 = Data.FirstDay();
  // At least one day wide, since X divides by the difference.
  L.Day1 = std::max(L.Day0 + 1, Data.LastDay());

  const double PlotTop = L.Legend.bottom() + Line * 0.4;
  const double PlotBottom = Box.bottom() - Line * 1.5;
  const double Height = std::max(1.0, PlotBottom - PlotTop);
  // One piece for each 2.2 text lines of height. In a box 300 high with lines of 16, the plot is
  // 226.4 high, which gives 6 pieces.
  const int Parts = std::clamp(static_cast<int>(Height / (2.2 * Line)), 1, 6);
  L.Step = NiceStep(Top, Parts);
  // Rounded up, so the scale reaches Top. If Top falls exactly on a grid line, as 20,000,000 does
  // with steps of 5,000,000, the 4 steps become 5; Steps can thus be one more than Parts.
  L.Steps = static_cast<int>((Top + L.Step - 1) / L.Step);
  // A line drawn along the top would run into the plot's border.
  if (L.Step * L.Steps <= Top) ++L.Steps;
  L.WithCents = L.Step % 100 != 0;
  double LabelWidth = 0;
  for (int I = 0; I <= L.Steps; ++I)
    LabelWidth = std::max(LabelWidth, Metrics.horizontalAdvance(AxisAmount(I * L.Step, L.WithCents, Locale)));
  // The labels end 6 pixels left of the plot, inside the 8 kept here. The minimum width of 1 keeps
  // DayAt from dividing by zero in a very narrow box.
  L.Plot =
      QRectF(Box.left() + LabelWidth + 8, PlotTop, std::max(1.0, Box.width() - LabelWidth - 8 - 10), Height);

  // Years a label apart as the width holds them.
  const double YearWidth = Metrics.horizontalAdvance(QStringLiteral("00000")) + 6;
  const double PerYear = L.Plot.width() * 365.25 / static_cast<double>(L.Day1 - L.Day0);
  // Takes the first step whose labels fit. Thirty years on 400 pixels give about 13.3 pixels a
  // year; if a label needs 40, steps 1 and 2 are too tight and 5 is taken. If none fits, 1000
  // stays.
  for (int Step : {1, 2, 5, 10, 20, 25, 50, 100, 200, 500, 1000}) {
    L.YearStep = Step;
    if (PerYear * Step >= YearWidth) break;
  }
  return L;
}

QPen LinePen(const QColor& Colour, double Width, int Index) {
  // The sixth stroke is solid like the first, so those two lines differ by colour alone.
  static const Qt::PenStyle Styles[] = {Qt::SolidLine,   Qt::DashLine,       Qt::DotLine,
                                        Qt::DashDotLine, Qt::DashDotDotLine, Qt::SolidLine};
  QPen Pen(Colour, Width, Styles[static_cast<size_t>(Index) % std::size(Styles)]);
  // Flat caps keep dashes and gaps at their own lengths, and mitred joins keep the corners of the
  // steps square.
  Pen.setCapStyle(Qt::FlatCap);
  Pen.setJoinStyle(Qt::MiterJoin);
  return Pen;
}

// A line's steps as the plot draws them: each value from its day to the next one's.
QPainterPath StepPath(const CompareLine& C, const Layout& L) {
  QPainterPath Path;
  if (C.Days.empty()) return Path;
  // Steps less than a pixel apart are drawn as one: the rise or fall of them all where the
  // first of them stands. Thousands of weekly steps make a few hundred vertices.
  double X0 = L.X(C.Days[0]);
  // Y0 is the height the path has reached at X0, Pending the newest value there; they differ while
  // merged steps wait to be drawn.
  double Y0 = L.Y(C.Cents[0]);
  Path.moveTo(X0, Y0);
  double Pending = Y0;  // where the run of steps at X0 ends
  for (size_t I = 1; I < C.Days.size(); ++I) {
    const double X = L.X(C.Days[I]);
    const double Y = L.Y(C.Cents[I]);
    // Measured from the first step of the run, not from the previous point, so a run never grows
    // to a pixel wide however many steps it swallows.
    if (X - X0 < 1) {
      Pending = Y;
      continue;
    }
    // Points at x 10, 10.4 and 12 with y 50, 60 and 70 give: start at (10, 50), down to (10, 60),
    // across to (12, 60), down to (12, 70).
    if (Pending != Y0) Path.lineTo(X0, Pending);
    Path.lineTo(X, Pending);
    Path.lineTo(X, Y);
    X0 = X;
    Y0 = Pending = Y;
  }
  // The loop draws a run only when a later point ends it, so the last run is finished here.
  if (Pending != Y0) Path.lineTo(X0, Pending);
  if (C.HoldsAfterEnd) Path.lineTo(L.X(L.Day1), Pending);
  return Path;
}

}  // namespace

// ---------------------------------------------------------------- the data

std::optional<int64_t> CompareChartData::ValueOn(size_t Line, qint64 Day) const {
  if (Line >= Lines.size()) return std::nullopt;
  const CompareLine& C = Lines[Line];
  if (C.Days.empty() || Day < C.Days.front()) return std::nullopt;
  // The last day itself still has a value; only the days after it depend on HoldsAfterEnd.
  if (Day > C.Days.back() && !C.HoldsAfterEnd) return std::nullopt;
  // Finds the first point after Day; the one before it is in force. With days 100, 130 and 160,
  // day 130 finds index 2 and takes Cents[1]. Of several points on one day the last counts. The
  // check against the first day guarantees that there is a point before.
  const auto At = std::upper_bound(C.Days.begin(), C.Days.end(), Day);
  return C.Cents[static_cast<size_t>(At - C.Days.begin()) - 1];
}

// Reads only the front of each line, which is its earliest day because days ascend. Lines without
// points are passed over, and 0 is returned when there is no point at all.
qint64 CompareChartData::FirstDay() const {
  qint64 First = 0;
  bool Any = false;
  for (const CompareLine& C : Lines)
    if (!C.Days.empty()) {
      First = Any ? std::min(First, C.Days.front()) : C.Days.front();
      Any = true;
    }
  return First;
}

qint64 CompareChartData::LastDay() const {
  qint64 Last = 0;
  bool Any = false;
  for (const CompareLine& C : Lines)
    if (!C.Days.empty()) {
      Last = Any ? std::max(Last, C.Days.back()) : C.Days.back();
      Any = true;
    }
  return Last;
}

CompareChartData BalanceChartOf(const std::vector<ComparedLoan>& Loans, const NumberLocale& Locale) {
  CompareChartData D;
  D.Title = QStringLiteral("Balance still owed");
  for (int I = 0; I < static_cast<int>(Loans.size()); ++I) {
    const ComparedLoan& L = Loans[static_cast<size_t>(I)];
    CompareLine C;
    C.Key = LoanLetter(I);
    C.Name = CaseWords(L.Setup, Locale);
    // The letter comes from the place in Loans, so leaving a loan out does not rename the others:
    // if B has no rows, the lines are A and C.
    if (L.Rows.empty()) continue;
    // The loan until the first payment, then what each payment leaves.
    C.Days.push_back(L.Dates.front().toJulianDay());
    // Shares its date with the first row's point, so the line opens with a vertical drop, and
    // ValueOn gives the balance after the payment for that day.
    C.Cents.push_back(L.Setup.LoanCents);
    // Dates must be at least as long as Rows; both are read with the same index.
    for (size_t K = 0; K < L.Rows.size(); ++K) {
      C.Days.push_back(L.Dates[K].toJulianDay());
      C.Cents.push_back(L.Rows[K].BalanceCents);
    }
    D.Lines.push_back(std::move(C));
  }
  return D;
}

// Adds a line for every loan, even one without cost steps, so a loan's index is also its line's
// index. The marks rely on that.
CompareChartData CostChartOf(const std::vector<ComparedLoan>& Loans,
                             const std::vector<CostCrossing>& Crossings, int Reference,
                             const NumberLocale& Locale) {
  CompareChartData D;
  D.Title = QStringLiteral("Cost so far, closing costs included");
  for (int I = 0; I < static_cast<int>(Loans.size()); ++I) {
    const ComparedLoan& L = Loans[static_cast<size_t>(I)];
    CompareLine C;
    C.Key = LoanLetter(I);
    C.Name = CaseWords(L.Setup, Locale);
    C.HoldsAfterEnd = true;
    for (const CostStep& S : L.Cumulative) {
      C.Days.push_back(ToDate(S.Date).toJulianDay());
      C.Cents.push_back(S.CumulativeCents);
    }
    D.Lines.push_back(std::move(C));
  }
  for (const CostCrossing& X : Crossings) {
    // A crossing without a Cheaper step has no day to stand on and gets no mark.
    if (!X.Cheaper || X.Loan >= static_cast<int>(D.Lines.size())) continue;
    CompareMark M;
    M.Line = X.Loan;
    M.Day = ToDate(X.Cheaper->Date).toJulianDay();
    // The height is read back from the line itself, so the ring sits on the drawn step.
    M.Cents = D.ValueOn(static_cast<size_t>(X.Loan), M.Day).value_or(0);
    M.Text = QStringLiteral("%1 < %2").arg(LoanLetter(X.Loan), LoanLetter(Reference));
    D.Marks.push_back(M);
  }
  return D;
}

// ---------------------------------------------------------------- colours

CompareChartColours CompareChartColours::For(const QPalette& Palette) {
  CompareChartColours C;
  C.Background = Palette.color(QPalette::Base);
  C.Text = Palette.color(QPalette::Text);
  const bool Dark = C.Background.lightness() < 128;
  // Three parts background to one part text: black on white gives a light grey, white on black a
  // dark one.
  C.Grid = QColor::fromRgbF(C.Background.redF() * 0.75f + C.Text.redF() * 0.25f,
                            C.Background.greenF() * 0.75f + C.Text.greenF() * 0.25f,
                            C.Background.blueF() * 0.75f + C.Text.blueF() * 0.25f);
  // The Okabe and Ito colours, told apart also by their strokes; lighter ones on a dark
  // background, darker ones on a light one.
  if (Dark)
    C.Lines = {QColor(0x56, 0xb4, 0xe9), QColor(0xe6, 0x9f, 0x00), QColor(0x3d, 0xd6, 0xa3),
               QColor(0xff, 0x8a, 0x4c), QColor(0xe0, 0x9c, 0xc4), QColor(0xf0, 0xe4, 0x42)};
  else
    C.Lines = {QColor(0x00, 0x72, 0xb2), QColor(0xc7, 0x7c, 0x00), QColor(0x00, 0x9e, 0x73),
               QColor(0xd5, 0x5e, 0x00), QColor(0xcc, 0x79, 0xa7), QColor(0x55, 0x55, 0x55)};
  return C;
}

// Goes through For with a white base, so paper gets the darker line colours even when the desktop
// is dark.
CompareChartColours CompareChartColours::Paper() {
  QPalette White;
  White.setColor(QPalette::Base, Qt::white);
  White.setColor(QPalette::Text, Qt::black);
  return For(White);
}

// ---------------------------------------------------------------- drawing

void DrawCompareChart(QPainter& P, const QRectF& Box, const CompareChartData& Data,
                      const CompareChartColours& Colours, int FontPx, const NumberLocale& Locale) {
  // Paired with a restore on both ways out, so the caller's painter keeps its pen, font and hints.
  P.save();
  P.setRenderHint(QPainter::Antialiasing, true);
  P.fillRect(Box, Colours.Background);
  const Layout L = LayOut(Box, Data, FontPx, Locale);
  const QFont Font = ChartFont(FontPx);
  const QFontMetricsF Metrics(Font);
  P.setFont(ChartFont(FontPx + 1, true));
  P.setPen(Colours.Text);
  P.drawText(L.Title, Qt::AlignHCenter | Qt::AlignVCenter, Data.Title);
  P.setFont(Font);
  if (Data.Empty()) {
    P.drawText(L.Plot, Qt::AlignCenter, QStringLiteral("No loans to show"));
    P.restore();
    return;
  }

  // The legend, centred.
  double Wide = 0;
  // Measured again because LayOut summed the entries with names, while the letters alone may be
  // what is shown.
  for (const CompareLine& C : Data.Lines)
    Wide += kSample + 4 + Metrics.horizontalAdvance(LegendText(C, L.NamesInLegend)) + kLegendGap;
  // The gap after the last entry is not part of the visible width. Two entries of 100 make Wide
  // 228, and in a legend 500 wide they start at 143. A legend that is too wide starts at the left
  // edge.
  double X = L.Legend.left() + std::max(0.0, (L.Legend.width() - Wide + kLegendGap) / 2);
  for (size_t I = 0; I < Data.Lines.size(); ++I) {
    const double Mid = L.Legend.center().y();
    // Colour and stroke follow the line's index here and in the plot below; both must use the same
    // rule or the legend names the wrong line.
    P.setPen(LinePen(Colours.Lines[I % Colours.Lines.size()], 2.5, static_cast<int>(I)));
    P.drawLine(QPointF(X, Mid), QPointF(X + kSample, Mid));
    X += kSample + 4;
    const QString Text = LegendText(Data.Lines[I], L.NamesInLegend);
    const double W = Metrics.horizontalAdvance(Text);
    P.setPen(Colours.Text);
    P.drawText(QRectF(X, L.Legend.top(), std::min(W + 1, L.Legend.right() - X), L.Legend.height()),
               Qt::AlignLeft | Qt::AlignVCenter, Text);
    X += W + kLegendGap;
  }

  // The amount scale and its grid.
  for (int I = 0; I <= L.Steps; ++I) {
    const double Y = L.Y(I * L.Step);
    P.setPen(QPen(Colours.Grid, 1));
    P.drawLine(QPointF(L.Plot.left(), Y), QPointF(L.Plot.right(), Y));
    P.setPen(Colours.Text);
    P.drawText(QRectF(Box.left(), Y - Metrics.height() / 2, L.Plot.left() - Box.left() - 6, Metrics.height()),
               Qt::AlignRight | Qt::AlignVCenter, AxisAmount(I * L.Step, L.WithCents, Locale));
  }
  // The years along the bottom, at each year's first day.
  const QDate First = QDate::fromJulianDay(L.Day0), Last = QDate::fromJulianDay(L.Day1);
  // The year the chart starts in gets no label, as its first day lies at or before the left edge.
  int Year = First.year() + 1;
  // Moves up to a multiple of YearStep: 2027 with a step of 5 becomes 2030. The outer remainder
  // leaves a year that already is a multiple where it is.
  Year += (L.YearStep - Year % L.YearStep) % L.YearStep;
  for (; Year <= Last.year(); Year += L.YearStep) {
    const double XYear = L.X(QDate(Year, 1, 1).toJulianDay());
    P.setPen(QPen(Colours.Grid, 1));
    P.drawLine(QPointF(XYear, L.Plot.bottom()), QPointF(XYear, L.Plot.bottom() + 4));
    P.setPen(Colours.Text);
    const QString Text = QString::number(Year);
    const double W = Metrics.horizontalAdvance(Text) + 2;
    // Labels near either end are pushed inwards to stay in the box, so they may stand off centre
    // from their tick.
    const double Left = std::clamp(XYear - W / 2, Box.left(), Box.right() - W);
    P.drawText(QRectF(Left, L.Plot.bottom() + 4, W, Metrics.height()), Qt::AlignCenter, Text);
  }
  P.setPen(QPen(Colours.Text, 1));
  P.drawLine(L.Plot.bottomLeft(), L.Plot.bottomRight());

  P.save();
  // The 2 pixels of margin keep strokes along the plot's edges, such as a balance of zero, at full
  // width. The inner restore lifts the clip before the marks, whose rings may reach further out.
  P.setClipRect(L.Plot.adjusted(-2, -2, 2, 2));
  P.setBrush(Qt::NoBrush);
  for (size_t I = 0; I < Data.Lines.size(); ++I) {
    P.setPen(LinePen(Colours.Lines[I % Colours.Lines.size()], 2, static_cast<int>(I)));
    P.drawPath(StepPath(Data.Lines[I], L));
  }
  P.restore();

  // The marks: a ring on the line, a guide down to the calendar, the words above it.
  for (const CompareMark& M : Data.Marks) {
    const QColor Colour = Colours.Lines[static_cast<size_t>(M.Line) % Colours.Lines.size()];
    const QPointF At(L.X(M.Day), L.Y(M.Cents));
    P.setPen(QPen(Colours.Text, 1, Qt::DashLine));
    P.drawLine(QPointF(At.x(), L.Plot.bottom()), QPointF(At.x(), L.Plot.top()));
    P.setPen(QPen(Colour, 2.5));
    // Filled with the background, so the line and the guide do not show through the ring.
    P.setBrush(Colours.Background);
    P.drawEllipse(At, 5, 5);
    P.setBrush(Qt::NoBrush);
    const double W = Metrics.horizontalAdvance(M.Text) + 8;
    // Words that would pass the right edge go to the left of the mark: with the edge at 500 and
    // words 60 wide, a mark at 440 puts them at 372.
    const bool Left = At.x() + 8 + W > L.Plot.right();
    QRectF Words(Left ? At.x() - 8 - W : At.x() + 8, L.Plot.top() + 2, W, Metrics.height() + 2);
    P.fillRect(Words, Colours.Background);
    P.setPen(Colours.Text);
    P.drawText(Words, Qt::AlignCenter, M.Text);
  }
  P.restore();
}

// ---------------------------------------------------------------- the widget

TCompareChart::TCompareChart(const NumberLocale& Locale, QWidget* Parent) : QWidget(Parent), Loc(Locale) {
  // Qt no longer clears the widget before painting, so each paint must cover all of it; the
  // background fill in DrawCompareChart does.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void TCompareChart::SetData(CompareChartData Data) {
  FData = std::move(Data);
  setAccessibleDescription(FData.Title);
  update();
}

QSize TCompareChart::sizeHint() const { return QSize(520, 300); }
QSize TCompareChart::minimumSizeHint() const { return QSize(260, 180); }

void TCompareChart::paintEvent(QPaintEvent*) {
  QPainter P(this);
  // The size comes from QFontInfo because a font set in points reports no pixel size of its own.
  // TipAt must use the same value.
  DrawCompareChart(P, QRectF(rect()), FData, CompareChartColours::For(palette()),
                   QFontInfo(font()).pixelSize(), Loc);
}

QString TCompareChart::TipAt(QPointF Pos) const {
  if (FData.Empty()) return {};
  const Layout L = LayOut(QRectF(rect()), FData, QFontInfo(font()).pixelSize(), Loc);
  if (!L.Plot.contains(Pos)) return {};
  const qint64 Day = L.DayAt(Pos.x());
  QStringList Lines{DateText(QDate::fromJulianDay(Day))};
  // Loans without a value on that day are left out of the tip, for instance a balance after its
  // last payment.
  for (size_t I = 0; I < FData.Lines.size(); ++I)
    if (const std::optional<int64_t> V = FData.ValueOn(I, Day))
      Lines << FData.Lines[I].Key + QStringLiteral(": ") + AmountText(*V, Loc);
  return Lines.join(QLatin1Char('\n'));
}

bool TCompareChart::event(QEvent* Event) {
  // Answered here because the text depends on the position. Off the plot the old tip is hidden, so
  // it cannot linger with a stale date.
  if (Event->type() == QEvent::ToolTip) {
    auto* Help = static_cast<QHelpEvent*>(Event);
    const QString Tip = TipAt(Help->pos());
    if (Tip.isEmpty())
      QToolTip::hideText();
    else
      QToolTip::showText(Help->globalPos(), Tip, this);
    return true;
  }
  return QWidget::event(Event);
}

}  // namespace quorbel
