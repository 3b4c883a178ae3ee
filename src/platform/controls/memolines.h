// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QString>

class TextArea;

// The text area's text seen as a list of lines joined by CR LF, and the text files it is
// loaded from and saved to. The text is held exactly: what a file held (up to its first NUL)
// is what a save writes back.
class TMemoLines : public QObject
{
    Q_OBJECT

public:
    explicit TMemoLines(TextArea *memo);

    // The whole text, lines joined by CR LF.
    QString Text() const;
    // Replaces the whole text; CR LF, CR and LF are line breaks, a NUL ends the text.
    void SetText(const QString &text);
    int Count() const;

    // Appends `line` as the new last line; the text then ends with a line break. One insertion,
    // not entered in the undo history; the caret ends on the empty line after it.
    int Add(const QString &line);

    // Replaces the whole text with the text of a UTF-8 file (see TextDecoder), read to its very
    // end. EFOpenError when the file cannot be opened, EReadError when it cannot be read, an
    // Exception naming the file when its text does not fit in memory; the text is unchanged
    // then.
    void LoadFromFile(const QString &fileName);
    // Writes the text as UTF-8 without byte-order mark, line breaks CR LF, nothing added.
    // EFCreateError when the file cannot be created, EWriteError when not all of it could be
    // written; an existing file is unchanged then.
    void SaveToFile(const QString &fileName) const;

private:
    bool endsWithLineBreak() const;

    TextArea *m_memo;
};
