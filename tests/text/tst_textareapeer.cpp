// SPDX-License-Identifier: MIT
// The text area beside Qt's own plain text editor: the same keys on the same text take the caret
// to the same places, in every direction of writing.
#include "controls/memo.h"
#include "memofixture.h"
#include "testmain.h"
#include "text/textcodec.h"

#include <QPlainTextEdit>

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

} // namespace

class TestTextAreaPeer : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void directions_data();
    void directions();

private:
    std::unique_ptr<TMemo> m_memo;
    std::unique_ptr<QPlainTextEdit> m_peer;
};

void TestTextAreaPeer::init()
{
    m_memo = std::make_unique<TMemo>();
    m_peer = std::make_unique<QPlainTextEdit>();
    for (QWidget *editor : std::initializer_list<QWidget *>{m_memo.get(), m_peer.get()}) {
        editor->resize(288, 383);
        editor->show();
        QVERIFY(QTest::qWaitForWindowExposed(editor));
    }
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

    m_memo->setStore(DecodeText(text.toUtf8()));
    m_memo->setCursorPosition(start);
    const QList<int> ours = walk(
        m_memo.get(), keys, [&] { return int(m_memo->cursorPosition()); },
        [&] { return int(m_memo->anchorPosition()); });

    m_peer->setPlainText(text);
    QTextCursor cursor = m_peer->textCursor();
    cursor.setPosition(start);
    m_peer->setTextCursor(cursor);
    const QList<int> peers = walk(
        m_peer.get(), keys, [&] { return m_peer->textCursor().position(); },
        [&] { return m_peer->textCursor().anchor(); });

    QCOMPARE(peers, positions);
    QCOMPARE(ours, positions);
}

PLATFORM_TEST_MAIN(TestTextAreaPeer)
#include "tst_textareapeer.moc"
