// SPDX-License-Identifier: MIT
#include "graphics/pictureformats.h"
#include "testmain.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>

// The picture format list against the codecs Qt actually has, and the texts made from it.
class TestPictureFormats : public QObject
{
    Q_OBJECT

private slots:
    void everyFormatHasItsCodecs();
    void sideLimitsAreTheCodecs();
    void dialogFilterListsTheFormats();
    void extensionOfAName_data();
    void extensionOfAName();
};

// Checks the list against Qt in both directions: each format needs a reader, and each of its
// extensions must lead back to it.
void TestPictureFormats::everyFormatHasItsCodecs()
{
    // A missing image plugin (qt6-image-formats-plugins brings TIFF and ICNS) fails here.
    const QList<QByteArray> readers = QImageReader::supportedImageFormats();
    const QList<QByteArray> writers = QImageWriter::supportedImageFormats();
    // Adding a format means changing this count, and also the filter texts expected below and in
    // the dialog test.
    QCOMPARE(PictureFormats().size(), size_t(10));
    for (const PictureFormat &format : PictureFormats()) {
        QVERIFY2(readers.contains(format.codec),
                 qPrintable(QStringLiteral("no reader for %1").arg(format.description)));
        for (const QString &extension : format.extensionList()) {
            // Addresses are compared, so the lookup has to return the list's own entry and not a
            // copy. An extension claimed by two formats fails for one of them.
            QCOMPARE(FindPictureFormat(extension), &format);
            QCOMPARE(FindPictureFormat(extension.toUpper()), &format);
            // An equality, not an implication: a format marked as not writable also fails if Qt
            // has a writer for it. The codec is asked for by extension, since one format may write
            // its variants with different codecs.
            QVERIFY2(writers.contains(format.writerCodec(extension)) == format.canWrite,
                     qPrintable(QStringLiteral("writer for .%1").arg(extension)));
        }
    }
}

void TestPictureFormats::sideLimitsAreTheCodecs()
{
    // A picture as wide as the limit comes back from a file; one pixel more does not.
    auto roundTrips = [](const PictureFormat &format, int width) {
        // One row is enough to test a side and keeps even a very wide picture small in memory.
        QImage image(width, 1, QImage::Format_RGB32);
        image.fill(Qt::gray);
        QByteArray data;
        QBuffer out(&data);
        out.open(QIODevice::WriteOnly);
        const QByteArray codec = format.writerCodec(format.extensionList().constFirst());
        // A writer that refuses the width counts as a failed round trip, just like a reader that
        // can't return it.
        if (!QImageWriter(&out, codec).write(image))
            return false;
        QBuffer in(&data);
        in.open(QIODevice::ReadOnly);
        // A failed read gives a null image of width 0, and a width that was cut or wrapped differs
        // too, so both count as failures.
        return QImageReader(&in, format.codec).read().width() == width;
    };
    for (const PictureFormat &format : PictureFormats()) {
        // Zero means that the list states no limit; such formats are skipped, not shown to be
        // unlimited.
        if (!format.maxSide)
            continue;
        QVERIFY2(roundTrips(format, format.maxSide), qPrintable(format.description));
        QVERIFY2(!roundTrips(format, format.maxSide + 1), qPrintable(format.description));
    }
}

void TestPictureFormats::dialogFilterListsTheFormats()
{
    // The text is a run of pairs, description|patterns|, with a bar after the last pair as well.
    // The first pair joins the patterns of all formats in list order.
    const QString filter = PictureDialogFilter();
    QCOMPARE(
        filter,
        QString("Graphic (*.bmp;*.xpm;*.png;*.pbm;*.pgm;*.ppm;*.ico;*.icns;*.cur;*.jpg;*.jpeg;"
                "*.jpe;*.jfif;*.tif;*.tiff;*.gif)|*.bmp;*.xpm;*.png;*.pbm;*.pgm;*.ppm;*.ico;"
                "*.icns;*.cur;*.jpg;*.jpeg;*.jpe;*.jfif;*.tif;*.tiff;*.gif"
                "|Bitmaps (*.bmp)|*.bmp"
                "|Pixmap (*.xpm)|*.xpm"
                "|Portable Network Graphic (*.png)|*.png"
                "|Portable PixMap (*.pbm;*.pgm;*.ppm)|*.pbm;*.pgm;*.ppm"
                "|Icon (*.ico)|*.ico"
                "|Mac OS X Icon (*.icns)|*.icns"
                "|Cursor (*.cur)|*.cur"
                "|Joint Picture Expert Group (*.jpg;*.jpeg;*.jpe;*.jfif)|*.jpg;*.jpeg;*.jpe;*.jfif"
                "|Tagged Image File Format (*.tif;*.tiff)|*.tif;*.tiff"
                "|Graphics Interchange Format (*.gif)|*.gif"
                "|All files (*.*)|*.*|"));
}

// An empty extension means that the name has none, and an empty format that no entry matches.
void TestPictureFormats::extensionOfAName_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("format");

    QTest::newRow("capitals") << "/pics/PHOTO.JPG"
                              << "JPG"
                              << "Joint Picture Expert Group";
    QTest::newRow("last dot counts") << "/pics/a.png.jfif"
                                     << "jfif"
                                     << "Joint Picture Expert Group";
    QTest::newRow("dot in a folder") << "/pics.png/photo"
                                     << ""
                                     << "";
    QTest::newRow("ends in the dot") << "/pics/photo."
                                     << ""
                                     << "";
    QTest::newRow("not listed") << "/pics/notes.txt"
                                << "txt"
                                << "";
    QTest::newRow("a variant") << "/pics/grey.PGM"
                               << "PGM"
                               << "Portable PixMap";
}

void TestPictureFormats::extensionOfAName()
{
    QFETCH(QString, fileName);
    QFETCH(QString, extension);
    QFETCH(QString, format);

    // The extension keeps the case it has in the name; ignoring case is left to the lookup.
    QCOMPARE(PictureFileExtension(fileName), extension);
    // Looks up the expected extension, not the result above, so each function is tested on its
    // own.
    const PictureFormat *found = FindPictureFormat(extension);
    QCOMPARE(found ? found->description : QString(), format);
}

PLATFORM_TEST_MAIN(TestPictureFormats)
#include "tst_pictureformats.moc"
