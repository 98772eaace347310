/*
 * Ties SFML's key codes to X11 keysyms through one constant table, and sorts keys by how a test
 * may use them. Listing all keys and looking up one keysym both read that table, so a row added
 * there reaches both. The three yes-or-no questions don't consult it: one is a fixed list, one
 * searches the program's own key bindings, and one compares positions in SFML's enumeration.
 * Nothing here changes state, so calls may come in any order.
 */
#include "key_symbols.h"

#include "keys.h"
#include "sfml_test_adapter.h"

#include <X11/keysym.h>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace {

using Key = sf::Keyboard::Key;

// As SFML's X11 backend reads them, without F13 to F15, which a PC keyboard
// does not have; a keypad digit's key is found by its
// NumLock keysym and, NumLock off, reports the keypad key all the same.
constexpr KeySymbol kKeySymbols[] = {
    {Key::A, XK_a},
    {Key::B, XK_b},
    {Key::C, XK_c},
    {Key::D, XK_d},
    {Key::E, XK_e},
    {Key::F, XK_f},
    {Key::G, XK_g},
    {Key::H, XK_h},
    {Key::I, XK_i},
    {Key::J, XK_j},
    {Key::K, XK_k},
    {Key::L, XK_l},
    {Key::M, XK_m},
    {Key::N, XK_n},
    {Key::O, XK_o},
    {Key::P, XK_p},
    {Key::Q, XK_q},
    {Key::R, XK_r},
    {Key::S, XK_s},
    {Key::T, XK_t},
    {Key::U, XK_u},
    {Key::V, XK_v},
    {Key::W, XK_w},
    {Key::X, XK_x},
    {Key::Y, XK_y},
    {Key::Z, XK_z},
    {Key::Num0, XK_0},
    {Key::Num1, XK_1},
    {Key::Num2, XK_2},
    {Key::Num3, XK_3},
    {Key::Num4, XK_4},
    {Key::Num5, XK_5},
    {Key::Num6, XK_6},
    {Key::Num7, XK_7},
    {Key::Num8, XK_8},
    {Key::Num9, XK_9},
    {Key::Escape, XK_Escape},
    {Key::LControl, XK_Control_L},
    {Key::LShift, XK_Shift_L},
    {Key::LAlt, XK_Alt_L},
    {Key::LSystem, XK_Super_L},
    {Key::RControl, XK_Control_R},
    {Key::RShift, XK_Shift_R},
    {Key::RAlt, XK_Alt_R},
    {Key::RSystem, XK_Super_R},
    {Key::Menu, XK_Menu},
    {Key::LBracket, XK_bracketleft},
    {Key::RBracket, XK_bracketright},
    {Key::Semicolon, XK_semicolon},
    {Key::Comma, XK_comma},
    {Key::Period, XK_period},
    {SfmlTest::kApostropheKey, XK_apostrophe},
    {Key::Slash, XK_slash},
    {Key::Backslash, XK_backslash},
    {SfmlTest::kGraveKey, XK_grave},
    {Key::Equal, XK_equal},
    {Key::Hyphen, XK_minus},
    {Key::Space, XK_space},
    {Key::Enter, XK_Return},
    {Key::Backspace, XK_BackSpace},
    {Key::Tab, XK_Tab},
    {Key::PageUp, XK_Prior},
    {Key::PageDown, XK_Next},
    {Key::End, XK_End},
    {Key::Home, XK_Home},
    {Key::Insert, XK_Insert},
    {Key::Delete, XK_Delete},
    {Key::Add, XK_KP_Add},
    {Key::Subtract, XK_KP_Subtract},
    {Key::Multiply, XK_KP_Multiply},
    {Key::Divide, XK_KP_Divide},
    {Key::Left, XK_Left},
    {Key::Right, XK_Right},
    {Key::Up, XK_Up},
    {Key::Down, XK_Down},
    {Key::Numpad0, XK_KP_0},
    {Key::Numpad1, XK_KP_1},
    {Key::Numpad2, XK_KP_2},
    {Key::Numpad3, XK_KP_3},
    {Key::Numpad4, XK_KP_4},
    {Key::Numpad5, XK_KP_5},
    {Key::Numpad6, XK_KP_6},
    {Key::Numpad7, XK_KP_7},
    {Key::Numpad8, XK_KP_8},
    {Key::Numpad9, XK_KP_9},
    {Key::F1, XK_F1},
    {Key::F2, XK_F2},
    {Key::F3, XK_F3},
    {Key::F4, XK_F4},
    {Key::F5, XK_F5},
    {Key::F6, XK_F6},
    {Key::F7, XK_F7},
    {Key::F8, XK_F8},
    {Key::F9, XK_F9},
    {Key::F10, XK_F10},
    {Key::F11, XK_F11},
    {Key::F12, XK_F12},
    {Key::Pause, XK_Pause},
};

} // namespace

// The span views a constant array of static storage, so it stays valid for the whole run; rows
// come in table order, from A to Pause.
std::span<const KeySymbol> EveryKey()
{
    return kKeySymbols;
}

// A linear search in which the first row with the key wins, so a second row for the same key would
// never be reached.
unsigned long KeysymOf(sf::Keyboard::Key key)
{
    const auto* row = std::find_if(std::begin(kKeySymbols), std::end(kKeySymbols),
                                   [key](const KeySymbol& symbol) { return symbol.key == key; });
    if (row == std::end(kKeySymbols)) {
        // Throwing makes a key without a row fail loudly instead of yielding a made-up keysym: F13
        // ends here, and so does Key::Unknown, reported as -1.
        throw std::invalid_argument("no keysym for SFML key " +
                                    std::to_string(static_cast<int>(key)));
    }
    return row->keysym;
}

// Lists the modifiers on both sides, Menu and F10; any other value, Key::Unknown included, gives
// false.
bool DesktopMayTakeTap(sf::Keyboard::Key key)
{
    switch (key) {
    case Key::LControl:
    case Key::LShift:
    case Key::LAlt:
    case Key::LSystem:
    case Key::RControl:
    case Key::RShift:
    case Key::RAlt:
    case Key::RSystem:
    case Key::Menu:
    case Key::F10:
        return true;
    default:
        return false;
    }
}

// Searches the program's bindings, not the keysym table above, and looks only at the key, whatever
// code it sends.
bool InKeyTable(sf::Keyboard::Key key)
{
    return std::any_of(KeyBindings().begin(), KeyBindings().end(),
                       [key](const KeyBinding& binding) { return binding.key == key; });
}

// True for two inclusive ranges of the enumeration, so letters, digits and the symbols from
// LBracket to Hyphen give false. Key::Unknown, being -1, lies below both ranges. The answer
// depends on SFML's numbering: a reordered enumeration would change it without a compile error.
bool SameOnEveryLayout(sf::Keyboard::Key key)
{
    const auto index = static_cast<int>(key);
    const auto from = [index](Key first, Key last) {
        return index >= static_cast<int>(first) && index <= static_cast<int>(last);
    };
    // SFML's own order: the modifiers, then the named keys after the
    // symbols, then the keypad's, arrows and function keys.
    return from(Key::Escape, Key::Menu) || from(Key::Space, Key::Pause);
}
