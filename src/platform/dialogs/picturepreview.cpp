// SPDX-License-Identifier: MIT
#include "picturepreview.h"

#include "graphics/picturereader.h"
#include "sysutils/openswithoutwaiting.h"

#include <QFileInfo>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionGroupBox>

namespace {

const QString nothingPreviewed = QStringLiteral("None");

// The user only selected the file: reading it must not wait. A file another program holds
// (whose opening waits for that program) and one the system reports empty (as kernel files that
// make their content as they are read, some of which wait for it) are not previewed.
bool readableAtOnce(const QString &fileName)
{
    const QFileInfo info(fileName);
    return info.isFile() && info.size() != 0 && opensWithoutWaiting(fileName);
}

} // namespace

PicturePreview::PicturePreview(QWidget *parent)
    : QGroupBox(nothingPreviewed, parent)
{
    setObjectName(QStringLiteral("picturePreview"));
    setMinimumSize(160, 160);
    m_reread.setSingleShot(true);
    m_reread.setInterval(150);
    connect(&m_reread, &QTimer::timeout, this, [this] { showFile(m_fileName); });
}

void PicturePreview::showFile(const QString &fileName)
{
    m_reread.stop();
    if (!readableAtOnce(fileName)) {
        clear();
        return;
    }
    try {
        LoadedPicture picture = LoadPictureFile(fileName, fitPictureInto(decodeSize()));
        m_fileName = fileName;
        m_image = std::move(picture.image);
        m_pictureSize = picture.size;
        setTitle(QStringLiteral("(%1x%2)").arg(m_pictureSize.width()).arg(m_pictureSize.height()));
        update();
    } catch (const std::exception &) {
        // A folder, a vanished or unreadable file, or one that is no picture: nothing to show.
        clear();
    }
}

void PicturePreview::clear()
{
    m_reread.stop();
    m_fileName.clear();
    m_image = QImage();
    m_pictureSize = QSize();
    setTitle(nothingPreviewed);
    update();
}

QRect PicturePreview::pictureArea() const
{
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    return style()
        ->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxContents, this)
        .adjusted(4, 4, -4, -4);
}

QSize PicturePreview::decodeSize() const
{
    return (QSizeF(pictureArea().size()) * devicePixelRatioF()).toSize().expandedTo({1, 1});
}

void PicturePreview::paintEvent(QPaintEvent *event)
{
    QGroupBox::paintEvent(event);
    if (m_image.isNull())
        return;
    const QRect area = pictureArea();
    QSizeF shown = QSizeF(m_image.size()) / devicePixelRatioF();
    if (shown.width() > area.width() || shown.height() > area.height())
        shown = shown.scaled(area.size(), Qt::KeepAspectRatio);
    QRectF target(QPointF(), shown);
    target.moveCenter(QRectF(area).center());
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, m_image);
}

void PicturePreview::resizeEvent(QResizeEvent *event)
{
    QGroupBox::resizeEvent(event);
    const QSize wanted = decodeSize();
    const bool reduced = m_image.size() != m_pictureSize;
    if (!m_fileName.isEmpty() && reduced && m_image.width() < wanted.width()
        && m_image.height() < wanted.height())
        m_reread.start();
}
