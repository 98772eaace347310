#pragma once

#include <SFML/Window/Keyboard.hpp>

#include <optional>
#include <span>

// A key the calculator listens to, and the button code it sends.
struct KeyBinding {
    sf::Keyboard::Key key;
    int code;
    // How the README, the manual and the Windows README name the key: a
    // character is the symbol on the key, anything else its name.
    const char* name;
};

// Every key that does something, in the order the docs list them; every
// other key does nothing. The tests and the docs' key lists are made from
// this table.
std::span<const KeyBinding> KeyBindings();

// The button code a key sends, if the key is one the calculator listens to.
std::optional<int> ButtonForKey(sf::Keyboard::Key key);
