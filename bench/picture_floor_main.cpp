// The second floor: Orvinta's own first picture (the buttons, the display
// box and its "+", in the designed look, at the desktop's scale), drawn the
// cheapest way SFML allows in the same window, context settings and frame
// loop: one opaque vertex array for the shapes and one textured vertex array
// for each glyph size, three draw calls a pass. What Orvinta spends above
// it is its own; what this spends above the box floor is the picture's.
#include "batching.h"
#include "display_scale.h"
#include "embedded_font.h"
#include "layout.h"
#include "look.h"
#include "platform.h"
#include "sfml_adapter.h"

#include <SFML/Graphics.hpp>

#include <cstdlib>
#include <iostream>

int main()
{
    sf::Font font;
    if (!Sfml::LoadFontFromMemory(font, kEmbeddedFont, kEmbeddedFontSize)) {
        std::cerr << "orvinta_picture_floor: the built-in font could not be loaded\n";
        return EXIT_FAILURE;
    }
    const DeviceScale scale{DesktopScale()};
    const Look look = DesignedLook();
    sf::RenderWindow window;
    const auto side = static_cast<unsigned int>(scale.Pixels(kWindowSide));
    Sfml::OpenFixedWindow(window, side, side, 32, "Orvinta", sf::ContextSettings{24, 8, 0});

    sf::VertexArray shapes(sf::PrimitiveType::Triangles);
    sf::VertexArray labels(sf::PrimitiveType::Triangles);
    sf::VertexArray sign(sf::PrimitiveType::Triangles);
    const Look::Part* groupLooks[] = {&look.keypad, &look.operators, &look.commands};
    for (std::size_t group = 0; group < kButtonGroups.size(); ++group) {
        for (const ButtonPlace& place : kButtonGroups[group]) {
            Button button{sf::RectangleShape(), Sfml::MakeText(font)};
            SetUpButton(button, place, *groupLooks[group], scale);
            AppendShape(shapes, button.Shape);
            AppendGlyphs(labels, button.Label);
        }
    }
    sf::RectangleShape box;
    SetUpDisplayBox(box, look.display, scale);
    AppendShape(shapes, box);
    sf::Text plus = Sfml::MakeText(font);
    SetUpSignText(plus, look.display, scale);
    AppendGlyphs(sign, plus);
    const sf::RenderStates labelStates(&font.getTexture(scale.TextSize(kLabelTextSize)));
    const sf::RenderStates signStates(&font.getTexture(scale.TextSize(kDisplayTextSize)));

    Sfml::EventReader events(window, [](sf::Keyboard::Key) { return false; });
    bool running = true;
    while (running) {
        while (const std::optional<Sfml::InputEvent> event = events.Poll()) {
            if (event->kind == Sfml::InputEvent::Kind::Closed) {
                running = false;
            }
        }
        window.clear(look.background);
        window.draw(shapes, sf::RenderStates(sf::BlendNone));
        window.draw(labels, labelStates);
        window.draw(sign, signStates);
        window.display();
        sf::sleep(sf::seconds(0.0166f));
    }
    return EXIT_SUCCESS;
}
