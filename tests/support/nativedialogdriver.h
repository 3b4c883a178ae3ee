// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>
#include <memory>

// Uses the next file dialog of Windows' own that a program shows as a user does: once it shows
// and has the keyboard, reads what its name box holds and which types its lists have selected,
// selects the whole name, types `name` over it (nothing when `name` is null) and presses Return.
// The dialog runs its own loop in the program's thread, so the driver works from a thread of its
// own: create it before the click that opens the dialog. Windows only.
class NativeDialogDriver
{
public:
    // `processId` 0: the dialog of this process, else of that child.
    explicit NativeDialogDriver(const QString &name, qint64 processId = 0);
    NativeDialogDriver(const NativeDialogDriver &) = delete;
    NativeDialogDriver &operator=(const NativeDialogDriver &) = delete;
    ~NativeDialogDriver();

    // Waits until the dialog has closed after the Return; false when it never showed, never took
    // the keys or stayed open, with the reason in failure().
    bool finish();
    QString failure() const;

    // What the dialog showed before the keys: its title, its name box and the text of the item
    // selected in each of its drop-down lists (the folder, the file type).
    QString title() const;
    QString nameBox() const;
    QStringList selectedInLists() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

// Whether the program runs under Wine rather than on Windows itself.
bool runsUnderWine();
