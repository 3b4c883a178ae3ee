// The program's own save, run as a process of its own so that a test can limit its file size or
// kill it part-way:
//   savechild text|picture SOURCE TARGET
// loads SOURCE into the main form's text area or picture area, prints "saving", saves to TARGET
// as Сохранить текстовый файл or Сохранить изображение do, then prints "saved" or
// "failed: MESSAGE". Exit code 0 when saved, 1 when the save failed, 2 when nothing was tried.

#include "application/application.h"
#include "graphics/picture.h"
#include "sysutils/exceptions.h"
#include "unit1.h"

#include <cstdio>

namespace {

void say(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    TApplication application(argc, argv);
    if (argc != 4) {
        say(QStringLiteral("usage: savechild text|picture SOURCE TARGET"));
        return 2;
    }
    const QString kind = QString::fromLocal8Bit(argv[1]);
    const QString source = QString::fromLocal8Bit(argv[2]);
    const QString target = QString::fromLocal8Bit(argv[3]);
    const bool text = kind == QLatin1String("text");

    try {
        Application->Initialize();
        Application->CreateForm(L4_5_Tulimov_Form1);
        if (text)
            L4_5_Tulimov_Form1->Memo1->Lines->LoadFromFile(source);
        else
            L4_5_Tulimov_Form1->Image1->Picture->LoadFromFile(source);
    } catch (const Exception &e) {
        say(QStringLiteral("cannot load: ") + e.Message);
        return 2;
    }

    say(QStringLiteral("saving"));
    try {
        if (text)
            L4_5_Tulimov_Form1->Memo1->Lines->SaveToFile(target);
        else
            L4_5_Tulimov_Form1->Image1->Picture->SaveToFile(target);
    } catch (const Exception &e) {
        say(QStringLiteral("failed: ") + e.Message);
        return 1;
    }
    say(QStringLiteral("saved"));
    return 0;
}
