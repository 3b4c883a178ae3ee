// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// A file that goes away at the very moment the program opens it: after every test of its
// existence has passed, before the open itself. The next open, on the thread that armed it, of a
// path whose last component is the file's name first removes the file, and for
// Replacement::Folder puts a folder of the same name in its place. One open is affected, then
// the file system behaves normally again.
namespace VanishingFile {

enum class Replacement { Nothing, Folder };

// Whether the system's open can be stood in for here (vanishingfile_posix.cpp); Windows programs
// open through the system's own DLLs, which a test program cannot stand in for
// (vanishingfile_windows.cpp).
bool available();
void arm(const QString &path, Replacement replacement);
// Whether the armed file has gone since arm().
bool vanished();
void disarm();

} // namespace VanishingFile
