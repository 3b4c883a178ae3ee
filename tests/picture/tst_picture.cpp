// SPDX-License-Identifier: MIT
#include "filecommand.h"
#include "files.h"
#include "fixtures.h"
#include "graphics/picture.h"
#include "graphics/pictureformats.h"
#include "messageboxwatch.h"
#include "modal.h"
#include "testmain.h"
#include "testsystem.h"
#include "unit1.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <memory>

// The open and save picture commands, run through their dialogs: which files load, what each
// failure reports, and what a save leaves on disk.
class TestPicture : public QObject
{
    Q_OBJECT

private slots:
    // A failed check in here makes Qt Test skip the test function for that row, so no test runs
    // without a usable directory.
    void init();

    // Each "_data" slot fills the rows for the slot of the same name, which then runs once per
    // row, with init() before each.
    void loadsEveryFormat_data();
    void loadsEveryFormat();
    void rejectsContent_data();
    void rejectsContent();
    void rejectsDamagedFiles_data();
    void rejectsDamagedFiles();
    void rejectsHugeClaims_data();
    void rejectsHugeClaims();
    void gifFrameOnALargerScreenLoads();
    void rejectsHugeFile();
    void loadsLargePhotograph();
    void cancelAndMissingNameChangeNothing();

    void savesExactCopies_data();
    void savesExactCopies();
    void convertsBetweenBitmapFormats_data();
    void convertsBetweenBitmapFormats();
    void convertsTheWholePicture_data();
    void convertsTheWholePicture();
    void refusesConversions_data();
    void refusesConversions();
    void saveWithoutPictureWritesNothing();
    void failedSaveKeepsOldFile();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    // Returns the text of the error box, or a null string when there was none. QCOMPARE against
    // QString() therefore means that the command reported nothing.
    QString open(const QString &name) { return runFileCommand(m_form->Button9, path(name)); }
    // The same path through Button10. The target's extension is part of the typed name, and the
    // tests below choose the format to save in through it.
    QString save(const QString &name) { return runFileCommand(m_form->Button10, path(name)); }
    // Looked up on each call through the current form, so it follows m_form when init() replaces
    // it.
    TPicture *picture() const { return m_form->Image1->Picture; }
    // Loads a small picture that the failures that follow must leave in place.
    void loadPictureBefore();
    // Relies on loadPictureBefore() having run in the same row, since that sets m_before and the
    // 7x5 size checked here.
    void verifyPictureBeforeKept();
    // Opens the row's file (name, bytes): refused with the row's message, the old picture kept.
    void verifyRefused();

    TL4_5_Tulimov_Form1 *m_form = nullptr;
    // Replaced for each row, which deletes the previous directory with its files. Tests that list
    // the directory depend on finding only their own files there.
    std::unique_ptr<QTemporaryDir> m_dir;
    // The encoded file loaded by loadPictureBefore(), kept to compare with the picture's bytes
    // after a failure.
    QByteArray m_before;
};

void TestPicture::init()
{
    m_form = Modal::freshMainForm();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestPicture::loadPictureBefore()
{
    // The size 7x5 is unlike those in the tables of damaged or refused files, so a picture that
    // was wrongly replaced is easy to tell apart.
    m_before = Fixture::encoded(Fixture::quarters(7, 5), "png");
    QVERIFY(writeFile(path("before.png"), m_before));
    QCOMPARE(open("before.png"), QString());
    QCOMPARE(picture()->Width(), 7);
}

void TestPicture::verifyPictureBeforeKept()
{
    QCOMPARE(picture()->Width(), 7);
    QCOMPARE(picture()->Height(), 5);
    // Comparing the file's bytes catches a replacement by another picture that happens to have the
    // same size.
    QCOMPARE(picture()->bytes(), m_before);
}

// QFETCH reads the current row by column name, so this works from a helper as long as the calling
// test's table has the columns name, bytes and message.
void TestPicture::verifyRefused()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);

    // The old picture has to be loaded first, or there would be nothing for the refused file to
    // displace.
    loadPictureBefore();
    QVERIFY(writeFile(path(name), bytes));
    // errorReport() builds the full text of the error box, so the whole message must match, not
    // just a part of it.
    QCOMPARE(open(name), errorReport(message));
    verifyPictureBeforeKept();
}

void TestPicture::loadsEveryFormat_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("size");

    // One row per sample, named after its extension, so a format added to the fixture is tested
    // here without further change.
    for (const Fixture::Sample &sample : Fixture::oneOfEachFormat())
        QTest::addRow("%s", qPrintable(sample.extension))
            << "picture." + sample.extension << sample.bytes << sample.size;
    const QByteArray jpeg = Fixture::encoded(Fixture::quarters(40, 30), "jpeg");
    const QByteArray png = Fixture::encoded(Fixture::quarters(40, 30), "png");
    // The same bytes as an ordinary JPEG: only the case of the extension differs.
    QTest::newRow("capital extension") << "PHOTO.JPG" << jpeg << QSize(40, 30);
    QTest::newRow("jfif") << "photo.jfif" << jpeg << QSize(40, 30);
    // Without an extension the format can come only from the content.
    QTest::newRow("png data, no extension") << "picture" << png << QSize(40, 30);
    QTest::newRow("gif data, no extension") << "anim" << Fixture::gif(9, 4) << QSize(9, 4);
    // A file with another extension of its own family loads by what it contains, unlike a PNG
    // named .bmp in rejectsContent_data().
    QTest::newRow("greymap as .pbm")
        << "grey.pbm" << Fixture::encoded(Fixture::quarters(6, 4), "pgm") << QSize(6, 4);
    QTest::newRow("cursor named .ico")
        << "pointer.ico" << Fixture::cursor(Fixture::quarters(16, 16)) << QSize(16, 16);
}

void TestPicture::loadsEveryFormat()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, size);

    QVERIFY(writeFile(path(name), bytes));
    QCOMPARE(open(name), QString());
    QCOMPARE(QSize(picture()->Width(), picture()->Height()), size);
    // The picture keeps the file's bytes unchanged, not just the decoded pixels;
    // savesExactCopies() expects to get them back.
    QCOMPARE(picture()->bytes(), bytes);
    // The quarters survive decoding (JPEG within its losses).
    const QColor topRight = picture()->image().pixelColor(size.width() * 3 / 4, size.height() / 4);
    // The sampled point is the middle of the top right quarter, (30, 7) for 40x30, where green is
    // expected. The file named .pbm is a greymap without colours and is left out.
    if (!name.endsWith(".pbm")) {
        QVERIFY2(qAbs(topRight.green() - 255) < 40 && topRight.red() < 40,
                 qPrintable(topRight.name()));
    }
}

// An extension fixes which format is expected, so valid data of another format is refused with
// that format's own message. Only names without an extension are judged by their content.
void TestPicture::rejectsContent_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");

    const QImage image = Fixture::quarters(12, 8);
    const QByteArray png = Fixture::encoded(image, "png");
    const QByteArray jpeg = Fixture::encoded(image, "jpeg");
    const QString wrong = "Wrong image format";
    QTest::newRow("jpeg as .png") << "a.png" << jpeg << wrong;
    QTest::newRow("png as .bmp") << "a.bmp" << png << wrong;
    QTest::newRow("png as .xpm") << "a.xpm" << png << wrong;
    QTest::newRow("png as .tif") << "a.tif" << png << wrong;
    QTest::newRow("png as .gif") << "a.gif" << png << wrong;
    QTest::newRow("png as .jpg") << "a.jpg" << png << "JPEG error";
    QTest::newRow("jpeg start, then noise")
        << "a.jpeg"
        << QByteArray("\xff\xd8\xff\xe0\x00\x04zz\xff\xc0\x00\x02" + QByteArray(40, 'x'))
        << "JPEG error";
    QTest::newRow("png as .ico") << "a.ico" << png << "Stream is not an Icon type";
    QTest::newRow("png as .cur") << "a.cur" << png << "Stream is not an Icon type";
    QTest::newRow("png as .icns") << "a.icns" << png << "Stream is not an ICNS type";
    QTest::newRow("png as .ppm, the codec's message")
        << "a.ppm" << png << "Unable to read image data";
    // The extension itself is unknown here, which is reported differently from a name without
    // extension whose content is not recognised.
    QTest::newRow("text as .txt") << "notes.txt" << QByteArray("hello")
                                  << "Unknown picture extension";
    // A valid icon, yet not recognised by content alone. Saving one without an extension does
    // work, as savesExactCopies_data() shows.
    QTest::newRow("icon, no extension")
        << "icon" << Fixture::encoded(Fixture::quarters(16, 16), "ico") << "Unknown picture format";
    QTest::newRow("text, no extension")
        << "README" << QByteArray("hello") << "Unknown picture format";
}

void TestPicture::rejectsContent()
{
    verifyRefused();
}

void TestPicture::rejectsDamagedFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message"); // empty: any message

    // What an empty file of each format reports; a cut one has no fixed message but JPEG's.
    const QHash<QString, QString> emptyFile = {
        {"bmp", "Wrong image format"},         {"xpm", "Wrong image format"},
        {"png", "Wrong image format"},         {"ppm", "Unable to read image data"},
        {"ico", "Stream is not an Icon type"}, {"icns", "Stream is not an ICNS type"},
        {"cur", "Stream is not an Icon type"}, {"jpg", "JPEG error"},
        {"tif", "Wrong image format"},         {"gif", "Wrong image format"},
    };
    for (const Fixture::Sample &sample : Fixture::oneOfEachFormat()) {
        const QString name = "cut." + sample.extension;
        // An empty string in the message column lets the row accept whatever error is reported.
        const QString cutMessage = sample.extension == "jpg" ? "JPEG error" : QString();
        // value() returns an empty string for an extension missing from the table, so a new format
        // would pass here with any error message until it is added.
        QTest::addRow("%s, empty", qPrintable(sample.extension))
            << name << QByteArray() << emptyFile.value(sample.extension);
        // Cuts each sample after one and after two thirds: a file of 900 bytes becomes 300 and 600
        // bytes long.
        for (int thirds : {1, 2}) {
            QTest::addRow("%s, %d/3", qPrintable(sample.extension), thirds)
                << name << sample.bytes.left(sample.bytes.size() * thirds / 3) << cutMessage;
        }
    }
    // Only the end is missing: the first image's last data block and the file's end marker.
    const QByteArray gif = Fixture::gif(40, 30);
    QTest::newRow("gif, end missing") << "end.gif" << gif.left(gif.size() - 3) << QString();
    // Each side is 2^30, so the pixel count is 2^60. That does not fit into 32 bits, and
    // arithmetic on int would overflow. The file is expected to be called damaged, not too large.
    QTest::newRow("bmp, rows beyond any file")
        << "rows.bmp" << Fixture::bmpClaiming(0x40000000, 0x40000000)
        << "The picture file is incomplete or damaged";
    QByteArray icns = Fixture::encoded(Fixture::quarters(32, 32), "icns");
    // The file header takes 8 bytes and the head of the table of contents another 8, so its first
    // entry starts at 16 with a four-byte type, followed by the length at 20.
    icns.replace(20, 4, QByteArray(4, '\0')); // an entry of no length in the table of contents
    QTest::newRow("icns, entry of no length")
        << "none.icns" << icns << "The picture file is incomplete or damaged";
    // The codec reads on past the length the header gives, to the end of the file.
    const QByteArray trailing = Fixture::encoded(Fixture::quarters(32, 32), "icns")
        + QByteArray::fromHex("69637034ff000086");
    QTest::newRow("icns, entry beyond the file's own length")
        << "beyond.icns" << trailing << "The picture file is incomplete or damaged";
    const QByteArray jpeg = Fixture::encoded(Fixture::quarters(40, 30), "jpeg");
    // A JPEG ends with a two-byte end-of-image marker. Dropping just that leaves the picture data
    // complete, and the file must still be refused.
    QTest::newRow("jpeg, end missing") << "end.jpg" << jpeg.left(jpeg.size() - 2) << "JPEG error";
}

// Does not use verifyRefused(), because rows with an empty message have no text to compare with.
void TestPicture::rejectsDamagedFiles()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);

    loadPictureBefore();
    QVERIFY(writeFile(path(name), bytes));
    const QString report = open(name);
    // Checked on its own, so that a row without a fixed message still fails when the file loads.
    QVERIFY2(!report.isEmpty(), "a damaged file loaded");
    if (!message.isEmpty())
        QCOMPARE(report, errorReport(message));
    verifyPictureBeforeKept();
}

void TestPicture::rejectsHugeClaims_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");

    const struct
    {
        const char *extension;
        // Each of these builds a file that claims the given width and height.
        QByteArray (*claiming)(int, int);
    } headers[] = {
        {"png", Fixture::pngClaiming}, {"bmp", Fixture::bmpClaiming},
        {"gif", Fixture::gifClaiming}, {"jpg", Fixture::jpegClaiming},
        {"ppm", Fixture::ppmClaiming}, {"tif", Fixture::tiffClaiming},
    };
    // Two claims per format. 16000 x 15000 is 240 megapixels, above the limit of 200. 6000 x 5000
    // is only 30, within the limit, but far more than a file of so few bytes can hold.
    for (const auto &header : headers) {
        const QString name = QStringLiteral("huge.") + header.extension;
        QTest::addRow("%s, beyond the limit", header.extension)
            << name << header.claiming(16000, 15000)
            << "The picture is too large to load: 16000 x 15000 pixels (at most 200 megapixels)";
        // Built before the row, since the expected message quotes the file's exact length.
        const QByteArray tiny = header.claiming(6000, 5000);
        QTest::addRow("%s, tiny file", header.extension)
            << name << tiny
            << QStringLiteral("The picture file is damaged: %1 bytes cannot hold a picture of "
                              "6000 x 5000 pixels")
                   .arg(tiny.size());
    }
    // Qt reports the screen's size beforehand and decodes into one that holds the image.
    QTest::newRow("gif, image beyond its screen")
        << "beyond.gif" << Fixture::gifBeyondScreen(QSize(10, 15000), QRect(15990, 0, 10, 10))
        << "The picture is too large to load: 16000 x 15000 pixels (at most 200 megapixels)";
    // The image is only 2x2, so the screen alone exceeds the limit. In the row before it was the
    // image, which ends at 15990 + 10 = 16000 on a screen 15000 high.
    QTest::newRow("gif, small image on a screen beyond the limit")
        << "screen.gif" << Fixture::gifBeyondScreen(QSize(16000, 15000), QRect(0, 0, 2, 2))
        << "The picture is too large to load: 16000 x 15000 pixels (at most 200 megapixels)";
}

void TestPicture::rejectsHugeClaims()
{
    verifyRefused();
}

void TestPicture::gifFrameOnALargerScreenLoads()
{
    // 35 bytes: a 14000 x 14000 screen of two colours holding one black pixel. The data codes one
    // pixel, the rest is background: as large as a picture may be, not a damaged one.
    const QByteArray bytes = QByteArray::fromHex("474946383961b036b036800000000000ffffff2c000000"
                                                 "00010001000002024401003b");
    // Guards the hex text above: fromHex() skips characters that are not hex digits, so a slip
    // there would otherwise go unnoticed.
    QCOMPARE(bytes.size(), 35);
    QVERIFY(writeFile(path("screen.gif"), bytes));
    QCOMPARE(open("screen.gif"), QString());
    // The size is the screen's, not that of the one-pixel image. At 196 megapixels it stays just
    // under the limit of 200 that rejectsHugeClaims_data() expects.
    QCOMPARE(QSize(picture()->Width(), picture()->Height()), QSize(14000, 14000));
    QCOMPARE(picture()->bytes(), bytes);
    QCOMPARE(picture()->image().pixelColor(0, 0), QColor(Qt::black));
}

void TestPicture::rejectsHugeFile()
{
    // A sparse file: big on paper, nothing on disk.
    QFile file(path("huge.png"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // 2^30 + 1 = 1073741825 bytes, one more than the largest size allowed. resize() sets the
    // length without writing data.
    QVERIFY(file.resize((qint64(1) << 30) + 1));
    file.close();
    QCOMPARE(open("huge.png"),
             errorReport("The file is too large to be a picture: 1073741825 bytes (at most "
                         "1073741824)"));
    // No picture was loaded before in this test, so the area must still be empty after the
    // refusal.
    QVERIFY(picture()->isEmpty());
}

void TestPicture::loadsLargePhotograph()
{
    // 100 megapixels, above Qt's own default limit for one image.
    QImage photo(10000, 10000, QImage::Format_RGB32);
    photo.fill(QColor(200, 120, 40));
    QVERIFY(writeFile(path("large.jpg"), Fixture::encoded(photo, "jpeg")));
    // Frees the 400 MB before the command decodes the file, so that the test does not hold two
    // such images at once.
    photo = QImage();
    QCOMPARE(open("large.jpg"), QString());
    QCOMPARE(picture()->Width(), 10000);
    QCOMPARE(picture()->Height(), 10000);
}

void TestPicture::cancelAndMissingNameChangeNothing()
{
    loadPictureBefore();
    cancelFileCommand(m_form->Button9);
    verifyPictureBeforeKept();
    // A name that does not exist produces no error box, so the command ends as quietly as a
    // cancelled one.
    QCOMPARE(open("not there.png"), QString());
    verifyPictureBeforeKept();
}

// Source and target belong to the same format family, or the target has no extension. In both
// cases the saved file must equal the source byte for byte, without being encoded again.
void TestPicture::savesExactCopies_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("target");

    const QImage image = Fixture::quarters(20, 10);
    const QByteArray png = Fixture::encoded(image, "png");
    const QByteArray jpeg = Fixture::encoded(image, "jpeg");
    QTest::newRow("png to png") << "a.png" << png << "b.png";
    QTest::newRow("png to no extension") << "a.png" << png << "b";
    QTest::newRow("jpg to jfif") << "a.jpg" << jpeg << "b.jfif";
    QTest::newRow("jpg to JPEG") << "a.jpg" << jpeg << "b.JPEG";
    // Portable greymap and pixmap count as one format, so the grey data is copied although the new
    // extension stands for colour.
    QTest::newRow("pgm to ppm") << "a.pgm" << Fixture::encoded(image, "pgm") << "b.ppm";
    QTest::newRow("tif to tiff") << "a.tif" << Fixture::encoded(image, "tiff") << "b.tiff";
    QTest::newRow("gif to gif") << "a.gif" << Fixture::gif(20, 10) << "b.gif";
    QTest::newRow("ico to no extension")
        << "a.ico" << Fixture::encoded(Fixture::quarters(16, 16), "ico") << "b";
    QTest::newRow("cur to cur") << "a.cur" << Fixture::cursor(Fixture::quarters(16, 16)) << "b.cur";
    QTest::newRow("icns to icns") << "a.icns" << Fixture::encoded(Fixture::quarters(32, 32), "icns")
                                  << "b.icns";
}

void TestPicture::savesExactCopies()
{
    QFETCH(QString, source);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, target);

    QVERIFY(writeFile(path(source), bytes));
    QCOMPARE(open(source), QString());
    // An existing file is replaced without a question.
    QVERIFY(writeFile(path(target), "old contents"));
    QCOMPARE(save(target), QString());
    // Comparing the whole file also shows that nothing of the old contents is left behind.
    QCOMPARE(readFile(path(target)), bytes);
}

void TestPicture::convertsBetweenBitmapFormats_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QByteArray>("codec"); // Qt's name for the saved file's format
    QTest::addColumn<QByteArray>("start"); // how the saved file must begin
    // Tells the test whether the colours must survive exactly. It is false where JPEG is involved
    // and for greymaps and bitmaps, which cannot hold the colours.
    QTest::addColumn<bool>("lossless");

    const QImage image = Fixture::quarters(40, 30);
    const QByteArray png = Fixture::encoded(image, "png");
    QTest::newRow("png to bmp") << "a.png" << png << "b.bmp" << QByteArray("bmp")
                                << QByteArray("BM") << true;
    QTest::newRow("png to jpg") << "a.png" << png << "b.jpg" << QByteArray("jpeg")
                                << QByteArray("\xff\xd8") << false;
    QTest::newRow("png to tiff") << "a.png" << png << "b.tiff" << QByteArray("tiff")
                                 << QByteArray("II*") << true;
    QTest::newRow("png to xpm") << "a.png" << png << "b.xpm" << QByteArray("xpm")
                                << QByteArray("/* XPM */") << true;
    QTest::newRow("png to ppm") << "a.png" << png << "b.ppm" << QByteArray("ppm")
                                << QByteArray("P6") << true;
    QTest::newRow("png to pgm") << "a.png" << png << "b.pgm" << QByteArray("pgm")
                                << QByteArray("P5") << false;
    QTest::newRow("png to pbm") << "a.png" << png << "b.pbm" << QByteArray("pbm")
                                << QByteArray("P4") << false;
    QTest::newRow("gif to png") << "a.gif" << Fixture::gif(40, 30) << "b.png" << QByteArray("png")
                                << QByteArray("\x89PNG") << true;
    QTest::newRow("jpg to bmp") << "a.jpg" << Fixture::encoded(image, "jpeg") << "b.bmp"
                                << QByteArray("bmp") << QByteArray("BM") << false;
}

void TestPicture::convertsBetweenBitmapFormats()
{
    QFETCH(QString, source);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, target);
    QFETCH(QByteArray, codec);
    QFETCH(QByteArray, start);
    QFETCH(bool, lossless);

    QVERIFY(writeFile(path(source), bytes));
    QCOMPARE(open(source), QString());
    QCOMPARE(save(target), QString());
    const QByteArray saved = readFile(path(target));
    // Checks the signature on the raw bytes, so a file written in another format fails here even
    // if Qt could read it.
    QVERIFY(saved.startsWith(start));
    QBuffer buffer;
    buffer.setData(saved);
    // The buffer is not opened beforehand: QImageReader opens a closed device for reading itself.
    QImageReader reader(&buffer, codec);
    const QImage image = reader.read();
    // Comes before the size check, so that a failed decoding reports the reader's reason instead
    // of a wrong size.
    QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
    QCOMPARE(image.size(), QSize(40, 30));
    if (lossless) {
        for (int quarter = 0; quarter < 4; ++quarter) {
            // One point inside each 20x15 quarter: (5, 5), (25, 5), (5, 20) and (25, 20), in the
            // order of quarterColors.
            const QPoint at(5 + 20 * (quarter % 2), 5 + 15 * (quarter / 2));
            QCOMPARE(image.pixelColor(at), Fixture::quarterColors[quarter]);
        }
    }
}

// These pictures are far larger than the 512x384 area, so a save that used the reduced image on
// show would lose most of the pixels.
void TestPicture::convertsTheWholePicture_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QByteArray>("codec"); // Qt's name for the saved file's format

    const QImage photo = Fixture::photograph(4000, 3000);
    QTest::newRow("jpg to bmp") << "big.jpg" << Fixture::encoded(photo, "jpeg") << "b.bmp"
                                << QByteArray("bmp");
    QTest::newRow("png to tiff") << "big.png" << Fixture::encoded(photo, "png") << "b.tif"
                                 << QByteArray("tiff");
    QTest::newRow("gif to png") << "big.gif" << Fixture::gif(3000, 2000) << "b.png"
                                << QByteArray("png");
}

void TestPicture::convertsTheWholePicture()
{
    QFETCH(QString, source);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, target);
    QFETCH(QByteArray, codec);

    QVERIFY(writeFile(path(source), bytes));
    QCOMPARE(open(source), QString());
    // Shown at the size of the area, converted from the whole picture, as Qt's writer writes the
    // whole decoding.
    QCOMPARE(picture()->image().size(), QSize(512, 384));
    QBuffer buffer;
    buffer.setData(bytes);
    const QImage whole = QImageReader(&buffer).read();
    // Width() and Height() give the size of the whole picture although image() holds the reduced
    // one.
    QCOMPARE(QSize(picture()->Width(), picture()->Height()), whole.size());
    QCOMPARE(save(target), QString());
    // An exact comparison with the whole decoding encoded by the fixture, so the saved file must
    // have both its pixels and the writer's same settings.
    QCOMPARE(readFile(path(target)), Fixture::encoded(whole, codec));
    // Saving needs the whole picture, but afterwards image() must again have the size of the area.
    QCOMPARE(picture()->image().size(), QSize(512, 384));
}

void TestPicture::refusesConversions_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("target");
    // Decides whether the target is there before the save. Between them the rows show that a
    // refusal neither creates a file nor touches an existing one.
    QTest::addColumn<bool>("targetExists");
    QTest::addColumn<QString>("message");

    const QByteArray png = Fixture::encoded(Fixture::quarters(16, 16), "png");
    const QByteArray ico = Fixture::encoded(Fixture::quarters(16, 16), "ico");
    // Filled in with the source's and the target's format as the message names them.
    const QString todo = "TODO: Conversion for vector or icon images of format \"%1\" to \"%2\"!";
    QTest::newRow("png to gif")
        << "a.png" << png << "b.gif" << true
        << "Cannot save the picture as \"gif\": Graphics Interchange Format pictures can be read "
           "but not written";
    QTest::newRow("ico to png") << "a.ico" << ico << "b.png" << false << todo.arg("ico", "png");
    QTest::newRow("png to ico") << "a.png" << png << "b.ico" << true << todo.arg("png", "ico");
    // Icons and cursors count as different formats here, so even this pair is refused.
    QTest::newRow("ico to cur") << "a.ico" << ico << "b.cur" << false << todo.arg("ico", "cur");
    // The message names the JPEG source by its full list of extensions and gives the target's
    // extension in lower case, although the file is called "b.ICNS".
    QTest::newRow("jpg to icns") << "a.jpg" << Fixture::encoded(Fixture::quarters(16, 16), "jpeg")
                                 << "b.ICNS" << true << todo.arg("jpg;jpeg;jpe;jfif", "icns");
    // 32768 is one more than the largest side of 32767 that the two messages below state. The
    // height of 2 keeps the picture small.
    const QByteArray wide = Fixture::encoded(Fixture::quarters(32768, 2), "png");
    QTest::newRow("too wide for xpm")
        << "wide.png" << wide << "b.xpm" << true
        << "Cannot save a picture of 32768 x 2 pixels as \"xpm\": Pixmap pictures are at most "
           "32767 pixels wide and high";
    QTest::newRow("too wide for pgm")
        << "wide.png" << wide << "b.pgm" << false
        << "Cannot save a picture of 32768 x 2 pixels as \"pgm\": Portable PixMap pictures are at "
           "most 32767 pixels wide and high";
    QTest::newRow("unknown extension")
        << "a.png" << png << "b.abc" << true << "Unknown picture extension";
}

void TestPicture::refusesConversions()
{
    QFETCH(QString, source);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, target);
    QFETCH(bool, targetExists);
    QFETCH(QString, message);

    QVERIFY(writeFile(path(source), bytes));
    QCOMPARE(open(source), QString());
    if (targetExists)
        QVERIFY(writeFile(path(target), "old contents"));
    QCOMPARE(save(target), errorReport(message));
    // Holds for both kinds of row: a missing target must stay missing and an existing one must
    // still be there.
    QCOMPARE(QFile::exists(path(target)), targetExists);
    if (targetExists)
        QCOMPARE(readFile(path(target)), QByteArray("old contents"));
}

void TestPicture::saveWithoutPictureWritesNothing()
{
    QCOMPARE(save("nothing.png"), QString());
    // The unknown extension is not reported either, unlike in refusesConversions_data(), where
    // there is a picture to save.
    QCOMPARE(save("nothing.abc"), QString());
    // Reliable because init() gave this test a directory of its own.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList());
}

void TestPicture::failedSaveKeepsOldFile()
{
    QVERIFY(writeFile(path("a.png"), Fixture::encoded(Fixture::quarters(512, 512), "png")));
    QCOMPARE(open("a.png"), QString());

    // The folder is never created, so the target cannot be opened for writing.
    const QString missingFolder = path("no such folder/b.png");
    QCOMPARE(
        runFileCommand(m_form->Button10, missingFolder),
        errorReport(
            QString("Unable to create file \"%1\"").arg(QDir::toNativeSeparators(missingFolder))));

    // A disk that fills up during the save: the bitmap (1 MB) cannot be written whole.
    QVERIFY(writeFile(path("b.bmp"), "old contents"));
    // Declared outside the block, so that the checks below run after `limit` has gone out of
    // scope.
    QString report;
    {
        // 65536 bytes, far less than the bitmap needs, so writing fails partway and not at the
        // start.
        const TestSystem::FileSizeLimit limit(64 * 1024);
        // QSKIP ends the test here; the checks on the missing folder have already run by then.
        if (!limit.held())
            QSKIP("Windows sets no limit on the size of the files a process writes");
        report = save("b.bmp");
    }
    QCOMPARE(report, errorReport("Stream write error"));
    QCOMPARE(readFile(path("b.bmp")), QByteArray("old contents"));
    // The listing also shows that the failed save left no partial or temporary file next to the
    // old one.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList({"a.png", "b.bmp"}));
}

PLATFORM_TEST_MAIN(TestPicture)
#include "tst_picture.moc"
