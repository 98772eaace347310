#include "icon.h"

#include "sfml_adapter.h"

#include <cmath>

namespace {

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
            Sfml::SetPixel(icon, x, y, border ? sf::Color(0, 0, 0, 255) : rect.fill);
        }
    }
}

} // namespace

sf::Image DrawIcon(unsigned int size)
{
    const sf::Color grey(100, 100, 100, 255), amber(200, 150, 0, 255), red(255, 50, 0, 255);
    sf::Image icon = Sfml::MakeImage(size, size, sf::Color(50, 50, 250, 255));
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
