#pragma once

#include "button.h"
#include "look.h"
#include "picture_in_window.h"
#include "translation.h"

#include <SFML/Graphics/Text.hpp>

#include <array>
#include <optional>
#include <span>

// The window is a square this many pixels wide at the normal scale; every
// place below is in these coordinates.
constexpr int kWindowSide = 520;

// A rectangle in device pixels.
struct PixelRect {
    int left;
    int top;
    int width;
    int height;
};

// A rectangle of the layout, in its coordinates: the window at the normal
// scale, origin at the top-left corner.
struct PanelPlace {
    int left;
    int top;
    int width;
    int height;

    // Where it is drawn in the window: both corners are mapped, so its edges
    // fall where the hit test puts them.
    PixelRect InPixels(const PictureInWindow& scale) const
    {
        const int pixelLeft = scale.X(left), pixelTop = scale.Y(top);
        return {pixelLeft, pixelTop, scale.X(left + width) - pixelLeft,
                scale.Y(top + height) - pixelTop};
    }

    // Both edges count: a click on the outline's far side still hits. The
    // point is in the window's device pixels, the edges mapped as they are
    // for drawing.
    bool Contains(int x, int y, const PictureInWindow& scale = {}) const
    {
        return x >= scale.X(left) && x <= scale.X(left + width) && y >= scale.Y(top) &&
               y <= scale.Y(top + height);
    }
};

// One button's place on screen and the code a click on it sends. Both the
// drawn rectangles and the mouse hit test are read from the tables below, so
// what the user sees is exactly where a click lands.
struct ButtonPlace {
    const char* label;
    int code;
    PanelPlace area;
    // The name UI Automation clients find the button by, which scripts
    // rely on: fixed, whatever the button is called in any language.
    const char* automationId;
    // What a screen reader says for the button, in English, where its label
    // alone would be read as punctuation or not at all.
    const char* spokenName = nullptr;

    const char* SpokenName() const { return spokenName != nullptr ? spokenName : label; }
    // The same in the user's language.
    const char* SpokenNameTranslated() const
    {
        return spokenName != nullptr ? Translated(spokenName) : label;
    }
};

// The character sizes of the buttons' labels and of the display's sign and
// number.
constexpr unsigned int kLabelTextSize = 30;
constexpr unsigned int kDisplayTextSize = 40;

// The whole window.
constexpr PanelPlace kWindowPlace{0, 0, kWindowSide, kWindowSide};

// The display strip across the top.
constexpr PanelPlace kDisplayPlace{50, 50, 420, 50};

// A 3 x 4 grid of 60 x 60 keys, 30 pixels apart.
constexpr std::array<ButtonPlace, 12> kKeypadPlaces{{
    {"7", 7, {50, 150, 60, 60}, "button7"},
    {"8", 8, {140, 150, 60, 60}, "button8"},
    {"9", 9, {230, 150, 60, 60}, "button9"},
    {"4", 4, {50, 240, 60, 60}, "button4"},
    {"5", 5, {140, 240, 60, 60}, "button5"},
    {"6", 6, {230, 240, 60, 60}, "button6"},
    {"1", 1, {50, 330, 60, 60}, "button1"},
    {"2", 2, {140, 330, 60, 60}, "button2"},
    {"3", 3, {230, 330, 60, 60}, "button3"},
    {"+/-",
     ButtonCode::ToggleSign,
     {50, 420, 60, 60},
     "buttonChangesign",
     Translatable("Change sign")},
    {"0", 0, {140, 420, 60, 60}, "button0"},
    {".",
     ButtonCode::Point,
     {230, 420, 60, 60},
     "buttonDecimalpoint",
     Translatable("Decimal point")},
}};

constexpr std::array<ButtonPlace, 4> kOperatorPlaces{{
    {"+", ButtonCode::Add, {320, 150, 60, 60}, "buttonPlus", Translatable("Plus")},
    {"-", ButtonCode::Subtract, {320, 240, 60, 60}, "buttonMinus", Translatable("Minus")},
    {"x", ButtonCode::Multiply, {320, 330, 60, 60}, "buttonMultiply", Translatable("Multiply")},
    {"/", ButtonCode::Divide, {320, 420, 60, 60}, "buttonDivide", Translatable("Divide")},
}};

// Two tall keys, each spanning two rows.
constexpr std::array<ButtonPlace, 2> kCommandPlaces{{
    {"C", ButtonCode::Clear, {410, 150, 60, 150}, "buttonClear", Translatable("Clear")},
    {"=", ButtonCode::Equals, {410, 330, 60, 150}, "buttonEquals", Translatable("Equals")},
}};

constexpr std::array<std::span<const ButtonPlace>, 3> kButtonGroups{kKeypadPlaces, kOperatorPlaces,
                                                                    kCommandPlaces};

// The code of the button whose rectangle holds the window point (x, y), in
// device pixels, the layout drawn as this scale maps it, if any.
std::optional<int> ButtonAt(int x, int y, const PictureInWindow& scale = {});

// Sets up a button drawn in the look's colours at this scale: its
// rectangle, and its label centred on it.
void SetUpButton(Button& button, const ButtonPlace& place, const Look::Part& look,
                 const PictureInWindow& scale);

// Sets up the display's box, and its sign showing "+", in the look's
// colours at this scale.
void SetUpDisplayBox(sf::RectangleShape& box, const Look::Part& look, const PictureInWindow& scale);
void SetUpSignText(sf::Text& sign, const Look::Part& look, const PictureInWindow& scale);

// Sets the text's origin to the point at fractions (fx, fy) of its glyphs'
// bounding box, rounded to whole pixels so the glyphs stay sharp. SFML's text
// bounds do not start at the origin, so their left and top are included.
void AnchorText(sf::Text& text, float fx, float fy);
