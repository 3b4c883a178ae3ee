// SPDX-License-Identifier: MIT
#include "hugepictures.h"

#include "fixtures.h"

#include <QtEndian>

namespace HugePicture {

namespace {

QByteArray be32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

QByteArray le(quint32 value, int size)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes.left(size);
}

// Deflate's bit order: fields from their lowest bit, Huffman codes from their highest.
class BitWriter
{
public:
    void bits(quint32 value, int count)
    {
        for (int i = 0; i < count; ++i)
            put((value >> i) & 1);
    }
    void code(quint32 value, int count)
    {
        for (int i = count - 1; i >= 0; --i)
            put((value >> i) & 1);
    }
    QByteArray finish()
    {
        if (m_count)
            m_bytes.append(char(m_byte));
        return m_bytes;
    }

private:
    void put(quint32 bit)
    {
        m_byte |= bit << m_count;
        if (++m_count == 8) {
            m_bytes.append(char(m_byte));
            m_byte = 0;
            m_count = 0;
        }
    }

    QByteArray m_bytes;
    quint32 m_byte = 0;
    int m_count = 0;
};

// A zlib stream of `count` zero bytes in one block of the fixed Huffman codes: one literal 0,
// then copies of 258 bytes from one byte back, then literals for the rest.
QByteArray zlibZeros(qint64 count)
{
    constexpr quint32 literalZero = 0x30; // 8 bits
    constexpr quint32 length258 = 0xc5; // symbol 285, 8 bits, no extra bits
    BitWriter out;
    out.bits(1, 1); // last block
    out.bits(1, 2); // fixed codes
    out.code(literalZero, 8);
    qint64 left = count - 1;
    for (; left >= 258; left -= 258) {
        out.code(length258, 8);
        out.code(0, 5); // distance 1
    }
    for (; left > 0; --left)
        out.code(literalZero, 8);
    out.code(0, 7); // end of block
    const quint32 adler = quint32(count % 65521) << 16 | 1;
    return QByteArray::fromHex("7801") + out.finish() + be32(adler);
}

} // namespace

QByteArray blackPng(int width, int height)
{
    QByteArray png("\x89PNG\r\n\x1a\n");
    Fixture::pngChunk(png, "IHDR", be32(width) + be32(height) + QByteArray::fromHex("0800000000"));
    // Each row is a filter byte (0, none) and its pixels, all zero.
    Fixture::pngChunk(png, "IDAT", zlibZeros((qint64(width) + 1) * height));
    Fixture::pngChunk(png, "IEND", {});
    return png;
}

QByteArray iconHolding(const QByteArray &png, int type)
{
    QByteArray icon = le(0, 2) + le(type, 2) + le(1, 2);
    // 0 x 0 stands for 256 x 256; one plane, 32 bits a pixel.
    icon += QByteArray(4, '\0') + le(1, 2) + le(32, 2) + le(png.size(), 4) + le(22, 4);
    return icon + png;
}

QByteArray appleIconHolding(const QByteArray &png)
{
    const QByteArray entry = "ic10" + be32(8 + png.size()) + png;
    return "icns" + be32(8 + entry.size()) + entry;
}

} // namespace HugePicture
