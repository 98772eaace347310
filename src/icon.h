#pragma once

#include <SFML/Graphics/Image.hpp>

#include <string>

// The program's icon at size x size pixels, drawn by code in the calculator's
// own designed look (look.h): its background, the display strip, and the
// keypad's, operators' and commands' keys. The window uses it, and the build
// turns it into the icon files that desktop menus show.
sf::Image DrawIcon(unsigned int size);

// The same icon as a scalable SVG image, from the same rectangles and
// colours.
std::string IconSvg();
