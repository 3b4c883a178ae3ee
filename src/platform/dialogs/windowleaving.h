// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

class QWidget;

// A window the program is about to hide, with the frame the window system put around it. Hidden,
// a window leaves the screen at once where the program's own requests take it off; on an X
// server a window manager takes its frame down in its own time after that, and whatever the
// program repaints under the frame meanwhile stays covered. One source per system
// (windowleaving_posix.cpp, windowleaving_windows.cpp).
//
//   const WindowLeaving leaving(dialog);  // while it is still shown
//   dialog.hide();
//   leaving.waitUntilGone();               // then show again what lay under it
class WindowLeaving
{
public:
    // A window that was not on the screen, or not looked at in time: nothing to wait for.
    WindowLeaving() = default;
    explicit WindowLeaving(const QWidget &window);

    // Returns once the screen shows neither the hidden window nor its frame, or after a moment
    // when the window manager is slow to take the frame down. Where the screen is composited,
    // or nothing but the program takes windows down, it returns at once.
    void waitUntilGone() const;

private:
    // The frame to wait for, as the window system names it; 0 when there is none to wait for.
    std::uint32_t m_frame = 0;
};
