#pragma once

#include <SFML/Window/Keyboard.hpp>

#include <span>

// A key as SFML names it, and the X keysym of the PC keyboard's key that
// SFML reports under that name: the tests press keys by keysym.
struct KeySymbol {
    sf::Keyboard::Key key;
    unsigned long keysym;
};

// Every key SFML names that a PC keyboard with the US layout has.
std::span<const KeySymbol> EveryKey();

// The keysym of the key SFML reports under this name; throws for a name
// that no key of the table has.
unsigned long KeysymOf(sf::Keyboard::Key key);

// Whether tapping the key is something a desktop may take for itself (a
// modifier, the menu keys): a test that types into a window leaves them out.
bool DesktopMayTakeTap(sf::Keyboard::Key key);

// Whether the program's key table lists the key.
bool InKeyTable(sf::Keyboard::Key key);

// Whether the key is in the same place, and named the same, in every
// keyboard layout: the numeric keypad's, the named keys, the modifiers.
bool SameOnEveryLayout(sf::Keyboard::Key key);
