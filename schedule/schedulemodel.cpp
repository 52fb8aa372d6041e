#include "schedule/schedulemodel.h"

#include <algorithm>

#include "schedule/csvfile.h"
#include "schedule/schedulecase.h"

namespace quorbel {

TScheduleModel::TScheduleModel(const NumberLocale& Locale, QObject* Parent)
    : QAbstractTableModel(Parent), Loc(Locale) {
  setObjectName(QStringLiteral("ScheduleModel"));
}

void TScheduleModel::SetSchedule(std::vector<ScheduleRow> Rows, const QDate& FirstPayment) {
  beginResetModel();
  Monthly = std::move(Rows);
  First = QDate(FirstPayment.year(), FirstPayment.month(), 1);
  Largest = 0;
  for (const ScheduleRow& R : Monthly)
    Largest = std::max({Largest, R.PaidCents, R.BalanceCents, R.PrincipalCents, R.InterestCents});
  BuildYears();
  for (const YearRow& Y : Yearly)
    Largest = std::max({Largest, Y.PaidCents, Y.PrincipalCents, Y.InterestCents});
  endResetModel();
}

void TScheduleModel::SetView(View Which) {
  if (Which == FView) return;
  beginResetModel();
  FView = Which;
  endResetModel();
  emit headerDataChanged(Qt::Horizontal, 0, kColumns - 1);
}

void TScheduleModel::BuildYears() {
  Yearly.clear();
  for (const ScheduleRow& R : Monthly) {
    const int Year = MonthOf(R.Payment).year();
    if (Yearly.empty() || Yearly.back().Year != Year) Yearly.push_back({Year});
    YearRow& Y = Yearly.back();
    ++Y.Payments;
    Y.PaidCents += R.PaidCents;
    Y.InterestCents += R.InterestCents;
    Y.PrincipalCents += R.PrincipalCents;
    Y.BalanceCents = R.BalanceCents;
  }
}

namespace {

QStringList HeadingsAfter(const QString& First, bool ByMonth) {
  return {First,
          ByMonth ? QStringLiteral("Date") : QStringLiteral("Payments"),
          QStringLiteral("Paid"),
          QStringLiteral("Interest"),
          QStringLiteral("Principal"),
          QStringLiteral("Balance")};
}

}  // namespace

QStringList TScheduleModel::Headings() const {
  const bool ByMonth = FView == View::ByMonth;
  return HeadingsAfter(ByMonth ? QStringLiteral("No.") : QStringLiteral("Year"), ByMonth);
}

QStringList TScheduleModel::PlainHeadings() const {
  const bool ByMonth = FView == View::ByMonth;
  return HeadingsAfter(ByMonth ? QStringLiteral("Payment") : QStringLiteral("Year"), ByMonth);
}

int64_t TScheduleModel::Cents(int Row, int Col) const {
  if (FView == View::ByMonth) {
    const ScheduleRow& R = Monthly[static_cast<size_t>(Row)];
    switch (Col) {
      case PaidColumn:
        return R.PaidCents;
      case InterestColumn:
        return R.InterestCents;
      case PrincipalColumn:
        return R.PrincipalCents;
      default:
        return R.BalanceCents;
    }
  }
  const YearRow& Y = Yearly[static_cast<size_t>(Row)];
  switch (Col) {
    case PaidColumn:
      return Y.PaidCents;
    case InterestColumn:
      return Y.InterestCents;
    case PrincipalColumn:
      return Y.PrincipalCents;
    default:
      return Y.BalanceCents;
  }
}

QString TScheduleModel::Text(int Row, int Col) const {
  if (Row < 0 || Row >= rowCount() || Col < 0 || Col >= kColumns) return QString();
  if (FView == View::ByMonth) {
    const ScheduleRow& R = Monthly[static_cast<size_t>(Row)];
    if (Col == NumberColumn) return QString::number(R.Payment);
    if (Col == DateColumn) return ShortMonthText(MonthOf(R.Payment));
  } else {
    const YearRow& Y = Yearly[static_cast<size_t>(Row)];
    if (Col == NumberColumn) return QString::number(Y.Year);
    if (Col == DateColumn) return QString::number(Y.Payments);
  }
  return AmountText(Cents(Row, Col), Loc);
}

QStringList TScheduleModel::RowTexts(int Row) const {
  QStringList Texts;
  for (int Col = 0; Col < kColumns; ++Col) Texts << Text(Row, Col);
  return Texts;
}

QStringList TScheduleModel::PlainRow(int Row) const {
  if (Row < 0 || Row >= rowCount()) return {};
  QStringList Fields;
  if (FView == View::ByMonth) {
    const ScheduleRow& R = Monthly[static_cast<size_t>(Row)];
    Fields << QString::number(R.Payment) << MonthOf(R.Payment).toString(QStringLiteral("yyyy-MM"));
  } else {
    const YearRow& Y = Yearly[static_cast<size_t>(Row)];
    Fields << QString::number(Y.Year) << QString::number(Y.Payments);
  }
  for (int Col = PaidColumn; Col < kColumns; ++Col) Fields << PlainCents(Cents(Row, Col));
  return Fields;
}

int TScheduleModel::rowCount(const QModelIndex& Parent) const {
  if (Parent.isValid()) return 0;
  return static_cast<int>(FView == View::ByMonth ? Monthly.size() : Yearly.size());
}

int TScheduleModel::columnCount(const QModelIndex& Parent) const { return Parent.isValid() ? 0 : kColumns; }

QVariant TScheduleModel::data(const QModelIndex& Index, int Role) const {
  if (!Index.isValid()) return {};
  switch (Role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
      return Text(Index.row(), Index.column());
    case Qt::TextAlignmentRole:
      return Index.column() == DateColumn && FView == View::ByMonth
                 ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                 : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    default:
      return {};
  }
}

QVariant TScheduleModel::headerData(int Section, Qt::Orientation Orientation, int Role) const {
  if (Orientation != Qt::Horizontal || Section < 0 || Section >= kColumns) return {};
  switch (Role) {
    case Qt::DisplayRole:
      return Headings()[Section];
    case Qt::ToolTipRole:
    case Qt::AccessibleDescriptionRole: {
      static const char* const Monthly[kColumns] = {
          "Payment number",        "Month of the payment", "All that is paid that month",
          "Interest of the month", "Principal repaid",     "Still owed after the payment"};
      static const char* const Yearly[kColumns] = {
          "Calendar year",        "Number of payments in the year", "All that is paid in the year",
          "Interest of the year", "Principal repaid in the year",   "Still owed at the end of the year"};
      return QString::fromLatin1((FView == View::ByMonth ? Monthly : Yearly)[Section]);
    }
    case Qt::TextAlignmentRole:
      return Section == DateColumn && FView == View::ByMonth ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                                                             : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    default:
      return {};
  }
}

}  // namespace quorbel
