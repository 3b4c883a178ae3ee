// SPDX-License-Identifier: MIT
#pragma once

#include "controls/memolines.h"
#include "graphics/font.h"

#include <QPlainTextEdit>

// The multi-line text area. Its text is the single source of truth for what is saved; `Lines`
// is the line-list view of that text.
class TMemo : public QPlainTextEdit
{
    Q_OBJECT
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(TFont Font READ Font WRITE SetFont)
    Q_PROPERTY(bool WordWrap READ WordWrap WRITE SetWordWrap)
    Q_PROPERTY(bool ReadOnly READ isReadOnly WRITE setReadOnly)
    Q_PROPERTY(bool WantTabs READ WantTabs WRITE SetWantTabs)

public:
    explicit TMemo(QWidget *parent = nullptr);

    TMemoLines *const Lines;

    TColor Color() const { return m_color; }
    void SetColor(TColor color);
    const TFont &Font() const { return m_font; }
    void SetFont(const TFont &font);
    bool WordWrap() const;
    void SetWordWrap(bool on);
    bool WantTabs() const { return !tabChangesFocus(); }
    void SetWantTabs(bool on) { setTabChangesFocus(!on); }

protected:
    // Copies the selection as the text holds it, not as the document breaks it into blocks,
    // and takes pasted or dropped text in as a loaded file's.
    QMimeData *createMimeDataFromSelection() const override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    TColor m_color = clDefault;
    TFont m_font;
};
