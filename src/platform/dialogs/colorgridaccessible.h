// SPDX-License-Identifier: MIT
#pragma once

class QColorDialog;

// Qt lays out both colour grids of its colour dialog in this many columns and numbers their
// boxes down each column.
inline constexpr int ColorGridColumns = 8;

// Lets screen readers read the colour grids of `dialog`, built and not yet shown: each grid is a
// table named after the label above it, each box is named by its colour in hexadecimal, and
// moving through a grid by keyboard moves the focus from box to box.
void makeColorGridsAccessible(QColorDialog *dialog);
