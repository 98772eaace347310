/*
 * Fills a table of GIO's functions at run time and joins the session bus through it. LoadGio has
 * Load build the table with Find and hands out a pointer to it; JoinSessionBus takes the table by
 * reference, so LoadGio's result must be checked for null first. A failed load is kept as well:
 * later calls return nullptr without trying again.
 */
#include "gio_functions.h"

#include "platform.h"

#include <dlfcn.h>

#include <optional>
#include <string>

namespace {

// GIO's library, by the name its ABI has had since GLib 2.0.
constexpr const char* kGioLibrary = "libgio-2.0.so.0";

// Looks one function up; false, having said which, where the library lacks it.
template <typename Function> bool Find(void* library, const char* name, Function& function)
{
    // The cast accepts any type, so the name must be that of the function whose type the field
    // has.
    function = reinterpret_cast<Function>(dlsym(library, name));
    if (function == nullptr) {
        LogDebug(std::string("GIO lacks ") + name);
    }
    return function != nullptr;
}

std::optional<GioFunctions> Load()
{
    // RTLD_NOW makes unresolved functions fail here, not at a later call.
    void* library = dlopen(kGioLibrary, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        LogDebug(std::string("GIO cannot be loaded (") + dlerror() + ")");
        return std::nullopt;
    }
    GioFunctions gio{};
    // The chain stops at the first missing name, and a partly filled table is never returned, so
    // callers need not test single pointers.
    const bool found =
        Find(library, "g_bus_get_sync", gio.bus_get_sync) &&
        Find(library, "g_dbus_connection_set_exit_on_close",
             gio.dbus_connection_set_exit_on_close) &&
        Find(library, "g_dbus_connection_call_sync", gio.dbus_connection_call_sync) &&
        Find(library, "g_dbus_connection_signal_subscribe", gio.dbus_connection_signal_subscribe) &&
        Find(library, "g_dbus_connection_signal_unsubscribe",
             gio.dbus_connection_signal_unsubscribe) &&
        Find(library, "g_dbus_error_quark", gio.dbus_error_quark) &&
        Find(library, "g_dbus_error_get_remote_error", gio.dbus_error_get_remote_error) &&
        Find(library, "g_io_error_quark", gio.io_error_quark) &&
        Find(library, "g_cancellable_new", gio.cancellable_new) &&
        Find(library, "g_cancellable_cancel", gio.cancellable_cancel) &&
        Find(library, "g_settings_schema_source_get_default",
             gio.settings_schema_source_get_default) &&
        Find(library, "g_settings_schema_source_lookup", gio.settings_schema_source_lookup) &&
        Find(library, "g_settings_schema_has_key", gio.settings_schema_has_key) &&
        Find(library, "g_settings_schema_unref", gio.settings_schema_unref) &&
        Find(library, "g_settings_new_full", gio.settings_new_full) &&
        Find(library, "g_settings_get_boolean", gio.settings_get_boolean);
    if (!found) {
        return std::nullopt;
    }
    return gio;
}

} // namespace

GDBusConnection* JoinSessionBus(const GioFunctions& gio, GCancellable* cancellable, const char* who)
{
    GError* error = nullptr;
    GDBusConnection* bus = gio.bus_get_sync(G_BUS_TYPE_SESSION, cancellable, &error);
    if (bus == nullptr) {
        LogDebug(std::string(who) + ": the session bus cannot be joined (" + error->message + ")");
        g_error_free(error);
        return nullptr;
    }
    // GIO's shared bus connection ends the process when the bus closes, unless told not to.
    gio.dbus_connection_set_exit_on_close(bus, FALSE);
    return bus;
}

const GioFunctions* LoadGio()
{
    // Threads that arrive during the first call wait for its result.
    static const std::optional<GioFunctions> gio = Load();
    return gio ? &*gio : nullptr;
}
