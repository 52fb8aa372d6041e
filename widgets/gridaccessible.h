// What assistive technology sees of the string grid: a table whose cells are the grid's
// cells, row 0 holding the column headings and column 0 the row headings.
#pragma once

#include <QAccessible>

namespace quorbel {

class TStringAlignGrid;

// Makes every string grid a table for assistive technology; once per program is enough.
void InstallGridAccessibility();

// The table's child index of cell (Col, Row): the cells row by row.
int GridChildIndex(const TStringAlignGrid& Grid, int Col, int Row);

// Tells assistive technology (when one is listening) that cell (Col, Row) changed: its
// text (NameChanged), its selection (Selection) or that it took the focus (Focus).
void NotifyGridCell(TStringAlignGrid* Grid, int Col, int Row, QAccessible::Event Kind);

}  // namespace quorbel
