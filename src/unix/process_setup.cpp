// What the process sets up once for its whole life: how X errors that no
// trap takes are handled, no input method server, and how the allocator
// hands large blocks back.
#include "platform.h"

#include <X11/Xlib.h>
#include <malloc.h>

#include <cstdlib>
#include <string>

namespace {

// Xlib's own handler ends the program on any error. Past the traps, an
// error is one the program could not foresee: a request that SFML or Xlib
// made about a window that its owner destroyed meanwhile. The server has
// done nothing, and the program goes on.
int LogUnforeseenError(Display*, XErrorEvent* error)
{
    LogDebug("X error " + std::to_string(error->error_code) + " in request " +
             std::to_string(error->request_code) + "." + std::to_string(error->minor_code) +
             " about resource " + std::to_string(error->resourceid) + ", ignored");
    return 0;
}

// glibc's first threshold for a block of its own mapping.
constexpr int kLargeBlock = 128 * 1024;

} // namespace

void PrepareProcess()
{
    XSetErrorHandler(LogUnforeseenError);
    // SFML 2.6 and later open the input method that XMODIFIERS names, and
    // keep writing to its server's window after the server has gone (it
    // ends or restarts whenever IBus or Fcitx is updated or reconfigured).
    // Xlib's built-in method gives key presses and their text all the same.
    setenv("XMODIFIERS", "@im=none", 1);
}

void ReturnLargeBlocksWhenFreed()
{
    // glibc raises its threshold for giving large blocks their own mapping
    // each time one is freed, up to 32 MiB, after which the layouts of quick
    // scale changes stay on the heap; fixed at its first value, every large
    // block goes back to the system when it is freed.
    mallopt(M_MMAP_THRESHOLD, kLargeBlock);
}
