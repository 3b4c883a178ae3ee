// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QSize>
#include <QString>

// The program's application object on Qt's offscreen platform, made once per fuzzing process.
void StartFuzzApplication();

// Ends the process loudly: a property of the code under test does not hold.
[[noreturn]] void FuzzPropertyFailed(const QString &what);

// Writes `bytes` as the file `path`, for the code under test to read.
void WriteFuzzFile(const QString &path, QByteArrayView bytes);

// What the code under test wrote as the file `path`.
QByteArray ReadFuzzFile(const QString &path);

// Tells libFuzzer what became of an input, beyond the code it ran. Qt's codecs are not built for
// coverage, so an input that takes a codec down a new path would otherwise look like any other
// and be dropped; each distinct outcome counts as a feature of its own (one of libFuzzer's extra
// counters), so such inputs stay in the corpus.
void FuzzOutcome(QByteArrayView outcome);
// A decoded picture's outcomes: its pixel format, depth, colours and alpha, and the rough size of
// the whole picture, `size` (the image is smaller when decoded to be shown smaller).
void PictureOutcome(const QImage &image, QSize size);
// A failure's outcome: its message, the numbers in it left out.
void FailureOutcome(const QString &message);
