#include "contrast.h"

#include "gio_functions.h"
#include "platform.h"
#include "session_bus.h"
#include "x_desktop_settings.h"

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <future>
#include <stop_token>
#include <string>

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
// program through XSETTINGS. Either asks for the high-contrast look.

namespace {

constexpr const char* kPortal = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kPortalSettings = "org.freedesktop.portal.Settings";

// A setting that says whether the desktop wants high contrast.
struct SettingKey {
    const char* nameSpace;
    const char* name;
    // How the diagnostics name it.
    const char* source;
};
// 1 asks for higher contrast (portal 1.18 and later, GNOME's and GTK's backends).
constexpr SettingKey kAppearanceContrast{
    "org.freedesktop.appearance", "contrast",
    "the desktop portal's org.freedesktop.appearance contrast"};
// GNOME's own switch, a boolean; older portals pass it on as it is.
constexpr SettingKey kGnomeHighContrast{
    "org.gnome.desktop.a11y.interface", "high-contrast",
    "GNOME's org.gnome.desktop.a11y.interface high-contrast through the desktop portal"};

// How long the first frame may wait for the desktop's answer; a later answer
// still changes the look.
constexpr auto kFirstAnswerWait = std::chrono::milliseconds(500);

// The high-contrast GTK themes: libadwaita decides on these two names, and
// Debian's theme packages install no other (gnome-accessibility-themes has
// HighContrast, mate-themes both, and its ContrastHigh desktop theme uses
// the GTK theme HighContrast).
bool IsHighContrastTheme(const std::optional<std::string>& name)
{
    return name == "HighContrast" || name == "HighContrastInverse";
}

// Whether a setting's value asks for high contrast, unwrapped from the
// variants it comes in (the signal's value comes in one).
bool AsksForHighContrast(GVariant* value)
{
    GVariant* inner = g_variant_ref(value);
    while (g_variant_is_of_type(inner, G_VARIANT_TYPE_VARIANT)) {
        GVariant* unwrapped = g_variant_get_variant(inner);
        g_variant_unref(inner);
        inner = unwrapped;
    }
    bool on = false;
    if (g_variant_is_of_type(inner, G_VARIANT_TYPE_UINT32)) {
        on = g_variant_get_uint32(inner) == 1;
    } else if (g_variant_is_of_type(inner, G_VARIANT_TYPE_BOOLEAN)) {
        on = g_variant_get_boolean(inner) != FALSE;
    }
    g_variant_unref(inner);
    return on;
}

// Whether the portal itself answered with an error (it does not know the
// method, or has no such setting), rather than there being no portal to ask.
bool PortalAnswered(const GioFunctions& gio, const GError* error)
{
    const GQuark dbusError = gio.dbus_error_quark();
    if (g_error_matches(error, dbusError, G_DBUS_ERROR_UNKNOWN_METHOD) ||
        g_error_matches(error, dbusError, G_DBUS_ERROR_UNKNOWN_INTERFACE) ||
        g_error_matches(error, dbusError, G_DBUS_ERROR_UNKNOWN_OBJECT) ||
        g_error_matches(error, dbusError, G_DBUS_ERROR_INVALID_ARGS)) {
        return true;
    }
    gchar* name = gio.dbus_error_get_remote_error(error);
    const bool portalError =
        name != nullptr && g_str_has_prefix(name, "org.freedesktop.portal.Error.");
    g_free(name);
    return portalError;
}

// What the desktop first said: the bus, and the setting followed from now
// on, with what it says.
struct FirstAnswer {
    // Where GIO could be loaded.
    const GioFunctions* gio = nullptr;
    GDBusConnection* bus = nullptr;
    // The portal's setting, where the portal has one.
    const SettingKey* followed = nullptr;
    // GNOME's key itself, where there is no portal.
    GSettings* settings = nullptr;
    bool highContrast = false;
};

// No portal: GNOME's key itself, where its schema is installed (asking for a
// schema that is not aborts the program).
GSettings* GnomeKeyInGSettings(const GioFunctions& gio)
{
    GSettingsSchemaSource* schemas = gio.settings_schema_source_get_default();
    GSettingsSchema* schema =
        schemas != nullptr
            ? gio.settings_schema_source_lookup(schemas, kGnomeHighContrast.nameSpace, TRUE)
            : nullptr;
    if (schema == nullptr) {
        LogDebug(std::string("high contrast: no GSettings schema ") + kGnomeHighContrast.nameSpace +
                 "; nothing to follow on the session bus");
        return nullptr;
    }
    GSettings* settings = nullptr;
    if (gio.settings_schema_has_key(schema, kGnomeHighContrast.name)) {
        LogDebug(std::string("high contrast: following GSettings' ") +
                 kGnomeHighContrast.nameSpace + " " + kGnomeHighContrast.name);
        settings = gio.settings_new_full(schema, nullptr, nullptr);
    }
    gio.settings_schema_unref(schema);
    return settings;
}

// The value the portal's ReadAll gave for a setting; nullptr where it gave
// none.
GVariant* ValueIn(GVariant* namespaces, const SettingKey& key)
{
    GVariant* settings = g_variant_lookup_value(namespaces, key.nameSpace, G_VARIANT_TYPE_VARDICT);
    if (settings == nullptr) {
        return nullptr;
    }
    GVariant* value = g_variant_lookup_value(settings, key.name, nullptr);
    g_variant_unref(settings);
    return value;
}

// Joins the session bus and asks the desktop, waiting for each answer: run
// by a thread of its own. One question to the portal, ReadAll, which every
// portal version has, for both settings: the portal's own contrast (1.18 and
// later) where it has it, else GNOME's key passed on (1.16, Debian 12's); a
// portal with neither (KDE's) leaves nothing to follow; no portal,
// GSettings.
FirstAnswer AskTheDesktop(const GioFunctions& gio, GCancellable* cancellable)
{
    FirstAnswer answer;
    answer.gio = &gio;
    answer.bus = JoinSessionBus(gio, cancellable, "high contrast");
    if (answer.bus == nullptr) {
        return answer;
    }
    GError* error = nullptr;
    const char* const asked[] = {kAppearanceContrast.nameSpace, kGnomeHighContrast.nameSpace,
                                 nullptr};
    GVariant* reply = gio.dbus_connection_call_sync(
        answer.bus, kPortal, kPortalPath, kPortalSettings, "ReadAll", g_variant_new("(^as)", asked),
        G_VARIANT_TYPE("(a{sa{sv}})"), G_DBUS_CALL_FLAGS_NONE, -1, cancellable, &error);
    if (reply == nullptr) {
        // Cancelled: the program is ending.
        if (g_error_matches(error, gio.io_error_quark(), G_IO_ERROR_CANCELLED)) {
            g_error_free(error);
            return answer;
        }
        const bool portalAnswered = PortalAnswered(gio, error);
        LogDebug(std::string(portalAnswered
                                 ? "high contrast: the desktop portal could not be asked ("
                                 : "high contrast: no desktop portal (") +
                 error->message + ")");
        g_error_free(error);
        if (!portalAnswered) {
            answer.settings = GnomeKeyInGSettings(gio);
            if (answer.settings != nullptr) {
                answer.highContrast =
                    gio.settings_get_boolean(answer.settings, kGnomeHighContrast.name) != FALSE;
            }
        }
        return answer;
    }
    GVariant* namespaces = g_variant_get_child_value(reply, 0);
    for (const SettingKey* key : {&kAppearanceContrast, &kGnomeHighContrast}) {
        if (GVariant* value = ValueIn(namespaces, *key)) {
            LogDebug(std::string("high contrast: following ") + key->source);
            answer.followed = key;
            answer.highContrast = AsksForHighContrast(value);
            g_variant_unref(value);
            break;
        }
        LogDebug(std::string("high contrast: the desktop portal has no ") + key->nameSpace + " " +
                 key->name);
    }
    if (answer.followed == nullptr) {
        LogDebug("high contrast: the desktop portal has no setting to follow");
    }
    g_variant_unref(namespaces);
    g_variant_unref(reply);
    return answer;
}

// Run by a thread of its own: loads GIO and asks the desktop. A stop gives
// the questions up whenever it is asked for, also before GIO was loaded: the
// cancellable is cancelled the moment it is made.
FirstAnswer LoadGioAndAsk(const std::stop_token& stop)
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
    return AskCancellably(
        *gio, stop, [gio](GCancellable* cancellable) { return AskTheDesktop(*gio, cancellable); });
}

} // namespace

struct ContrastSetting::State {
    ~State()
    {
        if (desktop != nullptr) {
            desktop->StopFollowing(themeFollower);
        }
        // The questions still asked are given up; what the answer holds is
        // let go below, as a taken answer's is.
        stop.request_stop();
        if (firstAnswer.valid()) {
            const FirstAnswer left = firstAnswer.get();
            gio = left.gio;
            bus = left.bus;
            settings = left.settings;
        }
        if (settings != nullptr) {
            g_signal_handlers_disconnect_by_data(settings, this);
            g_object_unref(settings);
        }
        if (bus == nullptr) {
            return;
        }
        if (subscription != 0) {
            gio->dbus_connection_signal_unsubscribe(bus, subscription);
        }
        g_object_unref(bus);
    }

    void SetSessionAsksForHighContrast(bool on) { highContrast = on; }

    // Follows the X desktop's GTK theme, which its settings manager
    // publishes.
    void FollowTheme(XDesktopSettings& followed)
    {
        desktop = &followed;
        themeHighContrast = IsHighContrastTheme(desktop->ThemeName());
        themeFollower = desktop->FollowChanges(
            [this] { themeHighContrast = IsHighContrastTheme(desktop->ThemeName()); });
    }

    // Takes in the first answer, once it has come, and follows the setting
    // it names from then on.
    void TakeFirstAnswerIfCome()
    {
        if (firstAnswer.valid() &&
            firstAnswer.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
            TakeFirstAnswer(firstAnswer.get());
        }
    }

    void TakeFirstAnswer(FirstAnswer answer)
    {
        gio = answer.gio;
        bus = answer.bus;
        followed = answer.followed;
        settings = answer.settings;
        SetSessionAsksForHighContrast(answer.highContrast);
        if (bus != nullptr && followed != nullptr) {
            // Only the portal's own signals count, whoever else sends one.
            subscription = gio->dbus_connection_signal_subscribe(
                bus, kPortal, kPortalSettings, "SettingChanged", kPortalPath, nullptr,
                G_DBUS_SIGNAL_FLAGS_NONE, SettingChanged, this, nullptr);
        }
        if (settings != nullptr) {
            g_signal_connect(settings, "changed::high-contrast", G_CALLBACK(GSettingChanged), this);
        }
    }

    // Whether the look asked for has changed since the last call.
    bool TakeLookChange()
    {
        TakeFirstAnswerIfCome();
        const bool asked = highContrast || themeHighContrast;
        const bool changed = asked != shownHighContrast;
        shownHighContrast = asked;
        return changed;
    }

    static void SettingChanged(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                               const gchar*, GVariant* parameters, gpointer data)
    {
        State& state = *static_cast<State*>(data);
        const gchar* nameSpace = nullptr;
        const gchar* name = nullptr;
        GVariant* value = nullptr;
        g_variant_get(parameters, "(&s&sv)", &nameSpace, &name, &value);
        // With several backends running, every change arrives once from each.
        if (std::strcmp(nameSpace, state.followed->nameSpace) == 0 &&
            std::strcmp(name, state.followed->name) == 0) {
            state.SetSessionAsksForHighContrast(AsksForHighContrast(value));
        }
        g_variant_unref(value);
    }

    static void GSettingChanged(GSettings* settings, const gchar* key, gpointer data)
    {
        State& state = *static_cast<State*>(data);
        state.SetSessionAsksForHighContrast(state.gio->settings_get_boolean(settings, key) !=
                                            FALSE);
    }

    XDesktopSettings* desktop = nullptr;
    XDesktopSettings::FollowerId themeFollower;
    // Gives up the first answer's questions.
    std::stop_source stop;
    // The first answer, while it is being asked for.
    std::future<FirstAnswer> firstAnswer;
    // Loaded by the thread that asked, where it could be; set with the bus.
    const GioFunctions* gio = nullptr;
    GDBusConnection* bus = nullptr;
    guint subscription = 0;
    GSettings* settings = nullptr;
    // The portal's setting being followed, once the portal has answered.
    const SettingKey* followed = nullptr;
    // What the portal or GSettings says.
    bool highContrast = false;
    // What the X desktop's GTK theme says.
    bool themeHighContrast = false;
    // What the window is drawn in.
    bool shownHighContrast = false;
};

ContrastSetting::ContrastSetting()
    : myState(new State)
{
    if (XDesktopSettings* desktop = ProgramDesktopSettings()) {
        LogDebug("high contrast: following the X settings manager's GTK theme, where one runs");
        myState->FollowTheme(*desktop);
    }
}

void ContrastSetting::StartAsking()
{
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

ContrastSetting::~ContrastSetting() = default;

void ContrastSetting::Follow(sf::WindowHandle)
{
    State& state = *myState;
    // The window is laid out in the look it starts with.
    if (state.firstAnswer.valid() &&
        state.firstAnswer.wait_for(kFirstAnswerWait) != std::future_status::ready) {
        LogDebug("high contrast: no answer from the session bus yet; the window starts without it");
    }
    state.TakeLookChange();
}

Look ContrastSetting::Current() const
{
    return myState->shownHighContrast ? HighContrastLook() : DesignedLook();
}

bool ContrastSetting::TakeChange()
{
    return myState->TakeLookChange();
}
