// SPDX-License-Identifier: MIT
#include "colordialog.h"

#include "dialogs/colorgridaccessible.h"
#include "dialogs/dialogowner.h"
#include "dialogs/heldinput.h"

#include <QApplication>
#include <QColorDialog>
#include <array>

namespace {

constexpr int customBoxCount = 16;

int hexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    return -1;
}

// A colour number written as 1 to 8 hexadecimal digits and nothing else (no sign, prefix or
// blanks).
std::optional<TColor> hexColor(QStringView text)
{
    if (text.isEmpty() || text.size() > 8)
        return std::nullopt;
    quint32 value = 0;
    for (QChar c : text) {
        const int digit = hexDigit(c.unicode());
        if (digit < 0)
            return std::nullopt;
        value = value << 4 | quint32(digit);
    }
    return TColor(value);
}

// The boxes as the entries "ColorA" to "ColorP" fill them: A is box 0. Other names and values
// that are not hexadecimal numbers are skipped; a box with no entry is black.
std::array<QColor, customBoxCount> customBoxes(const QStringList &entries)
{
    std::array<QColor, customBoxCount> boxes;
    boxes.fill(QColor(Qt::black));
    const QPalette palette = QApplication::palette();
    for (const QString &entry : entries) {
        const qsizetype equals = entry.indexOf(QLatin1Char('='));
        if (equals != 6 || !entry.startsWith(QLatin1String("Color")))
            continue;
        const char16_t letter = entry.at(5).unicode();
        if (letter < u'A' || letter >= u'A' + customBoxCount)
            continue;
        const std::optional<TColor> value = hexColor(QStringView(entry).mid(equals + 1));
        if (!value)
            continue;
        const QColor color = ColorToQColor(*value, palette);
        boxes[letter - u'A'] = color.isValid() ? color : QColor(Qt::black);
    }
    return boxes;
}

} // namespace

TColorDialog::TColorDialog(QObject *owner)
    : QObject(owner)
{}

bool TColorDialog::Execute()
{
    // Qt's custom colours are shared by all its colour dialogs: refill them at every run. (The
    // application keeps Qt from storing them anywhere.)
    // Qt numbers its boxes down each column of its two rows; ColorA to ColorP read along the
    // rows, the first eight in the top row.
    const std::array<QColor, customBoxCount> boxes = customBoxes(CustomColors);
    constexpr int columns = ColorGridColumns;
    constexpr int rows = customBoxCount / columns;
    for (int i = 0; i < customBoxCount; ++i)
        QColorDialog::setCustomColor(i % columns * rows + i / columns, boxes[i]);

    QColorDialog dialog(DialogOwner(this));
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    makeColorGridsAccessible(&dialog);
    const QColor initial = ColorToQColor(Color, dialog.palette());
    dialog.setCurrentColor(initial.isValid() ? initial : QColor(Qt::black));
    const HeldInput held(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    Color = QColorToColor(dialog.selectedColor());
    return true;
}
