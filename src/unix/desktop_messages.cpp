// Dispatches what the desktop has sent since the last pass, once a pass,
// frees what Xlib keeps of the events it queued, and hands the heap back
// once a large burst is over.
#include "platform.h"

#include "glib_pump.h"
#include "x_connection.h"
#include "x_events.h"
#include "xlib_queue.h"

#include <malloc.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>

namespace {

// Passes of so many X events each make a burst; once one of so many is over,
// the heap is handed back.
constexpr std::size_t kBurstPass = 1000;
constexpr std::size_t kLargeBurst = 10000;
// The events of the burst going on, if any.
std::size_t gBurstEvents = 0;

// Frees the entries Xlib keeps of both connections' queues, which hold the
// desktop's events and the window's; how many.
std::size_t ReleaseSpareEntries()
{
    std::size_t released = ReleaseSpareQueueEntries(ProgramConnection());
    if (Display* window = WindowConnection(); window != nullptr && window != ProgramConnection()) {
        released += ReleaseSpareQueueEntries(window);
    }
    return released;
}

} // namespace

void DispatchDesktopMessages()
{
    PumpMainContext();
    XEventRouter* events = ProgramEvents();
    if (events == nullptr) {
        return;
    }
    // Xlib would keep an entry for every event a queue ever held at once,
    // and a burst leaves the heap with room the passes after it no longer
    // need. The entries are freed each pass, by then taken (SFML has taken
    // the window's events before this); the heap is handed back once a
    // large burst is over, rarely enough to cost a flood nothing.
    const auto handled = static_cast<std::size_t>(events->DispatchQueued());
    const std::size_t passEvents = std::max(handled, ReleaseSpareEntries());
    if (passEvents >= kBurstPass) {
        gBurstEvents += passEvents;
        return;
    }
    if (std::exchange(gBurstEvents, 0) < kLargeBurst) {
        return;
    }
    malloc_trim(0);
    LogDebug("X events: a burst is over, at most " + std::to_string(events->TakeLargestQueue()) +
             " in the queue at once");
}
