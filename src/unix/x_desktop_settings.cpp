#include "x_desktop_settings.h"

#include "x_connection.h"

#include <X11/Xatom.h>
#include <X11/Xresource.h>

#include <cctype>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace {

// Larger properties than this are no desktop's settings.
constexpr long kLongestProperty = 1 << 18; // in 32-bit units: 1 MiB

constexpr std::string_view kDpiSetting = "Xft/DPI";
constexpr std::string_view kThemeSetting = "Net/ThemeName";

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

// Xft.dpi in a resource database's text, as GTK and Qt read it; 0 where it
// is not set or not a number.
double DpiResource(const std::string& resources)
{
    XrmInitialize();
    const XrmDatabase database = XrmGetStringDatabase(resources.c_str());
    char* type = nullptr;
    XrmValue value{};
    double dpi = 0.0;
    if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr != nullptr) {
        char* end = nullptr;
        dpi = std::strtod(value.addr, &end);
        while (end != value.addr && std::isspace(static_cast<unsigned char>(*end))) {
            ++end;
        }
        if (end == value.addr || *end != '\0') {
            dpi = 0.0;
        }
    }
    XrmDestroyDatabase(database);
    return dpi;
}

} // namespace

XDesktopSettings::XDesktopSettings(Display* display)
    : myDisplay(display),
      myRoot(DefaultRootWindow(display)),
      mySelection(XInternAtom(
          display, ("_XSETTINGS_S" + std::to_string(DefaultScreen(display))).c_str(), False)),
      mySettingsProperty(XInternAtom(display, "_XSETTINGS_SETTINGS", False)),
      myManagerMessage(XInternAtom(display, "MANAGER", False)),
      myResourceProperty(XInternAtom(display, "RESOURCE_MANAGER", False))
{
    // A manager that starts says so to the root window; the resource
    // database is a property of it.
    XSelectInput(myDisplay, myRoot, StructureNotifyMask | PropertyChangeMask);
    FindManager();
    ReadSettings();
    ReadResources();
}

void XDesktopSettings::Update()
{
    while (XPending(myDisplay) > 0) {
        XEvent event;
        XNextEvent(myDisplay, &event);
        switch (event.type) {
        case ClientMessage:
            if (event.xclient.message_type == myManagerMessage &&
                static_cast<Atom>(event.xclient.data.l[1]) == mySelection) {
                FindManager();
                ReadSettings();
            }
            break;
        case PropertyNotify:
            if (event.xproperty.window == myManager && event.xproperty.atom == mySettingsProperty) {
                ReadSettings();
            } else if (event.xproperty.window == myRoot &&
                       event.xproperty.atom == myResourceProperty) {
                ReadResources();
            }
            break;
        case DestroyNotify:
            // The settings last published stay in force until another
            // manager publishes its own.
            if (event.xdestroywindow.window == myManager) {
                FindManager();
                if (myManager != None) {
                    ReadSettings();
                }
            }
            break;
        default:
            break;
        }
    }
}

double XDesktopSettings::Dpi() const
{
    if (const auto found = mySettings.find(kDpiSetting); found != mySettings.end()) {
        // Xft/DPI is 1024 times the DPI; -1 leaves it to the default.
        if (const auto* value = std::get_if<std::int32_t>(&found->second); value && *value > 0) {
            return *value / 1024.0;
        }
    }
    return myResourceDpi > 0.0 ? myResourceDpi : 0.0;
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
    myManager = XGetSelectionOwner(myDisplay, mySelection);
    if (myManager != None) {
        XSelectInput(myDisplay, myManager, StructureNotifyMask | PropertyChangeMask);
    }
    XUngrabServer(myDisplay);
}

void XDesktopSettings::ReadSettings()
{
    if (myManager == None) {
        return;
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
    mySettings = settings ? std::move(*settings) : XSettings{};
}

void XDesktopSettings::ReadResources()
{
    const std::optional<std::string> resources = Property(myDisplay, myRoot, myResourceProperty);
    myResourceDpi = resources ? DpiResource(*resources) : 0.0;
}

XDesktopSettings* ProgramDesktopSettings()
{
    static const std::unique_ptr<XDesktopSettings> settings =
        ProgramConnection() != nullptr ? std::make_unique<XDesktopSettings>(ProgramConnection())
                                       : nullptr;
    return settings.get();
}
