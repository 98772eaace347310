// Runs the real program through a storm of input and thousands of frames,
// and checks that its resident memory stays flat and that it still
// calculates afterwards.
//   orvinta_soak ORVINTA_BINARY [FRAMES]
#include "process.h"
#include "reference_display.h"
#include "storm.h"
#include "x11_driver.h"

#include <X11/keysym.h>

#include <fstream>
#include <iostream>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Adds up the new frames every 100 ms until there are enough. The total can overshoot: with 120
// new frames at each look, a wait for 300 returns 360.
long WaitForFrames(X11Driver& x, long frames)
{
    long seen = 0;
    while (seen < frames) {
        std::this_thread::sleep_for(100ms);
        seen += x.NewFrames();
    }
    return seen;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::cerr << "usage: orvinta_soak ORVINTA_BINARY [FRAMES]\n";
        return 2;
    }
    const long frames = argc > 2 ? std::stol(argv[2]) : 5000;
    const long allowedGrowthKiB = 4096;
    const sf::Image fifteen = ReferenceDisplayStrip("+", "15");

    X11Driver x;
    ChildProcess orvinta({argv[1]});
    const XWindow window = x.WaitForWindow("Orvinta", 20s);
    if (window == 0) {
        std::cerr << "orvinta_soak: no window titled Orvinta appeared\n";
        return 1;
    }
    x.Focus(window);
    x.WatchFrames(window);

    // The first 300 frames pass before the baseline is read, so memory taken while starting up
    // does not count as growth.
    WaitForFrames(x, 300);
    const long before = ResidentKib(orvinta.Pid());
    // The seed is 5000 and the events number 1500, so each run gets the same storm.
    RunStorm(x, window, 5000, 1500);
    const long seen = WaitForFrames(x, frames);
    const long after = ResidentKib(orvinta.Pid());

    // The storm also clicks outside the window, so the focus is set again before keys are typed.
    x.Focus(window);
    for (const auto& [cx, cy] : {std::pair{440, 225}, {440, 405}, {440, 225}}) {
        x.Click(window, cx, cy); // C, =, C: nothing left pending
    }
    // Types 12 + 3 and Return, with the plus from the keypad, which should show 15.
    for (const unsigned long key : {XK_1, XK_2, XK_KP_Add, XK_3, XK_Return}) {
        x.TapKey(key);
    }
    const bool calculates = WaitForDisplayStrip(x, window, fifteen);
    x.RequestClose(window);
    const std::optional<int> status = orvinta.WaitForExit(10s);

    std::cout << "frames watched: " << seen << "\n"
              << "resident memory: " << before << " KiB before, " << after << " KiB after, growth "
              << after - before << " KiB (allowed " << allowedGrowthKiB << ")\n"
              << "12 + 3 = after the storm: " << (calculates ? "15, right" : "wrong") << "\n"
              << "exit status: " << (status ? std::to_string(*status) : "still running") << "\n";
    // A baseline of zero or less fails the run, as growth would mean nothing. From 50000 KiB,
    // 54096 passes and 54097 fails; shrinking passes. An empty status, from a program still
    // running after 10 seconds, never equals 0.
    const bool passed =
        before > 0 && after - before <= allowedGrowthKiB && calculates && status == 0;
    std::cout << (passed ? "soak passed" : "soak FAILED") << "\n";
    return passed ? 0 : 1;
}
