/*
 * Start hands the drag to the window system and remembers the window; Released, called when the
 * program itself gets the release, forgets it and on X11 sends the window manager a cancel
 * message. If the window system refused the move, nothing is remembered and Released does nothing.
 * The window is not owned, so it must outlive the time between the two calls.
 */
#include "TSystemMove.h"

#include <QGuiApplication>
#include <QWindow>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <xcb/xcb.h>

namespace {

// Tells the X11 window manager to end a move of Window that it may have begun.
void CancelX11Move(xcb_connection_t* Connection, xcb_window_t Window)
{
    constexpr char Name[] = "_NET_WM_MOVERESIZE";
    constexpr std::uint32_t Cancel = 11; // _NET_WM_MOVERESIZE_CANCEL
    // Waits for the server's answer. The 0 has the atom created if it does not exist yet; xcb
    // replies are released with free.
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> Atom(
        xcb_intern_atom_reply(Connection, xcb_intern_atom(Connection, 0, std::strlen(Name), Name), nullptr),
        &std::free);
    // Asked only for the root window, to which the message must be sent.
    const std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> Geometry(
        xcb_get_geometry_reply(Connection, xcb_get_geometry(Connection, Window), nullptr), &std::free);
    if (!Atom || !Geometry)
        return;
    // Zeroed, so the pointer position in the first two data fields stays 0.
    xcb_client_message_event_t Event{};
    Event.response_type = XCB_CLIENT_MESSAGE;
    Event.format = 32;
    Event.window = Window;
    Event.type = Atom->atom;
    Event.data.data32[2] = Cancel;
    Event.data.data32[3] = XCB_BUTTON_INDEX_1;
    // Window managers listen on the root window with these masks; an event sent without them would
    // not reach one.
    xcb_send_event(Connection, 0, Geometry->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&Event));
    // xcb buffers requests, and the cancel has to leave at once.
    xcb_flush(Connection);
}

} // namespace

bool TSystemMove::Start(QWindow* Window)
{
    FWindow = Window && Window->startSystemMove() ? Window : nullptr;
    return FWindow != nullptr;
}

void TSystemMove::Released()
{
    // Cleared before use, so a second release without a new Start cancels nothing.
    QWindow* Window = std::exchange(FWindow, nullptr);
    if (!Window)
        return;
    // Elsewhere the window system holds the move to the press it saw.
    if (auto* X11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
        CancelX11Move(X11->connection(), xcb_window_t(Window->winId()));
}
