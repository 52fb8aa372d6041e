#include "schedule/schedulechart.h"

#include <QAreaSeries>
#include <QBarSet>
#include <QBuffer>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QEvent>
#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPaintDevice>
#include <QPainter>
#include <QStackedBarSeries>
#include <QSvgGenerator>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

#include "schedule/schedulecase.h"

namespace quorbel {
namespace {

// The texts of a saved picture.
constexpr int kFileFontPx = 13;
// The most points a line is drawn with: more than any plot is wide in pixels, and every
// point of a monthly schedule.
constexpr size_t kMostPoints = kMaxScheduleMonths + 1;

// A step of 1, 2 or 5 times a power of ten, in cents, that parts 0..Top into at most
// about Parts pieces; never less than a cent.
int64_t NiceStep(int64_t Top, int Parts) {
  // At least 1, so the logarithm is not below zero and the power of ten starts at one cent or
  // more. A Top of 25,000,000 cents in 6 parts gives about 4,166,667, hence a power of 1,000,000
  // and a step of 5,000,000.
  const double Raw = std::max(1.0, static_cast<double>(Top) / Parts);
  double Power = std::pow(10.0, std::floor(std::log10(Raw)));
  for (;;) {
    for (double Factor : {1.0, 2.0, 5.0})
      if (Factor * Power >= Raw) return std::max<int64_t>(1, std::llround(Factor * Power));
    // Reached when even five times the power is too small: for a Raw of 700, 100, 200 and 500 all
    // fail, and the next round returns 1,000.
    Power *= 10;
  }
}

// An axis label: whole currency units where the steps are, else with the cents.
QString AxisAmount(int64_t Cents, bool WithCents, const NumberLocale& Locale) {
  if (WithCents) return AmountText(Cents, Locale);
  // Writing no decimals loses nothing here, because the step, and so each label's amount, is a
  // multiple of 100 cents.
  return QString::fromStdString(FormatCurrency(static_cast<long double>(Cents) / 100.0L, 18, 0, Locale));
}

// Empties the axis before new labels are written, since appended categories would otherwise join
// the old ones. The labels are walked in a list of their own, so removing them does not disturb
// the loop.
void ClearLabels(QCategoryAxis* Axis) {
  for (const QString& Label : Axis->categoriesLabels()) Axis->remove(Label);
}

// Labels an amount axis 0..Top (cents) in the user's currency format with about Parts
// steps, or with exactly Steps (to line up with another axis); the top of the axis is a
// whole step, above Top where Clear (a point drawn at Top would cross the plot's border).
// Returns the number of steps.
int LabelAmounts(QCategoryAxis* Axis, int64_t Top, int Parts, const NumberLocale& Locale, int Steps = 0,
                 bool Clear = false) {
  ClearLabels(Axis);
  Top = std::max<int64_t>(Top, 1);
  const auto Reaches = [&](int64_t Step, int64_t Count) {
    return Clear ? Step * Count > Top : Step * Count >= Top;
  };
  int64_t Step = 0;
  if (Steps > 0) {
    // The least step of 1, 2, 2.5 or 5 times a power of ten that reaches Top in Steps:
    // with the quarters a scale tied to another's steps wastes less of its height.
    Step = NiceStep(std::max<int64_t>(1, Top / Steps), 1);
    while (!Reaches(Step, Steps)) Step = NiceStep(Step + 1, 1);
    int64_t Power = 1;
    while (Power * 10 <= Step) Power *= 10;
    if (Step == 5 * Power && Power >= 10 && Reaches(Step / 2, Steps)) Step /= 2;
  } else {
    Step = NiceStep(Top, Parts);
    Steps = static_cast<int>((Top + Step - 1) / Step);
    if (!Reaches(Step, Steps)) ++Steps;
  }
  const bool WithCents = Step % 100 != 0;
  Axis->setStartValue(0);
  for (int64_t I = 0; I <= Steps; ++I)
    Axis->append(AxisAmount(I * Step, WithCents, Locale), static_cast<double>(I * Step));
  Axis->setRange(0, static_cast<double>(Steps * Step));
  return Steps;
}

// As many steps as the plot's height holds with room between the labels.
int PartsFor(const QChart* Chart, const QAbstractAxis* Axis) {
  const double Height = Chart->plotArea().height();
  // A chart that has not been laid out has no plot height yet; it gets a middling count until
  // plotAreaChanged brings the real one.
  if (Height <= 0) return 5;
  // Allows 2.2 text heights for each step: a plot 200 high with labels 16 high gives 200 / 35.2,
  // so 5 steps. The lower bound of 1 also keeps NiceStep from dividing by zero.
  return std::clamp(static_cast<int>(Height / (2.2 * QFontMetricsF(Axis->labelsFont()).height())), 1, 6);
}

// A category axis takes ready-made texts, which lets LabelAmounts write amounts in the user's
// currency format. The labels sit at their values and not midway between two of them, as they
// would by default.
QCategoryAxis* AmountAxis() {
  auto* Axis = new QCategoryAxis;
  Axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  return Axis;
}

QLineSeries* Line(const QString& Name) {
  auto* Series = new QLineSeries;
  Series->setName(Name);
  return Series;
}

void ColourAxis(QAbstractAxis* Axis, const ChartColours& C) {
  Axis->setLabelsColor(C.Text);
  Axis->setTitleBrush(C.Text);
  Axis->setLinePenColor(C.Grid);
  Axis->setGridLineColor(C.Grid);
  Axis->setShadesVisible(false);
}

void ColourChart(QChart* Chart, const ChartColours& C) {
  Chart->setBackgroundBrush(C.Background);
  Chart->setBackgroundPen(Qt::NoPen);
  Chart->setPlotAreaBackgroundVisible(false);
  Chart->setTitleBrush(C.Text);
  Chart->legend()->setLabelColor(C.Text);
  Chart->legend()->setBrush(Qt::NoBrush);
  Chart->legend()->setPen(Qt::NoPen);
}

QPen LinePen(const QColor& Colour, double Width, Qt::PenStyle Style = Qt::SolidLine) {
  QPen Pen(Colour, Width, Style);
  // Flat caps end a line at its last point and do not lengthen the dashes of a dashed pen into
  // their gaps.
  Pen.setCapStyle(Qt::FlatCap);
  Pen.setJoinStyle(Qt::RoundJoin);
  return Pen;
}

QString TimeTitle(const ScheduleFigures& F) {
  return QStringLiteral("%1 from the first payment (%2)")
      .arg(F.InMonths ? QStringLiteral("Months") : QStringLiteral("Years"), ShortDateText(F.FirstPayment));
}

// The months from First to Date, a day past a month's end counted as its last day.
int MonthsFrom(const QDate& First, const QDate& Date) {
  int Months = (Date.year() - First.year()) * 12 + Date.month() - First.month();
  if (First.addMonths(Months) > Date) --Months;
  return Months;
}

}  // namespace

// ---------------------------------------------------------------- figures

ScheduleFigures ScheduleFigures::Of(const ChartSchedule& Schedule) {
  ScheduleFigures F;
  F.FirstPayment = Schedule.FirstPayment;
  F.Caption = Schedule.Caption;
  F.PlainName = Schedule.PlainName;
  F.PerYear = std::max(1, Schedule.PaymentsPerYear);
  F.PlainPerYear = std::max(1, Schedule.PlainPaymentsPerYear);
  const std::vector<ScheduleRow>& Rows = Schedule.Rows;
  if (Rows.empty()) return F;
  auto Balances = [](const std::vector<ScheduleRow>& From) {
    std::vector<int64_t> B;
    B.reserve(From.size() + 1);
    // What is owed before the first payment: the loan.
    B.push_back(From.front().BalanceCents + From.front().PrincipalCents);
    for (const ScheduleRow& Row : From) B.push_back(Row.BalanceCents);
    return B;
  };
  F.Balance = Balances(Rows);
  F.Dates = Schedule.Dates;
  if (!Schedule.PlainRows.empty()) {
    F.PlainBalance = Balances(Schedule.PlainRows);
    F.PlainDates = Schedule.PlainDates;
  }
  F.InMonths = F.Span() * 12 <= 24;  // the span in years until InMonths is set
  F.WithCosts = !Schedule.CostCents.empty();
  // The periods by the dates the payments fall on.
  int64_t SoFar = 0;
  for (size_t I = 0; I < Rows.size(); ++I) {
    const ScheduleRow& Row = Rows[I];
    const QDate Date = I < F.Dates.size() ? F.Dates[I] : QDate();
    const int Months =
        Date.isValid() ? MonthsFrom(F.FirstPayment, Date) : static_cast<int>(I * 12 / F.PerYear);
    const int32_t Number = (F.InMonths ? Months : Months / 12) + 1;
    if (F.Periods.empty() || F.Periods.back().Number != Number)
      F.Periods.push_back({Number, 0, Date, Date, 0, 0, SoFar});
    ChartPeriod& P = F.Periods.back();
    ++P.Payments;
    P.To = Date;
    if (I < Schedule.CostCents.size()) P.CostCents += Schedule.CostCents[I];
    P.PrincipalCents += Row.PrincipalCents;
    P.InterestCents += Row.InterestCents;
    SoFar += Row.InterestCents;
    P.InterestSoFarCents = SoFar;
  }
  return F;
}

double ScheduleFigures::TimeOf(size_t K, bool Plain) const {
  const double PerYear = Plain ? PlainPerYear : this->PerYear;
  return static_cast<double>(K) / PerYear * (InMonths ? 12 : 1);
}

double ScheduleFigures::Span() const {
  double Longest = 0;
  if (!Balance.empty()) Longest = TimeOf(Balance.size() - 1);
  if (!PlainBalance.empty()) Longest = std::max(Longest, TimeOf(PlainBalance.size() - 1, true));
  return Longest;
}

// ---------------------------------------------------------------- colours

ChartColours ChartColours::For(const QPalette& Palette) {
  ChartColours C;
  C.Background = Palette.color(QPalette::Base);
  C.Text = Palette.color(QPalette::Text);
  const bool Dark = C.Background.lightness() < 128;
  // The grid a quarter of the way from the background to the text.
  C.Grid = QColor::fromRgbF(C.Background.redF() * 0.75f + C.Text.redF() * 0.25f,
                            C.Background.greenF() * 0.75f + C.Text.greenF() * 0.25f,
                            C.Background.blueF() * 0.75f + C.Text.blueF() * 0.25f);
  // Blue and orange of the Okabe and Ito scheme; a lighter blue on a dark background.
  C.Balance = Dark ? QColor(0x56, 0xb4, 0xe9) : QColor(0x00, 0x72, 0xb2);
  C.PlainBalance = QColor(0xe6, 0x9f, 0x00);
  C.Saving = C.PlainBalance;
  C.Saving.setAlpha(90);
  C.Principal = C.Balance;
  C.Interest = C.PlainBalance;
  C.InterestSoFar = C.Text;
  // The Okabe and Ito scheme's bluish green.
  C.Costs = QColor(0x00, 0x9e, 0x73);
  return C;
}

// Goes through For with black on white, so paper gets the colours of a light window even while the
// screen uses a dark palette.
ChartColours ChartColours::Paper() {
  QPalette White;
  White.setColor(QPalette::Base, Qt::white);
  White.setColor(QPalette::Text, Qt::black);
  return For(White);
}

// ---------------------------------------------------------------- the charts

ScheduleCharts::ScheduleCharts(const NumberLocale& Locale) : Loc(Locale) {
  chtBalance = new QChart;
  chtBalance->setObjectName(QStringLiteral("chtBalance"));
  chtBalance->setTitle(QStringLiteral("Balance still owed"));
  srsBalance = Line(QStringLiteral("Still owed"));
  srsBalance->setObjectName(QStringLiteral("srsBalance"));
  srsPlainBalance = Line(QStringLiteral("Without the extras"));
  srsPlainBalance->setObjectName(QStringLiteral("srsPlainBalance"));
  SavingUpper = Line(QString());
  SavingLower = Line(QString());
  srsSaving = new QAreaSeries(SavingUpper, SavingLower);
  // The area series does not own the lines that bound it: it does as their parent.
  SavingUpper->setParent(srsSaving);
  SavingLower->setParent(srsSaving);
  srsSaving->setObjectName(QStringLiteral("srsSaving"));
  srsSaving->setName(QStringLiteral("Paid ahead"));
  // The shaded gap first, so both lines are drawn over it.
  chtBalance->addSeries(srsSaving);
  chtBalance->addSeries(srsPlainBalance);
  chtBalance->addSeries(srsBalance);
  axBalanceYears = new QValueAxis;
  axBalanceYears->setTickType(QValueAxis::TicksDynamic);
  axBalanceYears->setTickAnchor(0);
  axBalanceYears->setLabelFormat(QStringLiteral("%.0f"));
  axBalanceAmount = AmountAxis();
  chtBalance->addAxis(axBalanceYears, Qt::AlignBottom);
  chtBalance->addAxis(axBalanceAmount, Qt::AlignLeft);
  for (QAbstractSeries* S :
       {static_cast<QAbstractSeries*>(srsSaving), static_cast<QAbstractSeries*>(srsPlainBalance),
        static_cast<QAbstractSeries*>(srsBalance)}) {
    S->attachAxis(axBalanceYears);
    S->attachAxis(axBalanceAmount);
  }

  chtYears = new QChart;
  chtYears->setObjectName(QStringLiteral("chtYears"));
  OwnBalance = chtBalance;
  OwnYears = chtYears;
  chtYears->setTitle(QStringLiteral("Principal and interest paid each year"));
  setPrincipal = new QBarSet(QStringLiteral("Principal"));
  setPrincipal->setObjectName(QStringLiteral("setPrincipal"));
  setInterest = new QBarSet(QStringLiteral("Interest"));
  setInterest->setObjectName(QStringLiteral("setInterest"));
  srsYears = new QStackedBarSeries;
  srsYears->setObjectName(QStringLiteral("srsYears"));
  srsYears->append(setPrincipal);
  srsYears->append(setInterest);
  // In the series only where the payments carry costs; the series owns it either way.
  setCosts = new QBarSet(QStringLiteral("Costs"), srsYears);
  setCosts->setObjectName(QStringLiteral("setCosts"));
  srsYears->setBarWidth(0.75);
  srsInterestSoFar = Line(QStringLiteral("Interest paid so far (right scale)"));
  srsInterestSoFar->setObjectName(QStringLiteral("srsInterestSoFar"));
  srsInterestSoFar->setMarkerSize(8);
  chtYears->addSeries(srsYears);
  chtYears->addSeries(srsInterestSoFar);
  axYears = new QCategoryAxis;
  axYears->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  axYears->setGridLineVisible(false);
  axYearAmount = AmountAxis();
  axInterestSoFar = AmountAxis();
  axInterestSoFar->setGridLineVisible(false);
  chtYears->addAxis(axYears, Qt::AlignBottom);
  chtYears->addAxis(axYearAmount, Qt::AlignLeft);
  chtYears->addAxis(axInterestSoFar, Qt::AlignRight);
  srsYears->attachAxis(axYears);
  srsYears->attachAxis(axYearAmount);
  srsInterestSoFar->attachAxis(axYears);
  srsInterestSoFar->attachAxis(axInterestSoFar);

  for (QChart* Chart : {chtBalance, chtYears}) {
    Chart->legend()->setAlignment(Qt::AlignBottom);
    Chart->setMargins(QMargins(4, 4, 4, 4));
    QFont Title = Chart->titleFont();
    Title.setBold(true);
    Chart->setTitleFont(Title);
  }
  SetColours(ChartColours::Paper());
  // Fewer or more labels as the plot grows or shrinks.
  for (QChart* Chart : {chtBalance, chtYears})
    QObject::connect(Chart, &QChart::plotAreaChanged, Chart, [this] { Relabel(false); });
  Fill(ScheduleFigures());
}

ScheduleCharts::~ScheduleCharts() {
  // A chart leaves the view or scene that shows it as it goes; one a scene has taken
  // with it is gone already.
  delete OwnBalance.data();
  delete OwnYears.data();
}

void ScheduleCharts::SetColours(const ChartColours& C) {
  FColours = C;
  ColourChart(chtBalance, C);
  ColourChart(chtYears, C);
  for (QAbstractAxis* Axis :
       {static_cast<QAbstractAxis*>(axBalanceYears), static_cast<QAbstractAxis*>(axBalanceAmount),
        static_cast<QAbstractAxis*>(axYears), static_cast<QAbstractAxis*>(axYearAmount),
        static_cast<QAbstractAxis*>(axInterestSoFar)})
    ColourAxis(Axis, C);
  srsBalance->setPen(LinePen(C.Balance, 2.5));
  srsPlainBalance->setPen(LinePen(C.PlainBalance, 2.5, Qt::DashLine));
  srsSaving->setPen(Qt::NoPen);
  srsSaving->setBrush(C.Saving);
  setPrincipal->setColor(C.Principal);
  setPrincipal->setBorderColor(C.Principal);
  setInterest->setColor(C.Interest);
  setInterest->setBorderColor(C.Interest);
  setCosts->setColor(C.Costs);
  setCosts->setBorderColor(C.Costs);
  srsInterestSoFar->setPen(LinePen(C.InterestSoFar, 2));
  srsInterestSoFar->setColor(C.InterestSoFar);
}

void ScheduleCharts::Fill(const ScheduleFigures& F) {
  // A line of more points than a plot has pixels costs its drawing dearly and shows
  // nothing more: a long one keeps, of each run of payments, its first and last point
  // (a balance only falls, so no corner is lost).
  auto Points = [&F](const std::vector<int64_t>& Balance, bool Plain) {
    QList<QPointF> P;
    const size_t Run =
        Balance.size() > kMostPoints ? (2 * Balance.size() + kMostPoints - 1) / kMostPoints : 1;
    P.reserve(static_cast<qsizetype>(std::min(Balance.size(), kMostPoints + 2)));
    for (size_t K = 0; K < Balance.size(); ++K)
      if (Run == 1 || K % Run == 0 || K % Run == Run - 1 || K + 1 == Balance.size())
        P.append(QPointF(F.TimeOf(K, Plain), static_cast<double>(Balance[K])));
    return P;
  };
  const QList<QPointF> Balance = Points(F.Balance, false);
  const QList<QPointF> Plain = Points(F.PlainBalance, true);
  srsBalance->replace(Balance);
  srsPlainBalance->replace(Plain);
  srsPlainBalance->setName(F.PlainName.isEmpty() ? QStringLiteral("Without the extras") : F.PlainName);
  // The gap between the two lines; none without a schedule to compare with. The area
  // runs between lines of the same times, so the shorter is carried on at nothing owed
  // and each is sampled at the other's times.
  QList<QPointF> Upper, Lower;
  if (!Plain.isEmpty()) {
    QList<double> Times;
    for (const QPointF& P : Balance) Times << P.x();
    for (const QPointF& P : Plain) Times << P.x();
    std::sort(Times.begin(), Times.end());
    Times.erase(std::unique(Times.begin(), Times.end()), Times.end());
    // A line's height at time T, as it is drawn between its points; nothing owed after its end.
    const auto At = [](const QList<QPointF>& Line, double T) {
      const auto After =
          std::lower_bound(Line.begin(), Line.end(), T, [](const QPointF& P, double X) { return P.x() < X; });
      if (After == Line.end()) return 0.0;
      if (After == Line.begin() || After->x() == T) return After->y();
      const QPointF& A = *(After - 1);
      return A.y() + (After->y() - A.y()) * (T - A.x()) / (After->x() - A.x());
    };
    if (F.PerYear == F.PlainPerYear) {
      Upper = Plain;
      Lower = Balance;
    } else {
      for (double T : Times) {
        Upper << QPointF(T, At(Plain, T));
        Lower << QPointF(T, At(Balance, T));
      }
    }
  }
  SavingUpper->replace(Upper);
  SavingLower->replace(Lower);
  for (QAbstractSeries* S :
       {static_cast<QAbstractSeries*>(srsPlainBalance), static_cast<QAbstractSeries*>(srsSaving)}) {
    S->setVisible(!Plain.isEmpty());
    for (QLegendMarker* Marker : chtBalance->legend()->markers(S)) Marker->setVisible(!Plain.isEmpty());
  }

  TimeInMonths = F.InMonths;
  TimeSpan = std::max(1.0, std::ceil(F.Span() - 1e-9));
  axBalanceYears->setRange(0, TimeSpan);
  axBalanceYears->setTitleText(F.Empty() ? QString() : TimeTitle(F));
  BalanceTop = 0;
  for (const auto* B : {&F.Balance, &F.PlainBalance})
    if (!B->empty()) BalanceTop = std::max(BalanceTop, *std::max_element(B->begin(), B->end()));

  QList<qreal> Principal, Interest, Costs;
  QList<QPointF> SoFar;
  YearTop = 0;
  for (size_t I = 0; I < F.Periods.size(); ++I) {
    const ChartPeriod& Y = F.Periods[I];
    Principal.append(static_cast<double>(Y.PrincipalCents));
    Interest.append(static_cast<double>(Y.InterestCents));
    if (F.WithCosts) Costs.append(static_cast<double>(Y.CostCents));
    SoFar.append(QPointF(static_cast<double>(I), static_cast<double>(Y.InterestSoFarCents)));
    YearTop = std::max(YearTop, Y.PrincipalCents + Y.InterestCents + (F.WithCosts ? Y.CostCents : 0));
  }
  // Bars of as many periods as before change their heights; new bars cost a new layout.
  for (const auto& [Set, Values] :
       {std::pair{setPrincipal, &Principal}, {setInterest, &Interest}, {setCosts, &Costs}}) {
    if (Set->count() == Values->size()) {
      for (qsizetype I = 0; I < Values->size(); ++I)
        if (Set->at(I) != (*Values)[I]) Set->replace(I, (*Values)[I]);
    } else {
      Set->remove(0, Set->count());
      Set->append(*Values);
    }
  }
  srsInterestSoFar->replace(SoFar);
  // A line of one or two points hardly shows: its points do.
  srsInterestSoFar->setPointsVisible(SoFar.size() < 4);

  Periods = static_cast<int>(F.Periods.size());
  axYears->setTitleText(F.Empty() ? QString()
                                  : QStringLiteral("%1 of the loan (%2 1 from %3)")
                                        .arg(F.InMonths ? QStringLiteral("Month") : QStringLiteral("Year"),
                                             F.InMonths ? QStringLiteral("month") : QStringLiteral("year"),
                                             ShortDateText(F.FirstPayment)));
  const QString Paid = F.WithCosts ? QStringLiteral("Principal, interest and costs paid each ")
                                   : QStringLiteral("Principal and interest paid each ");
  chtYears->setTitle(Paid + (F.InMonths ? QStringLiteral("month") : QStringLiteral("year")));
  const bool CostsShown = srsYears->barSets().contains(setCosts);
  if (F.WithCosts && !CostsShown) {
    srsYears->append(setCosts);
    // The chart's theme colours a set it is given.
    setCosts->setColor(FColours.Costs);
    setCosts->setBorderColor(FColours.Costs);
  } else if (!F.WithCosts && CostsShown) {
    srsYears->take(setCosts);
  }
  // The legend is one line: beside a fourth entry the long name would be cut short on a page.
  srsInterestSoFar->setName(F.WithCosts ? QStringLiteral("Interest so far (right)")
                                        : QStringLiteral("Interest paid so far (right scale)"));
  SoFarTop = F.Periods.empty() ? 0 : F.Periods.back().InterestSoFarCents;
  for (QChart* Chart : {chtBalance, chtYears}) Chart->legend()->setVisible(!F.Empty());
  Relabel(true);
}

void ScheduleCharts::Relabel(bool Force) {
  RelabelTime(Force);
  const int Balance = PartsFor(chtBalance, axBalanceAmount);
  const int Year = PartsFor(chtYears, axYearAmount);
  if (!Force && Balance == BalanceParts && Year == YearParts) return;
  BalanceParts = Balance;
  YearParts = Year;
  if (BalanceTop == 0) {
    for (QCategoryAxis* Axis : {axBalanceAmount, axYearAmount, axInterestSoFar}) {
      ClearLabels(Axis);
      Axis->setRange(0, 1);
    }
    return;
  }
  LabelAmounts(axBalanceAmount, BalanceTop, Balance, Loc);
  // The right-hand scale in as many steps as the left, so its labels sit on the grid
  // lines; its points, where drawn, inside the plot.
  const bool Points = srsInterestSoFar->pointsVisible();
  const int Steps = LabelAmounts(axYearAmount, YearTop, Year, Loc, 0, Points);
  LabelAmounts(axInterestSoFar, SoFarTop, Year, Loc, Steps, Points);
}

void ScheduleCharts::RelabelTime(bool Force) {
  // Labels at least twice their width apart, so that none is cut short.
  const auto Room = [](const QChart* Chart, const QAbstractAxis* Axis, const QString& Widest, double Count) {
    const double Width = Chart->plotArea().width();
    const double Label = QFontMetricsF(Axis->labelsFont()).horizontalAdvance(Widest) * 2 + 8;
    return Width > 0 && Count > 0 ? Width / Count / Label : 1.0;
  };
  // The time axis: a tick every 1, 2, 5, 10, ... years (months: 1, 2, 3, 6, 12).
  const bool InMonths = TimeInMonths;
  static const double kYears[] = {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000};
  static const double kMonths[] = {1, 2, 3, 6, 12, 24};
  double Interval = InMonths ? 24 : 1000;
  const double Scale =
      Room(chtBalance, axBalanceYears, QString::number(static_cast<int>(TimeSpan)), TimeSpan);
  for (double Try : InMonths ? std::vector<double>(std::begin(kMonths), std::end(kMonths))
                             : std::vector<double>(std::begin(kYears), std::end(kYears)))
    if (Try * Scale >= 1 && TimeSpan / Try <= 12) {
      Interval = Try;
      break;
    }
  if (Force || Interval != TimeInterval) {
    TimeInterval = Interval;
    axBalanceYears->setTickInterval(Interval);
    // A short loan has its months marked.
    axBalanceYears->setMinorTickCount(!InMonths && TimeSpan <= 2 ? 11 : 0);
  }

  int Every = Periods;
  const double PerLabel = Room(chtYears, axYears, QString::number(Periods), Periods);
  for (int Try : {1, 2, 5, 10, 20, 50, 100, 200, 500})
    if (Try * PerLabel >= 1 && Periods / Try <= 15) {
      Every = Try;
      break;
    }
  if (!Force && Every == PeriodEvery) return;
  PeriodEvery = Every;
  ClearLabels(axYears);
  axYears->setStartValue(-0.5);
  for (int I = 0; I < Periods; ++I)
    if ((I + 1) % std::max(1, Every) == 0 || Periods == 1) axYears->append(QString::number(I + 1), I);
  axYears->setRange(-0.5, std::max(0.5, Periods - 0.5));
}

// Sizes are in pixels, which are units of the painter's coordinates, so the text scales with the
// drawing and not with the resolution of the device.
void ScheduleCharts::SetFontPx(int Px) {
  QFont Text(QStringLiteral("Arial"));
  Text.setPixelSize(Px);
  QFont Title = Text;
  Title.setPixelSize(Px + 2);
  Title.setBold(true);
  QFont AxisTitle = Text;
  AxisTitle.setBold(true);
  for (QChart* Chart : {chtBalance, chtYears}) {
    Chart->setTitleFont(Title);
    Chart->legend()->setFont(Text);
    for (QAbstractAxis* Axis : Chart->axes()) {
      Axis->setLabelsFont(Text);
      Axis->setTitleFont(AxisTitle);
    }
  }
  // Forced, since the label height decides how many steps fit.
  Relabel(true);
}

// ---------------------------------------------------------------- the chart page

TScheduleChart::TScheduleChart(const NumberLocale& Locale, QWidget* Parent)
    : QWidget(Parent), Loc(Locale), FCharts(std::make_unique<ScheduleCharts>(Locale)) {
  setObjectName(QStringLiteral("chtSchedule"));
  chvBalance = new QChartView(FCharts->Balance(), this);
  chvBalance->setObjectName(QStringLiteral("chvBalance"));
  chvYears = new QChartView(FCharts->Years(), this);
  chvYears->setObjectName(QStringLiteral("chvYears"));
  for (QChartView* View : {chvBalance, chvYears}) {
    View->setRenderHint(QPainter::Antialiasing);
    View->setFrameShape(QFrame::NoFrame);
    View->setMinimumSize(240, 130);
  }
  chvBalance->setAccessibleName(QStringLiteral("Balance still owed, payment by payment"));
  chvYears->setAccessibleName(QStringLiteral("Principal and interest paid each year"));
  lblNoSchedule = new QLabel(QStringLiteral("This loan has no amortization schedule."), this);
  lblNoSchedule->setObjectName(QStringLiteral("lblNoSchedule"));
  lblNoSchedule->setAlignment(Qt::AlignCenter);
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(0, 0, 0, 0);
  Layout->addWidget(lblNoSchedule);
  Layout->addWidget(chvBalance, 1);
  Layout->addWidget(chvYears, 1);
  FCharts->SetColours(ChartColours::For(palette()));

  // The month or year under the pointer, anywhere over the plot, with its amounts.
  for (QChartView* View : {chvBalance, chvYears}) View->viewport()->installEventFilter(this);
  Clear();
}

// The charts are a member and go before QWidget's destructor deletes the views. By then they have
// left the views' scenes, which would otherwise delete them a second time.
TScheduleChart::~TScheduleChart() = default;

void TScheduleChart::SetSchedule(const ChartSchedule& Schedule) {
  FFigures = ScheduleFigures::Of(Schedule);
  FCharts->Fill(FFigures);
  lblNoSchedule->setVisible(Empty());
  chvBalance->setVisible(!Empty());
  chvYears->setVisible(!Empty());
}

void TScheduleChart::Clear() {
  ChartSchedule None;
  None.FirstPayment = FFigures.FirstPayment;
  SetSchedule(None);
}

QString TScheduleChart::PaymentTip(int K) const {
  const int Last = static_cast<int>(FFigures.Balance.size()) - 1;
  if (Last < 0) return QString();
  K = std::clamp(K, 0, Last);
  QString Tip = K == 0 ? QStringLiteral("Before the first payment")
                       : QStringLiteral("Payment %1, %2")
                             .arg(K)
                             .arg(DateText(FFigures.Dates.at(static_cast<size_t>(K - 1))));
  const int64_t Owed = FFigures.Balance[static_cast<size_t>(K)];
  Tip += QStringLiteral("\nStill owed: ") + AmountText(Owed, Loc);
  if (!FFigures.PlainBalance.empty()) {
    // The plain schedule at the same time: its last payment up to then.
    const double Time = FFigures.TimeOf(static_cast<size_t>(K));
    const size_t Plain = std::min(FFigures.PlainBalance.size() - 1,
                                  static_cast<size_t>(std::floor(Time / FFigures.TimeOf(1, true) + 1e-9)));
    const int64_t PlainOwed = FFigures.PlainBalance[Plain];
    const QString Name =
        FFigures.PlainName.isEmpty() ? QStringLiteral("Without the extras") : FFigures.PlainName;
    Tip += QStringLiteral("\n%1: ").arg(Name) + AmountText(PlainOwed, Loc);
    Tip += QStringLiteral("\nPaid ahead: ") + AmountText(PlainOwed - Owed, Loc);
  }
  return Tip;
}

QString TScheduleChart::PeriodTip(int Index) const {
  if (Index < 0 || Index >= static_cast<int>(FFigures.Periods.size())) return QString();
  const ChartPeriod& Y = FFigures.Periods[static_cast<size_t>(Index)];
  const QString Kind = FFigures.InMonths ? QStringLiteral("Month") : QStringLiteral("Year");
  QString Tip = Y.Payments == 1
                    ? QStringLiteral("%1 %2: %3").arg(Kind).arg(Y.Number).arg(ShortDateText(Y.From))
                    : QStringLiteral("%1 %2: %3 to %4")
                          .arg(Kind)
                          .arg(Y.Number)
                          .arg(ShortDateText(Y.From), ShortDateText(Y.To));
  // A year of other than its usual number of payments says so; a month always does.
  if (FFigures.InMonths || Y.Payments != FFigures.PerYear)
    Tip += Y.Payments == 1 ? QStringLiteral(", 1 payment") : QStringLiteral(", %1 payments").arg(Y.Payments);
  Tip += QStringLiteral("\nPrincipal: ") + AmountText(Y.PrincipalCents, Loc);
  Tip += QStringLiteral("\nInterest: ") + AmountText(Y.InterestCents, Loc);
  if (FFigures.WithCosts) {
    Tip += QStringLiteral("\nTaxes, insurance, PMI and HOA: ") + AmountText(Y.CostCents, Loc);
    Tip += QStringLiteral("\nAll paid: ") + AmountText(Y.PrincipalCents + Y.InterestCents + Y.CostCents, Loc);
  }
  Tip += QStringLiteral("\nInterest paid so far: ") + AmountText(Y.InterestSoFarCents, Loc);
  return Tip;
}

void TScheduleChart::ShowTip(const QString& Text, const QPoint& At) {
  if (Text.isEmpty()) return QToolTip::hideText();
  QToolTip::showText(At, Text, this);
}

bool TScheduleChart::eventFilter(QObject* Watched, QEvent* Event) {
  const bool Move = Event->type() == QEvent::MouseMove;
  if (Move || Event->type() == QEvent::Leave) {
    QChartView* View = Watched == chvBalance->viewport() ? chvBalance
                       : Watched == chvYears->viewport() ? chvYears
                                                         : nullptr;
    if (View) {
      QString Tip;
      QPoint Global;
      if (Move && !Empty()) {
        const QPoint Pos = static_cast<QMouseEvent*>(Event)->position().toPoint();
        Global = View->viewport()->mapToGlobal(Pos);
        QChart* Chart = View->chart();
        const QPointF At = Chart->mapFromScene(View->mapToScene(Pos));
        if (Chart->plotArea().contains(At)) {
          if (View == chvBalance)
            Tip = PaymentTip(static_cast<int>(
                std::lround(Chart->mapToValue(At, FCharts->srsBalance).x() / FFigures.TimeOf(1))));
          else
            Tip = PeriodTip(
                static_cast<int>(std::lround(Chart->mapToValue(At, FCharts->srsInterestSoFar).x())));
        }
      }
      ShowTip(Tip, Global);
    }
  }
  return QWidget::eventFilter(Watched, Event);
}

void TScheduleChart::changeEvent(QEvent* Event) {
  if (Event->type() == QEvent::PaletteChange) FCharts->SetColours(ChartColours::For(palette()));
  QWidget::changeEvent(Event);
}

void ScheduleCharts::LayOut(QGraphicsScene& Scene, QSizeF Size, Qt::Orientation Along,
                            const QString& Caption) {
  double Top = 0;
  if (!Caption.isEmpty()) {
    // The case over the charts, in the charts' title font, cut short only where it must.
    QFont Font = chtBalance->titleFont();
    const QFontMetricsF Metrics(Font);
    Top = std::ceil(Metrics.height() * 1.8);
    auto* Text = Scene.addSimpleText(Metrics.elidedText(Caption, Qt::ElideRight, Size.width() - 16), Font);
    Text->setBrush(FColours.Text);
    Text->setPos(8, (Top - Metrics.height()) / 2);
  }
  const bool Stacked = Along == Qt::Vertical;
  const double Height = Size.height() - Top;
  const QSizeF Part(Stacked ? Size.width() : Size.width() / 2, Stacked ? Height / 2 : Height);
  Scene.addItem(chtBalance);
  Scene.addItem(chtYears);
  chtBalance->setGeometry(QRectF(QPointF(0, Top), Part));
  chtYears->setGeometry(QRectF(Stacked ? QPointF(0, Top + Part.height()) : QPointF(Part.width(), Top), Part));
  // Laid out now, not when an event loop would: the labels follow the plot's size, and
  // the plot the labels' size.
  for (int Pass = 0; Pass < 3; ++Pass)
    for (QChart* Chart : {chtBalance, chtYears}) Chart->layout()->activate();
  Scene.setSceneRect(QRectF(QPointF(0, 0), Size));
}

void TScheduleChart::Render(QPainter& Painter, const QRectF& Target, const ScheduleFigures& Figures,
                            const NumberLocale& Locale, Qt::Orientation Along, int FontPx, bool WithCaption) {
  // A pair of its own, laid out for the target and coloured for paper, so the charts shown
  // never change.
  QGraphicsScene Scene;
  ScheduleCharts Paper(Locale);
  Paper.SetFontPx(FontPx);
  Paper.Fill(Figures);
  Paper.LayOut(Scene, Target.size(), Along, WithCaption ? Figures.Caption : QString());
  Painter.save();
  Painter.setRenderHint(QPainter::Antialiasing);
  Scene.render(&Painter, Target, Scene.sceneRect());
  Painter.restore();
}

std::function<void(QPainter&, const QRectF&)> TScheduleChart::PageDrawing(int FontPx) const {
  // Figures and locale are captured as copies, so the drawing can outlive the page and does not
  // follow later changes to it. The picture is behind a shared pointer, so copies of the function
  // use the same one.
  return [Figures = FFigures, Locale = Loc, FontPx, Kept = std::make_shared<QImage>()](QPainter& Painter,
                                                                                       const QRectF& Box) {
    const int Device = Painter.device()->devType();
    // Other devices, such as a printer, get the charts drawn directly, so lines and text stay
    // sharp at their resolution.
    if (Device != QInternal::Widget && Device != QInternal::Image && Device != QInternal::Pixmap) {
      Render(Painter, Box, Figures, Locale, Qt::Horizontal, FontPx);
      return;
    }
    // The preview paints the page at every scroll step: the charts are laid out once per zoom.
    const double Scale = Painter.worldTransform().m11() * Painter.device()->devicePixelRatioF();
    // A box of 600 by 300 at a zoom of 1.5 on a screen with a pixel ratio of 2 needs 1800 by 900
    // pixels.
    const QSize Pixels = (Box.size() * Scale).toSize();
    // The size alone tells whether the kept picture still fits, because the figures in this
    // function cannot change.
    if (Kept->size() != Pixels) {
      *Kept = QImage(Pixels, QImage::Format_ARGB32_Premultiplied);
      Kept->fill(Qt::white);
      QPainter Picture(Kept.get());
      // Enlarges the painter and not the box, so the layout is the one a printed page gets and
      // does not shift with the zoom.
      Picture.scale(Scale, Scale);
      Render(Picture, QRectF(QPointF(0, 0), Box.size()), Figures, Locale, Qt::Horizontal, FontPx);
    }
    Painter.drawImage(Box, *Kept);
  };
}

QImage TScheduleChart::Image(QSize Size) const {
  QImage Result(Size, QImage::Format_ARGB32_Premultiplied);
  Result.fill(Qt::white);
  QPainter Painter(&Result);
  Render(Painter, QRectF(QPointF(0, 0), QSizeF(Size)), FFigures, Loc, Qt::Vertical, kFileFontPx, true);
  Painter.end();
  return Result;
}

QByteArray TScheduleChart::FileBytes(QSize Size, bool AsSvg) const {
  QByteArray Bytes;
  QBuffer Buffer(&Bytes);
  Buffer.open(QIODevice::WriteOnly);
  if (AsSvg) {
    QSvgGenerator Svg;
    Svg.setOutputDevice(&Buffer);
    Svg.setSize(Size);
    Svg.setViewBox(QRect(QPoint(0, 0), Size));
    Svg.setTitle(FFigures.Caption.isEmpty() ? QStringLiteral("Amortization Schedule") : FFigures.Caption);
    QPainter Painter(&Svg);
    Render(Painter, QRectF(QPointF(0, 0), QSizeF(Size)), FFigures, Loc, Qt::Vertical, kFileFontPx, true);
  } else {
    Image(Size).save(&Buffer, "PNG");
  }
  return Bytes;
}

// Hands the page out as its base type, so a caller needs no chart classes; a Parent, if given,
// owns it.
ScheduleChartPage* MakeScheduleChart(const NumberLocale& Locale, QWidget* Parent) {
  return new TScheduleChart(Locale, Parent);
}

}  // namespace quorbel
