// SPDX-License-Identifier: MIT
#pragma once

#include "text/store/textstore.h"

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <functional>
#include <memory>

// The text file codec. A file is UTF-8 with any line breaks; the text area holds UTF-8 with '\n'
// for every line break, and files get CR LF back. Decoding is one pass from the file's bytes
// into a TextStoreBuilder: bytes that are not valid UTF-8 become "?", an incomplete sequence at
// the very end is dropped, a byte-order mark stays as the character U+FEFF, every CR LF, lone CR
// and lone LF becomes one line break, and the text ends at its first NUL. Into a builder made
// without fast paths, every byte takes the careful path, with the same text as the result.
class TextDecoder
{
public:
    explicit TextDecoder(TextStoreBuilder &out);
    TextDecoder(const TextDecoder &) = delete;
    TextDecoder &operator=(const TextDecoder &) = delete;
    ~TextDecoder();

    // Decodes the next bytes of the file, which may end inside a sequence. False once a NUL
    // has ended the text; all further input is ignored.
    bool decode(QByteArrayView bytes);

private:
    int sequence(const uchar *p, const uchar *end, uchar *&out);
    const uchar *decodeSlice(const uchar *p, const uchar *end, bool &stopped);

    TextStoreBuilder &m_out;
    std::unique_ptr<uchar[]> m_buffer;
    bool m_afterCr = false;
    bool m_ended = false;
    uchar m_pending[4] = {};
    int m_pendingLength = 0;
};

// The text of a whole file's bytes.
TextStore DecodeText(QByteArrayView bytes);

// The text of a pasted, dropped, added or assigned string, with the same rules as a file:
// breaks (CR LF, CR, LF) become '\n', the text ends at its first NUL.
QString normalizeText(QStringView text);

// The bytes of a file holding `store`'s text: UTF-8 with CR LF line breaks, handed to `write`
// a piece at a time, never the whole text at once.
void encodeText(const TextStore &store, const std::function<void(QByteArrayView)> &write);
