// Measures how long a program takes from being started to presenting its
// first frame with the display box painted: the pixel at (60, 75) of its
// window turns white.
//   orvinta_startup PROGRAM        prints the milliseconds
#include "process.h"
#include "x11_driver.h"

#include <iostream>

int main(int argc, char** argv)
{
    using namespace std::chrono_literals;
    if (argc != 2) {
        std::cerr << "usage: orvinta_startup PROGRAM\n";
        return 2;
    }
    X11Driver x;
    x.WatchNewWindows();
    const auto started = std::chrono::steady_clock::now();
    ChildProcess program({argv[1]});
    const XWindow window = x.WaitForPixel(60, 75, sf::Color::White, 30s);
    const auto painted = std::chrono::steady_clock::now();
    if (window == 0) {
        std::cerr << "orvinta_startup: no window painted its display box\n";
        return 1;
    }
    std::cout << std::chrono::duration<double, std::milli>(painted - started).count() << "\n";
    x.RequestClose(window);
    return program.WaitForExit(10s) == 0 ? 0 : 1;
}
