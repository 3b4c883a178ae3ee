// SPDX-License-Identifier: MIT
#pragma once

#include "text/accessibility/accessibletextunits.h"

#include <QAccessible>
#include <QString>

// What Qt's accessible text interface asks of a text that is read but never selected, edited or
// given a caret: its characters are those of readText(); selection and caret stay at 0, and
// screen readers walk it by the units of accessibletextunits.h.
class ReadOnlyAccessibleText : public QAccessibleTextInterface
{
public:
    void selection(int, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = 0;
    }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    void scrollToSubstring(int, int) override {}
    QString text(int startOffset, int endOffset) const override
    {
        return readText().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(readText().size()); }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int *startOffset,
                         int *endOffset) const override
    {
        return accessibleTextUnit(readText(), offset, type, TextUnitPlace::At, startOffset,
                                  endOffset);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int *startOffset,
                             int *endOffset) const override
    {
        return accessibleTextUnit(readText(), offset, type, TextUnitPlace::Before, startOffset,
                                  endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int *startOffset,
                            int *endOffset) const override
    {
        return accessibleTextUnit(readText(), offset, type, TextUnitPlace::After, startOffset,
                                  endOffset);
    }

protected:
    virtual QString readText() const = 0;
};
