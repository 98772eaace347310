// The built program in a KDE Plasma session as Debian ships it, with KDE's
// own pieces, started and ended by the test: kded's GTK settings module
// (gtkconfig), which publishes Plasma's settings for GTK programs through
// xsettingsd, and KDE's desktop portal. Plasma's settings are changed as its
// System Settings modules change them: KConfig's files written, then the
// change announced on the session bus for the modules that watch them.
#include "process.h"
#include "reference_display.h"
#include "x11_driver.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <signal.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Whether a program of this name is on the PATH.
bool OnPath(const std::string& name)
{
    const std::string path = std::getenv("PATH");
    for (std::size_t start = 0; start <= path.size();) {
        const std::size_t end = std::min(path.find(':', start), path.size());
        if (std::filesystem::exists(std::filesystem::path(path.substr(start, end - start)) /
                                    name)) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

// Debian 12 has Plasma 5, later releases Plasma 6; each release's programs
// carry the version in their names.
std::string PlasmaVersion()
{
    for (const char* version : {"6", "5"}) {
        if (OnPath(std::string("kded") + version)) {
            return version;
        }
    }
    return {};
}

// A group's keys as KConfig announces them: each name's bytes, with no
// terminating null.
std::string KeyNamesVariant(const std::string& key)
{
    std::string bytes;
    for (const char byte : key) {
        bytes += (bytes.empty() ? "" : ", ") + std::string("byte ") +
                 std::to_string(static_cast<unsigned char>(byte));
    }
    return "[[" + bytes + "]]";
}

void RunToSuccess(const std::vector<std::string>& command,
                  const std::vector<std::string>& environment = {})
{
    ChildProcess process(command, environment);
    ASSERT_EQ(process.WaitForExit(30s), std::optional<int>(0))
        << command.front() << ": " << process.Stderr();
}

class PlasmaSession : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(version.empty()) << "no kded5 or kded6";
        // A new Plasma user's folders, which the test removes.
        char folder[] = "/tmp/orvinta-plasma-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        myFolder = folder;
        // KDE's GTK module leaves window decorations in TMPDIR.
        std::filesystem::create_directory(myFolder + "/tmp");
        myPlasmaUser = {"XDG_CONFIG_HOME=" + myFolder + "/config",
                        "XDG_CACHE_HOME=" + myFolder + "/cache", "TMPDIR=" + myFolder + "/tmp"};
        // kded loads its modules in a Plasma session of its own version;
        // with KDE_DEBUG, KDE's crash handler does not start it again once
        // it is ended.
        std::vector<std::string> environment = myPlasmaUser;
        environment.insert(environment.end(), {"KDE_SESSION_VERSION=" + version, "KDE_DEBUG=1"});
        // kded's GTK module signals any process named xsettingsd, and
        // starts its own only where it finds none: among its own processes
        // alone, it finds none of other tests'.
        desktop.emplace(std::vector<std::string>{ORVINTA_WITH_OWN_PROCESSES, kded}, environment);
        // Plasma's session has kded load the module at its second phase, as
        // the GTK style's settings module does when it opens.
        ASSERT_TRUE(GtkModuleLoaded()) << desktop->Stderr();
        ASSERT_TRUE(GtkModuleWatches())
            << "kded's GTK settings module published nothing: " << desktop->Stderr();
        orvinta.emplace(std::vector<std::string>{ORVINTA_BINARY});
        window = x.WaitForWindow("Orvinta", 60s);
        ASSERT_NE(window, 0u) << "no window titled Orvinta appeared";
        x.Focus(window);
    }

    void TearDown() override
    {
        if (orvinta && window != 0) {
            x.RequestClose(window);
            EXPECT_EQ(orvinta->WaitForExit(10s), std::optional<int>(0)) << orvinta->Stderr();
        }
        // xsettingsd, in kded's PID namespace, ends with it.
        desktop.reset();
        if (!myFolder.empty()) {
            std::filesystem::remove_all(myFolder);
        }
    }

    bool GtkModuleLoaded()
    {
        const std::string loads = "gdbus call --session --dest " + kdedBusName +
                                  " --object-path /kded --method " + kdedBusName +
                                  ".loadModule gtkconfig | grep -q true";
        for (int tries = 0; tries < 600; ++tries) {
            ChildProcess load({"sh", "-c", loads});
            if (load.WaitForExit(30s) == std::optional<int>(0)) {
                return true;
            }
            std::this_thread::sleep_for(200ms);
        }
        return false;
    }

    // The module may start xsettingsd only once a setting changes, and its
    // watch begins some time after kded says it is loaded: a setting of no
    // consequence here, the cursor's size, is changed until the module
    // publishes it, a minute at the most.
    bool GtkModuleWatches()
    {
        for (int tries = 0; tries < 60; ++tries) {
            if (tries > 0) {
                SignalSettingsManager(SIGHUP);
            }
            WriteSetting({"kcminputrc", "Mouse", "cursorSize", "30"});
            for (int looks = 0; looks < 10; ++looks) {
                std::this_thread::sleep_for(100ms);
                if (Publishes({{"Gtk/CursorThemeSize", 30}})) {
                    return !HasFatalFailure();
                }
            }
        }
        return false;
    }

    // The module starts xsettingsd, detached from kded: this session's
    // xsettingsd is the one with this session's configuration folder,
    // signalled by its PID.
    void SignalSettingsManager(int signal) const
    {
        const std::string& ours = myPlasmaUser.front();
        for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
            std::string name;
            std::getline(std::ifstream(entry.path() / "comm"), name);
            if (name != "xsettingsd") {
                continue;
            }
            std::ifstream environment(entry.path() / "environ");
            for (std::string variable; std::getline(environment, variable, '\0');) {
                if (variable == ours) {
                    kill(std::stoi(entry.path().filename().string()), signal);
                    break;
                }
            }
        }
    }

    struct Setting {
        std::string file;
        std::string group;
        std::string key;
        // nullptr deletes the key.
        const char* value;
    };

    // Applies settings as a System Settings module does: each written into
    // its file, then KConfig's notice of the change on the session bus; and
    // waits until kded's module has xsettingsd publish what they come to.
    void Apply(const std::vector<Setting>& settings, const XSettings& published)
    {
        for (const Setting& setting : settings) {
            ASSERT_NO_FATAL_FAILURE(WriteSetting(setting));
        }
        WaitUntilPublished(published);
    }

    // The module rewrites xsettingsd's file in place and signals it to read
    // the file again, and the read can meet the file half written (xsettingsd
    // says "Loaded 0 settings"), which publishes nothing: GTK programs then
    // wait for the next change too. Here xsettingsd is signalled again until
    // it has read the whole file, and what it publishes has stayed for a
    // second: one change of several can be published before the next one.
    void WaitUntilPublished(const XSettings& published)
    {
        int steady = 0;
        for (int looks = 1; looks <= 200 && steady < 10; ++looks) {
            std::this_thread::sleep_for(100ms);
            steady = Publishes(published) ? steady + 1 : 0;
            if (looks % 20 == 0 && steady == 0) {
                SignalSettingsManager(SIGHUP);
            }
        }
        ASSERT_EQ(steady, 10) << "kded's module did not publish the settings applied";
    }

    bool Publishes(const XSettings& expected)
    {
        const std::optional<XSettings> settings = x.PublishedSettings();
        return settings && std::all_of(expected.begin(), expected.end(), [&](const auto& setting) {
                   const auto found = settings->find(setting.first);
                   return found != settings->end() && found->second == setting.second;
               });
    }

    void WriteSetting(const Setting& setting)
    {
        std::vector<std::string> write{kwriteconfig,  "--file", setting.file, "--group",
                                       setting.group, "--key",  setting.key};
        if (setting.value != nullptr) {
            write.emplace_back(setting.value);
        } else {
            write.emplace_back("--delete");
        }
        ASSERT_NO_FATAL_FAILURE(RunToSuccess(write, myPlasmaUser));
        ASSERT_NO_FATAL_FAILURE(
            RunToSuccess({"gdbus", "emit", "--session", "--object-path", "/" + setting.file,
                          "--signal", "org.kde.kconfig.notify.ConfigChanged",
                          "{'" + setting.group + "': " + KeyNamesVariant(setting.key) + "}"}));
    }

    // Display and Monitor's Global Scale, as its module applies it on X11:
    // the scale, and the font DPI that goes with it (none at 100 %). GTK 3
    // programs are told the scale's whole part and the font DPI before it.
    void SetGlobalScale(const char* scale, const char* fontDpi, std::int32_t factor,
                        std::int32_t unscaledDpi)
    {
        Apply({{"kdeglobals", "KScreen", "ScaleFactor", scale},
               {"kcmfonts", "General", "forceFontDPI", fontDpi}},
              {{"Gdk/WindowScalingFactor", factor}, {"Gdk/UnscaledDPI", unscaledDpi * 1024}});
    }

    // Fonts → Force Font DPI, at 100 %.
    void SetFontDpi(const char* fontDpi, std::int32_t unscaledDpi)
    {
        Apply({{"kcmfonts", "General", "forceFontDPI", fontDpi}},
              {{"Gdk/UnscaledDPI", unscaledDpi * 1024}});
    }

    // Application Style → Configure GNOME/GTK Application Style.
    void SetGtkTheme(const std::string& theme)
    {
        RunToSuccess({"gdbus", "call", "--session", "--dest", kdedBusName, "--object-path",
                      "/GtkConfig", "--method", "org.kde.GtkConfig.setGtkTheme", theme});
        WaitUntilPublished({{"Net/ThemeName", theme}});
    }

    ::testing::AssertionResult Shows(const sf::Image& reference)
    {
        if (WaitForWindowImage(x, window, reference, 10s)) {
            return ::testing::AssertionSuccess();
        }
        const X11Driver::Geometry geometry = x.WindowGeometry(window);
        std::ostringstream published;
        published << std::ifstream(myFolder + "/config/xsettingsd/xsettingsd.conf").rdbuf();
        return ::testing::AssertionFailure() << "the window is " << geometry.width << " x "
                                             << geometry.height << "; kded's module publishes:\n"
                                             << published.str();
    }

    const std::string version = PlasmaVersion();
    const std::string kded = "kded" + version;
    const std::string kwriteconfig = "kwriteconfig" + version;
    const std::string kdedBusName = "org.kde." + kded;
    X11Driver x;
    std::optional<ChildProcess> desktop;
    std::optional<ChildProcess> orvinta;
    XWindow window = 0;

private:
    std::string myFolder;
    // The environment of the Plasma user's programs.
    std::vector<std::string> myPlasmaUser;
};

} // namespace

// Global Scale at 200 % and 150 %, Force Font DPI at 120 and back to the
// defaults: the window is the size GTK 3 windows are, as each is applied.
// Plasma has no high-contrast switch of its own that its portal passes on:
// the GTK style HighContrast is what switches the look, with KDE's portal
// answering for the appearance what it answers. (One kded a session: a
// second one started in the same X server crashes.)
TEST_F(PlasmaSession, TheWindowFollowsGlobalScaleTheFontDpiAndTheGtkStyle)
{
    EXPECT_TRUE(Shows(ReferenceWindow("+", "")));
    ASSERT_NO_FATAL_FAILURE(SetGlobalScale("2", "192", 2, 96));
    EXPECT_TRUE(Shows(ReferenceWindow("+", "", 2.0)));
    ASSERT_NO_FATAL_FAILURE(SetGlobalScale("1.5", "144", 1, 144));
    EXPECT_TRUE(Shows(ReferenceWindow("+", "", 1.5)));
    ASSERT_NO_FATAL_FAILURE(SetGlobalScale("1", nullptr, 1, 96));
    EXPECT_TRUE(Shows(ReferenceWindow("+", "")));
    ASSERT_NO_FATAL_FAILURE(SetFontDpi("120", 120));
    EXPECT_TRUE(Shows(ReferenceWindow("+", "", 1.25)));
    ASSERT_NO_FATAL_FAILURE(SetFontDpi(nullptr, 96));
    EXPECT_TRUE(Shows(ReferenceWindow("+", "")));

    ASSERT_NO_FATAL_FAILURE(SetGtkTheme("HighContrast"));
    EXPECT_TRUE(Shows(ReferenceWindow("+", "", 1.0, kHighContrastPalette)));
    for (const unsigned long key : {XK_1, XK_2, XK_KP_Add, XK_3, XK_Return}) {
        x.TapKey(key);
    }
    EXPECT_TRUE(Shows(ReferenceWindow("+", "15", 1.0, kHighContrastPalette)));
    ASSERT_NO_FATAL_FAILURE(SetGtkTheme("Adwaita"));
    EXPECT_TRUE(Shows(ReferenceWindow("+", "15")));
}
