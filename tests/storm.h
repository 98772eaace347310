#pragma once

#include "x11_driver.h"

// Throws random real input at the window: keys the calculator listens to and
// keys it ignores, and clicks with all three mouse buttons on the buttons, in
// the gaps and outside the window. The same seed gives the same storm.
void RunStorm(X11Driver& x, XWindow window, unsigned seed, int events);
