#pragma once

#include <string>

// Xlib's own header defines macros (None, Bool) that clash with other code,
// so it stays in the source file.
struct _XDisplay;

// The freedesktop startup-notification protocol: a launcher that starts the
// program with DESKTOP_STARTUP_ID shows feedback (a busy pointer, a taskbar
// entry) until the program says, once its window is shown, that the launch
// with that ID is complete.

// The message that ends the launch: "remove: ID=<id>", the ID quoted where
// it holds a space, a quote or a backslash.
std::string StartupCompleteMessage(const std::string& id);

// Sends the message to every client of the display's first screen, as the
// protocol's 20-byte _NET_STARTUP_INFO client messages on the root window.
void BroadcastStartupMessage(_XDisplay* display, const std::string& message);
