#pragma once

#include <sys/stat.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// GTK 3's settings.ini files, where GTK 3 programs find the settings that
// no settings manager publishes: LXQt's Appearance settings write the GTK
// theme into the user's one, which then holds it at every login, and so do
// the users of bare window managers (i3, sway). Each is read as GTK 3 reads
// it, in GLib's key-file format, a later file's setting winning over an
// earlier one's. Each is read as text and nothing else, whole and bounded:
// only where it is a regular file of at most kLongestSettingsFile bytes,
// so that no FIFO or device is waited on and nothing in it is followed
// anywhere else. GTK 3 reads the files once; here a file that changes while
// the program runs is read again (ReadIfChanged).
class GtkSettingsFiles {
public:
    // Larger files than this are no settings.ini a desktop writes, and are
    // ignored whole.
    static constexpr long kLongestSettingsFile = 64 * 1024;

    // A theme, and the file that names it.
    struct Theme {
        std::string name;
        std::string file;
        bool operator==(const Theme&) const = default;
    };

    // Reads the files at these paths, the last one's settings winning.
    explicit GtkSettingsFiles(std::vector<std::string> paths);

    // The files GTK 3 reads for this user, in its order:
    // /usr/share/gtk-3.0/settings.ini, /etc/gtk-3.0/settings.ini,
    // gtk-3.0/settings.ini in each folder of XDG_CONFIG_DIRS (/etc/xdg), then
    // in the user's XDG_CONFIG_HOME (~/.config).
    static std::vector<std::string> AsGtkReadsThem();

    // The GTK theme the files name; nothing where none does.
    const std::optional<Theme>& ThemeName() const { return myTheme; }

    // Looks whether a file has changed (appeared, gone, been written or
    // replaced) since the last look, and if so reads them all again; it
    // looks at most once a second, so that the frame loop can ask every
    // pass. True when the theme they name has changed. The files are looked
    // at, not watched: the user's folder may not exist until a settings
    // dialog makes it, and a look a second costs a few system calls.
    bool ReadIfChanged(std::chrono::steady_clock::time_point now);

private:
    // What tells a file's change: its identity, size and times; nothing
    // where there is no file.
    struct Stamp {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        long long modified = 0;
        long long changed = 0;
        bool operator==(const Stamp&) const = default;
    };
    static std::optional<Stamp> StampOf(const std::string& path);
    void Read();

    std::vector<std::string> myPaths;
    std::vector<std::optional<Stamp>> myStamps;
    std::optional<Theme> myTheme;
    std::chrono::steady_clock::time_point myLastLook;
};

// The theme a settings.ini's text names, as GTK 3 reads it: the
// gtk-theme-name key of its [Settings] group, read by GLib's key-file
// reader; nothing where the text names none, or is no key file GLib reads
// (a line that is no group, key or comment; text that is not UTF-8), which
// GTK 3 ignores whole, and which `problem` then says why.
std::optional<std::string> ThemeNameInSettingsFile(std::string_view text,
                                                   std::string* problem = nullptr);
