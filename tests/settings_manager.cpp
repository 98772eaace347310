/*
 * Plays two X clients for the tests, each with its own connection and its own 1 by 1 window that
 * is never mapped. One takes the screen's settings selection, announces itself and then publishes
 * properties on its window; the other only sends client messages. Both build on the same helpers
 * for the connection, the window and the announcement. Requests gather in Xlib's buffer, so a
 * change is sure to have left only after a flush or a sync.
 */
#include "settings_manager.h"

#include <X11/Xlib.h>

#include <stdexcept>
#include <string>

namespace {

Display* OpenDisplay()
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        throw std::runtime_error("cannot open the X display");
    }
    return display;
}

Window MakeWindow(Display* display)
{
    return XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
}

// The selection is named per screen: screen 0 gives _XSETTINGS_S0. False creates the atom if no
// client has interned it yet.
Atom Selection(Display* display)
{
    return XInternAtom(display, ("_XSETTINGS_S" + std::to_string(DefaultScreen(display))).c_str(),
                       False);
}

// The message a manager sends when it takes the selection (ICCCM 2.8).
void AnnounceManager(Display* display, Window owner)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = DefaultRootWindow(display);
    event.xclient.message_type = XInternAtom(display, "MANAGER", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = CurrentTime;
    event.xclient.data.l[1] = static_cast<long>(Selection(display));
    event.xclient.data.l[2] = static_cast<long>(owner);
    XSendEvent(display, DefaultRootWindow(display), False, StructureNotifyMask, &event);
}

} // namespace

TestSettingsManager::TestSettingsManager()
    : myDisplay(OpenDisplay()),
      myWindow(MakeWindow(myDisplay))
{
    XSetSelectionOwner(myDisplay, Selection(myDisplay), myWindow, CurrentTime);
    // XSetSelectionOwner reports no result, so the owner is read back before anything is
    // announced.
    if (XGetSelectionOwner(myDisplay, Selection(myDisplay)) != myWindow) {
        throw std::runtime_error("another client owns the settings selection");
    }
    AnnounceManager(myDisplay, myWindow);
    XSync(myDisplay, False);
}

TestSettingsManager::~TestSettingsManager()
{
    // Closing the connection makes the server destroy the window, with its property, and leaves
    // the selection without an owner.
    XCloseDisplay(myDisplay);
}

void TestSettingsManager::Publish(const std::vector<unsigned char>& property)
{
    const Atom settings = XInternAtom(myDisplay, "_XSETTINGS_SETTINGS", False);
    // Format 8 makes the length a count of bytes, so any byte sequence passes unchanged, and an
    // empty vector leaves a property of length zero.
    XChangeProperty(myDisplay, myWindow, settings, settings, 8, PropModeReplace, property.data(),
                    static_cast<int>(property.size()));
}

void TestSettingsManager::Flush()
{
    XFlush(myDisplay);
}

void TestSettingsManager::Sync()
{
    XSync(myDisplay, False);
}

StrayManagerMessages::StrayManagerMessages()
    : myDisplay(OpenDisplay()),
      myWindow(MakeWindow(myDisplay))
{
}

StrayManagerMessages::~StrayManagerMessages()
{
    XCloseDisplay(myDisplay);
}

void StrayManagerMessages::Send(int count)
{
    for (int i = 0; i < count; ++i) {
        AnnounceManager(myDisplay, myWindow);
    }
    XFlush(myDisplay);
}

void StrayManagerMessages::SendWhileGrabbed(int count)
{
    WhileHoldingTheServer([&] { Send(count); });
}

void StrayManagerMessages::SendToWindow(unsigned long window, int count)
{
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = window;
    message.xclient.message_type = XInternAtom(myDisplay, "ORVINTA_TEST_UNKNOWN", False);
    message.xclient.format = 32;
    for (int i = 0; i < count; ++i) {
        XSendEvent(myDisplay, window, False, NoEventMask, &message);
    }
    XFlush(myDisplay);
}

void StrayManagerMessages::SendToWindowWhileGrabbed(unsigned long window, int count)
{
    WhileHoldingTheServer([&] { SendToWindow(window, count); });
}

void StrayManagerMessages::WhileHoldingTheServer(const std::function<void()>& send)
{
    XGrabServer(myDisplay);
    send();
    // The ungrab itself waits in Xlib's buffer; the sync sends it, and other clients are served
    // again.
    XUngrabServer(myDisplay);
    XSync(myDisplay, False);
}
