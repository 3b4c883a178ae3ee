// SPDX-License-Identifier: MIT
#include "testenvironment.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <memory>

// Points XDG_RUNTIME_DIR at a new temporary folder, kept in a static so that it lasts until the
// program exits; without one the program ends with a failure code.
void prepareTestEnvironment()
{
    static std::unique_ptr<QTemporaryDir> runtime;
    runtime = std::make_unique<QTemporaryDir>();
    if (!runtime->isValid()) {
        std::fprintf(stderr, "cannot make a runtime folder for the test\n");
        std::exit(EXIT_FAILURE);
    }
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime->path()));
}
