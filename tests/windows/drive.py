#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Uses project1 on the X display as a person would, with the mouse and the keyboard (XTest):
waits for the main window titled as given, clicks "Открыть текстовый файл №2" (MyText.txt),
"Добавить дату" and confirms the calendar with Enter, clicks "Сохранить текстовый файл", types
the file name given into the save dialog and confirms it, waits for that file and closes the main
window as its close button would. Button positions are the form description's. With
PROJECT1_SMOKE_SCREENSHOT set, the screen is saved there once the date is added."""

import json
import os
import subprocess
import sys
import time

from Xlib import X, XK, display, protocol
from Xlib.ext import xtest

connection = display.Display()
root = connection.screen().root
WAIT = 60


def log(message):
    print(f"drive: {message}", file=sys.stderr, flush=True)


def title_of(window):
    try:
        name = window.get_full_property(connection.intern_atom("_NET_WM_NAME"),
                                        connection.intern_atom("UTF8_STRING"))
        return name.value.decode() if name else (window.get_wm_name() or "")
    except Exception:  # a window that went away has no title
        return ""


def shown_windows():
    """Every viewable window that a window manager would manage (no menus or tooltips)."""
    found, pending = [], [root]
    while pending:
        window = pending.pop()
        # Any window may go away between two requests about it (a dialog closing): it is then
        # no longer shown.
        try:
            tree = window.query_tree()
            attributes = window.get_attributes()
            shown = window != root and attributes.map_state == X.IsViewable \
                and not attributes.override_redirect and window.get_geometry().width > 1
        except Exception:
            continue
        if shown and tree.parent == root:
            found.append(window)
        pending.extend(tree.children)
    return found


def wait_for(what, condition):
    deadline = time.monotonic() + WAIT
    while time.monotonic() < deadline:
        result = condition()
        if result:
            return result
        time.sleep(0.2)
    sys.exit(f"drive: {what} did not happen within {WAIT} s")


def origin(window):
    position = window.translate_coords(root, 0, 0)
    return -position.x, -position.y


def move_to(x, y):
    xtest.fake_input(connection, X.MotionNotify, x=x, y=y)
    connection.sync()


def click(x, y):
    move_to(x, y)
    time.sleep(0.2)
    xtest.fake_input(connection, X.ButtonPress, 1)
    xtest.fake_input(connection, X.ButtonRelease, 1)
    connection.sync()


def key(keysym, shift=False):
    code = connection.keysym_to_keycode(keysym)
    if not code:
        sys.exit(f"drive: the keyboard has no key for {keysym:#x}")
    shift_code = connection.keysym_to_keycode(XK.XK_Shift_L)
    if shift:
        xtest.fake_input(connection, X.KeyPress, shift_code)
    xtest.fake_input(connection, X.KeyPress, code)
    xtest.fake_input(connection, X.KeyRelease, code)
    if shift:
        xtest.fake_input(connection, X.KeyRelease, shift_code)
    connection.sync()
    time.sleep(0.03)


def type_text(text):
    for character in text:
        keysym = XK.string_to_keysym(character) if character.isalnum() else ord(character)
        code = connection.keysym_to_keycode(keysym)
        # The shifted symbol of a key is its second one.
        shift = code and connection.keycode_to_keysym(code, 0) != keysym
        key(keysym, shift)


def focus(window):
    x, y = origin(window)
    geometry = window.get_geometry()
    move_to(x + geometry.width // 2, y + 4)
    window.set_input_focus(X.RevertToParent, X.CurrentTime)
    connection.sync()
    time.sleep(0.5)


def run_dialog(opened_by, keys):
    """Clicks a button that opens a dialog, waits for the dialog, answers it and waits for it
    to go."""
    before = {window.id for window in shown_windows()}
    click(*opened_by)
    dialog = wait_for("a dialog showing",
                      lambda: next((window for window in shown_windows()
                                    if window.id not in before), None))
    log(f"dialog shown: {title_of(dialog)!r}")
    time.sleep(1)
    focus(dialog)
    keys()
    wait_for("the dialog closing", lambda: dialog.id not in {w.id for w in shown_windows()})


def main():
    caption, description, saved_as, saved_file = sys.argv[1:5]
    form = json.load(open(description, encoding="utf-8"))
    buttons = {c["Name"]: c for c in form["Components"] if c["Class"] == "TButton"}

    window = wait_for("the main window showing",
                      lambda: next((w for w in shown_windows() if title_of(w) == caption), None))
    time.sleep(2)
    # Without a window manager the window may carry its frame itself: the client area lies
    # within, its borders equal at the sides and the bottom.
    x, y = origin(window)
    geometry = window.get_geometry()
    border = (geometry.width - form["ClientWidth"]) // 2
    top = geometry.height - form["ClientHeight"] - border
    log(f"main window {geometry.width}x{geometry.height} at {x},{y}; client area at +{border},+{top}")

    def centre(name):
        button = buttons[name]
        return (x + border + button["Left"] + button["Width"] // 2,
                y + top + button["Top"] + button["Height"] // 2)

    click(*centre("Button3"))
    time.sleep(2)
    run_dialog(centre("Button7"), lambda: key(XK.XK_Return))
    if os.environ.get("PROJECT1_SMOKE_SCREENSHOT"):
        time.sleep(1)
        subprocess.run(["import", "-window", "root", os.environ["PROJECT1_SMOKE_SCREENSHOT"]],
                       check=True)
    run_dialog(centre("Button4"), lambda: (type_text(saved_as), key(XK.XK_Return)))
    wait_for("the save", lambda: os.path.exists(saved_file))
    time.sleep(1)

    window.send_event(protocol.event.ClientMessage(
        window=window, client_type=connection.intern_atom("WM_PROTOCOLS"),
        data=(32, [connection.intern_atom("WM_DELETE_WINDOW"), X.CurrentTime, 0, 0, 0])))
    connection.flush()
    wait_for("the main window closing", lambda: window.id not in {w.id for w in shown_windows()})
    log("main window closed")


main()
