// SPDX-License-Identifier: MIT
// The program's own text load, run as a process of its own under a limit on its address space:
//   loadchild SOURCE HEADROOM_BYTES
// fills the main form's text area with "earlier text", limits the address space to what the
// process uses by then plus HEADROOM_BYTES, loads SOURCE into the text area as Открыть
// текстовый файл does, and prints "loaded LENGTH" or "failed: MESSAGE", then "kept" when the
// text area still holds the earlier text. Exit code 0 when it got that far, 2 otherwise.
//   loadchild SOURCE HEADROOM_BYTES undo
// loads SOURCE first, then limits the address space, then selects the whole text, deletes it,
// undoes that, redoes it and undoes it again, printing "LENGTH" after each step or "failed:
// MESSAGE" and what is left: the undo history must keep what was deleted without a copy.
//   loadchild SOURCE HEADROOM_BYTES picture
// loads the picture named in LOADCHILD_EARLIER into the picture area, limits the address space,
// loads SOURCE into the picture area as Открыть изображение does, and prints "loaded WIDTH" or
// "failed: MESSAGE", then "kept" when the picture area still holds the earlier picture. With
// LOADCHILD_SAVE_AS naming a file, a loaded picture is then saved under that name, still under
// the limit, with "saved" or "failed: MESSAGE" and "holds WIDTH" after it.

#include "application/application.h"
#include "graphics/picture.h"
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

bool limitAddressSpace(qint64 headroom)
{
    const qint64 used = addressSpace();
    const rlimit limit{rlim_t(used + headroom), rlim_t(used + headroom)};
    if (used < 0 || setrlimit(RLIMIT_AS, &limit) != 0) {
        say(QStringLiteral("cannot limit the address space"));
        return false;
    }
    return true;
}

// Delete all, undo, redo, undo, under the limit.
int undoWholeText(TMemo *memo, const QString &source, qint64 headroom)
{
    try {
        memo->Lines->LoadFromFile(source);
    } catch (const Exception &e) {
        say(QStringLiteral("cannot load: ") + e.Message);
        return 2;
    }
    if (!limitAddressSpace(headroom))
        return 2;
    try {
        memo->selectAll();
        memo->deleteSelection();
        say(QString::number(memo->store().size()));
        memo->undo();
        say(QString::number(memo->store().size()));
        memo->redo();
        say(QString::number(memo->store().size()));
        memo->undo();
        say(QString::number(memo->store().size()));
    } catch (const std::bad_alloc &) {
        say(QStringLiteral("failed: out of memory, %1 left").arg(memo->store().size()));
    }
    return 0;
}

// The picture load under the limit, the earlier picture loaded before it.
int loadPicture(TPicture *picture, const QString &source, qint64 headroom)
{
    try {
        picture->LoadFromFile(qEnvironmentVariable("LOADCHILD_EARLIER"));
    } catch (const Exception &e) {
        say(QStringLiteral("cannot load: ") + e.Message);
        return 2;
    }
    const QByteArray earlier = picture->bytes();
    if (!limitAddressSpace(headroom))
        return 2;
    try {
        picture->LoadFromFile(source);
        say(QStringLiteral("loaded %1").arg(picture->Width()));
    } catch (const Exception &e) {
        say(QStringLiteral("failed: ") + e.Message);
    }
    if (picture->bytes() == earlier) {
        say(QStringLiteral("kept"));
        return 0;
    }
    const QString target = qEnvironmentVariable("LOADCHILD_SAVE_AS");
    if (target.isEmpty())
        return 0;
    try {
        picture->SaveToFile(target);
        say(QStringLiteral("saved"));
    } catch (const Exception &e) {
        say(QStringLiteral("failed: ") + e.Message);
    }
    say(QStringLiteral("holds %1").arg(picture->Width()));
    return 0;
}

int main(int argc, char *argv[])
{
    TApplication application(argc, argv);
    const QByteArray mode = argc == 4 ? QByteArray(argv[3]) : QByteArray();
    if (argc != 3 && !(argc == 4 && (mode == "undo" || mode == "picture"))) {
        say(QStringLiteral("usage: loadchild SOURCE HEADROOM_BYTES [undo|picture]"));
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
    if (mode == "undo")
        return undoWholeText(L4_5_Tulimov_Form1->Memo1, source, headroom);
    if (mode == "picture")
        return loadPicture(L4_5_Tulimov_Form1->Image1->Picture, source, headroom);
    if (!limitAddressSpace(headroom))
        return 2;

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
