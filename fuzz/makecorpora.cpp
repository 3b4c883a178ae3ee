// Writes the seed corpora of the fuzz targets: makecorpora <output folder> <form description>.
// Pictures are drawn here and written with Qt's own writers; the GIF is built by hand, since Qt
// has no GIF writer.

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <cstdio>

namespace {

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && file.write(bytes) == bytes.size();
}

QImage drawing(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.fillRect(0, 0, width / 2, height, QColor(200, 30, 30));
    painter.fillRect(width / 2, 0, width - width / 2, height / 2, QColor(30, 30, 200, 128));
    return image;
}

QByteArray encoded(const QImage &image, const QByteArray &codec, const QByteArray &subType = {})
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, codec);
    if (!subType.isEmpty())
        writer.setSubType(subType);
    QImage source = image;
    if (codec == "pbm")
        source = image.convertToFormat(QImage::Format_Mono);
    else if (codec == "pgm")
        source = image.convertToFormat(QImage::Format_Grayscale8);
    if (!writer.write(source))
        std::fprintf(stderr, "no %s writer: %s\n", codec.constData(),
                     qPrintable(writer.errorString()));
    return bytes;
}

// A 1 x 1 GIF89a with a two-colour palette and a transparent pixel.
QByteArray gif()
{
    return QByteArray::fromHex("47494638396101000100800000ffffff00000021f904010000000"
                               "02c00000000010001000002024401003b");
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: makecorpora <folder> <form description>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    const auto folder = [&](const QString &name) {
        out.mkpath(name);
        return out.filePath(name) + u'/';
    };
    bool ok = true;

    QFile description(QString::fromLocal8Bit(argv[2]));
    ok &= description.open(QIODevice::ReadOnly)
        && writeFile(folder("formreader") + "unit1.json", description.readAll());

    const QString text = folder("textfile");
    ok &= writeFile(text + "crlf", "one\r\ntwo\r\n\r\nthree");
    ok &= writeFile(text + "mixed", "lf\ncr\rcrlf\r\nlfcr\n\r");
    ok &= writeFile(text + "cyrillic", QStringLiteral("Работа с диалогами\r\n").toUtf8());
    ok &= writeFile(text + "bom", "\xEF\xBB\xBFmark");
    ok &= writeFile(text + "invalid", "a\xC0\xFF\xE2\x82z\xF0\x9F\x98");
    ok &= writeFile(text + "separators", QByteArrayLiteral("a\u2028b\u2029c\0d"));
    ok &= writeFile(text + "long", QByteArray(20000, 'x'));

    const QImage small = drawing(7, 5);
    const QImage icon = drawing(16, 16);
    // codec, extension, picture format position in the picture format list
    const struct
    {
        const char *codec;
        const char *extension;
        int position;
        const QImage &image;
    } seeds[] = {
        {"bmp", "bmp", 0, small}, {"xpm", "xpm", 1, small},  {"png", "png", 2, small},
        {"pbm", "pbm", 3, small}, {"pgm", "pbm", 3, small},  {"ppm", "pbm", 3, small},
        {"ico", "ico", 4, icon},  {"icns", "icns", 5, icon}, {"cur", "cur", 6, icon},
        {"jpg", "jpg", 7, small}, {"tif", "tif", 8, small},
    };
    const QString save = folder("picturesave");
    for (const auto &seed : seeds) {
        const QByteArray bytes = encoded(seed.image, seed.codec);
        ok &= !bytes.isEmpty();
        const QString name = QString::fromLatin1(seed.codec);
        ok &= writeFile(folder(QStringLiteral("pictureload_") + seed.extension) + name, bytes);
        ok &= writeFile(folder("pictureload_none") + name, bytes);
        ok &= writeFile(save + name, char(seed.position) + bytes);
    }
    ok &= writeFile(folder("pictureload_gif") + "gif", gif());
    ok &= writeFile(folder("pictureload_none") + "gif", gif());
    ok &= writeFile(save + "gif", char(9) + gif());
    return ok ? 0 : 1;
}
