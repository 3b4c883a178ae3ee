// SPDX-License-Identifier: MIT
#pragma once

#include <QIcon>

// The small pictures some calculator keys show in place of a caption.
enum class CalculatorPicture { PlusMinus, Multiply, Minus, Plus, Ok, Cancel };

QIcon CalculatorKeyPicture(CalculatorPicture picture);
