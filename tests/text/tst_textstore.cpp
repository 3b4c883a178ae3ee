// SPDX-License-Identifier: MIT
#include "text/store/textkept.h"
#include "text/store/textstore.h"
#include "text/store/textundo.h"

#include <QRandomGenerator>
#include <QTest>
#include <atomic>
#include <cstdlib>
#include <exception>
#include <new>

// Allocations through operator new fail once this many more have been made (-1: never), so that
// an edit can be made to run out of memory at each of its allocations in turn. Only the thread
// that sets it sees them fail: the test framework's own threads (its watchdog among them) go on
// as they would, and can still report a failure. The blocks held are counted: the store's chunks
// are among them.
static thread_local int allocationsBeforeFailure = -1;
static std::atomic<qsizetype> blocksHeld = 0;

// Should the failing allocations meet a fault of the store, the report of the fault must not run
// out of memory too, or the test would never end.
static const std::terminate_handler previousTerminate = std::set_terminate([] {
    allocationsBeforeFailure = -1;
    previousTerminate();
});

void *operator new(std::size_t size)
{
    if (allocationsBeforeFailure == 0)
        throw std::bad_alloc();
    if (allocationsBeforeFailure > 0)
        --allocationsBeforeFailure;
    if (void *memory = std::malloc(size ? size : 1)) {
        ++blocksHeld;
        return memory;
    }
    throw std::bad_alloc();
}

void operator delete(void *memory) noexcept
{
    blocksHeld -= memory != nullptr;
    std::free(memory);
}

void operator delete(void *memory, std::size_t) noexcept
{
    blocksHeld -= memory != nullptr;
    std::free(memory);
}

// The text store checked against a plain string holding the same text: every edit of a table
// and of a long random sequence, then every question the store answers.
class TestTextStore : public QObject
{
    Q_OBJECT

private slots:
    void emptyText();
    void edits_data();
    void edits();
    void randomEdits_data();
    void randomEdits();
    void chunksStayFullThroughEdits();
    void builderPiecesCutInsideCharacters();
    void editsOutOfMemoryLeaveTheText_data();
    void editsOutOfMemoryLeaveTheText();
    void historyJoinsOutOfMemoryKeepTheText();
    void keptTextShared_data();
    void keptTextShared();
    void movedAndSwapped();
};

namespace {

bool isHigh(QStringView s, qsizetype i)
{
    return i >= 0 && i < s.size() && s[i].isHighSurrogate();
}
bool isLow(QStringView s, qsizetype i)
{
    return i >= 0 && i < s.size() && s[i].isLowSurrogate();
}
bool insidePair(QStringView s, qsizetype position)
{
    return isHigh(s, position - 1) && isLow(s, position);
}

// What the store holds for a text: half a pair becomes '?'.
QString canonical(QStringView text)
{
    QString out = text.toString();
    for (qsizetype i = 0; i < out.size(); ++i) {
        if (isHigh(out, i) && isLow(out, i + 1))
            ++i;
        else if (out[i].isSurrogate())
            out[i] = u'?';
    }
    return out;
}

// The plain model of the store's edits.
void modelInsert(QString &model, qsizetype position, QStringView text)
{
    if (insidePair(model, position)) {
        model[position - 1] = u'?';
        model[position] = u'?';
    }
    model.insert(position, canonical(text));
}

void modelRemove(QString &model, qsizetype from, qsizetype to)
{
    if (insidePair(model, from))
        model[from - 1] = u'?';
    if (insidePair(model, to))
        model[to] = u'?';
    model.remove(from, to - from);
}

QByteArray utf8Of(const TextStore &store, qsizetype from, qsizetype to)
{
    QByteArray bytes;
    store.forEachUtf8(from, to, [&bytes](QByteArrayView piece) { bytes.append(piece); });
    return bytes;
}

// Everything the store says agrees with the model.
void compare(const TextStore &store, const QString &model, QRandomGenerator &random)
{
    QCOMPARE(store.size(), model.size());
    QCOMPARE(store.text(0, store.size()), model);
    QCOMPARE(utf8Of(store, 0, store.size()), model.toUtf8());
    const qsizetype lines = model.count(u'\n') + 1;
    QCOMPARE(store.lineCount(), lines);
    qsizetype start = 0;
    for (qsizetype line = 0; line < lines; ++line) {
        qsizetype end = model.indexOf(u'\n', start);
        if (end < 0)
            end = model.size();
        QCOMPARE(store.lineStart(line), start);
        QCOMPARE(store.lineLength(line), end - start);
        QCOMPARE(store.lineAt(start), line);
        QCOMPARE(store.lineAt(end), line);
        start = end + 1;
    }
    for (int i = 0; i < 20 && !model.isEmpty(); ++i) {
        const qsizetype position = random.bounded(model.size());
        QCOMPARE(store.at(position), model[position]);
        QCOMPARE(store.lineAt(position), QStringView(model).left(position).count(u'\n'));
        qsizetype a = random.bounded(model.size() + 1);
        qsizetype b = random.bounded(model.size() + 1);
        if (a > b)
            std::swap(a, b);
        QCOMPARE(store.text(a, b), model.mid(a, b - a));
        if (!insidePair(model, a) && !insidePair(model, b))
            QCOMPARE(utf8Of(store, a, b), model.mid(a, b - a).toUtf8());
    }
}

} // namespace

void TestTextStore::emptyText()
{
    TextStore store;
    QCOMPARE(store.size(), 0);
    QCOMPARE(store.lineCount(), 1);
    QCOMPARE(store.lineStart(0), 0);
    QCOMPARE(store.lineLength(0), 0);
    QCOMPARE(store.lineAt(0), 0);
    QCOMPARE(store.text(0, 0), QString());
    QCOMPARE(utf8Of(store, 0, 0), QByteArray());
    QCOMPARE(TextStoreBuilder().take().size(), 0);

    store.insert(0, u"a\nb");
    store.remove(0, 3);
    QCOMPARE(store.size(), 0);
    QCOMPARE(store.lineCount(), 1);
}

// An edit: insert `text` at `from` when it is not empty, else remove [from, to).
struct Edit
{
    qsizetype from;
    qsizetype to;
    QString text;
};
Q_DECLARE_METATYPE(QList<Edit>)

void TestTextStore::edits_data()
{
    QTest::addColumn<QString>("initial");
    QTest::addColumn<QList<Edit>>("edits");

    const QString pair = QStringLiteral(u"\U0001F600");
    const QString longLine = QStringLiteral(u"строка line ").repeated(1000);

    QTest::newRow("typing into empty")
        << QString() << QList<Edit>{{0, 0, "a"}, {1, 1, "b"}, {0, 0, "\n"}};
    QTest::newRow("break at both ends")
        << QString("x") << QList<Edit>{{0, 0, "\n"}, {2, 2, "\n"}, {0, 1, {}}};
    QTest::newRow("only breaks") << QString("\n\n\n")
                                 << QList<Edit>{{1, 2, {}}, {1, 1, "\n\n"}, {0, 4, {}}};
    QTest::newRow("Cyrillic") << QStringLiteral(u"Привет\nмир")
                              << QList<Edit>{{3, 3, QStringLiteral(u"ёж")}, {0, 4, {}}};
    QTest::newRow("insert inside a pair") << "a" + pair + "b" << QList<Edit>{{2, 2, "x"}};
    QTest::newRow("remove from inside a pair") << "a" + pair + "b" << QList<Edit>{{2, 4, {}}};
    QTest::newRow("remove to inside a pair") << "a" + pair + "b" << QList<Edit>{{0, 2, {}}};
    QTest::newRow("remove between two pairs' halves") << pair + pair << QList<Edit>{{1, 3, {}}};
    QTest::newRow("lone halves inserted")
        << QString("ab") << QList<Edit>{{1, 1, QString(QChar(0xD800)) + "x" + QChar(0xDC00)}};
    QTest::newRow("pair kept whole")
        << QString("ab") << QList<Edit>{{1, 1, pair}, {3, 3, pair + "\n"}};
    QTest::newRow("long line split and joined")
        << longLine
        << QList<Edit>{{5000, 5000, "\n"}, {5000, 5001, {}}, {100, 11000, {}}, {50, 50, longLine}};
    // Whole chunks of one repeated byte pattern: every block of sixteen counts alike.
    QTest::newRow("blank lines filling chunks")
        << QString(10000, u'\n') << QList<Edit>{{4000, 4000, "x"}, {100, 9000, {}}};
    QTest::newRow("one letter repeated")
        << QString(10000, u'ж') << QList<Edit>{{5000, 5000, "\n"}, {10, 20, {}}};
    QTest::newRow("whole text replaced") << longLine + "\n"
            + longLine << QList<Edit>{{0, 2 * longLine.size() + 1, {}}, {0, 0, "new"}};
}

void TestTextStore::edits()
{
    QFETCH(QString, initial);
    QFETCH(QList<Edit>, edits);
    QRandomGenerator random(7);

    // In chunks of the usual size, and in chunks of one to four characters; with the fast
    // paths and without.
    for (const qsizetype chunkBytes : {TextStore::defaultChunkBytes, qsizetype(4)}) {
        for (const bool fastPaths : {true, false}) {
            TextStoreBuilder builder(chunkBytes, fastPaths);
            builder.append(initial.toUtf8());
            TextStore store = builder.take();
            QString model = initial;
            compare(store, model, random);
            for (const Edit &edit : edits) {
                if (edit.text.isEmpty()) {
                    store.remove(edit.from, edit.to);
                    modelRemove(model, edit.from, edit.to);
                } else {
                    store.insert(edit.from, edit.text);
                    modelInsert(model, edit.from, edit.text);
                }
                compare(store, model, random);
                if (QTest::currentTestFailed())
                    QFAIL(qPrintable(QStringLiteral("in chunks of %1 bytes%2")
                                         .arg(chunkBytes)
                                         .arg(fastPaths ? "" : ", without fast paths")));
            }
        }
    }
}

void TestTextStore::randomEdits_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("startLength");
    QTest::addColumn<qsizetype>("chunkBytes");
    QTest::addColumn<bool>("fastPaths");
    const qsizetype usual = TextStore::defaultChunkBytes;
    // Each with the store's fast paths and without: the same edits, the same answers.
    for (const bool fast : {true, false}) {
        const char *way = fast ? "" : ", plain";
        QTest::addRow("from empty%s", way) << quint32(1) << 0 << usual << fast;
        QTest::addRow("from a loaded text%s", way) << quint32(2) << 200'000 << usual << fast;
        QTest::addRow("another seed%s", way) << quint32(3) << 30'000 << usual << fast;
        // A chunk of four bytes holds one to four characters: every edit splits and joins
        // chunks.
        QTest::addRow("tiny chunks from empty%s", way) << quint32(4) << 0 << qsizetype(4) << fast;
        QTest::addRow("tiny chunks from a loaded text%s", way)
            << quint32(5) << 20'000 << qsizetype(4) << fast;
        QTest::addRow("chunks of five bytes%s", way)
            << quint32(6) << 20'000 << qsizetype(5) << fast;
    }
}

void TestTextStore::randomEdits()
{
    QFETCH(quint32, seed);
    QFETCH(int, startLength);
    QFETCH(qsizetype, chunkBytes);
    QFETCH(bool, fastPaths);
    QRandomGenerator random(seed);
    const QString alphabet[] = {"a",
                                "word ",
                                QStringLiteral(u"б"),
                                QStringLiteral(u"слово "),
                                "\n",
                                QStringLiteral(u"\U0001F600"),
                                QStringLiteral(u"€"),
                                QString(QChar(0xD83D)),
                                QString(QChar(0xDE00))};
    const auto randomText = [&](qsizetype length) {
        QString text;
        while (text.size() < length)
            text += alphabet[random.bounded(int(std::size(alphabet)))];
        return text;
    };

    // Loaded in pieces of random sizes, cut anywhere.
    QString model = canonical(randomText(startLength));
    const QByteArray bytes = model.toUtf8();
    TextStoreBuilder builder(chunkBytes, fastPaths);
    for (qsizetype at = 0; at < bytes.size();) {
        const qsizetype size = std::min<qsizetype>(random.bounded(1, 5000), bytes.size() - at);
        builder.append(QByteArrayView(bytes).sliced(at, size));
        at += size;
    }
    TextStore store = builder.take();
    compare(store, model, random);

    // Mostly typing-sized, now and then several chunks.
    const auto randomLength = [&random] {
        return random.bounded(8) == 0 ? random.bounded(1, 9000) : random.bounded(1, 4);
    };
    for (int round = 0; round < 600; ++round) {
        const qsizetype position = random.bounded(model.size() + 1);
        const int kind = model.isEmpty() ? 0 : random.bounded(3);
        if (kind == 0) {
            const QString text = randomText(randomLength());
            store.insert(position, text);
            modelInsert(model, position, text);
        } else if (kind == 1) {
            const qsizetype to = std::min(model.size(), position + randomLength());
            store.remove(position, to);
            modelRemove(model, position, to);
        } else {
            // A text taken out in two parts, joined again as the undo history joins them, and put
            // in elsewhere.
            TextStore parts[2];
            QString taken[2];
            for (int i = 0; i < 2; ++i) {
                const qsizetype to = std::min(model.size(), position + randomLength());
                taken[i] = canonical(QStringView(model).sliced(position, to - position));
                parts[i] = store.take(position, to);
                modelRemove(model, position, to);
                QCOMPARE(parts[i].text(0, parts[i].size()), taken[i]);
            }
            if (random.bounded(2) == 0) {
                parts[0].append(std::move(parts[1]));
            } else {
                parts[1].prepend(std::move(parts[0]));
                parts[0] = std::move(parts[1]);
            }
            compare(parts[0], taken[0] + taken[1], random);
            const qsizetype to = random.bounded(model.size() + 1);
            store.insert(to, std::move(parts[0]));
            modelInsert(model, to, taken[0] + taken[1]);
            QCOMPARE(parts[0].size(), 0);
        }
        if (round % 50 == 0 || model.size() < 100)
            compare(store, model, random);
        else
            QCOMPARE(store.size(), model.size());
        if (QTest::currentTestFailed())
            QFAIL(qPrintable(QStringLiteral("after edit %1").arg(round)));
    }
    compare(store, model, random);
}

// Typing and deleting at random places, a character at a time, leaves every chunk but a few at
// least half full: the chunks the store holds stay within twice what the text fills, while the
// text grows and while most of it is deleted again.
void TestTextStore::chunksStayFullThroughEdits()
{
    QRandomGenerator random(11);
    const QString line = QStringLiteral(u"строка line ").repeated(5) + "\n";
    QString model = line.repeated(600);
    const qsizetype held = blocksHeld;
    TextStore store;
    store.insert(0, model);
    const auto checkChunks = [&] {
        QCOMPARE(store.text(0, store.size()), model);
        const qsizetype chunks = blocksHeld - held;
        const qsizetype full = model.toUtf8().size() / TextStore::defaultChunkBytes + 1;
        QVERIFY2(chunks <= 2 * full + 2,
                 qPrintable(QStringLiteral("%1 chunks for %2 full ones").arg(chunks).arg(full)));
    };
    for (int round = 0; round < 20'000; ++round) {
        const qsizetype position = random.bounded(model.size() + 1);
        if (random.bounded(3) != 0 || position == model.size()) {
            const QString typed = QString(QChar(u'а' + random.bounded(32)));
            store.insert(position, typed);
            model.insert(position, typed);
        } else {
            store.remove(position, position + 1);
            model.remove(position, 1);
        }
    }
    checkChunks();
    while (model.size() > 5000) {
        const qsizetype position = random.bounded(model.size());
        store.remove(position, position + 1);
        model.remove(position, 1);
    }
    checkChunks();
}

void TestTextStore::builderPiecesCutInsideCharacters()
{
    const QString text = QStringLiteral(u"a\U0001F600б€\n").repeated(3000);
    const QByteArray bytes = text.toUtf8();
    for (qsizetype chunkBytes : {TextStore::defaultChunkBytes, qsizetype(4), qsizetype(5)}) {
        const qsizetype usual = TextStore::defaultChunkBytes;
        for (qsizetype step : {qsizetype(1), qsizetype(3), qsizetype(7), usual - 1, usual + 1}) {
            TextStoreBuilder builder(chunkBytes);
            for (qsizetype at = 0; at < bytes.size(); at += step)
                builder.append(QByteArrayView(bytes).sliced(at, std::min(step, bytes.size() - at)));
            const TextStore store = builder.take();
            QCOMPARE(store.text(0, store.size()), text);
            QCOMPARE(store.lineCount(), 3001);
            QCOMPARE(store.lineStart(2999), 2999 * 6);
        }
    }
}

enum class StoreEdit { Insert, Remove, Take, PutIn };
Q_DECLARE_METATYPE(StoreEdit)

void TestTextStore::editsOutOfMemoryLeaveTheText_data()
{
    QTest::addColumn<StoreEdit>("edit");
    QTest::addColumn<qsizetype>("from");
    QTest::addColumn<qsizetype>("to");
    QTest::addColumn<QString>("text"); // inserted, or put in as a store of its own, at `from`

    const QString pasted(20000, u'ж');
    QTest::newRow("typed character")
        << StoreEdit::Insert << qsizetype(5000) << qsizetype(5000) << QString("x");
    QTest::newRow("pasted chunks")
        << StoreEdit::Insert << qsizetype(100) << qsizetype(100) << pasted;
    QTest::newRow("removed across chunks")
        << StoreEdit::Remove << qsizetype(1000) << qsizetype(30000) << QString();
    QTest::newRow("removed from inside a pair")
        << StoreEdit::Remove << qsizetype(8) << qsizetype(10) << QString();
    QTest::newRow("taken across chunks")
        << StoreEdit::Take << qsizetype(1000) << qsizetype(30000) << QString();
    QTest::newRow("taken within a chunk")
        << StoreEdit::Take << qsizetype(8) << qsizetype(12) << QString();
    QTest::newRow("chunks put in")
        << StoreEdit::PutIn << qsizetype(100) << qsizetype(100) << pasted;
    QTest::newRow("a chunk put in")
        << StoreEdit::PutIn << qsizetype(100) << qsizetype(100) << QString("xyz");
}

void TestTextStore::editsOutOfMemoryLeaveTheText()
{
    QFETCH(StoreEdit, edit);
    QFETCH(qsizetype, from);
    QFETCH(qsizetype, to);
    QFETCH(QString, text);

    const QString initial = QStringLiteral(u"строка \U0001F600 line\n").repeated(3000);
    TextStore store;
    store.insert(0, initial);
    TextStore other;
    other.insert(0, text);
    // Failing at each allocation in turn, until the edit needs no more.
    int allowed = 0;
    for (;; ++allowed) {
        allocationsBeforeFailure = allowed;
        bool failed = false;
        try {
            switch (edit) {
            case StoreEdit::Insert:
                store.insert(from, text);
                break;
            case StoreEdit::Remove:
                store.remove(from, to);
                break;
            case StoreEdit::Take:
                other = store.take(from, to);
                break;
            case StoreEdit::PutIn:
                store.insert(from, std::move(other));
                break;
            }
        } catch (const std::bad_alloc &) {
            failed = true;
        }
        allocationsBeforeFailure = -1;
        if (!failed)
            break;
        QCOMPARE(store.size(), initial.size());
        QCOMPARE(store.lineCount(), 3001);
        QVERIFY(store.text(0, store.size()) == initial);
        QVERIFY(other.text(0, other.size()) == text);
    }
    QVERIFY(allowed > 0); // the edit did meet a failure
    QString expected = initial;
    if (edit == StoreEdit::Remove || edit == StoreEdit::Take)
        modelRemove(expected, from, to);
    else
        modelInsert(expected, from, text);
    QVERIFY(store.text(0, store.size()) == expected);
    if (edit == StoreEdit::Take)
        QCOMPARE(other.text(0, other.size()),
                 canonical(QStringView(initial).sliced(from, to - from)));
    else if (edit == StoreEdit::PutIn)
        QCOMPARE(other.size(), 0);
}

// The undo history joins the characters of a run of Deletes, or of Backspaces, into one step,
// keeping a few bytes in the step itself and a longer text as chunks. Should the chunks of a join
// be more than memory allows, the edit becomes a step of its own: however the joins fail, undoing
// every step brings the whole text back.
void TestTextStore::historyJoinsOutOfMemoryKeepTheText()
{
    // Lines long enough that no break is taken out, which would be a step of its own.
    const QString initial
        = (QStringLiteral(u"словарь \U0001F600 слово ").repeated(30) + "\n").repeated(10);
    const qsizetype at = 1200;
    int allowed = 0;
    for (;; ++allowed) {
        TextStore store;
        store.insert(0, initial);
        TextUndoStack history;
        // Deletes at one place and Backspaces before it: their texts grow past a step's own room
        // on both sides.
        qsizetype caret = at;
        for (int i = 0; i < 24; ++i) {
            const bool backspace = i >= 12;
            if (backspace)
                caret -= store.at(caret - 1).isLowSurrogate() ? 2 : 1;
            const qsizetype to = caret + (store.at(caret).isHighSurrogate() ? 2 : 1);
            TextEdit edit{caret, 0, KeptText(store.take(caret, to))};
            if (i > 0)
                allocationsBeforeFailure = allowed;
            history.record(std::move(edit),
                           backspace ? TextUndoStack::Kind::Backspace
                                     : TextUndoStack::Kind::Delete);
            allocationsBeforeFailure = -1;
        }
        int steps = 0;
        while (history.canUndo()) {
            const TextUndoStack::Edits edits = history.takeUndo();
            for (qsizetype i = edits.size() - 1; i >= 0; --i) {
                TextEdit &edit = edits[i];
                store.insert(edit.position, edit.other.take(store.chunkBytes()));
            }
            ++steps;
        }
        QVERIFY2(store.text(0, store.size()) == initial,
                 qPrintable(QStringLiteral("failing after %1 allocations").arg(allowed)));
        if (steps == 2)
            break; // the Deletes and the Backspaces, with no join failing
        QVERIFY(steps > 2);
    }
    QVERIFY(allowed > 0); // a join did meet a failure
}

// A kept text held twice (by the history and by the primary selection) is the same text for both,
// whatever one of them does with its own: taking it back into a store, or joining another to it.
void TestTextStore::keptTextShared_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("change"); // take, append or prepend

    const QString texts[][2] = {
        {"a character", QStringLiteral(u"й")},
        {"as many bytes as are kept short", QStringLiteral(u"abcdefghijklmno")},
        {"a byte more", QStringLiteral(u"ёёёёёёёё")},
        {"lines over many chunks", QStringLiteral(u"словарь \U0001F600 words\n").repeated(40)},
    };
    for (const auto &[name, text] : texts) {
        for (const char *change : {"take", "append", "prepend"})
            QTest::addRow("%s, %s", qPrintable(name), change) << text << QString(change);
    }
}

void TestTextStore::keptTextShared()
{
    QFETCH(QString, text);
    QFETCH(QString, change);
    constexpr qsizetype chunkBytes = 16;
    const auto storeOf = [](QStringView content) {
        TextStore store(chunkBytes);
        store.insert(0, content);
        return store;
    };
    KeptText kept(storeOf(text));
    const KeptText other = kept.share();
    const QString joined = QStringLiteral(u"и ещё \U0001F600");
    if (change == "take") {
        const TextStore taken = kept.take(chunkBytes);
        QCOMPARE(taken.text(0, taken.size()), text);
        QCOMPARE(kept.size(), 0);
    } else if (change == "append") {
        kept.append(KeptText(storeOf(joined)), chunkBytes);
        QCOMPARE(kept.text(), text + joined);
    } else {
        kept.prepend(KeptText(storeOf(joined)), chunkBytes);
        QCOMPARE(kept.text(), joined + text);
    }
    QCOMPARE(other.text(), text);
    QCOMPARE(other.size(), text.size());
    QCOMPARE(other.lineCount(), text.count(u'\n') + 1);
    QCOMPARE(other.text(1, text.size()), text.sliced(1));
    QCOMPARE(other.utf8(0, 1), text.first(1).toUtf8());
}

void TestTextStore::movedAndSwapped()
{
    TextStore a;
    a.insert(0, u"one\ntwo");
    TextStore b(std::move(a));
    QCOMPARE(b.text(0, b.size()), QString("one\ntwo"));
    QCOMPARE(a.size(), 0); // NOLINT: a moved-from store is empty
    a.insert(0, u"three");
    a.swap(b);
    QCOMPARE(a.lineCount(), 2);
    QCOMPARE(b.text(0, b.size()), QString("three"));
    b = std::move(a);
    QCOMPARE(b.lineLength(1), 3);
}

QTEST_APPLESS_MAIN(TestTextStore)
#include "tst_textstore.moc"
