#pragma once

#include "layout.h"
#include "picture_in_window.h"

#include <atk/atk.h>

#include <functional>
#include <string>
#include <vector>

// The window's accessible objects: ATK objects of the program's own, which
// atk-bridge hands to AT-SPI as toolkits without GTK do. The application
// object is ATK's root for the whole process; while the window is described,
// its one child is the window's frame, whose children are the display and
// the eighteen buttons.

// One window's objects, and what they and the frame loop pass each other.
struct AccessibleTree {
    AccessibleTree(const PictureInWindow& scale, std::function<PixelRect()> windowOnScreen)
        : scale(scale),
          windowOnScreen(std::move(windowOnScreen))
    {
    }

    // How the layout is drawn in the window, read whenever a rectangle is
    // asked for.
    const PictureInWindow& scale;
    // Where the window is on the screen now, and its size, in device pixels.
    std::function<PixelRect()> windowOnScreen;
    AtkObject* frame = nullptr;
    AtkObject* display = nullptr;
    std::vector<AtkObject*> buttons;
    // The codes of the buttons whose "click" a screen reader asked for.
    std::vector<int> presses;
    bool focused = false;
};

// The application object "Orvinta", with no window yet.
AtkObject* MakeApplication();

// Whether the application describes a window now: it has room for one.
bool DescribesWindow(AtkObject* application);

// Makes the window's frame, the display showing this and the buttons, and
// makes the frame the application's child.
void DescribeWindow(AtkObject* application, AccessibleTree& tree, const std::string& shown);

// Takes the window's objects away from the application and frees them.
void ForgetWindow(AtkObject* application, AccessibleTree& tree);
