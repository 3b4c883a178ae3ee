// SPDX-License-Identifier: MIT
#include "fixtures.h"

#include <QBuffer>
#include <QImageWriter>
#include <QTest>
#include <QtEndian>
#include <algorithm>
#include <array>

namespace Fixture {

namespace {

void put16le(QByteArray &b, quint32 v)
{
    b.append(char(v & 0xff)).append(char((v >> 8) & 0xff));
}

void put32le(QByteArray &b, quint32 v)
{
    put16le(b, v & 0xffff);
    put16le(b, v >> 16);
}

void put16be(QByteArray &b, quint32 v)
{
    b.append(char((v >> 8) & 0xff)).append(char(v & 0xff));
}

void put32be(QByteArray &b, quint32 v)
{
    put16be(b, v >> 16);
    put16be(b, v & 0xffff);
}

// GIF image data for `indices`: every code is a literal, with a clear code before the table
// would grow, so the code width stays at three bits.
QByteArray gifImageData(const QList<int> &indices)
{
    // Two bits cover the colour indices 0 to 3; the clear code is then 4, the end code 5, and
    // codes start out three bits wide.
    constexpr int minCodeSize = 2;
    constexpr int clear = 1 << minCodeSize;
    QByteArray codes;
    quint32 bits = 0;
    int count = 0;
    // Packs codes from the lowest bit up; `count` is the number of bits still pending. The codes
    // 4, 0, 1 make 4 + (1 << 6) = 0x44 after nine bits, so byte 0x44 goes out and one zero bit
    // stays.
    auto put = [&](int code) {
        bits |= quint32(code) << count;
        count += minCodeSize + 1;
        for (; count >= 8; count -= 8, bits >>= 8)
            codes.append(char(bits & 0xff));
    };
    put(clear);
    int sinceClear = 0;
    for (int index : indices) {
        // Two literals fit between clears: the indices 0, 1, 2, 3 become the codes 4 0 1 4 2 3 5.
        // A decoder adds a table entry per code after the first, and this stops it before a fourth
        // bit is needed.
        if (sinceClear == clear - 2) {
            put(clear);
            sinceClear = 0;
        }
        put(index);
        ++sinceClear;
    }
    put(clear + 1);
    if (count > 0)
        codes.append(char(bits & 0xff));

    QByteArray data(1, char(minCodeSize));
    // GIF sub-blocks carry their length in one byte, hence at most 255 bytes each; the zero byte
    // appended last ends the chain.
    for (qsizetype at = 0; at < codes.size(); at += 255) {
        const QByteArray block = codes.mid(at, 255);
        data.append(char(block.size())).append(block);
    }
    return data.append('\0');
}

QByteArray gifWithImage(QSize screen, QRect image, const QByteArray &imageData)
{
    QByteArray b("GIF89a");
    put16le(b, screen.width());
    put16le(b, screen.height());
    // The low three bits of 0x81 hold 1, meaning 2^(1+1) = 4 table entries, so this must change
    // with the number of quarterColors.
    b.append(char(0x81)).append('\0').append('\0'); // a global table of four colours
    for (const QColor &c : quarterColors)
        b.append(char(c.red())).append(char(c.green())).append(char(c.blue()));
    b.append(',');
    put16le(b, image.x());
    put16le(b, image.y());
    put16le(b, image.width());
    put16le(b, image.height());
    b.append('\0');
    return b.append(imageData).append(';');
}

} // namespace

quint32 crc32(QByteArrayView data)
{
    quint32 crc = 0xffffffff;
    for (char c : data) {
        crc ^= quint8(c);
        // `0 - (crc & 1)` is all ones when the low bit is set and zero otherwise, so the
        // polynomial is applied without a branch.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

void pngChunk(QByteArray &png, const char *type, const QByteArray &body)
{
    put32be(png, quint32(body.size()));
    const QByteArray typed = QByteArray(type) + body;
    png.append(typed);
    put32be(png, crc32(typed));
}

// The order matters: quarters() and gif() index it as 2 for the lower half plus 1 for the right
// half. In a 40 by 30 picture, the pixel (25, 20) gets 2 + 1 = 3, yellow.
const QColor quarterColors[4]
    = {QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255), QColor(255, 255, 0)};

QImage quarters(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixelColor(x, y, quarterColors[(y >= height / 2) * 2 + (x >= width / 2)]);
    }
    return image;
}

QImage photograph(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // A fixed seed gives the same grain on every run; the multiplication below relies on unsigned
    // wrap-around.
    quint32 seed = 2027;
    const double cx = width * 0.6, cy = height * 0.4, radius = std::min(width, height) * 0.3;
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            seed = seed * 1664525 + 1013904223;
            // The top five bits give 0 to 31, so the grain runs from -16 to 15.
            const int grain = int(seed >> 27) - 16;
            const bool inDisc = (x - cx) * (x - cx) + (y - cy) * (y - cy) < radius * radius;
            // Every fifth block of columns in the bottom quarter is a bar: at width 240, ten
            // pixels wide and starting every fifty. max() avoids dividing by zero below width 24.
            const bool inBar = (x / std::max(1, width / 24)) % 5 == 0 && y > height * 3 / 4;
            const int r = inDisc ? 230 : x * 200 / width + 20;
            const int g = inBar ? 30 : y * 180 / height + 40;
            const int b = inDisc ? 60 : (x + y) * 160 / (width + height) + 60;
            line[x] = qRgb(std::clamp(r + grain, 0, 255), std::clamp(g + grain, 0, 255),
                           std::clamp(b - grain, 0, 255));
        }
    }
    return image;
}

QByteArray encoded(const QImage &image, const char *codec)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, codec);
    if (!writer.write(image))
        qFatal("Qt cannot write %s: %s", codec, qPrintable(writer.errorString()));
    return data;
}

QByteArray cursor(const QImage &image)
{
    QByteArray data = encoded(image, "cur");
    data[2] = 2; // resource type: cursor
    return data;
}

QByteArray gif(int width, int height)
{
    QList<int> indices;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            indices << (y >= height / 2) * 2 + (x >= width / 2);
    }
    return gifWithImage(QSize(width, height), QRect(0, 0, width, height), gifImageData(indices));
}

QByteArray pngClaiming(int width, int height)
{
    QByteArray png("\x89PNG\r\n\x1a\n");
    QByteArray header;
    put32be(header, width);
    put32be(header, height);
    header.append(QByteArray::fromHex("0802000000")); // 8-bit RGB
    pngChunk(png, "IHDR", header);
    pngChunk(png, "IDAT", QByteArray::fromHex("789c030000000001")); // nothing, compressed
    return png;
}

QByteArray bmpClaiming(int width, int height)
{
    QByteArray b("BM");
    // File size: 54 bytes of headers and the 16 zero bytes appended at the end, whatever size is
    // claimed.
    put32le(b, 54 + 16);
    put32le(b, 0);
    put32le(b, 54);
    put32le(b, 40);
    put32le(b, width);
    put32le(b, height);
    put16le(b, 1);
    put16le(b, 24);
    for (int i = 0; i < 6; ++i)
        put32le(b, 0);
    return b.append(16, '\0');
}

QByteArray gifClaiming(int width, int height)
{
    return gifBeyondScreen(QSize(width, height), QRect(0, 0, width, height));
}

QByteArray gifBeyondScreen(QSize screen, QRect image)
{
    // Data for four pixels only, however large `image` is.
    return gifWithImage(screen, image, gifImageData({0, 1, 2, 3}));
}

QByteArray jpegClaiming(int width, int height)
{
    QByteArray j = QByteArray::fromHex("ffd8");
    // Frame: 8-bit baseline, one component.
    j.append(QByteArray::fromHex("ffc0000b08"));
    // JPEG frames put the height before the width, each in 16 bits, so 65535 is the largest size
    // that can be claimed.
    put16be(j, height);
    put16be(j, width);
    j.append(QByteArray::fromHex("01011100"));
    // Quantisation and Huffman tables, then the start of a scan with a few bytes of it.
    j.append(QByteArray::fromHex("ffdb004300") + QByteArray(64, '\x01'));
    // Each table's length has to match its content: 0x1f = 31 is 2 length bytes, 1 table id, 16
    // counts and 12 symbols. The next table's 0xb5 = 181 has 162 symbols instead.
    j.append(QByteArray::fromHex("ffc4001f00")
             + QByteArray::fromHex("00010501010101010100000000000000")
             + QByteArray::fromHex("000102030405060708090a0b"));
    j.append(QByteArray::fromHex("ffc400b510")
             + QByteArray::fromHex("0002010303020403050504040000017d") + QByteArray(162, '\x01'));
    j.append(QByteArray::fromHex("ffda0008010100003f00"));
    return j.append(QByteArray(8, '\0'));
}

QByteArray ppmClaiming(int width, int height)
{
    return QStringLiteral("P6\n%1 %2\n255\n").arg(width).arg(height).toLatin1() + QByteArray(8, 0);
}

QByteArray tiffClaiming(int width, int height)
{
    // One uncompressed strip of 8-bit grey, of which the file holds nothing.
    const QList<std::array<quint32, 3>> entries = {
        {256, 4, quint32(width)},
        {257, 4, quint32(height)},
        {258, 3, 8},
        {259, 3, 1},
        {262, 3, 1},
        {273, 4, 0},
        {277, 3, 1},
        {278, 4, quint32(height)},
        {279, 4, quint32(width) * height},
    };
    QByteArray t("II*\0", 4);
    put32le(t, 8);
    put16le(t, quint32(entries.size()));
    // Header, entry count, twelve bytes per entry and the next-directory offset: with nine entries
    // 8 + 2 + 108 + 4 = 122.
    const quint32 dataAt = 8 + 2 + 12 * quint32(entries.size()) + 4;
    for (const auto &[tag, type, value] : entries) {
        put16le(t, tag);
        put16le(t, type);
        put32le(t, 1);
        // The strip offset depends on the number of entries, so its 0 in the list is replaced
        // here.
        const quint32 v = tag == 273 ? dataAt : value;
        // Type 3 is a 16-bit value, which fills the first half of the four-byte field; the rest is
        // padding that keeps each entry twelve bytes long.
        if (type == 3) {
            put16le(t, v);
            put16le(t, 0);
        } else {
            put32le(t, v);
        }
    }
    put32le(t, 0);
    return t.append(8, '\0');
}

QList<Sample> oneOfEachFormat()
{
    const QImage bitmap = quarters(40, 30);
    const QImage icon = quarters(32, 32);
    const QImage appleIcon = quarters(64, 64);
    // The gif entry takes its size from `bitmap`, so its 40 by 30 must stay equal to that
    // picture's.
    return {
        {"bmp", encoded(bitmap, "bmp"), bitmap.size()},
        {"xpm", encoded(bitmap, "xpm"), bitmap.size()},
        {"png", encoded(bitmap, "png"), bitmap.size()},
        {"ppm", encoded(bitmap, "ppm"), bitmap.size()},
        {"ico", encoded(icon, "ico"), icon.size()},
        {"icns", encoded(appleIcon, "icns"), appleIcon.size()},
        {"cur", cursor(icon), icon.size()},
        {"jpg", encoded(bitmap, "jpeg"), bitmap.size()},
        {"tif", encoded(bitmap, "tiff"), bitmap.size()},
        {"gif", gif(40, 30), bitmap.size()},
    };
}

} // namespace Fixture
