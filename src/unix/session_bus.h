#pragma once

// Whether the user's D-Bus session bus can be reached without starting one:
// its address is set, or the user bus's socket is in XDG_RUNTIME_DIR. With
// neither, the D-Bus libraries would autolaunch a bus through dbus-launch,
// and the daemons it starts would outlive the program.
bool SessionBusReachable();
