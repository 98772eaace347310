#include "x_connection.h"

#include <GL/glx.h>

namespace {

// The innermost trap while any is set.
XErrorTrap* gInnermostTrap = nullptr;

} // namespace

Display* ProgramConnection()
{
    static Display* const connection = XOpenDisplay(nullptr);
    return connection;
}

Display* WindowConnection()
{
    return glXGetCurrentDisplay();
}

int HandleTrappedError(Display* display, XErrorEvent* error)
{
    XErrorTrap* outermost = nullptr;
    for (XErrorTrap* trap = gInnermostTrap; trap != nullptr; trap = trap->myOuter) {
        // A request made before the trap was set is not the trap's.
        const bool taken = trap->myTakes != nullptr ? trap->myTakes(display, *error)
                                                    : display == trap->myDisplay &&
                                                          error->serial >= trap->myFirstRequest;
        if (taken) {
            trap->myCaught = true;
            return 0;
        }
        outermost = trap;
    }
    const XErrorHandler before = outermost != nullptr ? outermost->myHandlerBefore : nullptr;
    return before != nullptr ? before(display, error) : 0;
}

XErrorTrap::XErrorTrap(Display* display)
    : XErrorTrap(display, nullptr)
{
}

XErrorTrap::XErrorTrap(Display* display, Takes takes)
    : myDisplay(display),
      myTakes(takes),
      myOuter(gInnermostTrap),
      myFirstRequest(NextRequest(display))
{
    // A trap that takes its display's errors tells its own by their
    // request's number; one that takes any connection's cannot, so what
    // was asked before it is done with first.
    if (myTakes != nullptr) {
        XSync(myDisplay, False);
    }
    if (myOuter == nullptr) {
        myHandlerBefore = XSetErrorHandler(HandleTrappedError);
    }
    gInnermostTrap = this;
}

XErrorTrap::~XErrorTrap()
{
    // Inside a trap that takes the same display's errors, the outer one
    // takes what this one's requests may still bring, and is done with them
    // when it goes: no round trip here, as GTK's ignored pops make none.
    const bool covered = myTakes == nullptr && myOuter != nullptr && myOuter->myTakes == nullptr &&
                         myOuter->myDisplay == myDisplay;
    if (!covered) {
        XSync(myDisplay, False);
    }
    gInnermostTrap = myOuter;
    if (myOuter == nullptr) {
        XSetErrorHandler(myHandlerBefore);
    }
}
