// Measures how Orvinta answers while a hostile desktop floods it: how long a
// key takes to show its digit while a settings manager republishes its
// settings as fast as the server takes them, and while another client sends
// the root window one MANAGER message after another; and the program's idle
// CPU before and after the floods. The floods change the theme and the DPI
// between values of one look and one scale, so that each digit can be looked
// for while they go on. Then the memory the program keeps after bursts of a
// million messages, to the root window and then to the window itself, each
// once delivered as they come and once while the sender holds the server,
// against what it kept before them, having drawn every size and look.
//   orvinta_flood PROGRAM
#include "button.h"
#include "layout.h"
#include "process.h"
#include "reference_display.h"
#include "settings_manager.h"
#include "sfml_adapter.h"
#include "x11_driver.h"
#include "xsettings_writer.h"

#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <iomanip>
#include <iostream>
#include <optional>
#include <regex>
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
// The messages in each burst whose memory is measured.
constexpr int kBurst = 1000000;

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

// CPU seconds per second over this span, from now.
double CpuRate(pid_t pid, Clock::duration span)
{
    const double before = CpuSeconds(pid);
    const auto start = Clock::now();
    std::this_thread::sleep_for(span);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return (CpuSeconds(pid) - before) / seconds;
}

// Waits until the process uses no more CPU than it does idle, drawing its
// frames: it has taken everything sent to it. A minute at the most.
void WaitUntilIdle(pid_t pid, double idleCpu)
{
    for (int halves = 0; halves < 120; ++halves) {
        if (CpuRate(pid, 500ms) <= 2 * idleCpu + 0.02) {
            return;
        }
    }
}

// Has the program draw each scale a desktop asks for (96 to 192 DPI) in
// both looks, so that what it keeps from drawing them is in the figure
// before the bursts.
void DrawEverySizeAndLook(X11Driver& x, XWindow window, TestSettingsManager& manager,
                          std::uint32_t& serial)
{
    for (const char* theme : {"HighContrast", "Adwaita"}) {
        for (const int dpi : {120, 144, 168, 192, 96}) {
            manager.Publish(ThemeAndDpi(theme, dpi * 1024, serial++));
            manager.Sync();
            const int side = 520 * dpi / 96;
            for (int looks = 0; looks < 100 && x.WindowGeometry(window).width != side; ++looks) {
                std::this_thread::sleep_for(50ms);
            }
            std::this_thread::sleep_for(300ms);
        }
    }
}

// The most events the program's debug lines say Xlib held in its queue at
// once; 0 where they say none.
long LargestQueue(const std::string& debugLines)
{
    const std::regex said("X events: a burst is over, at most ([0-9]+) in the queue at once");
    long largest = 0;
    for (auto line = std::sregex_iterator(debugLines.begin(), debugLines.end(), said);
         line != std::sregex_iterator(); ++line) {
        largest = std::max(largest, std::stol((*line)[1].str()));
    }
    return largest;
}

// A row of the memory table: the resident memory, what it is above the
// figure before the bursts, and the most events Xlib's queue held at once,
// each an entry of 224 bytes with malloc's own, which the program frees once
// taken; none where the program does not say (the window's connection).
void ReportMemory(const std::string& when, long kib, long firstKib,
                  std::optional<long> largestQueue)
{
    const auto mib = [](double kib) { return kib / 1024.0; };
    std::cout << std::fixed << std::setprecision(1) << "| " << when << " | "
              << mib(static_cast<double>(kib)) << " | " << mib(static_cast<double>(kib - firstKib))
              << " | ";
    if (largestQueue) {
        std::cout << *largestQueue << " ("
                  << mib(static_cast<double>(*largestQueue) * 224.0 / 1024.0) << " MiB)";
    }
    std::cout << " |\n";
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

// The same while the flood switches the look and the scale back and forth:
// a digit counts as shown once the display strip shows it in either look at
// the scale the window is drawn at when it is looked at.
std::vector<double> DelaysWhileTheLookToggles(X11Driver& x, XWindow window, std::string& entry,
                                              const std::string& digits,
                                              const std::function<void()>& flood)
{
    std::vector<double> delays;
    for (const char digit : digits) {
        entry += digit;
        struct Shown {
            double scale;
            sf::Image strip;
        };
        std::vector<Shown> expected;
        for (const double scale : {1.0, 1.5}) {
            for (const ReferencePalette* palette : {&kDesignedPalette, &kHighContrastPalette}) {
                expected.push_back(
                    {scale, DisplayStripOf(ReferenceWindow("+", entry, scale, *palette), scale)});
            }
        }
        for (int i = 0; i < 4; ++i) {
            flood();
        }
        x.TapKey(XK_0 + static_cast<unsigned long>(digit - '0'));
        const auto pressed = Clock::now();
        double delay = -1.0;
        while (delay < 0 && Clock::now() - pressed < kGiveUp) {
            flood();
            const sf::Image shownNow = x.Capture(window);
            for (const Shown& shown : expected) {
                if (shownNow.getSize().x ==
                        static_cast<unsigned int>(std::lround(520 * shown.scale)) &&
                    SameImage(DisplayStripOf(shownNow, shown.scale), shown.strip)) {
                    delay =
                        std::chrono::duration<double, std::milli>(Clock::now() - pressed).count();
                    break;
                }
            }
        }
        delays.push_back(delay);
    }
    return delays;
}

// Clicks C at the normal scale, so that the next flood's digits fit the
// display, and waits for the display to be empty.
void ClearTheDisplay(X11Driver& x, XWindow window, std::string& entry)
{
    for (const auto group : kButtonGroups) {
        for (const ButtonPlace& place : group) {
            if (place.code == ButtonCode::Clear) {
                x.Click(window, place.area.left + place.area.width / 2,
                        place.area.top + place.area.height / 2);
            }
        }
    }
    entry.clear();
    WaitForDisplayStrip(x, window, ReferenceDisplayStrip("+", ""), kGiveUp);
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
    // Its debug lines say how many events Xlib held in its queue at once.
    ChildProcess program({argv[1]}, {"G_MESSAGES_DEBUG=Orvinta"});
    const XWindow window = x.WaitForWindow("Orvinta", 60s);
    if (window == 0) {
        std::cerr << "orvinta_flood: no window titled Orvinta appeared\n";
        return 1;
    }
    x.Focus(window);
    std::this_thread::sleep_for(kIdleWarmUp);
    const double idleBefore = CpuRate(program.Pid(), kIdleSpan);
    const long memoryAtStart = ResidentKib(program.Pid());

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

    // The look and the scale themselves, switched with every publication.
    ClearTheDisplay(x, window, entry);
    long toggled = 0;
    const std::vector<double> toggleDelays =
        DelaysWhileTheLookToggles(x, window, entry, "1234567", [&] {
            // An odd number a batch, so that each batch ends in the other
            // look and scale than the one before.
            for (int i = 0; i <= kBatch; ++i, ++toggled, ++published) {
                const bool odd = toggled % 2 != 0;
                manager.Publish(ThemeAndDpi(odd ? "HighContrast" : "Adwaita", odd ? 147456 : 98304,
                                            static_cast<std::uint32_t>(published + 2)));
            }
            manager.Flush();
        });
    manager.Publish(ThemeAndDpi("Adwaita", 98304, static_cast<std::uint32_t>(published + 2)));
    manager.Sync();
    WaitForWindowImage(x, window, ReferenceWindow("+", entry), kGiveUp);
    ClearTheDisplay(x, window, entry);

    StrayManagerMessages stray;
    long sent = 0;
    const std::vector<double> messageDelays = DelaysDuringFlood(x, window, entry, "8901234", [&] {
        stray.Send(kBatch);
        sent += kBatch;
    });

    std::this_thread::sleep_for(kIdleWarmUp);
    const double idleAfter = CpuRate(program.Pid(), kIdleSpan);

    std::uint32_t serial = static_cast<std::uint32_t>(published + 3);
    DrawEverySizeAndLook(x, window, manager, serial);
    WaitUntilIdle(program.Pid(), idleAfter);
    const long memoryBefore = ResidentKib(program.Pid());
    for (int i = 0; i < kBurst; i += kBatch * 100) {
        stray.Send(kBatch * 100);
    }
    WaitUntilIdle(program.Pid(), idleAfter);
    const long memoryAfterBurst = ResidentKib(program.Pid());
    const long largestQueueAfterBurst = LargestQueue(program.Stderr());
    stray.SendWhileGrabbed(kBurst);
    WaitUntilIdle(program.Pid(), idleAfter);
    const long memoryAfterGrabbedBurst = ResidentKib(program.Pid());
    const long largestQueueAfterGrabbedBurst = LargestQueue(program.Stderr());
    // The window's own connection, SFML's, which the debug lines say nothing of.
    for (int i = 0; i < kBurst; i += kBatch * 100) {
        stray.SendToWindow(window, kBatch * 100);
    }
    WaitUntilIdle(program.Pid(), idleAfter);
    const long memoryAfterWindowBurst = ResidentKib(program.Pid());
    stray.SendToWindowWhileGrabbed(window, kBurst);
    WaitUntilIdle(program.Pid(), idleAfter);
    const long memoryAfterGrabbedWindowBurst = ResidentKib(program.Pid());

    std::cout << "| flood | sent | key to digit, median (ms) | maximum (ms) |\n"
              << "|---|---|---|---|\n";
    Report("settings republished", settingsDelays, published - toggled);
    Report("the look and the scale switched with every publication", toggleDelays, toggled);
    Report("MANAGER messages from a client that is not the manager", messageDelays, sent);
    std::cout << std::setprecision(4) << "\nidle CPU before the floods " << idleBefore
              << " s/s, after " << idleAfter << " s/s\n";
    std::cout << "\n| resident memory | MiB | above every size and look | most events in Xlib's "
                 "queue at once |\n|---|---|---|---|\n";
    ReportMemory("at start, one size drawn", memoryAtStart, memoryBefore, 0);
    ReportMemory("every size and look drawn", memoryBefore, memoryBefore, 0);
    ReportMemory("after 1,000,000 MANAGER messages as they come", memoryAfterBurst, memoryBefore,
                 largestQueueAfterBurst);
    ReportMemory("after 1,000,000 more while their sender holds the server",
                 memoryAfterGrabbedBurst, memoryBefore, largestQueueAfterGrabbedBurst);
    ReportMemory("after 1,000,000 unknown messages sent to the window", memoryAfterWindowBurst,
                 memoryBefore, std::nullopt);
    ReportMemory("after 1,000,000 more while their sender holds the server",
                 memoryAfterGrabbedWindowBurst, memoryBefore, std::nullopt);
    x.RequestClose(window);
    program.WaitForExit(10s);
    return 0;
}
