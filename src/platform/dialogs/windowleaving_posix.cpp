// SPDX-License-Identifier: MIT
#include "windowleaving.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QWidget>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>
#include <xcb/xcb.h>

namespace {

// The X server's connection when the program runs on one, else none.
xcb_connection_t *xConnection()
{
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// A reply of the server, freed with it; errors are taken with the reply, so that a window gone
// meanwhile is a missing reply and not an error in the program's event stream.
template<typename Reply>
using ReplyPointer = std::unique_ptr<Reply, decltype(&std::free)>;

template<typename Reply, typename Cookie>
ReplyPointer<Reply> reply(Reply *(*take)(xcb_connection_t *, Cookie, xcb_generic_error_t **),
                          xcb_connection_t *connection, Cookie cookie)
{
    xcb_generic_error_t *error = nullptr;
    Reply *got = take(connection, cookie, &error);
    std::free(error);
    return ReplyPointer<Reply>(got, &std::free);
}

// The number of the screen whose root window is `root`.
int screenOf(xcb_connection_t *connection, xcb_window_t root)
{
    int number = 0;
    for (auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection)); screens.rem;
         xcb_screen_next(&screens), ++number) {
        if (screens.data->root == root)
            return number;
    }
    return 0;
}

// Whether a compositing manager draws the screen: it shows each window as the window last
// drew itself, whatever lay over it.
bool composited(xcb_connection_t *connection, xcb_window_t root)
{
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screenOf(connection, root));
    const auto atom = reply(xcb_intern_atom_reply, connection,
                            xcb_intern_atom(connection, true, name.size(), name.constData()));
    if (!atom || atom->atom == XCB_NONE)
        return false;
    const auto owner = reply(xcb_get_selection_owner_reply, connection,
                             xcb_get_selection_owner(connection, atom->atom));
    return owner && owner->owner != XCB_NONE;
}

bool viewable(xcb_connection_t *connection, xcb_window_t window)
{
    const auto attributes = reply(xcb_get_window_attributes_reply, connection,
                                  xcb_get_window_attributes(connection, window));
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

// A window manager that has not taken the frame down by then is not waited for any longer.
constexpr std::chrono::milliseconds longestWait{250};

} // namespace

WindowLeaving::WindowLeaving(const QWidget &window)
{
    xcb_connection_t *connection = xConnection();
    if (!connection || !window.isWindow() || !window.testAttribute(Qt::WA_WState_Created))
        return;
    // The frame is the window's ancestor that the root window holds; a window with no manager
    // is held by the root itself, and leaves with the program's own request.
    const auto own = xcb_window_t(window.winId());
    xcb_window_t top = own;
    for (;;) {
        const auto tree = reply(xcb_query_tree_reply, connection, xcb_query_tree(connection, top));
        if (!tree)
            return;
        if (tree->parent == tree->root || tree->parent == XCB_NONE) {
            if (top != own && !composited(connection, tree->root))
                m_frame = top;
            return;
        }
        top = tree->parent;
    }
}

void WindowLeaving::waitUntilGone() const
{
    xcb_connection_t *connection = m_frame ? xConnection() : nullptr;
    if (!connection)
        return;
    // Each look is a round trip, after which the server has carried out the program's requests
    // so far, the hiding among them; the window manager answers that in its own time.
    const auto until = std::chrono::steady_clock::now() + longestWait;
    while (viewable(connection, m_frame) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}
