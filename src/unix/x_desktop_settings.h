#pragma once

#include "xsettings.h"

#include <X11/Xlib.h>

#include <optional>
#include <string>

// What an X desktop publishes for every program, followed on the program's
// own X connection: the settings manager's XSETTINGS (Xfce, MATE, Cinnamon,
// LXDE, and GNOME for X11 programs) and the resource database's Xft.dpi
// (what xrdb sets, KDE Plasma and bare window managers included). Nothing is
// waited for: the server's notices are taken when they have come.
class XDesktopSettings {
public:
    // Reads what is published now and asks the server for notice of changes.
    explicit XDesktopSettings(Display* display);
    XDesktopSettings(const XDesktopSettings&) = delete;
    XDesktopSettings& operator=(const XDesktopSettings&) = delete;

    // Takes in the notices that have come since the last call.
    void Update();

    // The DPI the desktop asks for: XSETTINGS' Xft/DPI where a manager has
    // published one, else the resource database's Xft.dpi; 0 where neither
    // is a positive number.
    double Dpi() const;

    // The GTK theme the desktop uses, where a manager has published one.
    std::optional<std::string> ThemeName() const;

private:
    void FindManager();
    void ReadSettings();
    void ReadResources();

    Display* myDisplay;
    Window myRoot;
    Atom mySelection;
    Atom mySettingsProperty;
    Atom myManagerMessage;
    Atom myResourceProperty;
    // The settings manager's window, or None while no manager runs.
    Window myManager = None;
    // What the last manager published; kept when it goes away.
    XSettings mySettings;
    double myResourceDpi = 0.0;
};

// The desktop's settings on the program's X connection, followed from the
// first call on; nullptr where no X display can be opened.
XDesktopSettings* ProgramDesktopSettings();
