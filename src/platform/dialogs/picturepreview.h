// SPDX-License-Identifier: MIT
#pragma once

#include <QGroupBox>
#include <QImage>
#include <QSize>
#include <QTimer>

// The open picture dialog's preview panel: a framed group captioned "None" while nothing is
// previewed, "(width x height)" while it shows a picture, which is reduced proportionally to fit
// and centred, never enlarged. The picture is decoded at the size it is shown, so moving through
// a folder of large photographs stays quick.
class PicturePreview : public QGroupBox
{
    Q_OBJECT

public:
    explicit PicturePreview(QWidget *parent = nullptr);

    // Previews the file, or shows "None" when it is no file that reads as a picture. Reports
    // nothing.
    void showFile(const QString &fileName);
    void clear();

    const QImage &image() const { return m_image; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QRect pictureArea() const;
    QSize decodeSize() const;

    QString m_fileName;
    QImage m_image;
    QSize m_pictureSize;
    // A panel grown beyond the decoded picture reads it again once the resizing settles.
    QTimer m_reread;
};
