#include "x_events.h"

#include "x_connection.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace {

// The atom an event is about, for the kinds that carry one.
Atom AtomOf(const XEvent& event)
{
    switch (event.type) {
    case PropertyNotify:
        return event.xproperty.atom;
    case ClientMessage:
        return event.xclient.message_type;
    default:
        return None;
    }
}

} // namespace

XEventRouter::XEventRouter(Display* display)
    : myDisplay(display)
{
}

void XEventRouter::Listen(Window window, long eventMask)
{
    const auto [known, added] = myMasks.try_emplace(window, 0L);
    if (added) {
        // Whatever the connection already hears of a window it did not ask
        // for through the router (SFML's own windows are on a connection of
        // their own) stays heard.
        const XErrorTrap trap(myDisplay);
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(myDisplay, window, &attributes) != 0) {
            known->second = attributes.your_event_mask;
        }
    }
    if ((known->second | eventMask) == known->second) {
        return;
    }
    known->second |= eventMask;
    const XErrorTrap trap(myDisplay);
    XSelectInput(myDisplay, window, known->second);
}

XEventRouter::Id XEventRouter::Subscribe(const Interest& interest, Handler handler)
{
    myLastId = myLastId.Next();
    mySubscriptions.push_back({myLastId, interest, std::move(handler)});
    return myLastId;
}

XEventRouter::Id XEventRouter::AtEndOfPass(std::function<void()> step)
{
    myLastId = myLastId.Next();
    myEndOfPassSteps.push_back({myLastId, std::move(step)});
    return myLastId;
}

void XEventRouter::Unsubscribe(Id id)
{
    std::erase_if(mySubscriptions, [id](const Subscription& s) { return s.id == id; });
    std::erase_if(myEndOfPassSteps, [id](const EndOfPassStep& s) { return s.id == id; });
}

int XEventRouter::DispatchQueued()
{
    // What has come by now, and no more: events that arrive while these are
    // handled wait for the next pass. Handlers and end-of-pass steps may
    // subscribe and unsubscribe, so the lists are walked by index.
    const int queued = XEventsQueued(myDisplay, QueuedAfterReading);
    myLargestQueue = std::max(myLargestQueue, queued);
    for (int count = queued; count > 0; --count) {
        XEvent event;
        XNextEvent(myDisplay, &event);
        const Atom atom = AtomOf(event);
        for (std::size_t i = 0; i < mySubscriptions.size(); ++i) {
            const Interest wanted = mySubscriptions[i].interest;
            if (wanted.type == event.type && wanted.window == event.xany.window &&
                (wanted.atom == None || wanted.atom == atom)) {
                const Handler handler = mySubscriptions[i].handler;
                handler(event);
            }
        }
        // A window's number can be given to a new window once it is gone.
        if (event.type == DestroyNotify) {
            myMasks.erase(event.xdestroywindow.window);
        }
    }
    for (std::size_t i = 0; i < myEndOfPassSteps.size(); ++i) {
        const std::function<void()> step = myEndOfPassSteps[i].step;
        step();
    }
    return queued;
}

int XEventRouter::TakeLargestQueue()
{
    return std::exchange(myLargestQueue, 0);
}

XEventRouter* ProgramEvents()
{
    static const std::unique_ptr<XEventRouter> router =
        ProgramConnection() != nullptr ? std::make_unique<XEventRouter>(ProgramConnection())
                                       : nullptr;
    return router.get();
}
