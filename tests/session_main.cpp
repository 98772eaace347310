// Runs one real session of a program that opens the calculator's window:
// starts the command, types keys into the window, optionally saves what the
// window shows or checks that its display comes to show a sign and a number,
// then closes it the way a window manager does and exits with the command's
// own exit status (1 when the display never showed what was expected, or the
// window is not 520 x 520 times the --scale the desktop was set to).
// With --message-box, the window titled Orvinta must instead be a message
// box, not the calculator: Return dismisses it, and the program must then end
// within 5 seconds with status 1, having written no more than a few lines
// to standard error.
// With --keys-after, the keys are typed that many seconds after the window
// appeared, when what the program sets up after its first frame is done.
//   orvinta_session [--keys "KEYSYM ..."] [--keys-after SECONDS] [--save FILE.png]
//                   [--expect SIGN:NUMBER] [--scale FACTOR] [--timeout SECONDS]
//                   -- COMMAND [ARG...]
//   orvinta_session --message-box [--timeout SECONDS] -- COMMAND [ARG...]
#include "process.h"
#include "reference_display.h"
#include "x11_driver.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

int Usage()
{
    std::cerr << "usage: orvinta_session [--keys \"KEYSYM ...\"] [--keys-after SECONDS] "
                 "[--save FILE.png] [--expect SIGN:NUMBER] [--scale FACTOR] [--timeout SECONDS] "
                 "-- COMMAND [ARG...]\n"
                 "       orvinta_session --message-box [--timeout SECONDS] -- COMMAND [ARG...]\n";
    return 2;
}

// The program's start-up failure as a user meets it: a message box titled
// Orvinta, which Return dismisses, after which the program ends with status 1.
// The calculator's window, which may open and close before it, does not count.
int DismissMessageBox(X11Driver& x, ChildProcess& program, std::chrono::seconds timeout)
{
    using namespace std::chrono_literals;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    XWindow window = 0;
    X11Driver::Geometry geometry{};
    while (window == 0 && std::chrono::steady_clock::now() < deadline) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        const XWindow found = x.WaitForWindow("Orvinta", left);
        geometry = found != 0 ? x.WindowGeometry(found) : geometry;
        const bool isCalculator = geometry.width == 520 && geometry.height == 520;
        if (found != 0 && geometry.width > 0 && !isCalculator) {
            window = found;
        } else {
            std::this_thread::sleep_for(100ms);
        }
    }
    if (window == 0) {
        std::cerr << "orvinta_session: no message box titled Orvinta appeared\n";
        return 1;
    }
    x.Focus(window);
    x.TapKey(XK_Return);
    const std::optional<int> status = program.WaitForExit(5s);
    if (!status) {
        std::cerr << "orvinta_session: still running 5 s after the message box was dismissed\n";
        return 1;
    }
    const std::string said = program.Stderr();
    const auto lines = std::count(said.begin(), said.end(), '\n');
    std::cout << "orvinta_session: a " << geometry.width << " x " << geometry.height
              << " message box; status " << *status << "; " << lines
              << " lines on standard error\n";
    // Wine says a line or two of its own as it makes a prefix; a failed
    // OpenGL set-up once had SFML write millions a second.
    if (*status != 1 || lines > 5) {
        std::cerr << said;
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    using namespace std::chrono_literals;
    std::string keys;
    double keysAfterSeconds = 0.0;
    std::string savePath;
    std::optional<std::string> expected;
    bool messageBox = false;
    long timeoutSeconds = 20;
    double scale = 1.0;
    std::vector<std::string> command;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--") {
            command.assign(argv + i + 1, argv + argc);
            break;
        }
        if (argument == "--message-box") {
            messageBox = true;
            continue;
        }
        if (i + 1 >= argc) {
            return Usage();
        }
        if (argument == "--keys") {
            keys = argv[++i];
        } else if (argument == "--keys-after") {
            keysAfterSeconds = std::stod(argv[++i]);
        } else if (argument == "--save") {
            savePath = argv[++i];
        } else if (argument == "--expect") {
            expected = argv[++i];
        } else if (argument == "--scale") {
            scale = std::stod(argv[++i]);
        } else if (argument == "--timeout") {
            timeoutSeconds = std::stol(argv[++i]);
        } else {
            return Usage();
        }
    }
    if (command.empty()) {
        return Usage();
    }
    const std::chrono::seconds timeout(timeoutSeconds);
    // Rendered before the program starts: two windows or contexts created at
    // the same moment on one server can hang SFML.
    std::optional<sf::Image> reference;
    if (expected) {
        const std::size_t colon = expected->find(':');
        if (colon == std::string::npos) {
            return Usage();
        }
        reference =
            ReferenceDisplayStrip(expected->substr(0, colon), expected->substr(colon + 1), scale);
    }

    X11Driver x;
    ChildProcess program(command);
    if (messageBox) {
        return DismissMessageBox(x, program, timeout);
    }
    const XWindow window = x.WaitForWindow("Orvinta", timeout);
    if (window == 0) {
        std::cerr << "orvinta_session: no window titled Orvinta appeared\n";
        return 1;
    }
    const X11Driver::Geometry geometry = x.WindowGeometry(window);
    const auto side = static_cast<int>(std::lround(520 * scale));
    if (geometry.width != side || geometry.height != side) {
        std::cerr << "orvinta_session: the window is " << geometry.width << " x " << geometry.height
                  << ", not " << side << " x " << side << "\n";
        return 1;
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(keysAfterSeconds));
    x.Focus(window);
    std::istringstream names(keys);
    for (std::string name; names >> name;) {
        const KeySym keysym = XStringToKeysym(name.c_str());
        if (keysym == NoSymbol) {
            std::cerr << "orvinta_session: unknown key " << name << "\n";
            return 2;
        }
        x.TapKey(keysym);
    }
    bool shown = true;
    if (reference) {
        shown = WaitForDisplayStrip(x, window, *reference, timeout, scale);
        if (!shown) {
            std::cerr << "orvinta_session: the display never showed " << *expected << "\n";
        }
    } else {
        // Time for the last press to reach the screen, even when slowed down.
        std::this_thread::sleep_for(std::max<std::chrono::milliseconds>(500ms, timeout / 40));
    }
    if (!savePath.empty() && !x.Capture(window).saveToFile(savePath)) {
        std::cerr << "orvinta_session: cannot save " << savePath << "\n";
        return 1;
    }
    x.RequestClose(window);
    const std::optional<int> status = program.WaitForExit(timeout);
    if (!status) {
        std::cerr << "orvinta_session: the program did not exit after the close request\n";
        return 1;
    }
    return shown ? *status : 1;
}
