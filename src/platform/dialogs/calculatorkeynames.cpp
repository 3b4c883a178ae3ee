// SPDX-License-Identifier: MIT
#include "calculatorkeynames.h"

// Computes a digit key's name from its place in the enum and looks the other keys up in a switch;
// the calculator window sets the result as the button's accessible name.
QString CalculatorKeyName(CalculatorEngine::Key key)
{
    using Key = CalculatorEngine::Key;
    // Needs Digit0 to Digit9 to stay consecutive and ascending: Digit7 - Digit0 is 7, which gives
    // "7".
    if (key >= Key::Digit0 && key <= Key::Digit9)
        return QString::number(key - Key::Digit0);
    switch (key) {
    case Key::Decimal:
        return QStringLiteral("Decimal separator");
    case Key::Sign:
        return QStringLiteral("Change sign");
    case Key::Add:
        return QStringLiteral("Add");
    case Key::Subtract:
        return QStringLiteral("Subtract");
    case Key::Multiply:
        return QStringLiteral("Multiply");
    case Key::Divide:
        return QStringLiteral("Divide");
    case Key::Equals:
        return QStringLiteral("Equals");
    case Key::Percent:
        return QStringLiteral("Percent");
    case Key::Sqrt:
        return QStringLiteral("Square root");
    case Key::Reciprocal:
        return QStringLiteral("Reciprocal");
    case Key::Backspace:
        return QStringLiteral("Backspace");
    case Key::Clear:
        return QStringLiteral("Clear");
    case Key::MemoryAdd:
        return QStringLiteral("Memory add");
    case Key::MemoryStore:
        return QStringLiteral("Memory store");
    case Key::MemoryRecall:
        return QStringLiteral("Memory recall");
    case Key::MemoryClear:
        return QStringLiteral("Memory clear");
    // A key added to the enum without a case here gets a null name, and this default keeps the
    // compiler from warning about it.
    default:
        return QString();
    }
}
