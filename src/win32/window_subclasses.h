#pragma once

#include <windows.h>

#include <commctrl.h>

// Three parts of the program see the window's messages before SFML does,
// each through a subclass of its own (comctl32's SetWindowSubclass, which,
// unlike replacing the window procedure, lets each be added and removed in
// any order). Each removes itself when the window is destroyed, if it has
// not gone before.
enum WindowSubclass : UINT_PTR {
    kFollowScaleSubclass = 1,
    kFollowContrastSubclass = 2,
    kAnswerUiAutomationSubclass = 3,
};
