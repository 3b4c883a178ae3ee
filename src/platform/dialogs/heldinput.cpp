// SPDX-License-Identifier: MIT
#include "heldinput.h"

#include <QCoreApplication>
#include <QDialog>
#include <QWindow>
#include <memory>
#include <qpa/qwindowsysteminterface_p.h>
#include <vector>

namespace {

using SystemEvent = QWindowSystemInterfacePrivate::WindowSystemEvent;

// Takes the window system's input before Qt has turned it into events for a window: held there,
// it is handled once, when it is let go, as if it had only just come in, so that Qt picks its
// window, widget, double click and shortcut at that moment, as for any input. (Held after Qt had
// handled it, it would have to be sent again by hand, not as the window system's own, which
// widgets tell apart: no focus from a click, no wheel passed on to a scroll area.)
class InputHolder final : public QWindowSystemEventHandler
{
public:
    // Each hold is let go once; input is held while any is on.
    void hold()
    {
        QWindowSystemInterfacePrivate::installWindowSystemEventHandler(this);
        ++m_holds;
    }

    void letGo()
    {
        --m_holds;
        handleHeld();
    }

    bool sendEvent(SystemEvent *event) override
    {
        if (!holding() && m_held.empty())
            return QWindowSystemEventHandler::sendEvent(event);
        std::unique_ptr<SystemEvent> copy = copyOfInput(*event);
        if (!copy)
            return QWindowSystemEventHandler::sendEvent(event);
        m_held.push_back(std::move(copy));
        // Newer input that comes in while the held input is being handled (in a loop a held
        // click has opened) waits behind it.
        handleHeld();
        return true;
    }

private:
    static std::unique_ptr<SystemEvent> copyOfInput(const SystemEvent &event)
    {
        using Private = QWindowSystemInterfacePrivate;
        switch (event.type) {
        case Private::Mouse:
            return std::make_unique<Private::MouseEvent>(
                static_cast<const Private::MouseEvent &>(event));
        case Private::Wheel:
            return std::make_unique<Private::WheelEvent>(
                static_cast<const Private::WheelEvent &>(event));
        case Private::Key:
            return std::make_unique<Private::KeyEvent>(
                static_cast<const Private::KeyEvent &>(event));
        default:
            return nullptr;
        }
    }

    // Until a command that held input again is back in the event loop.
    void handleHeld()
    {
        while (!holding() && !m_held.empty()) {
            const std::unique_ptr<SystemEvent> event = std::move(m_held.front());
            m_held.erase(m_held.begin());
            // The window the system gave it to may be the dialog, or a list of it, now gone:
            // Qt then finds the window under the pointer, or the one with the focus.
            auto &input = static_cast<QWindowSystemInterfacePrivate::UserEvent &>(*event);
            if (!input.window || !input.window->isVisible())
                input.flags |= SystemEvent::NullWindow;
            QWindowSystemEventHandler::sendEvent(event.get());
        }
        if (!holding() && m_held.empty())
            QWindowSystemInterfacePrivate::removeWindowSystemEventhandler(this);
    }

    bool holding() const { return m_holds > 0; }

    int m_holds = 0;
    std::vector<std::unique_ptr<SystemEvent>> m_held;
};

InputHolder &inputHolder()
{
    static InputHolder holder;
    return holder;
}

} // namespace

HeldInput::HeldInput(QDialog &dialog)
{
    // Answered, the dialog has hidden itself and its loop is about to end, while the rest of what
    // the window system has queued is still to be handled in that loop.
    m_answered = QObject::connect(&dialog, &QDialog::finished, &dialog, [this] {
        if (m_holding)
            return; // answered twice, let go once
        m_holding = true;
        inputHolder().hold();
    });
}

HeldInput::~HeldInput()
{
    QObject::disconnect(m_answered);
    // Posted once the dialog's loop is over, this is handled where the program next takes
    // events: after the command, back in the event loop, or in a box the command shows.
    if (m_holding)
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [] { inputHolder().letGo(); }, Qt::QueuedConnection);
}
