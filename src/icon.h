#pragma once

#include <SFML/Graphics/Image.hpp>

// The program's icon at size x size pixels, drawn by code in the calculator's
// own look: the blue field, the white display strip, and the grey, amber and
// red keys. The window uses it, and the build turns it into the icon file
// that desktop menus show.
sf::Image DrawIcon(unsigned int size);
