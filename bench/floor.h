#pragma once

// What the two floor programs share: a window of Orvinta's size (at the
// desktop's scale), style and context settings, the built-in font, and
// Orvinta's frame loop around a picture of their own.
#include "embedded_font.h"
#include "layout.h"
#include "picture_in_window.h"
#include "platform.h"
#include "sfml_adapter.h"

#include <SFML/Graphics.hpp>

#include <cstdlib>
#include <iostream>

struct Floor {
    sf::Font font;
    PictureInWindow scale;
    sf::RenderWindow window;
};

// Loads the font and opens the window; false, having said why, where the
// font cannot be loaded.
inline bool OpenFloor(Floor& floor, const char* name)
{
    MarkStartupStep("window object");
    if (!Sfml::LoadFontFromMemory(floor.font, kEmbeddedFont, kEmbeddedFontSize)) {
        std::cerr << name << ": the built-in font could not be loaded\n";
        return false;
    }
    MarkStartupStep("font");
    floor.scale.factor = DesktopScale();
    const auto side = static_cast<unsigned int>(floor.scale.Pixels(kWindowSide));
    Sfml::OpenFixedWindow(floor.window, side, side, 32, "Orvinta", sf::ContextSettings{24, 8, 0});
    MarkStartupStep("window");
    return true;
}

// Each pass: drain the events, clear, draw(window), present, sleep; until
// the window is closed.
template <typename Draw> int RunFloor(Floor& floor, sf::Color background, Draw draw)
{
    Sfml::EventReader events(floor.window, [](sf::Keyboard::Key) { return false; });
    MarkStartupStep("layout");
    bool running = true;
    bool shown = false;
    while (running) {
        while (const std::optional<Sfml::InputEvent> event = events.Poll()) {
            if (event->kind == Sfml::InputEvent::Kind::Closed) {
                running = false;
            }
        }
        floor.window.clear(background);
        draw(floor.window);
        floor.window.display();
        if (!shown) {
            shown = true;
            MarkStartupStep("first frame");
        }
        sf::sleep(sf::seconds(0.0166f));
    }
    return EXIT_SUCCESS;
}
