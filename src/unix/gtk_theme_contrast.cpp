// The GTK theme of the X desktop's settings manager, else of GTK 3's
// settings.ini files, as GTK 3 programs take it.
#include "gtk_theme_contrast.h"

#include "platform.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace {

// The GTK theme as GTK 3 programs take it: the one the X desktop's settings
// manager publishes, else the one GTK 3's settings.ini files name, which is
// where LXQt and bare window managers keep it.
class GtkThemeContrast final : public ContrastSource {
public:
    GtkThemeContrast(XDesktopSettings& desktop, GtkSettingsFiles files)
        : myDesktop(desktop),
          myFiles(std::move(files))
    {
        TakeTheme();
    }

    ~GtkThemeContrast() override { myDesktop.StopFollowing(myFollower); }

    GtkThemeContrast(const GtkThemeContrast&) = delete;
    GtkThemeContrast& operator=(const GtkThemeContrast&) = delete;

    void Follow() override
    {
        myFollower = myDesktop.FollowChanges([this] { TakeTheme(); });
    }

    // Reads the settings files again where one has changed.
    void LookAgain(std::chrono::steady_clock::time_point now) override
    {
        if (myFiles.ReadIfChanged(now)) {
            TakeTheme();
        }
    }

    bool AsksForHighContrast() const override { return myHighContrast; }

    std::string Description() const override { return "the GTK theme"; }

private:
    // The high-contrast GTK themes: libadwaita decides on these two names,
    // and Debian's theme packages install no other (gnome-accessibility-themes
    // has HighContrast, mate-themes both, and its ContrastHigh desktop theme
    // uses the GTK theme HighContrast).
    static bool IsHighContrastTheme(const std::optional<std::string>& name)
    {
        return name == "HighContrast" || name == "HighContrastInverse";
    }

    // GTK 3's order: a manager's setting wins over the files' one.
    void TakeTheme()
    {
        std::optional<std::string> name = myDesktop.ThemeName();
        std::string taken;
        if (name) {
            taken = "the GTK theme is \"" + *name + "\", the X settings manager's";
        } else if (const std::optional<GtkSettingsFiles::Theme>& file = myFiles.ThemeName()) {
            name = file->name;
            taken = "no X settings manager publishes a GTK theme; it is \"" + *name + "\", from " +
                    file->file;
        } else {
            taken = "no X settings manager publishes a GTK theme, and no settings.ini names one";
        }
        myHighContrast = IsHighContrastTheme(name);
        if (taken != myTaken) {
            LogDebug("high contrast: " + taken);
            myTaken = std::move(taken);
        }
    }

    XDesktopSettings& myDesktop;
    GtkSettingsFiles myFiles;
    XDesktopSettings::FollowerId myFollower;
    bool myHighContrast = false;
    // What the last debug line said was taken.
    std::string myTaken;
};

} // namespace

std::unique_ptr<ContrastSource> GtkThemeSource(XDesktopSettings& desktop, GtkSettingsFiles files)
{
    return std::make_unique<GtkThemeContrast>(desktop, std::move(files));
}
