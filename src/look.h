#pragma once

#include <SFML/Graphics/Color.hpp>

#include <string_view>

// The colours the calculator is drawn in and the widths of its outlines, at
// the normal scale. Everything else about the picture (the rectangles, the
// labels and their sizes, the scale, the hit table) is the same in every look.
struct Look {
    struct Part {
        sf::Color fill;
        sf::Color outline;
        // The labels of a group of buttons, or the display's sign and number.
        sf::Color text;
        float outlineWidth;

        bool operator==(const Part&) const = default;
    };

    // What the debug lines call it.
    std::string_view name;
    sf::Color background;
    Part display;
    Part keypad;
    Part operators;
    Part commands;

    bool operator==(const Look&) const = default;
};

// The calculator's own colours, as designed (look.cpp states them).
Look DesignedLook();

// The look for people who see poorly and have asked their desktop for high
// contrast, where the desktop gives no colours of its own: light colours on
// black. Every label and the display's text is at least 7 : 1 against what
// is behind it, every edge at least 3 : 1 against the background, and the
// three groups of buttons differ in colour and in lightness.
Look HighContrastLook();
