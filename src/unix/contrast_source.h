#pragma once

#include <chrono>
#include <string>

// What each place the desktop says whether it wants high contrast gives
// DesktopLook (desktop_look.cpp, which decides the order they are asked in):
// one source a file, as the portal's, GSettings' and the GTK theme's.

// One place the desktop says whether it wants high contrast: asked once,
// then followed.
class ContrastSource {
public:
    virtual ~ContrastSource() = default;

    // Starts following the setting: called on the main thread, whose main
    // context then delivers its changes.
    virtual void Follow() = 0;

    // Looks again, once a pass, at what no notice announces; nothing for a
    // source whose every change is announced.
    virtual void LookAgain(std::chrono::steady_clock::time_point) {}

    // Whether it asks for high contrast now.
    virtual bool AsksForHighContrast() const = 0;

    // What is followed, as the debug lines name it.
    virtual std::string Description() const = 0;
};

// A setting that says whether the desktop wants high contrast.
struct SettingKey {
    const char* nameSpace;
    const char* name;
};
// GNOME's own switch, a boolean: in GSettings, and passed on as it is by
// older portals.
inline constexpr SettingKey kGnomeHighContrast{"org.gnome.desktop.a11y.interface", "high-contrast"};

inline std::string Named(const SettingKey& key)
{
    return std::string(key.nameSpace) + " " + key.name;
}
