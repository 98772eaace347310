// Dispatches what the desktop has sent since the last pass, once a pass, and
// hands the heap back once a large burst of it is over.
#include "platform.h"

#include "glib_pump.h"
#include "x_events.h"

#include <malloc.h>

#include <string>
#include <utility>

namespace {

// Passes of so many X events each make a burst; one of so many events in
// all is large, and the heap is trimmed after it.
constexpr int kBurstPass = 1000;
constexpr long kLargeBurst = 100000;
// The events of the burst going on, if any.
long gBurstEvents = 0;

} // namespace

void DispatchDesktopMessages()
{
    PumpMainContext();
    XEventRouter* events = ProgramEvents();
    if (events == nullptr) {
        return;
    }
    // A large burst of events leaves the heap with room the passes after it
    // no longer need: it is handed back once the burst is over. What Xlib
    // keeps of its queue it does not give back.
    const int handled = events->DispatchQueued();
    if (handled >= kBurstPass) {
        gBurstEvents += handled;
        return;
    }
    if (std::exchange(gBurstEvents, 0) >= kLargeBurst) {
        malloc_trim(0);
        LogDebug("X events: a burst is over, at most " +
                 std::to_string(events->TakeLargestQueue()) + " in the queue at once");
    }
}
