// SPDX-License-Identifier: MIT
#include "textprimaryselection.h"

#include "text/store/textkept.h"
#include "text/store/textstore.h"

#include <QClipboard>
#include <QGuiApplication>

#include <algorithm>
#include <vector>

namespace {

const QString plainText = QStringLiteral("text/plain");

// Plain text that stands for a selection of the store: pieces read from the store when asked for,
// as long as it holds them where they were, and pieces it no longer holds, kept by reference to
// the chunks it gave up (or, for a store that goes, as a copy). The clipboard owns it and asks it
// for its formats and data only when another program asks for the selection.
class SelectionMimeData : public QMimeData
{
public:
    SelectionMimeData(const TextStore &store, qsizetype from, qsizetype to)
        : m_store(&store)
    {
        m_pieces.push_back(Piece{from, to, Piece::InStore, KeptText()});
    }

    // Whether replacing [from, to) of the store changes a piece it still reads from there.
    bool touchedBy(qsizetype from, qsizetype to) const
    {
        return std::any_of(m_pieces.begin(), m_pieces.end(), [&](const Piece &piece) {
            return piece.where == Piece::InStore && touches(piece, from, to);
        });
    }
    // After [from, to) of the store was replaced with `added` units, touching no piece it reads
    // from there.
    void movedAlong(qsizetype from, qsizetype to, qsizetype added) noexcept
    {
        for (Piece &piece : m_pieces)
            moveAlong(piece, from, to, added);
    }
    // Before `text` goes back into the store: what it keeps of it is read from the store again
    // once it is there, and meanwhile leaves `text`'s chunks to the store alone.
    void aboutToPutBack(const KeptText &text) noexcept
    {
        for (Piece &piece : m_pieces) {
            if (piece.where == Piece::Kept && piece.kept.sharesChunksWith(text)) {
                piece.where = Piece::Returning;
                piece.kept = KeptText();
            }
        }
    }
    // After the text that aboutToPutBack() was told of went into the store at `at`.
    void putBack(qsizetype at) noexcept
    {
        for (Piece &piece : m_pieces) {
            if (piece.where == Piece::Returning)
                piece = Piece{at + piece.from, at + piece.to, Piece::InStore, KeptText()};
        }
    }
    // After an edit that touched a piece, with `removed`, the text it took out of the store.
    void replaced(qsizetype from, qsizetype to, qsizetype added, const KeptText &removed)
    {
        std::vector<Piece> pieces;
        pieces.reserve(m_pieces.size() + 2);
        for (Piece &piece : m_pieces) {
            if (piece.where != Piece::InStore || !touches(piece, from, to)) {
                moveAlong(piece, from, to, added);
                pieces.push_back(std::move(piece));
                continue;
            }
            // The piece goes round the edit: what lies before and after it stays in the store,
            // what it took out is kept.
            const qsizetype shift = added - (to - from);
            if (piece.from < from)
                pieces.push_back(Piece{piece.from, from, Piece::InStore, KeptText()});
            const qsizetype keptFrom = std::max(piece.from, from) - from;
            const qsizetype keptTo = std::min(piece.to, to) - from;
            if (keptFrom < keptTo)
                pieces.push_back(Piece{keptFrom, keptTo, Piece::Kept, removed.share()});
            if (piece.to > to)
                pieces.push_back(Piece{to + shift, piece.to + shift, Piece::InStore, KeptText()});
        }
        m_pieces = std::move(pieces);
    }
    qsizetype liveUnits() const
    {
        qsizetype units = 0;
        for (const Piece &piece : m_pieces)
            units += piece.where == Piece::InStore ? piece.to - piece.from : 0;
        return units;
    }
    // Copies what it still reads from the store, which it reads no more.
    void keepCopy()
    {
        std::vector<Piece> pieces;
        pieces.reserve(m_pieces.size());
        for (const Piece &piece : m_pieces) {
            if (piece.where == Piece::Kept) {
                pieces.push_back(Piece{piece.from, piece.to, Piece::Kept, piece.kept.share()});
                continue;
            }
            TextStoreBuilder copy(m_store->chunkBytes());
            m_store->forEachUtf8(piece.from, piece.to,
                                 [&copy](QByteArrayView bytes) { copy.append(bytes); });
            pieces.push_back(Piece{0, piece.to - piece.from, Piece::Kept, KeptText(copy.take())});
        }
        m_pieces = std::move(pieces);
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
        if (type.id() == QMetaType::QString) {
            QString text;
            for (const Piece &piece : m_pieces)
                text += piece.where == Piece::InStore ? m_store->text(piece.from, piece.to)
                                                      : piece.kept.text(piece.from, piece.to);
            return text;
        }
        QByteArray text;
        for (const Piece &piece : m_pieces) {
            if (piece.where == Piece::InStore)
                m_store->forEachUtf8(piece.from, piece.to,
                                     [&text](QByteArrayView bytes) { text += bytes; });
            else
                text += piece.kept.utf8(piece.from, piece.to);
        }
        return text;
    }

private:
    // Units [from, to) of the store, of `kept`, or of a kept text on its way back into the store.
    struct Piece
    {
        qsizetype from;
        qsizetype to;
        enum { InStore, Kept, Returning } where;
        KeptText kept;
    };

    // The user selects whole characters, so that an edit that ends where a piece starts or starts
    // where it ends leaves its text as it is.
    static bool touches(const Piece &piece, qsizetype from, qsizetype to)
    {
        return !(to <= piece.from || from >= piece.to);
    }
    static void moveAlong(Piece &piece, qsizetype from, qsizetype to, qsizetype added) noexcept
    {
        if (piece.where == Piece::InStore && to <= piece.from) {
            piece.from += added - (to - from);
            piece.to += added - (to - from);
        }
    }

    const TextStore *m_store; // none once it reads nothing from it
    std::vector<Piece> m_pieces; // in order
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

bool PrimarySelection::aboutToReplace(qsizetype from, qsizetype to, qsizetype added) noexcept
{
    auto *offered = static_cast<SelectionMimeData *>(m_offered.data());
    if (!offered)
        return false;
    if (offered->touchedBy(from, to)) {
        m_pending = Edit{from, to, added};
        return true;
    }
    offered->movedAlong(from, to, added);
    return false;
}

void PrimarySelection::replaced(const KeptText &removed) noexcept
{
    auto *offered = static_cast<SelectionMimeData *>(m_offered.data());
    if (!offered || !m_pending)
        return;
    const Edit edit = *std::exchange(m_pending, std::nullopt);
    try {
        offered->replaced(edit.from, edit.to, edit.added, removed);
    } catch (...) {
        giveUp();
    }
}

void PrimarySelection::aboutToPutBack(const KeptText &text) noexcept
{
    if (auto *offered = static_cast<SelectionMimeData *>(m_offered.data()))
        offered->aboutToPutBack(text);
}

void PrimarySelection::putBack(qsizetype at) noexcept
{
    if (auto *offered = static_cast<SelectionMimeData *>(m_offered.data()))
        offered->putBack(at);
}

void PrimarySelection::letGo() noexcept
{
    auto *offered = static_cast<SelectionMimeData *>(m_offered.data());
    if (!offered)
        return;
    m_offered = nullptr;
    m_pending.reset();
    if (offered->liveUnits() <= copiedUnits) {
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
    m_pending.reset();
    if (m_offered) {
        m_offered = nullptr;
        QGuiApplication::clipboard()->clear(QClipboard::Selection);
    }
}
