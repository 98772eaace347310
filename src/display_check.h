#pragma once

#include <optional>
#include <string>

// Why the X display cannot serve the window, as a message for the user, or
// nothing when it can. SFML aborts when it cannot open the display and
// crashes when the server has no GLX, so this is asked before any window or
// OpenGL resource exists.
std::optional<std::string> DisplayProblem();
