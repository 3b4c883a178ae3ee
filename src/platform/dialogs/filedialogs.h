// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QString>

class QFileDialog;

// The open-file dialog component: its settings live for the whole run, the Qt dialog only
// while Execute runs. Every run, confirmed or cancelled, takes back the selected file type, the
// last item selected and its folder, so the next run opens where the user left off.
class TOpenDialog : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Filter MEMBER Filter)
    Q_PROPERTY(int FilterIndex MEMBER FilterIndex)
    Q_PROPERTY(QString FileName MEMBER FileName)
    Q_PROPERTY(QString InitialDir MEMBER InitialDir)
    Q_PROPERTY(QString Title MEMBER Title)
    Q_PROPERTY(QString DefaultExt MEMBER DefaultExt)
    Q_PROPERTY(TOpenOptions Options READ options WRITE setOptions)

public:
    enum TOpenOption {
        ofOverwritePrompt = 0x1, // the save dialog asks before an existing file is replaced
        ofFileMustExist = 0x2, // the open dialog accepts only existing files
        ofEnableSizing = 0x4, // the dialog has a size grip
        ofViewDetail = 0x8, // the file list shows details
    };
    Q_DECLARE_FLAGS(TOpenOptions, TOpenOption)
    Q_FLAG(TOpenOptions)

    explicit TOpenDialog(QObject *owner = nullptr);

    // Runs the dialog modally over the owner's window. True when the user confirmed a name,
    // whose full path is then in FileName; false when the dialog was cancelled or closed.
    bool Execute();

    // "description|mask|description|mask...": the type list, masks joined by ';'.
    QString Filter;
    // 1-based position of the selected type.
    int FilterIndex = 1;
    QString FileName;
    // The folder the dialog opens in; the folder part of FileName, separator included, after a run.
    QString InitialDir;
    QString Title = QStringLiteral("Open existing file");
    // Added by the dialog to a name typed without an extension; none when empty.
    QString DefaultExt;
    TOpenOptions Options = TOpenOptions(ofEnableSizing | ofViewDetail);
    TOpenOptions options() const { return Options; }
    void setOptions(TOpenOptions options) { Options = options; }

protected:
    virtual bool isSaveDialog() const { return false; }
    // Whether prepareDialog adds panels of its own, which only Qt's own dialog can hold; others
    // get the system's dialog where it reports what the settings follow.
    virtual bool hasPanels() const { return false; }
    // Called with the dialog fully set up from the settings, just before it opens: derived
    // dialogs add their panels or adjust the type list here.
    virtual void prepareDialog(QFileDialog &dialog);
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TOpenDialog::TOpenOptions)

class TSaveDialog : public TOpenDialog
{
    Q_OBJECT

public:
    explicit TSaveDialog(QObject *owner = nullptr);

protected:
    bool isSaveDialog() const override { return true; }
};
