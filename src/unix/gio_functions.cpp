/*
 * Loads GIO at run time and fills a table of its function pointers, all or nothing. LoadGio keeps
 * the one table; JoinSessionBus calls through the table its caller passes.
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
    function = reinterpret_cast<Function>(dlsym(library, name));
    if (function == nullptr) {
        LogDebug(std::string("GIO lacks ") + name);
    }
    return function != nullptr;
}

std::optional<GioFunctions> Load()
{
    void* library = dlopen(kGioLibrary, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        LogDebug(std::string("GIO cannot be loaded (") + dlerror() + ")");
        return std::nullopt;
    }
    GioFunctions gio{};
    bool found = true;
// For bus_get_sync this looks up "g_bus_get_sync" and stores it in gio.bus_get_sync. After the
// first miss && skips the remaining lookups, so one missing name is logged.
#define ORVINTA_FIND_GIO_FUNCTION(name) found = found && Find(library, "g_" #name, gio.name);
    ORVINTA_GIO_FUNCTIONS(ORVINTA_FIND_GIO_FUNCTION)
#undef ORVINTA_FIND_GIO_FUNCTION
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
    // GIO ends the process when a session bus from bus_get_sync closes, unless this is turned off.
    gio.dbus_connection_set_exit_on_close(bus, FALSE);
    return bus;
}

const GioFunctions* LoadGio()
{
    // A failed load is kept too, so later calls return nullptr without trying again.
    static const std::optional<GioFunctions> gio = Load();
    return gio ? &*gio : nullptr;
}
