// SPDX-License-Identifier: MIT
#include "calculatorengine.h"

#include "sysutils/exceptions.h"
#include "sysutils/numbertext.h"

#include <cmath>

// Runs a calculator one key at a time, with the display text as the current number. Digit keys
// edit that text; operations parse it with displayNumber() and write back through showResult(),
// which rounds to the precision. A binary operator stores the left side in m_operand and itself in
// m_pending, to be carried out by the next operator or Equals. m_newOperand tells whether a right
// side was entered since, m_typing whether the next digit extends the text or replaces it. An
// error blocks nearly all keys until Clear.
CalculatorEngine::CalculatorEngine(double value, double memory, QChar decimalSeparator,
                                   int precision)
    : m_separator(decimalSeparator)
    , m_precision(precision)
    , m_display(QStringLiteral("0"))
    , m_memory(memory)
{
    if (value != 0)
        showResult(value);
}

double CalculatorEngine::displayNumber() const
{
    double number = 0;
    if (!TextToFloat(m_display, m_separator, &number))
        throw Exception(
            QStringLiteral("\"%1\" is not a valid floating point value").arg(m_display));
    return number;
}

void CalculatorEngine::press(Key key)
{
    // Ignoring other keys also keeps displayNumber() from having to parse "Error", which would
    // throw. MemoryClear empties the register but leaves the error shown.
    if (m_error && key != Clear && key != MemoryClear)
        return;
    switch (key) {
    case Decimal:
        typeSeparator();
        break;
    case Sign:
        // During typing the sign is edited as text, so digits can still follow; a lone "0" gets no
        // minus. Otherwise the shown number is negated and counts as a new operand.
        if (m_typing) {
            if (m_display.startsWith(u'-'))
                m_display.remove(0, 1);
            else if (m_display != u"0")
                m_display.prepend(u'-');
        } else {
            showResult(-displayNumber());
            m_newOperand = true;
        }
        break;
    case Add:
    case Subtract:
    case Multiply:
    case Divide:
        binaryOperator(key);
        break;
    case Equals:
        equals();
        break;
    case Percent: {
        const double x = displayNumber();
        // After plus or minus the percentage is of the left side: 200 + 10 % shows 20, and Equals
        // then gives 220. In other cases 10 % is just 0.1.
        const bool ofOperand = m_pending == Add || m_pending == Subtract;
        showResult(ofOperand ? m_operand * x / 100 : x / 100);
        m_newOperand = true;
        break;
    }
    case Sqrt: {
        const double x = displayNumber();
        if (x < 0)
            showError();
        else
            showResult(std::sqrt(x));
        m_newOperand = true;
        break;
    }
    case Reciprocal: {
        const double x = displayNumber();
        if (x == 0)
            showError();
        else
            showResult(1 / x);
        m_newOperand = true;
        break;
    }
    case Backspace:
        if (m_typing) {
            // Removing the last digit of "-5" leaves "-", which becomes "0". Typing stays on, and
            // the next digit replaces that zero.
            m_display.chop(1);
            if (m_display.isEmpty() || m_display == u"-")
                m_display = QStringLiteral("0");
        }
        break;
    case Clear:
        clear();
        break;
    case MemoryAdd: {
        const double sum = m_memory + displayNumber();
        // An overflowing sum shows the error and leaves the register as it was.
        if (!std::isfinite(sum)) {
            showError();
            break;
        }
        m_memory = sum;
        m_typing = false;
        break;
    }
    case MemoryStore:
        m_memory = displayNumber();
        m_typing = false;
        break;
    case MemoryRecall:
        showResult(m_memory);
        m_newOperand = true;
        break;
    case MemoryClear:
        m_memory = 0;
        break;
    default:
        // Every key not named above is taken as a digit, counted from Digit0.
        typeDigit(key - Digit0);
        break;
    }
}

void CalculatorEngine::typeDigit(int digit)
{
    const QChar c(u'0' + digit);
    m_newOperand = true;
    if (!m_typing) {
        m_display = c;
        m_typing = true;
    } else if (m_display == u"0" || m_display == u"-0") {
        // A leading zero is replaced but the minus is kept: "-0" followed by 5 gives "-5". The
        // length limit below does not count the minus either.
        m_display.back() = c;
    } else if (m_display.size() - (m_display.startsWith(u'-') ? 1 : 0) < maxTypedLength) {
        m_display += c;
    }
}

void CalculatorEngine::typeSeparator()
{
    m_newOperand = true;
    if (!m_typing) {
        m_display = QStringLiteral("0") + m_separator;
        m_typing = true;
    } else if (!m_display.contains(m_separator)
               && m_display.size() - (m_display.startsWith(u'-') ? 1 : 0) < maxTypedLength) {
        m_display += m_separator;
    }
}

void CalculatorEngine::binaryOperator(Key op)
{
    // Operators chain from left to right without precedence: 2 + 3 * 4 = gives 20, as the multiply
    // key first carries out 2 + 3. A second operator pressed with no number between merely
    // replaces the first.
    if (!m_pending)
        m_operand = displayNumber();
    else if (m_newOperand && !carryOut())
        return;
    m_pending = op;
    m_typing = false;
    m_newOperand = false;
}

// Carries out the pending operation with the display's number; false when that ends in an error.
bool CalculatorEngine::carryOut()
{
    const double x = displayNumber();
    double result = 0;
    // binaryOperator() stores nothing but the four arithmetic keys, so the default case is
    // division.
    switch (*m_pending) {
    case Add:
        result = m_operand + x;
        break;
    case Subtract:
        result = m_operand - x;
        break;
    case Multiply:
        result = m_operand * x;
        break;
    default:
        if (x == 0) {
            showError();
            return false;
        }
        result = m_operand / x;
        break;
    }
    showResult(result);
    if (m_error)
        return false;
    // Read back from the display, so a chain goes on with the rounded number the user sees.
    m_operand = displayNumber();
    return true;
}

void CalculatorEngine::equals()
{
    // With nothing pending, the typed text is only reformatted as a result. With an operator but
    // no second number, the display serves as both sides: 5 + = gives 10.
    if (!m_pending)
        showResult(displayNumber());
    else if (carryOut())
        m_pending.reset();
    m_newOperand = false;
}

void CalculatorEngine::showResult(double result)
{
    m_typing = false;
    double shown = 0;
    // The text is parsed back only to prove that it is readable; m_display changes after that
    // check has passed.
    const QString text = FloatToText(result, m_precision, m_separator);
    // Rounding to the display's digits can itself step past the largest double.
    if (!std::isfinite(result) || !TextToFloat(text, m_separator, &shown)) {
        showError();
        return;
    }
    m_display = text;
}

void CalculatorEngine::showError()
{
    m_error = true;
    m_display = QStringLiteral("Error");
    // The pending operation is dropped, but the memory register survives, as it does in clear().
    m_pending.reset();
    m_typing = false;
    m_newOperand = false;
}

void CalculatorEngine::clear()
{
    m_error = false;
    m_display = QStringLiteral("0");
    m_pending.reset();
    m_typing = false;
    m_newOperand = false;
    m_operand = 0;
}

// Gives the caller the number as displayed, rounded to the precision. A pending operation is
// dropped, not carried out: accepting after 2 + 3 gives 3. In the error state it returns false and
// leaves *value untouched.
bool CalculatorEngine::accept(double *value)
{
    if (m_error)
        return false;
    showResult(displayNumber());
    *value = displayNumber();
    m_pending.reset();
    return true;
}
