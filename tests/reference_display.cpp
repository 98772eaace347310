#include "reference_display.h"

#include "embedded_font.h"
#include "sfml_adapter.h"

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
        if (!Sfml::LoadFontFromMemory(loaded, kEmbeddedFont, kEmbeddedFontSize)) {
            throw std::runtime_error("cannot load the embedded font");
        }
        return loaded;
    }();
    return font;
}

sf::Text BlackText(const std::string& string)
{
    sf::Text text = Sfml::MakeText(Font(), string, 40);
    text.setFillColor(sf::Color::Black);
    return text;
}

} // namespace

sf::Image ReferenceDisplayStrip(const std::string& sign, const std::string& number)
{
    sf::RenderTexture target;
    if (!Sfml::ResizeRenderTexture(target, 520, 520)) {
        throw std::runtime_error("cannot create an off-screen render target");
    }
    target.clear(sf::Color(50, 50, 250));

    sf::RectangleShape box({420, 50});
    box.setPosition({50, 50});
    box.setOutlineThickness(3);
    box.setOutlineColor(sf::Color::Black);
    target.draw(box);

    sf::Text signText = BlackText("+");
    const sf::FloatRect plus = signText.getLocalBounds();
    const sf::Vector2f plusCorner = Sfml::Position(plus), plusSize = Sfml::Size(plus);
    signText.setOrigin({std::round(plusCorner.x), std::round(plusCorner.y + plusSize.y / 2)});
    signText.setString(sign);
    signText.setPosition({70, 70});
    target.draw(signText);

    sf::Text numberText = BlackText(number);
    const sf::FloatRect bounds = numberText.getLocalBounds();
    const sf::Vector2f corner = Sfml::Position(bounds), size = Sfml::Size(bounds);
    numberText.setOrigin({std::round(corner.x + size.x), std::round(corner.y + size.y / 2)});
    numberText.setPosition({445, 70});
    target.draw(numberText);

    target.display();
    return DisplayStripOf(target.getTexture().copyToImage());
}

bool WaitForDisplayStrip(X11Driver& x, XWindow window, const sf::Image& reference,
                         std::chrono::milliseconds timeout)
{
    using namespace std::chrono_literals;
    for (auto waited = 0ms; waited < timeout; waited += 20ms) {
        if (SameImage(DisplayStripOf(x.Capture(window)), reference)) {
            return true;
        }
        std::this_thread::sleep_for(20ms);
    }
    return false;
}

sf::Image DisplayStripOf(const sf::Image& window)
{
    const sf::Vector2i size = Sfml::Size(kDisplayStrip);
    sf::Image strip =
        Sfml::MakeImage(static_cast<unsigned int>(size.x), static_cast<unsigned int>(size.y));
    Sfml::CopyImage(strip, window, 0, 0, kDisplayStrip);
    return strip;
}

std::size_t DifferingPixels(const sf::Image& a, const sf::Image& b)
{
    std::size_t differing = 0;
    for (unsigned int y = 0; y < a.getSize().y; ++y) {
        for (unsigned int x = 0; x < a.getSize().x; ++x) {
            differing += Sfml::PixelAt(a, x, y) != Sfml::PixelAt(b, x, y);
        }
    }
    return differing;
}

bool SameImage(const sf::Image& a, const sf::Image& b)
{
    return a.getSize() == b.getSize() && DifferingPixels(a, b) == 0;
}
