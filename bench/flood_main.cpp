// Measures how Orvinta answers while a hostile desktop floods it: how long a
// key takes to show its digit while a settings manager republishes its
// settings as fast as the server takes them, and while another client sends
// the root window one MANAGER message after another; and the program's idle
// CPU before and after the floods. The floods change the theme and the DPI
// between values of one look and one scale, so that each digit can be looked
// for while they go on.
//   orvinta_flood PROGRAM
#include "process.h"
#include "reference_display.h"
#include "settings_manager.h"
#include "sfml_adapter.h"
#include "x11_driver.h"
#include "xsettings_writer.h"

#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Publications or messages sent between two looks at the window.
constexpr int kBatch = 250;
// The longest a digit is waited for before the flood is judged to have
// stalled the program.
constexpr auto kGiveUp = 10s;
constexpr auto kIdleWarmUp = 3s;
constexpr auto kIdleSpan = 6s;

// The CPU seconds the process has used, user and system.
double CpuSeconds(pid_t pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(file, line);
    // The fields after the name, which may hold spaces, start after ") ".
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    unsigned long long ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14 || i == 15) {
            ticks += std::stoull(field);
        }
    }
    return static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// CPU seconds per second over the idle span.
double IdleCpu(pid_t pid)
{
    const double before = CpuSeconds(pid);
    const auto start = Clock::now();
    std::this_thread::sleep_for(kIdleSpan);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return (CpuSeconds(pid) - before) / seconds;
}

// Types each digit in turn while `flood` sends one batch after another, and
// gives the milliseconds from each key to the window showing it; a negative
// figure where it did not show before kGiveUp.
std::vector<double> DelaysDuringFlood(X11Driver& x, XWindow window, std::string& entry,
                                      const std::string& digits, const std::function<void()>& flood)
{
    // The display strip alone is looked at: the whole window takes longer
    // to read than the flood allows between looks.
    const sf::Vector2i strip = Sfml::Position(DisplayStripArea());
    const sf::Vector2u size(Sfml::Size(DisplayStripArea()));
    std::vector<double> delays;
    for (const char digit : digits) {
        entry += digit;
        const sf::Image expected = ReferenceDisplayStrip("+", entry);
        for (int i = 0; i < 4; ++i) {
            flood();
        }
        x.TapKey(XK_0 + static_cast<unsigned long>(digit - '0'));
        const auto pressed = Clock::now();
        double delay = -1.0;
        while (Clock::now() - pressed < kGiveUp) {
            flood();
            if (SameImage(x.CaptureArea(window, strip.x, strip.y, size.x, size.y), expected)) {
                delay = std::chrono::duration<double, std::milli>(Clock::now() - pressed).count();
                break;
            }
        }
        delays.push_back(delay);
    }
    return delays;
}

void Report(const std::string& flood, std::vector<double> delays, long sent)
{
    std::sort(delays.begin(), delays.end());
    std::cout << std::fixed << std::setprecision(1) << "| " << flood << " | " << sent << " | ";
    if (delays.front() < 0) {
        std::cout << "a digit did not show within "
                  << std::chrono::duration<double>(kGiveUp).count() << " s | |\n";
        return;
    }
    std::cout << delays[delays.size() / 2] << " | " << delays.back() << " |\n";
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: orvinta_flood PROGRAM\n";
        return 2;
    }
    X11Driver x;
    TestSettingsManager manager;
    manager.Publish(ThemeAndDpi("Adwaita", 98304, 1));
    manager.Sync();
    ChildProcess program({argv[1]});
    const XWindow window = x.WaitForWindow("Orvinta", 60s);
    if (window == 0) {
        std::cerr << "orvinta_flood: no window titled Orvinta appeared\n";
        return 1;
    }
    x.Focus(window);
    std::this_thread::sleep_for(kIdleWarmUp);
    const double idleBefore = IdleCpu(program.Pid());

    std::string entry;
    long published = 0;
    // Two themes of the designed look, and two DPIs of the normal scale.
    const std::vector<double> settingsDelays = DelaysDuringFlood(x, window, entry, "1234567", [&] {
        for (int i = 0; i < kBatch; ++i, ++published) {
            const bool odd = published % 2 != 0;
            manager.Publish(ThemeAndDpi(odd ? "Adwaita-dark" : "Adwaita", odd ? 97280 : 98304,
                                        static_cast<std::uint32_t>(published + 2)));
        }
        manager.Flush();
    });
    manager.Publish(ThemeAndDpi("Adwaita", 98304, static_cast<std::uint32_t>(published + 2)));
    manager.Sync();

    StrayManagerMessages stray;
    long sent = 0;
    const std::vector<double> messageDelays = DelaysDuringFlood(x, window, entry, "8901234", [&] {
        stray.Send(kBatch);
        sent += kBatch;
    });

    std::this_thread::sleep_for(kIdleWarmUp);
    const double idleAfter = IdleCpu(program.Pid());

    std::cout << "| flood | sent | key to digit, median (ms) | maximum (ms) |\n"
              << "|---|---|---|---|\n";
    Report("settings republished", settingsDelays, published);
    Report("MANAGER messages from a client that is not the manager", messageDelays, sent);
    std::cout << std::setprecision(4) << "\nidle CPU before the floods " << idleBefore
              << " s/s, after " << idleAfter << " s/s\n";
    x.RequestClose(window);
    program.WaitForExit(10s);
    return 0;
}
