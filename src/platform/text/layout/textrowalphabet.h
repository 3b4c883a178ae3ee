// SPDX-License-Identifier: MIT
#pragma once

#include <QtGlobal>

#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

// The characters the row breaker has met in text shaped under one script, each numbered small,
// so that what is known of a character beside its neighbours is found by indexing dense tables
// instead of hashing its pair: measuring a long run asks for it at every character. Only a few
// dozen characters make up most text; those that do not fit keep the slower way.
class TextRowAlphabet
{
public:
    // Numbers 1 to size - 1 are characters; 0 stands for no neighbour.
    static constexpr int size = 128;
    static constexpr quint8 unnumbered = 0;
    static constexpr quint8 refused = 0xFF; // not measured this way

    // A character's advance before the next one and what kerning adds to the next, as the
    // breaker's pair look-up gives them.
    struct Pair
    {
        enum Kind : quint8 { Unknown, Simple, Other } kind = Unknown;
        qint32 advance = 0;
        qint32 second = 0;
    };

    quint8 number(char16_t c) const { return m_numbers[c]; }
    // Gives `c` the next number, or refuses it for good once every number is taken.
    quint8 add(char16_t c) { return m_numbers[c] = m_count + 1 < size ? ++m_count : refused; }
    void refuse(char16_t c) { m_numbers[c] = refused; }

    // A pair's place: a row for each character and a column for every number, so that a next
    // character not numbered (yet) finds a pair never known, without a test of its own.
    static size_t pairAt(quint8 c, quint8 next) { return size_t(c) << 8 | next; }
    // The tables themselves, for loops that keep them at hand.
    const quint8 *numbers() const { return m_numbers.data(); }
    Pair *pairs() { return m_pairs.data(); }
    // A character's advance between both neighbours plus `known`, or 0 while not measured.
    static constexpr qint32 known = 1 << 30;
    qint32 &between(quint8 before, quint8 c, quint8 next)
    {
        if (!m_between) {
            // Untouched pages of a zeroed allocation cost nothing until a three is met there.
            m_between.reset(
                static_cast<qint32 *>(std::calloc(size_t(size) * size * size, sizeof(qint32))));
            if (!m_between)
                throw std::bad_alloc();
        }
        return m_between.get()[(size_t(before) * size + c) * size + next];
    }

private:
    struct Free
    {
        void operator()(qint32 *p) const { std::free(p); }
    };
    std::vector<quint8> m_numbers = std::vector<quint8>(0x10000, unnumbered);
    std::vector<Pair> m_pairs = std::vector<Pair>(size_t(size) << 8);
    std::unique_ptr<qint32[], Free> m_between;
    quint8 m_count = 0;
};
