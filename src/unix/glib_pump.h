#pragma once

#include <glib.h>

// GLib's default main context is where the session bus's replies and
// signals (the desktop's settings) and the screen-reader bridge's requests
// are dispatched. This is the one place that runs it: the frame loop, once a
// pass, and the moment the screen-reader objects go. Everything else only
// attaches its sources and callbacks to the context.

// Dispatches what is ready, within a budget of half a frame: a screen reader
// asks one question at a time and each answer brings the next, so while they
// keep coming the pass waits a moment for the next one; an idle pass only
// looks.
void PumpMainContext();

// Dispatches what is ready without waiting for more.
void PumpMainContextWithoutWaiting();
