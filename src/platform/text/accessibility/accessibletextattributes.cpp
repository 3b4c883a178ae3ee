// SPDX-License-Identifier: MIT
#include "accessibletextattributes.h"

#include <QFont>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

// Builds the attribute string of a widget from its font and palette, as name:value; pairs run
// together. The helpers turn a colour, a family or a weight into the text of one value, and the
// offset variant checks its range before handing out the same string.
QString rgb(const QColor &color)
{
    return QStringLiteral("rgb(%1,%2,%3)").arg(color.red()).arg(color.green()).arg(color.blue());
}

// A family name inside the attribute list's quotes, its separators escaped.
QString quotedFamily(QString family)
{
    // The backslash must go first: A;B becomes A\;B, and escaping backslashes after that would
    // double the one just added.
    for (const char16_t c : {u'\\', u':', u',', u'=', u';', u'"'})
        family.replace(QChar(c), QStringLiteral("\\") + QChar(c));
    return u'"' + family + u'"';
}

QString weightName(int weight)
{
    if (weight == QFont::Normal)
        return QStringLiteral("normal");
    if (weight == QFont::Bold)
        return QStringLiteral("bold");
    // Weights between or beyond the two named ones go out as their number, such as 600.
    return QString::number(weight);
}

} // namespace

QString accessibleTextAttributes(const QWidget *widget)
{
    const QFont font = widget->font();
    QString attributes;
    const auto add = [&attributes](const char *name, const QString &value) {
        attributes += QLatin1String(name) + u':' + value + u';';
    };
    const QString family = font.families().value(0, font.family());
    if (!family.isEmpty())
        add("font-family", quotedFamily(family));
    // Fonts given in pixels have no point size of their own: the screen's resolution gives it.
    const qreal points = font.pointSizeF() > 0
        ? font.pointSizeF()
        : font.pixelSize() * 72.0 / std::max(1, widget->logicalDpiY());
    // Rounded to a tenth: 15 pixels at 96 dots per inch are 11.25 points, given as 11.3pt.
    add("font-size", QString::number(std::round(points * 10) / 10) + QLatin1String("pt"));
    add("font-weight", weightName(font.weight()));
    add("font-style", QLatin1String(font.italic() ? "italic" : "normal"));
    if (font.underline()) {
        add("text-underline-style", QStringLiteral("solid"));
        add("text-underline-type", QStringLiteral("single"));
    }
    if (font.strikeOut())
        add("text-line-through-type", QStringLiteral("single"));
    const QPalette &palette = widget->palette();
    add("color", rgb(palette.color(widget->foregroundRole())));
    add("background-color", rgb(palette.color(widget->backgroundRole())));
    return attributes;
}

QString accessibleTextAttributesAt(const QWidget *widget, int offset, int length, int *startOffset,
                                   int *endOffset)
{
    // Both -1 and -2 pass, as does the length itself, so an empty text still gives its attributes
    // at offset 0, with the range 0, 0.
    if (offset < -2 || offset > length) {
        *startOffset = *endOffset = -1;
        return {};
    }
    *startOffset = 0;
    *endOffset = length;
    return accessibleTextAttributes(widget);
}
