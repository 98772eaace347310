// Starts the real program on the current display, types a calculation with
// real key presses, and saves what the window shows as a PNG.
//   orvinta_screenshot ORVINTA_BINARY OUTPUT.png [KEYS]
// KEYS are X keysym names separated by spaces; the default types 1234.5 x 2.
#include "process.h"
#include "x11_driver.h"

#include <X11/Xlib.h>

#include <iostream>
#include <sstream>
#include <thread>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::cerr << "usage: orvinta_screenshot ORVINTA_BINARY OUTPUT.png [KEYS]\n";
        return 2;
    }
    using namespace std::chrono_literals;
    const std::string keys = argc > 3 ? argv[3] : "1 2 3 4 period 5 KP_Multiply 2";

    X11Driver x;
    ChildProcess orvinta(argv[1]);
    const XWindow window = x.WaitForWindow("Orvinta", 20s);
    if (window == 0) {
        std::cerr << "orvinta_screenshot: no window titled Orvinta appeared\n";
        return 1;
    }
    x.Focus(window);
    std::istringstream names(keys);
    for (std::string name; names >> name;) {
        const KeySym keysym = XStringToKeysym(name.c_str());
        if (keysym == NoSymbol) {
            std::cerr << "orvinta_screenshot: unknown key " << name << "\n";
            return 2;
        }
        x.TapKey(keysym);
    }
    // A few frames for the last press to reach the screen.
    std::this_thread::sleep_for(500ms);
    const bool saved = x.Capture(window).saveToFile(argv[2]);
    x.RequestClose(window);
    const std::optional<int> status = orvinta.WaitForExit(10s);
    if (status != 0) {
        std::cerr << "orvinta_screenshot: the program did not exit cleanly\n";
        return 1;
    }
    return saved ? 0 : 1;
}
