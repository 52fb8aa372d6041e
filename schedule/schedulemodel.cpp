/*
 * Turns one payment schedule into table cells, headings, a totals row and plain file fields.
 * SetSchedule does the summing once: it works out the costs, the running totals, the largest
 * amount and the calendar years, and SetView then only changes which of the two prepared lists a
 * row number points into. Amounts stay whole cents until Text or PlainRow asks Cents for one and
 * formats it, the first for the reader's locale, the second for a file. Until a schedule is set
 * both lists are empty and the table has no rows. The second model holds no figures of its own: it
 * shows the first one's totals as a single row and resets whenever that one does.
 */
#include "schedule/schedulemodel.h"

#include <algorithm>
#include <charconv>

#include "schedule/csvfile.h"
#include "schedule/schedulecase.h"

namespace quorbel {
namespace {

constexpr int kAlignLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr int kAlignRight = Qt::AlignRight | Qt::AlignVCenter;

}  // namespace

// Works on the digits as text, so no rounding happens here: 10 comes out as "10" and gains ".00",
// 8.5 is padded to "8.50", and 8.125 is left as it is.
QString PlainRate(double Rate) {
  char Text[64];
  // Without a precision argument to_chars writes the fewest digits that read back as the same
  // double; the fixed format keeps exponents out, and the point is the same in every locale.
  const auto Written = std::to_chars(Text, Text + sizeof Text, Rate, std::chars_format::fixed);
  QString Plain = QString::fromLatin1(Text, Written.ptr - Text);
  const qsizetype Point = Plain.indexOf(QLatin1Char('.'));
  if (Point < 0) return Plain + QStringLiteral(".00");
  while (Plain.size() - Point - 1 < 2) Plain += QLatin1Char('0');
  return Plain;
}

TScheduleModel::TScheduleModel(const NumberLocale& Locale, QObject* Parent)
    : QAbstractTableModel(Parent), Loc(Locale) {
  setObjectName(QStringLiteral("ScheduleModel"));
}

// Rows is taken by value and moved into the model, so a caller done with its list can move it in
// without a copy.
void TScheduleModel::SetSchedule(const ScheduleSetup& Setup, std::vector<ScheduleRow> Rows) {
  // The costs are worked out into locals before anything of the model changes. If PaymentCosts
  // throws, no reset has begun and the old schedule stays whole; doing this after beginResetModel
  // would leave attached views in a reset that never ends.
  std::vector<CostRow> WithCosts;
  CostTotals Sums;
  // With no rows or no costs WithCosts stays empty, and an empty Costs is what makes Columns() 9
  // instead of 13.
  if (PaysCosts(Setup.Costs) && !Rows.empty()) {
    WithCosts = PaymentCosts(TermsOf(Setup), Rows, Setup.Costs);
    Sums = SumCosts(WithCosts);
  }
  beginResetModel();
  FSetup = Setup;
  ByPayment = std::move(Rows);
  Costs = std::move(WithCosts);
  CostSums = Sums;
  // One running total is kept for each payment, so a cell "to date" is a lookup. Interest of 500,
  // 499 and 498 cents is stored as 500, 999 and 1497, and the last entry doubles as the grand
  // total.
  InterestSoFar.resize(ByPayment.size());
  PrincipalSoFar.resize(ByPayment.size());
  int64_t Interest = 0, Principal = 0;
  Largest = 0;
  for (size_t I = 0; I < ByPayment.size(); ++I) {
    const ScheduleRow& R = ByPayment[I];
    // Rows from the engine never sum beyond what a schedule may hold.
    Interest += R.InterestCents;
    Principal += R.PrincipalCents;
    InterestSoFar[I] = Interest;
    PrincipalSoFar[I] = Principal;
    Largest = std::max({Largest, R.PaidCents, R.BalanceCents, R.PrincipalCents, R.InterestCents});
  }
  // The sums join the comparison because they are shown too and can be wider than a single amount:
  // 360 payments of 100000 cents total 36000000, more than an opening balance of 16000000.
  Largest = std::max({Largest, Interest, Principal});
  TotalPaid = 0;
  for (const ScheduleRow& R : ByPayment) TotalPaid += R.PaidCents;
  Largest = std::max({Largest, TotalPaid, CostSums.TotalCents});
  // Must come after FSetup, ByPayment and Costs are in place, since the grouping reads dates
  // through FSetup and costs by payment index.
  BuildYears();
  endResetModel();
}

// Changing the view replaces every row, so it is a full reset; choosing the view already shown
// returns early and spares attached views from losing their selection and scroll position.
void TScheduleModel::SetView(View Which) {
  if (Which == FView) return;
  beginResetModel();
  FView = Which;
  endResetModel();
  // The headings differ between the views ("No." and "Date" against "Year" and "Payments") while
  // the number of columns stays the same.
  emit headerDataChanged(Qt::Horizontal, 0, Columns() - 1);
}

// A payment whose date cannot be worked out gives an invalid QDate instead of an exception, so
// painting a cell never throws from here. As text such a date is empty, and its year counts as 0.
QDate TScheduleModel::DateOf(int Number) const {
  try {
    return PaymentDateOf(FSetup, Number);
  } catch (const EScheduleError&) {
    return {};
  }
}

// Makes one pass and opens a new year whenever the date's year differs from the last one opened,
// so it relies on the rows being in date order. Monthly payments starting in March 2030 give 2030
// with 10 payments and Last 9, then 2031 with 12 payments and Last 21.
void TScheduleModel::BuildYears() {
  Yearly.clear();
  for (size_t I = 0; I < ByPayment.size(); ++I) {
    const ScheduleRow& R = ByPayment[I];
    const int Year = DateOf(R.Payment).year();
    if (Yearly.empty() || Yearly.back().Year != Year) Yearly.push_back({Year});
    YearRow& Y = Yearly.back();
    ++Y.Payments;
    Y.PaidCents += R.PaidCents;
    Y.InterestCents += R.InterestCents;
    Y.PrincipalCents += R.PrincipalCents;
    // Balance and rate are overwritten, not added, so after the year's last payment they hold its
    // values.
    Y.BalanceCents = R.BalanceCents;
    Y.AnnualRate = R.AnnualRate;
    if (!Costs.empty()) {
      const CostRow& C = Costs[I];
      Y.EscrowCents += C.TaxCents + C.InsuranceCents;
      Y.PmiCents += C.PmiCents;
      Y.HoaCents += C.HoaCents;
      Y.TotalCents += C.TotalCents;
    }
    Y.Last = I;
  }
}

// Lets both views share the lists kept by payment: in the yearly view row 1 may stand for payment
// index 21, whose running totals are those at the end of that year. Row must be within the view,
// as it is not checked here.
size_t TScheduleModel::LastIndex(int Row) const {
  return FView == View::ByPayment ? static_cast<size_t>(Row) : Yearly[static_cast<size_t>(Row)].Last;
}

namespace {

// The order must match the Column enum, because callers pick headings by column number.
QStringList HeadingsOf(const QString& First, bool ByPayment, bool WithCosts) {
  QStringList Headings = {First,
                          ByPayment ? QStringLiteral("Date") : QStringLiteral("Payments"),
                          QStringLiteral("Rate"),
                          QStringLiteral("Paid"),
                          QStringLiteral("Interest"),
                          QStringLiteral("Principal"),
                          QStringLiteral("Balance"),
                          QStringLiteral("Interest to date"),
                          QStringLiteral("Principal to date")};
  if (WithCosts)
    Headings << QStringLiteral("Escrow") << QStringLiteral("PMI") << QStringLiteral("HOA")
             << QStringLiteral("Total payment");
  return Headings;
}

// The file's column order: the six of old first.
constexpr int kPlainOrder[TScheduleModel::kColumns] = {
    TScheduleModel::NumberColumn,         TScheduleModel::DateColumn,
    TScheduleModel::PaidColumn,           TScheduleModel::InterestColumn,
    TScheduleModel::PrincipalColumn,      TScheduleModel::BalanceColumn,
    TScheduleModel::RateColumn,           TScheduleModel::InterestToDateColumn,
    TScheduleModel::PrincipalToDateColumn};

}  // namespace

QStringList TScheduleModel::Headings() const {
  const bool ByPaymentView = FView == View::ByPayment;
  return HeadingsOf(ByPaymentView ? QStringLiteral("No.") : QStringLiteral("Year"), ByPaymentView,
                    WithCosts());
}

QStringList TScheduleModel::PlainHeadings() const {
  const bool ByPaymentView = FView == View::ByPayment;
  const QStringList Shown = HeadingsOf(ByPaymentView ? QStringLiteral("Payment") : QStringLiteral("Year"),
                                       ByPaymentView, WithCosts());
  QStringList Plain;
  // Shown is in table order and kPlainOrder picks from it, so the third field of the file is Paid,
  // though the table has Rate third. PlainRow walks the same order, which keeps headings and
  // fields aligned.
  for (int Col : kPlainOrder) Plain << Shown[Col];
  for (int Col = kColumns; Col < Columns(); ++Col) Plain << Shown[Col];
  return Plain;
}

// Row must be valid, since the first line already looks it up. When the result is false, Value is
// left untouched.
bool TScheduleModel::Cents(int Row, int Col, int64_t& Value) const {
  const size_t Last = LastIndex(Row);
  switch (Col) {
    case InterestToDateColumn:
      Value = InterestSoFar[Last];
      return true;
    case PrincipalToDateColumn:
      Value = PrincipalSoFar[Last];
      return true;
    default:
      break;
  }
  if (Col >= kColumns) {
    // Without costs Columns() is 9, so column 9 stops here before the empty Costs would be
    // indexed.
    if (Col >= Columns()) return false;
    if (FView == View::ByPayment) {
      const CostRow& C = Costs[static_cast<size_t>(Row)];
      Value = Col == EscrowColumn ? C.TaxCents + C.InsuranceCents
              : Col == PmiColumn  ? C.PmiCents
              : Col == HoaColumn  ? C.HoaCents
                                  : C.TotalCents;
    } else {
      const YearRow& Y = Yearly[static_cast<size_t>(Row)];
      Value = Col == EscrowColumn ? Y.EscrowCents
              : Col == PmiColumn  ? Y.PmiCents
              : Col == HoaColumn  ? Y.HoaCents
                                  : Y.TotalCents;
    }
    return true;
  }
  // In the yearly view these amounts are the year's sums, apart from the balance, which is the one
  // at its end.
  if (FView == View::ByPayment) {
    const ScheduleRow& R = ByPayment[static_cast<size_t>(Row)];
    switch (Col) {
      case PaidColumn:
        Value = R.PaidCents;
        return true;
      case InterestColumn:
        Value = R.InterestCents;
        return true;
      case PrincipalColumn:
        Value = R.PrincipalCents;
        return true;
      case BalanceColumn:
        Value = R.BalanceCents;
        return true;
      default:
        return false;
    }
  }
  const YearRow& Y = Yearly[static_cast<size_t>(Row)];
  switch (Col) {
    case PaidColumn:
      Value = Y.PaidCents;
      return true;
    case InterestColumn:
      Value = Y.InterestCents;
      return true;
    case PrincipalColumn:
      Value = Y.PrincipalCents;
      return true;
    case BalanceColumn:
      Value = Y.BalanceCents;
      return true;
    default:
      return false;
  }
}

QString TScheduleModel::Text(int Row, int Col) const {
  // This check is what lets the lookups below, and Cents, index without checking again.
  if (Row < 0 || Row >= rowCount() || Col < 0 || Col >= Columns()) return QString();
  const bool ByPaymentView = FView == View::ByPayment;
  switch (Col) {
    case NumberColumn:
      return QString::number(ByPaymentView ? ByPayment[static_cast<size_t>(Row)].Payment
                                           : Yearly[static_cast<size_t>(Row)].Year);
    case DateColumn:
      return ByPaymentView ? ShortDateText(DateOf(ByPayment[static_cast<size_t>(Row)].Payment))
                           : QString::number(Yearly[static_cast<size_t>(Row)].Payments);
    case RateColumn:
      return RateText(ByPayment[LastIndex(Row)].AnnualRate, Loc);
    default:
      break;
  }
  // The number, date and rate columns have returned by now, so each column left is an amount and
  // the result of Cents needs no test.
  int64_t Value = 0;
  Cents(Row, Col, Value);
  return AmountText(Value, Loc);
}

QStringList TScheduleModel::RowTexts(int Row) const {
  QStringList Texts;
  for (int Col = 0; Col < Columns(); ++Col) Texts << Text(Row, Col);
  return Texts;
}

QStringList TScheduleModel::TotalTexts() const {
  QStringList Texts;
  // Starts with an empty text for each column; rate, balance and the amounts to date stay empty,
  // as a sum of them would mean nothing.
  for (int Col = 0; Col < Columns(); ++Col) Texts << QString();
  // Returning here also keeps back() from being called on empty running totals.
  if (ByPayment.empty()) return Texts;
  Texts[NumberColumn] = QStringLiteral("Total");
  // The second column counts payments in the yearly view, so it can be totalled; by payment it
  // holds dates and stays empty.
  if (FView == View::ByYear) Texts[DateColumn] = QString::number(ByPayment.size());
  Texts[PaidColumn] = AmountText(TotalPaid, Loc);
  Texts[InterestColumn] = AmountText(InterestSoFar.back(), Loc);
  Texts[PrincipalColumn] = AmountText(PrincipalSoFar.back(), Loc);
  if (WithCosts()) {
    Texts[EscrowColumn] = AmountText(CostSums.TaxCents + CostSums.InsuranceCents, Loc);
    Texts[PmiColumn] = AmountText(CostSums.PmiCents, Loc);
    Texts[HoaColumn] = AmountText(CostSums.HoaCents, Loc);
    Texts[TotalPaymentColumn] = AmountText(CostSums.TotalCents, Loc);
  }
  return Texts;
}

int TScheduleModel::Alignment(int Col) const {
  // Dates read as text and stand left; in the yearly view the same column holds counts and stands
  // right like the other numbers.
  if (Col == DateColumn && FView == View::ByPayment) return kAlignLeft;
  return kAlignRight;
}

QStringList TScheduleModel::PlainRow(int Row) const {
  if (Row < 0 || Row >= rowCount()) return {};
  QStringList Fields;
  for (int Col : kPlainOrder) {
    int64_t Value = 0;
    // These fields are whole numbers, which Text writes without any locale formatting, so the file
    // can use them as they are.
    if (Col == NumberColumn || (Col == DateColumn && FView == View::ByYear)) {
      Fields << Text(Row, Col);
    } else if (Col == DateColumn) {
      Fields << DateOf(ByPayment[static_cast<size_t>(Row)].Payment).toString(QStringLiteral("yyyy-MM-dd"));
    } else if (Col == RateColumn) {
      Fields << PlainRate(ByPayment[LastIndex(Row)].AnnualRate);
    } else {
      Cents(Row, Col, Value);
      Fields << PlainCents(Value);
    }
  }
  for (int Col = kColumns; Col < Columns(); ++Col) {
    int64_t Value = 0;
    Cents(Row, Col, Value);
    Fields << PlainCents(Value);
  }
  return Fields;
}

int TScheduleModel::rowCount(const QModelIndex& Parent) const {
  if (Parent.isValid()) return 0;
  return static_cast<int>(FView == View::ByPayment ? ByPayment.size() : Yearly.size());
}

int TScheduleModel::columnCount(const QModelIndex& Parent) const { return Parent.isValid() ? 0 : Columns(); }

QVariant TScheduleModel::data(const QModelIndex& Index, int Role) const {
  if (!Index.isValid()) return {};
  switch (Role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
      return Text(Index.row(), Index.column());
    case Qt::TextAlignmentRole:
      return Alignment(Index.column());
    default:
      return {};
  }
}

QVariant TScheduleModel::headerData(int Section, Qt::Orientation Orientation, int Role) const {
  if (Orientation != Qt::Horizontal || Section < 0 || Section >= Columns()) return {};
  switch (Role) {
    case Qt::DisplayRole:
      return Headings()[Section];
    case Qt::ToolTipRole:
    case Qt::AccessibleDescriptionRole: {
      // Both lists are indexed by Section and must follow the Column enum; the cost entries at the
      // end are reached only while Columns() is 13.
      static const char* const PerPayment[kColumns + kCostColumns] = {
          "Payment number",
          "Date of the payment",
          "Interest rate the payment's interest is charged at",
          "All that is paid with the payment",
          "Interest of the payment",
          "Principal repaid",
          "Still owed after the payment",
          "All the interest paid up to this payment",
          "All the principal repaid up to this payment",
          "Property tax and home insurance (escrow)",
          "Mortgage insurance (PMI)",
          "Homeowners association dues",
          "All that is paid with the payment and its costs"};
      static const char* const PerYear[kColumns + kCostColumns] = {
          "Calendar year",
          "Number of payments in the year",
          "Interest rate of the year's last payment",
          "All that is paid in the year",
          "Interest of the year",
          "Principal repaid in the year",
          "Still owed at the end of the year",
          "All the interest paid up to the end of the year",
          "All the principal repaid up to the end of the year",
          "Property tax and home insurance (escrow) of the year",
          "Mortgage insurance (PMI) of the year",
          "Homeowners association dues of the year",
          "All that is paid in the year with the costs"};
      return QString::fromLatin1((FView == View::ByPayment ? PerPayment : PerYear)[Section]);
    }
    case Qt::TextAlignmentRole:
      return Alignment(Section);
    default:
      return {};
  }
}

TScheduleTotalsModel::TScheduleTotalsModel(const TScheduleModel& Schedule, QObject* Parent)
    : QAbstractTableModel(Parent), Of(Schedule) {
  setObjectName(QStringLiteral("ScheduleTotalsModel"));
  // SetSchedule and SetView both end in a reset, so this one signal covers new figures, a changed
  // column count and a changed view. Passing this as the context drops the connection when the
  // totals model is destroyed.
  connect(&Of, &QAbstractItemModel::modelReset, this, [this] {
    beginResetModel();
    endResetModel();
  });
}

int TScheduleTotalsModel::rowCount(const QModelIndex& Parent) const {
  // An empty schedule has no totals row at all, instead of a row of blanks.
  return Parent.isValid() || Of.rowCount() == 0 ? 0 : 1;
}

int TScheduleTotalsModel::columnCount(const QModelIndex& Parent) const {
  return Parent.isValid() ? 0 : Of.Columns();
}

QVariant TScheduleTotalsModel::data(const QModelIndex& Index, int Role) const {
  if (!Index.isValid()) return {};
  switch (Role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
      // The whole row of texts is built for each cell asked for, which is cheap as the sums are
      // already stored; value() gives an empty text for a column out of range.
      return Of.TotalTexts().value(Index.column());
    case Qt::TextAlignmentRole:
      return Of.Alignment(Index.column());
    default:
      return {};
  }
}

}  // namespace quorbel
