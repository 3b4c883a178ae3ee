// SPDX-License-Identifier: MIT
#include "filecommand.h"
#include "files.h"
#include "fixtures.h"
#include "graphics/picture.h"
#include "modal.h"
#include "testmain.h"
#include "unit1.h"

#include <QTemporaryDir>

// What the picture area shows, rendered as the window draws it.
class TestImage : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this slot before each test function and before each data row, so a row starts
    // from the form that Modal::freshMainForm gives.
    void init();
    void stretchesOverTheWholeArea_data();
    void stretchesOverTheWholeArea();
    void blendsAlphaOverTheBackground();
    void drawsNothingWhileEmpty();
    void placesPictureBySettings_data();
    void placesPictureBySettings();
    void showsTheNextPicture_data();
    void showsTheNextPicture();

private:
    // A failed check in here returns from this helper only. The calling test goes on to its own
    // checks, although the failure is already recorded.
    void load(const QString &name, const QByteArray &bytes);
    // Renders the widget into an image of its own size, so pixel (0, 0) is the area's top left
    // corner whatever the window's position.
    QImage shown() const { return m_form->Image1->grab().toImage(); }
    QColor background() const { return m_form->Image1->palette().color(QPalette::Window); }

    TL4_5_Tulimov_Form1 *m_form = nullptr;
    // One folder serves all rows; files of the same name, such as quarters.png, are simply
    // overwritten by the next row.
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
    // An empty report means that no error box came up, so the picture was accepted.
    QCOMPARE(runFileCommand(m_form->Button9, path), QString());
}

void TestImage::stretchesOverTheWholeArea_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("100x50, enlarged") << QSize(100, 50);
    QTest::newRow("2000x500, reduced and stretched") << QSize(2000, 500);
    // An odd width: the seam between the quarters cannot lie in the middle.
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
    // Whole-number halves put the seam on a pixel border of the source. For 3x2, left is 1 and sx
    // is 170.67, so the left quarters cover 170.67 of the 512 columns and the right ones 341.33.
    const int left = size.width() / 2;
    const int top = size.height() / 2;
    const QRectF regions[4] = {
        QRectF(0, 0, left * sx, top * sy),
        QRectF(left * sx, 0, 512 - left * sx, top * sy),
        QRectF(0, top * sy, left * sx, 384 - top * sy),
        QRectF(left * sx, top * sy, 512 - left * sx, 384 - top * sy),
    };
    // The last column and row are 511 and 383. A margin left by rounding would show the background
    // here, while the centres would still match.
    const QPoint corners[4] = {{0, 0}, {511, 0}, {0, 383}, {511, 383}};
    for (int q = 0; q < 4; ++q) {
        QCOMPARE(image.pixelColor(regions[q].center().toPoint()), Fixture::quarterColors[q]);
        QCOMPARE(image.pixelColor(corners[q]), Fixture::quarterColors[q]);
    }
}

void TestImage::blendsAlphaOverTheBackground()
{
    QImage translucent(20, 20, QImage::Format_ARGB32);
    translucent.fill(QColor(255, 0, 0, 128));
    load("glass.png", Fixture::encoded(translucent, "png"));
    const QColor drawn = shown().pixelColor(256, 192);
    const QColor under = background();
    // Source-over mixing for alpha 128, with weights 128 and 127 out of 255. Over a background
    // value of 240, red gives (255 * 128 + 240 * 127) / 255 = 247 and green gives 119.
    auto blend = [](int top, int bottom) {
        return (top * 128 + bottom * 127) / 255;
    };
    // The tolerance of 2 allows for rounding while the picture is scaled and blended.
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
            // The report must not be empty: without a refused load, the second pass would only
            // repeat the first.
            QVERIFY(!runFileCommand(m_form->Button9, path).isEmpty());
        }
        const QImage image = shown();
        QCOMPARE(image.size(), QSize(512, 384));
        for (const QPoint at : {QPoint(0, 0), QPoint(256, 192), QPoint(511, 383)})
            QCOMPARE(image.pixelColor(at), background());
    }
}

void TestImage::placesPictureBySettings_data()
{
    QTest::addColumn<bool>("stretch");
    QTest::addColumn<bool>("proportional");
    QTest::addColumn<bool>("center");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("placed");

    QTest::newRow("stretched") << true << false << false << QSize(100, 50) << QRect(0, 0, 512, 384);
    // The scale is the smaller of 512 / 100 and 384 / 50, that is 5.12. This gives 512 x 256, and
    // (384 - 256) / 2 leaves 64 rows above.
    QTest::newRow("stretched keeping shape, centred")
        << true << true << true << QSize(100, 50) << QRect(0, 64, 512, 256);
    // Centring leaves (512 - 100) / 2 = 206 columns and (384 - 50) / 2 = 167 rows before the
    // picture.
    QTest::newRow("own size, centred")
        << false << false << true << QSize(100, 50) << QRect(206, 167, 100, 50);
    // Without Stretch, a picture larger than the area still shrinks: 512 / 2000 = 0.256 makes 500
    // rows into 128. With Center off it stays at the top left.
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
    // The settings change after the load, so the placement has to follow them without the picture
    // being loaded again.
    image->Stretch = stretch;
    image->Proportional = proportional;
    image->Center = center;
    QCOMPARE(image->pictureRect(), placed);
    const QImage drawn = shown();
    QCOMPARE(drawn.pixelColor(placed.topLeft()), Fixture::quarterColors[0]);
    // QRect's bottomRight is the last pixel inside: (305, 216) for the picture placed at (206,
    // 167) with size 100 x 50.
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
    // This also draws the first picture before the second is loaded, so anything kept from that
    // drawing would show up below.
    QCOMPARE(shown().pixelColor(10, 10), Fixture::quarterColors[0]);
    // Of the same size, so that it is drawn at the very size of the first, in other colours.
    load("second.png", Fixture::encoded(first.mirrored(true, true), "png"));
    const QImage image = shown();
    const QRect placed = m_form->Image1->pictureRect();
    // Mirroring both ways swaps opposite quarters, so the colours of quarters 0 and 3 change
    // places.
    QCOMPARE(image.pixelColor(placed.topLeft()), Fixture::quarterColors[3]);
    QCOMPARE(image.pixelColor(placed.bottomRight()), Fixture::quarterColors[0]);
}

PLATFORM_TEST_MAIN(TestImage)
#include "tst_image.moc"
