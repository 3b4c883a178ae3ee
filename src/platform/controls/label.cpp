// SPDX-License-Identifier: MIT
#include "label.h"

#include <QAccessibleWidget>

namespace {

// The heading of a window: its text is its name.
class HeadingAccessible : public QAccessibleWidget
{
public:
    explicit HeadingAccessible(TLabel *label)
        : QAccessibleWidget(label, QAccessible::Heading)
    {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return static_cast<const TLabel *>(widget())->text();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface *labelAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("TLabel"))
        return new HeadingAccessible(static_cast<TLabel *>(object));
    return nullptr;
}

} // namespace

TLabel::TLabel(QWidget *parent)
    : QLabel(parent)
{
    [[maybe_unused]] static const bool installed
        = (QAccessible::installFactory(labelAccessible), true);
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setAutoFillBackground(false);
    setFocusPolicy(Qt::NoFocus);
}

void TLabel::SetCaption(const QString &caption)
{
    setText(caption);
    fitText();
}

void TLabel::SetFont(const TFont &font)
{
    m_font = font;
    ParentFont = false;
    ApplyFont(this, m_font);
    fitText();
}

void TLabel::SetAutoSize(bool on)
{
    m_autoSize = on;
    fitText();
}

void TLabel::Loaded()
{
    // A stored size gives way to the size of the text.
    fitText();
}

void TLabel::fitText()
{
    // Left and Top stay; only the size follows the text.
    if (m_autoSize)
        resize(sizeHint());
}
