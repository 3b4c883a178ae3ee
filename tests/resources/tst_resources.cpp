// SPDX-License-Identifier: MIT
#include "modal.h"
#include "testmain.h"
#include "testsystem.h"
#include "unit1.h"

#include <QFile>
#include <QIcon>
#include <QImageReader>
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

// The elements of an XML file as "component/releases/release@version" -> value, "path" -> text.
QMultiMap<QString, QString> xmlValues(const QString &path)
{
    QMultiMap<QString, QString> values;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return values;
    QXmlStreamReader xml(&file);
    QStringList names;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            names.append(xml.name().toString());
            const QString here = names.join(u'/');
            for (const QXmlStreamAttribute &attribute : xml.attributes())
                values.insert(here + u'@' + attribute.name().toString(),
                              attribute.value().toString());
        } else if (xml.isEndElement()) {
            names.removeLast();
        } else if (xml.isCharacters() && !xml.isWhitespace()) {
            values.insert(names.join(u'/'), xml.text().toString().trimmed());
        }
    }
    return xml.hasError() ? QMultiMap<QString, QString>() : values;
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
    void metainfo();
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
    for (int size : allSizes) {
        QTest::addRow("hicolor %d", size)
            << QFINDTESTDATA(QString("../../resources/icons/hicolor/%1x%1/apps/"
                                     "io.github.tulimov.DialogsLab.png")
                                 .arg(size))
            << QList<int>{size};
    }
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

PLATFORM_TEST_MAIN(TestResources)
#include "tst_resources.moc"
