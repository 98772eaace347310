// The floor that Orvinta's cost is measured against: a window of the same
// size, style and context settings that each pass clears to the same colour,
// draws one outlined box and one text in the same font, presents and sleeps;
// on a scaled desktop, all of it at the same scale.
#include "floor.h"

int main()
{
    MarkStartupStep("main");
    Floor floor;
    if (!OpenFloor(floor, "orvinta_floor")) {
        return EXIT_FAILURE;
    }
    const PictureInWindow& scale = floor.scale;
    sf::RectangleShape box({scale.Pixels(420.0f), scale.Pixels(50.0f)});
    box.setPosition({scale.Pixels(50.0f), scale.Pixels(50.0f)});
    box.setOutlineThickness(scale.Pixels(3.0f));
    box.setOutlineColor(sf::Color::Black);
    sf::Text text = Sfml::MakeText(floor.font, "0", scale.TextSize(40));
    text.setFillColor(sf::Color::Black);
    text.setPosition({scale.Pixels(420.0f), scale.Pixels(50.0f)});

    return RunFloor(floor, sf::Color(50, 50, 250, 255), [&](sf::RenderWindow& window) {
        window.draw(box);
        window.draw(text);
    });
}
