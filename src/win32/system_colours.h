#pragma once

#include "look.h"

// The look of a Windows contrast theme, from the system colours now in force:
// the window's colours for the background and the display, the button face's
// for the digit keys, the link colour for the operators and the selection
// colours for the two command keys.
Look SystemColourLook();
