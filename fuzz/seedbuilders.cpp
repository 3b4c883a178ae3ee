// SPDX-License-Identifier: MIT
#include "seedbuilders.h"

#include <QBuffer>
#include <QImageWriter>
#include <algorithm>
#include <array>

namespace SeedBuilder {

namespace {

// Bytes in the order a format stores its numbers.
struct Bytes
{
    // Grows only at the end, except through patch32, so data.size() is always the offset of the
    // next byte written. The builders below rely on this for their offset fields.
    QByteArray data;
    // Little-endian unless set. PNG, Apple icon and raw 16-bit anymap data are built with it set,
    // and TIFF sets it on request.
    bool bigEndian = false;

    Bytes &u8(quint32 v)
    {
        data.append(char(v & 0xff));
        return *this;
    }
    // Only the low 16 bits of the value survive, since u8 masks each part; the shift leaves higher
    // bits in place for u8 to drop.
    Bytes &u16(quint32 v) { return bigEndian ? u8(v >> 8).u8(v) : u8(v).u8(v >> 8); }
    // Built on u16, so both halves and the bytes in them follow the same order: 0x12345678 is
    // stored as 78 56 34 12, or as 12 34 56 78 when big-endian.
    Bytes &u32(quint32 v) { return bigEndian ? u16(v >> 16).u16(v) : u16(v).u16(v >> 16); }
    Bytes &raw(const QByteArray &bytes)
    {
        data.append(bytes);
        return *this;
    }
    // Overwrites four bytes that were written earlier as a placeholder. The data keeps its length,
    // so offsets already noted stay valid; all four bytes at `at` must exist.
    void patch32(qsizetype at, quint32 v)
    {
        Bytes value{{}, bigEndian};
        value.u32(v);
        data.replace(at, 4, value.data);
    }
};

// The CRC-32 that PNG chunks carry, taken a byte at a time through a table of reflected remainders
// that is built on the first call. The start value and the final XOR are part of the definition:
// "123456789" gives 0xcbf43926.
quint32 crc32(const QByteArray &bytes)
{
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    quint32 c = 0xffffffffu;
    for (char byte : bytes)
        c = table[(c ^ quint8(byte)) & 0xff] ^ (c >> 8);
    return c ^ 0xffffffffu;
}

// A zlib stream, as PNG and TIFF's deflate coding hold it (qCompress puts the length first).
QByteArray zlib(const QByteArray &bytes)
{
    return qCompress(bytes).mid(4);
}

// Encodes through Qt's own writer into memory, for the icon containers that embed whole PNG files.
// The buffer writes straight into `bytes`, which is complete once the temporary writer is done.
QByteArray pngCoded(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(image);
    return bytes;
}

// The length counts the body alone, while the checksum covers type and body together, hence the
// joined `typed`. `png` must be big-endian and `type` a terminated string of four characters.
void pngChunk(Bytes &png, const char *type, const QByteArray &body)
{
    const QByteArray typed = QByteArray(type) + body;
    png.u32(quint32(body.size())).raw(typed).u32(crc32(typed));
}

// Runs of equal bytes as the Apple icon coding (high bit set: a run) or PackBits (a negative
// count: a run) store them.
QByteArray runLengthCoded(const QByteArray &bytes, bool packBits)
{
    QByteArray out;
    qsizetype i = 0;
    // The longest run whose count still fits the control byte: 128 gives 257 - 128 = 129 for
    // PackBits, and 130 gives 0x80 + 127 = 0xff for the Apple coding.
    const qsizetype maxRun = packBits ? 128 : 130;
    while (i < bytes.size()) {
        qsizetype run = 1;
        while (i + run < bytes.size() && run < maxRun && bytes[i + run] == bytes[i])
            ++run;
        // A run of two costs as much as two literal bytes, so only three or more count. AAAABC
        // becomes 253 A 1 B C in PackBits and 0x81 A 1 B C in the Apple coding.
        if (run >= 3) {
            out.append(char(packBits ? 257 - run : 0x80 + run - 3)).append(bytes[i]);
            i += run;
            continue;
        }
        // Collects bytes until three equal ones begin or the limit of 128 is reached. The run test
        // above has just failed at `i`, so at least one byte is taken and the outer loop always
        // advances.
        qsizetype literal = 0;
        while (i + literal < bytes.size() && literal < 128) {
            const qsizetype at = i + literal;
            if (at + 2 < bytes.size() && bytes[at] == bytes[at + 1] && bytes[at] == bytes[at + 2])
                break;
            ++literal;
        }
        // Both codings store a literal count as one less, 0 to 127, which keeps the high bit clear
        // and so tells it apart from a run.
        out.append(char(literal - 1)).append(bytes.mid(i, literal));
        i += literal;
    }
    return out;
}

// The fixed palette for 4-bit pictures. It has exactly 16 entries, so an index always fits the
// four bits that dibRows and rleRow give it.
const QList<QRgb> basic16 = {
    qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
    qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(128, 128, 128),
    qRgb(192, 192, 192), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
    qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255),
};

// The picture with a palette that fits `bitsPerPixel`.
QImage indexed(const QImage &image, int bitsPerPixel)
{
    // Dropping the alpha channel first keeps transparent entries out of the palette; the bitmap
    // formats carry transparency in a mask or an alpha channel instead.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    if (bitsPerPixel == 8)
        return rgb.convertToFormat(QImage::Format_Indexed8);
    // The result holds one byte per index even for 1 and 4 bits, so callers can use pixelIndex at
    // every depth and do the packing themselves.
    return rgb.convertToFormat(QImage::Format_Indexed8,
                               bitsPerPixel == 1 ? QList<QRgb>{qRgb(220, 20, 20), qRgb(20, 20, 220)}
                                                 : basic16);
}

// Rows of a device-independent bitmap, each padded to four bytes.
QByteArray dibRows(const QImage &image, int bitsPerPixel, bool bottomUp)
{
    // Paletted depths must divide 8 evenly (1, 4 or 8), because the packing below writes a byte
    // only when exactly eight bits have gathered.
    const QImage source = bitsPerPixel <= 8 ? indexed(image, bitsPerPixel)
                                            : image.convertToFormat(QImage::Format_ARGB32);
    QByteArray rows;
    for (int r = 0; r < source.height(); ++r) {
        // Row 0 of the output is the last line of the picture when the bitmap is stored bottom-up.
        const int y = bottomUp ? source.height() - 1 - r : r;
        Bytes row;
        quint32 bits = 0;
        int bitCount = 0;
        for (int x = 0; x < source.width(); ++x) {
            const QRgb p = source.pixel(x, y);
            if (bitsPerPixel <= 8) {
                // Earlier pixels move up, so the leftmost one ends in the highest bits: 4-bit
                // indexes 3 and 10 become 0x3a.
                bits = bits << bitsPerPixel | quint32(source.pixelIndex(x, y));
                bitCount += bitsPerPixel;
                if (bitCount == 8) {
                    row.u8(bits);
                    bits = 0;
                    bitCount = 0;
                }
            } else if (bitsPerPixel == 16) {
                // Packs to 5-6-5 by dropping low bits: (255, 128, 0) becomes 31 << 11 | 32 << 5 =
                // 0xfc00.
                row.u16(quint32(qRed(p) >> 3) << 11 | quint32(qGreen(p) >> 2) << 5
                        | quint32(qBlue(p) >> 3));
            } else {
                row.u8(qBlue(p)).u8(qGreen(p)).u8(qRed(p));
                if (bitsPerPixel == 32)
                    row.u8(qAlpha(p));
            }
        }
        // A width that doesn't fill the last byte leaves bits over; they move to the top, where
        // the leftmost pixel belongs. Three 4-bit pixels leave four bits, shifted up by four.
        if (bitCount)
            row.u8(bits << (8 - bitCount));
        // A 24-bit row of five pixels has 15 bytes and gets one more. Without this every later row
        // would be read from the wrong place.
        while (row.data.size() % 4)
            row.u8(0);
        rows += row.data;
    }
    return rows;
}

// Repeats the conversion that dibRows does, so the colours match its indexes only if both are
// given the same picture and depth. Empty above 8 bits.
QList<QRgb> dibPalette(const QImage &image, int bitsPerPixel)
{
    return bitsPerPixel <= 8 ? indexed(image, bitsPerPixel).colorTable() : QList<QRgb>();
}

// A bitmap information header (40 bytes) with its palette.
void dibHeader(Bytes &out, QSize size, int height, int bitsPerPixel, quint32 compression,
               qsizetype imageBytes, const QList<QRgb> &palette)
{
    // The height is passed apart from the size because icons store twice the height of the
    // picture, to count their mask rows too.
    out.u32(40).u32(quint32(size.width())).u32(quint32(height)).u16(1).u16(quint32(bitsPerPixel));
    out.u32(compression).u32(quint32(imageBytes)).u32(2835).u32(2835);
    out.u32(quint32(palette.size())).u32(0);
    // Entries are blue, green, red and a zero byte, the reverse of the order GIF uses.
    for (QRgb c : palette)
        out.u8(qBlue(c)).u8(qGreen(c)).u8(qRed(c)).u8(0);
}

// Puts the 14-byte file header in front. The pixel offset counts from the start of the file, so a
// plain 40-byte header without palette gives 14 + 40 = 54.
QByteArray bmpFile(const QByteArray &dib, qsizetype pixelOffsetInDib)
{
    Bytes file;
    file.raw("BM").u32(quint32(14 + dib.size())).u32(0).u32(quint32(14 + pixelOffsetInDib));
    return file.data + dib;
}

// One row of palette indexes, run-length coded with 8 or 4 bits a pixel.
void rleRow(Bytes &out, const QList<int> &row, int bitsPerPixel)
{
    // Packs indexes for a literal stretch. With 4 bits the even positions take the high half of a
    // byte, so 1, 2, 3 becomes 0x12 0x30.
    const auto packed = [bitsPerPixel](const QList<int> &indexes) {
        QByteArray bytes;
        for (qsizetype i = 0; i < indexes.size(); ++i) {
            if (bitsPerPixel == 8)
                bytes.append(char(indexes[i]));
            else if (i % 2 == 0)
                bytes.append(char(indexes[i] << 4));
            else
                bytes.back() = char(bytes.back() | indexes[i]);
        }
        return bytes;
    };
    qsizetype i = 0;
    while (i < row.size()) {
        qsizetype run = 1;
        while (i + run < row.size() && run < 255 && row[i + run] == row[i])
            ++run;
        // A run is a count from 1 to 255 and a value. With 4 bits the value byte holds two pixels
        // that alternate, so the index is doubled by multiplying with 17: 5 becomes 0x55.
        if (run >= 2) {
            out.u8(quint32(run)).u8(bitsPerPixel == 8 ? quint32(row[i]) : quint32(row[i] * 17));
            i += run;
            continue;
        }
        // Grows while each pixel differs from the one before. In 1 2 3 3 3 it takes 1 2 3, and the
        // two left over form a run.
        qsizetype literal = 1;
        while (i + literal < row.size() && literal < 255
               && row[i + literal] != row[i + literal - 1])
            ++literal;
        // After a zero byte the values 0, 1 and 2 mean end of line, end of picture and jump, so a
        // literal stretch can't be shorter than three. One or two pixels go out as runs of one
        // instead.
        if (literal < 3) {
            for (qsizetype k = 0; k < literal; ++k)
                out.u8(1).u8(quint32(row[i + k]) << (bitsPerPixel == 8 ? 0 : 4));
        } else {
            const QByteArray bytes = packed(row.mid(i, literal));
            out.u8(0).u8(quint32(literal)).raw(bytes);
            // Literal stretches are padded to an even number of bytes; the count before them is in
            // pixels and doesn't include the padding.
            if (bytes.size() % 2)
                out.u8(0);
        }
        i += literal;
    }
}

// The length field counts its own eight bytes of type and length as well as the body. `file` must
// be big-endian.
void icnsEntry(Bytes &file, const char *type, const QByteArray &body)
{
    file.raw(type).u32(quint32(8 + body.size())).raw(body);
}

// Builds the entries first, because the file header needs their total length.
QByteArray icnsFile(const QList<std::pair<QByteArray, QByteArray>> &entries, bool withContents)
{
    Bytes body{{}, true};
    if (withContents) {
        Bytes contents{{}, true};
        // Must give the same length as icnsEntry writes for the entry. Three entries make a table
        // of 24 bytes, 32 with its own header.
        for (const auto &[type, data] : entries)
            contents.raw(type).u32(quint32(8 + data.size()));
        icnsEntry(body, "TOC ", contents.data);
    }
    for (const auto &[type, data] : entries)
        icnsEntry(body, type.constData(), data);
    Bytes file{{}, true};
    file.raw("icns").u32(quint32(8 + body.data.size())).raw(body.data);
    return file.data;
}

// The channels of a picture, each run-length coded, as the old Apple icon entries hold them.
QByteArray icnsChannels(const QImage &image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_ARGB32);
    QByteArray out;
    // Each channel is coded on its own, so no run crosses from one channel into the next. Alpha is
    // left out; it goes into a separate mask entry made by alphaPlane.
    for (int channel = 0; channel < 3; ++channel) {
        QByteArray plane;
        for (int y = 0; y < rgb.height(); ++y) {
            for (int x = 0; x < rgb.width(); ++x) {
                const QRgb p = rgb.pixel(x, y);
                plane.append(char(channel == 0 ? qRed(p) : channel == 1 ? qGreen(p) : qBlue(p)));
            }
        }
        out += runLengthCoded(plane, false);
    }
    return out;
}

// One uncompressed byte a pixel, row after row without padding.
QByteArray alphaPlane(const QImage &image)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    QByteArray plane;
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            plane.append(char(qAlpha(argb.pixel(x, y))));
    return plane;
}

// 1-bit rows, a set bit where `set` says so for the pixel, each row padded to `rowAlign` bytes.
template<typename Set>
QByteArray bitRows(const QImage &image, bool bottomUp, int rowAlign, Set set)
{
    QByteArray out;
    for (int r = 0; r < image.height(); ++r) {
        const int y = bottomUp ? image.height() - 1 - r : r;
        // Rounds the width up to whole bytes and starts with all bits clear, so the unused bits at
        // the end stay zero.
        QByteArray row((image.width() + 7) / 8, '\0');
        for (int x = 0; x < image.width(); ++x)
            if (set(image.pixel(x, y)))
                row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
        // `rowAlign` must be at least 1. Icon masks use 4, so a row 16 pixels wide grows from two
        // bytes to four.
        while (row.size() % rowAlign)
            row.append('\0');
        out += row;
    }
    return out;
}

// The palette of a GIF frame, padded to a power of two, and its transparent entry.
struct GifPalette
{
    // One byte per pixel, each an index into `colours`.
    QImage indexes;
    // Holds exactly 1 << bits entries once gifPalette returns, as the size field of a GIF colour
    // table can only express powers of two.
    QList<QRgb> colours;
    int bits = 1;
    // The index of the first fully transparent colour, or -1 when there is none.
    int transparent = -1;
};

GifPalette gifPalette(const QImage &frame)
{
    GifPalette p;
    // Unlike indexed(), this keeps alpha through the conversion, so a transparent colour can get
    // its own palette entry.
    p.indexes
        = frame.convertToFormat(QImage::Format_ARGB32).convertToFormat(QImage::Format_Indexed8);
    p.colours = p.indexes.colorTable();
    for (qsizetype i = 0; i < p.colours.size(); ++i)
        if (qAlpha(p.colours[i]) == 0 && p.transparent < 0)
            p.transparent = int(i);
    // Five colours need 3 bits and are padded to eight entries. The padding is opaque black and
    // comes after the search, so it is never taken for the transparent entry.
    while ((1 << p.bits) < p.colours.size())
        ++p.bits;
    p.colours.resize(1 << p.bits, qRgb(0, 0, 0));
    return p;
}

// LZW data that only ever sends single pixels, clearing the table before the code size would
// grow: valid for every decoder, and the simplest coder there is.
QByteArray gifLzw(const QList<int> &pixels, int minimumCodeSize)
{
    const int clear = 1 << minimumCodeSize;
    const int width = minimumCodeSize + 1;
    // The decoder adds a table entry for each pixel after the first since a clear. With a minimum
    // size of 2, codes are 3 bits wide and 2 pixels follow each clear: entry 6 is added, and the
    // next free one, 7, still fits. More pixels would make the decoder switch to wider codes than
    // `put` writes.
    const int perClear = clear - 2;
    QByteArray bytes;
    quint32 bits = 0;
    int bitCount = 0;
    // Codes fill bytes from the lowest bit up, the reverse of the bitmap packing. At most seven
    // bits wait between calls, so the 32-bit store can't overflow.
    const auto put = [&](int code) {
        bits |= quint32(code) << bitCount;
        bitCount += width;
        while (bitCount >= 8) {
            bytes.append(char(bits & 0xff));
            bits >>= 8;
            bitCount -= 8;
        }
    };
    for (qsizetype i = 0; i < pixels.size(); ++i) {
        // True for the first pixel too, so the data opens with a clear code.
        if (i % perClear == 0)
            put(clear);
        put(pixels[i]);
    }
    // The end code is the one right after the clear code.
    put(clear + 1);
    if (bitCount)
        bytes.append(char(bits & 0xff));
    QByteArray blocks;
    blocks.append(char(minimumCodeSize));
    // Each block is preceded by its length in one byte, hence at most 255 bytes; the zero byte
    // appended last is the empty block that ends the data.
    for (qsizetype at = 0; at < bytes.size(); at += 255) {
        const QByteArray block = bytes.mid(at, 255);
        blocks.append(char(block.size())).append(block);
    }
    return blocks.append('\0');
}

QList<int> gifRowOrder(int height, bool interlaced)
{
    QList<int> rows;
    if (!interlaced) {
        for (int y = 0; y < height; ++y)
            rows << y;
        return rows;
    }
    // Four passes that together visit each row once. A height of 10 gives 0 8, 4, 2 6, 1 3 5 7 9.
    for (const auto &[start, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}})
        for (int y = start; y < height; y += step)
            rows << y;
    return rows;
}

} // namespace

QByteArray interlacedPng(const QImage &image, bool grey)
{
    const QImage source = image.convertToFormat(QImage::Format_ARGB32);
    // Each pass is first column, first row, column step and row step. On an 8 x 8 block they take
    // 1, 1, 2, 4, 8, 16 and 32 pixels, 64 in all.
    constexpr std::array<std::array<int, 4>, 7> passes{{
        {0, 0, 8, 8},
        {4, 0, 8, 8},
        {0, 4, 4, 8},
        {2, 0, 4, 4},
        {0, 2, 2, 4},
        {1, 0, 2, 2},
        {0, 1, 1, 2},
    }};
    QByteArray raw;
    for (const auto &[x0, y0, dx, dy] : passes) {
        // A pass without columns must add nothing, not even filter bytes. A picture 4 pixels wide
        // has no second pass, which starts at column 4. A pass without rows needs no test, since
        // the loop below doesn't run.
        if (x0 >= source.width())
            continue;
        for (int y = y0; y < source.height(); y += dy) {
            raw.append('\0'); // no filter
            for (int x = x0; x < source.width(); x += dx) {
                const QRgb p = source.pixel(x, y);
                if (grey) {
                    raw.append(char(qGray(p)));
                } else {
                    raw.append(char(qRed(p))).append(char(qGreen(p))).append(char(qBlue(p)));
                    raw.append(char(qAlpha(p)));
                }
            }
        }
    }
    Bytes png{{}, true};
    png.raw("\x89PNG\r\n\x1a\n");
    Bytes header{{}, true};
    header.u32(quint32(source.width())).u32(quint32(source.height()));
    header.u8(8).u8(grey ? 0 : 6).u8(0).u8(0).u8(1); // depth, colour type, interlaced
    pngChunk(png, "IHDR", header.data);
    // All seven passes form one zlib stream in a single chunk.
    pngChunk(png, "IDAT", zlib(raw));
    pngChunk(png, "IEND", {});
    return png.data;
}

QByteArray bmp(const QImage &image, int bitsPerPixel, BmpHeader header, bool topDown)
{
    // Rows and palette are made before the header, which records their sizes.
    const QByteArray rows = dibRows(image, bitsPerPixel, !topDown);
    const QList<QRgb> palette = dibPalette(image, bitsPerPixel);
    Bytes dib;
    if (header == BmpHeader::Core) {
        dib.u32(12).u16(quint32(image.width())).u16(quint32(image.height())).u16(1);
        dib.u16(quint32(bitsPerPixel));
        // This header has no colour count: the palette is always full.
        for (qsizetype i = 0; i < (bitsPerPixel <= 8 ? 1 << bitsPerPixel : 0); ++i) {
            // value() gives 0, black, for entries beyond the end of the palette, so a short
            // palette is filled up. Entries here have three bytes, without the fourth that the
            // later headers use.
            const QRgb c = palette.value(i);
            dib.u8(qBlue(c)).u8(qGreen(c)).u8(qRed(c));
        }
        return bmpFile(dib.data + rows, dib.data.size());
    }
    // Compression 3 announces colour masks. 16-bit pictures always need them for 5-6-5; 32-bit
    // ones use them only with the longer headers, which have room for an alpha mask.
    const bool masks = bitsPerPixel == 16 || (bitsPerPixel == 32 && header != BmpHeader::Info);
    // A negative height marks top-down rows. The cast to unsigned keeps the bit pattern, so -16 is
    // stored as 0xfffffff0.
    const int height = topDown ? -image.height() : image.height();
    // The enum's values are the header sizes in bytes, which is how a reader tells the variants
    // apart.
    dib.u32(quint32(header)).u32(quint32(image.width())).u32(quint32(height)).u16(1);
    dib.u16(quint32(bitsPerPixel)).u32(masks ? 3 : 0).u32(quint32(rows.size()));
    dib.u32(2835).u32(2835).u32(quint32(palette.size())).u32(0);
    // Always writes four masks, 16 bytes, which the next step trims for the Info header. For V4
    // they are part of the header: 40 + 16 + 4 + 48 = 108 bytes, and the last four fields of V5
    // bring it to 124.
    if (bitsPerPixel == 16)
        dib.u32(0xf800).u32(0x07e0).u32(0x001f).u32(0);
    else
        dib.u32(0x00ff0000).u32(0x0000ff00).u32(0x000000ff).u32(0xff000000);
    if (header == BmpHeader::Info)
        dib.data.chop(masks ? 4 : 16); // the Info header keeps three masks after it, or none
    else
        dib.u32(0x73524742).raw(QByteArray(36 + 12, '\0')); // sRGB, no end points or gamma
    if (header == BmpHeader::V5)
        dib.u32(4).u32(0).u32(0).u32(0);
    for (QRgb c : palette)
        dib.u8(qBlue(c)).u8(qGreen(c)).u8(qRed(c)).u8(0);
    // At this point `dib` holds header, masks and palette, so its size is where the pixels begin.
    return bmpFile(dib.data + rows, dib.data.size());
}

QByteArray bmpRle(const QImage &image, int bitsPerPixel)
{
    const QImage source = indexed(image, bitsPerPixel);
    Bytes pixels;
    for (int r = 0; r < source.height(); ++r) {
        // Run-length coded rows are written from the bottom up, so the jump below is in the lowest
        // line of the picture.
        const int y = source.height() - 1 - r;
        int first = 0;
        if (r == 0 && source.width() > 2) {
            // The two pixels jumped over are never written, so their colour is up to the decoder.
            // The row's coding then starts at the third pixel to keep the rest in place.
            pixels.u8(0).u8(2).u8(2).u8(0); // jump two pixels to the right
            first = 2;
        }
        QList<int> row;
        for (int x = first; x < source.width(); ++x)
            row << source.pixelIndex(x, y);
        rleRow(pixels, row, bitsPerPixel);
        // The last row ends with the end-of-picture code in place of the end-of-line code.
        pixels.u8(0).u8(r + 1 == source.height() ? 1 : 0);
    }
    Bytes dib;
    // Compression 1 is the 8-bit coding and 2 the 4-bit one. The header comes after the pixels are
    // coded because it needs their length.
    dibHeader(dib, source.size(), source.height(), bitsPerPixel, bitsPerPixel == 8 ? 1 : 2,
              pixels.data.size(), source.colorTable());
    return bmpFile(dib.data + pixels.data, dib.data.size());
}

QByteArray anymap16(const QImage &image, bool colour, bool ascii)
{
    const QImage source = image.convertToFormat(QImage::Format_RGB32);
    const char magic = colour ? (ascii ? '3' : '6') : (ascii ? '2' : '5');
    QByteArray out = QByteArray("P") + magic + '\n' + QByteArray::number(source.width()) + ' '
        + QByteArray::number(source.height()) + "\n65535\n";
    // Raw samples have their high byte first. Only one of `out` and `raw` gets samples, so joining
    // them at the end suits both modes.
    Bytes raw{{}, true};
    for (int y = 0; y < source.height(); ++y) {
        for (int x = 0; x < source.width(); ++x) {
            const QRgb p = source.pixel(x, y);
            const QList<int> samples
                = colour ? QList<int>{qRed(p), qGreen(p), qBlue(p)} : QList<int>{qGray(p)};
            for (int s : samples) {
                // Times 257 stretches 255 to 65535, and taking off the column makes the low byte
                // differ from the high one: 255 in column 3 gives 65532. Dark samples can fall
                // below zero and are raised to 0 when written.
                const int value = s * 257 - x; // not only multiples of 257
                if (ascii)
                    out += QByteArray::number(std::max(value, 0)) + ' ';
                else
                    raw.u16(quint32(std::max(value, 0)));
            }
        }
        if (ascii)
            out += '\n';
    }
    return out + raw.data;
}

QByteArray commentedAnymap(const QImage &image, char magic)
{
    const QImage source = image.convertToFormat(QImage::Format_RGB32);
    const bool bits = magic == '1' || magic == '4';
    // Works on the digit's character: '1' to '3' are the written-out variants and '4' to '6' the
    // raw ones.
    const bool ascii = magic <= '3';
    QByteArray out = QByteArray("P") + magic + "\n# written for the fuzzer\n  "
        + QByteArray::number(source.width()) + "\t# wide\n" + QByteArray::number(source.height())
        + '\n';
    // Bitmaps have no maximum. The others use 200 instead of 255, so a reader has to rescale the
    // samples.
    if (!bits)
        out += "# samples up to\n200\n";
    const auto dark = [](QRgb p) {
        return qGray(p) < 128;
    };
    // Raw bitmaps pack eight pixels to a byte with a set bit for black, and each row starts on a
    // new byte.
    if (magic == '4')
        return out + bitRows(source, false, 1, dark);
    for (int y = 0; y < source.height(); ++y) {
        for (int x = 0; x < source.width(); ++x) {
            const QRgb p = source.pixel(x, y);
            QList<int> samples;
            if (bits)
                samples = {dark(p) ? 1 : 0};
            else if (magic == '2' || magic == '5')
                samples = {qGray(p) * 200 / 255};
            else
                samples = {qRed(p) * 200 / 255, qGreen(p) * 200 / 255, qBlue(p) * 200 / 255};
            for (int s : samples) {
                // Every third column, from the first, gets a tab before its space, so the gaps
                // between numbers vary.
                if (ascii)
                    out += QByteArray::number(s) + (x % 3 ? " " : "\t ");
                else
                    out.append(char(s));
            }
        }
        if (ascii)
            out += "\r\n";
    }
    return out;
}

QByteArray wideXpm(const QImage &image)
{
    const QImage source
        = image.convertToFormat(QImage::Format_ARGB32).convertToFormat(QImage::Format_Indexed8);
    const QList<QRgb> colours = source.colorTable();
    // Two letters count in base 26: 0 is "aa" and 27 is "bb". An indexed picture has at most 256
    // colours, well under the 676 pairs, so codes are unique.
    const auto code = [](qsizetype i) {
        return QByteArray(1, char('a' + i / 26)) + char('a' + i % 26);
    };
    QByteArray out
        = "/* XPM */\n/* two characters a pixel */\nstatic const char *const seed[] = {\n"
          "/* columns rows colours characters-per-pixel */\n\"";
    out += QByteArray::number(source.width()) + ' ' + QByteArray::number(source.height()) + ' '
        + QByteArray::number(colours.size()) + " 2\",\n";
    for (qsizetype i = 0; i < colours.size(); ++i) {
        const QRgb c = colours[i];
        out += '"' + code(i);
        // Tested before the choice by index, so a fully transparent colour is always written as
        // None.
        if (qAlpha(c) == 0)
            out += " s mask c None";
        else if (i % 3 == 0)
            out += QByteArray(" c #") + QByteArray::number(qRed(c) * 257, 16).rightJustified(4, '0')
                + QByteArray::number(qGreen(c) * 257, 16).rightJustified(4, '0')
                + QByteArray::number(qBlue(c) * 257, 16).rightJustified(4, '0');
        else if (i % 3 == 1)
            out += QByteArray(" m black g #808080 c #")
                + QByteArray::number(c & 0xffffff, 16).rightJustified(6, '0');
        else
            out += " c red";
        out += "\",\n";
    }
    out += "/* pixels */\n";
    for (int y = 0; y < source.height(); ++y) {
        out += '"';
        for (int x = 0; x < source.width(); ++x)
            out += code(source.pixelIndex(x, y));
        // The last row has no comma after it, as it closes the C array.
        out += y + 1 < source.height() ? "\",\n" : "\"\n";
    }
    return out + "};\n";
}

// Works in two passes: the bodies are built first because the directory in front of them needs
// their sizes and offsets. `bitsPerPixel` must have an entry for each picture, and 0 there means a
// PNG body.
QByteArray iconFile(const QList<QImage> &images, const QList<int> &bitsPerPixel, bool cursor)
{
    QList<QByteArray> bodies;
    for (qsizetype i = 0; i < images.size(); ++i) {
        const QImage &image = images[i];
        const int bits = bitsPerPixel[i];
        if (bits == 0) {
            bodies << pngCoded(image);
            continue;
        }
        const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
        const QByteArray rows = dibRows(argb, bits, true);
        // A set bit marks a transparent pixel. The rows run bottom-up and are padded to four bytes
        // like the colour rows before them.
        const QByteArray mask = bitRows(argb, true, 4, [](QRgb p) { return qAlpha(p) < 128; });
        Bytes dib;
        // The height is doubled because colour rows and mask rows count as one bitmap; the
        // directory further down holds the plain height.
        dibHeader(dib, image.size(), image.height() * 2, bits, 0, rows.size() + mask.size(),
                  dibPalette(argb, bits));
        bodies << dib.data + rows + mask;
    }
    Bytes file;
    file.u16(0).u16(cursor ? 2 : 1).u16(quint32(images.size()));
    // The first body follows the 6-byte header and 16 bytes for each picture, so two pictures
    // start at 38.
    quint32 offset = quint32(6 + 16 * images.size());
    for (qsizetype i = 0; i < images.size(); ++i) {
        const QImage &image = images[i];
        const int bits = bitsPerPixel[i];
        // The field is one byte wide, and 0 stands for 256.
        file.u8(image.width() >= 256 ? 0 : quint32(image.width()));
        file.u8(image.height() >= 256 ? 0 : quint32(image.height()));
        // The number of palette colours, 16 for 4 bits. 256 doesn't fit the byte, so 8 bits give
        // 0, as do pictures without a palette.
        file.u8(bits && bits < 8 ? 1u << bits : 0).u8(0);
        // Cursors keep the hot spot in the two fields that icons use for planes and depth: a 32 x
        // 32 cursor gets 16 and 10.
        if (cursor) // the hot spot
            file.u16(quint32(image.width() / 2)).u16(quint32(image.height() / 3));
        else
            file.u16(1).u16(quint32(bits ? bits : 32));
        file.u32(quint32(bodies[i].size())).u32(offset);
        offset += quint32(bodies[i].size());
    }
    // The order must be that of the directory, whose offsets were added up in this sequence.
    for (const QByteArray &body : bodies)
        file.raw(body);
    return file.data;
}

QByteArray icnsLegacy(const QImage &image16, const QImage &image32)
{
    const QImage argb32 = image32.convertToFormat(QImage::Format_ARGB32);
    // Icon and mask are joined in one entry, 128 bytes each for a 32 x 32 picture. Dark pixels are
    // set in the icon and opaque ones in the mask, the opposite sense of the mask in iconFile.
    const QByteArray icon = bitRows(argb32, false, 1, [](QRgb p) { return qGray(p) < 128; });
    const QByteArray mask = bitRows(argb32, false, 1, [](QRgb p) { return qAlpha(p) >= 128; });
    return icnsFile(
        {{"is32", icnsChannels(image16)}, {"s8mk", alphaPlane(image16)}, {"ICN#", icon + mask}},
        true);
}

QByteArray icnsPng(const QImage &image16, const QImage &image32)
{
    // The larger picture is stored twice, under two types.
    return icnsFile(
        {{"icp4", pngCoded(image16)}, {"icp5", pngCoded(image32)}, {"ic11", pngCoded(image32)}},
        false);
}

QByteArray icns128(const QImage &image128)
{
    // This entry type has four zero bytes in front of its channel data, which the 16 x 16 one
    // lacks.
    return icnsFile(
        {{"it32", QByteArray(4, '\0') + icnsChannels(image128)}, {"t8mk", alphaPlane(image128)}},
        true);
}

QByteArray tiff(const QImage &image, TiffCoding coding, bool tiled, bool bigEndian, bool planar,
                int pages)
{
    // Asked of the picture as given, since after the conversion to ARGB32 the answer would always
    // be yes.
    const bool alpha = image.hasAlphaChannel();
    const QImage source = image.convertToFormat(QImage::Format_ARGB32);
    const int samples = alpha ? 4 : 3;
    constexpr int tile = 16;
    constexpr int rowsPerStrip = 4;
    // Gives 0 outside the picture, which fills up the tiles at the right and lower edges.
    const auto sample = [&](int x, int y, int s) {
        if (x >= source.width() || y >= source.height())
            return char(0);
        const QRgb p = source.pixel(x, y);
        return char(s == 0 ? qRed(p) : s == 1 ? qGreen(p) : s == 2 ? qBlue(p) : qAlpha(p));
    };
    // The data units (strips or tiles; for each plane in turn when planar), uncoded.
    QList<QByteArray> units;
    // The single plane -1 means that all channels are interleaved.
    const QList<int> planes = planar ? QList<int>{0, 1, 2, 3}.mid(0, samples) : QList<int>{-1};
    for (int plane : planes) {
        const int across = tiled ? (source.width() + tile - 1) / tile : 1;
        const int down = tiled ? (source.height() + tile - 1) / tile
                               : (source.height() + rowsPerStrip - 1) / rowsPerStrip;
        for (int ty = 0; ty < down; ++ty) {
            for (int tx = 0; tx < across; ++tx) {
                QByteArray unit;
                const int x0 = tiled ? tx * tile : 0;
                const int w = tiled ? tile : source.width();
                const int y0 = ty * (tiled ? tile : rowsPerStrip);
                // Tiles always have their full size, but the last strip holds only the rows left:
                // a height of 10 gives strips of 4, 4 and 2.
                const int h = tiled ? tile : std::min(rowsPerStrip, source.height() - y0);
                for (int y = y0; y < y0 + h; ++y)
                    for (int x = x0; x < x0 + w; ++x)
                        for (int s = 0; s < samples; ++s)
                            if (plane < 0 || plane == s)
                                unit.append(sample(x, y, s));
                units << unit;
            }
        }
    }
    // Each unit is coded on its own, so a reader can decode any one of them without the others.
    // This happens once, and all pages reuse the result.
    for (QByteArray &unit : units) {
        if (coding == TiffCoding::Deflate)
            unit = zlib(unit);
        else if (coding == TiffCoding::PackBits)
            unit = runLengthCoded(unit, true);
    }

    Bytes file{{}, bigEndian};
    file.raw(bigEndian ? "MM" : "II").u16(42).u32(0);
    // Where the offset of the next directory belongs. It starts at the placeholder in the file
    // header and moves to the end of each directory, which chains the pages.
    qsizetype nextIfdAt = 4;
    constexpr quint32 shortType = 3;
    constexpr quint32 longType = 4;
    for (int page = 0; page < pages; ++page) {
        QList<quint32> offsets;
        QList<quint32> counts;
        for (const QByteArray &unit : units) {
            // Noted just before the unit is written. The count leaves out the padding byte, which
            // only keeps the next item at an even offset.
            offsets << quint32(file.data.size());
            counts << quint32(unit.size());
            file.raw(unit);
            if (file.data.size() % 2)
                file.u8(0);
        }
        struct Entry
        {
            quint32 tag;
            quint32 type;
            QList<quint32> values;
        };
        // TIFF wants a directory sorted by tag, so the entries for strips, tiles and alpha are
        // added between the others in rising order. A new tag must go in its numeric place.
        QList<Entry> entries = {
            {256, longType, {quint32(source.width())}},
            {257, longType, {quint32(source.height())}},
            {258, shortType, QList<quint32>(samples, 8)},
            {259, shortType, {quint32(coding)}},
            {262, shortType, {2}},
        };
        if (!tiled)
            entries << Entry{273, longType, offsets};
        entries << Entry{277, shortType, {quint32(samples)}};
        if (!tiled)
            entries << Entry{278, longType, {rowsPerStrip}} << Entry{279, longType, counts};
        entries << Entry{284, shortType, {planar ? 2u : 1u}};
        if (tiled) {
            entries << Entry{322, longType, {tile}} << Entry{323, longType, {tile}}
                    << Entry{324, longType, offsets} << Entry{325, longType, counts};
        }
        if (alpha)
            entries << Entry{338, shortType, {2}}; // unassociated alpha

        const qsizetype ifd = file.data.size();
        file.patch32(nextIfdAt, quint32(ifd));
        // Where values too long for their entry will go: after the 2-byte count, 12 bytes for each
        // entry and the 4-byte link. Ten entries put it 126 bytes after the start of the
        // directory.
        qsizetype extra = ifd + 2 + 12 * entries.size() + 4;
        Bytes values{{}, bigEndian};
        file.u16(quint32(entries.size()));
        for (const Entry &e : entries) {
            Bytes packed{{}, bigEndian};
            for (quint32 v : e.values)
                e.type == shortType ? packed.u16(v) : packed.u32(v);
            file.u16(e.tag).u16(e.type).u32(quint32(e.values.size()));
            // Up to four bytes sit in the entry itself, at the left end in either byte order: a
            // big-endian short 1 is 00 01 00 00. Three sample depths take six bytes and go
            // outside.
            if (packed.data.size() <= 4) {
                file.raw(packed.data.leftJustified(4, '\0'));
            } else {
                file.u32(quint32(extra + values.data.size()));
                values.raw(packed.data);
            }
        }
        // The link stays 0 after the last page, which ends the chain. The outside values must
        // follow it directly, as `extra` assumes.
        nextIfdAt = file.data.size();
        file.u32(0).raw(values.data);
    }
    return file.data;
}

QByteArray gif(const QList<QImage> &frames, bool animated, bool interlaced)
{
    // Grows to hold all frames at their offsets. `frames` must not be empty, since the first one
    // supplies the shared palette.
    QRect screen;
    for (const QImage &frame : frames)
        screen |= QRect(frame.offset(), frame.size());
    Bytes out;
    // QRect's right() and bottom() are the last pixel inside, hence the added 1 to get a size
    // counted from the origin.
    out.raw(animated ? "GIF89a" : "GIF87a").u16(quint32(screen.right() + 1));
    out.u16(quint32(screen.bottom() + 1));
    const GifPalette first = gifPalette(frames.constFirst());
    // The low three bits hold the palette's bit count less one: 8 colours need 3 bits and are
    // stored as 2.
    out.u8(0xf0 | quint32(first.bits - 1)).u8(0).u8(0);
    for (QRgb c : first.colours)
        out.u8(qRed(c)).u8(qGreen(c)).u8(qBlue(c));
    if (animated) {
        // The loop extension, with a count of 0 for endless repetition.
        out.u8(0x21).u8(0xff).u8(11).raw("NETSCAPE2.0").u8(3).u8(1).u16(0).u8(0);
        out.u8(0x21).u8(0xfe).u8(10).raw("fuzz seeds").u8(0);
    }
    for (qsizetype i = 0; i < frames.size(); ++i) {
        const QImage &frame = frames[i];
        const GifPalette palette = i == 0 ? first : gifPalette(frame);
        if (animated || palette.transparent >= 0) {
            // Cycles through 1, 2 and 3, so three frames use three ways of clearing up before the
            // next one.
            const quint32 disposal = quint32(i % 3 + 1);
            out.u8(0x21).u8(0xf9).u8(4).u8(disposal << 2 | (palette.transparent >= 0 ? 1 : 0));
            // A delay of 10 hundredths of a second. Without a transparent colour the index is
            // written as 0, and the clear flag bit before it makes readers ignore it.
            out.u16(10).u8(quint32(std::max(palette.transparent, 0))).u8(0);
        }
        // The first frame uses the palette after the file header; each later one brings its own.
        const bool local = i > 0;
        out.u8(0x2c).u16(quint32(frame.offset().x())).u16(quint32(frame.offset().y()));
        out.u16(quint32(frame.width())).u16(quint32(frame.height()));
        out.u8((local ? 0x80 | quint32(palette.bits - 1) : 0) | (interlaced ? 0x40 : 0));
        if (local)
            for (QRgb c : palette.colours)
                out.u8(qRed(c)).u8(qGreen(c)).u8(qBlue(c));
        QList<int> pixels;
        // The pixels must be coded in the order that the interlace flag above promises.
        for (int y : gifRowOrder(frame.height(), interlaced))
            for (int x = 0; x < frame.width(); ++x)
                pixels << palette.indexes.pixelIndex(x, y);
        // GIF doesn't allow a minimum code size of 1, so a two-colour frame is coded as if it had
        // four.
        out.raw(gifLzw(pixels, std::max(palette.bits, 2)));
    }
    return out.u8(0x3b).data;
}

} // namespace SeedBuilder
