// GNOME's high-contrast key in GSettings, read and followed through GIO.
#include "gsettings_contrast.h"

#include "platform.h"

#include <memory>
#include <string>

namespace {

// GNOME's key itself in GSettings, followed through its change signal.
class GSettingsContrast final : public ContrastSource {
public:
    // The key, where its schema is installed (asking for a schema that is
    // not aborts the program) and has it; nullptr where not.
    static std::unique_ptr<GSettingsContrast> Ask(const GioFunctions& gio)
    {
        GSettingsSchemaSource* schemas = gio.settings_schema_source_get_default();
        // TRUE searches the parent sources too; the reference returned is released below.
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
            // The null backend and path select the default backend and the path the schema itself
            // declares.
            source = std::make_unique<GSettingsContrast>(
                gio, gio.settings_new_full(schema, nullptr, nullptr));
        } else {
            LogDebug("high contrast: GSettings has no " + Named(kGnomeHighContrast) +
                     "; nothing to follow on the session bus");
        }
        // The settings object holds its own reference to the schema, so this one is dropped on
        // both branches.
        gio.settings_schema_unref(schema);
        return source;
    }

    // Takes over the caller's reference to settings, which the destructor drops. The key is read
    // here, so AsksForHighContrast has an answer before Follow is called. gio is kept by reference
    // and must outlive the object.
    GSettingsContrast(const GioFunctions& gio, GSettings* settings)
        : myGio(gio),
          mySettings(settings),
          myHighContrast(gio.settings_get_boolean(settings, kGnomeHighContrast.name) != FALSE)
    {
    }

    ~GSettingsContrast() override
    {
        // The handler carries a bare pointer to this object, and others may still hold the
        // settings object after the unref, so it is disconnected first.
        g_signal_handlers_disconnect_by_data(mySettings, this);
        g_object_unref(mySettings);
    }

    GSettingsContrast(const GSettingsContrast&) = delete;
    GSettingsContrast& operator=(const GSettingsContrast&) = delete;

    void Follow() override
    {
        // The part after "::" is the signal's detail, which limits the handler to this one key.
        const std::string signal = std::string("changed::") + kGnomeHighContrast.name;
        g_signal_connect(mySettings, signal.c_str(), G_CALLBACK(Changed), this);
    }

    bool AsksForHighContrast() const override { return myHighContrast; }

    std::string Description() const override { return "GSettings' " + Named(kGnomeHighContrast); }

private:
    static void Changed(GSettings* settings, const gchar* key, gpointer data)
    {
        // The signal brings the key's name but not its value, so the value is read again and
        // replaces the stored one.
        GSettingsContrast& source = *static_cast<GSettingsContrast*>(data);
        source.myHighContrast = source.myGio.settings_get_boolean(settings, key) != FALSE;
    }

    const GioFunctions& myGio;
    GSettings* mySettings;
    bool myHighContrast;
};

} // namespace

std::unique_ptr<ContrastSource> AskGSettings(const GioFunctions& gio)
{
    return GSettingsContrast::Ask(gio);
}
