// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QString>

class TMemo;

// The text area's text seen as a list of lines joined by CR LF, and the text files it is
// loaded from and saved to.
class TMemoLines : public QObject
{
    Q_OBJECT

public:
    explicit TMemoLines(TMemo *memo);

    // The whole text, lines joined by CR LF.
    QString Text() const;
    void SetText(const QString &text);
    int Count() const;
    // Appends `line` as the new last line; the text then ends with a line break.
    int Add(const QString &line);
    void LoadFromFile(const QString &fileName);
    void SaveToFile(const QString &fileName) const;

private:
    TMemo *m_memo;
};
