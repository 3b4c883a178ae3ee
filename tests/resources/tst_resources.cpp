// SPDX-License-Identifier: MIT
#include "modal.h"
#include "testmain.h"
#include "testsystem.h"
#include "unit1.h"

#include <QFile>
#include <QIcon>
#include <QImageReader>
#include <QPainter>
#include <QRegularExpression>
#ifdef RENDER_SCALABLE_ICON
#include <QSvgRenderer>
#endif
#include <QXmlStreamReader>
#include <QtEndian>
#include <algorithm>

namespace {

const QString iconResource = QStringLiteral(":/icons/MAINICON.ico");

struct IconEntry
{
    int size = 0;
    int bitCount = 0;
    QByteArray data;
};

// The images of an icon file, as its directory lists them.
QList<IconEntry> iconEntries(const QByteArray &file)
{
    QList<IconEntry> entries;
    const auto *bytes = reinterpret_cast<const uchar *>(file.constData());
    if (file.size() < 6 || qFromLittleEndian<quint16>(bytes + 2) != 1)
        return entries;
    const int count = qFromLittleEndian<quint16>(bytes + 4);
    for (int i = 0; i < count && 6 + 16 * (i + 1) <= file.size(); ++i) {
        const uchar *entry = bytes + 6 + 16 * i;
        const quint32 length = qFromLittleEndian<quint32>(entry + 8);
        const quint32 offset = qFromLittleEndian<quint32>(entry + 12);
        if (offset + quint64(length) > quint64(file.size()))
            break;
        entries.append({entry[0] == 0 ? 256 : entry[0], qFromLittleEndian<quint16>(entry + 6),
                        file.mid(offset, length)});
    }
    return entries;
}

QList<int> sorted(QList<QSize> sizes)
{
    QList<int> sides;
    for (const QSize &size : sizes)
        sides.append(size.width());
    std::sort(sides.begin(), sides.end());
    return sides;
}

// Every image of a multi-image file, keyed by its width, premultiplied as the icon reader gives
// its bitmaps (so that equal pictures compare equal).
QMap<int, QImage> imagesIn(const QString &path)
{
    QMap<int, QImage> images;
    QImageReader reader(path);
    // Single-image formats count none.
    const int count = std::max(1, reader.imageCount());
    for (int i = 0; i < count; ++i) {
        if (i > 0 && !reader.jumpToImage(i))
            break;
        const QImage image = reader.read();
        if (!image.isNull())
            images.insert(image.width(),
                          image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
    return images;
}

const QList<int> allSizes{16, 32, 48, 64, 128, 256};
// Sizes that only desktops ask for; the application icon leaves them to scaling.
const QList<int> desktopOnlySizes{22, 24};

QString hicolorIcon(const QString &folder, const QString &extension)
{
    return QFINDTESTDATA(
        QString("../../resources/icons/hicolor/%1/apps/io.github.tulimov.DialogsLab.%2")
            .arg(folder, extension));
}

// The elements of an XML file as "component/releases/release@version" -> value, "path" -> text;
// the text of an element in another language as "path[lang]".
QMultiMap<QString, QString> xmlValues(const QString &path)
{
    QMultiMap<QString, QString> values;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return values;
    QXmlStreamReader xml(&file);
    QStringList names;
    QStringList languages;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            names.append(xml.name().toString());
            const QString here = names.join(u'/');
            for (const QXmlStreamAttribute &attribute : xml.attributes())
                values.insert(here + u'@' + attribute.qualifiedName().toString(),
                              attribute.value().toString());
            languages.append(xml.attributes().value("xml:lang").toString());
        } else if (xml.isEndElement()) {
            names.removeLast();
            languages.removeLast();
        } else if (xml.isCharacters() && !xml.isWhitespace()) {
            const QString language = languages.isEmpty() ? QString() : languages.last();
            values.insert(names.join(u'/') + (language.isEmpty() ? "" : '[' + language + ']'),
                          xml.text().toString().simplified());
        }
    }
    return xml.hasError() ? QMultiMap<QString, QString>() : values;
}

// The keys of a desktop entry's main group, "Name" and "Name[ru]" alike.
QMap<QString, QString> desktopEntry(const QString &path)
{
    QMap<QString, QString> keys;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return keys;
    bool inMainGroup = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(u'['))
            inMainGroup = line == QLatin1String("[Desktop Entry]");
        else if (const qsizetype equals = line.indexOf(u'='); inMainGroup && equals > 0)
            keys.insert(line.left(equals), line.mid(equals + 1));
    }
    return keys;
}

bool isRussian(const QString &text)
{
    static const QRegularExpression cyrillicWord(QStringLiteral("\\p{Cyrillic}{3}"));
    return text.contains(cyrillicWord);
}

bool isEnglish(const QString &text)
{
    static const QRegularExpression latinOnly(QStringLiteral("^[\\p{Latin}\\p{P}\\p{N}\\s]+$"));
    return text.contains(latinOnly) && text.contains(QRegularExpression("[a-z]{3}"));
}

// The share of a picture's pixels that each opaque colour fills.
QMap<QRgb, double> colourShares(const QImage &image)
{
    QMap<QRgb, double> shares;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    const double pixel = 1.0 / (double(argb.width()) * argb.height());
    for (int row = 0; row < argb.height(); ++row) {
        for (int column = 0; column < argb.width(); ++column) {
            if (const QRgb colour = argb.pixel(column, row); qAlpha(colour) == 255)
                shares[colour] += pixel;
        }
    }
    return shares;
}

// How far two pictures of one size differ: the share of pixels where a channel differs by more
// than edge smoothing does, and the mean difference over all channels, 0..255.
struct Difference
{
    double differingShare = 1;
    double mean = 255;
};

// Unused where the SVG module is missing (the Windows build).
[[maybe_unused]] Difference difference(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return {};
    const QImage x = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    qint64 differing = 0;
    qint64 sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        for (int column = 0; column < x.width(); ++column) {
            const QRgb p = x.pixel(column, row);
            const QRgb q = y.pixel(column, row);
            const int channels[] = {qRed(p) - qRed(q), qGreen(p) - qGreen(q), qBlue(p) - qBlue(q),
                                    qAlpha(p) - qAlpha(q)};
            int most = 0;
            for (int channel : channels) {
                most = std::max(most, std::abs(channel));
                sum += std::abs(channel);
            }
            differing += most > 64 ? 1 : 0;
        }
    }
    const double pixels = double(x.width()) * x.height();
    return {differing / pixels, sum / (4 * pixels)};
}

} // namespace

class TestResources : public QObject
{
    Q_OBJECT

private slots:
    void windowIcon();
    void iconImages_data();
    void iconImages();
    void desktopIcons_data();
    void desktopIcons();
    void desktopOnlyIcons_data();
    void desktopOnlyIcons();
    void scalableIcon_data();
    void scalableIcon();
    void metainfo();
    void bothLanguages();
};

void TestResources::windowIcon()
{
    // The application icon is the main window's too: it has none of its own.
    QCOMPARE(sorted(QApplication::windowIcon().availableSizes()), allSizes);
    TL4_5_Tulimov_Form1 *form = Modal::freshMainForm();
    QCOMPARE(sorted(form->windowIcon().availableSizes()), allSizes);
    QCOMPARE(form->windowIcon().pixmap(16).size(), QSize(16, 16));
}

void TestResources::iconImages_data()
{
    QTest::addColumn<int>("size");
    for (int size : allSizes)
        QTest::addRow("%d", size) << size;
}

void TestResources::iconImages()
{
    QFETCH(int, size);
    QFile file(iconResource);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<IconEntry> entries = iconEntries(file.readAll());
    QCOMPARE(entries.size(), 6);
    const auto entry = std::find_if(entries.cbegin(), entries.cend(),
                                    [&](const IconEntry &e) { return e.size == size; });
    QVERIFY(entry != entries.cend());
    QCOMPARE(entry->bitCount, 32);
    if (size == 256) {
        QVERIFY(entry->data.startsWith("\x89PNG\r\n\x1a\n"));
    } else {
        // A plain bitmap: its header, then colour and mask rows (twice the height).
        const auto *header = reinterpret_cast<const uchar *>(entry->data.constData());
        QVERIFY(entry->data.size() > 40);
        QCOMPARE(qFromLittleEndian<quint32>(header), 40u);
        QCOMPARE(qFromLittleEndian<qint32>(header + 4), size);
        QCOMPARE(qFromLittleEndian<qint32>(header + 8), 2 * size);
        QCOMPARE(qFromLittleEndian<quint16>(header + 14), 32);
    }

    const QImage image = imagesIn(iconResource).value(size);
    QCOMPARE(image.size(), QSize(size, size));
    QVERIFY(image.hasAlphaChannel());
    // Transparent around the pictured windows, opaque inside them.
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(image.pixel(0, size - 1)), 0);
    QCOMPARE(qAlpha(image.pixel(size / 2, size / 2)), 255);
}

void TestResources::desktopIcons_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QList<int>>("sizes");
    for (int size : allSizes)
        QTest::addRow("hicolor %d", size)
            << hicolorIcon(QString("%1x%1").arg(size), "png") << QList<int>{size};
    // The bundle icon's format has no 48 pixel entry of PNG kind.
    QTest::addRow("icns") << QFINDTESTDATA("../../resources/project1.icns")
                          << QList<int>{16, 32, 64, 128, 256};
}

void TestResources::desktopIcons()
{
    QFETCH(QString, path);
    QFETCH(QList<int>, sizes);
    QVERIFY(!path.isEmpty());
    // The same pictures as the application icon, pixel for pixel.
    const QMap<int, QImage> mainIcon = imagesIn(iconResource);
    const QMap<int, QImage> images = imagesIn(path);
    QCOMPARE(images.keys(), sizes);
    for (int size : sizes)
        QVERIFY2(images.value(size) == mainIcon.value(size), qPrintable(QString::number(size)));
}

void TestResources::desktopOnlyIcons_data()
{
    QTest::addColumn<int>("size");
    for (int size : desktopOnlySizes)
        QTest::addRow("%d", size) << size;
}

void TestResources::desktopOnlyIcons()
{
    QFETCH(int, size);
    const QString path = hicolorIcon(QString("%1x%1").arg(size), "png");
    QVERIFY(!path.isEmpty());
    QImageReader reader(path);
    QCOMPARE(reader.format(), QByteArray("png"));
    const QImage image = reader.read();
    QCOMPARE(image.size(), QSize(size, size));
    // The same design: transparent around the windows, opaque inside them, in the colours that
    // fill the smallest picture (outline, title bars, bodies, button).
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(image.pixel(0, size - 1)), 0);
    QCOMPARE(qAlpha(image.pixel(size / 2, size / 2)), 255);
    const QMap<QRgb, double> colours = colourShares(image);
    const QMap<QRgb, double> smallest = colourShares(imagesIn(iconResource).value(16));
    for (auto colour = smallest.cbegin(); colour != smallest.cend(); ++colour) {
        if (colour.value() >= 0.04)
            QVERIFY2(colours.value(colour.key()) >= 0.02,
                     qPrintable(QString::number(colour.key(), 16)));
    }
}

void TestResources::scalableIcon_data()
{
    QTest::addColumn<int>("size");
    QTest::addRow("256") << 256;
    QTest::addRow("128") << 128;
}

void TestResources::scalableIcon()
{
    // The scalable icon draws the bitmaps' design: rendered at a size the bitmaps have in full
    // detail, it differs from them only along the edges' smoothing.
#ifndef RENDER_SCALABLE_ICON
    QSKIP("Only Linux desktops show the scalable icon; this Qt has no SVG module");
#else
    QFETCH(int, size);
    QSvgRenderer svg(hicolorIcon("scalable", "svg"));
    QVERIFY(svg.isValid());
    QCOMPARE(svg.viewBox(), QRect(0, 0, 256, 256));
    QImage rendered(size, size, QImage::Format_ARGB32_Premultiplied);
    rendered.fill(Qt::transparent);
    QPainter painter(&rendered);
    svg.render(&painter);
    painter.end();
    const QImage bitmap = imagesIn(hicolorIcon(QString("%1x%1").arg(size), "png")).value(size);
    const Difference off = difference(rendered, bitmap);
    qInfo("%d pixels: %.2f %% of the pixels differ, by %.2f on average", size,
          100 * off.differingShare, off.mean);
    QVERIFY2(off.differingShare < 0.01, qPrintable(QString::number(off.differingShare)));
    QVERIFY2(off.mean < 3, qPrintable(QString::number(off.mean)));
#endif
}

void TestResources::metainfo()
{
    if (TestSystem::onWindows())
        QSKIP("the metainfo describes the program to Linux software centres: a Windows build "
              "makes none");
    const QMultiMap<QString, QString> values = xmlValues(QStringLiteral(METAINFO_FILE));
    QVERIFY(!values.isEmpty());
    QCOMPARE(values.value("component/id"), QString("io.github.tulimov.DialogsLab"));
    QCOMPARE(values.value("component/project_license"), QString("MIT"));
    QFile licence(QFINDTESTDATA("../../LICENSE"));
    QVERIFY(licence.open(QIODevice::ReadOnly));
    QVERIFY(licence.readLine().startsWith("MIT License"));
    QVERIFY(licence.readAll().contains("Copyright (c) 2026 The project1 developers"));

    // The homepage lies under the domain that the id names.
    const QString homepage = values.value("component/url");
    QCOMPARE(values.value("component/url@type"), QString("homepage"));
    QVERIFY2(homepage.startsWith("https://tulimov.github.io/"), qPrintable(homepage));
    QCOMPARE(values.value("component/developer@id"), QString("io.github.tulimov"));
    QCOMPARE(values.value("component/developer/name"), QString("The project1 developers"));
    QCOMPARE(values.value("component/developer_name"), QString("The project1 developers"));

    // One release: the version this build is.
    QCOMPARE(values.values("component/releases/release@version"),
             QStringList{QStringLiteral(PROJECT_VERSION_TEXT)});
    QVERIFY(
        QDate::fromString(values.value("component/releases/release@date"), Qt::ISODate).isValid());

    // The screenshot is the one the project keeps, published beside the homepage.
    QCOMPARE(values.value("component/screenshots/screenshot/image"),
             homepage + QStringLiteral("screenshot.png"));
    QImageReader screenshot(QFINDTESTDATA("../../docs/screenshot.png"));
    QCOMPARE(screenshot.format(), QByteArray("png"));
    QCOMPARE(screenshot.size(), Modal::freshMainForm()->size());

    QCOMPARE(values.value("component/launchable"), QString("io.github.tulimov.DialogsLab.desktop"));
    QCOMPARE(values.value("component/provides/binary"), QString("project1"));
}

void TestResources::bothLanguages()
{
    // What a software store or a menu shows, in English by default and in Russian for Russian
    // users: each text once in each language.
    if (TestSystem::onWindows())
        QSKIP("the metainfo and the desktop entry describe the program to Linux desktops: a "
              "Windows build makes neither");
    const QMultiMap<QString, QString> values = xmlValues(QStringLiteral(METAINFO_FILE));
    QVERIFY(!values.isEmpty());
    for (const QString &element :
         {u"component/name"_qs, u"component/summary"_qs, u"component/description/p"_qs,
          u"component/screenshots/screenshot/caption"_qs}) {
        const QStringList english = values.values(element);
        const QStringList russian = values.values(element + "[ru]");
        QVERIFY2(english.size() == 1 && isEnglish(english.first()), qPrintable(element));
        QVERIFY2(russian.size() == english.size() && isRussian(russian.first()),
                 qPrintable(element));
    }

    const QMap<QString, QString> entry
        = desktopEntry(QFINDTESTDATA("../../resources/io.github.tulimov.DialogsLab.desktop"));
    QVERIFY(!entry.isEmpty());
    for (const QString &key : {u"Name"_qs, u"GenericName"_qs, u"Comment"_qs, u"Keywords"_qs}) {
        QVERIFY2(isEnglish(entry.value(key)), qPrintable(key + "=" + entry.value(key)));
        QVERIFY2(isRussian(entry.value(key + "[ru]")), qPrintable(key + "[ru]"));
    }
    QVERIFY(entry.value("Keywords").endsWith(u';'));
    QVERIFY(entry.value("Keywords[ru]").endsWith(u';'));
    // A language of its own beside them would go unseen by Russian and English users alike.
    for (auto key = entry.keyBegin(); key != entry.keyEnd(); ++key)
        QVERIFY2(!key->contains(u'[') || key->endsWith("[ru]"), qPrintable(*key));
}

PLATFORM_TEST_MAIN(TestResources)
#include "tst_resources.moc"
