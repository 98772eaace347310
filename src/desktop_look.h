#pragma once

#include "look.h"

#include <memory>

// The look the desktop asks for (the designed one, or high contrast),
// followed while the program runs. CMake builds one implementation:
// unix/desktop_look.cpp (the desktop portal, or else GSettings, on the
// session bus, and the X desktop's GTK theme) or win32/desktop_look.cpp
// (SystemParametersInfo and the system colours). Where the desktop says
// nothing, the look is the designed one, and nothing is started to ask it.
class DesktopLook {
public:
    DesktopLook();
    ~DesktopLook();
    DesktopLook(const DesktopLook&) = delete;
    DesktopLook& operator=(const DesktopLook&) = delete;

    // Starts asking the desktop: what it answers at once is taken now, the
    // rest is asked for in the background. Called once the window object is
    // made and before the window is opened: SFML has loaded the OpenGL driver
    // by then, so that what the questions load never waits behind it or
    // holds it up, and the answer can come while the window is being opened.
    void StartAsking();

    // Waits a moment (half a second at most) for what is asked for in the
    // background, so that the first frame is drawn in the look asked for;
    // an answer that comes later still changes the look. Nothing is waited
    // for where the system answers at once (Windows).
    void WaitForFirstAnswer();

    // Follows the desktop's changes from now on, the answers come so far
    // taken in: on Windows through the program's window, which
    // IntroduceWindow made known (platform.h).
    void FollowChanges();

    // The look the desktop asks for now.
    Look Current() const;

    // Takes in what the desktop has said since the last call; true when the
    // look has changed.
    bool TakeChange();

private:
    struct State;
    std::unique_ptr<State> myState;
};
