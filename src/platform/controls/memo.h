// SPDX-License-Identifier: MIT
#pragma once

#include "controls/memolines.h"
#include "graphics/font.h"
#include "text/view/textarea.h"

// The multi-line text area: a text store shown and edited by a TextArea. Its text is the single
// source of truth for what is saved; `Lines` is the line-list view of that text.
class TMemo : public TextArea
{
    Q_OBJECT
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(TFont Font READ Font WRITE SetFont)
    Q_PROPERTY(bool WordWrap READ WordWrap WRITE SetWordWrap)
    Q_PROPERTY(bool ReadOnly READ isReadOnly WRITE setReadOnly)
    Q_PROPERTY(bool WantTabs READ WantTabs WRITE SetWantTabs)
    Q_PROPERTY(bool WantReturns READ WantReturns WRITE SetWantReturns)

public:
    explicit TMemo(QWidget *parent = nullptr);

    TMemoLines *const Lines;

    TColor Color() const { return m_color; }
    void SetColor(TColor color);
    const TFont &Font() const { return m_font; }
    void SetFont(const TFont &font);
    bool WordWrap() const { return wordWrap(); }
    void SetWordWrap(bool on) { setWordWrap(on); }
    bool WantTabs() const { return !tabChangesFocus(); }
    void SetWantTabs(bool on) { setTabChangesFocus(!on); }
    bool WantReturns() const { return acceptsReturns(); }
    void SetWantReturns(bool on) { setAcceptsReturns(on); }

private:
    TColor m_color = clDefault;
    TFont m_font;
};
