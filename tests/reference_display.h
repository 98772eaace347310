#pragma once

#include "x11_driver.h"

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/Rect.hpp>

#include <chrono>
#include <cstddef>
#include <string>

// The part of the window that shows the display: the white box with its
// outline, the sign and the number.
const sf::IntRect kDisplayStrip({44, 44}, {432, 62});

// How the display strip must look with this sign and number, rendered
// off-screen with the program's font by the display's own rules: the sign's
// glyphs start at x = 70 (anchored on "+"), the number's end at x = 445, both
// centred on y = 70. Written apart from the program's drawing code.
sf::Image ReferenceDisplayStrip(const std::string& sign, const std::string& number);

// Polls the window until its display strip equals the reference: a running
// program shows a press a frame or two later, an emulated one later still.
bool WaitForDisplayStrip(X11Driver& x, XWindow window, const sf::Image& reference,
                         std::chrono::milliseconds timeout = std::chrono::seconds(3));

// The display strip cut out of a capture of the whole window.
sf::Image DisplayStripOf(const sf::Image& window);

// How many pixels differ between two images of the same size.
std::size_t DifferingPixels(const sf::Image& a, const sf::Image& b);

bool SameImage(const sf::Image& a, const sf::Image& b);
