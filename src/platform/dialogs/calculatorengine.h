// SPDX-License-Identifier: MIT
#pragma once

#include <QChar>
#include <QString>
#include <optional>

// The working of the calculator, key by key and apart from any window: the display, the pending
// operation, the error state and the memory register.
//
// Numbers: every operand is the number on the display, so what is computed is what the user
// sees. Results are shown in general number text with `precision` significant digits. A typed
// number holds at most 15 characters besides its minus sign; the decimal separator counts.
//
// Chaining: operations are carried out from left to right as they are entered, without
// precedence, as on a pocket calculator: 2 + 3 * 4 = gives 20. An operator key carries out the
// pending operation when a number has been entered since it and shows the result; pressed
// straight after another operator it only replaces that one (2 + * 3 = gives 6). "=" carries
// out the pending operation with the number on the display (2 + = gives 4) and ends the chain;
// with nothing pending it shows the display's number in its general form. "=" pressed again
// does not repeat the last operation.
//
// Percent: "%" turns the number on the display, x, into a percentage and shows it as the new
// second operand, without carrying out the pending operation. After + or - it becomes x percent
// of the first operand (200 + 10 % shows 20, then = gives 220); after * or / it becomes x / 100
// (200 * 10 % shows 0.1, then = gives 20); with nothing pending it becomes x / 100.
//
// Errors: division by zero, the square root of a negative number, 1/x of zero and any result
// beyond the range of a double show "Error". Then only C and MC work; C starts afresh with 0.
//
// Memory: MS stores the display's number, MP adds it, MR shows the memory, MC clears it.
class CalculatorEngine
{
public:
    enum Key {
        Digit0,
        Digit1,
        Digit2,
        Digit3,
        Digit4,
        Digit5,
        Digit6,
        Digit7,
        Digit8,
        Digit9,
        Decimal,
        Sign,
        Add,
        Subtract,
        Multiply,
        Divide,
        Equals,
        Percent,
        Sqrt,
        Reciprocal,
        Backspace,
        Clear,
        MemoryAdd,
        MemoryStore,
        MemoryRecall,
        MemoryClear,
    };

    // Starts with `value` on the display ("0" for 0; the first digit then starts a new number)
    // and `memory` in the register.
    CalculatorEngine(double value, double memory, QChar decimalSeparator, int precision = 15);

    void press(Key key);

    // OK: refused (false) in the error state. Otherwise the display is rewritten in the general
    // form of its number, which `value` receives; a pending operation is dropped.
    bool accept(double *value);

    const QString &display() const { return m_display; }
    bool isError() const { return m_error; }
    double memory() const { return m_memory; }
    QChar decimalSeparator() const { return m_separator; }

private:
    static constexpr int maxTypedLength = 15;

    double displayNumber() const;
    void typeDigit(int digit);
    void typeSeparator();
    void binaryOperator(Key op);
    bool carryOut();
    void equals();
    void showResult(double result);
    void showError();
    void clear();

    QChar m_separator;
    int m_precision;
    QString m_display;
    bool m_error = false;
    // Digits go onto the number on the display; otherwise the next digit starts a new one.
    bool m_typing = false;
    // A number was entered since the last operator: it is the pending operation's second operand.
    bool m_newOperand = false;
    double m_operand = 0;
    std::optional<Key> m_pending;
    double m_memory;
};
