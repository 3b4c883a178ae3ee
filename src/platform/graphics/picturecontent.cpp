// SPDX-License-Identifier: MIT
#include "picturecontent.h"

#include <QtEndian>
#include <climits>
#include <cstring>

namespace {

quint16 le16(QByteArrayView d, qsizetype at)
{
    return qFromLittleEndian<quint16>(d.data() + at);
}

quint32 le32(QByteArrayView d, qsizetype at)
{
    return qFromLittleEndian<quint32>(d.data() + at);
}

quint16 be16(QByteArrayView d, qsizetype at)
{
    return qFromBigEndian<quint16>(d.data() + at);
}

quint32 be32(QByteArrayView d, qsizetype at)
{
    return qFromBigEndian<quint32>(d.data() + at);
}

quint8 byteAt(QByteArrayView d, qsizetype at)
{
    return quint8(d[at]);
}

bool isAsciiSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// Skips a chain of GIF data sub-blocks starting at `p`; returns the position after its
// terminator, or -1 when the data ends first.
qsizetype skipGifSubBlocks(QByteArrayView d, qsizetype p)
{
    while (p < d.size()) {
        const quint8 size = byteAt(d, p++);
        if (size == 0)
            return p;
        p += size;
    }
    return -1;
}

constexpr qsizetype noGifImage = -2;

// The position of the first image descriptor's fields in a GIF file (after its separator); -1
// when the data ends first, noGifImage when something other than an extension comes first.
qsizetype firstGifImage(QByteArrayView d)
{
    if (d.size() < 13)
        return -1;
    const quint8 screenFlags = byteAt(d, 10);
    qsizetype p = 13;
    if (screenFlags & 0x80)
        p += qsizetype(3) << ((screenFlags & 7) + 1);
    while (p >= 0 && p < d.size()) {
        const quint8 block = byteAt(d, p++);
        if (block == 0x2c)
            return p;
        if (block != 0x21)
            return noGifImage;
        p = skipGifSubBlocks(d, p + 1); // after the extension's label
    }
    return -1;
}

// Whether a run-length encoded bitmap reaches its end code, or its last row, before the data
// ends.
bool bmpRleIsComplete(QByteArrayView d, qsizetype p, qint64 rows, bool fourBit)
{
    qint64 row = 0;
    while (p + 1 < d.size()) {
        const quint8 count = byteAt(d, p);
        const quint8 value = byteAt(d, p + 1);
        p += 2;
        if (count != 0)
            continue; // a run of one value
        if (value == 0) { // end of line
            if (++row >= rows)
                return true;
        } else if (value == 1) { // end of bitmap
            return true;
        } else if (value == 2) { // move right and down
            if (p + 1 >= d.size())
                return false;
            row += byteAt(d, p + 1);
            p += 2;
            if (row >= rows)
                return true;
        } else { // `value` literal pixels, padded to a whole word
            const qsizetype bytes = fourBit ? (value + 1) / 2 : value;
            p += bytes + (bytes & 1);
        }
    }
    return false;
}

} // namespace

bool StartsLikeBmp(QByteArrayView data)
{
    return data.startsWith("BM");
}

bool StartsLikeXpm(QByteArrayView data)
{
    qsizetype i = 0;
    while (i < data.size() && isAsciiSpace(data[i]))
        ++i;
    return data.sliced(i).startsWith("/* XPM */");
}

bool StartsLikePng(QByteArrayView data)
{
    return data.startsWith("\x89PNG\r\n\x1a\n");
}

bool StartsLikePortableAnymap(QByteArrayView data)
{
    // "P1" to "P6" and the white space that must follow the magic number.
    return data.size() >= 3 && data[0] == 'P' && data[1] >= '1' && data[1] <= '6'
        && isAsciiSpace(data[2]);
}

bool StartsLikeIconOrCursor(QByteArrayView data)
{
    if (data.size() < 6)
        return false;
    const quint16 type = le16(data, 2);
    return le16(data, 0) == 0 && (type == 1 || type == 2);
}

bool StartsLikeIcns(QByteArrayView data)
{
    return data.startsWith("icns");
}

bool StartsLikeJpeg(QByteArrayView data)
{
    return data.startsWith("\xff\xd8\xff");
}

bool StartsLikeTiff(QByteArrayView data)
{
    return data.startsWith(QByteArrayView("II*\0", 4))
        || data.startsWith(QByteArrayView("MM\0*", 4));
}

bool StartsLikeGif(QByteArrayView data)
{
    return data.startsWith("GIF87a") || data.startsWith("GIF89a");
}

bool BmpIsComplete(QByteArrayView d)
{
    if (d.size() < 18)
        return false;
    const qint64 pixelsAt = le32(d, 10);
    const quint32 headerSize = le32(d, 14);
    qint64 width = 0;
    qint64 height = 0;
    quint16 bitCount = 0;
    quint32 compression = 0;
    if (headerSize == 12) { // the old core header
        if (d.size() < 26)
            return false;
        width = le16(d, 18);
        height = le16(d, 20);
        bitCount = le16(d, 24);
    } else if (headerSize >= 40) {
        if (d.size() < 54)
            return false;
        width = qint32(le32(d, 18));
        height = qint32(le32(d, 22));
        bitCount = le16(d, 28);
        compression = le32(d, 30);
    } else {
        return true;
    }
    width = qAbs(width);
    height = qAbs(height); // negative for rows stored top-down
    switch (compression) {
    case 0: // plain rows
    case 3: // bit fields
    case 6: { // bit fields with alpha
        const qint64 rowBytes = (width * bitCount + 31) / 32 * 4;
        const qint64 room = d.size() - pixelsAt;
        return room >= 0 && (rowBytes == 0 || height <= room / rowBytes);
    }
    case 1:
        return bmpRleIsComplete(d, pixelsAt, height, false);
    case 2:
        return bmpRleIsComplete(d, pixelsAt, height, true);
    default:
        return true;
    }
}

bool JpegIsComplete(QByteArrayView d)
{
    // Walks the markers from the start of image to the end of image; the entropy-coded data after
    // each start of scan runs up to the next marker other than a stuffed zero or a restart.
    const qsizetype n = d.size();
    qsizetype p = 2;
    for (;;) {
        while (p < n && byteAt(d, p) != 0xff) // stray bytes between segments
            ++p;
        while (p < n && byteAt(d, p) == 0xff) // fill bytes
            ++p;
        if (p >= n)
            return false;
        const quint8 marker = byteAt(d, p++);
        if (marker == 0xd9)
            return true;
        if (marker == 0x00 || marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7))
            continue; // no length follows
        if (p + 2 > n)
            return false;
        const quint16 length = be16(d, p);
        if (length < 2)
            return true; // damaged, not short: the decoder reports it
        p += length;
        if (p > n)
            return false;
        if (marker != 0xda)
            continue;
        for (;;) {
            const auto *hit = static_cast<const char *>(std::memchr(d.data() + p, 0xff, n - p));
            if (!hit || hit - d.data() + 1 >= n)
                return false;
            const qsizetype at = hit - d.data();
            const quint8 next = byteAt(d, at + 1);
            if (next == 0x00 || next == 0xff || (next >= 0xd0 && next <= 0xd7)) {
                p = at + 1;
                continue;
            }
            p = at;
            break;
        }
    }
}

bool GifIsComplete(QByteArrayView d)
{
    // Complete when the first image's data reaches its terminator.
    qsizetype p = firstGifImage(d);
    if (p == noGifImage)
        return true; // the decoder reports it
    if (p < 0 || p + 9 > d.size())
        return false;
    const quint8 imageFlags = byteAt(d, p + 8);
    p += 9;
    if (imageFlags & 0x80)
        p += qsizetype(3) << ((imageFlags & 7) + 1);
    return skipGifSubBlocks(d, p + 1) >= 0; // after the code size byte
}

QSize GifCanvasSize(QByteArrayView d)
{
    if (d.size() < 10)
        return QSize();
    QSize canvas(le16(d, 6), le16(d, 8));
    const qsizetype p = firstGifImage(d);
    if (p >= 0 && p + 8 <= d.size())
        canvas = canvas.expandedTo(
            QSize(le16(d, p) + le16(d, p + 4), le16(d, p + 2) + le16(d, p + 6)));
    return canvas;
}

QSize GifFrameSize(QByteArrayView d)
{
    const qsizetype p = firstGifImage(d);
    if (p < 0 || p + 8 > d.size())
        return QSize();
    return QSize(le16(d, p + 4), le16(d, p + 6));
}

bool IcnsIsComplete(QByteArrayView d)
{
    // Every entry, and every entry the table of contents names, must be at least its own header
    // long and lie within the file: Qt's codec reads whatever length an entry gives, and reads
    // entries up to the end of the file whatever length the file's header gives.
    if (d.size() < 8)
        return false;
    const qint64 total = be32(d, 4);
    if (total < 8 || total > d.size())
        return false;
    for (qint64 p = 8; p + 8 <= d.size();) {
        const qint64 length = be32(d, p + 4);
        if (length < 8 || p + length > d.size())
            return false;
        if (d.sliced(p, 4) == QByteArrayView("TOC ")) {
            for (qint64 entry = p + 8; entry + 8 <= p + length; entry += 8) {
                const qint64 named = be32(d, entry + 4);
                if (named < 8 || named > d.size())
                    return false;
            }
        }
        p += length;
    }
    return true;
}

namespace {

// The size a PNG or a bitmap stored inside an icon container claims, or an empty size.
QSize embeddedSize(QByteArrayView d, qint64 at, qint64 length)
{
    if (at < 0 || length < 24 || at + length > d.size())
        return QSize();
    const QByteArrayView data = d.sliced(at, length);
    if (StartsLikePng(data))
        return QSize(int(qMin<quint32>(be32(data, 16), INT_MAX)),
                     int(qMin<quint32>(be32(data, 20), INT_MAX)));
    if (le32(data, 0) >= 12) { // a bitmap's header, its height counting the mask rows too
        const qint64 width = qAbs(qint64(qint32(le32(data, 4))));
        const qint64 height = qAbs(qint64(qint32(le32(data, 8)))) / 2;
        return QSize(int(qMin<qint64>(width, INT_MAX)), int(qMin<qint64>(height, INT_MAX)));
    }
    return QSize();
}

} // namespace

QSize IconLargestSize(QByteArrayView d)
{
    // Each entry of the directory names the offset and length of its picture; the sizes in the
    // directory itself stop at 256, so the pictures' own headers are read.
    if (d.size() < 6)
        return QSize();
    QSize largest;
    const int count = le16(d, 4);
    for (int i = 0; i < count; ++i) {
        const qint64 entry = 6 + qint64(i) * 16;
        if (entry + 16 > d.size())
            break;
        largest = largest.expandedTo(embeddedSize(d, le32(d, entry + 12), le32(d, entry + 8)));
    }
    return largest;
}

QSize IcnsLargestSize(QByteArrayView d)
{
    if (d.size() < 8)
        return QSize();
    QSize largest;
    for (qint64 p = 8; p + 8 <= d.size();) {
        const qint64 length = be32(d, p + 4);
        if (length < 8 || p + length > d.size())
            break;
        const QSize size = embeddedSize(d, p + 8, length - 8);
        if (StartsLikePng(d.sliced(p + 8, qMin<qint64>(length - 8, 8))))
            largest = largest.expandedTo(size);
        p += length;
    }
    return largest;
}
