// SPDX-License-Identifier: MIT
// Any bytes as a text file loaded into the text area and saved again. Loading never fails on
// content; the text holds only CR LF breaks and no NUL; the store holds valid UTF-8 and counts
// its units and lines right; the bytes decoded in pieces, with the fast paths and without, give
// the text they give whole; a file of valid UTF-8 with CR LF breaks only and no NUL is saved
// back byte for byte.

#include "forms/formreader.h"
#include "fuzzsupport.h"
#include "text/store/textcodec.h"
#include "unit1.h"

#include <QTemporaryDir>
#include <QUtf8StringView>
#include <cstddef>
#include <cstdint>

namespace {

bool isValidUtf8(QByteArrayView bytes)
{
    return QUtf8StringView(bytes.data(), bytes.size()).isValidUtf8();
}

bool hasOnlyCrLfBreaks(QByteArrayView bytes)
{
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n'))
            return false;
        if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r'))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    StartFuzzApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir;
    static TL4_5_Tulimov_Form1 *form = [] {
        auto *f = new TL4_5_Tulimov_Form1();
        ReadFormDescriptions(f);
        return f;
    }();
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString input = dir.filePath(QStringLiteral("in.txt"));
    const QString output = dir.filePath(QStringLiteral("out.txt"));
    WriteFuzzFile(input, bytes);

    form->Memo1->Lines->LoadFromFile(input);
    const QString text = form->Memo1->Lines->Text();
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\0')
            FuzzPropertyFailed(QStringLiteral("NUL in the text"));
        if (text[i] == u'\r' && (i + 1 == text.size() || text[i + 1] != u'\n'))
            FuzzPropertyFailed(QStringLiteral("lone CR in the text"));
        if (text[i] == u'\n' && (i == 0 || text[i - 1] != u'\r'))
            FuzzPropertyFailed(QStringLiteral("lone LF in the text"));
    }

    const TextStore &store = form->Memo1->store();
    QByteArray utf8;
    store.forEachUtf8(0, store.size(), [&utf8](QByteArrayView piece) { utf8.append(piece); });
    if (!isValidUtf8(utf8))
        FuzzPropertyFailed(QStringLiteral("the store holds invalid UTF-8"));
    const QString held = store.text(0, store.size());
    if (held.toUtf8() != utf8 || held.size() != text.size() - text.count(u'\r')
        || store.lineCount() != held.count(u'\n') + 1)
        FuzzPropertyFailed(QStringLiteral("the store's counts differ from its text"));
    // Cut in three at places the input chooses, and decoded both with the fast paths and
    // without them, byte by byte.
    const qsizetype n = bytes.size();
    const qsizetype first = n > 0 ? data[0] % (n + 1) : 0;
    const qsizetype second = first + (n > 1 ? data[1] % (n - first + 1) : 0);
    for (const bool fastPaths : {true, false}) {
        TextStoreBuilder builder(TextStore::defaultChunkBytes, fastPaths);
        TextDecoder decoder(builder);
        if (decoder.decode(bytes.first(first))
            && decoder.decode(bytes.sliced(first, second - first)))
            decoder.decode(bytes.sliced(second));
        const TextStore pieces = builder.take();
        if (pieces.text(0, pieces.size()) != held || pieces.lineCount() != store.lineCount())
            FuzzPropertyFailed(
                fastPaths ? QStringLiteral("decoded in pieces, the text differs")
                          : QStringLiteral("decoded without fast paths, the text differs"));
    }

    form->Memo1->Lines->SaveToFile(output);
    const QByteArray saved = ReadFuzzFile(output);
    if (saved != text.toUtf8())
        FuzzPropertyFailed(QStringLiteral("the save differs from the text"));
    if (!bytes.contains('\0') && isValidUtf8(bytes) && hasOnlyCrLfBreaks(bytes) && saved != bytes) {
        FuzzPropertyFailed(QStringLiteral("a plain UTF-8 file did not come back unchanged"));
    }
    return 0;
}
