// The built program in a window whatever size it is given: resized by another
// client, tiled and floated again by i3, and opened on small screens under
// openbox with a panel. The buttons are found in the window's pixels, not
// from the layout, and clicked at their centres; the whole window is compared
// with a reference drawn in a window of its size, and the rectangles screen
// readers are given (where the test runs in an accessibility session) with
// the buttons found.
#include "button_finder.h"
#include "layout.h"
#include "process.h"
#include "reference_display.h"
#include "sfml_adapter.h"
#include "x11_driver.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Polls, every 50 ms, until the condition holds or the time is up; whether
// it holds.
bool WaitUntil(const std::function<bool()>& holds, std::chrono::milliseconds timeout)
{
    for (auto waited = 0ms; !holds(); waited += 50ms) {
        if (waited >= timeout) {
            return false;
        }
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

// The largest scale at which the design fits this side with keys a whole
// number of pixels wide.
double ScaleToFit(int side)
{
    return (side * 60 / 520) / 60.0;
}

// The scale the picture must be drawn at in a window of this size: the one
// asked for where the window has the side it asked for (the DPI's, or where
// the room could not hold that, the largest of whole keys that fits the
// room, whose side is that scale's rounded), else the largest that fits the
// shorter side.
double ExpectedScale(int width, int height, int askedSide, double dpiScale)
{
    const int shorter = std::min(width, height);
    if (shorter == askedSide) {
        if (std::lround(520 * dpiScale) == askedSide) {
            return dpiScale;
        }
        for (int keySide = 240; keySide > 0; --keySide) {
            if (std::lround(520.0 * keySide / 60) == askedSide) {
                return keySide / 60.0;
            }
        }
    }
    return ScaleToFit(shorter);
}

double TestDpiScale()
{
    const char* dpi = std::getenv("ORVINTA_TEST_DPI");
    return dpi != nullptr ? std::atof(dpi) / 96.0 : 1.0;
}

// The buttons' spoken names, by label, as the program's layout gives them.
std::map<std::string, std::string> SpokenNames()
{
    std::map<std::string, std::string> names;
    for (const auto group : kButtonGroups) {
        for (const ButtonPlace& place : group) {
            names[place.label] = place.SpokenName();
        }
    }
    return names;
}

// What a screen reader is told, where the test runs in an accessibility
// session: the frame's rectangle on the screen and each button's in the
// window, by name.
std::optional<std::map<std::string, std::array<int, 4>>> AccessibleExtents()
{
    if (std::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr) {
        return std::nullopt;
    }
    const std::string command = std::string(ORVINTA_TESTS_DIR) + "/accessible-extents.py";
    FILE* output = popen(command.c_str(), "r");
    if (output == nullptr) {
        return std::nullopt;
    }
    std::string text;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, output) != nullptr) {
        text += buffer;
    }
    pclose(output);
    std::map<std::string, std::array<int, 4>> extents;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // The name may hold spaces; the four numbers end the line.
        std::istringstream words(line);
        std::vector<std::string> parts{std::istream_iterator<std::string>(words),
                                       std::istream_iterator<std::string>()};
        if (parts.size() < 5) {
            continue;
        }
        std::string name = parts[0];
        for (std::size_t i = 1; i + 4 < parts.size(); ++i) {
            name += " " + parts[i];
        }
        const std::size_t n = parts.size();
        extents[name] = {std::stoi(parts[n - 4]), std::stoi(parts[n - 3]), std::stoi(parts[n - 2]),
                         std::stoi(parts[n - 1])};
    }
    return extents;
}

// The program, its window, and what the tests check of it at any size.
class SizedWindow : public ::testing::Test {
protected:
    void StartProgram()
    {
        orvinta.emplace(std::vector<std::string>{ORVINTA_BINARY});
        window = x.WaitForWindow("Orvinta", 60s);
        ASSERT_NE(window, 0u) << "no window titled Orvinta appeared";
        x.WaitUntilViewable(window);
        // A window manager's first click on a window that is not active may
        // only activate it.
        x.Focus(window);
    }

    void TearDown() override
    {
        if (orvinta) {
            x.RequestClose(window);
            EXPECT_EQ(orvinta->WaitForExit(10s), std::optional<int>(0));
        }
    }

    // Waits until the window's size has stayed the same for half a second.
    X11Driver::Geometry SettledGeometry()
    {
        X11Driver::Geometry last = x.WindowGeometry(window);
        for (auto steady = 0ms, waited = 0ms; steady < 500ms && waited < 10s; waited += 50ms) {
            std::this_thread::sleep_for(50ms);
            const X11Driver::Geometry now = x.WindowGeometry(window);
            steady = now.width == last.width && now.height == last.height ? steady + 50ms : 0ms;
            last = now;
        }
        return last;
    }

    // The window shows the calculator with this number, fitted to its size:
    // every pixel as the reference, the buttons square on an even grid, and
    // a screen reader told where each is drawn.
    void ExpectFitted(const std::string& number)
    {
        const X11Driver::Geometry geometry = SettledGeometry();
        const auto [askedWidth, askedHeight] = x.AskedSize(window);
        EXPECT_EQ(askedWidth, askedHeight) << "the window asks for a square";
        const double scale =
            ExpectedScale(geometry.width, geometry.height, askedWidth, TestDpiScale());
        SCOPED_TRACE("a " + std::to_string(geometry.width) + " x " +
                     std::to_string(geometry.height) + " window, the picture at scale " +
                     std::to_string(scale));
        const sf::Image reference =
            ReferenceWindowOfSize(static_cast<unsigned int>(geometry.width),
                                  static_cast<unsigned int>(geometry.height), "+", number, scale);
        EXPECT_TRUE(WaitForWindowImage(x, window, reference, 5s))
            << DifferingPixels(x.Capture(window), reference) << " pixels differ";
        buttons = FindButtons(x.Capture(window));
        EXPECT_EQ(GridProblems(buttons), "");
        ExpectScreenReadersToldWhereTheButtonsAre(geometry);
    }

    void ExpectScreenReadersToldWhereTheButtonsAre(const X11Driver::Geometry& geometry)
    {
        const auto extents = AccessibleExtents();
        if (!extents) {
            return;
        }
        const auto [left, top] = x.ScreenPosition(window);
        const std::array<int, 4> frame{left, top, geometry.width, geometry.height};
        EXPECT_EQ(extents->at("frame"), frame) << "the frame's rectangle on the screen";
        const std::map<std::string, std::string> names = SpokenNames();
        for (const FoundButton& button : buttons) {
            const sf::Vector2i corner = Sfml::Position(button.area);
            const sf::Vector2i size = Sfml::Size(button.area);
            const std::array<int, 4> drawn{corner.x, corner.y, size.x, size.y};
            const auto told = extents->find(names.at(button.label));
            ASSERT_NE(told, extents->end()) << button.label << " is not described";
            EXPECT_EQ(told->second, drawn) << "the rectangle of " << button.label;
        }
    }

    // Clicks the centres of the buttons found, by label.
    void Click(const std::vector<std::string>& labels)
    {
        for (const std::string& label : labels) {
            const auto found = std::find_if(buttons.begin(), buttons.end(),
                                            [&](const FoundButton& b) { return b.label == label; });
            ASSERT_NE(found, buttons.end()) << label << " was not found";
            x.Click(window, found->CentreX(), found->CentreY());
            // As fast as a user: a window manager replays each click it
            // looks at first (openbox's focus on press).
            std::this_thread::sleep_for(100ms);
        }
    }

    // 12 + 3 typed by clicks on the buttons drawn, cleared again.
    void ExpectClicksLandOnTheButtonsDrawn()
    {
        Click({"1", "2", "+", "3", "="});
        ExpectFitted("15");
        Click({"C"});
        ExpectFitted("");
    }

    X11Driver x;
    std::optional<ChildProcess> orvinta;
    XWindow window = 0;
    std::vector<FoundButton> buttons;
};

// Another client resizes the window, as `xdotool windowsize` does and as
// window managers do that ignore its size hints: wider than tall, taller
// than wide, smaller than the design, then the size it asked for.
TEST_F(SizedWindow, ResizedByAnotherClientTheCalculatorFitsTheWindow)
{
    StartProgram();
    for (const auto& [width, height] :
         {std::pair{900, 600}, std::pair{400, 800}, std::pair{300, 300}}) {
        x.Resize(window, width, height);
        ExpectFitted("");
        ExpectClicksLandOnTheButtonsDrawn();
        EXPECT_EQ(x.AskedSize(window), std::pair(520, 520)) << "the size asked for stays";
    }
    x.Resize(window, 520, 520);
    EXPECT_TRUE(WaitForWindowImage(x, window, ReferenceWindow("+", ""), 5s))
        << "back at its size, the window is not the design's, pixel for pixel";
}

// On the screen's own visual, whatever its depth (the test server's,
// --depth): 16-bit, as remote desktops often run, 24-bit, or deep colour.
// The colours are the design's as near as the visual holds them (exact at
// 8 bits a channel), and clicks at the keys drawn type them.
TEST_F(SizedWindow, OnTheScreensVisualTheColoursAreTheDesignsAsNearAsItHolds)
{
    StartProgram();
    const int channelBits = x.ChannelBits();
    SCOPED_TRACE(std::to_string(channelBits) + " bits in the visual's narrowest channel");
    const sf::Image reference = ReferenceWindow("+", "");
    ASSERT_TRUE(WaitForWindowNear(x, window, reference, channelBits, 5s))
        << DifferingPixels(x.Capture(window), reference) << " pixels differ, the farthest "
        << FarthestPixel(x.Capture(window), reference);
    // Where every pixel is the reference's, so are the keys.
    buttons = FindButtons(reference);
    Click({"1", "2", "+", "3", "="});
    EXPECT_TRUE(WaitForWindowNear(x, window, ReferenceWindow("+", "15"), channelBits, 5s));
}

bool RunsToSuccess(const std::vector<std::string>& command)
{
    ChildProcess process(command);
    return process.WaitForExit(20s) == std::optional<int>(0);
}

// i3 floats a window whose size hints fix its size; its Mod1+Shift+space
// tiles it, filling the screen but for the borders, and floats it again.
TEST_F(SizedWindow, TiledAndFloatedAgainByI3)
{
    char configPath[] = "/tmp/orvinta-i3-XXXXXX";
    const int config = mkstemp(configPath);
    ASSERT_NE(config, -1);
    close(config);
    std::ofstream(configPath) << "# i3 config file (v4)\n";
    // Ended by its PID when the test ends, as the program is.
    ChildProcess i3({"i3", "-c", configPath});
    const auto i3Answers = [] { return RunsToSuccess({"i3-msg", "-q", "nop"}); };
    ASSERT_TRUE(WaitUntil(i3Answers, 20s)) << "i3 did not start";
    StartProgram();
    ExpectFitted("");
    EXPECT_EQ(x.WindowGeometry(window).width, 520) << "i3 floats it at the size it asks for";

    ASSERT_TRUE(RunsToSuccess({"i3-msg", "-q", "[title=\"^Orvinta$\"] floating disable"}));
    ExpectFitted("");
    const X11Driver::Geometry tiled = x.WindowGeometry(window);
    EXPECT_GT(tiled.width, 1000) << "i3 did not tile the window";
    ExpectClicksLandOnTheButtonsDrawn();

    ASSERT_TRUE(RunsToSuccess({"i3-msg", "-q", "[title=\"^Orvinta$\"] floating enable"}));
    EXPECT_TRUE(WaitForWindowImage(x, window, ReferenceWindow("+", ""), 5s))
        << "floating again, the window is not the design's, pixel for pixel";

    x.RequestClose(window);
    EXPECT_EQ(orvinta->WaitForExit(10s), std::optional<int>(0));
    orvinta.reset();
    unlink(configPath);
}

// A panel of the test's own along the screen's bottom edge, or a stretch of
// it from `left`, which reserves its height as panels do
// (_NET_WM_STRUT_PARTIAL), so that the window manager leaves it out of the
// work area.
class Panel {
public:
    explicit Panel(int height, int left = 0, std::optional<int> width = std::nullopt)
        : myDisplay(XOpenDisplay(nullptr))
    {
        const int screen = DefaultScreen(myDisplay);
        const int length = width.value_or(DisplayWidth(myDisplay, screen));
        const int top = DisplayHeight(myDisplay, screen) - height;
        myWindow = XCreateSimpleWindow(myDisplay, DefaultRootWindow(myDisplay), left, top,
                                       static_cast<unsigned int>(length),
                                       static_cast<unsigned int>(height), 0, 0, 0);
        const Atom type = XInternAtom(myDisplay, "_NET_WM_WINDOW_TYPE", False);
        const Atom dock = XInternAtom(myDisplay, "_NET_WM_WINDOW_TYPE_DOCK", False);
        XChangeProperty(myDisplay, myWindow, type, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&dock), 1);
        // Where panels are, by the user's choice: window managers that
        // place other windows leave it there.
        XSizeHints place{};
        place.flags = USPosition;
        place.x = left;
        place.y = top;
        XSetWMNormalHints(myDisplay, myWindow, &place);
        // left, right, top, bottom, then the edges' start and end.
        const long strut[12] = {0, 0, 0, height, 0, 0, 0, 0, 0, 0, left, left + length - 1};
        XChangeProperty(myDisplay, myWindow, XInternAtom(myDisplay, "_NET_WM_STRUT_PARTIAL", False),
                        XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(strut), 12);
        if (left == 0 && !width) {
            XChangeProperty(myDisplay, myWindow, XInternAtom(myDisplay, "_NET_WM_STRUT", False),
                            XA_CARDINAL, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(strut), 4);
        }
        XMapWindow(myDisplay, myWindow);
        XSync(myDisplay, False);
    }
    ~Panel() { XCloseDisplay(myDisplay); }
    Panel(const Panel&) = delete;
    Panel& operator=(const Panel&) = delete;

private:
    Display* myDisplay;
    Window myWindow;
};

constexpr int kPanelHeight = 36;

// The work area's height as the window manager publishes it; 0 until it does.
long WorkAreaHeight()
{
    Display* display = XOpenDisplay(nullptr);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    long height = 0;
    if (XGetWindowProperty(display, DefaultRootWindow(display),
                           XInternAtom(display, "_NET_WORKAREA", False), 0, 4, False, XA_CARDINAL,
                           &type, &format, &count, &remaining, &data) == Success &&
        data != nullptr && count == 4) {
        height = reinterpret_cast<const long*>(data)[3];
    }
    if (data != nullptr) {
        XFree(data);
    }
    XCloseDisplay(display);
    return height;
}

// openbox frames the window and keeps panels' struts out of the work area:
// the window's first size fits what is left, its frame included, so every
// button is on the screen, above the panel, and answers a click. The screen
// is the test server's (--screen), the DPI the one the test names.
TEST_F(SizedWindow, OnASmallScreenUnderOpenboxEveryButtonIsAboveThePanel)
{
    const char* dpi = std::getenv("ORVINTA_TEST_DPI");
    x.SetResources(std::string("Xft.dpi:\t") + (dpi != nullptr ? dpi : "96") + "\n");
    ChildProcess openbox({"openbox"});
    ASSERT_TRUE(x.WaitForWindowManager(20s)) << "openbox did not start";
    Panel panel(kPanelHeight);
    Display* display = XOpenDisplay(nullptr);
    const int screenWidth = DisplayWidth(display, DefaultScreen(display));
    const int screenHeight = DisplayHeight(display, DefaultScreen(display));
    XCloseDisplay(display);
    const long workAreaHeight = screenHeight - kPanelHeight;
    WaitUntil([&] { return WorkAreaHeight() == workAreaHeight; }, 20s);
    ASSERT_EQ(WorkAreaHeight(), workAreaHeight) << "openbox left the panel in the work area";

    StartProgram();
    ExpectFitted("");
    const X11Driver::Geometry geometry = x.WindowGeometry(window);
    const auto [left, top] = x.ScreenPosition(window);
    EXPECT_GE(left, 0);
    EXPECT_GE(top, 1) << "the window's frame has no room above it";
    EXPECT_LE(left + geometry.width, screenWidth);
    EXPECT_LE(top + geometry.height, workAreaHeight) << "the window reaches under the panel";
    ASSERT_EQ(buttons.size(), 18u);
    for (const FoundButton& button : buttons) {
        const sf::Vector2i corner = Sfml::Position(button.area), size = Sfml::Size(button.area);
        EXPECT_LE(top + corner.y + size.y, workAreaHeight) << button.label << " is under the panel";
    }
    ExpectClicksLandOnTheButtonsDrawn();

    x.RequestClose(window);
    EXPECT_EQ(orvinta->WaitForExit(10s), std::optional<int>(0));
    orvinta.reset();
}

using Rectangle = X11Driver::Rectangle;

std::string Describe(const Rectangle& area)
{
    return std::to_string(area.width) + " x " + std::to_string(area.height) + " at " +
           std::to_string(area.x) + ", " + std::to_string(area.y);
}

bool Holds(const Rectangle& room, const Rectangle& area)
{
    return area.x >= room.x && area.y >= room.y && area.x + area.width <= room.x + room.width &&
           area.y + area.height <= room.y + room.height;
}

// The work area the window manager publishes for the first desktop.
std::optional<Rectangle> PublishedWorkArea()
{
    Display* display = XOpenDisplay(nullptr);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    std::optional<Rectangle> area;
    if (XGetWindowProperty(display, DefaultRootWindow(display),
                           XInternAtom(display, "_NET_WORKAREA", False), 0, 4, False, XA_CARDINAL,
                           &type, &format, &count, &remaining, &data) == Success &&
        data != nullptr && count == 4) {
        const auto* items = reinterpret_cast<const long*>(data);
        area = Rectangle{static_cast<int>(items[0]), static_cast<int>(items[1]),
                         static_cast<int>(items[2]), static_cast<int>(items[3])};
    }
    if (data != nullptr) {
        XFree(data);
    }
    XCloseDisplay(display);
    return area;
}

// A window manager of the test's own, by name, with a home of its own
// (fluxbox writes its settings there), ready once it has set itself up
// (X11Driver::WaitForWindowManager); ended by its PID with the test.
class WindowManager {
public:
    WindowManager(X11Driver& x, const std::string& name)
    {
        char home[] = "/tmp/orvinta-wm-XXXXXX";
        if (mkdtemp(home) == nullptr) {
            throw std::runtime_error("cannot make the window manager's home");
        }
        myHome = home;
        std::vector<std::string> command{name};
        if (name == "i3") {
            const std::string config = myHome + "/i3.config";
            std::ofstream(config) << "# i3 config file (v4)\n";
            command = {"i3", "-c", config};
        } else if (name == "xfwm4") {
            command = {"xfwm4", "--compositor=off", "--sm-client-disable"};
        }
        myProcess.emplace(command,
                          std::vector<std::string>{"HOME=" + myHome, "XDG_CONFIG_HOME=" + myHome});
        if (!x.WaitForWindowManager(20s)) {
            throw std::runtime_error(name + " did not start");
        }
    }
    ~WindowManager()
    {
        // Whatever the window manager started in its process group ends
        // with it, before its home goes.
        const pid_t group = myProcess->Pid();
        myProcess.reset();
        kill(-group, SIGKILL);
        std::error_code failed;
        for (int attempt = 0; attempt < 20; ++attempt) {
            std::filesystem::remove_all(myHome, failed);
            if (!failed) {
                break;
            }
            std::this_thread::sleep_for(50ms);
        }
    }
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

private:
    std::string myHome;
    std::optional<ChildProcess> myProcess;
};

std::string TestWindowManager()
{
    const char* name = std::getenv("ORVINTA_TEST_WM");
    return name != nullptr ? name : "openbox";
}

// Waits until the window's outermost frame lies in the room, and says where
// it is.
::testing::AssertionResult FrameComesToLieIn(X11Driver& x, XWindow window, const Rectangle& room)
{
    Rectangle frame{};
    if (WaitUntil([&] { return Holds(room, frame = x.OuterFrame(window)); }, 10s)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "the frame, " << Describe(frame) << ", is not within " << Describe(room);
}

// Wherever the window first appears, under the window manager the test
// names (ORVINTA_TEST_WM) on the test server's screen, its frame lies in the
// work area, above a panel, with every key on the screen and answering.
TEST_F(SizedWindow, AtFirstSightTheFrameLiesInTheWorkArea)
{
    const std::string name = TestWindowManager();
    SCOPED_TRACE("under " + name);
    WindowManager manager(x, name);
    const Rectangle screen = x.ScreenRectangle();
    Panel panel(kPanelHeight);
    Rectangle room{0, 0, screen.width, screen.height - kPanelHeight};
    // Those that publish a work area take the panel out of it, and perhaps
    // a bar of their own.
    if (name != "i3" && name != "bspwm") {
        const Rectangle withoutPanel = room;
        std::optional<Rectangle> area;
        WaitUntil(
            [&] {
                area = PublishedWorkArea();
                return area && Holds(withoutPanel, *area);
            },
            20s);
        if (area && Holds(withoutPanel, *area)) {
            room = *area;
        }
        ASSERT_TRUE(area) << name << " published no work area";
    }
    StartProgram();
    EXPECT_TRUE(FrameComesToLieIn(x, window, room));
    ExpectFitted("");
    const Rectangle frame = x.OuterFrame(window);
    EXPECT_TRUE(Holds(room, frame)) << Describe(frame) << " is not within " << Describe(room);
    const auto [left, top] = x.ScreenPosition(window);
    ASSERT_EQ(buttons.size(), 18u);
    for (const FoundButton& button : buttons) {
        const sf::Vector2i corner = Sfml::Position(button.area), size = Sfml::Size(button.area);
        EXPECT_TRUE(Holds(room, {left + corner.x, top + corner.y, size.x, size.y}))
            << button.label << " is not on the screen above the panel";
    }
    ExpectClicksLandOnTheButtonsDrawn();
}

// The two monitors of a docked laptop, made on one X screen as RandR 1.5
// describes them: a 1920 x 1080 one, the primary, right of an 800 x 480 one
// whose bottom edge is the screen's, with a panel along it.
constexpr Rectangle kLargeMonitor{800, 0, 1920, 1080};
constexpr Rectangle kSmallMonitor{0, 600, 800, 480};

void MakeTwoMonitors()
{
    ASSERT_TRUE(
        RunsToSuccess({"xrandr", "--setmonitor", "*large", "1920/508x1080/286+800+0", "screen"}));
    ASSERT_TRUE(
        RunsToSuccess({"xrandr", "--setmonitor", "small", "800/211x480/127+0+600", "none"}));
}

// The window fits the monitor it opens on (where the pointer is, unless the
// window manager places it elsewhere), and fits again each time it is moved
// to the other: back at its designed size on the large one, within the
// panel's room on the small one.
TEST_F(SizedWindow, OnTwoMonitorsTheWindowFitsTheMonitorItIsOn)
{
    const std::string name = TestWindowManager();
    SCOPED_TRACE("under " + name);
    MakeTwoMonitors();
    WindowManager manager(x, name);
    Panel panel(kPanelHeight, kSmallMonitor.x, kSmallMonitor.width);
    const Rectangle smallRoom{kSmallMonitor.x, kSmallMonitor.y, kSmallMonitor.width,
                              kSmallMonitor.height - kPanelHeight};
    x.MovePointer(kSmallMonitor.x + 400, kSmallMonitor.y + 200);
    StartProgram();
    // xfwm4 moves a window the program moves from one monitor to the other
    // no further than its right edge was, and keeps it there: the frame must
    // still be on the small monitor, and seen whole on the two, above the
    // panel.
    const bool followsEveryMove = name != "xfwm4";
    const auto seenWhole = [&](const Rectangle& frame) {
        const int split = kLargeMonitor.x;
        const Rectangle onSmall{frame.x, frame.y, std::min(frame.width, split - frame.x),
                                frame.height};
        const Rectangle onLarge{std::max(frame.x, split), frame.y,
                                frame.x + frame.width - std::max(frame.x, split), frame.height};
        return frame.x + frame.width / 2 < split &&
               (onSmall.width <= 0 || Holds(smallRoom, onSmall)) &&
               (onLarge.width <= 0 || Holds(kLargeMonitor, onLarge));
    };
    const auto expectOn = [&](const Rectangle& room, bool large) {
        if (followsEveryMove || large) {
            EXPECT_TRUE(FrameComesToLieIn(x, window, room));
        } else {
            Rectangle frame{};
            EXPECT_TRUE(WaitUntil([&] { return seenWhole(frame = x.OuterFrame(window)); }, 10s))
                << Describe(frame) << " is not seen whole";
        }
        if (large) {
            WaitUntil([&] { return x.WindowGeometry(window).width == 520; }, 10s);
            EXPECT_EQ(x.WindowGeometry(window).width, 520) << "at its size on the large monitor";
        } else {
            EXPECT_LT(x.WindowGeometry(window).width, 480) << "sized for the small monitor";
        }
        ExpectFitted("");
        ExpectClicksLandOnTheButtonsDrawn();
    };
    const auto onLarge = [&] { return Holds(kLargeMonitor, x.OuterFrame(window)); };
    // Wherever it opens, it is whole on one monitor.
    WaitUntil([&] { return onLarge() || Holds(smallRoom, x.OuterFrame(window)); }, 10s);
    bool large = onLarge();
    SCOPED_TRACE(std::string("opened on the ") + (large ? "large" : "small") + " monitor");
    expectOn(large ? kLargeMonitor : smallRoom, large);
    for (int move = 0; move < 3; ++move) {
        large = !large;
        SCOPED_TRACE(std::string("moved to the ") + (large ? "large" : "small") + " monitor");
        if (large) {
            x.Move(window, kLargeMonitor.x + 300, kLargeMonitor.y + 200);
        } else {
            x.Move(window, smallRoom.x + 100, smallRoom.y + 20);
        }
        expectOn(large ? kLargeMonitor : smallRoom, large);
    }
}

// The screen changes size (xrandr --fb, as a rotated or docked display
// does), and its monitor does: the window fits the new room, and is back at
// its size once there is room again, with or without a work area published.
TEST_F(SizedWindow, WhenTheScreenChangesSizeTheWindowFitsIt)
{
    const std::string name = TestWindowManager();
    SCOPED_TRACE("under " + name);
    WindowManager manager(x, name);
    const Rectangle screen = x.ScreenRectangle();
    StartProgram();
    ExpectFitted("");
    ASSERT_EQ(x.WindowGeometry(window).width, 520);

    const Rectangle low{0, 0, screen.width, 500};
    // Xvfb changes the screen's size, and reports that its single output
    // cannot follow: the size is what is judged.
    RunsToSuccess({"xrandr", "--fb", std::to_string(low.width) + "x" + std::to_string(low.height)});
    ASSERT_EQ(x.ScreenRectangle().height, low.height) << "the screen did not change size";
    EXPECT_TRUE(FrameComesToLieIn(x, window, low));
    ExpectFitted("");
    EXPECT_LT(x.WindowGeometry(window).width, 500);
    ExpectClicksLandOnTheButtonsDrawn();

    RunsToSuccess(
        {"xrandr", "--fb", std::to_string(screen.width) + "x" + std::to_string(screen.height)});
    ASSERT_EQ(x.ScreenRectangle().height, screen.height);
    WaitUntil([&] { return x.WindowGeometry(window).width == 520; }, 10s);
    EXPECT_EQ(x.WindowGeometry(window).width, 520) << "back at its size";
    ExpectFitted("");

    // The screen's one monitor made 500 pixels high, as a monitor resized
    // or replaced is, then taken away, which leaves the screen whole.
    const Rectangle lowMonitor{0, 0, screen.width, 500};
    ASSERT_TRUE(RunsToSuccess({"xrandr", "--setmonitor", "low",
                               std::to_string(lowMonitor.width) + "/1x500/1+0+0", "screen"}));
    EXPECT_TRUE(FrameComesToLieIn(x, window, lowMonitor));
    ExpectFitted("");
    EXPECT_LT(x.WindowGeometry(window).width, 500) << "fits the smaller monitor";
    ASSERT_TRUE(RunsToSuccess({"xrandr", "--delmonitor", "low"}));
    WaitUntil([&] { return x.WindowGeometry(window).width == 520; }, 10s);
    EXPECT_EQ(x.WindowGeometry(window).width, 520) << "back at its size once it is gone";
    ExpectFitted("");
}

} // namespace
