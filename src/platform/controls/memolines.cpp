// SPDX-License-Identifier: MIT
#include "memolines.h"

#include "sysutils/exceptions.h"
#include "sysutils/filereader.h"
#include "sysutils/safefile.h"
#include "text/store/textcodec.h"
#include "text/store/textstore.h"
#include "text/view/textarea.h"

#include <QCoreApplication>
#include <memory>
#include <new>

namespace {

// A file is read and decoded a piece at a time, so that its bytes are never held whole beside
// its text.
constexpr qsizetype pieceSize = qsizetype(1) << 20;

} // namespace

TMemoLines::TMemoLines(TextArea *memo)
    : QObject(memo)
    , m_memo(memo)
{}

QString TMemoLines::Text() const
{
    const TextStore &store = m_memo->store();
    QString text = store.text(0, store.size());
    text.replace(u'\n', QStringLiteral("\r\n"));
    return text;
}

void TMemoLines::SetText(const QString &text)
{
    TextStore store;
    store.insert(0, normalizeText(text));
    m_memo->setStore(std::move(store));
}

bool TMemoLines::endsWithLineBreak() const
{
    const TextStore &store = m_memo->store();
    return store.size() > 0 && store.at(store.size() - 1) == u'\n';
}

int TMemoLines::Count() const
{
    const TextStore &store = m_memo->store();
    if (store.size() == 0)
        return 0;
    return int(store.lineCount() - (endsWithLineBreak() ? 1 : 0));
}

int TMemoLines::Add(const QString &line)
{
    const int index = Count();
    QString text;
    if (m_memo->store().size() > 0 && !endsWithLineBreak())
        text += u'\n';
    text += normalizeText(line);
    text += u'\n';
    m_memo->appendText(text);
    return index;
}

void TMemoLines::LoadFromFile(const QString &fileName)
{
    try {
        FileReader file(fileName);
        TextStoreBuilder builder;
        TextDecoder decoder(builder);
        const std::unique_ptr<char[]> piece(new char[pieceSize]);
        while (const qsizetype got = file.read(piece.get(), pieceSize)) {
            if (!decoder.decode(QByteArrayView(piece.get(), got)))
                break; // the text ended at a NUL: the rest is never shown
        }
        // Only a complete text takes the place of the old one.
        m_memo->setStore(builder.take());
    } catch (const std::bad_alloc &) {
        // What the load had taken is given back by now.
        throw Exception(
            QCoreApplication::translate("TMemoLines", "Not enough memory to open file \"%1\"")
                .arg(fileNameInMessage(fileName)));
    }
}

void TMemoLines::SaveToFile(const QString &fileName) const
{
    SafeFile file(fileName);
    encodeText(m_memo->store(), [&file](QByteArrayView piece) { file.write(piece); });
    file.commit();
}
