// SPDX-License-Identifier: MIT
#pragma once

#include "dialogs/calculatorengine.h"

#include <QString>

// What a screen reader says for each calculator key: a word for every key, so that keys with a
// picture or a symbol ("±", "<-", "1/x") read as what they do.
QString CalculatorKeyName(CalculatorEngine::Key key);
