#include "icon.h"

#include "look.h"
#include "sfml_adapter.h"

#include <cmath>
#include <cstdio>
#include <sstream>

namespace {

// One key or strip of the icon, in a 64 x 64 grid that scales to any size.
struct IconRect {
    int left;
    int top;
    int width;
    int height;
    const Look::Part& part;
};

constexpr int kGrid = 64;

// The window in miniature, in its designed colours: the display strip, the
// keypad's and the operators' keys row by row, and the two command keys.
template <typename Paint> void ForEachIconRect(const Look& look, Paint paint)
{
    paint(IconRect{6, 6, 52, 9, look.display});
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 3; ++column) {
            paint(IconRect{6 + 11 * column, 19 + 11 * row, 8, 8, look.keypad});
        }
        paint(IconRect{39, 19 + 11 * row, 8, 8, look.operators});
    }
    paint(IconRect{50, 19, 8, 19, look.commands});
    paint(IconRect{50, 41, 8, 19, look.commands});
}

// Fills the rectangle in the part's colour with a one-pixel border in its
// outline's, scaled from the grid.
void PaintIconRect(sf::Image& icon, const IconRect& rect)
{
    const unsigned int size = icon.getSize().x;
    const auto scaled = [size](int grid) {
        return static_cast<unsigned int>(std::lround(grid * static_cast<double>(size) / kGrid));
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

std::string Hex(const sf::Color& colour)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", colour.r, colour.g, colour.b);
    return text;
}

} // namespace

sf::Image DrawIcon(unsigned int size)
{
    const Look look = DesignedLook();
    sf::Image icon = Sfml::MakeImage(size, size, look.background);
    ForEachIconRect(look, [&icon](const IconRect& rect) { PaintIconRect(icon, rect); });
    return icon;
}

std::string IconSvg()
{
    const Look look = DesignedLook();
    std::ostringstream svg;
    svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<!-- Orvinta's icon: the calculator in miniature. Generated at build time by\n"
        << "     the code that draws the window's icon; do not edit. -->\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << kGrid << "\" height=\"" << kGrid
        << "\" viewBox=\"0 0 " << kGrid << ' ' << kGrid << "\">\n"
        << "  <rect x=\"0\" y=\"0\" width=\"" << kGrid << "\" height=\"" << kGrid << "\" fill=\""
        << Hex(look.background) << "\"/>\n";
    // A one-unit stroke centred half a unit inside the rectangle's edge
    // covers the same border pixels as the drawn icon.
    ForEachIconRect(look, [&svg](const IconRect& rect) {
        svg << "  <rect x=\"" << rect.left + 0.5 << "\" y=\"" << rect.top + 0.5 << "\" width=\""
            << rect.width - 1 << "\" height=\"" << rect.height - 1 << "\" fill=\""
            << Hex(rect.part.fill) << "\" stroke=\"" << Hex(rect.part.outline)
            << "\" stroke-width=\"1\"/>\n";
    });
    svg << "</svg>\n";
    return svg.str();
}
