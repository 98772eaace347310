#pragma once

#include "x_events.h"
#include "xsettings.h"

#include <X11/Xlib.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

// What an X desktop publishes for every program, followed on the program's
// own X connection: the settings manager's XSETTINGS (Xfce, MATE, Cinnamon,
// LXDE, and GNOME for X11 programs) and the resource database's Xft.dpi
// (what xrdb sets, KDE Plasma and bare window managers included). Nothing is
// waited for: the server's notices come through the connection's event
// router, and however many come in a pass, each property is read at most
// once, when the pass's events are all in.
class XDesktopSettings {
public:
    // Reads what is published now and asks the server for notice of changes.
    XDesktopSettings(Display* display, XEventRouter& events);
    ~XDesktopSettings();
    XDesktopSettings(const XDesktopSettings&) = delete;
    XDesktopSettings& operator=(const XDesktopSettings&) = delete;

    using FollowerId = SubscriptionId<XDesktopSettings>;
    // Calls `changed` after every read that changed what is published.
    FollowerId FollowChanges(std::function<void()> changed);
    void StopFollowing(FollowerId id);

    // Whose window scaling factor a window is drawn at: the desktop's, or
    // one the program's environment fixes (GDK_SCALE).
    enum class WindowScale { Desktops, Fixed };

    // The DPI the desktop asks text to be drawn at, as GTK 3 takes it:
    // XSETTINGS' Gdk/UnscaledDPI where a manager that also scales windows
    // has published one and the window scale is the desktop's, else its
    // Xft/DPI, else the resource database's Xft.dpi; 0 where none is a
    // positive number.
    double Dpi(WindowScale windowScale = WindowScale::Desktops) const;

    // How many times larger windows are drawn, XSETTINGS'
    // Gdk/WindowScalingFactor; 1 where no positive one is published.
    int WindowScalingFactor() const;

    // The GTK theme the desktop uses, where a manager has published one.
    std::optional<std::string> ThemeName() const;

private:
    // Reads, once, each property the pass's notices said changed.
    void ReadWhatChanged();
    // Takes the selection's owner as the manager when it has changed.
    void FindManager();
    // Stops watching the manager's window, which may be gone.
    void ForgetManager();
    bool ReadSettings();
    bool ReadResources();

    Display* myDisplay;
    XEventRouter& myEvents;
    Window myRoot;
    Atom mySelection = None;
    Atom mySettingsProperty = None;
    Atom myManagerMessage = None;
    Atom myResourceProperty = None;
    // The settings manager's window, or None while no manager runs.
    Window myManager = None;
    // The last settings that could be read; kept when a manager publishes
    // something that cannot be, and when it goes away.
    XSettings mySettings;
    double myResourceDpi = 0.0;
    // What the pass's notices ask for.
    bool mySettingsChanged = false;
    bool myResourcesChanged = false;
    bool myOwnerMayHaveChanged = false;
    bool myManagerEnded = false;
    std::vector<XEventRouter::Id> myManagerSubscriptions;
    std::vector<XEventRouter::Id> myRootSubscriptions;
    std::vector<std::pair<FollowerId, std::function<void()>>> myFollowers;
    FollowerId myLastFollower;
};

// The desktop's settings on the program's X connection, followed from the
// first call on; nullptr where no X display can be opened.
XDesktopSettings* ProgramDesktopSettings();
