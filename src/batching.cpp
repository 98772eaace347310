/*
 * Turns rectangles and texts into loose triangles at the end of a vertex array, so that many of
 * them go out in one draw call. Shapes and glyphs are kept in separate arrays because glyphs need
 * the font's texture and shapes have none. Everything here only appends: positions, colours and
 * strings are copied as they are at the call, so a later change to a button shows only after its
 * array is cleared and filled again.
 */
#include "batching.h"

#include "calculator.h"
#include "sfml_adapter.h"

namespace {

// Two triangles covering the rectangle.
void AppendRectangle(sf::VertexArray& batch, sf::Vector2f position, sf::Vector2f size,
                     sf::Color colour)
{
    const float left = position.x, top = position.y;
    const float right = left + size.x, bottom = top + size.y;
    // Separate triangles share no corners, so the diagonal's two ends are listed twice: six
    // vertices a rectangle, thirty for a shape with its outline.
    for (const sf::Vector2f corner :
         {sf::Vector2f{left, top}, sf::Vector2f{right, top}, sf::Vector2f{left, bottom},
          sf::Vector2f{left, bottom}, sf::Vector2f{right, top}, sf::Vector2f{right, bottom}}) {
        batch.append(sf::Vertex{corner, colour});
    }
}

} // namespace

// The outline is four bands just outside the fill, the pixels a rectangle's
// outline covers.
void AppendShape(sf::VertexArray& batch, const sf::RectangleShape& shape)
{
    const sf::Vector2f position = shape.getPosition(), size = shape.getSize();
    const float t = shape.getOutlineThickness();
    const float left = position.x, top = position.y;
    const float right = left + size.x, bottom = top + size.y;
    const sf::Color outline = shape.getOutlineColor();
    AppendRectangle(batch, position, size, shape.getFillColor());
    // The top and bottom bands take the corners, so the side bands are only as tall as the fill. A
    // 420 by 50 box at (50, 50) with thickness 3 gets a top band at (47, 47), 426 by 3, and a left
    // band at (47, 50), 3 by 50.
    AppendRectangle(batch, {left - t, top - t}, {size.x + 2 * t, t}, outline);
    AppendRectangle(batch, {left - t, bottom}, {size.x + 2 * t, t}, outline);
    AppendRectangle(batch, {left - t, top}, {t, size.y}, outline);
    AppendRectangle(batch, {right, top}, {t, size.y}, outline);
}

// SFML's own placement: the pen starts at (0, character size); kerning moves
// it before each glyph, and the glyph's advance after it; a space only
// advances. Each quad is the glyph's bounds and its texture rectangle, both
// widened by one pixel so that filtering never crops an edge.
void AppendGlyphs(sf::VertexArray& batch, const sf::Text& text)
{
    const sf::Font& font = Sfml::FontOf(text);
    const unsigned int size = text.getCharacterSize();
    const sf::Transform& transform = text.getTransform();
    const sf::Color colour = text.getFillColor();
    const sf::String string = text.getString();
    constexpr float padding = 1.0f;
    float x = 0.0f;
    const float y = static_cast<float>(size);
    char32_t previous = 0;
    for (std::size_t i = 0; i < string.getSize(); ++i) {
        const char32_t current = string[i];
        x += font.getKerning(previous, current, size);
        previous = current;
        const sf::Glyph& glyph = font.getGlyph(current, size, false);
        if (current == U' ') {
            x += glyph.advance;
            continue;
        }
        const sf::Vector2f corner = Sfml::Position(glyph.bounds);
        const sf::Vector2f extent = Sfml::Size(glyph.bounds);
        const float left = corner.x - padding, top = corner.y - padding;
        const float right = corner.x + extent.x + padding;
        const float bottom = corner.y + extent.y + padding;
        const sf::Vector2i texel = Sfml::Position(glyph.textureRect);
        const sf::Vector2i texels = Sfml::Size(glyph.textureRect);
        // Texture coordinates are in pixels and grow by the same padding as the quad, which keeps
        // one texel to one unit: a glyph 10 wide at texel 20 spans 19 to 31, on a quad 12 wide.
        const float u1 = static_cast<float>(texel.x) - padding;
        const float v1 = static_cast<float>(texel.y) - padding;
        const float u2 = static_cast<float>(texel.x + texels.x) + padding;
        const float v2 = static_cast<float>(texel.y + texels.y) + padding;
        const struct {
            float x, y, u, v;
        } corners[] = {{left, top, u1, v1},    {right, top, u2, v1}, {left, bottom, u1, v2},
                       {left, bottom, u1, v2}, {right, top, u2, v1}, {right, bottom, u2, v2}};
        for (const auto& at : corners) {
            // The transform is applied here because texts at different places share one draw call.
            batch.append(
                sf::Vertex{transform.transformPoint({x + at.x, y + at.y}), colour, {at.u, at.v}});
        }
        x += glyph.advance;
    }
}

// Needs the buttons and display box already set up, and both arrays empty, or the old picture
// would stay in them.
void Calculator::BatchStaticPicture()
{
    for (const auto* group : {&myKeypadButtons, &myOperatorButtons, &myCommandButtons}) {
        for (const Button& button : *group) {
            AppendShape(myStaticShapes, button.Shape);
            AppendGlyphs(myLabelGlyphs, button.Label);
        }
    }
    AppendShape(myStaticShapes, myDisplayBox);
}
