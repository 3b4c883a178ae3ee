// SPDX-License-Identifier: MIT
#pragma once

#include "application/application.h"
#include "forms/formreader.h"
#include "testenvironment.h"

#include <QTest>

// Like QTEST_MAIN, with the program's own application object, initialised, so that handlers run
// under its guard and failures reach its error report, in an environment of the test's own.
#define PLATFORM_TEST_MAIN(TestObject)                                                             \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        prepareTestEnvironment();                                                                  \
        TApplication app(argc, argv);                                                              \
        RequireDerivedFormResource = true;                                                         \
        app.Initialize();                                                                          \
        TestObject tc;                                                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }
