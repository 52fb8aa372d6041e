// The schedule as a table for a view: one row a payment, or one row a calendar year
// with its totals. Texts are made when a row is shown, so a long schedule costs nothing
// until it scrolls into view.
#pragma once

#include <QAbstractTableModel>
#include <QDate>
#include <QStringList>
#include <vector>

#include "engine/numtext.h"
#include "engine/schedule.h"

namespace quorbel {

class TScheduleModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum class View { ByMonth, ByYear };
  // By month: the payment's number and month; by year: the year and its number of payments.
  enum Column { NumberColumn, DateColumn, PaidColumn, InterestColumn, PrincipalColumn, BalanceColumn };
  static constexpr int kColumns = 6;

  // Locale must outlive the model.
  explicit TScheduleModel(const NumberLocale& Locale, QObject* Parent = nullptr);

  void SetSchedule(std::vector<ScheduleRow> Rows, const QDate& FirstPayment);
  void SetView(View Which);
  View Shown() const { return FView; }
  const std::vector<ScheduleRow>& Rows() const { return Monthly; }
  QDate FirstPayment() const { return First; }
  // The month of payment Number (1 based).
  QDate MonthOf(int Number) const { return First.addMonths(Number - 1); }

  // The headings and the texts of a row of the view, as shown.
  QStringList Headings() const;
  QString Text(int Row, int Col) const;
  QStringList RowTexts(int Row) const;
  // The same plain, for a file: numbers with a point and two decimals, months as yyyy-mm.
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
    int64_t BalanceCents = 0;  // at the end of the year
  };
  void BuildYears();
  int64_t Cents(int Row, int Col) const;

  const NumberLocale& Loc;
  std::vector<ScheduleRow> Monthly;
  std::vector<YearRow> Yearly;
  QDate First;
  View FView = View::ByMonth;
  int64_t Largest = 0;
};

}  // namespace quorbel
