#pragma once

#include "contrast_source.h"
#include "gtk_settings_files.h"
#include "x_desktop_settings.h"

#include <memory>

// The GTK theme as GTK 3 programs take it, followed: the one the X
// desktop's settings manager publishes, else the one GTK 3's settings.ini
// files name. HighContrast and HighContrastInverse ask for high contrast.
std::unique_ptr<ContrastSource> GtkThemeSource(XDesktopSettings& desktop, GtkSettingsFiles files);
