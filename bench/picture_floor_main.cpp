// The second floor: Orvinta's own first picture (the buttons, the display
// box and its "+", in the designed look, at the desktop's scale), drawn the
// cheapest way SFML allows in the same window, context settings and frame
// loop: one opaque vertex array for the shapes and one textured vertex array
// for each glyph size, three draw calls a pass. What Orvinta spends above
// it is its own; what this spends above the box floor is the picture's.
#include "batching.h"
#include "floor.h"
#include "look.h"

int main()
{
    MarkStartupStep("main");
    Floor floor;
    if (!OpenFloor(floor, "orvinta_picture_floor")) {
        return EXIT_FAILURE;
    }
    const PictureInWindow& scale = floor.scale;
    const Look look = DesignedLook();
    sf::VertexArray shapes(sf::PrimitiveType::Triangles);
    sf::VertexArray labels(sf::PrimitiveType::Triangles);
    sf::VertexArray sign(sf::PrimitiveType::Triangles);
    const Look::Part* groupLooks[] = {&look.keypad, &look.operators, &look.commands};
    for (std::size_t group = 0; group < kButtonGroups.size(); ++group) {
        for (const ButtonPlace& place : kButtonGroups[group]) {
            Button button{sf::RectangleShape(), Sfml::MakeText(floor.font)};
            SetUpButton(button, place, *groupLooks[group], scale);
            AppendShape(shapes, button.Shape);
            AppendGlyphs(labels, button.Label);
        }
    }
    sf::RectangleShape box;
    SetUpDisplayBox(box, look.display, scale);
    AppendShape(shapes, box);
    sf::Text plus = Sfml::MakeText(floor.font);
    SetUpSignText(plus, look.display, scale);
    AppendGlyphs(sign, plus);
    const sf::RenderStates labelStates(&floor.font.getTexture(scale.TextSize(kLabelTextSize)));
    const sf::RenderStates signStates(&floor.font.getTexture(scale.TextSize(kDisplayTextSize)));

    return RunFloor(floor, look.background, [&](sf::RenderWindow& window) {
        window.draw(shapes, sf::RenderStates(sf::BlendNone));
        window.draw(labels, labelStates);
        window.draw(sign, signStates);
    });
}
