#include "layout.h"

#include "calculator.h"
#include "sfml_adapter.h"

#include <cmath>

namespace {

void AppendButton(std::vector<Button>& group, const ButtonPlace& place, sf::Color fill,
                  const sf::Font& font)
{
    group.push_back(Button{sf::RectangleShape(), Sfml::MakeText(font)});
    Button& button = group.back();

    button.Shape.setPosition({static_cast<float>(place.left), static_cast<float>(place.top)});
    button.Shape.setSize({static_cast<float>(place.width), static_cast<float>(place.height)});
    button.Shape.setFillColor(fill);
    button.Shape.setOutlineThickness(2);
    button.Shape.setOutlineColor(sf::Color(0, 0, 0, 255));

    button.Label.setString(place.label);
    button.Label.setCharacterSize(30);
    AnchorText(button.Label, 0.5f, 0.5f);
    button.Label.setPosition({place.left + place.width * 0.5f, place.top + place.height * 0.5f});
}

} // namespace

void Calculator::SetUpDisplayPanel()
{
    myDisplayBox.setPosition({50, 50});
    myDisplayBox.setSize({420, 50});
    myDisplayBox.setFillColor(sf::Color(255, 255, 255, 255));
    myDisplayBox.setOutlineThickness(3);
    myDisplayBox.setOutlineColor(sf::Color(0, 0, 0, 255));

    // The number's origin follows its string, so the frame loop sets it.
    myDisplayText.setCharacterSize(40);
    myDisplayText.setPosition({445, 70});
    myDisplayText.setFillColor(sf::Color(0, 0, 0, 255));

    // Anchored once on "+": "-" and the blank sign reuse the same origin.
    mySignText.setString("+");
    mySignText.setCharacterSize(40);
    AnchorText(mySignText, 0.0f, 0.5f);
    mySignText.setPosition({70, 70});
    mySignText.setFillColor(sf::Color(0, 0, 0, 255));
}

void Calculator::BuildButtons()
{
    for (const ButtonPlace& place : kKeypadPlaces) {
        AppendButton(myKeypadButtons, place, sf::Color(100, 100, 100, 255), myFont);
    }
    for (const ButtonPlace& place : kOperatorPlaces) {
        AppendButton(myOperatorButtons, place, sf::Color(200, 150, 0, 255), myFont);
    }
    for (const ButtonPlace& place : kCommandPlaces) {
        AppendButton(myCommandButtons, place, sf::Color(255, 50, 0, 255), myFont);
    }
}

std::optional<int> ButtonAt(int x, int y)
{
    for (std::span<const ButtonPlace> group : kButtonGroups) {
        for (const ButtonPlace& place : group) {
            if (place.Contains(x, y)) {
                return place.code;
            }
        }
    }
    return std::nullopt;
}

void AnchorText(sf::Text& text, float fx, float fy)
{
    const sf::FloatRect bounds = text.getLocalBounds();
    const sf::Vector2f position = Sfml::Position(bounds), size = Sfml::Size(bounds);
    text.setOrigin({std::round(position.x + size.x * fx), std::round(position.y + size.y * fy)});
}
