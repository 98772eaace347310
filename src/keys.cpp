/*
 * Finds the button code for a pressed key by scanning one constant table, and hands the same table
 * out whole to callers that list the keys. Adding or removing a key is a change of one row.
 */
#include "keys.h"

#include "button.h"

#include <algorithm>

namespace {

using Key = sf::Keyboard::Key;

// Several keys may share a code, as the four sign keys do, but a key belongs in one row: the
// search stops at its first match. A digit's code is its own value.
constexpr KeyBinding kKeyBindings[] = {
    {Key::Num0, 0, "0"},
    {Key::Num1, 1, "1"},
    {Key::Num2, 2, "2"},
    {Key::Num3, 3, "3"},
    {Key::Num4, 4, "4"},
    {Key::Num5, 5, "5"},
    {Key::Num6, 6, "6"},
    {Key::Num7, 7, "7"},
    {Key::Num8, 8, "8"},
    {Key::Num9, 9, "9"},
    {Key::Comma, ButtonCode::Point, ","},
    {Key::Period, ButtonCode::Point, "."},
    {Key::Add, ButtonCode::Add, "numeric keypad +"},
    {Key::Subtract, ButtonCode::Subtract, "numeric keypad -"},
    {Key::Multiply, ButtonCode::Multiply, "numeric keypad *"},
    {Key::Divide, ButtonCode::Divide, "numeric keypad /"},
    {Key::Equal, ButtonCode::Equals, "="},
    {Key::Enter, ButtonCode::Equals, "Return"},
    {Key::PageUp, ButtonCode::ToggleSign, "Page Up"},
    {Key::PageDown, ButtonCode::ToggleSign, "Page Down"},
    {Key::Home, ButtonCode::ToggleSign, "Home"},
    {Key::End, ButtonCode::ToggleSign, "End"},
};

} // namespace

std::span<const KeyBinding> KeyBindings()
{
    // The view points into static storage, so it stays valid however long a caller keeps it.
    return kKeyBindings;
}

std::optional<int> ButtonForKey(sf::Keyboard::Key key)
{
    const auto* binding = std::find_if(std::begin(kKeyBindings), std::end(kKeyBindings),
                                       [key](const KeyBinding& row) { return row.key == key; });
    if (binding == std::end(kKeyBindings)) {
        return std::nullopt;
    }
    return binding->code;
}
