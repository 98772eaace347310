#include "calculator.h"

#include "sfml_adapter.h"

namespace {

// Two triangles covering the rectangle.
void AppendRectangle(sf::VertexArray& batch, sf::Vector2f position, sf::Vector2f size,
                     sf::Color colour)
{
    const float left = position.x, top = position.y;
    const float right = left + size.x, bottom = top + size.y;
    for (const sf::Vector2f corner :
         {sf::Vector2f{left, top}, sf::Vector2f{right, top}, sf::Vector2f{left, bottom},
          sf::Vector2f{left, bottom}, sf::Vector2f{right, top}, sf::Vector2f{right, bottom}}) {
        batch.append(sf::Vertex{corner, colour});
    }
}

// The shape's fill, then its outline: four bands just outside the fill, the
// pixels a rectangle's outline covers.
void AppendShape(sf::VertexArray& batch, const sf::RectangleShape& shape)
{
    const sf::Vector2f position = shape.getPosition(), size = shape.getSize();
    const float t = shape.getOutlineThickness();
    const float left = position.x, top = position.y;
    const float right = left + size.x, bottom = top + size.y;
    const sf::Color outline = shape.getOutlineColor();
    AppendRectangle(batch, position, size, shape.getFillColor());
    AppendRectangle(batch, {left - t, top - t}, {size.x + 2 * t, t}, outline);
    AppendRectangle(batch, {left - t, bottom}, {size.x + 2 * t, t}, outline);
    AppendRectangle(batch, {left - t, top}, {t, size.y}, outline);
    AppendRectangle(batch, {right, top}, {t, size.y}, outline);
}

} // namespace

void Calculator::BatchStaticShapes()
{
    for (const auto* group : {&myKeypadButtons, &myOperatorButtons, &myCommandButtons}) {
        for (const Button& button : *group) {
            AppendShape(myStaticShapes, button.Shape);
        }
    }
    AppendShape(myStaticShapes, myDisplayBox);
}
