#pragma once

#include "look.h"

#include <SFML/Window/WindowHandle.hpp>

#include <memory>

// The desktop's high-contrast setting and the look it asks for, followed
// while the program runs. CMake builds one implementation: unix/contrast.cpp
// (the desktop portal, or else GSettings, on the session bus, and the X
// desktop's GTK theme) or win32/contrast.cpp (SystemParametersInfo and the
// system colours). Where the desktop says nothing, the look is the designed
// one, and nothing is started to ask it.
class ContrastSetting {
public:
    ContrastSetting();
    ~ContrastSetting();
    ContrastSetting(const ContrastSetting&) = delete;
    ContrastSetting& operator=(const ContrastSetting&) = delete;

    // Starts asking the desktop for its first answer, in the background.
    // Called once the window object is made and before the window is opened:
    // SFML has loaded the OpenGL driver by then, so that what the questions
    // load never waits behind it or holds it up, and the answer can come
    // while the window is being opened.
    void StartAsking();

    // The window is open: waits a moment for the desktop's first answer, so
    // that the first frame is drawn in the right look, and from then on
    // follows the setting for the window.
    void Follow(sf::WindowHandle window);

    // The look the desktop asks for now.
    Look Current() const;

    // Takes in what the desktop has said since the last call; true when the
    // look has changed.
    bool TakeChange();

private:
    struct State;
    std::unique_ptr<State> myState;
};
