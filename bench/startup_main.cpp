// Measures how long a program takes from being started to presenting its
// first frame: by default the first frame with Orvinta's display box painted
// (the pixel at (60, 75) of its window, times the desktop's scale, turns
// white); with --first-paint, anything drawn into its first window, for
// programs of another look.
//   orvinta_startup [--scale FACTOR] PROGRAM    prints the milliseconds
//   orvinta_startup --first-paint PROGRAM
#include "process.h"
#include "x11_driver.h"

#include <cmath>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    using namespace std::chrono_literals;
    const bool firstPaint = argc == 3 && std::string(argv[1]) == "--first-paint";
    const bool scaled = argc == 4 && std::string(argv[1]) == "--scale";
    if (argc != 2 && !firstPaint && !scaled) {
        std::cerr << "usage: orvinta_startup [--scale FACTOR | --first-paint] PROGRAM\n";
        return 2;
    }
    const double scale = scaled ? std::stod(argv[2]) : 1.0;
    const auto at = [scale](int layout) { return static_cast<int>(std::lround(layout * scale)); };
    X11Driver x;
    x.WatchNewWindows();
    const auto started = std::chrono::steady_clock::now();
    ChildProcess program({argv[argc - 1]});
    const XWindow window = firstPaint ? x.WaitForFirstPaint(30s)
                                      : x.WaitForPixel(at(60), at(75), sf::Color::White, 30s);
    const auto painted = std::chrono::steady_clock::now();
    if (window == 0) {
        std::cerr << "orvinta_startup: no window was painted\n";
        return 1;
    }
    std::cout << std::chrono::duration<double, std::milli>(painted - started).count() << "\n";
    // Closed as a window manager would; whatever is still running after
    // that is ended with the probe.
    x.RequestClose(window);
    program.WaitForExit(5s);
    return 0;
}
