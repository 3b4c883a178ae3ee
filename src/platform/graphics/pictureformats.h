// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QSize>
#include <QString>
#include <QStringList>
#include <span>

// The picture format list: the ten formats the program reads, in their registered order. The
// order is that of the dialogs' type list; content is probed in the reverse order. Everything
// that differs between formats (messages, conversions, codecs) is read from this one table.

// A bitmap-type picture converts to every other bitmap-type format that has an encoder; an
// icon-type picture is never converted, and nothing is converted to an icon-type format.
enum class PictureFamily { Bitmap, Icon };

struct PictureFormat
{
    QString description = {};
    QString extensions = {}; // lower case, several separated by ';'
    PictureFamily family = PictureFamily::Bitmap;
    // Qt's name of the codec that reads this format (and writes it, when canWrite).
    QByteArray codec = {};
    // Several extensions that name variants of the format: the target extension picks the
    // variant written (pbm bitmap, pgm greymap, ppm pixmap).
    bool extensionNamesVariant = false;
    bool canWrite = false;
    // The largest width and height the codec reads, when it reads less than it writes; 0 for no
    // such limit. No picture beyond it is written, as it could not be opened again.
    int maxSide = 0;
    // Whether data begins the way files of this format do.
    bool (*startsLike)(QByteArrayView data) = nullptr;
    // The failure when a file taken as this format does not begin like one; empty when the
    // beginning is left to the codec.
    QString wrongStartMessage = {};
    // The failure for any data the codec rejects; empty for the codec's own message.
    QString decodeMessage = {};
    // For codecs that accept truncated data without a word, or trust their file's structure:
    // whether the data holds the whole picture in a structure the codec can be given. Null when
    // the codec itself rejects such data.
    bool (*isComplete)(QByteArrayView data) = nullptr;
    // The size the codec decodes into, for codecs that report less before decoding. Null when
    // the size the codec reports is the one it decodes.
    QSize (*decodedSize)(QByteArrayView data) = nullptr;
    // The size the data itself codes, for codecs that fill the rest of a larger picture with its
    // background: the bytes of a file are weighed against this size, its memory against the
    // decoded one. Null when the data codes the whole picture.
    QSize (*codedSize)(QByteArrayView data) = nullptr;

    QStringList extensionList() const { return extensions.split(u';'); }
    bool hasExtension(const QString &lowerCaseExtension) const;
    // Icon-type formats never claim content: only their extension selects them.
    bool recognisedByContent() const { return family == PictureFamily::Bitmap; }
    QByteArray writerCodec(const QString &lowerCaseExtension) const;
};

std::span<const PictureFormat> PictureFormats();

// The text after the last dot of the name's last component; empty when there is none or the
// name ends in the dot. Case is kept.
QString PictureFileExtension(const QString &fileName);

// The format one of whose extensions is `extension` (any letter case), or nullptr.
const PictureFormat *FindPictureFormat(const QString &extension);

// The first format, asked in reverse table order, whose files begin like `data`, or nullptr.
const PictureFormat *ProbePictureFormat(QByteArrayView data);

// The picture dialogs' type list as a Filter text: "Graphic (...)|...|" first, one entry per
// format, "All files (*.*)|*.*" last, closed by a bar.
QString PictureDialogFilter();
