// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>

// Whole files for the tests to set up and read back.

// Writes `bytes` to `path`, replacing what was there; false when the file cannot be written.
[[nodiscard]] bool writeFile(const QString &path, const QByteArray &bytes);
// The file's bytes, or "<unreadable>" when it cannot be read, so that a missing file never
// passes for an empty one.
QByteArray readFile(const QString &path);
