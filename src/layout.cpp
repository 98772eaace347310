#include "layout.h"

#include "calculator.h"

#include <cmath>

namespace {

void AppendButton(std::vector<Button>& group, const ButtonPlace& place, sf::Color fill,
                  const sf::Font& font)
{
    group.emplace_back();
    Button& button = group.back();

    button.Shape.setPosition(static_cast<float>(place.left), static_cast<float>(place.top));
    button.Shape.setSize(
        sf::Vector2f(static_cast<float>(place.width), static_cast<float>(place.height)));
    button.Shape.setFillColor(fill);
    button.Shape.setOutlineThickness(2);
    button.Shape.setOutlineColor(sf::Color(0, 0, 0, 255));

    button.Label.setFont(font);
    button.Label.setString(place.label);
    button.Label.setCharacterSize(30);
    AnchorText(button.Label, 0.5f, 0.5f);
    button.Label.setPosition(place.left + place.width * 0.5f, place.top + place.height * 0.5f);
}

void AppendRectangle(sf::VertexArray& batch, sf::FloatRect rect, sf::Color colour,
                     sf::FloatRect texture = {})
{
    const float right = rect.left + rect.width, bottom = rect.top + rect.height;
    const float textureRight = texture.left + texture.width;
    const float textureBottom = texture.top + texture.height;
    const sf::Vertex topLeft({rect.left, rect.top}, colour, {texture.left, texture.top});
    const sf::Vertex topRight({right, rect.top}, colour, {textureRight, texture.top});
    const sf::Vertex bottomLeft({rect.left, bottom}, colour, {texture.left, textureBottom});
    const sf::Vertex bottomRight({right, bottom}, colour, {textureRight, textureBottom});
    for (const sf::Vertex& vertex :
         {topLeft, topRight, bottomLeft, bottomLeft, topRight, bottomRight}) {
        batch.append(vertex);
    }
}

// The shape's fill, then its outline: four bands just outside the fill.
void AppendShape(sf::VertexArray& batch, const sf::RectangleShape& shape)
{
    const sf::FloatRect fill(shape.getPosition(), shape.getSize());
    const float t = shape.getOutlineThickness();
    const float right = fill.left + fill.width, bottom = fill.top + fill.height;
    AppendRectangle(batch, fill, shape.getFillColor());
    const sf::Color outline = shape.getOutlineColor();
    AppendRectangle(batch, {fill.left - t, fill.top - t, fill.width + 2 * t, t}, outline);
    AppendRectangle(batch, {fill.left - t, bottom, fill.width + 2 * t, t}, outline);
    AppendRectangle(batch, {fill.left - t, fill.top, t, fill.height}, outline);
    AppendRectangle(batch, {right, fill.top, t, fill.height}, outline);
}

// The quads the text itself would draw: each glyph's box around its pen
// position, one pixel of padding all round, as the library lays them out.
// Labels are only ever moved, never scaled or turned, so offsets from the
// pen's window position are window offsets too.
void AppendText(sf::VertexArray& batch, const sf::Text& text)
{
    const sf::Font& font = *text.getFont();
    const unsigned int size = text.getCharacterSize();
    const sf::String& string = text.getString();
    for (std::size_t i = 0; i < string.getSize(); ++i) {
        const sf::Glyph& glyph = font.getGlyph(string[i], size, false);
        const sf::Vector2f pen =
            text.findCharacterPos(i) + sf::Vector2f(0, static_cast<float>(size));
        const sf::FloatRect bounds = glyph.bounds;
        const sf::FloatRect texture(glyph.textureRect);
        AppendRectangle(
            batch,
            {pen.x + bounds.left - 1, pen.y + bounds.top - 1, bounds.width + 2, bounds.height + 2},
            text.getFillColor(),
            {texture.left - 1, texture.top - 1, texture.width + 2, texture.height + 2});
    }
}

// One key or strip of the icon, in a 64 x 64 grid that scales to any size.
struct IconRect {
    int left;
    int top;
    int width;
    int height;
    sf::Color fill;
};

// Fills the rectangle with a one-pixel black border, scaled from the grid.
void PaintIconRect(sf::Image& icon, const IconRect& rect)
{
    const unsigned int size = icon.getSize().x;
    const auto scaled = [size](int grid) {
        return static_cast<unsigned int>(std::lround(grid * static_cast<double>(size) / 64));
    };
    const unsigned int left = scaled(rect.left), top = scaled(rect.top);
    const unsigned int right = scaled(rect.left + rect.width);
    const unsigned int bottom = scaled(rect.top + rect.height);
    for (unsigned int y = top; y < bottom; ++y) {
        for (unsigned int x = left; x < right; ++x) {
            const bool border = x == left || y == top || x + 1 == right || y + 1 == bottom;
            icon.setPixel(x, y, border ? sf::Color(0, 0, 0, 255) : rect.fill);
        }
    }
}

} // namespace

void Calculator::SetUpDisplayPanel()
{
    myDisplayBox.setPosition(50, 50);
    myDisplayBox.setSize(sf::Vector2f(420, 50));
    myDisplayBox.setFillColor(sf::Color(255, 255, 255, 255));
    myDisplayBox.setOutlineThickness(3);
    myDisplayBox.setOutlineColor(sf::Color(0, 0, 0, 255));

    // The number's origin follows its string, so the frame loop sets it.
    myDisplayText.setFont(myFont);
    myDisplayText.setCharacterSize(40);
    myDisplayText.setPosition(445, 70);
    myDisplayText.setFillColor(sf::Color(0, 0, 0, 255));

    // Anchored once on "+": "-" and the blank sign reuse the same origin.
    mySignText.setFont(myFont);
    mySignText.setString("+");
    mySignText.setCharacterSize(40);
    AnchorText(mySignText, 0.0f, 0.5f);
    mySignText.setPosition(70, 70);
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

void Calculator::BatchStaticScene()
{
    for (const auto* group : {&myKeypadButtons, &myOperatorButtons, &myCommandButtons}) {
        for (const Button& button : *group) {
            AppendShape(myStaticShapes, button.Shape);
            AppendText(myStaticLabels, button.Label);
        }
    }
    AppendShape(myStaticShapes, myDisplayBox);
    // Every label has the same character size, so one glyph page serves all.
    myLabelTexture = &myFont.getTexture(30);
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
    text.setOrigin(std::round(bounds.left + bounds.width * fx),
                   std::round(bounds.top + bounds.height * fy));
}

sf::Image DrawIcon(unsigned int size)
{
    const sf::Color grey(100, 100, 100, 255), amber(200, 150, 0, 255), red(255, 50, 0, 255);
    sf::Image icon;
    icon.create(size, size, sf::Color(50, 50, 250, 255));
    PaintIconRect(icon, {6, 6, 52, 9, sf::Color(255, 255, 255, 255)});
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 3; ++column) {
            PaintIconRect(icon, {6 + 11 * column, 19 + 11 * row, 8, 8, grey});
        }
        PaintIconRect(icon, {39, 19 + 11 * row, 8, 8, amber});
    }
    PaintIconRect(icon, {50, 19, 8, 19, red});
    PaintIconRect(icon, {50, 41, 8, 19, red});
    return icon;
}
