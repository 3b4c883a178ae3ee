// SPDX-License-Identifier: MIT
// The program's own text load, run as a process of its own under a limit on its address space:
//   loadchild SOURCE HEADROOM_BYTES
// fills the main form's text area with "earlier text", limits the address space to what the
// process uses by then plus HEADROOM_BYTES, loads SOURCE into the text area as Открыть
// текстовый файл does, and prints "loaded LENGTH" or "failed: MESSAGE", then "kept" when the
// text area still holds the earlier text. Exit code 0 when it got that far, 2 otherwise.

#include "application/application.h"
#include "sysutils/exceptions.h"
#include "unit1.h"

#include <QFile>
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

namespace {

void say(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// The process's address space, in bytes.
qint64 addressSpace()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    return statm.readAll().split(' ').value(0).toLongLong() * sysconf(_SC_PAGESIZE);
}

} // namespace

int main(int argc, char *argv[])
{
    TApplication application(argc, argv);
    if (argc != 3) {
        say(QStringLiteral("usage: loadchild SOURCE HEADROOM_BYTES"));
        return 2;
    }
    const QString source = QString::fromLocal8Bit(argv[1]);
    const qint64 headroom = QByteArray(argv[2]).toLongLong();
    const QString earlier = QStringLiteral("earlier text\r\nкак было");

    try {
        Application->Initialize();
        Application->CreateForm(L4_5_Tulimov_Form1);
        L4_5_Tulimov_Form1->Memo1->Lines->SetText(earlier);
    } catch (const Exception &e) {
        say(QStringLiteral("cannot start: ") + e.Message);
        return 2;
    }
    const qint64 used = addressSpace();
    const rlimit limit{rlim_t(used + headroom), rlim_t(used + headroom)};
    if (used < 0 || setrlimit(RLIMIT_AS, &limit) != 0) {
        say(QStringLiteral("cannot limit the address space"));
        return 2;
    }

    TMemoLines *lines = L4_5_Tulimov_Form1->Memo1->Lines;
    try {
        lines->LoadFromFile(source);
        say(QStringLiteral("loaded %1").arg(lines->Text().size()));
    } catch (const Exception &e) {
        say(QStringLiteral("failed: ") + e.Message);
    }
    if (lines->Text() == earlier)
        say(QStringLiteral("kept"));
    return 0;
}
