#pragma once

#include <SFML/Graphics/Color.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>

// WCAG 2's relative luminance, from linearised sRGB.
inline double Luminance(sf::Color colour)
{
    const auto linear = [](std::uint8_t channel) {
        const double c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.r) + 0.7152 * linear(colour.g) + 0.0722 * linear(colour.b);
}

// WCAG 2's contrast ratio of two colours, 1 to 21.
inline double ContrastRatio(sf::Color a, sf::Color b)
{
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
