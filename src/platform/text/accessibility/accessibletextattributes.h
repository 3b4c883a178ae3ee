// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

class QWidget;

// How a widget's text looks, as screen readers read it (IAccessible2's text attributes, which
// Qt hands on to AT-SPI): font family, size in points, weight, style, underline and strike-out,
// the colour of the text and of its background, as its foreground and background roles give
// them. The widget draws all its text one way.
QString accessibleTextAttributes(const QWidget *widget);

// The attributes at `offset` of a text of `length` characters drawn all one way: the same for
// the whole text. The cursor's offset (-2) and the end (-1 or the length) read those of the last
// character; outside the text there are none, and the range is -1, -1.
QString accessibleTextAttributesAt(const QWidget *widget, int offset, int length, int *startOffset,
                                   int *endOffset);
