// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QString>

struct PictureFormat;

// The picture container of the picture area: nothing at first, then the picture of the latest
// successful load, with the format that read it and the very bytes it was read from, so that it
// can be written back unchanged.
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
    // between bitmap-type formats otherwise. With no picture nothing is written and no file is
    // touched. The target is replaced only once the whole picture is written.
    void SaveToFile(const QString &fileName, const QString &fileFormat = QString()) const;

    bool isEmpty() const { return m_image.isNull(); }
    int Width() const { return m_image.width(); }
    int Height() const { return m_image.height(); }
    const QImage &image() const { return m_image; }
    const QByteArray &bytes() const { return m_bytes; }
    // The file the picture was read from.
    const QString &fileName() const { return m_fileName; }

signals:
    void changed();

private:
    QByteArray encodedFor(const QString &extension) const;

    const PictureFormat *m_format = nullptr;
    QImage m_image;
    QByteArray m_bytes;
    QString m_fileName;
};
