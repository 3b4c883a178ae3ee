#pragma once

#include <QObject>
#include <QString>

// The open-file dialog component: its settings live for the whole run, the Qt dialog only
// while Execute runs.
class TOpenDialog : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Filter MEMBER Filter)
    Q_PROPERTY(int FilterIndex MEMBER FilterIndex)
    Q_PROPERTY(QString FileName MEMBER FileName)
    Q_PROPERTY(QString InitialDir MEMBER InitialDir)
    Q_PROPERTY(QString Title MEMBER Title)
    Q_PROPERTY(QString DefaultExt MEMBER DefaultExt)

public:
    explicit TOpenDialog(QObject *owner = nullptr);

    QString Filter;
    int FilterIndex = 1;
    QString FileName;
    QString InitialDir;
    QString Title = QStringLiteral("Open existing file");
    QString DefaultExt;
};

class TSaveDialog : public TOpenDialog
{
    Q_OBJECT

public:
    explicit TSaveDialog(QObject *owner = nullptr);
};
