// SPDX-License-Identifier: MIT
#include "filecommand.h"
#include "files.h"
#include "fixtures.h"
#include "graphics/picture.h"
#include "modal.h"
#include "testmain.h"
#include "unit1.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>

// What the picture area shows, rendered as the window draws it.
class TestImage : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and again for each data row, so m_form is set
    // anew for every row.
    void init();
    // Qt Test pairs a slot with its "_data" slot by name: the first fills a table and the second
    // runs once per row. Renaming one without the other breaks the pair.
    void stretchesOverTheWholeArea_data();
    void stretchesOverTheWholeArea();
    void drawsAsTheWholePictureScaled_data();
    void drawsAsTheWholePictureScaled();
    void blendsAlphaOverTheBackground();
    void drawsNothingWhileEmpty();
    void placesPictureBySettings_data();
    void placesPictureBySettings();
    void showsTheNextPicture_data();
    void showsTheNextPicture();

private:
    // Writes `bytes` under `name` and opens the file through Button9, expecting no error box. A
    // failed check returns from this helper only, so the calling test runs on, already marked as
    // failed.
    void load(const QString &name, const QByteArray &bytes);
    QImage shown() const { return m_form->Image1->grab().toImage(); }
    // Read from the widget's palette rather than fixed in the test, since the colour depends on
    // the style and platform.
    QColor background() const { return m_form->Image1->palette().color(QPalette::Window); }

    TL4_5_Tulimov_Form1 *m_form = nullptr;
    // Shared by all rows of the run, unlike m_form, so rows that use the same name, such as
    // "a.jpg", write to the same path.
    QTemporaryDir m_dir;
};

void TestImage::init()
{
    m_form = Modal::freshMainForm();
}

void TestImage::load(const QString &name, const QByteArray &bytes)
{
    const QString path = m_dir.filePath(name);
    QVERIFY(writeFile(path, bytes));
    QCOMPARE(runFileCommand(m_form->Button9, path), QString());
}

// The sizes cover enlarging, reducing and no scaling. 100x50 grows by 5.12 across and 7.68 down,
// while 2000x500 shrinks to 0.256 and 0.768, so the shape is not kept in either row.
void TestImage::stretchesOverTheWholeArea_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("100x50, enlarged") << QSize(100, 50);
    QTest::newRow("2000x500, reduced and stretched") << QSize(2000, 500);
    // An odd width, so the halves are unequal: the left quarters are one column wide and the right
    // ones two, which puts the border at 170.67 instead of 256.
    QTest::newRow("3x2, tiny") << QSize(3, 2);
    QTest::newRow("same size") << QSize(512, 384);
}

void TestImage::stretchesOverTheWholeArea()
{
    QFETCH(QSize, size);

    load("quarters.png", Fixture::encoded(Fixture::quarters(size.width(), size.height()), "png"));
    const QImage image = shown();
    QCOMPARE(image.size(), QSize(512, 384));
    // Each quarter of the picture covers its share of the area, also at the area's corners.
    const double sx = 512.0 / size.width();
    const double sy = 384.0 / size.height();
    // Integer division gives the middle column or row of an odd size to the right or bottom
    // quarters: a width of 3 yields left = 1.
    const int left = size.width() / 2;
    const int top = size.height() / 2;
    // Listed as top left, top right, bottom left, bottom right, the order in which the loop below
    // indexes quarterColors. For 100x50 the borders fall at 50 * 5.12 = 256 and 25 * 7.68 = 192.
    const QRectF regions[4] = {
        QRectF(0, 0, left * sx, top * sy),
        QRectF(left * sx, 0, 512 - left * sx, top * sy),
        QRectF(0, top * sy, left * sx, 384 - top * sy),
        QRectF(left * sx, top * sy, 512 - left * sx, 384 - top * sy),
    };
    const QPoint corners[4] = {{0, 0}, {511, 0}, {0, 383}, {511, 383}};
    for (int q = 0; q < 4; ++q) {
        // The centre lies away from the borders, where smooth scaling may mix neighbouring
        // colours, so an exact comparison holds.
        QCOMPARE(image.pixelColor(regions[q].center().toPoint()), Fixture::quarterColors[q]);
        // The outermost pixels show that the picture reaches the edge without the background
        // blending in.
        QCOMPARE(image.pixelColor(corners[q]), Fixture::quarterColors[q]);
    }
}

namespace {

// The picture area drawn from the whole decoding of `bytes`, smoothly scaled to the area and
// blended over `background`. Pictures with a palette or two colours are reduced in colour: left to
// Qt, they would be put back into a palette of its making (a two-colour one into black and white).
QImage drawnWhole(const QByteArray &bytes, QColor background)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImage whole = QImageReader(&buffer).read();
    // One side beyond the area is enough: 2000x300 counts as reduced although its height grows
    // from 300 to 384.
    const bool reduced = whole.width() > 512 || whole.height() > 384;
    // A depth of up to 8 bits takes in palette and two-colour images. Format_Grayscale8 has that
    // depth too but no palette, so it is scaled as it is.
    if (reduced && whole.depth() <= 8 && whole.format() != QImage::Format_Grayscale8)
        whole = whole.convertToFormat(whole.hasAlphaChannel() ? QImage::Format_ARGB32
                                                              : QImage::Format_RGB32);
    // A picture already of the area's size skips scaling, so its pixels reach the blending step
    // unchanged.
    const QImage scaled = whole.size() == QSize(512, 384)
        ? whole
        : whole.scaled(512, 384, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage area(512, 384, QImage::Format_RGB32);
    area.fill(background);
    // The painter is a temporary that ends with this statement, so it no longer paints on `area`
    // when the image is returned.
    QPainter(&area).drawImage(0, 0,
                              scaled.convertToFormat(scaled.hasAlphaChannel()
                                                         ? QImage::Format_ARGB32_Premultiplied
                                                         : QImage::Format_RGB32));
    return area;
}

// The mean difference of two pictures of one size, per colour channel, in steps of 1/255.
double meanDifference(const QImage &a, const QImage &b)
{
    // Adds up absolute differences, so that deviations in opposite directions do not cancel out.
    qint64 sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            // Reads `b` at the coordinates of `a`, so the caller must have checked that both have
            // the same size.
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum += qAbs(qRed(p) - qRed(q)) + qAbs(qGreen(p) - qGreen(q))
                + qAbs(qBlue(p) - qBlue(q));
        }
    }
    // A picture that is off by 3 in red alone at every pixel gives 3 / 3 = 1.0.
    return double(sum) / (3.0 * a.width() * a.height());
}

// Gives the picture an alpha that rises from left to right. At a width of 1500, column 0 gets 0,
// column 750 gets 127 and the last column 254, so no column is fully opaque.
QImage translucent(QImage image)
{
    image = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        // The cast to QRgb relies on the conversion to ARGB32 above, which makes each pixel one
        // 32-bit value.
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = (line[x] & 0xffffff) | (quint32((x * 255 / image.width()) & 0xff) << 24);
    }
    return image;
}

// Reduces the picture to a made-up palette of `colours` entries. At least 2 are needed, as the
// ramps divide by colours - 1. Two colours give (0, 0, 255) and (255, 97, 0), neither black nor
// white, so a palette replaced by black and white would show up.
QImage withPalette(const QImage &image, int colours)
{
    QList<QRgb> palette;
    for (int i = 0; i < colours; ++i)
        palette << qRgb(i * 255 / (colours - 1), (i * 97) % 256, 255 - i * 255 / (colours - 1));
    // Two colours are stored at one bit per pixel, more at eight. Threshold dithering picks the
    // nearest palette entry without spreading the error to neighbouring pixels.
    return image.convertToFormat(colours == 2 ? QImage::Format_Mono : QImage::Format_Indexed8,
                                 palette, Qt::ThresholdDither);
}

} // namespace

// Rows with a tolerance of 0 must match the reference pixel for pixel; the others may deviate by
// `smoothing` on average.
void TestImage::drawsAsTheWholePictureScaled_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<double>("tolerance"); // mean difference allowed; 0: none at all

    // Within what two ways of smooth scaling differ: averaging in the transform, or as rows are
    // read, against averaging the whole decoding.
    const double smoothing = 1.5;
    const QImage photo = Fixture::photograph(2400, 1800);
    // A quarter leaves 600x450, still no smaller than the area, whereas an eighth would leave
    // 300x225.
    QTest::newRow("jpeg 2400x1800, a quarter in the transform")
        << "a.jpg" << Fixture::encoded(photo, "jpeg") << smoothing;
    // Half leaves 650x450; a quarter, 325x225, would be too small for the area.
    QTest::newRow("jpeg 1300x900, half in the transform")
        << "a.jpg" << Fixture::encoded(Fixture::photograph(1300, 900), "jpeg") << smoothing;
    QTest::newRow("jpeg 2000x300, enlarged in height")
        << "a.jpg" << Fixture::encoded(Fixture::photograph(2000, 300), "jpeg") << smoothing;
    QTest::newRow("jpeg 1600x1200, grey")
        << "a.jpg"
        << Fixture::encoded(photo.scaled(1600, 1200).convertToFormat(QImage::Format_Grayscale8),
                            "jpeg")
        << smoothing;
    QTest::newRow("png 1500x1100, rows averaged as read")
        << "a.png" << Fixture::encoded(Fixture::photograph(1500, 1100), "png") << smoothing;
    QTest::newRow("png 1500x1100, transparent")
        << "a.png" << Fixture::encoded(translucent(Fixture::photograph(1500, 1100)), "png") << 0.0;
    QTest::newRow("png 1200x900, palette")
        << "a.png" << Fixture::encoded(withPalette(Fixture::photograph(1200, 900), 64), "png")
        << 0.0;
    QTest::newRow("gif 1100x1000, palette") << "a.gif" << Fixture::gif(1100, 1000) << 0.0;
    QTest::newRow("bmp 1000x800") << "a.bmp" << Fixture::encoded(photo.scaled(1000, 800), "bmp")
                                  << 0.0;
    QTest::newRow("bmp 2000x1600, two colours")
        << "a.bmp" << Fixture::encoded(withPalette(Fixture::quarters(2000, 1600), 2), "bmp")
        << smoothing;
    QTest::newRow("tiff 900x700") << "a.tif" << Fixture::encoded(photo.scaled(900, 700), "tiff")
                                  << 0.0;
    // No larger than the area: drawn from the whole decoding, as it always was.
    QTest::newRow("jpeg 300x200") << "a.jpg"
                                  << Fixture::encoded(Fixture::photograph(300, 200), "jpeg") << 0.0;
    QTest::newRow("png 512x384, transparent")
        << "a.png" << Fixture::encoded(translucent(Fixture::photograph(512, 384)), "png") << 0.0;
    // The height equals the area's and the width is below it, so drawnWhole() does not treat this
    // as reduced and scales the palette image directly.
    QTest::newRow("png 480x384, palette")
        << "a.png" << Fixture::encoded(withPalette(Fixture::photograph(480, 384), 16), "png")
        << 0.0;
}

void TestImage::drawsAsTheWholePictureScaled()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(double, tolerance);

    load(name, bytes);
    // Brought to the format drawnWhole() returns, so that the exact comparison is between images
    // of one format.
    const QImage drawn = shown().convertToFormat(QImage::Format_RGB32);
    const QImage expected = drawnWhole(bytes, background());
    // Must come before meanDifference(), which assumes equal sizes.
    QCOMPARE(drawn.size(), expected.size());
    const double difference = meanDifference(drawn, expected);
    if (tolerance == 0)
        QVERIFY2(drawn == expected, qPrintable(QString("mean difference %1").arg(difference)));
    else
        QVERIFY2(difference <= tolerance,
                 qPrintable(QString("mean difference %1").arg(difference)));
}

void TestImage::blendsAlphaOverTheBackground()
{
    QImage translucent(20, 20, QImage::Format_ARGB32);
    translucent.fill(QColor(255, 0, 0, 128));
    load("glass.png", Fixture::encoded(translucent, "png"));
    const QColor drawn = shown().pixelColor(256, 192);
    const QColor under = background();
    // Source-over blending at alpha 128. Over a background channel of 240, red gives (255 * 128 +
    // 240 * 127) / 255 = 247 and green (0 + 240 * 127) / 255 = 119.
    auto blend = [](int top, int bottom) {
        return (top * 128 + bottom * 127) / 255;
    };
    // Two steps of leeway cover the rounding of premultiplied alpha and of the integer division in
    // blend().
    QVERIFY(qAbs(drawn.red() - blend(255, under.red())) <= 2);
    QVERIFY(qAbs(drawn.green() - blend(0, under.green())) <= 2);
    QVERIFY(qAbs(drawn.blue() - blend(0, under.blue())) <= 2);
}

void TestImage::drawsNothingWhileEmpty()
{
    // Nothing loaded yet, then a failed load: the area shows the window background throughout.
    for (bool afterFailure : {false, true}) {
        if (afterFailure) {
            const QString path = m_dir.filePath("bad.png");
            QVERIFY(writeFile(path, "not a picture"));
            // The error box proves that the load really failed; without this check the second pass
            // could test the same state as the first.
            QVERIFY(!runFileCommand(m_form->Button9, path).isEmpty());
        }
        const QImage image = shown();
        QCOMPARE(image.size(), QSize(512, 384));
        for (const QPoint at : {QPoint(0, 0), QPoint(256, 192), QPoint(511, 383)})
            QCOMPARE(image.pixelColor(at), background());
    }
}

// The expected places follow from the 512x384 area. Keeping the shape of 100x50 takes the smaller
// factor, 5.12, giving 512x256 with (384 - 256) / 2 = 64 above. At its own size it is centred at
// (512 - 100) / 2 = 206 and (384 - 50) / 2 = 167. 2000x500 shrinks by 0.256 to 512x128 and stays
// at the top left.
void TestImage::placesPictureBySettings_data()
{
    QTest::addColumn<bool>("stretch");
    QTest::addColumn<bool>("proportional");
    QTest::addColumn<bool>("center");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("placed");

    QTest::newRow("stretched") << true << false << false << QSize(100, 50) << QRect(0, 0, 512, 384);
    QTest::newRow("stretched keeping shape, centred")
        << true << true << true << QSize(100, 50) << QRect(0, 64, 512, 256);
    QTest::newRow("own size, centred")
        << false << false << true << QSize(100, 50) << QRect(206, 167, 100, 50);
    QTest::newRow("too large, reduced keeping shape")
        << false << true << false << QSize(2000, 500) << QRect(0, 0, 512, 128);
}

void TestImage::placesPictureBySettings()
{
    QFETCH(bool, stretch);
    QFETCH(bool, proportional);
    QFETCH(bool, center);
    QFETCH(QSize, size);
    QFETCH(QRect, placed);

    load("p.png", Fixture::encoded(Fixture::quarters(size.width(), size.height()), "png"));
    TImage *image = m_form->Image1;
    // Set after the load, so the new settings must take effect on a picture that is already there.
    image->Stretch = stretch;
    image->Proportional = proportional;
    image->Center = center;
    QCOMPARE(image->pictureRect(), placed);
    const QImage drawn = shown();
    // Checks the drawing against pictureRect(): the first and last pixel inside the rectangle must
    // show the first and last quarter. QRect::bottomRight() is the last pixel inside, (511, 383)
    // for the full area.
    QCOMPARE(drawn.pixelColor(placed.topLeft()), Fixture::quarterColors[0]);
    QCOMPARE(drawn.pixelColor(placed.bottomRight()), Fixture::quarterColors[3]);
}

void TestImage::showsTheNextPicture_data()
{
    QTest::addColumn<bool>("stretch");
    QTest::newRow("stretched") << true;
    QTest::newRow("own size") << false;
}

void TestImage::showsTheNextPicture()
{
    QFETCH(bool, stretch);

    m_form->Image1->Stretch = stretch;
    const QImage first = Fixture::quarters(100, 50);
    load("first.png", Fixture::encoded(first, "png"));
    // Besides checking the colour, this draws the first picture once, so that a scaled copy kept
    // from it would show up after the second load.
    QCOMPARE(shown().pixelColor(10, 10), Fixture::quarterColors[0]);
    // Of the same size, so that it is drawn at the very size of the first, in other colours.
    load("second.png", Fixture::encoded(first.mirrored(true, true), "png"));
    const QImage image = shown();
    const QRect placed = m_form->Image1->pictureRect();
    // Mirroring both ways swaps opposite quarters, so the colours of the first and last change
    // places.
    QCOMPARE(image.pixelColor(placed.topLeft()), Fixture::quarterColors[3]);
    QCOMPARE(image.pixelColor(placed.bottomRight()), Fixture::quarterColors[0]);
}

PLATFORM_TEST_MAIN(TestImage)
#include "tst_image.moc"
