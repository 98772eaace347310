// Measures how long a program takes from being started to presenting its
// first frame: by default the first frame with Orvinta's display box painted
// (the pixel at (60, 75) of its window, times the desktop's scale, turns
// white); with --first-paint, anything drawn into its first window, for
// programs of another look. With --timeline it prints, instead, where the
// time went: each start-up step the program marks in its debug lines, in
// milliseconds since the step before it (the first since the probe started
// the program), then how long after the program presented its first frame
// the probe saw it; with --first-key
// too, the main keyboard's 1 is typed the moment the first frame is seen,
// and the milliseconds until the display shows it close the list.
//   orvinta_startup [--scale FACTOR] PROGRAM    prints the milliseconds
//   orvinta_startup --first-paint PROGRAM
//   orvinta_startup --timeline [--first-key] [--scale FACTOR] PROGRAM
//                                               prints "STEP<tab>ms" lines
#include "process.h"
#include "reference_display.h"
#include "sfml_adapter.h"
#include "x11_driver.h"

#include <X11/keysym.h>

#include <cmath>
#include <iostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Microseconds since 1970, the clock the program marks its steps with.
long long WallClockMicroseconds()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void PrintStep(const std::string& step, long long from, long long to)
{
    std::cout << step << '\t' << static_cast<double>(to - from) / 1000.0 << '\n';
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> arguments(argv + 1, argv + argc);
    bool firstPaint = false, timeline = false, firstKey = false;
    double scale = 1.0;
    while (arguments.size() > 1) {
        if (arguments[0] == "--first-paint") {
            firstPaint = true;
        } else if (arguments[0] == "--timeline") {
            timeline = true;
        } else if (arguments[0] == "--first-key") {
            firstKey = true;
        } else if (arguments[0] == "--scale" && arguments.size() > 2) {
            scale = std::stod(arguments[1]);
            arguments.erase(arguments.begin());
        } else {
            break;
        }
        arguments.erase(arguments.begin());
    }
    if (arguments.size() != 1 || (firstPaint && (timeline || firstKey))) {
        std::cerr << "usage: orvinta_startup [--scale FACTOR | --first-paint] PROGRAM\n"
                     "       orvinta_startup --timeline [--first-key] [--scale FACTOR] PROGRAM\n";
        return 2;
    }
    const auto at = [scale](int layout) { return static_cast<int>(std::lround(layout * scale)); };
    X11Driver x;
    x.WatchNewWindows();
    const auto started = std::chrono::steady_clock::now();
    const long long startedAt = WallClockMicroseconds();
    ChildProcess program({arguments[0]}, timeline
                                             ? std::vector<std::string>{"G_MESSAGES_DEBUG=Orvinta"}
                                             : std::vector<std::string>{});
    const XWindow window = firstPaint ? x.WaitForFirstPaint(30s)
                                      : x.WaitForPixel(at(60), at(75), sf::Color::White, 30s);
    const auto painted = std::chrono::steady_clock::now();
    const long long paintedAt = WallClockMicroseconds();
    if (window == 0) {
        std::cerr << "orvinta_startup: no window was painted\n";
        return 1;
    }
    double keyMilliseconds = -1.0;
    if (firstKey) {
        // Drawn before the key is typed: the probe's own OpenGL set-up is
        // no part of what is measured.
        const sf::Image one = ReferenceDisplayStrip("+", "1", scale);
        const sf::IntRect strip = DisplayStripArea(scale);
        const sf::Vector2i at = Sfml::Position(strip), size = Sfml::Size(strip);
        x.TapKey(XK_1);
        const auto pressed = std::chrono::steady_clock::now();
        // The strip alone, looked at as often as the server answers, not at
        // a poll's pace.
        while (std::chrono::steady_clock::now() - pressed < 10s) {
            if (SameImage(x.CaptureArea(window, at.x, at.y, static_cast<unsigned int>(size.x),
                                        static_cast<unsigned int>(size.y)),
                          one)) {
                keyMilliseconds = std::chrono::duration<double, std::milli>(
                                      std::chrono::steady_clock::now() - pressed)
                                      .count();
                break;
            }
        }
    }
    // Closed as a window manager would; whatever is still running after
    // that is ended with the probe.
    x.RequestClose(window);
    program.WaitForExit(5s);
    if (!timeline) {
        std::cout << std::chrono::duration<double, std::milli>(painted - started).count() << "\n";
        return 0;
    }
    const std::regex mark("start-up: (.+) at ([0-9]+) us");
    std::istringstream lines(program.Stderr());
    long long previous = startedAt;
    long long firstFrame = startedAt;
    for (std::string line; std::getline(lines, line);) {
        std::smatch found;
        if (std::regex_search(line, found, mark)) {
            const long long time = std::stoll(found[2]);
            PrintStep(found[1], previous, time);
            previous = time;
            if (found[1] == "first frame") {
                firstFrame = time;
            }
        }
    }
    // From the program's present to the probe seeing its pixels.
    PrintStep("first frame seen", firstFrame, paintedAt);
    if (firstKey) {
        std::cout << "first key shown\t" << keyMilliseconds << '\n';
    }
    return 0;
}
