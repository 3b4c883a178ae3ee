// SPDX-License-Identifier: MIT
// Text an input method is composing in the text area, sent as an input method sends it: laid out
// inside its row, the rest of the row moving on and wrapping with it, in the input method's
// formats, with the caret where the input method puts it, and no part of the text.
#include "controls/memo.h"
#include "memofixture.h"
#include "testmain.h"
#include "text/store/textcodec.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QTextLayout>

#include <memory>

namespace {

using Attributes = QList<QInputMethodEvent::Attribute>;

void compose(QWidget *widget, const QString &preedit, const Attributes &attributes = {})
{
    QInputMethodEvent e(preedit, attributes);
    QApplication::sendEvent(widget, &e);
}

void commit(QWidget *widget, const QString &text)
{
    QInputMethodEvent e;
    e.setCommitString(text);
    QApplication::sendEvent(widget, &e);
}

QInputMethodEvent::Attribute cursorAt(int offset, bool shown = true)
{
    return {QInputMethodEvent::Cursor, offset, shown ? 1 : 0, QVariant()};
}

QInputMethodEvent::Attribute format(int start, int length, const QTextCharFormat &f)
{
    return {QInputMethodEvent::TextFormat, start, length, f};
}

// The width `text` takes in `font`, as a row lays it out.
qreal widthOf(const QString &text, const QFont &font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    return line.naturalTextWidth();
}

// Whether anything but `background` shows in `rect`.
bool hasInk(const QImage &image, const QRect &rect, QColor background)
{
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            if (image.pixelColor(x, y) != background)
                return true;
        }
    }
    return false;
}

QImage shown(TMemo *memo)
{
    return memo->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

class TestTextPreedit : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void movesTheRestOfTheRow();
    void wrapsWithTheRow();
    void inALongLine_data();
    void inALongLine();
    void caretWhereTheInputMethodPutsIt();
    void formats();
    void leavesNoTrace();

private:
    std::unique_ptr<TMemo> m_memo;
};

void TestTextPreedit::init()
{
    m_memo = std::make_unique<TMemo>();
    // A font every test machine has, not the system's default, which other installed fonts
    // change: the places and colours measured count on its letters.
    m_memo->setFont(QFont(QStringLiteral("DejaVu Sans")));
    QVERIFY(showAsMemo1(m_memo.get()));
    m_memo->activateWindow();
    m_memo->setFocus();
}

void TestTextPreedit::cleanup()
{
    m_memo.reset();
}

void TestTextPreedit::movesTheRestOfTheRow()
{
    TMemo *memo = m_memo.get();
    const QString preedit = QStringLiteral("\\qqq");
    setMarked(memo, "The |quick brown fox");
    const QRect quick = memo->characterRect(4);
    compose(memo, preedit, {cursorAt(4, false)});
    const qreal width = widthOf(preedit, memo->font());
    QCOMPARE(memo->characterRect(4).top(), quick.top());
    QVERIFY2(qAbs(memo->characterRect(4).left() - quick.left() - width) <= 1,
             qPrintable(QStringLiteral("%1 -> %2, composed text %3 wide")
                            .arg(quick.left())
                            .arg(memo->characterRect(4).left())
                            .arg(width)));

    // What follows is drawn as it would be were the composed text part of the text.
    const QImage composing = shown(memo);
    compose(memo, QString());
    setMarked(memo, "|The \\qqqquick brown fox");
    const QImage typed = shown(memo);
    const QRect after(int(memo->characterRect(8).left()) + 1, quick.top(),
                      memo->viewport()->width() - memo->characterRect(8).left() - 1,
                      quick.height());
    QCOMPARE(composing.copy(after), typed.copy(after));
    QVERIFY(hasInk(composing, after, memo->palette().color(QPalette::Base)));
}

void TestTextPreedit::wrapsWithTheRow()
{
    TMemo *memo = m_memo.get();
    // Words fill the first row; composed text before them pushes the last one on.
    QString words;
    do {
        words += QStringLiteral("word ");
        setMarked(memo, "|" + words);
    } while (memo->characterRect(words.size()).top() == memo->characterRect(0).top());
    words.chop(5);
    setMarked(memo, "|" + words);
    const qsizetype last = words.size() - 5;
    const int firstRow = memo->characterRect(0).top();
    QCOMPARE(memo->characterRect(last).top(), firstRow);

    compose(memo, QStringLiteral("wordword"));
    QVERIFY(memo->characterRect(last).top() > firstRow);
    QCOMPARE(markedText(memo), "|" + words);
    // The rows below move down with it.
    memo->Lines->SetText(words + "\nnext");
    memo->setCursorPosition(0);
    const int next = memo->characterRect(words.size() + 1).top();
    compose(memo, QString(3 * words.size(), u'x'));
    QVERIFY(memo->characterRect(words.size() + 1).top() > next);
    const QRect n = memo->characterRect(words.size() + 1);
    QCOMPARE(memo->positionAt(QPoint(n.left() + 1, n.center().y())), words.size() + 1);
    compose(memo, QString());
    QCOMPARE(memo->characterRect(words.size() + 1).top(), next);
}

void TestTextPreedit::inALongLine_data()
{
    QTest::addColumn<QString>("line");
    QString words;
    while (words.size() < 20000)
        words += QStringLiteral("word%1 ").arg(words.size());
    QTest::newRow("words") << words;
    QTest::newRow("no spaces") << QString(20000, u'x');
    QTest::newRow("not simple") << QString::fromUtf8("e\xCC\x81 ").repeated(7000);
}

void TestTextPreedit::inALongLine()
{
    // Far into a line laid out in parts, where the rows of the part after it stay.
    QFETCH(QString, line);
    TMemo *memo = m_memo.get();
    setMarked(memo, line + "\nend");
    for (const qsizetype at : {qsizetype(9999), line.size()}) {
        memo->setCursorPosition(at);
        const QRect caret = memo->cursorRect();
        const QRect caretBefore = memo->characterRect(at - 1);
        const QRect end = memo->characterRect(line.size() + 1);
        compose(memo, QString(200, u'y'));
        QCOMPARE(markedText(memo).size(), line.size() + 5);
        // The composed text takes rows of its own between the text before it and after it.
        const QRect before = memo->characterRect(at - 1);
        const QRect after = memo->characterRect(at);
        QVERIFY(after.top() - before.top() >= 4 * before.height());
        QCOMPARE(memo->cursorRect().topLeft(), after.topLeft());
        QCOMPARE(memo->inputMethodQuery(Qt::ImCursorRectangle)
                     .toRect()
                     .translated(-memo->viewport()->pos()),
                 memo->cursorRect());
        QCOMPARE(memo->positionAt(QPoint(after.left() + 1, after.center().y())), at);
        QCOMPARE(memo->characterRect(line.size() + 1).top() - after.top(), end.top() - caret.top());
        compose(memo, QString());
        QCOMPARE(memo->characterRect(at).top() - memo->characterRect(at - 1).top(),
                 caret.top() - caretBefore.top());
        QCOMPARE(memo->cursorRect().left(), caret.left());
    }
}

void TestTextPreedit::caretWhereTheInputMethodPutsIt()
{
    TMemo *memo = m_memo.get();
    setMarked(memo, "ab|cd");
    const QRect before = memo->cursorRect();
    const QFont font = memo->font();
    auto imRect = [memo] {
        return memo->inputMethodQuery(Qt::ImCursorRectangle)
            .toRect()
            .translated(-memo->viewport()->pos());
    };

    // Without a word from the input method the caret follows the composed text.
    compose(memo, QStringLiteral("xyz"));
    QVERIFY(qAbs(memo->cursorRect().left() - before.left() - widthOf("xyz", font)) <= 1);
    QCOMPARE(imRect(), memo->cursorRect());
    // Otherwise it goes where the input method says, inside the composed text.
    compose(memo, QStringLiteral("xyz"), {cursorAt(1)});
    QVERIFY(qAbs(memo->cursorRect().left() - before.left() - widthOf("x", font)) <= 1);
    QCOMPARE(imRect(), memo->cursorRect());
    QCOMPARE(memo->cursorPosition(), 2);

    // A caret the input method hides is not drawn, though it still tells where it is.
    setMarked(memo, "|");
    const QTextCharFormat plain;
    auto caretDrawn = [memo] {
        // The caret is drawn where its rectangle is, to a pixel.
        return hasInk(shown(memo), memo->cursorRect().adjusted(-1, 0, 1, 0),
                      memo->palette().color(QPalette::Base));
    };
    compose(memo, QStringLiteral("  "), {format(0, 2, plain), cursorAt(1, false)});
    QVERIFY(!memo->cursorRect().isNull());
    QVERIFY(!caretDrawn());
    compose(memo, QStringLiteral("  "), {format(0, 2, plain), cursorAt(1)});
    QTRY_VERIFY(caretDrawn());
}

void TestTextPreedit::formats()
{
    TMemo *memo = m_memo.get();
    setMarked(memo, "ab|cd");
    const QRect caret = memo->cursorRect();
    const qreal width = widthOf("xyz", memo->font());
    // The composed text's part the input method marks.
    const QRect marked(caret.left(), caret.top(), int(width), caret.height());
    auto countOf = [&](const QImage &image, QColor colour) {
        int count = 0;
        for (int y = marked.top(); y <= marked.bottom(); ++y) {
            for (int x = marked.left(); x <= marked.right(); ++x)
                count += image.pixelColor(x, y) == colour ? 1 : 0;
        }
        return count;
    };

    QTextCharFormat red;
    red.setBackground(QColor(Qt::red));
    red.setForeground(QColor(Qt::blue));
    compose(memo, QStringLiteral("xyz"), {format(0, 3, red), cursorAt(3, false)});
    const QImage formatted = shown(memo);
    QVERIFY(countOf(formatted, Qt::red) > marked.width() * marked.height() / 2);
    QVERIFY(countOf(formatted, Qt::blue) > 0);

    // Composed text the input method leaves plain is underlined.
    compose(memo, QStringLiteral("xyz"), {cursorAt(3, false)});
    const QImage plain = shown(memo);
    compose(memo, QString());
    memo->setStore(DecodeText(QByteArray("abxyzcd")));
    memo->setCursorPosition(0);
    const QImage typed = shown(memo);
    QVERIFY(plain.copy(marked) != typed.copy(marked));
    const QRect rest(marked.right() + 2, marked.top(),
                     memo->viewport()->width() - marked.right() - 2, marked.height());
    QCOMPARE(plain.copy(rest), typed.copy(rest));
}

void TestTextPreedit::leavesNoTrace()
{
    TMemo *memo = m_memo.get();
    setMarked(memo, "one |two\nthree");
    const QRect two = memo->characterRect(4);
    compose(memo, QStringLiteral("ni"));
    compose(memo, QStringLiteral("nih"));
    QCOMPARE(markedText(memo), QString("one |two\nthree"));
    QVERIFY(!memo->isUndoAvailable());
    QCOMPARE(memo->inputMethodQuery(Qt::ImSurroundingText).toString(), QString("one two"));
    QVERIFY(memo->characterRect(4).left() > two.left());

    // Cancelled, it goes.
    compose(memo, QString());
    QCOMPARE(memo->characterRect(4), two);
    QCOMPARE(markedText(memo), QString("one |two\nthree"));
    QVERIFY(!memo->isUndoAvailable());

    // Committed, only the committed text is in, as one step.
    compose(memo, QStringLiteral("ni"));
    commit(memo, QStringLiteral("你"));
    QCOMPARE(markedText(memo), QString("one 你|two\nthree"));
    QCOMPARE(memo->characterRect(5).left(), memo->cursorRect().left());
    memo->undo();
    QCOMPARE(markedText(memo), QString("one |two\nthree"));
    QVERIFY(!memo->isUndoAvailable());

    // A click on the composed text is the input method's to handle.
    compose(memo, QStringLiteral("ni"));
    const QRect composed = memo->cursorRect();
    QTest::mouseClick(memo->viewport(), Qt::LeftButton, {}, composed.center() - QPoint(3, 0));
    QCOMPARE(memo->cursorRect(), composed);
    QCOMPARE(markedText(memo), QString("one |two\nthree"));
    // A click elsewhere ends the composing: an input method that cannot commit loses its text.
    QTest::mouseClick(memo->viewport(), Qt::LeftButton, {}, memo->characterRect(10).center());
    QCOMPARE(markedText(memo), QString("one two\nth|ree"));
    QCOMPARE(memo->characterRect(4), two);
}

PLATFORM_TEST_MAIN(TestTextPreedit)
#include "tst_textpreedit.moc"
