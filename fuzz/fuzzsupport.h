#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The program's application object on Qt's offscreen platform, made once per fuzzing process.
void StartFuzzApplication();

// Ends the process loudly: a property of the code under test does not hold.
[[noreturn]] void FuzzPropertyFailed(const QString &what);

// Writes `bytes` as the file `path`, for the code under test to read.
void WriteFuzzFile(const QString &path, QByteArrayView bytes);

// What the code under test wrote as the file `path`.
QByteArray ReadFuzzFile(const QString &path);
