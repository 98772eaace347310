#pragma once

#include "printers.h"
#include "x11_driver.h"

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/Rect.hpp>

#include <chrono>
#include <cstddef>
#include <string>

// The colours and outline widths a reference is drawn in, stated here apart
// from the program's own, so that a wrong colour in the program shows.
struct ReferencePalette {
    struct Part {
        sf::Color fill;
        sf::Color outline;
        sf::Color text;
        float outlineWidth;
    };
    sf::Color background;
    Part display;
    // Keypad, operators, commands.
    Part groups[3];
};

// The design's colours.
extern const ReferencePalette kDesignedPalette;
// High contrast on Linux: black, with a white display edge and text, white
// digit keys, yellow operators and cyan command keys with black labels.
extern const ReferencePalette kHighContrastPalette;

// How the whole window must look with this sign and number on a desktop at
// this scale, rendered off-screen with the program's font by the layout's
// rules, written apart from the program's drawing code: every rectangle's
// corners and every text's position at the layout's coordinates times the
// scale, rounded to whole pixels; outlines and character sizes likewise; the
// buttons' labels centred on them, the sign's glyphs starting at x = 70
// (anchored on "+"), the number's ending at x = 445, both centred on y = 70.
sf::Image ReferenceWindow(const std::string& sign, const std::string& number, double scale = 1.0,
                          const ReferencePalette& palette = kDesignedPalette);

// The same picture in a window of another size, as a window manager may
// make it (FitToWindow's rule, stated apart): the square at this scale in
// the middle, the background around it.
sf::Image ReferenceWindowOfSize(unsigned int width, unsigned int height, const std::string& sign,
                                const std::string& number, double scale);

// The part of the window that shows the display (the white box with its
// outline, the sign and the number), as the reference renders it.
sf::Image ReferenceDisplayStrip(const std::string& sign, const std::string& number,
                                double scale = 1.0);

// Polls the window until its display strip equals the reference: a running
// program shows a press a frame or two later, an emulated one later still.
bool WaitForDisplayStrip(X11Driver& x, XWindow window, const sf::Image& reference,
                         std::chrono::milliseconds timeout = std::chrono::seconds(3),
                         double scale = 1.0);

// Polls the window until each of its pixels is the reference's as near as
// channels of this many bits hold it: exact at 8 bits; within two steps of
// a narrower channel, where a blended edge rounds once in the colour blended
// over and again in its own; within one of 8 bits for a wider one, whose
// blends round less than the reference's.
bool WaitForWindowNear(X11Driver& x, XWindow window, const sf::Image& reference, int channelBits,
                       std::chrono::milliseconds timeout);

// Where two images of one size differ most in a channel, and how: for a
// failure's message.
std::string FarthestPixel(const sf::Image& a, const sf::Image& b);

// Polls the window until all of it equals the reference.
bool WaitForWindowImage(X11Driver& x, XWindow window, const sf::Image& reference,
                        std::chrono::milliseconds timeout = std::chrono::seconds(3));

// Where the display strip is in the window at this scale: from (44, 44) to
// (476, 106) at the normal scale.
sf::IntRect DisplayStripArea(double scale = 1.0);

// The display strip cut out of a capture of the whole window at this scale.
sf::Image DisplayStripOf(const sf::Image& window, double scale = 1.0);

// How many pixels differ between two images of the same size.
std::size_t DifferingPixels(const sf::Image& a, const sf::Image& b);

bool SameImage(const sf::Image& a, const sf::Image& b);
