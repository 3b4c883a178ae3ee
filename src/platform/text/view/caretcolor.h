// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>

// The colour the caret is drawn in: the text's own where it stands out from the background
// enough to be seen (a contrast of 3, as WCAG asks of a control's parts), otherwise black or
// white, whichever stands out more. Inverting the background, as a system caret does, would
// leave it unseen on a mid grey.
QColor caretColor(const QColor &text, const QColor &background);

// WCAG's contrast ratio of two colours: 1 for the same, 21 for black and white.
double contrastRatio(const QColor &a, const QColor &b);
