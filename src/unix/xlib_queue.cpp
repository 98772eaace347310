#include "xlib_queue.h"

// The display's own structure, where the list of spare entries is; Xlib's
// extensions are built on the same header.
#include <X11/Xlibint.h>

std::size_t ReleaseSpareQueueEntries(Display* display)
{
    LockDisplay(display);
    _XQEvent* spare = display->qfree;
    display->qfree = nullptr;
    UnlockDisplay(display);
    std::size_t released = 0;
    while (spare != nullptr) {
        _XQEvent* const next = spare->next;
        Xfree(spare);
        spare = next;
        ++released;
    }
    return released;
}
