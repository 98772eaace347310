#include "desktop_look.h"

#include "contrast_source.h"
#include "gio_functions.h"
#include "gsettings_contrast.h"
#include "gtk_settings_files.h"
#include "gtk_theme_contrast.h"
#include "platform.h"
#include "portal_contrast.h"
#include "session_bus.h"
#include "x_desktop_settings.h"

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <stop_token>
#include <string>
#include <utility>

// Desktops say whether the user wants high contrast in one of two ways.
// GNOME's switch is the GSettings key that the desktop portal's Settings
// interface passes on, on the session bus. The first answer is asked for by
// a thread of its own, started once the window object is made, so that
// joining the bus and the questions (and, with no portal, setting GSettings
// up) take place while the window is being opened; every later change comes
// as a D-Bus signal or a GSettings one, dispatched from GLib's default main
// context, which the frame loop runs once a pass (glib_pump.h). GIO itself
// is loaded by that thread, and only where there is a session bus to ask
// (gio_functions.h). Xfce, MATE, Cinnamon and LXDE make the GTK theme a
// high-contrast one, which their settings managers publish to every X
// program through XSETTINGS; LXQt and bare window managers name it in GTK 3's
// settings.ini, which GTK 3 programs read where no manager publishes one.
// Either asks for the high-contrast look.
//
// Each of the three is a source of its own, in a file of its own
// (portal_contrast, gsettings_contrast, gtk_theme_contrast); which of them
// are asked, and in what order, is decided here: AskTheSessionBus and
// DesktopLook::State (and, within the GTK theme, its TakeTheme).

namespace {

// How long the first frame may wait for the session bus's answer.
constexpr auto kFirstAnswerWait = std::chrono::milliseconds(500);

// What the session bus first said: the bus, and the source followed on it
// from now on, if any.
struct SessionAnswer {
    // Where GIO could be loaded.
    const GioFunctions* gio = nullptr;
    GDBusConnection* bus = nullptr;
    std::unique_ptr<ContrastSource> source;
};

// The session bus's sources in the order they are asked, as libadwaita asks
// them: the desktop portal; only where there is no portal at all, GNOME's
// key in GSettings. A portal without a contrast setting (KDE's), or one
// that answers with an error, leaves nothing to follow on the bus.
std::unique_ptr<ContrastSource> AskTheSessionBus(const GioFunctions& gio, GDBusConnection* bus,
                                                 GCancellable* cancellable)
{
    PortalAnswer portal = AskThePortal(gio, bus, cancellable);
    switch (portal.reply) {
    case PortalReply::Found:
        LogDebug("high contrast: following " + portal.source->Description());
        return std::move(portal.source);
    case PortalReply::NoSetting:
        LogDebug("high contrast: the desktop portal has no setting to follow");
        return nullptr;
    case PortalReply::Refused:
        LogDebug("high contrast: the desktop portal could not be asked (" + portal.error + ")");
        return nullptr;
    case PortalReply::NoPortal:
        LogDebug("high contrast: no desktop portal (" + portal.error + ")");
        break;
    case PortalReply::Cancelled:
    default:
        return nullptr;
    }
    std::unique_ptr<ContrastSource> settings = AskGSettings(gio);
    if (settings != nullptr) {
        LogDebug("high contrast: following " + settings->Description());
    }
    return settings;
}

// Run by a thread of its own: loads GIO, joins the session bus and asks it.
// A stop gives the questions up whenever it is asked for, also before GIO
// was loaded: the cancellable is cancelled the moment it is made.
SessionAnswer LoadGioAndAsk(const std::stop_token& stop)
{
    // The window being opened meanwhile goes first: on a machine with few
    // processors, the main thread, the X server and the OpenGL driver's
    // threads are not made to share them with this one, whose work fills
    // the moments they wait. Linux sets a thread's niceness on its own; the
    // threads GIO starts from here inherit it.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
    const GioFunctions* gio = LoadGio();
    if (gio == nullptr) {
        return {};
    }
    return AskCancellably(*gio, stop, [gio](GCancellable* cancellable) {
        SessionAnswer answer;
        answer.gio = gio;
        answer.bus = JoinSessionBus(*gio, cancellable, "high contrast");
        if (answer.bus != nullptr) {
            answer.source = AskTheSessionBus(*gio, answer.bus, cancellable);
        }
        return answer;
    });
}

} // namespace

struct DesktopLook::State {
    ~State()
    {
        theme.reset();
        // The questions still asked are given up; what the answer holds is
        // let go below, as a taken answer's is.
        stop.request_stop();
        if (firstAnswer.valid()) {
            session = firstAnswer.get();
        }
        session.source.reset();
        if (session.bus != nullptr) {
            g_object_unref(session.bus);
        }
    }

    // Takes in the session bus's first answer, once it has come, and follows
    // its source from then on.
    void TakeFirstAnswerIfCome()
    {
        if (!firstAnswer.valid() ||
            firstAnswer.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            return;
        }
        session = firstAnswer.get();
        if (session.source != nullptr) {
            session.source->Follow();
        }
    }

    // The look is high contrast while any source followed asks for it.
    bool AsksForHighContrast() const
    {
        const ContrastSource* const sources[] = {session.source.get(), theme.get()};
        for (const ContrastSource* source : sources) {
            if (source != nullptr && source->AsksForHighContrast()) {
                return true;
            }
        }
        return false;
    }

    // Whether the look asked for has changed since the last call.
    bool TakeLookChange()
    {
        TakeFirstAnswerIfCome();
        if (theme != nullptr) {
            theme->LookAgain(std::chrono::steady_clock::now());
        }
        const bool asked = AsksForHighContrast();
        const bool changed = asked != shownHighContrast;
        shownHighContrast = asked;
        return changed;
    }

    // Asked at once, on the program's own X connection.
    std::unique_ptr<ContrastSource> theme;
    // Gives up the session bus's questions.
    std::stop_source stop;
    // The session bus's first answer, while it is being asked for.
    std::future<SessionAnswer> firstAnswer;
    // That answer, once taken.
    SessionAnswer session;
    // What the window is drawn in.
    bool shownHighContrast = false;
};

DesktopLook::DesktopLook()
    : myState(new State)
{
}

DesktopLook::~DesktopLook() = default;

void DesktopLook::StartAsking()
{
    if (XDesktopSettings* desktop = ProgramDesktopSettings()) {
        LogDebug("high contrast: following the GTK theme: the X settings manager's, where one "
                 "runs, else settings.ini's");
        myState->theme =
            GtkThemeSource(*desktop, GtkSettingsFiles(GtkSettingsFiles::AsGtkReadsThem()));
        myState->theme->Follow();
    }
    if (!SessionBusReachable()) {
        LogDebug("high contrast: no session bus to reach; the desktop portal and GSettings are "
                 "not asked");
        return;
    }
    // The thread loads GIO itself: the OpenGL driver is loaded by now, so
    // neither waits for the other's hold on the dynamic loader.
    myState->firstAnswer = std::async(
        std::launch::async, [stop = myState->stop.get_token()] { return LoadGioAndAsk(stop); });
}

void DesktopLook::WaitForFirstAnswer()
{
    const std::future<SessionAnswer>& answer = myState->firstAnswer;
    if (answer.valid() && answer.wait_for(kFirstAnswerWait) != std::future_status::ready) {
        LogDebug("high contrast: no answer from the session bus yet; the window starts without it");
    }
}

void DesktopLook::FollowChanges()
{
    myState->TakeLookChange();
}

Look DesktopLook::Current() const
{
    return myState->shownHighContrast ? HighContrastLook() : DesignedLook();
}

bool DesktopLook::TakeChange()
{
    return myState->TakeLookChange();
}
