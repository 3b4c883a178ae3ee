#include "fuzzsupport.h"

#include "application/application.h"

#include <QFile>

#include <cstdio>
#include <cstdlib>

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
