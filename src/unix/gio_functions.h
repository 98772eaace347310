#pragma once

#include <gio/gio.h>

#include <stop_token>

// The functions of GIO that the desktop's high-contrast setting is asked and
// followed with (D-Bus and GSettings), and that the screen-reader bridge's
// session bus is tried with before the bridge is started. The program is
// not linked against GIO: a start where no session bus runs never needs it,
// and it and the libraries it brings (libmount, libselinux, libz...) take a
// few milliseconds to load and set up before main. It is loaded by whoever
// first asks the session bus, which is the thread that asks the desktop's
// first answer while the window is opened.
//
// The list of them, each written once: a function's member is its name
// without GIO's "g_".
#define ORVINTA_GIO_FUNCTIONS(FUNCTION)                                                            \
    FUNCTION(bus_get_sync)                                                                         \
    FUNCTION(dbus_connection_set_exit_on_close)                                                    \
    FUNCTION(dbus_connection_call_sync)                                                            \
    FUNCTION(dbus_connection_signal_subscribe)                                                     \
    FUNCTION(dbus_connection_signal_unsubscribe)                                                   \
    FUNCTION(dbus_error_quark)                                                                     \
    FUNCTION(dbus_error_get_remote_error)                                                          \
    FUNCTION(io_error_quark)                                                                       \
    FUNCTION(cancellable_new)                                                                      \
    FUNCTION(cancellable_cancel)                                                                   \
    FUNCTION(settings_schema_source_get_default)                                                   \
    FUNCTION(settings_schema_source_lookup)                                                        \
    FUNCTION(settings_schema_has_key)                                                              \
    FUNCTION(settings_schema_unref)                                                                \
    FUNCTION(settings_new_full)                                                                    \
    FUNCTION(settings_get_boolean)

struct GioFunctions {
#define ORVINTA_GIO_MEMBER(name) decltype(&g_##name) name;
    ORVINTA_GIO_FUNCTIONS(ORVINTA_GIO_MEMBER)
#undef ORVINTA_GIO_MEMBER
};

// GIO's functions, the library loaded on the first call and kept for the
// life of the process (its types stay registered); nullptr, having said why
// in a debug line, where it cannot be loaded. Safe to call from any thread.
const GioFunctions* LoadGio();

// The session bus, GIO's connection shared by the whole process, joined
// unless the cancellable is cancelled first; nullptr, having said why in a
// debug line that begins with who asked, where it cannot be joined. A
// desktop session's bus may end before the program does: the program goes
// on without it.
GDBusConnection* JoinSessionBus(const GioFunctions& gio, GCancellable* cancellable,
                                const char* who);

// Runs ask(cancellable), a question to the session bus waited for on the
// calling thread, with a cancellable that a stop cancels whenever it is
// requested, also before the question was asked: a bus that never answers
// then holds nothing up.
template <typename Ask>
auto AskCancellably(const GioFunctions& gio, const std::stop_token& stop, Ask ask)
{
    GCancellable* cancellable = gio.cancellable_new();
    // The callback is gone before the cancellable is.
    auto answer = [&] {
        const std::stop_callback giveUp(
            stop, [&gio, cancellable] { gio.cancellable_cancel(cancellable); });
        return ask(cancellable);
    }();
    g_object_unref(cancellable);
    return answer;
}
