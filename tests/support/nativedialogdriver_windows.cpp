// SPDX-License-Identifier: MIT
#include "nativedialogdriver.h"

#include <QDeadlineTimer>
#include <QThread>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>
#include <windows.h>

namespace {

// Answers a native Windows file dialog from a worker thread, since the dialog keeps the program's
// own thread in its modal loop. The constructor starts that thread; it finds the dialog by process
// and window class, brings it to the front, records what it shows, sends the keys in one batch and
// waits for the window to go. Results and the failure text live in a State shared by both threads,
// guarded by its mutex. They are complete once finish() has joined the thread. Up to four waits,
// each bounded by this limit in milliseconds, follow one another, so a run can take about two
// minutes.
constexpr int waitMs = 30000;

QString className(HWND window)
{
    wchar_t name[64] = {};
    const int length = GetClassNameW(window, name, 64);
    return QString::fromWCharArray(name, length);
}

// Waits for `condition` to give something, looking every 50 ms; a null value after the wait.
template<typename T>
T waitFor(const std::function<T()> &condition)
{
    const QDeadlineTimer deadline(waitMs);
    for (;;) {
        // Tested before the deadline is looked at, so the condition runs at least once. A null
        // handle or false means "not yet".
        if (T found = condition())
            return found;
        if (deadline.hasExpired())
            return T();
        QThread::msleep(50);
    }
}

struct DialogSearch
{
    DWORD processId;
    HWND found = nullptr;
};

// A shown dialog box of Windows' own (class #32770) of the process: Qt's windows have classes
// of their own.
HWND shownDialog(DWORD processId)
{
    DialogSearch search{processId};
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            // A lambda passed as a Windows callback cannot capture, so the search travels through
            // the LPARAM.
            auto *wanted = reinterpret_cast<DialogSearch *>(data);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner != wanted->processId || !IsWindowVisible(window)
                || className(window) != QLatin1String("#32770"))
                return TRUE;
            // FALSE ends the enumeration at the first match; with no match `found` keeps its null
            // and waitFor looks again.
            wanted->found = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The control of the dialog that has the keyboard, when it is a text box.
HWND focusedTextBox(HWND dialog)
{
    GUITHREADINFO info{};
    // GetGUIThreadInfo fails unless the size is filled in first.
    info.cbSize = sizeof info;
    // Focus belongs to a thread's input queue, so it is asked of the dialog's thread; GetFocus
    // would only see the driver's own.
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &info))
        return nullptr;
    HWND focus = info.hwndFocus;
    return focus && IsChild(dialog, focus) && className(focus) == QLatin1String("Edit") ? focus
                                                                                        : nullptr;
}

QString textOf(HWND window)
{
    std::vector<wchar_t> text(32768);
    // Starts at 0, so that the string is built from no characters when the message brings back no
    // length.
    DWORD_PTR length = 0;
    SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                        SMTO_ABORTIFHUNG, 5000, &length);
    return QString::fromWCharArray(text.data(), int(length));
}

QStringList listSelections(HWND dialog)
{
    QStringList selected;
    EnumChildWindows(
        dialog,
        [](HWND child, LPARAM data) -> BOOL {
            // TRUE means go on with the next child; the enumeration also reaches lists nested
            // deeper in the dialog.
            if (className(child) != QLatin1String("ComboBox") || !IsWindowVisible(child))
                return TRUE;
            const LRESULT index = SendMessageW(child, CB_GETCURSEL, 0, 0);
            const LRESULT length = SendMessageW(child, CB_GETLBTEXTLEN, WPARAM(index), 0);
            // With nothing selected the index is CB_ERR; such a list is left out, so positions in
            // the result need not match those of the lists on screen.
            if (index == CB_ERR || length == CB_ERR)
                return TRUE;
            // The length does not count the terminating null that CB_GETLBTEXT writes, hence one
            // more.
            std::vector<wchar_t> text(size_t(length) + 1);
            SendMessageW(child, CB_GETLBTEXT, WPARAM(index), reinterpret_cast<LPARAM>(text.data()));
            reinterpret_cast<QStringList *>(data)->append(QString::fromWCharArray(text.data()));
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&selected));
    return selected;
}

INPUT key(WORD virtualKey, bool up)
{
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = virtualKey;
    input.ki.wScan = WORD(MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return input;
}

INPUT character(wchar_t unit, bool up)
{
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    // With KEYEVENTF_UNICODE the scan code field carries a UTF-16 unit and the virtual key stays
    // 0, so the text does not depend on the keyboard layout.
    input.ki.wScan = unit;
    input.ki.dwFlags = KEYEVENTF_UNICODE | (up ? KEYEVENTF_KEYUP : 0);
    return input;
}

// Home, Shift+End (the whole name selected), the name typed over it, Return.
std::vector<INPUT> keysFor(const QString &name)
{
    std::vector<INPUT> keys;
    // Null and empty differ: "ab" gives 6 + 4 + 2 = 12 events, an empty name 8, which still select
    // the old name, and a null one just the 2 of Return.
    if (!name.isNull()) {
        keys = {key(VK_HOME, false), key(VK_HOME, true), key(VK_SHIFT, false),
                key(VK_END, false),  key(VK_END, true),  key(VK_SHIFT, true)};
        for (const QChar unit : name) {
            keys.push_back(character(unit.unicode(), false));
            keys.push_back(character(unit.unicode(), true));
        }
    }
    keys.push_back(key(VK_RETURN, false));
    keys.push_back(key(VK_RETURN, true));
    return keys;
}

} // namespace

struct NativeDialogDriver::State
{
    QString name;
    DWORD processId = 0;
    std::thread thread;
    mutable std::mutex mutex;
    QString failure;
    QString title;
    QString nameBox;
    QStringList lists;

    void drive()
    {
        const HWND dialog = waitFor<HWND>([this] { return shownDialog(processId); });
        if (!dialog)
            return fail("no dialog of Windows' own showed");
        // As a click on it would, so that the keys go to it.
        const bool foreground = waitFor<bool>([dialog] {
            // Asked again on each look, because Windows may refuse a request to change the
            // foreground window.
            SetForegroundWindow(dialog);
            return GetForegroundWindow() == dialog;
        });
        const HWND nameEdit
            = foreground ? waitFor<HWND>([dialog] { return focusedTextBox(dialog); }) : nullptr;
        if (!nameEdit)
            return fail("the dialog never took the keyboard into its name box");
        {
            // Read before any key is sent, as typing replaces the name and Return closes the
            // dialog. The lock ends with this block, before fail() can take it.
            const std::lock_guard lock(mutex);
            title = textOf(dialog);
            nameBox = textOf(nameEdit);
            lists = listSelections(dialog);
        }
        std::vector<INPUT> keys = keysFor(name);
        // One call for all the events keeps other input from falling between them; it returns how
        // many were inserted.
        if (SendInput(UINT(keys.size()), keys.data(), sizeof(INPUT)) != keys.size())
            return fail("the keys could not be typed");
        if (!waitFor<bool>([dialog] { return !IsWindow(dialog) || !IsWindowVisible(dialog); }))
            fail("the dialog stayed open after Return");
    }

    void fail(const QString &why)
    {
        // The mutex is not recursive, so this must not be called with it held.
        const std::lock_guard lock(mutex);
        failure = why;
    }
};

NativeDialogDriver::NativeDialogDriver(const QString &name, qint64 processId)
    : m_state(std::make_shared<State>())
{
    m_state->name = name;
    m_state->processId = processId ? DWORD(processId) : GetCurrentProcessId();
    // The lambda holds its own reference to the state. Name and process are set before the thread
    // starts, which lets drive() read them without the lock.
    m_state->thread = std::thread([state = m_state] { state->drive(); });
}

NativeDialogDriver::~NativeDialogDriver()
{
    // Destroying a thread that is still joinable would end the program, so this blocks until
    // drive() returns; after finish() there is nothing left to join.
    if (m_state->thread.joinable())
        m_state->thread.join();
}

bool NativeDialogDriver::finish()
{
    // Blocks without running an event loop: for a dialog of the calling thread, call it after the
    // dialog's own loop has returned.
    if (m_state->thread.joinable())
        m_state->thread.join();
    return failure().isEmpty();
}

QString NativeDialogDriver::failure() const
{
    const std::lock_guard lock(m_state->mutex);
    return m_state->failure;
}

QString NativeDialogDriver::title() const
{
    const std::lock_guard lock(m_state->mutex);
    return m_state->title;
}

QString NativeDialogDriver::nameBox() const
{
    const std::lock_guard lock(m_state->mutex);
    return m_state->nameBox;
}

QStringList NativeDialogDriver::selectedInLists() const
{
    const std::lock_guard lock(m_state->mutex);
    return m_state->lists;
}

bool runsUnderWine()
{
    // Wine's own system library tells its version; Windows' has no such function.
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}
