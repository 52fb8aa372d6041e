// The schedule as a table: one row a payment, or one row a calendar year with its totals,
// each with the rate, the payment's date and what has been paid so far, and a totals row;
// where the payments carry the home's costs, those too, and the whole payment.
// Texts are made when a row is shown, so a long schedule costs nothing until it scrolls
// into view. It needs no window: the exports of schedule/scheduleexport.h read it too.
#pragma once

#include <QAbstractTableModel>
#include <QDate>
#include <QStringList>
#include <vector>

#include "engine/numtext.h"
#include "engine/schedule.h"
#include "schedule/schedulesetup.h"

namespace quorbel {

enum class ScheduleView { ByPayment, ByYear };

class TScheduleModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  using View = ScheduleView;
  // By payment: the payment's number and date; by year: the year and its number of
  // payments. The interest and principal to date are those paid up to the row's end.
  // The costs' columns follow where the payments carry costs (PaysCosts): escrow (tax and
  // insurance), mortgage insurance, HOA dues, and all that is paid with the costs.
  enum Column {
    NumberColumn,
    DateColumn,
    RateColumn,
    PaidColumn,
    InterestColumn,
    PrincipalColumn,
    BalanceColumn,
    InterestToDateColumn,
    PrincipalToDateColumn,
    EscrowColumn,
    PmiColumn,
    HoaColumn,
    TotalPaymentColumn
  };
  static constexpr int kColumns = 9;  // without the costs' columns
  static constexpr int kCostColumns = 4;

  // Locale must outlive the model.
  explicit TScheduleModel(const NumberLocale& Locale, QObject* Parent = nullptr);

  // Rows: the schedule of Setup. Throws EScheduleError for costs that give none (and
  // keeps what it showed).
  void SetSchedule(const ScheduleSetup& Setup, std::vector<ScheduleRow> Rows);
  void SetView(View Which);
  View Shown() const { return FView; }
  const std::vector<ScheduleRow>& Rows() const { return ByPayment; }
  const ScheduleSetup& Setup() const { return FSetup; }
  // The date of payment Number (1 based).
  QDate DateOf(int Number) const;
  // Whether the costs' columns are shown, and how many columns there are.
  bool WithCosts() const { return !Costs.empty(); }
  int Columns() const { return WithCosts() ? kColumns + kCostColumns : kColumns; }

  // The headings and the texts of a row of the view, and of its totals row, as shown.
  QStringList Headings() const;
  QString Text(int Row, int Col) const;
  QStringList RowTexts(int Row) const;
  QStringList TotalTexts() const;
  // How a column's texts stand: Qt alignment flags.
  int Alignment(int Col) const;
  // The same plain, for a file: the columns of old first (number, date, paid, interest,
  // principal, balance), then the rate, the amounts to date and the costs' columns;
  // numbers with a point and two decimals, rates as the shortest decimal with at least
  // two, dates as yyyy-mm-dd.
  QStringList PlainHeadings() const;
  QStringList PlainRow(int Row) const;
  // The largest amount of the schedule, for sizing the amount columns.
  int64_t LargestCents() const { return Largest; }

  int rowCount(const QModelIndex& Parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& Parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
  QVariant headerData(int Section, Qt::Orientation Orientation, int Role = Qt::DisplayRole) const override;

 private:
  struct YearRow {
    int Year = 0;
    int Payments = 0;
    int64_t PaidCents = 0, InterestCents = 0, PrincipalCents = 0;
    int64_t EscrowCents = 0, PmiCents = 0, HoaCents = 0, TotalCents = 0;
    int64_t BalanceCents = 0;  // at the end of the year
    double AnnualRate = 0;     // of its last payment
    size_t Last = 0;           // the index of its last payment
  };
  void BuildYears();
  // The amount of an amount column; false for the others.
  bool Cents(int Row, int Col, int64_t& Value) const;
  // The payment index a row of the view ends with.
  size_t LastIndex(int Row) const;

  const NumberLocale& Loc;
  ScheduleSetup FSetup;
  std::vector<ScheduleRow> ByPayment;
  std::vector<CostRow> Costs;  // one a payment; none: no costs' columns
  CostTotals CostSums;
  std::vector<int64_t> InterestSoFar, PrincipalSoFar;  // after each payment
  std::vector<YearRow> Yearly;
  View FView = View::ByPayment;
  int64_t Largest = 0;
  int64_t TotalPaid = 0;
};

// The totals row of a schedule's table, for a view of one row under it.
class TScheduleTotalsModel : public QAbstractTableModel {
 public:
  // Schedule outlives the model; the row follows its changes.
  explicit TScheduleTotalsModel(const TScheduleModel& Schedule, QObject* Parent = nullptr);
  int rowCount(const QModelIndex& Parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& Parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;

 private:
  const TScheduleModel& Of;
};

// A rate as a file writes it: the shortest decimal that reads back as it, at least two
// decimals ("8.75", "10.00", "8.125").
QString PlainRate(double Rate);

}  // namespace quorbel
