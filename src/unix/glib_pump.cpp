#include "glib_pump.h"

namespace {

// Half a frame: what a pass may spend answering requests that keep coming,
// and how long it waits for the next one.
constexpr gint64 kBudgetMicroseconds = 8000;
constexpr guint kGapMilliseconds = 2;

gboolean MarkTimedOut(gpointer timedOut)
{
    *static_cast<bool*>(timedOut) = true;
    return G_SOURCE_REMOVE;
}

// Waits up to the given time for something to dispatch and dispatches it;
// true when it did, false when the time ran out first.
bool DispatchWithin(guint milliseconds)
{
    bool timedOut = false;
    GSource* timeout = g_timeout_source_new(milliseconds);
    g_source_set_callback(timeout, MarkTimedOut, &timedOut, nullptr);
    g_source_attach(timeout, nullptr);
    g_main_context_iteration(nullptr, TRUE);
    g_source_destroy(timeout);
    g_source_unref(timeout);
    return !timedOut;
}

} // namespace

void PumpMainContext()
{
    if (!g_main_context_iteration(nullptr, FALSE)) {
        return;
    }
    const gint64 deadline = g_get_monotonic_time() + kBudgetMicroseconds;
    while (g_get_monotonic_time() < deadline && DispatchWithin(kGapMilliseconds)) {
    }
}

void PumpMainContextWithoutWaiting()
{
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
}
