/*
 * Finds the GTK theme named by an ordered list of settings files and notices when it changes. The
 * constructor stamps each path and then reads; ReadIfChanged compares new stamps with the kept
 * ones and calls Read again only on a difference. Read goes through the paths that have a stamp,
 * passing the text from ReadSettingsFile to ThemeNameInSettingsFile, and the last name found stays
 * in myTheme.
 */
#include "gtk_settings_files.h"

#include "platform.h"

#include <glib.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace {

// What stat() says of a file, named so that it is written alike everywhere.
using FileStatus = struct stat;

constexpr const char* kSettingsGroup = "Settings";
constexpr const char* kThemeKey = "gtk-theme-name";
constexpr const char* kSettingsFile = "settings.ini";
constexpr const char* kGtkFolder = "gtk-3.0";
// How often the files are looked at for a change.
constexpr auto kLookInterval = std::chrono::seconds(1);

std::string InGtkFolder(const std::string& folder)
{
    return folder + "/" + kGtkFolder + "/" + kSettingsFile;
}

// A settings file's text, whole; nothing where the path is no regular file
// that can be read, or the file is too long.
std::optional<std::string> ReadSettingsFile(const std::string& path)
{
    // Opened without waiting, so that a FIFO at the path holds nothing up;
    // whatever it is, it is read only once it is known to be a regular file.
    const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (file < 0) {
        return std::nullopt;
    }
    std::optional<std::string> text;
    FileStatus status{};
    if (fstat(file, &status) == 0 && S_ISREG(status.st_mode) &&
        status.st_size <= GtkSettingsFiles::kLongestSettingsFile) {
        // One byte more than its size, to tell a file that grew meanwhile.
        std::string read(static_cast<std::size_t>(status.st_size) + 1, '\0');
        // A file of 100 bytes gets a buffer of 101: the reads fill 100, the next returns 0, and
        // the text is cut to 100 and kept. If the file has grown, the buffer fills up and text
        // stays empty, so a file cut short is not parsed. One that has shrunk is kept at its
        // shorter length.
        std::size_t length = 0;
        for (;;) {
            const ssize_t got = ::read(file, read.data() + length, read.size() - length);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0) {
                if (got == 0 && length < read.size()) {
                    read.resize(length);
                    text = std::move(read);
                }
                break;
            }
            length += static_cast<std::size_t>(got);
            if (length == read.size()) {
                break;
            }
        }
        if (!text) {
            LogDebug("GTK settings: " + path + " changed or failed while it was read; ignored");
        }
    } else {
        LogDebug("GTK settings: " + path + " is no regular file of at most " +
                 std::to_string(GtkSettingsFiles::kLongestSettingsFile) + " bytes; ignored");
    }
    close(file);
    return text;
}

} // namespace

std::optional<std::string> ThemeNameInSettingsFile(std::string_view text, std::string* problem)
{
    GKeyFile* file = g_key_file_new();
    std::optional<std::string> theme;
    GError* error = nullptr;
    if (g_key_file_load_from_data(file, text.data(), text.size(), G_KEY_FILE_NONE, &error)) {
        // A key that cannot be had leaves the result empty and problem untouched, so Read reports
        // only the files that fail to parse.
        if (gchar* name = g_key_file_get_string(file, kSettingsGroup, kThemeKey, nullptr)) {
            theme = name;
            g_free(name);
        }
    } else {
        if (problem != nullptr) {
            *problem = error->message;
        }
        g_error_free(error);
    }
    g_key_file_free(file);
    return theme;
}

GtkSettingsFiles::GtkSettingsFiles(std::vector<std::string> paths)
    : myPaths(std::move(paths)),
      myStamps(myPaths.size())
{
    // Stamps are taken before the reading: a file written in between then differs from its stamp
    // at the next look and is read again. The other order could miss that change.
    for (std::size_t i = 0; i < myPaths.size(); ++i) {
        myStamps[i] = StampOf(myPaths[i]);
    }
    Read();
}

std::vector<std::string> GtkSettingsFiles::AsGtkReadsThem()
{
    std::vector<std::string> paths = {InGtkFolder("/usr/share"), InGtkFolder("/etc")};
    for (const gchar* const* folder = g_get_system_config_dirs(); *folder != nullptr; ++folder) {
        paths.push_back(InGtkFolder(*folder));
    }
    paths.push_back(InGtkFolder(g_get_user_config_dir()));
    return paths;
}

bool GtkSettingsFiles::ReadIfChanged(std::chrono::steady_clock::time_point now)
{
    if (now - myLastLook < kLookInterval) {
        return false;
    }
    // Noted whether or not anything has changed, so unchanged files also wait out the interval.
    myLastLook = now;
    bool changed = false;
    for (std::size_t i = 0; i < myPaths.size(); ++i) {
        std::optional<Stamp> stamp = StampOf(myPaths[i]);
        // An absent file has an empty stamp, so appearing and vanishing both count as a
        // difference.
        if (stamp != myStamps[i]) {
            myStamps[i] = std::move(stamp);
            changed = true;
        }
    }
    if (!changed) {
        return false;
    }
    const std::optional<Theme> before = myTheme;
    Read();
    // Theme compares name and file, so the same name now coming from another file also counts as a
    // change.
    return myTheme != before;
}

std::optional<GtkSettingsFiles::Stamp> GtkSettingsFiles::StampOf(const std::string& path)
{
    FileStatus status{};
    if (stat(path.c_str(), &status) != 0) {
        return std::nullopt;
    }
    const auto nanoseconds = [](const timespec& time) {
        return static_cast<long long>(time.tv_sec) * 1000000000LL + time.tv_nsec;
    };
    return Stamp{status.st_dev, status.st_ino, status.st_size, nanoseconds(status.st_mtim),
                 nanoseconds(status.st_ctim)};
}

void GtkSettingsFiles::Read()
{
    // Cleared first, so that a theme whose file has gone or no longer names it does not linger.
    myTheme.reset();
    for (std::size_t i = 0; i < myPaths.size(); ++i) {
        if (!myStamps[i]) {
            continue;
        }
        const std::optional<std::string> text = ReadSettingsFile(myPaths[i]);
        if (!text) {
            continue;
        }
        std::string problem;
        if (std::optional<std::string> name = ThemeNameInSettingsFile(*text, &problem)) {
            // Overwrites what an earlier path gave; a file without a theme name leaves that in
            // place.
            myTheme = Theme{std::move(*name), myPaths[i]};
        } else if (!problem.empty()) {
            LogDebug("GTK settings: " + myPaths[i] +
                     " is ignored, as GTK 3 ignores it: " + problem);
        }
    }
}
