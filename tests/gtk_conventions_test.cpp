// What GTK 3 programs take where no settings manager publishes a setting:
// GDK_SCALE and GDK_DPI_SCALE from the environment, and the GTK theme from
// the settings.ini files, read apart from any X server.
#include "unix/gdk_environment.h"
#include "unix/gtk_settings_files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// settings.ini files in a folder of the test's own, at the paths GTK 3
// would read them from, in its order: the system's, then the user's.
class SettingsFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        char folder[] = "/tmp/orvinta-gtk-settings-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        myFolder = folder;
        for (const char* name : {"system", "user"}) {
            std::filesystem::create_directories(myFolder + "/" + name + "/gtk-3.0");
        }
    }

    void TearDown() override { std::filesystem::remove_all(myFolder); }

    std::string Path(const std::string& which) const
    {
        return myFolder + "/" + which + "/gtk-3.0/settings.ini";
    }

    std::vector<std::string> Paths() const { return {Path("system"), Path("user")}; }

    void Write(const std::string& which, const std::string& text) const
    {
        std::ofstream(Path(which)) << text;
    }

    static std::string Naming(const std::string& theme)
    {
        return "[Settings]\ngtk-theme-name=" + theme + "\n";
    }

    static std::optional<std::string> Theme(const GtkSettingsFiles& files)
    {
        return files.ThemeName() ? std::optional<std::string>(files.ThemeName()->name)
                                 : std::nullopt;
    }

private:
    std::string myFolder;
};

} // namespace

// GDK_SCALE is a whole number from 1 up, in digits alone; anything else is
// ignored, and the desktop's own factor counts.
TEST(GdkEnvironment, GdkScaleIsAWholeNumberFromOneUp)
{
    const struct {
        const char* value;
        std::optional<int> scale;
    } cases[] = {
        {"1", 1},
        {"2", 2},
        {"3", 3},
        {"02", 2},
        {nullptr, std::nullopt},
        {"", std::nullopt},
        {"0", std::nullopt},
        {"-2", std::nullopt},
        {"+2", std::nullopt},
        {"2x", std::nullopt},
        {"1.5", std::nullopt},
        {" 2", std::nullopt},
        {"2 ", std::nullopt},
        {"abc", std::nullopt},
        {"0x2", std::nullopt},
        {"99999999999", std::nullopt},
    };
    for (const auto& example : cases) {
        EXPECT_EQ(WindowScaleInVariable(example.value), example.scale)
            << '"' << (example.value != nullptr ? example.value : "(unset)") << '"';
    }
}

TEST(GdkEnvironment, GdkDpiScaleIsAPositiveNumber)
{
    const struct {
        const char* value;
        std::optional<double> scale;
    } cases[] = {
        {"0.5", 0.5},
        {"1", 1.0},
        {"1.25", 1.25},
        {"2", 2.0},
        {nullptr, std::nullopt},
        {"", std::nullopt},
        {"0", std::nullopt},
        {"-1", std::nullopt},
        {"1,5", std::nullopt},
        {"nan", std::nullopt},
        {"inf", std::nullopt},
        {"1e999", std::nullopt},
        {"1.5x", std::nullopt},
        {" 1.5", std::nullopt},
    };
    for (const auto& example : cases) {
        EXPECT_EQ(DpiScaleInVariable(example.value), example.scale)
            << '"' << (example.value != nullptr ? example.value : "(unset)") << '"';
    }
}

// GDK_SCALE wins over the desktop's factor; GDK_DPI_SCALE multiplies a
// published DPI, and no DPI where none is published (GTK 3 then draws text
// at its default, 96); what comes out within 5 % of 96 is 96.
TEST(GdkEnvironment, TheWindowDpiIsGtk3s)
{
    const struct {
        int desktopFactor;
        double dpi;
        GdkEnvironment environment;
        double windowDpi;
    } rows[] = {
        {1, 0, {}, 96},
        {2, 0, {}, 192},
        {1, 144, {}, 144},
        {2, 96, {}, 192},
        {0, 0, {}, 96},
        {1, 0, {2, std::nullopt}, 192},
        {3, 0, {2, std::nullopt}, 192},
        {2, 0, {1, std::nullopt}, 96},
        {1, 144, {2, std::nullopt}, 288},
        // The common advice for a desktop that publishes 192: GDK_SCALE=2
        // with GDK_DPI_SCALE=0.5.
        {1, 192, {2, 0.5}, 192},
        {1, 96, {std::nullopt, 1.5}, 144},
        {1, 0, {std::nullopt, 1.5}, 96},
        {2, 0, {std::nullopt, 1.5}, 192},
        {1, 100, {std::nullopt, 0.95}, 96},
    };
    for (const auto& row : rows) {
        EXPECT_DOUBLE_EQ(GtkWindowDpi(row.desktopFactor, row.dpi, row.environment), row.windowDpi)
            << "factor " << row.desktopFactor << ", DPI " << row.dpi << ", GDK_SCALE "
            << row.environment.windowScale.value_or(0) << ", GDK_DPI_SCALE "
            << row.environment.dpiScale.value_or(0);
    }
}

// The theme a settings.ini names, as GTK 3 reads it with GLib's key-file
// reader: a file it cannot read names nothing, whatever else it holds.
TEST(GtkSettingsFile, TheThemeIsTheSettingsGroupsGtkThemeName)
{
    using namespace std::string_literals;
    const struct {
        std::string text;
        std::optional<std::string> theme;
    } cases[] = {
        {"[Settings]\ngtk-theme-name=HighContrast\n", "HighContrast"},
        // Spaces before the value are not part of it, spaces after it are:
        // GTK 3 finds no theme of that name.
        {"[Settings]\ngtk-theme-name = HighContrast\n", "HighContrast"},
        {"[Settings]\ngtk-theme-name=HighContrast  \n", "HighContrast  "},
        {"# LXQt\n\n[Settings]\ngtk-font-name=Sans 11\ngtk-theme-name=Adwaita\n", "Adwaita"},
        {"[Settings]\r\ngtk-theme-name=HighContrastInverse\r\n", "HighContrastInverse"},
        {"[Settings]\ngtk-theme-name=High\\sContrast\n", "High Contrast"},
        {"[Settings]\ngtk-theme-name=Adwaita\ngtk-theme-name=HighContrast\n", "HighContrast"},
        {"[Settings]\ngtk-theme-name=HighContrast\n[Other]\ngtk-theme-name=Adwaita\n",
         "HighContrast"},
        {"[Settings]\ngtk-theme-name[de]=HighContrast\ngtk-theme-name=Adwaita\n", "Adwaita"},
        {"[Settings]\ngtk-theme-name=\n", ""},
        // Nothing named.
        {"", std::nullopt},
        {"[Settings]\ngtk-font-name=Sans 11\n", std::nullopt},
        {"[Other]\ngtk-theme-name=HighContrast\n", std::nullopt},
        {"gtk-theme-name=HighContrast\n", std::nullopt},
        // No key file GLib reads: ignored whole.
        {"[Settings]\ngtk-theme-name=HighContrast\nthis is no key\n", std::nullopt},
        {"[Settings\ngtk-theme-name=HighContrast\n", std::nullopt},
        {"[Settings]\ngtk-theme-name=High\xff\xfe"
         "Contrast\n",
         std::nullopt},
        // GLib reads a line up to a NUL in it.
        {"[Settings]\ngtk-theme-name=HighContrast\n\0garbage\n"s, "HighContrast"},
        {"[Settings]\ngtk-theme-name=Adwaita\0\ngtk-theme-name=HighContrast\n"s, "HighContrast"},
        {std::string(100000, '\0'), std::nullopt},
    };
    for (const auto& example : cases) {
        EXPECT_EQ(ThemeNameInSettingsFile(example.text), example.theme)
            << '"' << example.text.substr(0, 80) << '"';
    }
}

// The user's file wins over the system's; where it names no theme, or is
// none GTK 3 reads, the system's holds.
TEST_F(SettingsFiles, TheLastFileThatNamesAThemeWins)
{
    Write("system", Naming("HighContrast"));
    EXPECT_EQ(Theme(GtkSettingsFiles(Paths())), "HighContrast");
    Write("user", Naming("Adwaita"));
    const GtkSettingsFiles files(Paths());
    EXPECT_EQ(Theme(files), "Adwaita");
    EXPECT_EQ(files.ThemeName()->file, Path("user"));
    Write("user", "[Settings]\ngtk-font-name=Sans 11\n");
    EXPECT_EQ(Theme(GtkSettingsFiles(Paths())), "HighContrast");
    Write("user", Naming("Adwaita") + "garbage\n");
    EXPECT_EQ(Theme(GtkSettingsFiles(Paths())), "HighContrast");
}

// A FIFO, a folder or a file too large for a settings.ini at a path is not
// waited on or read: it names nothing, and the other files still count.
TEST_F(SettingsFiles, WhatIsNoSmallRegularFileIsIgnored)
{
    Write("system", Naming("HighContrast"));
    ASSERT_EQ(mkfifo(Path("user").c_str(), 0600), 0);
    EXPECT_EQ(Theme(GtkSettingsFiles(Paths())), "HighContrast");
    std::filesystem::remove(Path("user"));
    std::filesystem::create_directory(Path("user"));
    EXPECT_EQ(Theme(GtkSettingsFiles(Paths())), "HighContrast");
    std::filesystem::remove(Path("user"));
    const std::string padding(GtkSettingsFiles::kLongestSettingsFile, '#');
    Write("user", Naming("Adwaita") + padding + "\n");
    EXPECT_EQ(Theme(GtkSettingsFiles(Paths())), "HighContrast");
    Write("user", Naming("Adwaita") + "#" + padding.substr(Naming("Adwaita").size() + 2) + "\n");
    EXPECT_EQ(Theme(GtkSettingsFiles(Paths())), "Adwaita");
}

// A file written, replaced, made or removed while the program runs is
// read again at the next look, which comes at most once a second.
TEST_F(SettingsFiles, AChangedFileIsReadAgainAtTheNextLook)
{
    GtkSettingsFiles files(Paths());
    Clock::time_point now = Clock::now();
    EXPECT_FALSE(files.ReadIfChanged(now));
    EXPECT_EQ(Theme(files), std::nullopt);

    Write("user", Naming("HighContrast"));
    EXPECT_FALSE(files.ReadIfChanged(now + 500ms)) << "looked again within the second";
    EXPECT_TRUE(files.ReadIfChanged(now += 1s));
    EXPECT_EQ(Theme(files), "HighContrast");

    // Replaced, as editors and settings dialogs save it.
    std::ofstream(Path("user") + ".new") << Naming("Adwaita");
    std::filesystem::rename(Path("user") + ".new", Path("user"));
    EXPECT_TRUE(files.ReadIfChanged(now += 1s));
    EXPECT_EQ(Theme(files), "Adwaita");

    // Another setting changes: the theme does not.
    Write("user", Naming("Adwaita") + "gtk-font-name=Sans 12\n");
    EXPECT_FALSE(files.ReadIfChanged(now += 1s));
    EXPECT_EQ(Theme(files), "Adwaita");

    Write("system", Naming("HighContrastInverse"));
    std::filesystem::remove(Path("user"));
    EXPECT_TRUE(files.ReadIfChanged(now += 1s));
    EXPECT_EQ(Theme(files), "HighContrastInverse");
}

// GTK 3's order: the files under /usr/share and /etc, then the system's
// configuration folders, then the user's, which wins.
TEST(GtkSettingsFilesOrder, IsGtk3s)
{
    const std::vector<std::string> paths = GtkSettingsFiles::AsGtkReadsThem();
    ASSERT_GE(paths.size(), 4u);
    EXPECT_EQ(paths[0], "/usr/share/gtk-3.0/settings.ini");
    EXPECT_EQ(paths[1], "/etc/gtk-3.0/settings.ini");
    const char* userFolder = std::getenv("XDG_CONFIG_HOME");
    if (userFolder != nullptr && *userFolder == '/') {
        EXPECT_EQ(paths.back(), std::string(userFolder) + "/gtk-3.0/settings.ini");
    } else {
        EXPECT_EQ(paths.back(), std::string(std::getenv("HOME")) + "/.config/gtk-3.0/settings.ini");
    }
}
