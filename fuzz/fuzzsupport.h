#pragma once

#include <QString>

// The program's application object on Qt's offscreen platform, made once per fuzzing process.
void StartFuzzApplication();

// Ends the process loudly: a property of the code under test does not hold.
[[noreturn]] void FuzzPropertyFailed(const QString &what);
