#pragma once

// The few SFML operations whose form differs between the 2.5/2.6 and the 3.x
// interfaces, each given one form here. Everything else the program uses is
// written the same way on every release; only sfml_adapter.cpp knows which
// release it was built against.

#include <SFML/Graphics/Font.hpp>
#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/Rect.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/Text.hpp>
#include <SFML/Window/Keyboard.hpp>

#include <cstddef>
#include <optional>
#include <string>

namespace Sfml {

bool LoadFontFromMemory(sf::Font& font, const void* data, std::size_t size);

// SFML 3 texts cannot exist without a font, so every text is made with one.
sf::Text MakeText(const sf::Font& font, const std::string& string = "",
                  unsigned int characterSize = 30);

// The font a text was made with.
const sf::Font& FontOf(const sf::Text& text);

// Opens a window with a title bar and a close button: no resizing, never
// full screen. A window manager may still give it another size, which the
// window's events report.
void OpenFixedWindow(sf::RenderWindow& window, unsigned int width, unsigned int height,
                     unsigned int bitsPerPixel, const std::string& title,
                     const sf::ContextSettings& settings);

// The window's handle on the windowing system, 0 when it has none.
sf::WindowHandle NativeHandle(const sf::Window& window);

void SetIcon(sf::Window& window, const sf::Image& icon);

// The viewport, as a share of the size SFML keeps for the window (the last
// size event's, whoever sent it), that puts a view on the window's real
// pixels from their top-left corner: SFML counts OpenGL's rows up from the
// kept size's bottom, and rounds the viewport's edges its release's way.
sf::FloatRect ViewportOverWindow(sf::Vector2u kept, sf::Vector2u real);

// A rectangle's corner and size, whatever the release calls its members.
sf::Vector2f Position(const sf::FloatRect& rect);
sf::Vector2i Position(const sf::IntRect& rect);
sf::Vector2f Size(const sf::FloatRect& rect);
sf::Vector2i Size(const sf::IntRect& rect);

sf::Image MakeImage(unsigned int width, unsigned int height, sf::Color fill = sf::Color::Black);
sf::Color PixelAt(const sf::Image& image, unsigned int x, unsigned int y);
void SetPixel(sf::Image& image, unsigned int x, unsigned int y, sf::Color colour);

// The input the frame loop listens to, in one form for every release.
struct InputEvent {
    enum class Kind {
        Closed,
        KeyPressed,
        MouseButtonPressed,
        FocusGained,
        FocusLost,
        Resized,
        Other
    };
    Kind kind = Kind::Other;
    sf::Keyboard::Key key = sf::Keyboard::Key::Unknown; // for KeyPressed
    int x = 0;                                          // for MouseButtonPressed
    int y = 0;
    unsigned int width = 0; // for Resized: the window's new size
    unsigned int height = 0;
};

// Reads a window's events in arrival order. A key of the main keyboard's
// number row is reported as that row's digit key on every keyboard layout:
// SFML names a key by a symbol it types, so on French and Belgian AZERTY the
// keys of 4 and 6 would come as Apostrophe and Hyphen and type nothing. A
// key the key table ignores that types a digit, '.' or ',' is reported as
// the key of that digit or of the point (AZERTY's '.' is Shift with the key
// SFML names Semicolon); the keypad's digits are not.
class EventReader {
public:
    // Whether the key table gives a key a job of its own.
    using KeyFilter = bool (*)(sf::Keyboard::Key);

    EventReader(sf::Window& window, KeyFilter isListenedTo);

    // The oldest pending event, if any is queued.
    std::optional<InputEvent> Poll();

private:
    bool TextMayStandForPress(sf::Keyboard::Key key) const;

    sf::Window& myWindow;
    KeyFilter myIsListenedTo;
    // What a press types arrives in a text event of its own right after it;
    // this says whether the last press was of a key the key table ignores,
    // which that text may stand in for (once).
    bool myLastPressIgnored = false;
};

// Whether key events carry the key's position on the keyboard, so that the
// number row types its digits without Shift on every layout. Without it
// (SFML 2.5), AZERTY's number row types digits with Shift only.
bool NumberRowKnownByPosition();

} // namespace Sfml
