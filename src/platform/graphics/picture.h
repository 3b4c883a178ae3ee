// SPDX-License-Identifier: MIT
#pragma once

#include "graphics/picturereader.h"

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QString>

struct PictureFormat;

// The picture container of the picture area: nothing at first, then the picture of the latest
// successful load, with the format that read it and the very bytes it was read from, so that it
// can be written back unchanged. A picture shown smaller than itself is kept decoded at the size
// it is shown, which its owner tells through setShownSize; its size, its bytes and what it is
// converted to are those of the whole picture.
class TPicture : public QObject
{
    Q_OBJECT

public:
    explicit TPicture(QObject *parent = nullptr);

    // Replaces the picture with the one read from the file; on failure the picture stays as it
    // was.
    void LoadFromFile(const QString &fileName);
    // Writes the picture in the format the extension of `fileName` names (or `fileFormat`, an
    // extension, when given): its own bytes for its own format or no extension, a conversion
    // of the whole picture between bitmap-type formats otherwise. With no picture nothing is
    // written and no file is touched. The target is replaced only once the whole picture is
    // written.
    void SaveToFile(const QString &fileName, const QString &fileFormat = QString()) const;

    bool isEmpty() const { return m_picture.image.isNull(); }
    int Width() const { return m_picture.size.width(); }
    int Height() const { return m_picture.size.height(); }
    // The picture as decoded to be shown: whole, or at the size its owner shows it when that
    // is smaller.
    const QImage &image() const { return m_picture.image; }
    // The picture decoded for showing at `drawn` pixels, when it is larger than that: the image
    // above when it is of that size, decoded again from the kept bytes or reduced from the whole
    // otherwise. A picture no larger is given whole. Throws as a load does, std::bad_alloc when
    // the memory for it cannot be had.
    QImage imageFor(QSize drawn) const;
    // The whole picture: the image above, or decoded again from the kept bytes. Throws as a load
    // does, std::bad_alloc when the memory for it cannot be had.
    QImage wholeImage() const;
    const QByteArray &bytes() const { return m_picture.data; }
    // The file the picture was read from.
    const QString &fileName() const { return m_fileName; }

    // How large a picture of a given size is shown, in device pixels; without it, or while it
    // gives no size, pictures are kept whole.
    void setShownSize(PictureDecodeSize shownSize) { m_shownSize = std::move(shownSize); }

signals:
    void changed();

private:
    QByteArray encodedFor(const QString &extension) const;
    bool isReduced() const { return m_picture.image.size() != m_picture.size; }

    LoadedPicture m_picture;
    QString m_fileName;
    PictureDecodeSize m_shownSize;
};
