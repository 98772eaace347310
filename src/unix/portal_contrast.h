#pragma once

#include "contrast_source.h"
#include "gio_functions.h"

#include <memory>
#include <string>

// How asking the desktop portal's Settings interface went.
enum class PortalReply {
    // It has a setting to follow, in the answer's source.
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

struct PortalAnswer {
    PortalReply reply;
    std::unique_ptr<ContrastSource> source;
    // The error, where there was one.
    std::string error;
};

// Asks the desktop portal on the bus, once, for the portal's own contrast
// setting (portal 1.18 and later) where it has it, else GNOME's switch passed
// on (1.16, Debian 12's); the source it gives follows the setting through
// the portal's SettingChanged signal.
PortalAnswer AskThePortal(const GioFunctions& gio, GDBusConnection* bus, GCancellable* cancellable);
