/*
 * Gives the program one set of functions over SFML 2 and SFML 3, with the bodies chosen by the
 * preprocessor from the release's version. Most only bridge a changed name or signature;
 * EventReader::Poll does more, turning SFML's events into InputEvent values. It remembers between
 * calls whether the last event was a key press the program ignores, so that the text typed by that
 * press can stand in for a listened-to key. A change to one version's Poll has to be made in the
 * other's too.
 */
#include "sfml_adapter.h"

#include <SFML/Config.hpp>
#include <SFML/Window/Event.hpp>

#include <cstdint>
#include <utility>

namespace Sfml {

namespace {

using Key = sf::Keyboard::Key;

// The digit keys, like the keypad's, are consecutive in every release.
Key DigitKey(int digit)
{
    // The digit must be 0 to 9; a larger one would name some other key.
    return static_cast<Key>(static_cast<int>(Key::Num0) + digit);
}

bool IsKeypadDigit(Key key)
{
    // Leans on the keypad digits being consecutive. Key::Unknown is negative and so falls outside
    // the range.
    return static_cast<int>(Key::Numpad0) <= static_cast<int>(key) &&
           static_cast<int>(key) <= static_cast<int>(Key::Numpad9);
}

// The key whose job a press's text stands for, where the key table ignores
// the key SFML named for the press: SFML names a key by a symbol it types,
// so on AZERTY Shift with the key of 4 types 4 though the key is named
// Apostrophe, and Shift with the key named Semicolon types the point.
std::optional<Key> KeyForText(std::uint32_t text)
{
    // The text is a Unicode code point: '4' - '0' is 4, which gives Num4.
    if (text >= '0' && text <= '9') {
        return DigitKey(static_cast<int>(text - '0'));
    }
    // Either character gives Period, since ButtonForKey sends the point for Period and Comma
    // alike.
    if (text == '.' || text == ',') {
        return Key::Period;
    }
    return std::nullopt;
}

#if SFML_VERSION_MAJOR >= 3 || SFML_VERSION_MINOR >= 6

// These releases put a scancode in the key event, which ByPosition needs.
constexpr bool kKeyEventsCarryScancodes = true;

// A number-row key's digit key, found by its position (scancodes 1 to 9,
// then 0); any other key as SFML named it.
Key ByPosition(Key key, sf::Keyboard::Scancode scancode)
{
    // Scan::Num1 gives 0, then (0 + 1) % 10 = 1; the key of 0 comes last and gives 9, then 10 % 10
    // = 0. An unknown scancode is negative here, so the key keeps its name.
    const int fromOne = static_cast<int>(scancode) - static_cast<int>(sf::Keyboard::Scan::Num1);
    if (fromOne < 0 || fromOne > 9) {
        return key;
    }
    return DigitKey((fromOne + 1) % 10);
}

#else

// Without scancodes a number-row key is known by SFML's name for it alone, or by the text it
// types.
constexpr bool kKeyEventsCarryScancodes = false;

#endif

#if SFML_VERSION_MAJOR >= 3
// SFML 3 rounds an edge to the nearest pixel: an edge on one is kept.
constexpr float kBelowZeroNudge = 0.0f;
#else
// SFML 2 rounds an edge by adding a half and truncating, which puts one
// below zero a pixel too high: a half less puts it back.
constexpr float kBelowZeroNudge = 0.5f;
#endif

} // namespace

// The viewport, as fractions of the size SFML keeps for the window, that makes drawing cover the
// window's real size when the two differ.
sf::FloatRect ViewportOverWindow(sf::Vector2u kept, sf::Vector2u real)
{
    // A kept side of zero would be divided by below, so the ordinary full viewport is returned
    // instead.
    if (kept.x == 0 || kept.y == 0) {
        return sf::FloatRect({0.0f, 0.0f}, {1.0f, 1.0f});
    }
    const auto keptWidth = static_cast<float>(kept.x), keptHeight = static_cast<float>(kept.y);
    const auto width = static_cast<float>(real.x), height = static_cast<float>(real.y);
    // OpenGL counts from the bottom edge and SFML from the top, so the top is shifted by the
    // difference in height to put the viewport's bottom at OpenGL's zero. Kept 520 and real 400
    // give top 120. Real 600 gives -80, or -80.5 on SFML 2, which adds a half and truncates to
    // -80.
    const float top = keptHeight - height - (keptHeight < height ? kBelowZeroNudge : 0.0f);
    return sf::FloatRect({0.0f, top / keptHeight}, {width / keptWidth, height / keptHeight});
}

// The window is polled through a reference and must outlive the reader. The filter says which keys
// act by themselves.
EventReader::EventReader(sf::Window& window, KeyFilter isListenedTo)
    : myWindow(window),
      myIsListenedTo(isListenedTo)
{
}

// Keypad digits type digits with NumLock on, yet must do nothing.
bool EventReader::TextMayStandForPress(Key key) const
{
    // A key that is listened to has acted on its press already; taking its text as well would make
    // one press count twice.
    return !myIsListenedTo(key) && !IsKeypadDigit(key);
}

bool NumberRowKnownByPosition()
{
    return kKeyEventsCarryScancodes;
}

#if SFML_VERSION_MAJOR >= 3

// SFML reads the font's data as glyphs are needed and does not copy it, so the memory must stay
// valid as long as the font is used. The same holds for the SFML 2 version.
bool LoadFontFromMemory(sf::Font& font, const void* data, std::size_t size)
{
    return font.openFromMemory(data, size);
}

sf::Text MakeText(const sf::Font& font, const std::string& string, unsigned int characterSize)
{
    // The text refers to the font, so the font must stay alive and in place while the text is
    // used.
    return sf::Text(font, string, characterSize);
}

void OpenFixedWindow(sf::RenderWindow& window, unsigned int width, unsigned int height,
                     unsigned int bitsPerPixel, const std::string& title,
                     const sf::ContextSettings& settings)
{
    // Style::Close gives a title bar with a close button but no resizable border, which keeps the
    // size fixed for the user.
    window.create(sf::VideoMode({width, height}, bitsPerPixel), title, sf::Style::Close,
                  sf::State::Windowed, settings);
}

sf::WindowHandle NativeHandle(const sf::Window& window)
{
    return window.getNativeHandle();
}

void SetIcon(sf::Window& window, const sf::Image& icon)
{
    window.setIcon(icon.getSize(), icon.getPixelsPtr());
}

sf::Vector2f Position(const sf::FloatRect& rect)
{
    return rect.position;
}

sf::Vector2i Position(const sf::IntRect& rect)
{
    return rect.position;
}

const sf::Font& FontOf(const sf::Text& text)
{
    return text.getFont();
}

sf::Vector2f Size(const sf::FloatRect& rect)
{
    return rect.size;
}

sf::Vector2i Size(const sf::IntRect& rect)
{
    return rect.size;
}

sf::Image MakeImage(unsigned int width, unsigned int height, sf::Color fill)
{
    return sf::Image({width, height}, fill);
}

sf::Color PixelAt(const sf::Image& image, unsigned int x, unsigned int y)
{
    return image.getPixel({x, y});
}

void SetPixel(sf::Image& image, unsigned int x, unsigned int y, sf::Color colour)
{
    image.setPixel({x, y}, colour);
}

std::optional<InputEvent> EventReader::Poll()
{
    // Does not wait: with no event pending it returns nothing, which ends a caller's polling loop.
    const std::optional<sf::Event> event = myWindow.pollEvent();
    if (!event) {
        return std::nullopt;
    }
    // A press's text event comes right after it, or not at all.
    const bool lastPressIgnored = std::exchange(myLastPressIgnored, false);
    // An event of a kind not handled below still returns this value as it was made, so the caller
    // does not take it for an empty queue.
    InputEvent input;
    if (event->is<sf::Event::Closed>()) {
        input.kind = InputEvent::Kind::Closed;
    } else if (event->is<sf::Event::FocusGained>()) {
        input.kind = InputEvent::Kind::FocusGained;
    } else if (event->is<sf::Event::FocusLost>()) {
        input.kind = InputEvent::Kind::FocusLost;
    } else if (const auto* key = event->getIf<sf::Event::KeyPressed>()) {
        input.kind = InputEvent::Kind::KeyPressed;
        // The position is applied before the filter is asked, so a number-row key that SFML names
        // by its symbol already counts as its digit.
        input.key = ByPosition(key->code, key->scancode);
        myLastPressIgnored = TextMayStandForPress(input.key);
    } else if (const auto* text = event->getIf<sf::Event::TextEntered>()) {
        // Text becomes a key press only straight after an ignored press. If that press typed "."
        // the caller gets Key::Period; text after any other event has no effect.
        if (const std::optional<Key> typed = KeyForText(text->unicode); typed && lastPressIgnored) {
            input.kind = InputEvent::Kind::KeyPressed;
            input.key = *typed;
        }
    } else if (const auto* click = event->getIf<sf::Event::MouseButtonPressed>()) {
        input.kind = InputEvent::Kind::MouseButtonPressed;
        input.x = click->position.x;
        input.y = click->position.y;
    } else if (const auto* resized = event->getIf<sf::Event::Resized>()) {
        input.kind = InputEvent::Kind::Resized;
        input.width = resized->size.x;
        input.height = resized->size.y;
    }
    return input;
}

#else

bool LoadFontFromMemory(sf::Font& font, const void* data, std::size_t size)
{
    return font.loadFromMemory(data, size);
}

sf::Text MakeText(const sf::Font& font, const std::string& string, unsigned int characterSize)
{
    return sf::Text(string, font, characterSize);
}

void OpenFixedWindow(sf::RenderWindow& window, unsigned int width, unsigned int height,
                     unsigned int bitsPerPixel, const std::string& title,
                     const sf::ContextSettings& settings)
{
    window.create(sf::VideoMode(width, height, bitsPerPixel), title, sf::Style::Close, settings);
}

sf::WindowHandle NativeHandle(const sf::Window& window)
{
    return window.getSystemHandle();
}

void SetIcon(sf::Window& window, const sf::Image& icon)
{
    window.setIcon(icon.getSize().x, icon.getSize().y, icon.getPixelsPtr());
}

sf::Vector2f Position(const sf::FloatRect& rect)
{
    return {rect.left, rect.top};
}

sf::Vector2i Position(const sf::IntRect& rect)
{
    return {rect.left, rect.top};
}

const sf::Font& FontOf(const sf::Text& text)
{
    // SFML 2 returns a pointer, null for a text without a font, so the text must have been given
    // one, as MakeText does.
    return *text.getFont();
}

sf::Vector2f Size(const sf::FloatRect& rect)
{
    return {rect.width, rect.height};
}

sf::Vector2i Size(const sf::IntRect& rect)
{
    return {rect.width, rect.height};
}

sf::Image MakeImage(unsigned int width, unsigned int height, sf::Color fill)
{
    // SFML 2 makes a filled image in two steps: an empty one, then its size and colour.
    sf::Image image;
    image.create(width, height, fill);
    return image;
}

sf::Color PixelAt(const sf::Image& image, unsigned int x, unsigned int y)
{
    return image.getPixel(x, y);
}

void SetPixel(sf::Image& image, unsigned int x, unsigned int y, sf::Color colour)
{
    image.setPixel(x, y, colour);
}

#if SFML_VERSION_MINOR >= 6

Key PressedKey(const sf::Event::KeyEvent& key)
{
    // Used by Poll below, so that its switch need not know whether key events have scancodes.
    return ByPosition(key.code, key.scancode);
}

#else

Key PressedKey(const sf::Event::KeyEvent& key)
{
    return key.code;
}

#endif

std::optional<InputEvent> EventReader::Poll()
{
    sf::Event event;
    // SFML 2 fills in the event it is passed, and its contents count only when the call returns
    // true.
    if (!myWindow.pollEvent(event)) {
        return std::nullopt;
    }
    // A press's text event comes right after it, or not at all.
    const bool lastPressIgnored = std::exchange(myLastPressIgnored, false);
    InputEvent input;
    // The type says which member of the event's union is valid, so each case reads just its own.
    switch (event.type) {
    case sf::Event::Closed:
        input.kind = InputEvent::Kind::Closed;
        break;
    case sf::Event::GainedFocus:
        input.kind = InputEvent::Kind::FocusGained;
        break;
    case sf::Event::LostFocus:
        input.kind = InputEvent::Kind::FocusLost;
        break;
    case sf::Event::KeyPressed:
        input.kind = InputEvent::Kind::KeyPressed;
        input.key = PressedKey(event.key);
        // Set after the exchange above has cleared the mark of the previous press, so it lasts
        // exactly until the next event.
        myLastPressIgnored = TextMayStandForPress(input.key);
        break;
    case sf::Event::TextEntered:
        // The mark is needed as well as a matching character: a "7" typed by a listened-to key has
        // been reported as its press already.
        if (const std::optional<Key> typed = KeyForText(event.text.unicode);
            typed && lastPressIgnored) {
            input.kind = InputEvent::Kind::KeyPressed;
            input.key = *typed;
        }
        break;
    case sf::Event::MouseButtonPressed:
        input.kind = InputEvent::Kind::MouseButtonPressed;
        input.x = event.mouseButton.x;
        input.y = event.mouseButton.y;
        break;
    case sf::Event::Resized:
        input.kind = InputEvent::Kind::Resized;
        input.width = event.size.width;
        input.height = event.size.height;
        break;
    // Key releases, mouse moves and the like end here, and have cleared the mark too.
    default:
        break;
    }
    return input;
}

#endif

} // namespace Sfml
