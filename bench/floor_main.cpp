// The floor that Orvinta's cost is measured against: a window of the same
// size, style and context settings that each pass clears to the same blue,
// draws one outlined box and one text in the same font, presents and sleeps;
// on a scaled desktop, all of it at the same scale.
#include "display_scale.h"
#include "embedded_font.h"
#include "platform.h"
#include "sfml_adapter.h"

#include <SFML/Graphics.hpp>

#include <cstdlib>
#include <iostream>

int main()
{
    sf::Font font;
    if (!Sfml::LoadFontFromMemory(font, kEmbeddedFont, kEmbeddedFontSize)) {
        std::cerr << "orvinta_floor: the built-in font could not be loaded\n";
        return EXIT_FAILURE;
    }
    const DeviceScale scale{DesktopScale()};
    sf::RenderWindow window;
    const auto side = static_cast<unsigned int>(scale.Pixels(520));
    Sfml::OpenFixedWindow(window, side, side, 32, "Orvinta", sf::ContextSettings{24, 8, 0});

    sf::RectangleShape box({scale.Pixels(420.0f), scale.Pixels(50.0f)});
    box.setPosition({scale.Pixels(50.0f), scale.Pixels(50.0f)});
    box.setOutlineThickness(scale.Pixels(3.0f));
    box.setOutlineColor(sf::Color::Black);
    sf::Text text = Sfml::MakeText(font, "0", scale.TextSize(40));
    text.setFillColor(sf::Color::Black);
    text.setPosition({scale.Pixels(420.0f), scale.Pixels(50.0f)});

    Sfml::EventReader events(window, [](sf::Keyboard::Key) { return false; });
    bool running = true;
    while (running) {
        while (const std::optional<Sfml::InputEvent> event = events.Poll()) {
            if (event->kind == Sfml::InputEvent::Kind::Closed) {
                running = false;
            }
        }
        window.clear(sf::Color(50, 50, 250, 255));
        window.draw(box);
        window.draw(text);
        window.display();
        sf::sleep(sf::seconds(0.0166f));
    }
    return EXIT_SUCCESS;
}
