// SPDX-License-Identifier: MIT
#include "memolines.h"

#include "controls/memo.h"
#include "sysutils/filebytes.h"
#include "sysutils/safefile.h"
#include "text/textcodec.h"

namespace {

constexpr qint64 maxFileSize = qint64(1) << 40;

bool endsWithLineBreak(const TextStore &store)
{
    return store.size() > 0 && store.at(store.size() - 1) == u'\n';
}

} // namespace

TMemoLines::TMemoLines(TMemo *memo)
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
    TextStoreBuilder builder;
    builder.append(NormalizeText(text).toUtf8());
    m_memo->setStore(builder.take());
}

int TMemoLines::Count() const
{
    const TextStore &store = m_memo->store();
    if (store.size() == 0)
        return 0;
    return int(store.lineCount() - (endsWithLineBreak(store) ? 1 : 0));
}

int TMemoLines::Add(const QString &line)
{
    const TextStore &store = m_memo->store();
    const int index = Count();
    QString text;
    if (store.size() > 0 && !endsWithLineBreak(store))
        text += u'\n';
    text += NormalizeText(line);
    text += u'\n';
    m_memo->appendText(text);
    return index;
}

void TMemoLines::LoadFromFile(const QString &fileName)
{
    m_memo->setStore(DecodeText(ReadFileBytes(fileName, maxFileSize)));
}

void TMemoLines::SaveToFile(const QString &fileName) const
{
    SafeFile file(fileName);
    EncodeText(m_memo->store(), [&](QByteArrayView piece) { file.write(piece); });
    file.commit();
}
