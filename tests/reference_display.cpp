/*
 * Draws off-screen the picture the calculator should show, and compares captures of the real
 * window with it. ReferenceWindow paints background, buttons, display box, sign and number, with
 * layout coordinates turned into device pixels by At; the strip and other-size references are cut
 * from or pasted around that picture. The three waiting functions hand a comparison to
 * WaitForCapture, which captures until it holds or time runs out. A strip matches only if
 * reference and capture are cut at the same scale.
 */
#include "reference_display.h"

#include "embedded_font.h"
#include "layout.h"
#include "sfml_adapter.h"
#include "sfml_test_adapter.h"

#include <SFML/Graphics/Font.hpp>
#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Graphics/Text.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

// A Part lists fill, outline and text colours, then the outline's width in layout units. The
// groups stand in the order DrawButtons pairs them with the button places.
const ReferencePalette kDesignedPalette{
    sf::Color(50, 50, 250),
    {sf::Color(255, 255, 255), sf::Color(0, 0, 0), sf::Color(0, 0, 0), 3},
    {
        {sf::Color(100, 100, 100), sf::Color(0, 0, 0), sf::Color(255, 255, 255), 2},
        {sf::Color(200, 150, 0), sf::Color(0, 0, 0), sf::Color(255, 255, 255), 2},
        {sf::Color(255, 50, 0), sf::Color(0, 0, 0), sf::Color(255, 255, 255), 2},
    },
};

// Outlines are 3 wide on the buttons too, where the designed palette has 2.
const ReferencePalette kHighContrastPalette{
    sf::Color(0, 0, 0),
    {sf::Color(0, 0, 0), sf::Color(255, 255, 255), sf::Color(255, 255, 255), 3},
    {
        {sf::Color(0, 0, 0), sf::Color(255, 255, 255), sf::Color(255, 255, 255), 3},
        {sf::Color(0, 0, 0), sf::Color(255, 255, 0), sf::Color(255, 255, 0), 3},
        {sf::Color(0, 255, 255), sf::Color(255, 255, 255), sf::Color(0, 0, 0), 3},
    },
};

namespace {

// The font is loaded on first use and kept to the program's end, because an sf::Text refers to its
// font rather than owning a copy. If loading throws, the next call tries again.
const sf::Font& Font()
{
    static const sf::Font font = [] {
        sf::Font loaded;
        if (!Sfml::LoadFontFromMemory(loaded, kEmbeddedFont, kEmbeddedFontSize)) {
            throw std::runtime_error("cannot load the embedded font");
        }
        return loaded;
    }();
    return font;
}

// A layout coordinate in device pixels at the scale; half way rounds up,
// whichever way the scale's last binary digit leans.
float At(float layout, double scale)
{
    // 50 at scale 1.25 is 62.5 and becomes 63; the small addend lifts a product that fell just
    // short of the half.
    return static_cast<float>(std::round(layout * scale + 1e-9));
}

// The character size is rounded as coordinates are: 30 at scale 1.25 gives 38 pixels.
sf::Text TextOfSize(const std::string& string, unsigned int layoutSize, double scale,
                    sf::Color colour)
{
    sf::Text text =
        Sfml::MakeText(Font(), string, static_cast<unsigned int>(At(layoutSize, scale)));
    text.setFillColor(colour);
    return text;
}

void DrawRectangle(sf::RenderTarget& target, double scale, float left, float top, float width,
                   float height, const ReferencePalette::Part& colours)
{
    // The size is the distance between rounded edges, not the rounded size, so that both edges
    // land where the layout puts them. From 50 to 100 at scale 1.25 is 63 to 125, thus 62 pixels,
    // where rounding the length would give 63 and overshoot. The outline lies outside this
    // rectangle, since its thickness is positive.
    sf::RectangleShape rectangle(
        {At(left + width, scale) - At(left, scale), At(top + height, scale) - At(top, scale)});
    rectangle.setPosition({At(left, scale), At(top, scale)});
    rectangle.setFillColor(colours.fill);
    rectangle.setOutlineThickness(At(colours.outlineWidth, scale));
    rectangle.setOutlineColor(colours.outline);
    target.draw(rectangle);
}

void DrawButtons(sf::RenderTarget& target, double scale, const ReferencePalette& palette)
{
    const std::pair<std::span<const ButtonPlace>, ReferencePalette::Part> groups[] = {
        {kKeypadPlaces, palette.groups[0]},
        {kOperatorPlaces, palette.groups[1]},
        {kCommandPlaces, palette.groups[2]},
    };
    for (const auto& [places, colours] : groups) {
        for (const ButtonPlace& place : places) {
            const PanelPlace& area = place.area;
            const auto left = static_cast<float>(area.left), top = static_cast<float>(area.top);
            const auto width = static_cast<float>(area.width);
            const auto height = static_cast<float>(area.height);
            DrawRectangle(target, scale, left, top, width, height, colours);
            sf::Text label = TextOfSize(place.label, 30, scale, colours.text);
            const sf::FloatRect bounds = label.getLocalBounds();
            const sf::Vector2f corner = Sfml::Position(bounds), size = Sfml::Size(bounds);
            // Local bounds need not start at zero, so their corner counts towards the centre. Both
            // origin and position are whole pixels, which keeps the glyphs from being drawn
            // between pixels and blurred.
            label.setOrigin({std::round(corner.x + size.x / 2), std::round(corner.y + size.y / 2)});
            label.setPosition({At(left + width / 2, scale), At(top + height / 2, scale)});
            target.draw(label);
        }
    }
}

// Captures the window every 20 ms until a capture is as expected.
template <typename Expected>
bool WaitForCapture(X11Driver& x, XWindow window, std::chrono::milliseconds timeout,
                    Expected isExpected)
{
    using namespace std::chrono_literals;
    // Only the sleeps count towards the timeout, so slow captures lengthen the wait. Three seconds
    // allow up to 150 captures; a zero timeout allows none.
    for (auto waited = 0ms; waited < timeout; waited += 20ms) {
        if (isExpected(x.Capture(window))) {
            return true;
        }
        std::this_thread::sleep_for(20ms);
    }
    return false;
}

} // namespace

sf::Image ReferenceWindow(const std::string& sign, const std::string& number, double scale,
                          const ReferencePalette& palette)
{
    const auto side = static_cast<unsigned int>(At(520, scale));
    sf::RenderTexture target;
    if (!SfmlTest::ResizeRenderTexture(target, side, side)) {
        throw std::runtime_error("cannot create an off-screen render target");
    }
    target.clear(palette.background);
    DrawButtons(target, scale, palette);
    DrawRectangle(target, scale, 50, 50, 420, 50, palette.display);

    // The origin is measured on "+" and kept when the string changes, so a "-", whose bounds are
    // lower and flatter, stays at its natural height instead of being centred by its own bounds.
    sf::Text signText = TextOfSize("+", 40, scale, palette.display.text);
    const sf::FloatRect plus = signText.getLocalBounds();
    const sf::Vector2f plusCorner = Sfml::Position(plus), plusSize = Sfml::Size(plus);
    signText.setOrigin({std::round(plusCorner.x), std::round(plusCorner.y + plusSize.y / 2)});
    signText.setString(sign);
    signText.setPosition({At(70, scale), At(70, scale)});
    target.draw(signText);

    sf::Text numberText = TextOfSize(number, 40, scale, palette.display.text);
    const sf::FloatRect bounds = numberText.getLocalBounds();
    const sf::Vector2f corner = Sfml::Position(bounds), size = Sfml::Size(bounds);
    // The origin is the right end of the glyphs, so a longer number grows to the left from x =
    // 445.
    numberText.setOrigin({std::round(corner.x + size.x), std::round(corner.y + size.y / 2)});
    numberText.setPosition({At(445, scale), At(70, scale)});
    target.draw(numberText);

    // The texture holds the finished drawing only after display(), so the copy must follow it.
    target.display();
    return target.getTexture().copyToImage();
}

sf::Image ReferenceWindowOfSize(unsigned int width, unsigned int height, const std::string& sign,
                                const std::string& number, double scale)
{
    const sf::Image square = ReferenceWindow(sign, number, scale);
    const sf::Vector2u side = square.getSize();
    sf::Image window = Sfml::MakeImage(width, height, kDesignedPalette.background);
    // The window must be at least as large as the square in both directions, since these
    // differences are unsigned. For 900 x 600 at scale 1 the square goes to (190, 40).
    SfmlTest::CopyImage(window, square, (width - side.x) / 2, (height - side.y) / 2,
                        sf::IntRect({0, 0}, {static_cast<int>(side.x), static_cast<int>(side.y)}));
    return window;
}

sf::Image ReferenceDisplayStrip(const std::string& sign, const std::string& number, double scale)
{
    return DisplayStripOf(ReferenceWindow(sign, number, scale), scale);
}

bool WaitForDisplayStrip(X11Driver& x, XWindow window, const sf::Image& reference,
                         std::chrono::milliseconds timeout, double scale)
{
    return WaitForCapture(x, window, timeout, [&](const sf::Image& shown) {
        return SameImage(DisplayStripOf(shown, scale), reference);
    });
}

bool WaitForWindowImage(X11Driver& x, XWindow window, const sf::Image& reference,
                        std::chrono::milliseconds timeout)
{
    return WaitForCapture(x, window, timeout,
                          [&](const sf::Image& shown) { return SameImage(shown, reference); });
}

bool WaitForWindowNear(X11Driver& x, XWindow window, const sf::Image& reference, int channelBits,
                       std::chrono::milliseconds timeout)
{
    // The tolerance is in 8-bit units: 5 bits give 510 / 31 = 16, 6 bits give 8, 8 bits give 0 and
    // 10 bits give 1. channelBits must be at least 1, or the divisor is zero.
    const int step = channelBits < 8 ? 2 * 255 / ((1 << channelBits) - 1) : channelBits > 8;
    const auto near = [step](std::uint8_t a, std::uint8_t b) { return std::abs(a - b) <= step; };
    return WaitForCapture(x, window, timeout, [&](const sf::Image& shown) {
        // A window not yet at its final size counts as a mismatch, so polling goes on; it also
        // keeps the loops below within both images.
        if (shown.getSize() != reference.getSize()) {
            return false;
        }
        for (unsigned int y = 0; y < shown.getSize().y; ++y) {
            for (unsigned int x = 0; x < shown.getSize().x; ++x) {
                const sf::Color a = Sfml::PixelAt(shown, x, y), b = Sfml::PixelAt(reference, x, y);
                if (!near(a.r, b.r) || !near(a.g, b.g) || !near(a.b, b.b)) {
                    return false;
                }
            }
        }
        return true;
    });
}

std::string FarthestPixel(const sf::Image& a, const sf::Image& b)
{
    // Starting below zero records the first pixel even when the images are equal. Ties keep the
    // earliest pixel in row order, and without a common area the text stays empty.
    int farthest = -1;
    std::string where;
    for (unsigned int y = 0; y < a.getSize().y && y < b.getSize().y; ++y) {
        for (unsigned int x = 0; x < a.getSize().x && x < b.getSize().x; ++x) {
            const sf::Color p = Sfml::PixelAt(a, x, y), q = Sfml::PixelAt(b, x, y);
            const int difference =
                std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
            if (difference > farthest) {
                farthest = difference;
                where = "at (" + std::to_string(x) + ", " + std::to_string(y) +
                        "): " + std::to_string(p.r) + "," + std::to_string(p.g) + "," +
                        std::to_string(p.b) + " against " + std::to_string(q.r) + "," +
                        std::to_string(q.g) + "," + std::to_string(q.b);
            }
        }
    }
    return where;
}

// The display box with its outline of 3 spans (47, 47) to (473, 103), so the strip has 3 layout
// units to spare on each side. At scale 1.5 it is 648 x 93 at (66, 66).
sf::IntRect DisplayStripArea(double scale)
{
    const int left = static_cast<int>(At(44, scale)), top = static_cast<int>(At(44, scale));
    return sf::IntRect({left, top}, {static_cast<int>(At(476, scale)) - left,
                                     static_cast<int>(At(106, scale)) - top});
}

sf::Image DisplayStripOf(const sf::Image& window, double scale)
{
    const sf::IntRect area = DisplayStripArea(scale);
    const sf::Vector2i size = Sfml::Size(area);
    sf::Image strip =
        Sfml::MakeImage(static_cast<unsigned int>(size.x), static_cast<unsigned int>(size.y));
    SfmlTest::CopyImage(strip, window, 0, 0, area);
    return strip;
}

std::size_t DifferingPixels(const sf::Image& a, const sf::Image& b)
{
    std::size_t differing = 0;
    // The loops follow a's size, so b must be at least as large. Alpha counts as well, unlike in
    // WaitForWindowNear.
    for (unsigned int y = 0; y < a.getSize().y; ++y) {
        for (unsigned int x = 0; x < a.getSize().x; ++x) {
            differing += Sfml::PixelAt(a, x, y) != Sfml::PixelAt(b, x, y);
        }
    }
    return differing;
}

bool SameImage(const sf::Image& a, const sf::Image& b)
{
    // Sizes are compared first, and a mismatch stops DifferingPixels from being called at all.
    return a.getSize() == b.getSize() && DifferingPixels(a, b) == 0;
}
