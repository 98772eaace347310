#pragma once

#include "display_scale.h"

#include <atk/atk.h>

#include <functional>
#include <string>
#include <vector>

// The window's accessible objects: ATK objects of the program's own, which
// atk-bridge hands to AT-SPI as toolkits without GTK do. The application
// object is ATK's root for the whole process; while the window is described,
// its one child is the window's frame, whose children are the display and
// the eighteen buttons.

// A point on the screen, in device pixels.
struct ScreenPoint {
    int x;
    int y;
};

// One window's objects, and what they and the frame loop pass each other.
struct AccessibleTree {
    AccessibleTree(const DeviceScale& scale, std::function<ScreenPoint()> windowOrigin)
        : scale(scale),
          windowOrigin(std::move(windowOrigin))
    {
    }

    // The scale the window is drawn at, read whenever a rectangle is asked for.
    const DeviceScale& scale;
    // Where the window's top-left corner is on the screen now.
    std::function<ScreenPoint()> windowOrigin;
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
