#include "fuzzsupport.h"

#include "application/application.h"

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
