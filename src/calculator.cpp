#include "calculator.h"

#include "embedded_font.h"
#include "layout.h"

#include <SFML/System/Sleep.hpp>
#include <SFML/Window/Event.hpp>

#include <algorithm>
#include <iostream>
#include <string_view>

Calculator::Calculator()
    : myFontLoaded(myFont.loadFromMemory(kEmbeddedFont, kEmbeddedFontSize)),
      myStaticShapes(sf::Triangles),
      myStaticLabels(sf::Triangles),
      myLabelTexture(nullptr),
      myFirstOperand(0),
      mySecondOperand(0),
      myPointEntered(false),
      myPendingOperation(ButtonCode::NoOperation),
      myCharCount(0),
      myEntry(std::ios_base::out),
      mySign(1),
      myEnteringSecond(false),
      myResultShown(false)
{
    // A calculator that cannot show digits must not pretend to work.
    if (!myFontLoaded) {
        std::cerr << "orvinta: the built-in font could not be loaded\n";
        return;
    }
    myWindow.create(sf::VideoMode(520, 520, 32), "Orvinta", sf::Style::Close,
                    sf::ContextSettings(24, 8, 0));
    // Without a window the frame loop would never see a close event.
    if (!IsReady()) {
        std::cerr << "orvinta: the window could not be opened\n";
        return;
    }
    const sf::Image icon = DrawIcon(64);
    myWindow.setIcon(icon.getSize().x, icon.getSize().y, icon.getPixelsPtr());
    SetUpDisplayPanel();
    BuildButtons();
    BatchStaticScene();
}

bool Calculator::IsReady() const
{
    return myFontLoaded && myWindow.isOpen() && myWindow.getSystemHandle() != 0;
}

void Calculator::Run()
{
    bool running = true;
    while (running) {
        sf::Event event;
        while (myWindow.pollEvent(event)) {
            switch (event.type) {
            case sf::Event::Closed:
                // Keep draining: presses queued behind the close still count.
                running = false;
                break;
            case sf::Event::KeyPressed:
                if (const auto code = ButtonForKey(event.key.code)) {
                    PressButton(*code);
                }
                break;
            case sf::Event::MouseButtonPressed:
                if (const auto code = ButtonAt(event.mouseButton.x, event.mouseButton.y)) {
                    PressButton(*code);
                }
                break;
            default:
                break;
            }
        }
        DrawFrame();
        myWindow.display();
        sf::sleep(sf::seconds(0.0166f));
    }
}

namespace {

bool SameText(std::string_view text, const sf::String& shown)
{
    return text.size() == shown.getSize() &&
           std::equal(text.begin(), text.end(), shown.begin(),
                      [](char a, sf::Uint32 b) { return static_cast<unsigned char>(a) == b; });
}

} // namespace

void Calculator::DrawFrame()
{
    myWindow.clear(sf::Color(50, 50, 250, 255));
    // The same pixels as drawing each button's shape and label, then the
    // display box, in turn: nothing in one batch overlaps the other. The
    // shapes are opaque, so blending them would change nothing but the cost.
    myWindow.draw(myStaticShapes, sf::RenderStates(sf::BlendNone));
    myWindow.draw(myStaticLabels, sf::RenderStates(myLabelTexture));
    myWindow.draw(mySignText);
    // The number grows leftward: its right edge stays put whatever its
    // length. Its text is rebuilt only when the entry has changed.
    if (!SameText(myEntry.view(), myDisplayText.getString())) {
        myDisplayText.setString(std::string(myEntry.view()));
        AnchorText(myDisplayText, 1.0f, 0.5f);
    }
    myWindow.draw(myDisplayText);
}

std::optional<int> ButtonForKey(sf::Keyboard::Key key)
{
    switch (key) {
    case sf::Keyboard::Num0:
    case sf::Keyboard::Num1:
    case sf::Keyboard::Num2:
    case sf::Keyboard::Num3:
    case sf::Keyboard::Num4:
    case sf::Keyboard::Num5:
    case sf::Keyboard::Num6:
    case sf::Keyboard::Num7:
    case sf::Keyboard::Num8:
    case sf::Keyboard::Num9:
        return ButtonCode::FirstDigit + (key - sf::Keyboard::Num0);
    case sf::Keyboard::Comma:
    case sf::Keyboard::Period:
        return ButtonCode::Point;
    case sf::Keyboard::Equal:
    case sf::Keyboard::Enter:
        return ButtonCode::Equals;
    case sf::Keyboard::PageUp:
    case sf::Keyboard::PageDown:
    case sf::Keyboard::End:
    case sf::Keyboard::Home:
        return ButtonCode::ToggleSign;
    case sf::Keyboard::Add:
        return ButtonCode::Add;
    case sf::Keyboard::Subtract:
        return ButtonCode::Subtract;
    case sf::Keyboard::Multiply:
        return ButtonCode::Multiply;
    case sf::Keyboard::Divide:
        return ButtonCode::Divide;
    default:
        return std::nullopt;
    }
}
