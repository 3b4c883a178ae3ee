#pragma once

#include <QObject>
#include <QString>

class QPlainTextEdit;

// The text area's text seen as a list of lines joined by CR LF.
class TMemoLines : public QObject
{
    Q_OBJECT

public:
    explicit TMemoLines(QPlainTextEdit *editor);

    // The whole text, lines joined by CR LF.
    QString Text() const;
    void SetText(const QString &text);
    int Count() const;

    // Appends `line` as the new last line; the text then ends with a line break. One insertion,
    // not entered in the undo history; the caret ends on the empty line after it.
    int Add(const QString &line);

private:
    QPlainTextEdit *m_editor;
};
