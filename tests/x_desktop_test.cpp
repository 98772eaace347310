// The built program on an X desktop whose settings manager is Debian's
// xsettingsd, as Xfce's, MATE's, Cinnamon's and LXDE's managers publish them:
// the GTK theme and the DPI are changed while the program runs, and the whole
// window must then be an independent reference drawn in the look and at the
// scale they ask for. Runs in a desktop session whose portal answers that
// GNOME's high-contrast switch is off, as it does on those desktops.
#include "process.h"
#include "reference_display.h"
#include "settings_manager.h"
#include "x11_driver.h"
#include "xsettings_writer.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <signal.h>
#include <sys/stat.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

std::string ScratchFile(const std::string& name)
{
    return std::string(std::getenv("XDG_RUNTIME_DIR")) + "/" + name;
}

// How many times a flood may republish before the result must have shown:
// at the rate a manager can publish, about a second.
constexpr int kFloodLength = 30000;
constexpr int kFloodBatch = 500;

class XDesktop : public ::testing::Test {
protected:
    // Publishes these settings (xsettingsd's lines, e.g. `Xft/DPI 147456`):
    // starts the manager with them, or has the running one reload them.
    void Publish(const std::string& settings)
    {
        std::ofstream(myConfiguration) << settings;
        if (manager) {
            manager->Signal(SIGHUP);
            return;
        }
        manager.emplace(std::vector<std::string>{"xsettingsd", "-c", myConfiguration});
        ASSERT_TRUE(x.WaitForSelectionOwner("_XSETTINGS_S0", 10s)) << manager->Stderr();
    }

    // Starts the program, with these environment overrides ("NAME=value").
    void Start(const std::vector<std::string>& environment = {})
    {
        orvinta.emplace(std::vector<std::string>{ORVINTA_BINARY}, environment);
        window = x.WaitForWindow("Orvinta", 60s);
        ASSERT_NE(window, 0u) << "no window titled Orvinta appeared";
        x.Focus(window);
    }

    // The window shows the reference, at its size, within a few frames.
    ::testing::AssertionResult Shows(const sf::Image& reference)
    {
        if (WaitForWindowImage(x, window, reference, 5s)) {
            return ::testing::AssertionSuccess();
        }
        const X11Driver::Geometry geometry = x.WindowGeometry(window);
        const sf::Image shown = x.Capture(window);
        return ::testing::AssertionFailure()
               << "the window is " << geometry.width << " x " << geometry.height << "; "
               << (shown.getSize() == reference.getSize()
                       ? std::to_string(DifferingPixels(shown, reference)) + " pixels differ"
                       : std::string("the reference is another size"));
    }

    void TypeTwelvePlusThree()
    {
        x.Focus(window);
        for (const unsigned long key : {XK_1, XK_2, XK_KP_Add, XK_3, XK_Return}) {
            x.TapKey(key);
        }
    }

    // Starts the program while the test's own manager publishes these
    // settings; the window must show them.
    void StartUnder(TestSettingsManager& ownManager, const std::vector<unsigned char>& settings,
                    const sf::Image& shown)
    {
        ownManager.Publish(settings);
        ownManager.Sync();
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_TRUE(Shows(shown));
    }

    // Types 12 + 3 = while sendBatch keeps a flood going (each call sends
    // kFloodBatch more), and how many were sent before the window showed
    // the result; nothing where it did not show before kFloodLength were.
    std::optional<int> SentBeforeTheResultShows(const sf::Image& result,
                                                const std::function<void()>& sendBatch)
    {
        int sent = 0;
        for (; sent < 4 * kFloodBatch; sent += kFloodBatch) {
            sendBatch();
        }
        TypeTwelvePlusThree();
        for (; sent < kFloodLength; sent += kFloodBatch) {
            sendBatch();
            if (SameImage(x.Capture(window), result)) {
                return sent;
            }
        }
        return std::nullopt;
    }

    // Writes the user's GTK 3 settings.ini, as LXQt's Appearance settings
    // do: written whole beside it, then renamed into place.
    static void WriteGtkSettings(const std::string& text)
    {
        const std::string folder = std::string(std::getenv("XDG_CONFIG_HOME")) + "/gtk-3.0";
        mkdir(folder.c_str(), 0700);
        std::ofstream(folder + "/settings.ini.new") << text;
        std::rename((folder + "/settings.ini.new").c_str(), (folder + "/settings.ini").c_str());
    }

    // Opens a GTK 3 window of the calculator's layout size beside the
    // program's, with these environment overrides; false where none opens.
    bool OpenGtkWindow(const std::vector<std::string>& environment = {})
    {
        gtk.reset();
        gtk.emplace(std::vector<std::string>{ORVINTA_GTK3_WINDOW}, environment);
        gtkWindow = x.WaitForWindow("GTK 3 window", 30s);
        return gtkWindow != 0;
    }

    // The theme the GTK 3 window is drawn in, as it said once shown; it is
    // closed to be asked.
    std::string GtkWindowsTheme()
    {
        x.RequestClose(gtkWindow);
        gtk->WaitForExit(10s);
        std::istringstream said(gtk->Stderr());
        for (std::string line; std::getline(said, line);) {
            if (line.rfind("theme: ", 0) == 0) {
                return line.substr(7);
            }
        }
        return "(none said)";
    }

    void TearDown() override
    {
        if (orvinta && window != 0) {
            x.RequestClose(window);
            EXPECT_EQ(orvinta->WaitForExit(10s), std::optional<int>(0)) << orvinta->Stderr();
        }
        x.SetResources("");
        x.SetCardinals(0, "_NET_WORKAREA", {});
        x.SetCardinals(0, "_NET_CURRENT_DESKTOP", {});
        std::remove(
            (std::string(std::getenv("XDG_CONFIG_HOME")) + "/gtk-3.0/settings.ini").c_str());
    }

    X11Driver x;
    std::optional<ChildProcess> manager;
    std::optional<ChildProcess> orvinta;
    XWindow window = 0;
    std::optional<ChildProcess> gtk;
    XWindow gtkWindow = 0;

private:
    std::string myConfiguration = ScratchFile("xsettingsd.conf");
};

// The program a session bus service file starts, where the package put it.
std::string ServiceProgram(const std::string& service)
{
    std::ifstream file("/usr/share/dbus-1/services/" + service + ".service");
    for (std::string line; std::getline(file, line);) {
        if (line.rfind("Exec=", 0) == 0) {
            return line.substr(5, line.find(' ', 5) - 5);
        }
    }
    return service;
}

int Side(double scale)
{
    return static_cast<int>(std::lround(520 * scale));
}

} // namespace

// Picking HighContrast, then Adwaita, then HighContrastInverse in the
// desktop's appearance settings switches the look while the program runs,
// keeping what the display shows.
TEST_F(XDesktop, TheLookFollowsTheGtkTheme)
{
    ASSERT_NO_FATAL_FAILURE(Publish("Net/ThemeName \"HighContrast\"\n"));
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_TRUE(Shows(ReferenceWindow("+", "", 1.0, kHighContrastPalette)));
    Publish("Net/ThemeName \"Adwaita\"\n");
    EXPECT_TRUE(Shows(ReferenceWindow("+", "")));
    TypeTwelvePlusThree();
    EXPECT_TRUE(Shows(ReferenceWindow("+", "15")));
    Publish("Net/ThemeName \"HighContrastInverse\"\n");
    EXPECT_TRUE(Shows(ReferenceWindow("+", "15", 1.0, kHighContrastPalette)));
}

// Xft/DPI, 1024 times the DPI, changed from 96 to 144 and then to 192: the
// window takes each new size, and everything in it is drawn and clicked at
// the new scale. -1, GTK's word for the default DPI, is 96.
TEST_F(XDesktop, TheScaleFollowsXftDpi)
{
    ASSERT_NO_FATAL_FAILURE(Publish("Xft/DPI 98304\n"));
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_TRUE(Shows(ReferenceWindow("+", "")));
    Publish("Xft/DPI 147456\n");
    ASSERT_TRUE(Shows(ReferenceWindow("+", "", 1.5)));
    EXPECT_TRUE(x.WindowGeometry(window).fixedSize);
    // "7", its top-left corner at 1.5 times the layout's.
    x.Click(window, Side(1.5) * 50 / 520, Side(1.5) * 150 / 520);
    EXPECT_TRUE(Shows(ReferenceWindow("+", "7", 1.5)));
    Publish("Xft/DPI 196608\n");
    EXPECT_TRUE(Shows(ReferenceWindow("+", "7", 2.0)));
    Publish("Xft/DPI -1\n");
    EXPECT_TRUE(Shows(ReferenceWindow("+", "7")));
}

// A setting the manager stops publishing is back at its default, as it is
// for GTK 3 programs: the DPI falls back to the resource database's, then
// to 96, and the theme to the designed look.
TEST_F(XDesktop, ASettingWithdrawnIsBackAtItsDefault)
{
    x.SetResources("Xft.dpi:\t120\n");
    ASSERT_NO_FATAL_FAILURE(Publish("Net/ThemeName \"HighContrast\"\nXft/DPI 147456\n"));
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_TRUE(Shows(ReferenceWindow("+", "", 1.5, kHighContrastPalette)));
    Publish("Net/ThemeName \"HighContrast\"\n");
    EXPECT_TRUE(Shows(ReferenceWindow("+", "", 1.25, kHighContrastPalette)));
    x.SetResources("");
    EXPECT_TRUE(Shows(ReferenceWindow("+", "", 1.0, kHighContrastPalette)));
    Publish("Gdk/WindowScalingFactor 2\n");
    EXPECT_TRUE(Shows(ReferenceWindow("+", "", 2.0)));
    Publish("");
    EXPECT_TRUE(Shows(ReferenceWindow("+", "")));
}

// A manager killed and started again at once, as a desktop restarts it,
// usually gets the window ID its predecessor had: it is still a new manager,
// read and followed. The program is held still meanwhile, so that the end
// of one and the start of the other reach it in the same pass, as they do
// when the two come within a frame.
TEST_F(XDesktop, AManagerStartedAgainAtOnceIsFollowed)
{
    ASSERT_NO_FATAL_FAILURE(Publish("Xft/DPI 98304\n"));
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_TRUE(Shows(ReferenceWindow("+", "")));
    const XWindow first = x.SelectionOwner("_XSETTINGS_S0");
    orvinta->Signal(SIGSTOP);
    manager.reset();
    ASSERT_NO_FATAL_FAILURE(Publish("Xft/DPI 196608\n"));
    x.Sync();
    orvinta->Signal(SIGCONT);
    EXPECT_EQ(x.SelectionOwner("_XSETTINGS_S0"), first)
        << "the new manager's window has another ID: the ID's reuse is not tested";
    EXPECT_TRUE(Shows(ReferenceWindow("+", "", 2.0)));
    Publish("Xft/DPI 147456\n");
    EXPECT_TRUE(Shows(ReferenceWindow("+", "", 1.5)));
}

// With no settings manager, as under KDE Plasma or a bare window manager,
// the DPI is the resource database's, which xrdb -merge changes.
TEST_F(XDesktop, WithoutAManagerTheScaleFollowsTheResourceDatabase)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_TRUE(Shows(ReferenceWindow("+", "")));
    const std::string resources = ScratchFile("resources");
    std::ofstream(resources) << "Xft.dpi: 144\n";
    ChildProcess xrdb({"xrdb", "-merge", resources});
    ASSERT_EQ(xrdb.WaitForExit(10s), std::optional<int>(0)) << xrdb.Stderr();
    EXPECT_TRUE(Shows(ReferenceWindow("+", "", 1.5)));
}

// Any X client may write the resource database, and Xlib's own reader
// would follow its #include lines: a file there would set the DPI, a FIFO
// would hold the window still for good, and a large binary for seconds.
// None is opened: the window takes the database's own Xft.dpi and answers.
TEST_F(XDesktop, TheResourceDatabaseIsReadAsTextAlone)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_TRUE(Shows(ReferenceWindow("+", "")));
    const std::string fifo = ScratchFile("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string file = ScratchFile("dpi");
    std::ofstream(file) << "Xft.dpi: 192\n";
    x.SetResources("#include \"" + fifo + "\"\n#include \"" + file + "\"\n#include \"" +
                   ORVINTA_BINARY + "\"\nXft.dpi:\t144\n");
    EXPECT_TRUE(Shows(ReferenceWindow("+", "", 1.5)));
    TypeTwelvePlusThree();
    EXPECT_TRUE(Shows(ReferenceWindow("+", "15", 1.5)));
}

// The database is read whole, however long, and up to its first NUL, as
// Xlib's reader reads it for every other program: a real database of
// several megabytes keeps the Xft.dpi at its end, and one after a NUL is
// not there.
TEST_F(XDesktop, TheResourceDatabaseIsReadWholeUpToItsFirstNul)
{
    using namespace std::string_literals;
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_TRUE(Shows(ReferenceWindow("+", "")));
    std::string large;
    while (large.size() < 3 * 1024 * 1024) {
        large += "*customization:\t-color\nXTerm*faceName:\tMonospace\n";
    }
    x.SetResources(large + "Xft.dpi:\t144\n");
    EXPECT_TRUE(Shows(ReferenceWindow("+", "", 1.5)));
    x.SetResources("Xft.dpi:\t120\n\0Xft.dpi:\t192\n"s);
    EXPECT_TRUE(Shows(ReferenceWindow("+", "", 1.25)));
}

// A manager that ends leaves the program working, in the look and at the
// scale it last published.
TEST_F(XDesktop, WhenTheManagerEndsWhatItPublishedStays)
{
    ASSERT_NO_FATAL_FAILURE(Publish("Net/ThemeName \"HighContrast\"\nXft/DPI 147456\n"));
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_TRUE(Shows(ReferenceWindow("+", "", 1.5, kHighContrastPalette)));
    manager.reset();
    TypeTwelvePlusThree();
    EXPECT_TRUE(Shows(ReferenceWindow("+", "15", 1.5, kHighContrastPalette)));
}

// The window scale as GTK 3 programs take it from each desktop's manager,
// at start and followed live: the window scaling factor times the DPI's own
// scale, with the DPI before scaling where the manager publishes it beside
// one already multiplied by the factor.
struct DesktopScale {
    const char* desktop;
    const char* settings;
    double scale;

    friend void PrintTo(const DesktopScale& desktop, std::ostream* out) { *out << desktop.desktop; }
};

class XDesktopScale : public XDesktop, public ::testing::WithParamInterface<DesktopScale> {};

TEST_P(XDesktopScale, TheWindowTakesTheDesktopsScale)
{
    const DesktopScale& desktop = GetParam();
    ASSERT_NO_FATAL_FAILURE(Publish(desktop.settings));
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_TRUE(Shows(ReferenceWindow("+", "", desktop.scale)));
    Publish("Xft/DPI 98304\n");
    EXPECT_TRUE(Shows(ReferenceWindow("+", "")));
    Publish(desktop.settings);
    EXPECT_TRUE(Shows(ReferenceWindow("+", "", desktop.scale)));
}

INSTANTIATE_TEST_SUITE_P(
    Desktops, XDesktopScale,
    ::testing::Values(
        DesktopScale{"Xfce_WindowScaling2x", "Gdk/WindowScalingFactor 2\nXft/DPI 98304\n", 2.0},
        DesktopScale{"Xfce_WindowScaling2xWithoutADpi", "Gdk/WindowScalingFactor 2\n", 2.0},
        // Custom DPI off: Xfce publishes the DPI it measures on the screen.
        DesktopScale{"Xfce_WindowScaling2xAtTheMeasuredDpi",
                     "Gdk/WindowScalingFactor 2\nXft/DPI 97280\n", 2.0},
        DesktopScale{"GnomeOrMate_200Percent",
                     "Gdk/WindowScalingFactor 2\nGdk/UnscaledDPI 98304\nXft/DPI 196608\n", 2.0},
        DesktopScale{"Gnome_200PercentWithLargeText",
                     "Gdk/WindowScalingFactor 2\nGdk/UnscaledDPI 122880\nXft/DPI 245760\n", 2.5}),
    [](const ::testing::TestParamInfo<DesktopScale>& info) { return info.param.desktop; });

// Xfce's own settings daemon with Window Scaling 2x and Custom DPI off,
// as its Appearance settings set them: it publishes the DPI it measures on
// the screen (Xvfb's, 100) beside the factor, and the window is the size of
// a GTK 3 window of the same layout size under the same daemon, 1040.
TEST_F(XDesktop, XfceWindowScaling2xIsTheSizeOfAGtk3Window)
{
    ChildProcess xfconfd({ServiceProgram("org.xfce.Xfconf")});
    const auto setXfceSetting = [&](const char* property, const char* value) {
        for (int tries = 0;; ++tries) {
            ChildProcess query({"xfconf-query", "--channel", "xsettings", "--property", property,
                                "--create", "--type", "int", "--set", value});
            if (query.WaitForExit(10s) == std::optional<int>(0)) {
                return true;
            }
            if (tries == 100) {
                ADD_FAILURE() << "xfconf-query: " << query.Stderr() << xfconfd.Stderr();
                return false;
            }
            std::this_thread::sleep_for(100ms);
        }
    };
    ASSERT_TRUE(setXfceSetting("/Gdk/WindowScalingFactor", "2"));
    ASSERT_TRUE(setXfceSetting("/Xft/DPI", "-1"));
    ChildProcess xfsettingsd({"xfsettingsd", "--no-daemon", "--sm-client-disable"});
    ASSERT_TRUE(x.WaitForSelectionOwner("_XSETTINGS_S0", 30s)) << xfsettingsd.Stderr();
    std::optional<XSettings> published;
    for (int looks = 0; looks < 100; ++looks) {
        published = x.PublishedSettings();
        if (published && published->count("Xft/DPI") != 0 &&
            published->count("Gdk/WindowScalingFactor") != 0) {
            break;
        }
        std::this_thread::sleep_for(100ms);
    }
    ASSERT_TRUE(published && published->count("Xft/DPI") != 0) << xfsettingsd.Stderr();
    EXPECT_EQ(published->at("Gdk/WindowScalingFactor"), XSettingValue(std::int32_t{2}));
    EXPECT_NE(published->at("Xft/DPI"), XSettingValue(std::int32_t{96 * 1024}))
        << "the DPI is not the one measured, so the case is not tested";

    ChildProcess gtk({ORVINTA_GTK3_WINDOW});
    const XWindow gtkWindow = x.WaitForWindow("GTK 3 window", 30s);
    ASSERT_NE(gtkWindow, 0u) << gtk.Stderr();
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_TRUE(Shows(ReferenceWindow("+", "", 2.0)));
    EXPECT_EQ(x.WindowGeometry(window).width, x.WindowGeometry(gtkWindow).width);
}

// A manager that publishes something that is no settings property leaves
// the settings it published before in force.
TEST_F(XDesktop, AnUnreadablePropertyKeepsTheLastSettings)
{
    TestSettingsManager ownManager;
    ASSERT_NO_FATAL_FAILURE(StartUnder(ownManager, ThemeAndDpi("HighContrast", 147456),
                                       ReferenceWindow("+", "", 1.5, kHighContrastPalette)));
    // An unknown byte order, then a count of settings past the end.
    std::vector<unsigned char> unreadable = ThemeAndDpi("Adwaita", 98304, 2);
    unreadable[0] = 7;
    ownManager.Publish(unreadable);
    ownManager.Sync();
    TypeTwelvePlusThree();
    EXPECT_TRUE(Shows(ReferenceWindow("+", "15", 1.5, kHighContrastPalette)));
    std::vector<unsigned char> cutShort = ThemeAndDpi("Adwaita", 98304, 3);
    cutShort.resize(cutShort.size() - 4);
    ownManager.Publish(cutShort);
    ownManager.Sync();
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(Shows(ReferenceWindow("+", "15", 1.5, kHighContrastPalette)));
    ownManager.Publish(ThemeAndDpi("Adwaita", 98304, 4));
    ownManager.Sync();
    EXPECT_TRUE(Shows(ReferenceWindow("+", "15")));
}

// A manager republishing as fast as the server takes it, the theme and the
// DPI changing every time (between values of one look and one scale, so
// that the result can be looked for while it goes on): a sum typed during
// the flood shows before it ends, and afterwards the window has the size
// and look last published.
TEST_F(XDesktop, AFloodOfSettingsLeavesTheWindowAnswering)
{
    TestSettingsManager ownManager;
    ASSERT_NO_FATAL_FAILURE(StartUnder(ownManager, ThemeAndDpi("HighContrast", 98304),
                                       ReferenceWindow("+", "", 1.0, kHighContrastPalette)));
    std::uint32_t serial = 2;
    const auto publishBatch = [&] {
        for (int i = 0; i < kFloodBatch; ++i, ++serial) {
            const bool odd = serial % 2 != 0;
            ownManager.Publish(ThemeAndDpi(odd ? "HighContrastInverse" : "HighContrast",
                                           odd ? 97280 : 98304, serial));
        }
        ownManager.Flush();
    };
    EXPECT_TRUE(SentBeforeTheResultShows(ReferenceWindow("+", "15", 1.0, kHighContrastPalette),
                                         publishBatch))
        << "12+3= did not show during " << kFloodLength << " publications";
    ownManager.Publish(ThemeAndDpi("Adwaita", 147456, serial));
    ownManager.Sync();
    EXPECT_TRUE(Shows(ReferenceWindow("+", "15", 1.5)));
}

// Any client may tell the root window that it is the settings manager: a
// flood of such messages from one that is not leaves the window answering,
// in the manager's settings.
TEST_F(XDesktop, AFloodOfStrayManagerMessagesLeavesTheWindowAnswering)
{
    ASSERT_NO_FATAL_FAILURE(Publish("Net/ThemeName \"HighContrast\"\nXft/DPI 147456\n"));
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_TRUE(Shows(ReferenceWindow("+", "", 1.5, kHighContrastPalette)));
    StrayManagerMessages stray;
    const sf::Image result = ReferenceWindow("+", "15", 1.5, kHighContrastPalette);
    EXPECT_TRUE(SentBeforeTheResultShows(result, [&] { stray.Send(kFloodBatch); }))
        << "12+3= did not show during " << kFloodLength << " messages";
    EXPECT_TRUE(Shows(result));
}

// GDK_SCALE, as LXQt's global screen scaling and bare window managers'
// users set it, is the window scaling factor, and wins over the one a
// settings manager publishes, as it does for GTK 3 windows: the window is
// as large as a GTK 3 window of the same layout size. A value that is no
// whole number from 1 up is ignored.
struct EnvironmentScale {
    const char* name;
    // The manager's settings; none where no manager runs.
    const char* settings;
    const char* environment;
    double scale;
    // Whether a GTK 3 window has the same size: GTK 3 takes "2x" as 2 and
    // "-2" as -2 (its window is then 64496 pixels wide), and its window's
    // size does not follow the DPI, as the calculator's does.
    bool asLargeAsAGtk3Window;

    friend void PrintTo(const EnvironmentScale& example, std::ostream* out)
    {
        *out << example.name;
    }
};

class XDesktopEnvironmentScale : public XDesktop,
                                 public ::testing::WithParamInterface<EnvironmentScale> {};

TEST_P(XDesktopEnvironmentScale, TheWindowTakesGdkScale)
{
    const EnvironmentScale& example = GetParam();
    if (example.settings != nullptr) {
        ASSERT_NO_FATAL_FAILURE(Publish(example.settings));
    }
    ASSERT_TRUE(OpenGtkWindow({example.environment})) << "no GTK 3 window appeared";
    ASSERT_NO_FATAL_FAILURE(Start({example.environment}));
    EXPECT_TRUE(Shows(ReferenceWindow("+", "", example.scale)));
    if (example.asLargeAsAGtk3Window) {
        EXPECT_EQ(x.WindowGeometry(window).width, x.WindowGeometry(gtkWindow).width);
    }
    TypeTwelvePlusThree();
    EXPECT_TRUE(Shows(ReferenceWindow("+", "15", example.scale)));
}

INSTANTIATE_TEST_SUITE_P(
    Environments, XDesktopEnvironmentScale,
    ::testing::Values(
        EnvironmentScale{"GdkScale2WithoutAManager", nullptr, "GDK_SCALE=2", 2.0, true},
        EnvironmentScale{"GdkScale2OverAManagersFactor1", "Gdk/WindowScalingFactor 1\n",
                         "GDK_SCALE=2", 2.0, true},
        EnvironmentScale{"GdkScale1OverAManagersFactor2", "Gdk/WindowScalingFactor 2\n",
                         "GDK_SCALE=1", 1.0, true},
        // GTK 3 takes the DPI as published where GDK_SCALE fixes the
        // window scale, not the manager's unscaled one: 2 x 144 / 96.
        EnvironmentScale{"GdkScale2UnderGnomeAt150Percent",
                         "Gdk/WindowScalingFactor 2\nGdk/UnscaledDPI 98304\nXft/DPI 147456\n",
                         "GDK_SCALE=2", 3.0, false},
        EnvironmentScale{"GdkDpiScaleOnAPublishedDpi", "Xft/DPI 98304\n", "GDK_DPI_SCALE=1.5", 1.5,
                         false},
        EnvironmentScale{"GarbageGdkScaleLeavesTheManagersFactor", "Gdk/WindowScalingFactor 2\n",
                         "GDK_SCALE=2x", 2.0, true},
        EnvironmentScale{"GarbageGdkScaleWithoutAManager", nullptr, "GDK_SCALE=-2", 1.0, false}),
    [](const ::testing::TestParamInfo<EnvironmentScale>& info) { return info.param.name; });

// Where no settings manager publishes a GTK theme, as under LXQt and bare
// window managers, the user's settings.ini names it, as it does for GTK 3
// windows: a high-contrast theme there gives the high-contrast look, and a
// change to the file is followed. A file GTK 3 cannot read names nothing.
TEST_F(XDesktop, WithoutAManagerTheThemeIsSettingsInis)
{
    WriteGtkSettings("[Settings]\ngtk-theme-name=HighContrast\n");
    ASSERT_TRUE(OpenGtkWindow()) << "no GTK 3 window appeared";
    EXPECT_EQ(GtkWindowsTheme(), "HighContrast");
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_TRUE(Shows(ReferenceWindow("+", "", 1.0, kHighContrastPalette)));

    WriteGtkSettings("[Settings]\ngtk-theme-name=Adwaita\n");
    EXPECT_TRUE(Shows(ReferenceWindow("+", "")));
    WriteGtkSettings("[Settings]\ngtk-theme-name=HighContrastInverse\n");
    EXPECT_TRUE(Shows(ReferenceWindow("+", "", 1.0, kHighContrastPalette)));

    // A line that is no key: GTK 3 ignores the whole file.
    const std::string garbage = "[Settings]\ngtk-theme-name=HighContrast\n\x01garbage\n";
    WriteGtkSettings(garbage);
    EXPECT_TRUE(Shows(ReferenceWindow("+", "")));
    ASSERT_TRUE(OpenGtkWindow()) << "no GTK 3 window appeared";
    EXPECT_NE(GtkWindowsTheme(), "HighContrast");
    TypeTwelvePlusThree();
    EXPECT_TRUE(Shows(ReferenceWindow("+", "15")));
}

// A settings manager's theme wins over settings.ini's, as it does for GTK 3
// windows; where the manager publishes no theme, the file's holds.
TEST_F(XDesktop, AManagersThemeWinsOverSettingsInis)
{
    WriteGtkSettings("[Settings]\ngtk-theme-name=HighContrast\n");
    ASSERT_NO_FATAL_FAILURE(Publish("Net/ThemeName \"Adwaita\"\n"));
    ASSERT_TRUE(OpenGtkWindow()) << "no GTK 3 window appeared";
    EXPECT_EQ(GtkWindowsTheme(), "Adwaita");
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_TRUE(Shows(ReferenceWindow("+", "")));
    Publish("Xft/DPI 98304\n");
    EXPECT_TRUE(Shows(ReferenceWindow("+", "", 1.0, kHighContrastPalette)));
    Publish("Net/ThemeName \"Adwaita\"\n");
    EXPECT_TRUE(Shows(ReferenceWindow("+", "")));
}

// Any client can write the root window's work area and the window's frame
// extents, and a dock's struts: values that cannot be the real ones (too
// large, off the screen, wrapping at 16 or 32 bits, a desktop past the list,
// a frame that leaves no room, a strut past half the screen or its edge)
// leave the window at the size its DPI asks for, 1040 at 192 DPI on the
// 2048-pixel screen, wholly on the screen and answering: set before the
// program starts, and while a sum is typed, changed a thousand times a
// second (set, then gone, with the windows' list written each time).
struct HostileRoom {
    const char* name;
    std::vector<std::uint32_t> workArea;
    std::vector<std::uint32_t> currentDesktop;
    std::vector<std::uint32_t> frameExtents;
    std::vector<std::uint32_t> strut;

    friend void PrintTo(const HostileRoom& room, std::ostream* out) { *out << room.name; }
};

// A window of the test's own that holds a strut, as a dock's does.
class StrutHolder {
public:
    StrutHolder()
        : myDisplay(XOpenDisplay(nullptr)),
          myWindow(
              XCreateSimpleWindow(myDisplay, DefaultRootWindow(myDisplay), 0, 0, 1, 1, 0, 0, 0))
    {
        XSync(myDisplay, False);
    }
    ~StrutHolder() { XCloseDisplay(myDisplay); }
    StrutHolder(const StrutHolder&) = delete;
    StrutHolder& operator=(const StrutHolder&) = delete;

    XWindow Window() const { return myWindow; }

private:
    Display* myDisplay;
    ::Window myWindow;
};

class XDesktopHostileRoom : public XDesktop, public ::testing::WithParamInterface<HostileRoom> {
protected:
    // Sets the room's values, or takes them away, on this connection.
    void SetRoom(X11Driver& on, bool set)
    {
        const HostileRoom& room = GetParam();
        const auto values = [set](const std::vector<std::uint32_t>& given) {
            return set ? given : std::vector<std::uint32_t>{};
        };
        if (!room.workArea.empty()) {
            on.SetCardinals(0, "_NET_WORKAREA", values(room.workArea));
        }
        if (!room.currentDesktop.empty()) {
            on.SetCardinals(0, "_NET_CURRENT_DESKTOP", values(room.currentDesktop));
        }
        if (!room.frameExtents.empty() && window != 0) {
            on.SetCardinals(window, "_NET_FRAME_EXTENTS", values(room.frameExtents));
        }
        if (!room.strut.empty()) {
            on.SetCardinals(holder.Window(), "_NET_WM_STRUT_PARTIAL", values(room.strut));
            on.SetWindows(0, "_NET_CLIENT_LIST", {holder.Window()});
        }
    }

    StrutHolder holder;
};

TEST_P(XDesktopHostileRoom, TheWindowStaysOnTheScreenAtItsSize)
{
    x.SetResources("Xft.dpi:\t192\n");
    SetRoom(x, true);
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_TRUE(Shows(ReferenceWindow("+", "", 2.0)));
    std::atomic<bool> flooding = true;
    std::thread flood([&] {
        X11Driver other;
        for (bool set = false; flooding; set = !set) {
            SetRoom(other, set);
            std::this_thread::sleep_for(1ms);
        }
    });
    TypeTwelvePlusThree();
    EXPECT_TRUE(Shows(ReferenceWindow("+", "15", 2.0)));
    flooding = false;
    flood.join();
    const auto [left, top] = x.ScreenPosition(window);
    EXPECT_TRUE(left >= 0 && top >= 0 && left + 1040 <= 2048 && top + 1040 <= 2048)
        << "the window is at " << left << ", " << top;
}

// A strut's twelve numbers: left, right, top, bottom, then each edge's first
// and last pixel.
std::vector<std::uint32_t> BottomStrut(std::uint32_t reach, std::uint32_t first, std::uint32_t last)
{
    return {0, 0, 0, reach, 0, 0, 0, 0, 0, 0, first, last};
}

INSTANTIATE_TEST_SUITE_P(
    Rooms, XDesktopHostileRoom,
    ::testing::Values(
        HostileRoom{"LargerThanAnyScreen", {0, 0, 40000000, 40000000}, {}, {}, {}},
        HostileRoom{"OffTheScreen", {5000, 5000, 800, 800}, {}, {}, {}},
        // -100000, as xprop writes it into a CARDINAL.
        HostileRoom{"NegativeWrapped", {4294867296u, 4294867296u, 800, 800}, {}, {}, {}},
        HostileRoom{"OnePixel", {0, 0, 1, 1}, {}, {}, {}},
        // Desktop 0's area is plausible but small: a desktop past the end of
        // the list must not wrap round to it.
        HostileRoom{"DesktopPastTheList", {0, 0, 600, 600}, {1u << 30}, {}, {}},
        HostileRoom{"DesktopTwoOfOne", {0, 0, 600, 600}, {2}, {}, {}},
        HostileRoom{"FrameLeavingNoRoom", {}, {}, {0, 0, 0, 2047}, {}},
        HostileRoom{"StrutPastHalfTheScreen", {}, {}, {}, BottomStrut(2047, 0, 2047)},
        HostileRoom{"StrutWrapping", {}, {}, {}, BottomStrut(4294967295u, 0, 4294967295u)},
        HostileRoom{"StrutPastTheEdge", {}, {}, {}, BottomStrut(400, 5000, 6000)},
        HostileRoom{"StrutEndingBeforeItStarts", {}, {}, {}, BottomStrut(400, 2000, 10)}),
    [](const ::testing::TestParamInfo<HostileRoom>& info) { return info.param.name; });

// Any client can send the window a ConfigureNotify of any size: the
// picture is drawn for the window's real size all the same, and the
// memory a 65535-pixel picture would take is never taken.
TEST_F(XDesktop, SizeEventsOfOtherProgramsAreNotTheWindowsSize)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_TRUE(Shows(ReferenceWindow("+", "")));
    const long residentBefore = ResidentKib(orvinta->Pid());
    std::string typed;
    for (const int side : {65535, 1, 1040}) {
        SCOPED_TRACE("told " + std::to_string(side));
        x.SendConfigureNotify(window, side, side);
        x.Focus(window);
        x.TapKey(XK_7);
        typed += '7';
        EXPECT_TRUE(Shows(ReferenceWindow("+", typed)));
    }
    EXPECT_LT(ResidentKib(orvinta->Pid()) - residentBefore, 32 * 1024);
}

// Another client may make the window larger than anything the screen
// shows: the program stays up, draws nothing so large (its buffers alone
// would take gigabytes), asks for its own size again and, given it, goes on.
TEST_F(XDesktop, AWindowMadeHugeByAnotherProgramKeepsTheProgramUp)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_TRUE(Shows(ReferenceWindow("+", "")));
    x.Resize(window, 32767, 32767);
    TypeTwelvePlusThree();
    EXPECT_TRUE(Shows(ReferenceWindow("+", "15")));
    EXPECT_FALSE(orvinta->WaitForExit(0ms)) << orvinta->Stderr();
}
