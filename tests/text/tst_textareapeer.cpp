// SPDX-License-Identifier: MIT
// The text area beside Qt's own plain text editor: the same keys on the same text take the caret
// to the same places, in every direction of writing, and a screen reader finds the same rows.
#include "controls/memo.h"
#include "memofixture.h"
#include "testmain.h"
#include "text/store/textcodec.h"

#include <QAccessible>
#include <QAccessibleTextInterface>
#include <QApplication>
#include <QInputMethodEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QStyleHints>

#include <functional>
#include <memory>

namespace {

// The caret after each key, and the anchor after the last.
QList<int> walk(QWidget *editor, const QStringList &keys, const std::function<int()> &position,
                const std::function<int()> &anchor)
{
    QList<int> positions;
    for (const QString &key : keys) {
        press(editor, {key});
        positions << position();
    }
    positions << anchor();
    return positions;
}

// Keys as press() takes them, and "=" with the text an input method commits ("=ab").
void act(QWidget *editor, const QStringList &actions)
{
    for (const QString &action : actions) {
        if (!action.startsWith(u'=')) {
            press(editor, {action});
            continue;
        }
        QInputMethodEvent e;
        e.setCommitString(action.mid(1));
        QApplication::sendEvent(editor, &e);
    }
}

// Where a click on the left or right half of the character at `position` goes.
using CharacterPoint = std::function<QPoint(int position, bool rightHalf)>;

// Clicks as a user would: "double 6" and "triple 6" on character 6, "click 6 right" on its right
// half, "shift 6" with Shift held; each after a further click of the one before would count (Qt's
// editor times that by the clock, the text area by the events' time stamps).
void click(QWidget *view, const CharacterPoint &pointOf, const QStringList &actions)
{
    const int later = QGuiApplication::styleHints()->mouseDoubleClickInterval() + 1;
    for (qsizetype i = 0; i < actions.size(); ++i) {
        const QStringList words = actions.at(i).split(u' ');
        const QPoint point = pointOf(words.at(1).toInt(), words.value(2) == u"right");
        if (i > 0)
            QTest::qWait(later);
        if (words.at(0) == u"double" || words.at(0) == u"triple") {
            QTest::mouseDClick(view, Qt::LeftButton, {}, point, later);
            if (words.at(0) == u"triple") {
                QTest::mousePress(view, Qt::LeftButton, {}, point);
                QTest::mouseRelease(view, Qt::LeftButton, {}, point);
            }
        } else {
            const Qt::KeyboardModifiers shift
                = words.at(0) == u"shift" ? Qt::ShiftModifier : Qt::NoModifier;
            QTest::mouseClick(view, Qt::LeftButton, shift, point, later);
        }
    }
}

QPoint inHalf(QRect character, bool rightHalf)
{
    return QPoint(character.left() + character.width() * (rightHalf ? 3 : 1) / 4,
                  character.center().y());
}

} // namespace

class TestTextAreaPeer : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void directions_data();
    void directions();
    void pages_data();
    void pages();
    void mouse_data();
    void mouse();
    void undoSteps_data();
    void undoSteps();
    void accessibleLines_data();
    void accessibleLines();
    void nothingDeleted_data();
    void nothingDeleted();
    void inputMethodCommits_data();
    void inputMethodCommits();
    void typedWithModifiers_data();
    void typedWithModifiers();

private:
    // Gives both editors `text` with the caret at `start`.
    void startBoth(const QString &text, int start);
    // The caret after each key, and the anchor after the last, in the text area and in Qt's
    // editor.
    QList<int> walkOurs(const QStringList &keys);
    QList<int> walkPeers(const QStringList &keys);

    std::unique_ptr<TMemo> m_memo;
    std::unique_ptr<QPlainTextEdit> m_peer;
};

void TestTextAreaPeer::startBoth(const QString &text, int start)
{
    m_memo->setStore(DecodeText(text.toUtf8()));
    m_memo->setCursorPosition(start);
    m_peer->setPlainText(text);
    QTextCursor cursor = m_peer->textCursor();
    cursor.setPosition(start);
    m_peer->setTextCursor(cursor);
}

QList<int> TestTextAreaPeer::walkOurs(const QStringList &keys)
{
    return walk(
        m_memo.get(), keys, [&] { return int(m_memo->cursorPosition()); },
        [&] { return int(m_memo->anchorPosition()); });
}

QList<int> TestTextAreaPeer::walkPeers(const QStringList &keys)
{
    return walk(
        m_peer.get(), keys, [&] { return m_peer->textCursor().position(); },
        [&] { return m_peer->textCursor().anchor(); });
}

void TestTextAreaPeer::init()
{
    m_memo = std::make_unique<TMemo>();
    m_peer = std::make_unique<QPlainTextEdit>();
    QVERIFY(showAsMemo1(m_memo.get()));
    QVERIFY(showAsMemo1(m_peer.get()));
}

void TestTextAreaPeer::cleanup()
{
    m_memo.reset();
    m_peer.reset();
}

void TestTextAreaPeer::directions_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QList<int>>("positions"); // after each key, then the anchor

    const QString latin = "Latin line of twenty"; // 20 characters: the next line starts at 21
    const QString hebrew = QString::fromUtf8("שלום עולם טוב");
    const QString arabic = QString::fromUtf8("مرحبا بالعالم");
    const QString mixedLtr = QString::fromUtf8("abc שלום def");
    const QString mixedRtl = QString::fromUtf8("שלום abc עולם");

    QTest::newRow("left-to-right: Left, Right")
        << latin << 3 << QStringList{"Left", "Left", "Right"} << QList<int>{2, 1, 2, 2};
    QTest::newRow("Up and Down stay on the first and last rows")
        << "abc\ndef" << 5 << QStringList{"Up", "Up", "Down", "Down"} << QList<int>{1, 1, 5, 5, 5};
    QTest::newRow("Shift+Up and Shift+Down go on to the ends")
        << "abc\ndef" << 5
        << QStringList{"Shift+Up", "Shift+Up", "Down", "Shift+Down", "Shift+Down"}
        << QList<int>{1, 0, 4, 7, 7, 4};
    QTest::newRow("left-to-right: Ctrl+Left, Ctrl+Right")
        << latin << 20 << QStringList{"Ctrl+Left", "Ctrl+Left", "Ctrl+Right"}
        << QList<int>{14, 11, 14, 14};
    QTest::newRow("Hebrew: Home, then Left goes on")
        << latin + u'\n' + hebrew << 30 << QStringList{"Home", "Left", "Left", "Left"}
        << QList<int>{21, 22, 23, 24, 24};
    QTest::newRow("Hebrew: Right goes back")
        << hebrew << 3 << QStringList{"Right", "Right", "Right"} << QList<int>{2, 1, 0, 0};
    QTest::newRow("Arabic: Left on, Right back")
        << arabic << 0 << QStringList{"Left", "Left", "Right"} << QList<int>{1, 2, 1, 1};
    QTest::newRow("Arabic: Right at the line's start stays")
        << arabic << 0 << QStringList{"Right"} << QList<int>{0, 0};
    QTest::newRow("Hebrew: Ctrl+Left to the next word, Ctrl+Right back")
        << hebrew << 0 << QStringList{"Ctrl+Left", "Ctrl+Left", "Ctrl+Right"}
        << QList<int>{5, 10, 5, 5};
    QTest::newRow("Hebrew: Shift+Left selects on, Left ends the selection at its far end")
        << hebrew << 0 << QStringList{"Shift+Left", "Shift+Left", "Left"} << QList<int>{1, 2, 2, 2};
    QTest::newRow("Hebrew: Right ends a selection at its near end")
        << hebrew << 0 << QStringList{"Shift+Left", "Shift+Left", "Right"}
        << QList<int>{1, 2, 0, 0};
    QTest::newRow("Hebrew: Ctrl+Shift+Left selects a word")
        << hebrew << 0 << QStringList{"Ctrl+Shift+Left"} << QList<int>{5, 0};
    QTest::newRow("from a left-to-right line into a right-to-left one and back")
        << latin + u'\n' + hebrew << 19 << QStringList{"Right", "Right", "Right", "Left"}
        << QList<int>{20, 21, 20, 19, 19};
    QTest::newRow("a Hebrew word in a left-to-right line")
        << mixedLtr << 2 << QStringList{"Right", "Right", "Right", "Right", "Left", "Ctrl+Right"}
        << QList<int>{3, 4, 5, 6, 5, 9, 9};
    QTest::newRow("a Latin word in a right-to-left line")
        << mixedRtl << 3 << QStringList{"Left", "Left", "Left", "Left", "Right", "Ctrl+Left"}
        << QList<int>{4, 5, 6, 7, 6, 9, 9};
}

void TestTextAreaPeer::directions()
{
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(QStringList, keys);
    QFETCH(QList<int>, positions);

    startBoth(text, start);
    const QList<int> ours = walkOurs(keys);
    const QList<int> peers = walkPeers(keys);
    QCOMPARE(peers, positions);
    QCOMPARE(ours, positions);
}

void TestTextAreaPeer::pages_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<QStringList>("keys");

    QString lines;
    for (int i = 0; i < 100; ++i)
        lines += QStringLiteral("line %1 of a longer text\n").arg(i, 2, 10, QLatin1Char('0'));
    QTest::newRow("down two pages and back to the first")
        << lines << 8 << QStringList{"PgDown", "PgDown", "PgUp", "PgUp", "PgUp"};
    QTest::newRow("Page Up on the first page keeps the column")
        << lines << 8 << QStringList{"PgUp", "PgUp", "PgDown"};
    QTest::newRow("a run of pages keeps the height the caret began at")
        << lines << 8 << QStringList{"PgDown", "Down", "Down", "PgDown", "PgUp", "PgUp", "PgUp"};
    QTest::newRow("to the end and back")
        << lines << 8
        << QStringList{"PgDown", "PgDown", "PgDown", "PgDown", "PgDown", "PgDown", "PgUp"};
    QTest::newRow("Shift selects by pages")
        << lines << 1300 << QStringList{"Shift+PgDown", "Shift+PgUp", "Shift+PgUp", "Shift+PgUp"};
    QTest::newRow("a text shorter than a page: the last row, the first, in the column")
        << "abc\ndef\nghi" << 5 << QStringList{"PgDown", "PgDown", "PgUp", "PgUp", "PgDown"};
    QString paragraphs;
    for (int i = 0; i < 60; ++i)
        paragraphs += QStringLiteral("word%1 ").arg(i).repeated(i % 7 + 1) + u'\n';
    QTest::newRow("lines wrapped over several rows")
        << paragraphs << 3 << QStringList{"PgDown", "PgDown", "PgDown", "PgUp", "PgUp", "PgUp"};
    QTest::newRow("one line wrapped over pages")
        << QStringLiteral("a line of words wrapped ").repeated(200) << 30
        << QStringList{"PgDown", "PgDown", "PgDown", "PgUp", "Shift+PgUp", "PgUp"};
}

void TestTextAreaPeer::pages()
{
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(QStringList, keys);

    // One font for both, so that what a page holds does not depend on the system's fonts.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    m_memo->setFont(font);
    m_peer->setFont(font);
    startBoth(text, start);
    const QList<int> ours = walkOurs(keys);
    QCOMPARE(ours, walkPeers(keys));
}

void TestTextAreaPeer::mouse_data()
{
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("position");

    // "alpha beta gamma delta\nsecond line here": beta 6-10, gamma 11-16, delta 17-22.
    QTest::newRow("a double click on the left half of a word's first letter takes that word")
        << QStringList{"double 6 left"} << 6 << 10;
    QTest::newRow("and on the right half of its last") << QStringList{"double 9 right"} << 6 << 10;
    QTest::newRow("Shift+click after a double click takes words, to the nearer edge")
        << QStringList{"double 7", "shift 21"} << 6 << 22;
    QTest::newRow("and to a later word's start")
        << QStringList{"double 7", "shift 17 right"} << 6 << 17;
    QTest::newRow("and back over words before") << QStringList{"double 12", "shift 1"} << 16 << 0;
    QTest::newRow("Shift+click within the word keeps it")
        << QStringList{"double 12", "shift 14"} << 11 << 16;
    QTest::newRow("Shift+click after a triple click takes lines")
        << QStringList{"triple 3", "shift 25"} << 0 << 39;
    QTest::newRow("and back") << QStringList{"triple 26", "shift 3"} << 39 << 0;
    QTest::newRow("after a plain click, Shift+click takes characters")
        << QStringList{"double 7", "click 2", "shift 19"} << 2 << 19;
}

void TestTextAreaPeer::mouse()
{
    QFETCH(QStringList, clicks);
    const QString text = "alpha beta gamma delta\nsecond line here";

    m_memo->setStore(DecodeText(text.toUtf8()));
    const CharacterPoint ours = [&](int position, bool rightHalf) {
        return inHalf(m_memo->characterRect(position), rightHalf);
    };
    click(m_memo->viewport(), ours, clicks);

    m_peer->setPlainText(text);
    const CharacterPoint peers = [&](int position, bool rightHalf) {
        QTextCursor cursor = m_peer->textCursor();
        cursor.setPosition(position);
        const QRect left = m_peer->cursorRect(cursor);
        cursor.setPosition(position + 1);
        const QRect right = m_peer->cursorRect(cursor);
        return inHalf(QRect(left.topLeft(), QPoint(right.left() - 1, left.bottom())), rightHalf);
    };
    click(m_peer->viewport(), peers, clicks);

    QTEST(m_peer->textCursor().anchor(), "anchor");
    QTEST(m_peer->textCursor().position(), "position");
    QTEST(int(m_memo->anchorPosition()), "anchor");
    QTEST(int(m_memo->cursorPosition()), "position");
}

void TestTextAreaPeer::undoSteps_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<QStringList>("keys"); // or an input method's text, see act()
    QTest::addColumn<QString>("undone"); // the text after the keys, "|" at the caret

    QTest::newRow("Deletes in a line are one step")
        << "abcd" << 1 << QStringList{"Del", "Del", "Ctrl+Z"} << "abc|d";
    QTest::newRow("a Delete of a line break is a step of its own")
        << "ab\ncd" << 2 << QStringList{"Del", "Del", "Ctrl+Z"} << "abc|d";
    QTest::newRow("and so is the Delete after it")
        << "ab\ncd" << 2 << QStringList{"Del", "Del", "Ctrl+Z", "Ctrl+Z"} << "ab\n|cd";
    QTest::newRow("Deletes before a line break")
        << "ab\ncd" << 1 << QStringList{"Del", "Del", "Del", "Ctrl+Z"} << "ac|d";
    QTest::newRow("a Backspace of a line break is a step of its own")
        << "ab\ncd" << 4 << QStringList{"Backspace", "Backspace", "Ctrl+Z"} << "ab\n|d";
    QTest::newRow("Backspaces after it")
        << "ab\ncd" << 4 << QStringList{"Backspace", "Backspace", "Backspace", "Ctrl+Z"} << "ab|d";
    QTest::newRow("a typed line break ends the typing before it")
        << "" << 0 << QStringList{":ab", "Return", ":cd", "Ctrl+Z"} << "ab\n|";
    QTest::newRow("and is a step of its own")
        << "" << 0 << QStringList{":ab", "Return", ":cd", "Ctrl+Z", "Ctrl+Z"} << "ab|";
    // A key that deletes nothing leaves no step behind, so the typing before it is undone.
    QTest::newRow("Ctrl+Delete at the end after typing")
        << "one two" << 7 << QStringList{":x", "Ctrl+Del", "Ctrl+Z"} << "one two|";
    QTest::newRow("Ctrl+Backspace at the start after typing")
        << "one two" << 0 << QStringList{":x", "Home", "Ctrl+Backspace", "Ctrl+Z"} << "|one two";
    // Characters of four bytes each, more of them than a step keeps in itself: the text it
    // takes out goes on in chunks.
    const QString faces = QStringLiteral(u"a\U0001F600\U0001F601\U0001F602\U0001F603\U0001F604"
                                         u"\U0001F605b");
    const QStringList backspaces(5, "Backspace");
    QTest::newRow("Backspaces over emoji")
        << faces << 13 << backspaces + QStringList{"Ctrl+Z"}
        << QStringLiteral(u"a\U0001F600\U0001F601\U0001F602\U0001F603\U0001F604\U0001F605|b");
    QTest::newRow("Backspaces over emoji, undone and redone")
        << faces << 13 << backspaces + QStringList{"Ctrl+Z", "Ctrl+Y"}
        << QStringLiteral(u"a\U0001F600|b");
    const QStringList deletes(5, "Del");
    QTest::newRow("Deletes over emoji")
        << faces << 1 << deletes + QStringList{"Ctrl+Z"}
        << QStringLiteral(u"a\U0001F600\U0001F601\U0001F602\U0001F603\U0001F604|\U0001F605b");
    QTest::newRow("Deletes over emoji, undone, redone and undone")
        << faces << 1 << deletes + QStringList{"Ctrl+Z", "Ctrl+Y", "Ctrl+Z"}
        << QStringLiteral(u"a\U0001F600\U0001F601\U0001F602\U0001F603\U0001F604|\U0001F605b");
    // Three bytes and four, and two: the text a step keeps outgrows its own bytes in the middle
    // of a character's run.
    QTest::newRow("an input method's texts are steps of their own")
        << "" << 0 << QStringList{"=ab", "=c", "Ctrl+Z"} << "ab|";
    QTest::newRow("and so is one after typing")
        << "" << 0 << QStringList{":ab", "=c", "Ctrl+Z"} << "ab|";
    QTest::newRow("typing after one joins it")
        << "x" << 1 << QStringList{"=ab", ":cd", "Ctrl+Z"} << "x|";
    QTest::newRow("Backspaces after one do not")
        << "x" << 1 << QStringList{"=ab", "Backspace", "Ctrl+Z"} << "xab|";
    QTest::newRow("Backspaces over Chinese, emoji and Cyrillic")
        << QStringLiteral(u"x\u4E2D\u6587\U0001F600\u0436\u4E2D\U0001F601\u0436y") << 10
        << QStringList(7, "Backspace") + QStringList{"Ctrl+Z"}
        << QStringLiteral(u"x\u4E2D\u6587\U0001F600\u0436\u4E2D\U0001F601\u0436|y");
}

void TestTextAreaPeer::undoSteps()
{
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(QStringList, keys);
    QFETCH(QString, undone);

    const auto shown = [](QString all, int caret) {
        return all.insert(caret, u'|');
    };
    startBoth(text, start);
    act(m_memo.get(), keys);
    const QString ours
        = shown(m_memo->store().text(0, m_memo->store().size()), int(m_memo->cursorPosition()));
    act(m_peer.get(), keys);
    const QString peers = shown(m_peer->toPlainText(), m_peer->textCursor().position());

    QCOMPARE(peers, undone);
    QCOMPARE(ours, undone);
}

void TestTextAreaPeer::accessibleLines_data()
{
    QTest::addColumn<QString>("text");
    // Whether a line of it wraps onto several rows at Memo1's size, in the font below. Where
    // they start is laid out in the test: it depends on the system's font metrics.
    QTest::addColumn<bool>("wraps");

    const QString prose = "The calendar and the calculator add what they give to the text, each "
                          "on a line of its own, in the user's regional format.";
    const QString russian = QString::fromUtf8("Дата из календаря и число из калькулятора "
                                              "добавляются в текст отдельной строкой, в "
                                              "формате, принятом у пользователя.");
    QTest::newRow("lines that fit") << "first line\nsecond" << false;
    QTest::newRow("a wrapped line between short ones") << "one\n" + prose + "\ntwo" << true;
    QTest::newRow("a wrapped Russian line, then a break") << russian + '\n' << true;
    QTest::newRow("a Greek word and Hebrew in a wrapped line")
        << prose + QString::fromUtf8(" λόγος שלום עולם") << true;
    // Longer than the text area lays out at once: its rows are found in pieces.
    QRandomGenerator random(25);
    QString words;
    while (words.size() < 9000) {
        const char16_t first = random.bounded(2) ? u'a' : u'а';
        for (int letters = random.bounded(1, 10); letters > 0; --letters)
            words += QChar(first + random.bounded(26));
        words += u' ';
    }
    QTest::newRow("a long line of random words") << words + "\nend" << true;
    QTest::newRow("empty lines") << "a\n\n\nb" << false;
    QTest::newRow("a break alone") << "\n" << false;
    QTest::newRow("no text") << "" << false;
}

// What a screen reader reads by lines (rows as shown) and by paragraphs (lines of the text).
void TestTextAreaPeer::accessibleLines()
{
    QFETCH(QString, text);
    QFETCH(bool, wraps);

    QFont font("Liberation Sans");
    font.setPixelSize(13);
    m_memo->setFont(font);
    m_peer->setFont(font);
    // The text area keeps room at a row's end for the caret, a pixel wide; Qt's editor wraps at
    // its full width, so a pixel narrower it shows the same rows.
    m_peer->resize(m_memo->width() - 1, m_memo->height());
    m_memo->setStore(DecodeText(text.toUtf8()));
    m_peer->setPlainText(text);
    QAccessibleTextInterface *ours
        = QAccessible::queryAccessibleInterface(m_memo.get())->textInterface();
    QAccessibleTextInterface *peers
        = QAccessible::queryAccessibleInterface(m_peer.get())->textInterface();
    QVERIFY(ours && peers);
    const int length = int(text.size());
    // The rows shown: each line laid out alone in the font, at the width Qt's editor wraps at.
    const qreal width = m_peer->viewport()->width() - 2 * m_peer->document()->documentMargin();
    QList<int> rowStarts;
    QList<int> lineStarts;
    int lineStart = 0;
    for (const QString &line : text.split(u'\n')) {
        lineStarts << lineStart;
        for (const qsizetype row : layoutRows(line, font, width))
            rowStarts << lineStart + int(row);
        lineStart += int(line.size()) + 1;
    }
    for (const auto type : {QAccessible::LineBoundary, QAccessible::ParagraphBoundary}) {
        const bool byRows = type == QAccessible::LineBoundary;
        // The unit at each offset starts where Qt's editor starts it. Qt's own leaves out the
        // break and a wrapped row's last character; ours run on to the next unit's start, so
        // that a reader that puts them together reads the whole text.
        QList<int> starts;
        for (int offset = 0; offset <= length; ++offset) {
            int peerStart = -1;
            int peerEnd = -1;
            peers->textAtOffset(offset, type, &peerStart, &peerEnd);
            int start = -1;
            int end = -1;
            ours->textAtOffset(offset, type, &start, &end);
            QVERIFY2(start == peerStart,
                     qPrintable(QStringLiteral("%1 at %2: %3-%4, Qt's editor %5-%6")
                                    .arg(byRows ? "line" : "paragraph")
                                    .arg(offset)
                                    .arg(start)
                                    .arg(end)
                                    .arg(peerStart)
                                    .arg(peerEnd)));
            if (starts.isEmpty() || starts.last() != start)
                starts << start;
        }
        QCOMPARE(starts, byRows ? rowStarts : lineStarts);
        QCOMPARE(starts.size() > lineStarts.size(), byRows && wraps);
        // Each unit ends where the next starts, and is found before and after its neighbours.
        for (qsizetype i = 0; i < starts.size(); ++i) {
            const int start = starts.at(i);
            const int end = i + 1 < starts.size() ? starts.at(i + 1) : length;
            int from = -1;
            int to = -1;
            QCOMPARE(ours->textAtOffset(start, type, &from, &to), text.mid(start, end - start));
            QCOMPARE(to, end);
            const QString before = ours->textBeforeOffset(start, type, &from, &to);
            if (i == 0) {
                QCOMPARE(from, -1);
            } else {
                QCOMPARE(from, starts.at(i - 1));
                QCOMPARE(before, text.mid(from, start - from));
            }
            ours->textAfterOffset(start, type, &from, &to);
            QCOMPARE(from, i + 1 < starts.size() ? end : -1);
        }
        // The last unit, at the very end too.
        int from = -1;
        int to = -1;
        ours->textAtOffset(-1, type, &from, &to);
        QCOMPARE(from, starts.last());
    }
}

void TestTextAreaPeer::nothingDeleted_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("key");

    QTest::newRow("Ctrl+Delete at the end") << 7 << "Ctrl+Del";
    QTest::newRow("Ctrl+Backspace at the start") << 0 << "Ctrl+Backspace";
    QTest::newRow("Delete at the end") << 7 << "Del";
    QTest::newRow("Backspace at the start") << 0 << "Backspace";
}

// On a fresh text a deleting key with nothing to delete leaves nothing to undo, and the context
// menu's Undo stays greyed.
void TestTextAreaPeer::nothingDeleted()
{
    QFETCH(int, start);
    QFETCH(QString, key);
    const QString text = "one two";
    const auto undoEntry = [](QMenu *menu) {
        const std::unique_ptr<QMenu> owned(menu);
        const auto *undo = menu->findChild<QAction *>(QStringLiteral("edit-undo"));
        return !undo ? "missing" : undo->isEnabled() ? "enabled" : "greyed";
    };

    startBoth(text, start);
    press(m_memo.get(), {key});
    press(m_peer.get(), {key});

    QVERIFY(!m_peer->document()->isUndoAvailable());
    QCOMPARE(undoEntry(m_peer->createStandardContextMenu()), "greyed");
    QVERIFY(!m_memo->isUndoAvailable());
    QCOMPARE(undoEntry(m_memo->createStandardContextMenu()), "greyed");
    QCOMPARE(m_memo->store().text(0, m_memo->store().size()), text);
    QCOMPARE(m_memo->cursorPosition(), start);
}

void TestTextAreaPeer::inputMethodCommits_data()
{
    QTest::addColumn<QString>("before"); // "|" at the caret, "^" at a selection's anchor
    QTest::addColumn<QString>("commit");
    QTest::addColumn<int>("replaceFrom"); // from the caret
    QTest::addColumn<int>("replaceLength");

    QTest::newRow("at the caret") << "ab|c"
                                  << "Y" << 0 << 0;
    QTest::newRow("before the caret, nothing replaced") << "ab|c"
                                                        << "Y" << -1 << 0;
    QTest::newRow("before the caret, replacing") << "abc|d"
                                                 << "XY" << -2 << 1;
    QTest::newRow("a word before the caret corrected") << "one teh |two"
                                                       << "the" << -4 << 3;
    QTest::newRow("replacing over the caret") << "ab|cd"
                                              << "X" << -1 << 2;
    QTest::newRow("replacing from the caret on") << "ab|cd"
                                                 << "X" << 0 << 1;
    QTest::newRow("after the caret") << "a|bcd"
                                     << "X" << 1 << 1;
    QTest::newRow("deleting before the caret") << "abc|d"
                                               << "" << -2 << 2;
    QTest::newRow("in a second line") << "first\nsec|ond" << QString::fromUtf8("ё") << -2 << 1;
    QTest::newRow("a selection, then what touches it") << "a^bc|d"
                                                       << "X" << -1 << 1;
    QTest::newRow("a selection, then what lies after it") << "a^b|cd"
                                                          << "X" << 1 << 1;
    QTest::newRow("a selection, then what lies before it") << "ab^c|d"
                                                           << "X" << -2 << 1;
    QTest::newRow("a selection made leftwards, then what lies after it") << "a|bc^de"
                                                                         << "X" << 1 << 1;
    QTest::newRow("a selection made leftwards, then what touches it") << "a|bc^d"
                                                                      << "X" << -1 << 1;
    QTest::newRow("a selection made leftwards, then over its place") << "a|bc^de"
                                                                     << "X" << -1 << 2;
    QTest::newRow("a selection made leftwards, then from its place") << "a|bc^de"
                                                                     << "X" << 0 << 1;
}

// A commit with a replacement, before and after the caret, with and without a selection: the
// text and the caret as in Qt's editor, and one step that Ctrl+Z undoes whole and Ctrl+Y redoes.
void TestTextAreaPeer::inputMethodCommits()
{
    QFETCH(QString, before);
    QFETCH(QString, commit);
    QFETCH(int, replaceFrom);
    QFETCH(int, replaceLength);

    setMarked(m_memo.get(), before);
    const MarkedText marked = parseMarked(before);
    m_peer->setPlainText(marked.text);
    QTextCursor cursor = m_peer->textCursor();
    cursor.setPosition(int(marked.anchor));
    cursor.setPosition(int(marked.caret), QTextCursor::KeepAnchor);
    m_peer->setTextCursor(cursor);
    for (QWidget *editor : QList<QWidget *>{m_memo.get(), m_peer.get()}) {
        QInputMethodEvent e;
        e.setCommitString(commit, replaceFrom, replaceLength);
        QApplication::sendEvent(editor, &e);
    }

    const auto peers = [this] {
        const QTextCursor now = m_peer->textCursor();
        return markedText(m_peer->toPlainText(), now.anchor(), now.position());
    };
    const QString committed = peers();
    QCOMPARE(markedText(m_memo.get()), committed);
    press(m_memo.get(), {"Ctrl+Z"});
    press(m_peer.get(), {"Ctrl+Z"});
    QCOMPARE(m_peer->toPlainText(), marked.text);
    QCOMPARE(markedText(m_memo.get()), peers());
    QVERIFY(!m_memo->isUndoAvailable());
    press(m_memo.get(), {"Ctrl+Y"});
    press(m_peer.get(), {"Ctrl+Y"});
    QCOMPARE(m_peer->toPlainText(), parseMarked(committed).text);
    QCOMPARE(markedText(m_memo.get()), peers());
}

void TestTextAreaPeer::typedWithModifiers_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("text"); // what the key types, as the system gives it
    QTest::addColumn<QString>("after"); // from "ab|c" and "x" typed there

    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    // Windows gives AltGr as Ctrl+Alt.
    const Qt::KeyboardModifiers altGr = Qt::ControlModifier | Qt::AltModifier;
    QTest::newRow("Ctrl+letter is a shortcut's, never text") << int(Qt::Key_Q) << ctrl << "q"
                                                             << "abx|c";
    QTest::newRow("nor is its control character") << int(Qt::Key_Q) << ctrl << "\x11"
                                                  << "abx|c";
    QTest::newRow("Ctrl+Shift+letter") << int(Qt::Key_Q) << ctrlShift << "Q"
                                       << "abx|c";
    QTest::newRow("Ctrl+Tab") << int(Qt::Key_Tab) << ctrl << "\t"
                              << "abx|c";
    QTest::newRow("German AltGr+Q") << int(Qt::Key_Q) << altGr << "@"
                                    << "abx@|c";
    QTest::newRow("German AltGr+E")
        << int(Qt::Key_E) << altGr << QString::fromUtf8("€") << QString::fromUtf8("abx€|c");
    QTest::newRow("German AltGr+7") << int(Qt::Key_7) << altGr << "{"
                                    << "abx{|c";
    QTest::newRow("Polish AltGr+L")
        << int(Qt::Key_L) << altGr << QString::fromUtf8("ł") << QString::fromUtf8("abxł|c");
    QTest::newRow("Polish AltGr+Shift+L") << int(Qt::Key_L) << (altGr | Qt::ShiftModifier)
                                          << QString::fromUtf8("Ł") << QString::fromUtf8("abxŁ|c");
    // Polish letters on the keys of Undo, Select All, Copy and Cut.
    QTest::newRow("Polish AltGr+Z types, not undoes")
        << int(Qt::Key_Z) << altGr << QString::fromUtf8("ż") << QString::fromUtf8("abxż|c");
    QTest::newRow("Polish AltGr+A types, not selects all")
        << int(Qt::Key_A) << altGr << QString::fromUtf8("ą") << QString::fromUtf8("abxą|c");
    QTest::newRow("Polish AltGr+C")
        << int(Qt::Key_C) << altGr << QString::fromUtf8("ć") << QString::fromUtf8("abxć|c");
    QTest::newRow("Polish AltGr+X types, not cuts")
        << int(Qt::Key_X) << altGr << QString::fromUtf8("ź") << QString::fromUtf8("abxź|c");
    QTest::newRow("Ctrl+Alt+Z without a character of its own") << int(Qt::Key_Z) << altGr << ""
                                                               << "abx|c";
    QTest::newRow("AltGr on X11 (group switch)")
        << int(Qt::Key_Q) << Qt::KeyboardModifiers(Qt::GroupSwitchModifier) << "@"
        << "abx@|c";
    QTest::newRow("Alt+letter") << int(Qt::Key_Q) << Qt::KeyboardModifiers(Qt::AltModifier) << "q"
                                << "abxq|c";
    // Formatting characters are text with any modifiers: Windows' Persian layouts type the
    // zero-width non-joiner with Ctrl+Shift.
    QTest::newRow("a zero-width non-joiner with Ctrl+Shift")
        << int(Qt::Key_2) << ctrlShift << QStringLiteral(u"\u200C")
        << QStringLiteral(u"abx\u200C|c");
    QTest::newRow("a right-to-left mark with Ctrl")
        << int(Qt::Key_unknown) << ctrl << QStringLiteral(u"\u200F")
        << QStringLiteral(u"abx\u200F|c");
    // The shortcuts are still theirs.
    QTest::newRow("Ctrl+Z undoes") << int(Qt::Key_Z) << ctrl << "z"
                                   << "ab|c";
    QTest::newRow("Ctrl+A selects all") << int(Qt::Key_A) << ctrl << "a"
                                        << "^abxc|";
}

// A key's text with Ctrl, Alt, AltGr and Shift held: typed or left to the shortcuts, as in Qt's
// editor.
void TestTextAreaPeer::typedWithModifiers()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, text);

    startBoth("abc", 2);
    const auto type = [&](QWidget *editor) {
        editor->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(editor));
        press(editor, {":x"});
        // Through the window's shortcuts first, as a key of the keyboard goes.
        QTest::sendKeyEvent(QTest::Click, editor, Qt::Key(key), text, modifiers);
    };
    type(m_peer.get());
    const QTextCursor cursor = m_peer->textCursor();
    QTEST(markedText(m_peer->toPlainText(), cursor.anchor(), cursor.position()), "after");
    type(m_memo.get());
    QTEST(markedText(m_memo.get()), "after");
}

PLATFORM_TEST_MAIN(TestTextAreaPeer)
#include "tst_textareapeer.moc"
