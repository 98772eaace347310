// The program's X connection: its error traps nest and always put back the
// handler that was in place, and its event router adds to what the
// connection hears instead of replacing it, hands each event only to the
// part that asked for it, and lets each part act once a pass. The entries
// Xlib keeps of its queue can be freed while the connection is in use.
// GoogleTest comes before Xlib, whose macros (None, Bool) would clash with
// its names.
#include <gtest/gtest.h>

#include "platform.h"
#include "unix/x_connection.h"
#include "unix/x_events.h"
#include "unix/xlib_queue.h"

#include <X11/Xatom.h>

#include <cstdlib>
#include <vector>

namespace {

int gErrorsPastTheTraps = 0;

int CountError(Display*, XErrorEvent*)
{
    ++gErrorsPastTheTraps;
    return 0;
}

// A request that fails: no window has this number.
void FailARequest(Display* display)
{
    XWindowAttributes attributes;
    XGetWindowAttributes(display, 0x7fffff0, &attributes);
}

// The same, a request with no reply: only a sync brings its error.
void FailARequestWithoutReply(Display* display)
{
    XUnmapWindow(display, 0x7fffff0);
}

bool TakesNothing(Display*, const XErrorEvent&)
{
    return false;
}

bool TakesAny(Display*, const XErrorEvent&)
{
    return true;
}

class XConnection : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(display, nullptr);
        gErrorsPastTheTraps = 0;
        handlerBefore = XSetErrorHandler(CountError);
    }
    void TearDown() override { XSetErrorHandler(handlerBefore); }

    Display* display = ProgramConnection();
    XErrorHandler handlerBefore = nullptr;
};

} // namespace

TEST_F(XConnection, TrapsNestAndPutBackTheHandlerBeforeThem)
{
    {
        const XErrorTrap outer(display);
        {
            const XErrorTrap inner(display);
            FailARequest(display);
            XSync(display, False);
            EXPECT_TRUE(inner.Caught());
            EXPECT_FALSE(outer.Caught());
        }
        FailARequest(display);
        XSync(display, False);
        EXPECT_TRUE(outer.Caught());
        // An error no trap takes goes past them all.
        const XErrorTrap choosy(display, TakesNothing);
        FailARequest(display);
        XSync(display, False);
        EXPECT_FALSE(choosy.Caught());
    }
    EXPECT_EQ(gErrorsPastTheTraps, 0) << "an error the outer trap takes went past it";
    EXPECT_EQ(XSetErrorHandler(CountError), &CountError);
    {
        const XErrorTrap choosy(display, TakesNothing);
        FailARequest(display);
        XSync(display, False);
    }
    EXPECT_EQ(gErrorsPastTheTraps, 1);
    EXPECT_EQ(XSetErrorHandler(CountError), &CountError);
}

// A trap inside one that takes the same display's errors makes no round
// trip of its own: what its requests bring is the outer trap's, which syncs
// once when it goes. An outer trap that takes any connection's errors
// cannot tell them apart, so the inner one syncs.
TEST_F(XConnection, ATrapInsideAnotherOnItsDisplayMakesNoRoundTrip)
{
    {
        const XErrorTrap outer(display);
        unsigned long failed = 0;
        {
            const XErrorTrap inner(display);
            failed = NextRequest(display);
            FailARequestWithoutReply(display);
        }
        EXPECT_LT(LastKnownRequestProcessed(display), failed) << "the inner trap synced";
        XSync(display, False);
        EXPECT_TRUE(outer.Caught());
    }
    {
        const XErrorTrap outer(display, TakesAny);
        {
            const XErrorTrap inner(display);
            FailARequestWithoutReply(display);
        }
        EXPECT_FALSE(outer.Caught()) << "the inner trap left its error to an outer one";
    }
    EXPECT_EQ(gErrorsPastTheTraps, 0);
}

// Once the program is prepared, an error no trap takes, on its connection or
// on another one as SFML's, is no reason to end (Xlib's own handler would
// end this test here), before and after traps have come and gone; and SFML
// is given no input method server.
TEST_F(XConnection, PreparedAnErrorPastTheTrapsEndsNothing)
{
    PrepareProcess();
    Display* other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    FailARequest(other);
    XSync(other, False);
    XCloseDisplay(other);
    {
        const XErrorTrap trap(display);
        FailARequest(display);
        XSync(display, False);
        EXPECT_TRUE(trap.Caught());
    }
    FailARequest(display);
    XSync(display, False);
    EXPECT_EQ(gErrorsPastTheTraps, 0);
    EXPECT_STREQ(std::getenv("XMODIFIERS"), "@im=none");
}

// A request that failed before a trap was set is not the trap's, though
// its error comes while the trap is set.
TEST_F(XConnection, ATrapTakesOnlyTheErrorsOfItsOwnRequests)
{
    FailARequest(display);
    {
        const XErrorTrap trap(display);
        XSync(display, False);
        EXPECT_FALSE(trap.Caught());
        EXPECT_EQ(gErrorsPastTheTraps, 1);
        FailARequest(display);
    }
    EXPECT_EQ(gErrorsPastTheTraps, 1) << "the trap's own error went past it";
}

TEST_F(XConnection, TheRouterAddsToWhatTheConnectionHearsAndHandsOutOnlyWhatWasAskedFor)
{
    const Window window =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    // Asked for before the router knew the window.
    XSelectInput(display, window, ExposureMask);
    XEventRouter router(display);
    router.Listen(window, PropertyChangeMask);
    router.Listen(window, StructureNotifyMask);
    XWindowAttributes attributes{};
    ASSERT_NE(XGetWindowAttributes(display, window, &attributes), 0);
    EXPECT_EQ(attributes.your_event_mask, ExposureMask | PropertyChangeMask | StructureNotifyMask);

    const Atom wanted = XInternAtom(display, "ORVINTA_TEST_WANTED", False);
    const Atom other = XInternAtom(display, "ORVINTA_TEST_OTHER", False);
    std::vector<Atom> handed;
    int passesEnded = 0;
    router.Subscribe({window, PropertyNotify, wanted},
                     [&](const XEvent& event) { handed.push_back(event.xproperty.atom); });
    router.AtEndOfPass([&] { ++passesEnded; });
    const unsigned char value = 1;
    for (const Atom property : {wanted, other, wanted}) {
        XChangeProperty(display, window, property, XA_INTEGER, 8, PropModeReplace, &value, 1);
    }
    XSync(display, False);
    router.DispatchQueued();
    EXPECT_EQ(handed, (std::vector<Atom>{wanted, wanted}));
    EXPECT_EQ(passesEnded, 1);
    XDestroyWindow(display, window);
    XSync(display, False);
    router.DispatchQueued();
}

TEST_F(XConnection, XlibsSpareQueueEntriesAreFreedAndTheQueueGoesOnWorking)
{
    const Window window =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(display, window, PropertyChangeMask);
    const Atom property = XInternAtom(display, "ORVINTA_TEST_BURST", False);
    // Each pass queues its notices whole (the sync reads them all) before
    // any is taken, so the queue holds that many entries at once.
    const auto queueAndTake = [&](int notices) {
        for (int i = 0; i < notices; ++i) {
            const unsigned char value = static_cast<unsigned char>(i);
            XChangeProperty(display, window, property, XA_INTEGER, 8, PropModeReplace, &value, 1);
        }
        XSync(display, False);
        int taken = 0;
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            taken += event.type == PropertyNotify && event.xproperty.atom == property ? 1 : 0;
        }
        return taken;
    };
    ASSERT_EQ(queueAndTake(5000), 5000);
    EXPECT_GE(ReleaseSpareQueueEntries(display), 5000U);
    EXPECT_EQ(ReleaseSpareQueueEntries(display), 0U) << "an entry was freed twice";

    // With none spare, the queue makes new entries as it needs them.
    EXPECT_EQ(queueAndTake(3), 3);
    EXPECT_GE(ReleaseSpareQueueEntries(display), 3U);
    XDestroyWindow(display, window);
    XSync(display, False);
}
