/*
 * Sends a window a pseudo-random mix of clicks and key taps through the X11 driver, drawing every
 * choice from one generator seeded by the caller. Short pauses pace the events, and a final sync
 * ends the run.
 */
#include "storm.h"

#include <X11/keysym.h>

#include <chrono>
#include <random>
#include <thread>

void RunStorm(X11Driver& x, XWindow window, unsigned seed, int events)
{
    static const unsigned long keys[] = {
        XK_0,        XK_1,           XK_2,           XK_3,         XK_4,         XK_5,
        XK_6,        XK_7,           XK_8,           XK_9,         XK_comma,     XK_period,
        XK_equal,    XK_Return,      XK_Prior,       XK_Next,      XK_Home,      XK_End,
        XK_KP_Add,   XK_KP_Subtract, XK_KP_Multiply, XK_KP_Divide, XK_KP_0,      XK_KP_5,
        XK_KP_Enter, XK_minus,       XK_slash,       XK_Escape,    XK_BackSpace, XK_Delete,
        XK_c,        XK_space,       XK_Tab,         XK_F1,        XK_Shift_L,   XK_Control_L,
    };
    std::mt19937 random(seed);
    std::uniform_int_distribution<std::size_t> anyKey(0, std::size(keys) - 1);
    // For a 520-pixel window this reaches 150 pixels beyond each edge: 520 + 150 = 670.
    std::uniform_int_distribution<int> coordinate(-150, 670);
    std::uniform_int_distribution<unsigned int> mouseButton(1, 3);
    // Only 0 gives a click, so about a third of the events are clicks: some 500 of 1500.
    std::uniform_int_distribution<int> kind(0, 2);
    for (int i = 0; i < events; ++i) {
        if (kind(random) == 0) {
            x.Click(window, coordinate(random), coordinate(random), mouseButton(random));
        } else {
            x.TapKey(keys[anyKey(random)]);
        }
        // Spread the storm over many frames rather than one queue.
        if (i % 8 == 0) {
            // The pause comes at events 0, 8, 16 and so on, so 1500 events pause 188 times.
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
        }
    }
    x.Sync();
}
