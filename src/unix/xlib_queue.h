#pragma once

#include <X11/Xlib.h>

#include <cstddef>

// Xlib makes an entry for each event it reads into a connection's queue and,
// once the event is taken, keeps the entry on a list of its own for later
// events, for as long as the connection lasts: a burst of a million events
// would hold some 210 MiB for good. This frees the entries on that list, not
// one in use, and gives how many it freed; Xlib makes new ones as it needs
// them.
std::size_t ReleaseSpareQueueEntries(Display* display);
