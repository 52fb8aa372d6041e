// Text that reads on the backgrounds the program sets (yellow results, white inputs),
// whatever colours the desktop's palette gives text.
#pragma once

#include <QColor>

class QWidget;

namespace quorbel {

// How far apart two colours are for reading, from 1 (the same) to 21 (black on white):
// the ratio of their relative luminances, each plus 0.05.
double ContrastRatio(const QColor& A, const QColor& B);

// Preferred when it reads well on Background, else black or white, whichever reads better.
QColor ReadableText(const QColor& Background, const QColor& Preferred);

// Gives an edit field the background Colour and a text colour that reads on it.
void SetBaseColour(QWidget* Edit, const QColor& Colour);

}  // namespace quorbel
