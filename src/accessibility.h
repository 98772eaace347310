#pragma once

#include "picture_in_window.h"

#include <SFML/Window/WindowHandle.hpp>

#include <memory>
#include <string>
#include <vector>

// What assistive technologies such as screen readers are told about the
// window: the application, its window, the display and the eighteen buttons,
// described once from the layout tables. CMake builds one implementation:
// unix/accessibility.cpp (ATK, through atk-bridge to AT-SPI) or
// win32/accessibility.cpp (a UI Automation provider). Where no
// accessibility service runs, nothing is started and every call is cheap.
class AccessibleWindow {
public:
    // The window is drawn at the scale given; the scale is read again
    // whenever a rectangle is asked for, so it may change later.
    AccessibleWindow(sf::WindowHandle window, const PictureInWindow& scale);
    ~AccessibleWindow();
    AccessibleWindow(const AccessibleWindow&) = delete;
    AccessibleWindow& operator=(const AccessibleWindow&) = delete;

    // Describes the window to assistive technologies from now on, the
    // display showing this. Called once the first frame is on the screen:
    // where a screen reader's bus must be joined, the window does not wait
    // for it to appear. Until then, changes of the focus are remembered and
    // the display's are not needed. False while what it needs is still being
    // loaded in the background: it is called again on a later pass, the
    // display showing what it shows then.
    bool Start(const std::string& shown);

    // The display's new contents, the sign and the number or message as
    // shown, e.g. "+15"; announced to a screen reader once per change.
    void ShowDisplay(const std::string& shown);

    // The window has gained or lost the keyboard focus; the display holds
    // the focus inside it, as the keys act on it.
    void SetFocused(bool focused);

    // The button codes whose press an assistive technology asked for since
    // the last call, oldest first. A press is only ever queued by the
    // request, to be run by the frame loop like a click; the requests
    // themselves are answered as the desktop's messages are dispatched
    // (DispatchDesktopMessages in platform.h).
    std::vector<int> TakePresses();

private:
    // Lets an implementation's own helpers reach its state.
    friend struct AccessibleWindowInternals;
    struct State;
    std::unique_ptr<State> myState;
};
