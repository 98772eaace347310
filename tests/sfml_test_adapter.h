#pragma once

// The SFML operations only the tests use whose form differs between the
// 2.5/2.6 and the 3.x interfaces, each given one form here, as
// src/sfml_adapter.h does for the program's own.

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/Rect.hpp>
#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <SFML/Window/Keyboard.hpp>

namespace SfmlTest {

// The keys of ' and `, which SFML 2.6 renamed from Quote and Tilde.
#if SFML_VERSION_MAJOR >= 3 || SFML_VERSION_MINOR >= 6
inline constexpr sf::Keyboard::Key kApostropheKey = sf::Keyboard::Key::Apostrophe;
inline constexpr sf::Keyboard::Key kGraveKey = sf::Keyboard::Key::Grave;
#else
inline constexpr sf::Keyboard::Key kApostropheKey = sf::Keyboard::Key::Quote;
inline constexpr sf::Keyboard::Key kGraveKey = sf::Keyboard::Key::Tilde;
#endif

// Copies the source's rectangle into the target, its top-left corner at (x, y).
void CopyImage(sf::Image& target, const sf::Image& source, unsigned int x, unsigned int y,
               const sf::IntRect& sourceRect);

bool ResizeTexture(sf::Texture& texture, unsigned int width, unsigned int height);
bool ResizeRenderTexture(sf::RenderTexture& target, unsigned int width, unsigned int height);

} // namespace SfmlTest
