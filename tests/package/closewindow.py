#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Waits for a top-level window of the given class on the X display and closes it as its close
button would: a WM_DELETE_WINDOW message. Prints the window's title; fails when no such window
shows within the time given, or when it will not close."""

import sys
import time

from Xlib import X, display, protocol


def find(screen, wm_class):
    pending = [screen.root]
    while pending:
        window = pending.pop()
        try:
            # Qt's own helper windows share the class but are never shown.
            if (window.get_wm_class() == (wm_class, wm_class)
                    and window.get_attributes().map_state == X.IsViewable):
                return window
            pending.extend(window.query_tree().children)
        except Exception:  # a window that went away meanwhile
            continue
    return None


def main():
    wm_class, timeout = sys.argv[1], float(sys.argv[2])
    connection = display.Display()
    screen = connection.screen()
    deadline = time.monotonic() + timeout
    window = None
    while window is None:
        if time.monotonic() > deadline:
            sys.exit(f"closewindow: no window of class {wm_class} showed in {timeout} s")
        time.sleep(0.2)
        window = find(screen, wm_class)
    name = window.get_full_property(connection.intern_atom("_NET_WM_NAME"),
                                    connection.intern_atom("UTF8_STRING"))
    print(name.value.decode() if name else window.get_wm_name())
    protocols = connection.intern_atom("WM_PROTOCOLS")
    message = protocol.event.ClientMessage(
        window=window, client_type=protocols,
        data=(32, [connection.intern_atom("WM_DELETE_WINDOW"), X.CurrentTime, 0, 0, 0]))
    # A request that reaches the window in the very moment it is first shown can go unanswered
    # on a loaded machine; a user would click again, and so does this, a few times at most.
    for attempt in range(1, 4):
        window.send_event(message)
        connection.flush()
        if gone(window, time.monotonic() + 10):
            return
        print(f"closewindow: the window stayed open, close request {attempt} repeated",
              file=sys.stderr)
    sys.exit("closewindow: the window would not close")


def gone(window, deadline):
    while time.monotonic() < deadline:
        try:
            if window.get_attributes().map_state != X.IsViewable:
                return True
        except Exception:  # the window was destroyed
            return True
        time.sleep(0.1)
    return False


main()
