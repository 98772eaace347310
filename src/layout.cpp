/*
 * Turns the tables of places in layout coordinates into SFML shapes and texts at a given scale,
 * and answers which button lies under a window point from the same tables. Drawing and hit test
 * both go through PictureInWindow's mapping, so a change of scale needs the set-up functions run
 * again with the new scale. Those functions overwrite what they are given, while BuildButtons
 * appends to the calculator's groups.
 */
#include "layout.h"

#include "calculator.h"
#include "sfml_adapter.h"

#include <cmath>

namespace {

void PlaceRectangle(sf::RectangleShape& shape, const PictureInWindow& scale,
                    const PanelPlace& place)
{
    // At factor 49/60 with no offset, a key at left 50 and width 60 runs from 41 (40.83) to 90
    // (89.83), so it is 49 pixels wide.
    const PixelRect pixels = place.InPixels(scale);
    shape.setPosition({static_cast<float>(pixels.left), static_cast<float>(pixels.top)});
    shape.setSize({static_cast<float>(pixels.width), static_cast<float>(pixels.height)});
}

void AppendButton(std::vector<Button>& group, const ButtonPlace& place, const Look::Part& look,
                  const sf::Font& font, const PictureInWindow& scale)
{
    // The button is added first and set up in place. Its label refers to the font without owning
    // it, so the font must outlive the button.
    group.push_back(Button{sf::RectangleShape(), Sfml::MakeText(font)});
    SetUpButton(group.back(), place, look, scale);
}

} // namespace

void SetUpButton(Button& button, const ButtonPlace& place, const Look::Part& look,
                 const PictureInWindow& scale)
{
    PlaceRectangle(button.Shape, scale, place.area);
    button.Shape.setFillColor(look.fill);
    // SFML draws a positive thickness outside the rectangle, so the outline does not eat into the
    // key's size. A width of 2 at factor 1.25 is 2.5, drawn as 3.
    button.Shape.setOutlineThickness(scale.Pixels(look.outlineWidth));
    button.Shape.setOutlineColor(look.outline);

    button.Label.setString(place.label);
    button.Label.setCharacterSize(scale.TextSize(kLabelTextSize));
    button.Label.setFillColor(look.text);
    // The origin comes from the label's bounds, so the string and the character size must be set
    // before this.
    AnchorText(button.Label, 0.5f, 0.5f);
    const PanelPlace& area = place.area;
    button.Label.setPosition(
        {scale.X(area.left + area.width * 0.5f), scale.Y(area.top + area.height * 0.5f)});
}

void SetUpDisplayBox(sf::RectangleShape& box, const Look::Part& look, const PictureInWindow& scale)
{
    PlaceRectangle(box, scale, kDisplayPlace);
    box.setFillColor(look.fill);
    box.setOutlineThickness(scale.Pixels(look.outlineWidth));
    box.setOutlineColor(look.outline);
}

void SetUpSignText(sf::Text& sign, const Look::Part& look, const PictureInWindow& scale)
{
    // Anchored once on "+": "-" and the blank sign reuse the same origin.
    sign.setString("+");
    // The size must be set before anchoring, since the origin is measured from the glyphs at that
    // size.
    sign.setCharacterSize(scale.TextSize(kDisplayTextSize));
    AnchorText(sign, 0.0f, 0.5f);
    sign.setPosition({scale.X(70.0f), scale.Y(70.0f)});
    sign.setFillColor(look.text);
}

void Calculator::SetUpDisplayPanel()
{
    SetUpDisplayBox(myDisplayBox, myLook.display, myPicture);

    // The number's origin follows its string, so the frame loop sets it.
    myDisplayText.setCharacterSize(myPicture.TextSize(kDisplayTextSize));
    // 25 layout units inside the display strip's right edge, which is at 50 + 420 = 470.
    myDisplayText.setPosition({myPicture.X(445.0f), myPicture.Y(70.0f)});
    myDisplayText.setFillColor(myLook.display.text);

    SetUpSignText(mySignText, myLook.display, myPicture);
}

void Calculator::BuildButtons()
{
    // Labels are measured as they are added, so myFont must be loaded by now. Running this again
    // would append a second set of buttons.
    for (const ButtonPlace& place : kKeypadPlaces) {
        AppendButton(myKeypadButtons, place, myLook.keypad, myFont, myPicture);
    }
    for (const ButtonPlace& place : kOperatorPlaces) {
        AppendButton(myOperatorButtons, place, myLook.operators, myFont, myPicture);
    }
    for (const ButtonPlace& place : kCommandPlaces) {
        AppendButton(myCommandButtons, place, myLook.commands, myFont, myPicture);
    }
}

std::optional<int> ButtonAt(int x, int y, const PictureInWindow& scale)
{
    // The first rectangle that holds the point wins. At the normal scale (110, 150) still hits
    // "7", while (111, 150) falls in the gap before "8" and gives nothing.
    for (std::span<const ButtonPlace> group : kButtonGroups) {
        for (const ButtonPlace& place : group) {
            if (place.area.Contains(x, y, scale)) {
                return place.code;
            }
        }
    }
    return std::nullopt;
}

void AnchorText(sf::Text& text, float fx, float fy)
{
    // Local bounds leave out the text's position, so it can be anchored before or after it is
    // placed. Bounds starting at 2 and 17 wide give 2 + 8.5 = 10.5 at fx 0.5, rounded to 11.
    const sf::FloatRect bounds = text.getLocalBounds();
    const sf::Vector2f position = Sfml::Position(bounds), size = Sfml::Size(bounds);
    text.setOrigin({std::round(position.x + size.x * fx), std::round(position.y + size.y * fy)});
}
