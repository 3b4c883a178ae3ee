// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// A file that another program changes while this one reads it. Once armed, each read of the
// file on the thread that armed it first changes the file: growOnEveryRead adds `bytesPerRead`
// bytes to its end, as a program that keeps appending to it would, until it has added `upTo`;
// cutAtFirstRead cuts it to `keep` bytes at the first read, so that it holds less than the size
// it reported when it was opened.
namespace ChangingFile {

void growOnEveryRead(const QString &path, qint64 bytesPerRead, qint64 upTo);
void cutAtFirstRead(const QString &path, qint64 keep);
// How many reads of the file were seen since it was armed.
int reads();
void disarm();

} // namespace ChangingFile
