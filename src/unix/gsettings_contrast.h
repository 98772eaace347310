#pragma once

#include "contrast_source.h"
#include "gio_functions.h"

#include <memory>

// GNOME's high-contrast key itself in GSettings, where its schema is
// installed and has it (asking for a schema that is not aborts the
// program), followed through its change signal; nullptr where not.
std::unique_ptr<ContrastSource> AskGSettings(const GioFunctions& gio);
