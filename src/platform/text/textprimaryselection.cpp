// SPDX-License-Identifier: MIT
#include "textprimaryselection.h"

#include "text/textstore.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {

const QString plainText = QStringLiteral("text/plain");

// Plain text read from a range of the store when asked for, until it keeps a copy of its own.
// The clipboard owns it and asks it for its formats and data only when another program asks for
// the selection.
class SelectionMimeData : public QMimeData
{
public:
    SelectionMimeData(const TextStore &store, qsizetype from, qsizetype to)
        : m_store(&store)
        , m_from(from)
        , m_to(to)
    {}

    qsizetype from() const { return m_from; }
    qsizetype to() const { return m_to; }
    void moveBy(qsizetype units)
    {
        m_from += units;
        m_to += units;
    }
    void keepCopy()
    {
        m_copy = utf8();
        m_store = nullptr;
    }

    QStringList formats() const override { return {plainText}; }
    bool hasFormat(const QString &mimeType) const override { return mimeType == plainText; }

protected:
    QVariant retrieveData(const QString &mimeType, QMetaType type) const override
    {
        if (mimeType != plainText)
            return {};
        // A paste within the program takes the text as it is; other programs get UTF-8.
        if (type.id() == QMetaType::QString)
            return m_store ? m_store->text(m_from, m_to) : QString::fromUtf8(m_copy);
        return m_store ? utf8() : m_copy;
    }

private:
    QByteArray utf8() const
    {
        qsizetype bytes = 0;
        m_store->forEachUtf8(m_from, m_to,
                             [&bytes](QByteArrayView piece) { bytes += piece.size(); });
        QByteArray text;
        text.reserve(bytes);
        m_store->forEachUtf8(m_from, m_to, [&text](QByteArrayView piece) { text += piece; });
        return text;
    }

    const TextStore *m_store; // none once it holds its copy
    qsizetype m_from;
    qsizetype m_to;
    QByteArray m_copy;
};

} // namespace

void PrimarySelection::offer(qsizetype from, qsizetype to)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard->supportsSelection())
        return;
    auto *offered = new SelectionMimeData(m_store, from, to);
    // The clipboard deletes the offer before.
    clipboard->setMimeData(offered, QClipboard::Selection);
    m_offered = offered;
}

void PrimarySelection::aboutToReplace(qsizetype from, qsizetype to, qsizetype added) noexcept
{
    auto *offered = static_cast<SelectionMimeData *>(m_offered.data());
    if (!offered)
        return;
    // The user selects whole characters, so that an edit that ends where the offer starts or
    // starts where it ends leaves its text as it is.
    if (to <= offered->from())
        offered->moveBy(added - (to - from));
    else if (from < offered->to())
        letGo();
}

void PrimarySelection::letGo() noexcept
{
    auto *offered = static_cast<SelectionMimeData *>(m_offered.data());
    if (!offered)
        return;
    m_offered = nullptr;
    if (offered->to() - offered->from() <= copiedUnits) {
        try {
            offered->keepCopy();
            return;
        } catch (...) {
            // Short of memory: given up below.
        }
    }
    QGuiApplication::clipboard()->clear(QClipboard::Selection);
}

void PrimarySelection::giveUp() noexcept
{
    if (m_offered) {
        m_offered = nullptr;
        QGuiApplication::clipboard()->clear(QClipboard::Selection);
    }
}
