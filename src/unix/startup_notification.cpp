#include "startup_notification.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <cstring>

namespace {

// The bytes of text one client message carries.
constexpr std::size_t kBytesPerMessage = 20;

} // namespace

std::string StartupCompleteMessage(const std::string& id)
{
    if (id.find_first_of(" \"\\") == std::string::npos) {
        return "remove: ID=" + id;
    }
    std::string quoted = "\"";
    for (const char c : id) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
        }
        quoted += c;
    }
    return "remove: ID=" + quoted + '"';
}

void BroadcastStartupMessage(Display* display, const std::string& message)
{
    const Window root = DefaultRootWindow(display);
    // The messages come from a window of the sender's own, as listeners
    // tell senders apart by it; it is not needed once they are sent.
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    const Window sender = XCreateWindow(display, root, -100, -100, 1, 1, 0, CopyFromParent,
                                        InputOnly, CopyFromParent, CWOverrideRedirect, &attributes);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.display = display;
    event.xclient.window = sender;
    event.xclient.format = 8;
    event.xclient.message_type = XInternAtom(display, "_NET_STARTUP_INFO_BEGIN", False);
    const Atom continued = XInternAtom(display, "_NET_STARTUP_INFO", False);
    // The text ends with its terminating zero byte, which may start a
    // message of its own.
    const std::size_t length = message.size() + 1;
    for (std::size_t sent = 0; sent < length; sent += kBytesPerMessage) {
        std::memset(event.xclient.data.b, 0, sizeof event.xclient.data.b);
        std::memcpy(event.xclient.data.b, message.c_str() + sent,
                    std::min(kBytesPerMessage, length - sent));
        XSendEvent(display, root, False, PropertyChangeMask, &event);
        event.xclient.message_type = continued;
    }
    XDestroyWindow(display, sender);
    XFlush(display);
}
