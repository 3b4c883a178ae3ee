// SPDX-License-Identifier: MIT
#include "fuzzsupport.h"

#include "application/application.h"

#include <QFile>
#include <QHash>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr std::size_t outcomeCount = 1 << 14;
// libFuzzer reads the counters in this section after every input and clears them before the next.
__attribute__((used, section("__libfuzzer_extra_counters"))) std::uint8_t outcomes[outcomeCount];

} // namespace

// Qt picks its platform plugin while the application object is built, so the variable is set
// before that. The statics keep argc and argv alive as long as the object, which refers to them.
void StartFuzzApplication()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static TApplication application(argc, argv);
    application.Initialize();
}

void FuzzPropertyFailed(const QString &what)
{
    std::fprintf(stderr, "property failed: %s\n", qPrintable(what));
    std::abort();
}

void WriteFuzzFile(const QString &path, QByteArrayView bytes)
{
    QFile file(path);
    // A short write counts as a failure too, so that a target does not run on part of its input.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(bytes.data(), bytes.size()) != bytes.size()) {
        FuzzPropertyFailed(QStringLiteral("fixture cannot be written: ") + path);
    }
}

QByteArray ReadFuzzFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        FuzzPropertyFailed(QStringLiteral("a saved file cannot be read: ") + path);
    return file.readAll();
}

void FuzzOutcome(QByteArrayView outcome)
{
    // The explicit seed 0 gives an outcome the same slot in each run, unlike QHash's per-process
    // seed; two outcomes may still share a slot.
    std::uint8_t &counter = outcomes[qHash(outcome, 0) % outcomeCount];
    // Stops at 255, since wrapping to 0 would read as an outcome that did not occur.
    if (counter < 255)
        ++counter;
}

void PictureOutcome(const QImage &image, QSize size)
{
    // Sizes by their number of binary digits: a codec takes other paths for a larger picture,
    // rarely for one a pixel larger.
    FuzzOutcome(QByteArray("picture ") + QByteArray::number(int(image.format())) + ' '
                + QByteArray::number(image.depth()) + ' '
                + QByteArray::number(std::bit_width(unsigned(image.colorCount()))) + ' '
                + (image.hasAlphaChannel() ? "alpha" : "opaque"));
    // Widths 512 to 1023 all give 10, and 1024 gives 11.
    FuzzOutcome(QByteArray("size ") + QByteArray::number(std::bit_width(unsigned(size.width())))
                + ' ' + QByteArray::number(std::bit_width(unsigned(size.height()))));
}

void FailureOutcome(const QString &message)
{
    QByteArray words = message.toUtf8();
    // Messages that differ only in a number share one counter: "row 12" and "row 40" both become
    // "row ".
    words.removeIf([](char c) { return c >= '0' && c <= '9'; });
    FuzzOutcome("failure " + words);
}
