// SPDX-License-Identifier: MIT
// Picture loading and the picture area's repaint, each timed against a baseline in the same run:
//   open:    a picture loaded into the 512x384 picture area and painted there / a bare whole
//            QImageReader::read() of the file, and a bare read scaled to the area by its codec
//   memory:  peak memory growth of the same / of the bare whole read
//   repaint: Image1 holding that picture, after its first paint / drawing a ready 512x384 image
//   hostile: refusing a small file whose header claims 30 megapixels / a bare decode of it
// Run: bench_picture [runs]   (headless: QT_QPA_PLATFORM=offscreen is the default)

#include "controls/image.h"
#include "graphics/picture.h"
#include "graphics/picturereader.h"
#include "measure.h"
#include "sysutils/exceptions.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <unistd.h>
#include <vector>

namespace {

// A photograph stand-in: smooth gradients with grain, which compresses like one (about 2 bits a
// pixel as JPEG).
QImage photograph(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    quint32 seed = 12345;
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            seed = seed * 1664525 + 1013904223;
            const int grain = int(seed >> 26) - 32;
            line[x] = qRgb(std::clamp(x * 255 / width + grain, 0, 255),
                           std::clamp(y * 255 / height + grain, 0, 255),
                           std::clamp((x + y) * 255 / (width + height) - grain, 0, 255));
        }
    }
    return image;
}

// Encodes with the codec named, whatever the path's suffix says, and hands the path back so that a
// caller can write a file and name it in one expression. A failed write ends the program, as there
// would be nothing to time.
QString writePicture(const QString &path, const QImage &image, const char *codec)
{
    QImageWriter writer(path, codec);
    if (!writer.write(image))
        qFatal("cannot write %s: %s", qPrintable(path), qPrintable(writer.errorString()));
    return path;
}

// Shows the widget and runs the event loop until its window is exposed, for about five seconds at
// most. The result is false on a timeout, and callers stop there, because paints timed on an
// unexposed window would mean little. The window handle is tested first since it can be null until
// the native window exists.
bool shown(QWidget &widget)
{
    widget.show();
    QElapsedTimer waited;
    waited.start();
    while (!(widget.windowHandle() && widget.windowHandle()->isExposed())
           && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return widget.windowHandle() && widget.windowHandle()->isExposed();
}

// The baseline for a repaint: one unscaled draw of an image prepared beforehand, so its time holds
// no scaling or format conversion.
class ReadyImageView : public QWidget
{
public:
    QImage scaled;

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).drawImage(0, 0, scaled); }
};

// The picture area of the main window: stretched over 512 x 384 pixels, shown.
struct PictureArea
{
    PictureArea()
    {
        image.Stretch = true;
        image.resize(512, 384);
        if (!shown(image))
            qFatal("the picture area is not shown");
    }
    TImage image;
};

QImage bareRead(const QString &path, QSize scaledSize = QSize())
{
    QImageReader reader(path);
    if (scaledSize.isValid())
        reader.setScaledSize(scaledSize);
    const QImage image = reader.read();
    if (image.isNull())
        qFatal("baseline decode failed: %s", qPrintable(reader.errorString()));
    return image;
}

// From the command's load to the picture shown in the area, against bare reads of the file in
// the same run: the whole picture, and the picture scaled to the area by its codec.
void benchOpen(const char *label, const QString &path, int runs)
{
    std::vector<double> ours, whole, scaled;
    qint64 decodedBytes = 0;
    for (int run = 0; run < runs; ++run) {
        whole.push_back(timeMs([&] { decodedBytes = bareRead(path).sizeInBytes(); }));
        scaled.push_back(timeMs([&] { bareRead(path, QSize(512, 384)); }));
        PictureArea area;
        ours.push_back(timeMs([&] {
            area.image.Picture->LoadFromFile(path);
            area.image.repaint();
        }));
    }
    std::printf("open %-10s to shown %8.1f ms  whole read %8.1f ms  ratio %.3f  scaled read "
                "%8.1f ms  ratio %.3f\n",
                label, medianMs(ours), medianMs(whole), medianMs(ours) / medianMs(whole),
                medianMs(scaled), medianMs(ours) / medianMs(scaled));

    // Measured in this process: Qt scales on the threads of its pool, which a forked child lacks.
    const qint64 wholeGrowth = peakGrowthInProcess([&] { bareRead(path); });
    PictureArea area;
    const qint64 ourGrowth = peakGrowthInProcess([&] {
        area.image.Picture->LoadFromFile(path);
        area.image.repaint();
    });
    if (ourGrowth < 0 || wholeGrowth < 0) {
        std::printf("memory %-10s peak not measurable here\n", label);
        return;
    }
    std::printf("memory %-10s peak growth %7.1f MB  whole read %7.1f MB  ratio %.3f  (decoded "
                "%.1f MB, file %.1f MB)\n",
                label, double(ourGrowth) / 1e6, double(wholeGrowth) / 1e6,
                double(ourGrowth) / double(wholeGrowth), double(decodedBytes) / 1e6,
                double(QFile(path).size()) / 1e6);
}

// A conversion from the picture area: the whole picture decoded again from the kept bytes and
// written as BMP / a bare whole read of the file written by Qt's writer. Both files must agree.
void benchConvert(const char *label, const QString &path, const QString &target, int runs)
{
    PictureArea area;
    area.image.Picture->LoadFromFile(path);
    area.image.repaint();
    std::vector<double> ours, bare;
    QByteArray written;
    for (int run = 0; run < runs; ++run) {
        bare.push_back(timeMs([&] {
            written.clear();
            QBuffer buffer(&written);
            buffer.open(QIODevice::WriteOnly);
            if (!QImageWriter(&buffer, "bmp").write(bareRead(path)))
                qFatal("baseline conversion failed");
        }));
        ours.push_back(timeMs([&] { area.image.Picture->SaveToFile(target); }));
    }
    QFile saved(target);
    if (!saved.open(QIODevice::ReadOnly) || saved.readAll() != written)
        qFatal("the converted picture differs from Qt's conversion of the whole decoding");
    const QSize size = QImageReader(target).size();
    written.clear();
    std::printf("convert %-10s to BMP %8.1f ms  whole read and write %8.1f ms  ratio %.3f  (%dx%d, "
                "as Qt writes the whole decoding)\n",
                label, medianMs(ours), medianMs(bare), medianMs(ours) / medianMs(bare),
                size.width(), size.height());
}

void benchRepaint(const QString &path, int runs)
{
    constexpr int repaints = 200;
    PictureArea area;
    TImage &image = area.image;
    image.Picture->LoadFromFile(path);
    const double firstPaint = timeMs([&] { image.repaint(); });

    ReadyImageView ready;
    ready.scaled = bareRead(path)
                       .scaled(512, 384, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                       .convertToFormat(QImage::Format_RGB32);
    ready.resize(512, 384);
    if (!shown(ready))
        qFatal("the baseline view is not shown");
    ready.repaint();

    std::vector<double> ours, bare;
    for (int run = 0; run < runs; ++run) {
        bare.push_back(timeMs([&] {
            for (int i = 0; i < repaints; ++i)
                ready.repaint();
        }));
        ours.push_back(timeMs([&] {
            for (int i = 0; i < repaints; ++i)
                image.repaint();
        }));
    }
    std::printf("repaint    Image1 %8.3f ms  ready 512x384 image %8.3f ms  ratio %.3f  (aim <= 1.5)"
                "  first paint %.1f ms\n",
                medianMs(ours) / repaints, medianMs(bare) / repaints,
                medianMs(ours) / medianMs(bare), firstPaint);
}

// The first kilobyte of a 6000 x 5000 JPEG: a whole header, next to no data. Its codec would
// decode all 30 megapixels of it.
QByteArray cutJpeg()
{
    QImage photo(6000, 5000, QImage::Format_RGB32);
    photo.fill(Qt::darkCyan);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "jpeg").write(photo);
    return jpeg.left(1000);
}

// Writes the cut file, then times and measures how each side deals with it. The TPicture load is
// expected to throw an Exception, and that refusal is what gets timed.
void benchHostile(const QString &path, int runs)
{
    QFile file(path);
    const QByteArray bytes = cutJpeg();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    // Closed before the runs so that the buffered bytes are in the file when the readers open it
    // by its path.
    file.close();
    std::vector<double> ours, bare;
    for (int run = 0; run < runs; ++run) {
        // The result is dropped: whether the decoder gives up or returns a partial image, only its
        // cost counts here.
        bare.push_back(timeMs([&] { QImageReader(path).read(); }));
        ours.push_back(timeMs([&] {
            try {
                TPicture().LoadFromFile(path);
                // qFatal ends the program instead of throwing, so the catch below cannot swallow
                // it.
                qFatal("a hostile file loaded");
            } catch (const Exception &) {}
        }));
    }
    const qint64 bareGrowth = peakGrowth([&] { QImageReader(path).read(); });
    // The exception has to be caught inside the work, since one that left it would skip the
    // child's report to its parent.
    const qint64 ourGrowth = peakGrowth([&] {
        try {
            TPicture().LoadFromFile(path);
        } catch (const Exception &) {}
    });
    std::printf("hostile    %lld-byte file claiming 6000x5000: TPicture refuses in %.3f ms, peak "
                "+%.1f MB; QImageReader %.3f ms, peak +%.1f MB\n",
                static_cast<long long>(bytes.size()), medianMs(ours), double(ourGrowth) / 1e6,
                medianMs(bare), double(bareGrowth) / 1e6);
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // As the program's start-up sets it, for the bare decodes as well.
    initPictureDecoding();
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 9;

    QTemporaryDir dir;
    if (!dir.isValid())
        qFatal("no temporary folder");
    const QImage photo = photograph(6000, 4000); // 24 megapixels
    const QString jpeg = writePicture(dir.filePath("photo.jpg"), photo, "jpeg");
    const QString png = writePicture(dir.filePath("photo.png"), photo, "png");
    QImage glass = photo.convertToFormat(QImage::Format_ARGB32);
    glass.setPixelColor(0, 0, QColor(0, 0, 0, 128));
    const QString transparent = writePicture(dir.filePath("glass.png"), glass, "png");
    glass = QImage();
    const QString small = writePicture(dir.filePath("small.jpg"), photo.scaled(480, 320), "jpeg");
    const QString bmp = writePicture(dir.filePath("photo.bmp"), photo, "bmp");
    const QString large = writePicture(dir.filePath("large.jpg"), photograph(12000, 8500), "jpeg");

    benchOpen("jpeg 24 MP", jpeg, runs);
    benchOpen("jpeg 102 MP", large, runs);
    benchOpen("png 24 MP", png, runs);
    benchOpen("png alpha", transparent, runs);
    benchOpen("bmp 24 MP", bmp, runs);
    benchOpen("jpeg small", small, runs);
    benchConvert("jpeg 102 MP", large, dir.filePath("large.bmp"), std::min(runs, 3));
    benchRepaint(jpeg, runs);
    benchHostile(dir.filePath("cut.jpg"), runs);
    return 0;
}
