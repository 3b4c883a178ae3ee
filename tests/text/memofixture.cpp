// SPDX-License-Identifier: MIT
#include "memofixture.h"

#include "controls/memo.h"
#include "text/store/textcodec.h"

#include <QFontMetricsF>
#include <QKeySequence>
#include <QTest>
#include <QTextLayout>

// Lets tests write a text, its caret and its selection as one string. Parsing splits such a string
// into text and positions, setMarked puts them into a memo, and markedText turns the memo's state
// back into the same notation for comparison. The other helpers send keys, show an editor at a
// fixed size, and give reference row starts and font facts.
MarkedText parseMarked(const QString &marked)
{
    MarkedText result;
    bool anchorSeen = false;
    for (QChar c : marked) {
        if (c == u'|') {
            // The size of the text so far is the position, so marks do not count: "a^bc|d" gives
            // "abcd", anchor 1, caret 3.
            result.caret = result.text.size();
        } else if (c == u'^') {
            result.anchor = result.text.size();
            anchorSeen = true;
        } else {
            result.text += c;
        }
    }
    if (!anchorSeen)
        result.anchor = result.caret;
    return result;
}

QString markedText(QString text, qsizetype anchor, qsizetype caret)
{
    // The later mark goes in first, so that the earlier one's position still holds.
    if (anchor != caret && anchor > caret)
        text.insert(anchor, u'^');
    // For "abcd" with anchor 3 and caret 1, '^' went in first, giving "abc^d", and this makes
    // "a|bc^d". Equal positions get the caret mark alone.
    text.insert(caret, u'|');
    if (anchor != caret && anchor < caret)
        text.insert(anchor, u'^');
    return text;
}

QString markedText(const TMemo *memo)
{
    return markedText(memo->store().text(0, memo->store().size()), memo->anchorPosition(),
                      memo->cursorPosition());
}

void setMarked(TMemo *memo, const QString &marked)
{
    const MarkedText m = parseMarked(marked);
    // The store comes before the selection, whose positions refer to the new text.
    memo->setStore(DecodeText(m.text.toUtf8()));
    memo->setSelection(m.anchor, m.caret);
}

void press(QWidget *widget, const QStringList &keys)
{
    for (const QString &key : keys) {
        if (key.startsWith(u':')) {
            QTest::keyClicks(widget, key.mid(1));
            continue;
        }
        const QKeySequence sequence = QKeySequence::fromString(key, QKeySequence::PortableText);
        // A failure here returns from press() only: the remaining keys are not sent, but the
        // caller goes on.
        QVERIFY2(sequence.count() == 1, qPrintable(key));
        const QKeyCombination combination = sequence[0];
        QTest::keyClick(widget, combination.key(), combination.keyboardModifiers());
    }
}

bool showAsMemo1(QWidget *editor)
{
    editor->resize(288, 383);
    editor->show();
    return QTest::qWaitForWindowExposed(editor);
}

bool advancesInWholePixels(const QFont &font)
{
    const QFontMetricsF metrics(font);
    for (char16_t c = u'a'; c <= u'z'; ++c) {
        // Measured in 64ths of a pixel: an advance of 7 gives 448, remainder 0; 7.5 gives 480,
        // remainder 32, and the answer is false.
        if (qRound(metrics.horizontalAdvance(QChar(c)) * 64) % 64 != 0)
            return false;
    }
    return true;
}

QList<qsizetype> layoutRows(const QString &text, const QFont &font, qreal width,
                            Qt::LayoutDirection direction)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(direction);
    layout.setTextOption(option);
    layout.beginLayout();
    QList<qsizetype> starts;
    for (QTextLine row = layout.createLine(); row.isValid(); row = layout.createLine()) {
        // The width decides where this row ends, and so where the next createLine() starts.
        row.setLineWidth(width);
        starts << row.textStart();
    }
    layout.endLayout();
    return starts;
}
