#pragma once

#include <optional>

// What GTK 3 programs take from their environment for their scale, as
// GTK 3 reads it when it opens its display: LXQt's "Global screen scaling"
// sets GDK_SCALE for every program it starts, and users of bare window
// managers set it in their profile, where no settings manager publishes a
// scale.
struct GdkEnvironment {
    // GDK_SCALE, the window scaling factor: where set, it wins over the one
    // the settings manager publishes.
    std::optional<int> windowScale;
    // GDK_DPI_SCALE, which multiplies the DPI text is drawn at.
    std::optional<double> dpiScale;
};

// GDK_SCALE's value as a window scaling factor: a whole number from 1 up,
// in decimal digits alone; nothing where the variable is unset, or set to
// anything else ("2x", "1.5", "0", "-2", an empty value).
std::optional<int> WindowScaleInVariable(const char* value);

// GDK_DPI_SCALE's value: a positive finite number ("0.5", "1.25"); nothing
// where it is unset or anything else.
std::optional<double> DpiScaleInVariable(const char* value);

// The program's environment, read at the first call; a value that is set
// but not valid is ignored, with a debug line.
const GdkEnvironment& ProgramGdkEnvironment();

// The DPI GTK 3 draws a window and its text at, as one number for
// ScaleForDpi (display_scale.h): the window scaling factor (GDK_SCALE's
// where set, else the desktop's) times the DPI text is drawn at, which
// GDK_DPI_SCALE multiplies where a DPI is published at all, as in GTK 3,
// and which counts as 96 where none is, or where it is near 96
// (DpiForWindowScale). Where GDK_SCALE is set, GTK 3 takes the DPI as
// published, not a manager's Gdk/UnscaledDPI: the caller passes the DPI
// that applies (XDesktopSettings::Dpi).
double GtkWindowDpi(int desktopWindowScale, double dpi, const GdkEnvironment& environment);
