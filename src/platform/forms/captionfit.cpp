// SPDX-License-Identifier: MIT
#include "captionfit.h"

#include <QAbstractButton>
#include <QLabel>
#include <QWidget>

namespace {

// The controls whose caption is drawn in the form's font.
QList<QWidget *> captionedControls(QWidget *form)
{
    QList<QWidget *> controls;
    for (QWidget *control : form->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (control->testAttribute(Qt::WA_SetFont))
            continue;
        if (const auto *button = qobject_cast<QAbstractButton *>(control)) {
            if (!button->text().isEmpty())
                controls.append(control);
        } else if (const auto *label = qobject_cast<QLabel *>(control)) {
            if (!label->text().isEmpty())
                controls.append(control);
        }
    }
    return controls;
}

// The style's size for a caption covers the caption and the margins the style keeps around it.
bool allFit(const QList<QWidget *> &controls)
{
    for (const QWidget *control : controls) {
        const QSize needed = control->sizeHint();
        if (needed.width() > control->width() || needed.height() > control->height())
            return false;
    }
    return true;
}

// Below this, text is unreadable anyway: a control too small for its caption at this size is
// left cut rather than every caption made illegible.
constexpr qreal MinimumPointSize = 6;

bool shrink(QFont &font)
{
    if (font.pointSizeF() > 0) {
        if (font.pointSizeF() - 0.5 < MinimumPointSize)
            return false;
        font.setPointSizeF(font.pointSizeF() - 0.5);
    } else {
        // A font given in pixels: the same floor at the standard 96 pixels per inch.
        if (font.pixelSize() - 1 < MinimumPointSize * 96 / 72)
            return false;
        font.setPixelSize(font.pixelSize() - 1);
    }
    return true;
}

} // namespace

bool FitCaptions(QWidget *form)
{
    const QList<QWidget *> controls = captionedControls(form);
    QFont font = form->font();
    bool changed = false;
    while (!allFit(controls) && shrink(font)) {
        form->setFont(font);
        changed = true;
    }
    return changed;
}
