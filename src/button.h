#pragma once

#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/Text.hpp>

// The int that names a button. The values form deliberate ranges that the
// engine tests: digits 0 to 9, operations 240 to 243.
namespace ButtonCode {
constexpr int FirstDigit = 0;
constexpr int LastDigit = 9;
constexpr int ToggleSign = 10;
constexpr int Point = 11;
constexpr int Add = 240;
constexpr int Subtract = 241;
constexpr int Multiply = 242;
constexpr int Divide = 243;
constexpr int Equals = 244;
constexpr int Clear = 245;
// Only ever held as the pending operation; no input sends it.
constexpr int NoOperation = 255;
} // namespace ButtonCode

// A button is only a picture: which code a click sends is decided by the hit
// test, not by this record. The label is made with its font (see MakeText).
struct Button {
    sf::RectangleShape Shape;
    sf::Text Label;
};
