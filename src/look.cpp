/*
 * States the two colour schemes as plain values, built afresh on each call, so a caller may change
 * its copy.
 */
#include "look.h"

namespace {

const sf::Color kBlack(0, 0, 0);
const sf::Color kWhite(255, 255, 255);

} // namespace

Look DesignedLook()
{
    // Each part lists fill, outline, text and outline width, in that order. The first three are
    // all colours, so swapping two still compiles.
    return {
        .name = "designed",
        .background = sf::Color(50, 50, 250),
        .display = {kWhite, kBlack, kBlack, 3},
        .keypad = {sf::Color(100, 100, 100), kBlack, kWhite, 2},
        .operators = {sf::Color(200, 150, 0), kBlack, kWhite, 2},
        .commands = {sf::Color(255, 50, 0), kBlack, kWhite, 2},
    };
}

Look HighContrastLook()
{
    // Serves as both outline and text of the operators, on black.
    const sf::Color yellow(255, 255, 0);
    const sf::Color cyan(0, 255, 255);
    return {
        .name = "high contrast",
        .background = kBlack,
        .display = {kBlack, kWhite, kWhite, 3},
        .keypad = {kBlack, kWhite, kWhite, 3},
        .operators = {kBlack, yellow, yellow, 3},
        // The commands stand apart by their light fill as well as their hue.
        .commands = {cyan, kWhite, kBlack, 3},
    };
}
