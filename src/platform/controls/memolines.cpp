#include "memolines.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

TMemoLines::TMemoLines(QPlainTextEdit *editor)
    : QObject(editor)
    , m_editor(editor)
{
}

QString TMemoLines::Text() const
{
    QString text;
    const QTextDocument *doc = m_editor->document();
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        if (block != doc->begin())
            text += QLatin1String("\r\n");
        text += block.text();
    }
    return text;
}

void TMemoLines::SetText(const QString &text)
{
    QString plain = text;
    plain.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    m_editor->setPlainText(plain);
}

int TMemoLines::Count() const
{
    // A final line break starts no further line.
    const QTextDocument *doc = m_editor->document();
    const int blocks = doc->blockCount();
    return doc->lastBlock().text().isEmpty() ? blocks - 1 : blocks;
}

int TMemoLines::Add(const QString &line)
{
    QTextDocument *doc = m_editor->document();
    const bool needsBreakFirst = !doc->lastBlock().text().isEmpty();
    const int index = Count();

    doc->setUndoRedoEnabled(false);
    QTextCursor cursor(doc);
    cursor.movePosition(QTextCursor::End);
    cursor.beginEditBlock();
    if (needsBreakFirst)
        cursor.insertBlock();
    cursor.insertText(line);
    cursor.insertBlock();
    cursor.endEditBlock();
    doc->setUndoRedoEnabled(true);

    m_editor->setTextCursor(cursor);
    return index;
}
