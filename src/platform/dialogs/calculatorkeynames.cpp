// SPDX-License-Identifier: MIT
#include "calculatorkeynames.h"

#include <QCoreApplication>

namespace {

// Turns a calculator key into the text a screen reader speaks for it. Digits are computed from
// their distance to Digit0, and other keys go through a switch whose words are translated. The
// struct holds no data: its macro supplies a tr() with its own translation context, since a free
// function has none.
struct CalculatorKeyNames
{
    Q_DECLARE_TR_FUNCTIONS(CalculatorKeyNames)
};

} // namespace

QString CalculatorKeyName(CalculatorEngine::Key key)
{
    using Key = CalculatorEngine::Key;
    // Digit0 to Digit9 must stay consecutive and ascending: Digit7 - Digit0 is 7, which gives "7".
    if (key >= Key::Digit0 && key <= Key::Digit9)
        return QString::number(key - Key::Digit0);
    switch (key) {
    case Key::Decimal:
        return CalculatorKeyNames::tr("Decimal separator");
    case Key::Sign:
        return CalculatorKeyNames::tr("Change sign");
    case Key::Add:
        return CalculatorKeyNames::tr("Add");
    case Key::Subtract:
        return CalculatorKeyNames::tr("Subtract");
    case Key::Multiply:
        return CalculatorKeyNames::tr("Multiply");
    case Key::Divide:
        return CalculatorKeyNames::tr("Divide");
    case Key::Equals:
        return CalculatorKeyNames::tr("Equals");
    case Key::Percent:
        return CalculatorKeyNames::tr("Percent");
    case Key::Sqrt:
        return CalculatorKeyNames::tr("Square root");
    case Key::Reciprocal:
        return CalculatorKeyNames::tr("Reciprocal");
    case Key::Backspace:
        return CalculatorKeyNames::tr("Backspace");
    case Key::Clear:
        return CalculatorKeyNames::tr("Clear");
    case Key::MemoryAdd:
        return CalculatorKeyNames::tr("Memory add");
    case Key::MemoryStore:
        return CalculatorKeyNames::tr("Memory store");
    case Key::MemoryRecall:
        return CalculatorKeyNames::tr("Memory recall");
    case Key::MemoryClear:
        return CalculatorKeyNames::tr("Memory clear");
    default:
        // CalculatorWindow::addKeys passes this result straight on as the accessible name, so a
        // key added to its table needs a case here.
        return QString();
    }
}
