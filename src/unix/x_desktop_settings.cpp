#include "x_desktop_settings.h"

#include "platform.h"
#include "x_connection.h"
#include "x_resources.h"

#include <X11/Xatom.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace {

// Larger properties than this are no desktop's settings.
constexpr long kLongestProperty = 1 << 18; // in 32-bit units: 1 MiB

constexpr std::string_view kDpiSetting = "Xft/DPI";
constexpr std::string_view kThemeSetting = "Net/ThemeName";
// What GNOME and MATE publish beside an Xft/DPI already multiplied by the
// window scale, and Xfce alone.
constexpr std::string_view kUnscaledDpiSetting = "Gdk/UnscaledDPI";
constexpr std::string_view kWindowScalingFactorSetting = "Gdk/WindowScalingFactor";

// An integer setting's value, where it is published and positive.
std::optional<std::int32_t> PositiveInteger(const XSettings& settings, std::string_view name)
{
    if (const auto found = settings.find(name); found != settings.end()) {
        if (const auto* value = std::get_if<std::int32_t>(&found->second); value && *value > 0) {
            return *value;
        }
    }
    return std::nullopt;
}

// A window's 8-bit property, whole; nothing where it is missing, of another
// format or too long.
std::optional<std::string> Property(Display* display, Window window, Atom property)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, property, 0, kLongestProperty, False, AnyPropertyType,
                           &type, &format, &count, &remaining, &data) != Success) {
        return std::nullopt;
    }
    std::optional<std::string> value;
    if (data != nullptr && type != None && format == 8 && remaining == 0) {
        value.emplace(reinterpret_cast<const char*>(data), count);
    }
    if (data != nullptr) {
        XFree(data);
    }
    return value;
}

} // namespace

XDesktopSettings::XDesktopSettings(Display* display, XEventRouter& events)
    : myDisplay(display),
      myEvents(events),
      myRoot(DefaultRootWindow(display))
{
    // One request for all the names.
    std::string selection = "_XSETTINGS_S" + std::to_string(DefaultScreen(display));
    char* names[] = {selection.data(), const_cast<char*>("_XSETTINGS_SETTINGS"),
                     const_cast<char*>("MANAGER"), const_cast<char*>("RESOURCE_MANAGER")};
    Atom atoms[4] = {None, None, None, None};
    XInternAtoms(display, names, 4, False, atoms);
    mySelection = atoms[0];
    mySettingsProperty = atoms[1];
    myManagerMessage = atoms[2];
    myResourceProperty = atoms[3];
    // A manager that starts says so to the root window; the resource
    // database is a property of it.
    myEvents.Listen(myRoot, StructureNotifyMask | PropertyChangeMask);
    myRootSubscriptions = {
        myEvents.Subscribe({myRoot, ClientMessage, myManagerMessage},
                           [this](const XEvent& event) {
                               if (static_cast<Atom>(event.xclient.data.l[1]) == mySelection) {
                                   myOwnerMayHaveChanged = true;
                               }
                           }),
        myEvents.Subscribe({myRoot, PropertyNotify, myResourceProperty},
                           [this](const XEvent&) { myResourcesChanged = true; }),
        myEvents.AtEndOfPass([this] { ReadWhatChanged(); }),
    };
    FindManager();
    ReadSettings();
    ReadResources();
}

XDesktopSettings::~XDesktopSettings()
{
    for (const XEventRouter::Id id : myRootSubscriptions) {
        myEvents.Unsubscribe(id);
    }
    for (const XEventRouter::Id id : myManagerSubscriptions) {
        myEvents.Unsubscribe(id);
    }
}

XDesktopSettings::FollowerId XDesktopSettings::FollowChanges(std::function<void()> changed)
{
    myLastFollower = myLastFollower.Next();
    myFollowers.emplace_back(myLastFollower, std::move(changed));
    return myLastFollower;
}

void XDesktopSettings::StopFollowing(FollowerId id)
{
    std::erase_if(myFollowers, [id](const auto& follower) { return follower.first == id; });
}

void XDesktopSettings::ReadWhatChanged()
{
    // A manager that ended is forgotten before its successor is looked
    // for: a manager started at once often gets the window ID of the last.
    if (std::exchange(myManagerEnded, false)) {
        ForgetManager();
        myOwnerMayHaveChanged = true;
    }
    // Anyone may send the root window a MANAGER message: only a new owner
    // of the selection is a new manager, which one request tells.
    if (std::exchange(myOwnerMayHaveChanged, false) &&
        XGetSelectionOwner(myDisplay, mySelection) != myManager) {
        FindManager();
        mySettingsChanged = myManager != None;
    }
    bool changed = false;
    if (std::exchange(mySettingsChanged, false)) {
        changed = ReadSettings();
    }
    if (std::exchange(myResourcesChanged, false)) {
        changed = ReadResources() || changed;
    }
    if (!changed) {
        return;
    }
    for (std::size_t i = 0; i < myFollowers.size(); ++i) {
        const std::function<void()> changedNow = myFollowers[i].second;
        changedNow();
    }
}

double XDesktopSettings::Dpi(WindowScale windowScale) const
{
    // Xft/DPI and Gdk/UnscaledDPI are 1024 times the DPI; -1 leaves it to
    // the default.
    const bool unscaledCounts = windowScale == WindowScale::Desktops;
    if (const auto dpi = PositiveInteger(mySettings, kUnscaledDpiSetting); dpi && unscaledCounts) {
        return *dpi / 1024.0;
    }
    if (const auto dpi = PositiveInteger(mySettings, kDpiSetting)) {
        return *dpi / 1024.0;
    }
    return myResourceDpi > 0.0 ? myResourceDpi : 0.0;
}

int XDesktopSettings::WindowScalingFactor() const
{
    return PositiveInteger(mySettings, kWindowScalingFactorSetting).value_or(1);
}

std::optional<std::string> XDesktopSettings::ThemeName() const
{
    if (const auto found = mySettings.find(kThemeSetting); found != mySettings.end()) {
        if (const auto* value = std::get_if<std::string>(&found->second)) {
            return *value;
        }
    }
    return std::nullopt;
}

void XDesktopSettings::FindManager()
{
    // Held still while the owner is asked for and watched, so that it cannot
    // end unnoticed in between.
    const XErrorTrap trap(myDisplay);
    XGrabServer(myDisplay);
    const Window owner = XGetSelectionOwner(myDisplay, mySelection);
    if (owner != myManager) {
        ForgetManager();
        myManager = owner;
    }
    if (myManager != None && myManagerSubscriptions.empty()) {
        myEvents.Listen(myManager, StructureNotifyMask | PropertyChangeMask);
        myManagerSubscriptions = {
            myEvents.Subscribe({myManager, PropertyNotify, mySettingsProperty},
                               [this](const XEvent&) { mySettingsChanged = true; }),
            // The settings last published stay in force until another
            // manager publishes its own.
            myEvents.Subscribe({myManager, DestroyNotify},
                               [this](const XEvent&) { myManagerEnded = true; }),
        };
    }
    XUngrabServer(myDisplay);
}

void XDesktopSettings::ForgetManager()
{
    for (const XEventRouter::Id id : myManagerSubscriptions) {
        myEvents.Unsubscribe(id);
    }
    myManagerSubscriptions.clear();
    myManager = None;
}

bool XDesktopSettings::ReadSettings()
{
    if (myManager == None) {
        return false;
    }
    std::optional<std::string> property;
    {
        const XErrorTrap trap(myDisplay);
        property = Property(myDisplay, myManager, mySettingsProperty);
    }
    std::optional<XSettings> settings;
    if (property) {
        settings = ParseXSettings(reinterpret_cast<const unsigned char*>(property->data()),
                                  property->size());
    }
    if (!settings) {
        LogDebug("X settings: the manager's settings cannot be read; the last ones read stay");
        return false;
    }
    if (*settings == mySettings) {
        return false;
    }
    mySettings = std::move(*settings);
    return true;
}

bool XDesktopSettings::ReadResources()
{
    // Read whole, a piece at a time, whatever its length: a large real
    // database keeps its Xft.dpi, and no more than a piece is held at once.
    XftDpiReader reader;
    long offset = 0;
    for (;;) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(myDisplay, myRoot, myResourceProperty, offset, kLongestProperty,
                               False, AnyPropertyType, &type, &format, &count, &remaining,
                               &data) != Success) {
            break;
        }
        const bool text = data != nullptr && type != None && format == 8;
        if (text) {
            reader.Read(std::string_view(reinterpret_cast<const char*>(data), count));
        }
        if (data != nullptr) {
            XFree(data);
        }
        // A piece with more to come ends on a 32-bit boundary.
        if (!text || remaining == 0 || reader.Ended() || count % 4 != 0) {
            break;
        }
        offset += static_cast<long>(count / 4);
    }
    const double dpi = reader.Finish();
    return std::exchange(myResourceDpi, dpi) != dpi;
}

XDesktopSettings* ProgramDesktopSettings()
{
    static const std::unique_ptr<XDesktopSettings> settings =
        ProgramEvents() != nullptr
            ? std::make_unique<XDesktopSettings>(ProgramConnection(), *ProgramEvents())
            : nullptr;
    return settings.get();
}
