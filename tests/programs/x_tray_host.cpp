// A minimal system tray for an X display, as a desktop panel provides one: it owns the selection
// _NET_SYSTEM_TRAY_S0, announces itself with the MANAGER client message on the root window and docks
// every icon that asks (the XEmbed tray protocol), so that programs on the display see a tray.
// Usage: x_tray_host     (the display comes from DISPLAY)
// It prints "tray ready" once it owns the selection, then "docked <window>" for each icon docked and
// "undocked <window>" when a docked icon's window goes; it runs until it is ended.
// Exit codes: 1 no display, 3 another tray owns the selection.
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>

namespace {

template <class T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

constexpr std::uint32_t systemTrayRequestDock = 0;
constexpr std::uint32_t xembedEmbeddedNotify = 0;

xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    const Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

void sendClientMessage(xcb_connection_t* connection, xcb_window_t destination, xcb_window_t window, xcb_atom_t type,
                       std::uint32_t mask, std::uint32_t d0, std::uint32_t d1, std::uint32_t d2, std::uint32_t d3) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = type;
    message.data.data32[0] = d0;
    message.data.data32[1] = d1;
    message.data.data32[2] = d2;
    message.data.data32[3] = d3;
    xcb_send_event(connection, 0, destination, mask, reinterpret_cast<const char*>(&message));
}

} // namespace

int main() {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) return 1;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_atom_t selection = atom(connection, "_NET_SYSTEM_TRAY_S0");
    const xcb_atom_t manager = atom(connection, "MANAGER");
    const xcb_atom_t opcode = atom(connection, "_NET_SYSTEM_TRAY_OPCODE");
    const xcb_atom_t orientation = atom(connection, "_NET_SYSTEM_TRAY_ORIENTATION");
    const xcb_atom_t xembed = atom(connection, "_XEMBED");

    // The tray's own window: the panel the icons are docked into.
    const xcb_window_t tray = xcb_generate_id(connection);
    const std::uint32_t events = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, tray, screen->root, 0, 0, 200, 32, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_EVENT_MASK, &events);
    const std::uint32_t horizontal = 0;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, tray, orientation, XCB_ATOM_CARDINAL, 32, 1, &horizontal);
    xcb_map_window(connection, tray);

    xcb_set_selection_owner(connection, tray, selection, XCB_CURRENT_TIME);
    const Reply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr), &std::free);
    if (!owner || owner->owner != tray) {
        xcb_disconnect(connection);
        return 3;
    }
    sendClientMessage(connection, screen->root, screen->root, manager, XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                      XCB_CURRENT_TIME, selection, tray, 0);
    xcb_flush(connection);
    std::printf("tray ready\n");

    std::set<xcb_window_t> docked;
    while (xcb_generic_event_t* event = xcb_wait_for_event(connection)) {
        const std::uint8_t type = event->response_type & 0x7f;
        if (type == XCB_CLIENT_MESSAGE) {
            const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
            if (message->type == opcode && message->data.data32[1] == systemTrayRequestDock) {
                const xcb_window_t icon = message->data.data32[2];
                if (docked.insert(icon).second) {
                    xcb_reparent_window(connection, icon, tray, 0, 0);
                    xcb_map_window(connection, icon);
                    sendClientMessage(connection, icon, icon, xembed, XCB_EVENT_MASK_NO_EVENT, XCB_CURRENT_TIME,
                                      xembedEmbeddedNotify, 0, tray);
                    xcb_flush(connection);
                    std::printf("docked %u\n", icon);
                }
            }
        } else if (type == XCB_DESTROY_NOTIFY) {
            const auto* destroyed = reinterpret_cast<const xcb_destroy_notify_event_t*>(event);
            if (docked.erase(destroyed->window) > 0) std::printf("undocked %u\n", destroyed->window);
        }
        std::free(event);
    }
    xcb_disconnect(connection);
    return 0;
}
