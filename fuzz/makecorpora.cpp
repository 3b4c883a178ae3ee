// SPDX-License-Identifier: MIT
// Writes the seed corpora of the fuzz targets: makecorpora <output folder> <form description>.
// Pictures are drawn here and written with Qt's own writers, or built by hand for the variants
// Qt cannot write (see pictureseeds).

#include "pictureseeds.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <cstdio>

namespace {

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && file.write(bytes) == bytes.size();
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

    // The loading target of the format, the probing one, and the saving one, which takes the
    // format's position first. The saving target converts each picture it loads to every other
    // format: only the small seeds, so that a run of it stays quick.
    const QString save = folder("picturesave");
    constexpr qsizetype smallSeed = 512;
    for (const PictureSeed &seed : PictureSeeds()) {
        const QString name = seed.extension + u'-' + seed.name;
        ok &= !seed.bytes.isEmpty();
        ok &= writeFile(folder("pictureload_" + seed.extension) + name, seed.bytes);
        ok &= writeFile(folder("pictureload_none") + name, seed.bytes);
        if (seed.bytes.size() <= smallSeed)
            ok &= writeFile(save + name, char(seed.position) + seed.bytes);
    }
    return ok ? 0 : 1;
}
