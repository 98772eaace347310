#include "reference_display.h"

#include "embedded_font.h"

#include <SFML/Graphics/Font.hpp>
#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Graphics/Text.hpp>

#include <cmath>
#include <stdexcept>
#include <thread>

namespace {

const sf::Font& Font()
{
    static const sf::Font font = [] {
        sf::Font loaded;
        if (!loaded.loadFromMemory(kEmbeddedFont, kEmbeddedFontSize)) {
            throw std::runtime_error("cannot load the embedded font");
        }
        return loaded;
    }();
    return font;
}

sf::Text BlackText(const std::string& string)
{
    sf::Text text(string, Font(), 40);
    text.setFillColor(sf::Color::Black);
    return text;
}

} // namespace

sf::Image ReferenceDisplayStrip(const std::string& sign, const std::string& number)
{
    sf::RenderTexture target;
    if (!target.create(520, 520)) {
        throw std::runtime_error("cannot create an off-screen render target");
    }
    target.clear(sf::Color(50, 50, 250));

    sf::RectangleShape box(sf::Vector2f(420, 50));
    box.setPosition(50, 50);
    box.setOutlineThickness(3);
    box.setOutlineColor(sf::Color::Black);
    target.draw(box);

    sf::Text signText = BlackText("+");
    const sf::FloatRect plus = signText.getLocalBounds();
    signText.setOrigin(std::round(plus.left), std::round(plus.top + plus.height / 2));
    signText.setString(sign);
    signText.setPosition(70, 70);
    target.draw(signText);

    sf::Text numberText = BlackText(number);
    const sf::FloatRect bounds = numberText.getLocalBounds();
    numberText.setOrigin(std::round(bounds.left + bounds.width),
                         std::round(bounds.top + bounds.height / 2));
    numberText.setPosition(445, 70);
    target.draw(numberText);

    target.display();
    return DisplayStripOf(target.getTexture().copyToImage());
}

bool WaitForDisplayStrip(X11Driver& x, XWindow window, const sf::Image& reference)
{
    using namespace std::chrono_literals;
    for (auto waited = 0ms; waited < 3s; waited += 20ms) {
        if (SameImage(DisplayStripOf(x.Capture(window)), reference)) {
            return true;
        }
        std::this_thread::sleep_for(20ms);
    }
    return false;
}

sf::Image DisplayStripOf(const sf::Image& window)
{
    sf::Image strip;
    strip.create(static_cast<unsigned>(kDisplayStrip.width),
                 static_cast<unsigned>(kDisplayStrip.height));
    strip.copy(window, 0, 0, kDisplayStrip);
    return strip;
}

std::size_t DifferingPixels(const sf::Image& a, const sf::Image& b)
{
    std::size_t differing = 0;
    for (unsigned int y = 0; y < a.getSize().y; ++y) {
        for (unsigned int x = 0; x < a.getSize().x; ++x) {
            differing += a.getPixel(x, y) != b.getPixel(x, y);
        }
    }
    return differing;
}

bool SameImage(const sf::Image& a, const sf::Image& b)
{
    return a.getSize() == b.getSize() && DifferingPixels(a, b) == 0;
}
