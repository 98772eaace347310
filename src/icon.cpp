#include "icon.h"

#include "look.h"
#include "sfml_adapter.h"

#include <cmath>

namespace {

// One key or strip of the icon, in a 64 x 64 grid that scales to any size.
struct IconRect {
    int left;
    int top;
    int width;
    int height;
    const Look::Part& part;
};

// Fills the rectangle in the part's colour with a one-pixel border in its
// outline's, scaled from the grid.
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
            Sfml::SetPixel(icon, x, y, border ? rect.part.outline : rect.part.fill);
        }
    }
}

} // namespace

// The window in miniature, in its designed colours.
sf::Image DrawIcon(unsigned int size)
{
    const Look look = DesignedLook();
    sf::Image icon = Sfml::MakeImage(size, size, look.background);
    PaintIconRect(icon, {6, 6, 52, 9, look.display});
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 3; ++column) {
            PaintIconRect(icon, {6 + 11 * column, 19 + 11 * row, 8, 8, look.keypad});
        }
        PaintIconRect(icon, {39, 19 + 11 * row, 8, 8, look.operators});
    }
    PaintIconRect(icon, {50, 19, 8, 19, look.commands});
    PaintIconRect(icon, {50, 41, 8, 19, look.commands});
    return icon;
}
