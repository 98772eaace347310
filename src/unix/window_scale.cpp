// The window's scale as GTK 3 programs take it on an X desktop, within the
// room the screen has for the window, asked at start and followed.
#include "platform.h"

#include "display_scale.h"
#include "gdk_environment.h"
#include "x_desktop_settings.h"
#include "x_window_room.h"

#include <optional>
#include <utility>

namespace {

// The window's scale.
struct FollowedScale {
    double factor = 1.0;
    std::optional<double> change;
    XDesktopSettings::FollowerId follower;
};
FollowedScale gScale;

// The scale GTK 3 programs are drawn at: the window scaling factor, times
// the DPI's own scale, within what the window's room on the screen can hold.
// A setting the desktop no longer publishes is back at its default, as it is
// for GTK 3 programs.
double ScaleForDesktop(const XDesktopSettings& settings, const XWindowRoom& room)
{
    const GdkEnvironment& environment = ProgramGdkEnvironment();
    const double dpi =
        settings.Dpi(environment.windowScale ? XDesktopSettings::WindowScale::Fixed
                                             : XDesktopSettings::WindowScale::Desktops);
    return ScaleForDpi(GtkWindowDpi(settings.WindowScalingFactor(), dpi, environment), room.Width(),
                       room.Height());
}

void NoteScale(double factor)
{
    if (factor != gScale.factor) {
        gScale.factor = factor;
        gScale.change = factor;
    }
}

} // namespace

double DesktopScale()
{
    const XDesktopSettings* settings = ProgramDesktopSettings();
    const XWindowRoom* room = ProgramWindowRoom();
    const double scale =
        settings != nullptr && room != nullptr ? ScaleForDesktop(*settings, *room) : 1.0;
    MarkStartupStep("desktop settings");
    return scale;
}

// X11 desktops change the DPI and the window scale for every program at
// once, through XSETTINGS or the resource database; the window manager
// says what frame it gives the window, and panels that come and go change
// the work area.
void FollowScaleChanges(sf::WindowHandle window, double openedAt)
{
    XDesktopSettings* settings = ProgramDesktopSettings();
    XWindowRoom* room = ProgramWindowRoom();
    if (settings == nullptr || room == nullptr || gScale.follower) {
        return;
    }
    gScale.factor = openedAt;
    const auto follow = [settings, room] { NoteScale(ScaleForDesktop(*settings, *room)); };
    gScale.follower = settings->FollowChanges(follow);
    room->Follow(window, follow);
}

std::optional<double> TakeScaleChange()
{
    return std::exchange(gScale.change, std::nullopt);
}
