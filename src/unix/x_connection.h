#pragma once

#include <X11/Xlib.h>

// The program's own connection to the X server, for what it asks the server
// itself rather than through SFML: whether the server can serve the window,
// the desktop's scale, where the window sits on the screen. Opened when first
// asked for and kept for the life of the process, so start-up pays for one
// connection; nullptr where no X display can be opened.
Display* ProgramConnection();
