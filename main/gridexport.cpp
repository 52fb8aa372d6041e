/*
 * Turns the spread grid into text by two routes: the clipboard form takes the strings the widget
 * shows, while the CSV form formats the run's own numbers afresh.
 */
#include "main/gridexport.h"

#include <vector>

#include "config/settingtext.h"
#include "schedule/csvfile.h"
#include "widgets/stringaligngrid.h"

namespace quorbel {

QString GridClipboardText(const TStringAlignGrid& Grid) {
  std::vector<QStringList> Lines;
  for (int R = 0; R < Grid.RowCount(); ++R) {
    QStringList Cells;
    // An empty cell still adds its empty text, so later cells keep their column.
    for (int C = 0; C < Grid.ColCount(); ++C) Cells << Grid.Cell(C, R).trimmed();
    Lines.push_back(Cells);
  }
  return TabText(Lines);
}

QByteArray GridCsv(const SpreadRun& Run) {
  if (!Run.Complete) return {};
  const ModeRow& M = ModeOf(Run.Of);
  const int RowDecimals = QuantityOf(M.Rows).PlainDecimals;
  const int ColumnDecimals = QuantityOf(M.Columns).PlainDecimals;
  const int CellDecimals = QuantityOf(M.Result).PlainDecimals;
  std::vector<QStringList> Lines;
  QStringList Head{config::Text(M.Corner).trimmed()};
  // Values start at index 1, as index 0 is the heading's place.
  for (int C = 1; C < kGridColumns; ++C)
    Head << PlainNumber(Run.Columns[static_cast<size_t>(C)], ColumnDecimals);
  Lines.push_back(Head);
  for (int R = 1; R < kGridRows; ++R) {
    QStringList Line{PlainNumber(Run.Rows[static_cast<size_t>(R)], RowDecimals)};
    // Cells is indexed by column first: row 2 takes Cells[1][2], then Cells[2][2].
    for (int C = 1; C < kGridColumns; ++C)
      Line << PlainNumber(Run.Cells[static_cast<size_t>(C)][static_cast<size_t>(R)], CellDecimals);
    Lines.push_back(Line);
  }
  return CsvText(Lines);
}

// Uses only the run's mode, so completeness is not checked here.
QString GridCsvName(const SpreadRun& Run) {
  return config::Text(ModeOf(Run.Of).ChartTitle) + QStringLiteral(".csv");
}

}  // namespace quorbel
