#include "desktop_look.h"

#include "gio_functions.h"
#include "gtk_settings_files.h"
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
// Each of the three is a source of its own below; which of them are asked,
// and in what order, is decided in AskTheSessionBus, GtkThemeContrast's
// TakeTheme and DesktopLook::State.

namespace {

constexpr const char* kPortal = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kPortalSettings = "org.freedesktop.portal.Settings";

// How long the first frame may wait for the session bus's answer.
constexpr auto kFirstAnswerWait = std::chrono::milliseconds(500);

// A setting that says whether the desktop wants high contrast.
struct SettingKey {
    const char* nameSpace;
    const char* name;
};
// 1 asks for higher contrast (portal 1.18 and later, GNOME's and GTK's backends).
constexpr SettingKey kAppearanceContrast{"org.freedesktop.appearance", "contrast"};
// GNOME's own switch, a boolean: in GSettings, and passed on as it is by
// older portals.
constexpr SettingKey kGnomeHighContrast{"org.gnome.desktop.a11y.interface", "high-contrast"};

std::string Named(const SettingKey& key)
{
    return std::string(key.nameSpace) + " " + key.name;
}

// Whether a setting's value asks for high contrast, unwrapped from the
// variants it comes in (the signal's value comes in one).
bool ValueAsksForHighContrast(GVariant* value)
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

// One place the desktop says whether it wants high contrast: asked once,
// then followed.
class ContrastSource {
public:
    virtual ~ContrastSource() = default;

    // Starts following the setting: called on the main thread, whose main
    // context then delivers its changes.
    virtual void Follow() = 0;

    // Whether it asks for high contrast now.
    virtual bool AsksForHighContrast() const = 0;
};

// The desktop portal's Settings interface: one of its settings, followed
// through its SettingChanged signal.
class PortalContrast final : public ContrastSource {
public:
    // How asking the portal went.
    enum class Reply {
        // It has a setting to follow, in the source.
        Found,
        // It answered, without a setting to follow.
        NoSetting,
        // It answered with an error.
        Refused,
        // Nothing answered for it on the bus.
        NoPortal,
        // The program is ending.
        Cancelled,
    };
    struct Answer {
        Reply reply;
        std::unique_ptr<PortalContrast> source;
        // The error, where there was one.
        std::string error;
    };

    // One question, ReadAll, which every portal version has, for both
    // settings: the portal's own contrast (1.18 and later) where it has it,
    // else GNOME's key passed on (1.16, Debian 12's).
    static Answer Ask(const GioFunctions& gio, GDBusConnection* bus, GCancellable* cancellable)
    {
        GError* error = nullptr;
        const char* const asked[] = {kAppearanceContrast.nameSpace, kGnomeHighContrast.nameSpace,
                                     nullptr};
        GVariant* reply = gio.dbus_connection_call_sync(
            bus, kPortal, kPortalPath, kPortalSettings, "ReadAll", g_variant_new("(^as)", asked),
            G_VARIANT_TYPE("(a{sa{sv}})"), G_DBUS_CALL_FLAGS_NONE, -1, cancellable, &error);
        if (reply == nullptr) {
            Answer answer{Reply::Cancelled, nullptr, error->message};
            if (!g_error_matches(error, gio.io_error_quark(), G_IO_ERROR_CANCELLED)) {
                answer.reply = Answered(gio, error) ? Reply::Refused : Reply::NoPortal;
            }
            g_error_free(error);
            return answer;
        }
        GVariant* namespaces = g_variant_get_child_value(reply, 0);
        Answer answer{Reply::NoSetting, nullptr, ""};
        for (const SettingKey* key : {&kAppearanceContrast, &kGnomeHighContrast}) {
            if (GVariant* value = ValueIn(namespaces, *key)) {
                answer = {Reply::Found,
                          std::make_unique<PortalContrast>(gio, bus, *key,
                                                           ValueAsksForHighContrast(value)),
                          ""};
                g_variant_unref(value);
                break;
            }
            LogDebug("high contrast: the desktop portal has no " + Named(*key));
        }
        g_variant_unref(namespaces);
        g_variant_unref(reply);
        return answer;
    }

    PortalContrast(const GioFunctions& gio, GDBusConnection* bus, const SettingKey& key,
                   bool highContrast)
        : myGio(gio),
          myBus(bus),
          myKey(key),
          myHighContrast(highContrast)
    {
    }

    ~PortalContrast() override
    {
        if (mySubscription != 0) {
            myGio.dbus_connection_signal_unsubscribe(myBus, mySubscription);
        }
    }

    PortalContrast(const PortalContrast&) = delete;
    PortalContrast& operator=(const PortalContrast&) = delete;

    void Follow() override
    {
        // Only the portal's own signals count, whoever else sends one.
        mySubscription = myGio.dbus_connection_signal_subscribe(
            myBus, kPortal, kPortalSettings, "SettingChanged", kPortalPath, nullptr,
            G_DBUS_SIGNAL_FLAGS_NONE, SettingChanged, this, nullptr);
    }

    bool AsksForHighContrast() const override { return myHighContrast; }

    // How the debug line names what is followed.
    std::string Description() const
    {
        // The portal's own setting, or GNOME's passed on.
        return &myKey == &kAppearanceContrast
                   ? "the desktop portal's " + Named(myKey)
                   : "GNOME's " + Named(myKey) + " through the desktop portal";
    }

private:
    // Whether the portal itself answered with an error (it does not know the
    // method, or has no such setting), rather than there being no portal to
    // ask.
    static bool Answered(const GioFunctions& gio, const GError* error)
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

    // The value ReadAll gave for a setting; nullptr where it gave none.
    static GVariant* ValueIn(GVariant* namespaces, const SettingKey& key)
    {
        GVariant* settings =
            g_variant_lookup_value(namespaces, key.nameSpace, G_VARIANT_TYPE_VARDICT);
        if (settings == nullptr) {
            return nullptr;
        }
        GVariant* value = g_variant_lookup_value(settings, key.name, nullptr);
        g_variant_unref(settings);
        return value;
    }

    static void SettingChanged(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                               const gchar*, GVariant* parameters, gpointer data)
    {
        PortalContrast& source = *static_cast<PortalContrast*>(data);
        const gchar* nameSpace = nullptr;
        const gchar* name = nullptr;
        GVariant* value = nullptr;
        g_variant_get(parameters, "(&s&sv)", &nameSpace, &name, &value);
        // With several backends running, every change arrives once from each.
        if (std::strcmp(nameSpace, source.myKey.nameSpace) == 0 &&
            std::strcmp(name, source.myKey.name) == 0) {
            source.myHighContrast = ValueAsksForHighContrast(value);
        }
        g_variant_unref(value);
    }

    const GioFunctions& myGio;
    GDBusConnection* myBus;
    const SettingKey& myKey;
    guint mySubscription = 0;
    bool myHighContrast;
};

// GNOME's key itself in GSettings, followed through its change signal.
class GSettingsContrast final : public ContrastSource {
public:
    // The key, where its schema is installed (asking for a schema that is
    // not aborts the program) and has it; nullptr where not.
    static std::unique_ptr<GSettingsContrast> Ask(const GioFunctions& gio)
    {
        GSettingsSchemaSource* schemas = gio.settings_schema_source_get_default();
        GSettingsSchema* schema =
            schemas != nullptr
                ? gio.settings_schema_source_lookup(schemas, kGnomeHighContrast.nameSpace, TRUE)
                : nullptr;
        if (schema == nullptr) {
            LogDebug(std::string("high contrast: no GSettings schema ") +
                     kGnomeHighContrast.nameSpace + "; nothing to follow on the session bus");
            return nullptr;
        }
        std::unique_ptr<GSettingsContrast> source;
        if (gio.settings_schema_has_key(schema, kGnomeHighContrast.name)) {
            source = std::make_unique<GSettingsContrast>(
                gio, gio.settings_new_full(schema, nullptr, nullptr));
        } else {
            LogDebug("high contrast: GSettings has no " + Named(kGnomeHighContrast) +
                     "; nothing to follow on the session bus");
        }
        gio.settings_schema_unref(schema);
        return source;
    }

    GSettingsContrast(const GioFunctions& gio, GSettings* settings)
        : myGio(gio),
          mySettings(settings),
          myHighContrast(gio.settings_get_boolean(settings, kGnomeHighContrast.name) != FALSE)
    {
    }

    ~GSettingsContrast() override
    {
        g_signal_handlers_disconnect_by_data(mySettings, this);
        g_object_unref(mySettings);
    }

    GSettingsContrast(const GSettingsContrast&) = delete;
    GSettingsContrast& operator=(const GSettingsContrast&) = delete;

    void Follow() override
    {
        const std::string signal = std::string("changed::") + kGnomeHighContrast.name;
        g_signal_connect(mySettings, signal.c_str(), G_CALLBACK(Changed), this);
    }

    bool AsksForHighContrast() const override { return myHighContrast; }

    static std::string Description() { return "GSettings' " + Named(kGnomeHighContrast); }

private:
    static void Changed(GSettings* settings, const gchar* key, gpointer data)
    {
        GSettingsContrast& source = *static_cast<GSettingsContrast*>(data);
        source.myHighContrast = source.myGio.settings_get_boolean(settings, key) != FALSE;
    }

    const GioFunctions& myGio;
    GSettings* mySettings;
    bool myHighContrast;
};

// The GTK theme as GTK 3 programs take it: the one the X desktop's settings
// manager publishes, else the one GTK 3's settings.ini files name, which is
// where LXQt and bare window managers keep it.
class GtkThemeContrast final : public ContrastSource {
public:
    GtkThemeContrast(XDesktopSettings& desktop, GtkSettingsFiles files)
        : myDesktop(desktop),
          myFiles(std::move(files))
    {
        TakeTheme();
    }

    ~GtkThemeContrast() override { myDesktop.StopFollowing(myFollower); }

    GtkThemeContrast(const GtkThemeContrast&) = delete;
    GtkThemeContrast& operator=(const GtkThemeContrast&) = delete;

    void Follow() override
    {
        myFollower = myDesktop.FollowChanges([this] { TakeTheme(); });
    }

    // Reads the settings files again where one has changed.
    void FollowFiles(std::chrono::steady_clock::time_point now)
    {
        if (myFiles.ReadIfChanged(now)) {
            TakeTheme();
        }
    }

    bool AsksForHighContrast() const override { return myHighContrast; }

private:
    // The high-contrast GTK themes: libadwaita decides on these two names,
    // and Debian's theme packages install no other (gnome-accessibility-themes
    // has HighContrast, mate-themes both, and its ContrastHigh desktop theme
    // uses the GTK theme HighContrast).
    static bool IsHighContrastTheme(const std::optional<std::string>& name)
    {
        return name == "HighContrast" || name == "HighContrastInverse";
    }

    // GTK 3's order: a manager's setting wins over the files' one.
    void TakeTheme()
    {
        std::optional<std::string> name = myDesktop.ThemeName();
        std::string taken;
        if (name) {
            taken = "the GTK theme is \"" + *name + "\", the X settings manager's";
        } else if (const std::optional<GtkSettingsFiles::Theme>& file = myFiles.ThemeName()) {
            name = file->name;
            taken = "no X settings manager publishes a GTK theme; it is \"" + *name + "\", from " +
                    file->file;
        } else {
            taken = "no X settings manager publishes a GTK theme, and no settings.ini names one";
        }
        myHighContrast = IsHighContrastTheme(name);
        if (taken != myTaken) {
            LogDebug("high contrast: " + taken);
            myTaken = std::move(taken);
        }
    }

    XDesktopSettings& myDesktop;
    GtkSettingsFiles myFiles;
    XDesktopSettings::FollowerId myFollower;
    bool myHighContrast = false;
    // What the last debug line said was taken.
    std::string myTaken;
};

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
    PortalContrast::Answer portal = PortalContrast::Ask(gio, bus, cancellable);
    switch (portal.reply) {
    case PortalContrast::Reply::Found:
        LogDebug("high contrast: following " + portal.source->Description());
        return std::move(portal.source);
    case PortalContrast::Reply::NoSetting:
        LogDebug("high contrast: the desktop portal has no setting to follow");
        return nullptr;
    case PortalContrast::Reply::Refused:
        LogDebug("high contrast: the desktop portal could not be asked (" + portal.error + ")");
        return nullptr;
    case PortalContrast::Reply::NoPortal:
        LogDebug("high contrast: no desktop portal (" + portal.error + ")");
        break;
    case PortalContrast::Reply::Cancelled:
    default:
        return nullptr;
    }
    std::unique_ptr<GSettingsContrast> settings = GSettingsContrast::Ask(gio);
    if (settings != nullptr) {
        LogDebug("high contrast: following " + GSettingsContrast::Description());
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
            theme->FollowFiles(std::chrono::steady_clock::now());
        }
        const bool asked = AsksForHighContrast();
        const bool changed = asked != shownHighContrast;
        shownHighContrast = asked;
        return changed;
    }

    // Asked at once, on the program's own X connection.
    std::unique_ptr<GtkThemeContrast> theme;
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
        myState->theme = std::make_unique<GtkThemeContrast>(
            *desktop, GtkSettingsFiles(GtkSettingsFiles::AsGtkReadsThem()));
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
