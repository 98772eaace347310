#pragma once

#include "printers.h"

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/Rect.hpp>

#include <string>
#include <vector>

// The buttons as a user sees them in a capture of the window in the designed
// look, found by the three groups' fill colours alone, not from the layout:
// each is the smallest rectangle that holds one connected patch of a fill.
struct FoundButton {
    std::string label;
    sf::IntRect area;

    int CentreX() const;
    int CentreY() const;
};

// In the layout's order, each with the label the layout puts there: the
// keypad row by row, then the operators and the commands from the top. Fewer
// than eighteen where fewer are drawn.
std::vector<FoundButton> FindButtons(const sf::Image& capture);

// What is wrong with the buttons found, empty when nothing is: eighteen of
// them, every key square and of one size, the command keys as wide as a key,
// the columns and rows of the grid evenly spaced to within a pixel.
std::string GridProblems(const std::vector<FoundButton>& buttons);
