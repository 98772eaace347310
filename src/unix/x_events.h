#pragma once

#include <X11/Xlib.h>

#include <functional>
#include <map>
#include <vector>

// The number a part gives whoever subscribes to it, to unsubscribe with. Each
// part's numbers are a type of their own, so that one part's cannot be handed
// to another's; none is zero, which stands for no subscription.
template <typename Part> class SubscriptionId {
public:
    SubscriptionId() = default;

    explicit operator bool() const { return myNumber != 0; }
    bool operator==(const SubscriptionId&) const = default;
    SubscriptionId Next() const { return SubscriptionId(myNumber + 1); }

private:
    explicit SubscriptionId(unsigned long number)
        : myNumber(number)
    {
    }

    unsigned long myNumber = 0;
};

// The one reader of the events on the program's own X connection. Each part
// that wants to hear of something asks for it here, by window, event type
// and atom; once a pass the router takes what the server has sent so far,
// hands each event to whoever asked for it and drops the rest, then tells
// each part that the pass's events are all in, so that a part can act once
// however many of its events came.
class XEventRouter {
public:
    explicit XEventRouter(Display* display);
    XEventRouter(const XEventRouter&) = delete;
    XEventRouter& operator=(const XEventRouter&) = delete;

    // What a part asks to hear of: events of this type about this window,
    // and for property notices and client messages, about this atom (the
    // property, or the message's type).
    struct Interest {
        Window window;
        int type;
        Atom atom = None;
    };
    using Handler = std::function<void(const XEvent&)>;
    using Id = SubscriptionId<XEventRouter>;

    // Has the server send the connection these events of the window, on top
    // of what any part already asked for there.
    void Listen(Window window, long eventMask);

    Id Subscribe(const Interest& interest, Handler handler);
    // Called after each pass's events have been handed out.
    Id AtEndOfPass(std::function<void()> step);
    void Unsubscribe(Id id);

    // Hands out the events that have come, without waiting for more; how
    // many they were.
    int DispatchQueued();

    // The most events Xlib has held in its queue at once since the last
    // call. Xlib keeps the entry it made for each, for later events, as long
    // as the connection lasts.
    int TakeLargestQueue();

private:
    struct Subscription {
        Id id;
        Interest interest;
        Handler handler;
    };
    struct EndOfPassStep {
        Id id;
        std::function<void()> step;
    };

    Display* myDisplay;
    std::vector<Subscription> mySubscriptions;
    std::vector<EndOfPassStep> myEndOfPassSteps;
    // The events asked for on each window, by every part together.
    std::map<Window, long> myMasks;
    int myLargestQueue = 0;
    Id myLastId;
};

// The router of the program's connection; nullptr where no X display can be
// opened.
XEventRouter* ProgramEvents();
