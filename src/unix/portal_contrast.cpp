// The desktop portal's Settings interface on the session bus: one of its
// settings, asked once with ReadAll and followed through SettingChanged.
#include "portal_contrast.h"

#include "platform.h"

#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr const char* kPortal = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kPortalSettings = "org.freedesktop.portal.Settings";

// 1 asks for higher contrast (portal 1.18 and later, GNOME's and GTK's backends).
constexpr SettingKey kAppearanceContrast{"org.freedesktop.appearance", "contrast"};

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

// The desktop portal's Settings interface: one of its settings, followed
// through its SettingChanged signal.
class PortalContrast final : public ContrastSource {
public:
    // One question, ReadAll, which every portal version has, for both
    // settings: the portal's own contrast (1.18 and later) where it has it,
    // else GNOME's key passed on (1.16, Debian 12's).
    static PortalAnswer Ask(const GioFunctions& gio, GDBusConnection* bus,
                            GCancellable* cancellable)
    {
        GError* error = nullptr;
        const char* const asked[] = {kAppearanceContrast.nameSpace, kGnomeHighContrast.nameSpace,
                                     nullptr};
        GVariant* reply = gio.dbus_connection_call_sync(
            bus, kPortal, kPortalPath, kPortalSettings, "ReadAll", g_variant_new("(^as)", asked),
            G_VARIANT_TYPE("(a{sa{sv}})"), G_DBUS_CALL_FLAGS_NONE, -1, cancellable, &error);
        if (reply == nullptr) {
            PortalAnswer answer{PortalReply::Cancelled, nullptr, error->message};
            if (!g_error_matches(error, gio.io_error_quark(), G_IO_ERROR_CANCELLED)) {
                answer.reply = Answered(gio, error) ? PortalReply::Refused : PortalReply::NoPortal;
            }
            g_error_free(error);
            return answer;
        }
        GVariant* namespaces = g_variant_get_child_value(reply, 0);
        PortalAnswer answer{PortalReply::NoSetting, nullptr, ""};
        for (const SettingKey* key : {&kAppearanceContrast, &kGnomeHighContrast}) {
            if (GVariant* value = ValueIn(namespaces, *key)) {
                answer = {PortalReply::Found,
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

    std::string Description() const override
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

} // namespace

PortalAnswer AskThePortal(const GioFunctions& gio, GDBusConnection* bus, GCancellable* cancellable)
{
    return PortalContrast::Ask(gio, bus, cancellable);
}
