// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QIcon>
#include <QList>

class QPalette;

// The small pictures some calculator keys show in place of a caption.
enum class CalculatorPicture { PlusMinus, Multiply, Minus, Plus, Ok, Cancel };

// `picture` for a key of `palette` that the style draws in `keyColors` where the picture goes:
// drawn in the colour of the keys' captions, OK's tick green and Cancel's cross red, each made
// as light or as dark as a caption must be to stand out from every colour of the key beneath it
// (a contrast of at least 4.5:1), on light themes and dark ones alike.
QIcon CalculatorKeyPicture(CalculatorPicture picture, const QPalette &palette,
                           const QList<QColor> &keyColors);
