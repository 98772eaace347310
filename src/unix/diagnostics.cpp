// What the program says: start-up problems on standard error, and its debug
// lines and start-up marks through GLib's log.
#include "platform.h"

#include <glib.h>

#include <iostream>
#include <string>

namespace {

constexpr const char* kLogDomain = "Orvinta";

} // namespace

// As command-line programs do, the line names the program it comes from.
void ReportStartupProblem(const std::string& message)
{
    std::cerr << "orvinta: " << message << '\n';
}

void LogDebug(const std::string& line)
{
    // Standard output is not the place for a windowed program's diagnostics.
    [[maybe_unused]] static const bool onStandardError =
        (g_log_writer_default_set_use_stderr(TRUE), true);
    g_log(kLogDomain, G_LOG_LEVEL_DEBUG, "%s", line.c_str());
}

void MarkStartupStep(const char* step)
{
    if (g_log_writer_default_would_drop(G_LOG_LEVEL_DEBUG, kLogDomain)) {
        return;
    }
    LogDebug(std::string("start-up: ") + step + " at " + std::to_string(g_get_real_time()) + " us");
}
