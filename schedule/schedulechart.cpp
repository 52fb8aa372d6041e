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

constexpr int kMonthsPerYear = 12;
// The texts of a saved picture.
constexpr int kFileFontPx = 13;

// A step of 1, 2 or 5 times a power of ten, in cents, that parts 0..Top into at most
// about Parts pieces; never less than a cent.
int64_t NiceStep(int64_t Top, int Parts) {
  const double Raw = std::max(1.0, static_cast<double>(Top) / Parts);
  double Power = std::pow(10.0, std::floor(std::log10(Raw)));
  for (;;) {
    for (double Factor : {1.0, 2.0, 5.0})
      if (Factor * Power >= Raw) return std::max<int64_t>(1, std::llround(Factor * Power));
    Power *= 10;
  }
}

// An axis label: whole currency units where the steps are, else with the cents.
QString AxisAmount(int64_t Cents, bool WithCents, const NumberLocale& Locale) {
  if (WithCents) return AmountText(Cents, Locale);
  return QString::fromStdString(FormatCurrency(static_cast<long double>(Cents) / 100.0L, 18, 0, Locale));
}

void ClearLabels(QCategoryAxis* Axis) {
  for (const QString& Label : Axis->categoriesLabels()) Axis->remove(Label);
}

// Labels an amount axis 0..Top (cents) in the user's currency format with about Parts
// steps; the top of the axis is a whole step.
void LabelAmounts(QCategoryAxis* Axis, int64_t Top, int Parts, const NumberLocale& Locale) {
  ClearLabels(Axis);
  Top = std::max<int64_t>(Top, 1);
  const int64_t Step = NiceStep(Top, Parts);
  const int64_t Steps = (Top + Step - 1) / Step;
  const bool WithCents = Step % 100 != 0;
  Axis->setStartValue(0);
  for (int64_t I = 0; I <= Steps; ++I)
    Axis->append(AxisAmount(I * Step, WithCents, Locale), static_cast<double>(I * Step));
  Axis->setRange(0, static_cast<double>(Steps * Step));
}

// As many steps as the plot's height holds with room between the labels.
int PartsFor(const QChart* Chart, const QAbstractAxis* Axis) {
  const double Height = Chart->plotArea().height();
  if (Height <= 0) return 5;
  return std::clamp(static_cast<int>(Height / (2.2 * QFontMetricsF(Axis->labelsFont()).height())), 1, 6);
}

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
  Pen.setCapStyle(Qt::FlatCap);
  Pen.setJoinStyle(Qt::RoundJoin);
  return Pen;
}

QString YearsTitle(const QDate& FirstPayment) {
  return QStringLiteral("Years from the first payment (%1)").arg(MonthText(FirstPayment));
}

}  // namespace

// ---------------------------------------------------------------- figures

ScheduleFigures ScheduleFigures::Of(const std::vector<ScheduleRow>& Rows,
                                    const std::vector<ScheduleRow>& PlainRows, const QDate& FirstPayment) {
  ScheduleFigures F;
  F.FirstPayment = FirstPayment;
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
  if (!PlainRows.empty()) F.PlainBalance = Balances(PlainRows);
  int64_t SoFar = 0;
  for (const ScheduleRow& Row : Rows) {
    const int32_t Year = (Row.Payment - 1) / kMonthsPerYear + 1;
    if (F.Years.empty() || F.Years.back().Year != Year) F.Years.push_back({Year, 0, 0, 0, SoFar});
    ChartYear& Y = F.Years.back();
    ++Y.Months;
    Y.PrincipalCents += Row.PrincipalCents;
    Y.InterestCents += Row.InterestCents;
    SoFar += Row.InterestCents;
    Y.InterestSoFarCents = SoFar;
  }
  return F;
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
  return C;
}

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
  chtYears->setTitle(QStringLiteral("Principal and interest paid each year"));
  setPrincipal = new QBarSet(QStringLiteral("Principal"));
  setPrincipal->setObjectName(QStringLiteral("setPrincipal"));
  setInterest = new QBarSet(QStringLiteral("Interest"));
  setInterest->setObjectName(QStringLiteral("setInterest"));
  srsYears = new QStackedBarSeries;
  srsYears->setObjectName(QStringLiteral("srsYears"));
  srsYears->append(setPrincipal);
  srsYears->append(setInterest);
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
  // A chart leaves the view or scene that shows it as it goes.
  delete chtBalance;
  delete chtYears;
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
  srsInterestSoFar->setPen(LinePen(C.InterestSoFar, 2));
  srsInterestSoFar->setColor(C.InterestSoFar);
}

void ScheduleCharts::Fill(const ScheduleFigures& F) {
  auto Points = [](const std::vector<int64_t>& Balance) {
    QList<QPointF> P;
    P.reserve(static_cast<qsizetype>(Balance.size()));
    for (size_t M = 0; M < Balance.size(); ++M)
      P.append(QPointF(static_cast<double>(M) / kMonthsPerYear, static_cast<double>(Balance[M])));
    return P;
  };
  const QList<QPointF> Balance = Points(F.Balance);
  const QList<QPointF> Plain = Points(F.PlainBalance);
  srsBalance->replace(Balance);
  srsPlainBalance->replace(Plain);
  // The gap between the two lines; none without the extras.
  SavingUpper->replace(Plain);
  SavingLower->replace(Plain.isEmpty() ? QList<QPointF>() : Balance);
  for (QAbstractSeries* S :
       {static_cast<QAbstractSeries*>(srsPlainBalance), static_cast<QAbstractSeries*>(srsSaving)}) {
    S->setVisible(!Plain.isEmpty());
    for (QLegendMarker* Marker : chtBalance->legend()->markers(S)) Marker->setVisible(!Plain.isEmpty());
  }

  const size_t Months = std::max(F.Balance.size(), F.PlainBalance.size());
  const double Span =
      std::max(1.0, std::ceil(static_cast<double>(Months > 0 ? Months - 1 : 0) / kMonthsPerYear));
  double Interval = 1;
  for (double Try : {1.0, 2.0, 5.0, 10.0, 20.0})
    if (Span / Try <= 12) {
      Interval = Try;
      break;
    }
  axBalanceYears->setTickInterval(Interval);
  // A short loan has its months marked.
  axBalanceYears->setMinorTickCount(Span <= 2 ? kMonthsPerYear - 1 : 0);
  axBalanceYears->setRange(0, Span);
  axBalanceYears->setTitleText(F.Empty() ? QString() : YearsTitle(F.FirstPayment));
  BalanceTop = 0;
  for (const auto* B : {&F.Balance, &F.PlainBalance})
    if (!B->empty()) BalanceTop = std::max(BalanceTop, *std::max_element(B->begin(), B->end()));

  QList<qreal> Principal, Interest;
  QList<QPointF> SoFar;
  YearTop = 0;
  for (size_t I = 0; I < F.Years.size(); ++I) {
    const ChartYear& Y = F.Years[I];
    Principal.append(static_cast<double>(Y.PrincipalCents));
    Interest.append(static_cast<double>(Y.InterestCents));
    SoFar.append(QPointF(static_cast<double>(I), static_cast<double>(Y.InterestSoFarCents)));
    YearTop = std::max(YearTop, Y.PrincipalCents + Y.InterestCents);
  }
  setPrincipal->remove(0, setPrincipal->count());
  setInterest->remove(0, setInterest->count());
  setPrincipal->append(Principal);
  setInterest->append(Interest);
  srsInterestSoFar->replace(SoFar);
  // A line of one or two points hardly shows: its points do.
  srsInterestSoFar->setPointsVisible(SoFar.size() < 4);

  ClearLabels(axYears);
  const int Count = static_cast<int>(F.Years.size());
  int Every = 1;
  for (int Try : {1, 2, 5, 10, 20})
    if (Count / Try <= 15) {
      Every = Try;
      break;
    }
  axYears->setStartValue(-0.5);
  for (int I = 0; I < Count; ++I)
    if ((I + 1) % Every == 0) axYears->append(QString::number(I + 1), I);
  axYears->setRange(-0.5, std::max(0.5, Count - 0.5));
  axYears->setTitleText(
      F.Empty() ? QString()
                : QStringLiteral("Year of the loan (year 1 from %1)").arg(MonthText(F.FirstPayment)));
  SoFarTop = F.Years.empty() ? 0 : F.Years.back().InterestSoFarCents;
  for (QChart* Chart : {chtBalance, chtYears}) Chart->legend()->setVisible(!F.Empty());
  Relabel(true);
}

void ScheduleCharts::Relabel(bool Force) {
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
  LabelAmounts(axYearAmount, YearTop, Year, Loc);
  LabelAmounts(axInterestSoFar, SoFarTop, Year, Loc);
}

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
    View->setMinimumSize(320, 200);
  }
  chvBalance->setAccessibleName(QStringLiteral("Balance still owed, month by month"));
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

TScheduleChart::~TScheduleChart() = default;

void TScheduleChart::SetSchedule(const std::vector<ScheduleRow>& Rows,
                                 const std::vector<ScheduleRow>& PlainRows, const QDate& FirstPayment) {
  FFigures = ScheduleFigures::Of(Rows, PlainRows, FirstPayment);
  FCharts->Fill(FFigures);
  lblNoSchedule->setVisible(Empty());
  chvBalance->setVisible(!Empty());
  chvYears->setVisible(!Empty());
}

void TScheduleChart::Clear() { SetSchedule({}, {}, FFigures.FirstPayment); }

QString TScheduleChart::MonthTip(int Month) const {
  const int Last = static_cast<int>(std::max(FFigures.Balance.size(), FFigures.PlainBalance.size())) - 1;
  if (Last < 0) return QString();
  Month = std::clamp(Month, 0, Last);
  auto Owed = [Month](const std::vector<int64_t>& B) {
    return B.empty() ? int64_t{0}
                     : B[static_cast<size_t>(std::min<int>(Month, static_cast<int>(B.size()) - 1))];
  };
  QString Tip = Month == 0 ? QStringLiteral("Before the first payment")
                           : QStringLiteral("Payment %1, %2")
                                 .arg(Month)
                                 .arg(MonthText(FFigures.FirstPayment.addMonths(Month - 1)));
  Tip += QStringLiteral("\nStill owed: ") + AmountText(Owed(FFigures.Balance), Loc);
  if (!FFigures.PlainBalance.empty()) {
    Tip += QStringLiteral("\nWithout the extras: ") + AmountText(Owed(FFigures.PlainBalance), Loc);
    Tip += QStringLiteral("\nPaid ahead: ") +
           AmountText(Owed(FFigures.PlainBalance) - Owed(FFigures.Balance), Loc);
  }
  return Tip;
}

QString TScheduleChart::YearTip(int Index) const {
  if (Index < 0 || Index >= static_cast<int>(FFigures.Years.size())) return QString();
  const ChartYear& Y = FFigures.Years[static_cast<size_t>(Index)];
  const QDate From = FFigures.FirstPayment.addMonths((Y.Year - 1) * kMonthsPerYear);
  QString Tip = QStringLiteral("Year %1: %2 to %3")
                    .arg(Y.Year)
                    .arg(ShortMonthText(From), ShortMonthText(From.addMonths(Y.Months - 1)));
  if (Y.Months < kMonthsPerYear)
    Tip += Y.Months == 1 ? QStringLiteral(", 1 payment") : QStringLiteral(", %1 payments").arg(Y.Months);
  Tip += QStringLiteral("\nPrincipal: ") + AmountText(Y.PrincipalCents, Loc);
  Tip += QStringLiteral("\nInterest: ") + AmountText(Y.InterestCents, Loc);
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
            Tip = MonthTip(static_cast<int>(
                std::lround(Chart->mapToValue(At, FCharts->srsBalance).x() * kMonthsPerYear)));
          else
            Tip =
                YearTip(static_cast<int>(std::lround(Chart->mapToValue(At, FCharts->srsInterestSoFar).x())));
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

void TScheduleChart::Render(QPainter& Painter, const QRectF& Target, const ScheduleFigures& Figures,
                            const NumberLocale& Locale, Qt::Orientation Along, int FontPx) {
  // A pair of its own, laid out for the target and coloured for paper, so the charts shown
  // never change.
  QGraphicsScene Scene;
  ScheduleCharts Paper(Locale);
  Paper.SetFontPx(FontPx);
  Paper.Fill(Figures);
  const bool Stacked = Along == Qt::Vertical;
  const QSizeF Part(Stacked ? Target.width() : Target.width() / 2,
                    Stacked ? Target.height() / 2 : Target.height());
  Scene.addItem(Paper.Balance());
  Scene.addItem(Paper.Years());
  Paper.Balance()->setGeometry(QRectF(QPointF(0, 0), Part));
  Paper.Years()->setGeometry(QRectF(Stacked ? QPointF(0, Part.height()) : QPointF(Part.width(), 0), Part));
  // Laid out now, not when an event loop would: the labels follow the plot's height, and
  // the plot the labels' width.
  for (int Pass = 0; Pass < 3; ++Pass)
    for (QChart* Chart : {Paper.Balance(), Paper.Years()}) Chart->layout()->activate();
  const QRectF Source(0, 0, Target.width(), Target.height());
  Scene.setSceneRect(Source);
  Painter.save();
  Painter.setRenderHint(QPainter::Antialiasing);
  Scene.render(&Painter, Target, Source);
  Painter.restore();
}

std::function<void(QPainter&, const QRectF&)> TScheduleChart::PageDrawing(int FontPx) const {
  return [Figures = FFigures, Locale = Loc, FontPx, Kept = std::make_shared<QImage>()](QPainter& Painter,
                                                                                       const QRectF& Box) {
    const int Device = Painter.device()->devType();
    if (Device != QInternal::Widget && Device != QInternal::Image && Device != QInternal::Pixmap) {
      Render(Painter, Box, Figures, Locale, Qt::Horizontal, FontPx);
      return;
    }
    // The preview paints the page at every scroll step: the charts are laid out once per zoom.
    const double Scale = Painter.worldTransform().m11() * Painter.device()->devicePixelRatioF();
    const QSize Pixels = (Box.size() * Scale).toSize();
    if (Kept->size() != Pixels) {
      *Kept = QImage(Pixels, QImage::Format_ARGB32_Premultiplied);
      Kept->fill(Qt::white);
      QPainter Picture(Kept.get());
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
  Render(Painter, QRectF(QPointF(0, 0), QSizeF(Size)), FFigures, Loc, Qt::Vertical, kFileFontPx);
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
    Svg.setTitle(QStringLiteral("Amortization Schedule"));
    QPainter Painter(&Svg);
    Render(Painter, QRectF(QPointF(0, 0), QSizeF(Size)), FFigures, Loc, Qt::Vertical, kFileFontPx);
  } else {
    Image(Size).save(&Buffer, "PNG");
  }
  return Bytes;
}

ScheduleChartPage* MakeScheduleChart(const NumberLocale& Locale, QWidget* Parent) {
  return new TScheduleChart(Locale, Parent);
}

}  // namespace quorbel
