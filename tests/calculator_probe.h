#pragma once

#include "calculator.h"
#include "key_sequence.h"
#include "layout.h"
#include "printers.h"
#include "sfml_adapter.h"
#include "sfml_test_adapter.h"

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/Texture.hpp>

#include <string>
#include <string_view>

// The tests' window into a Calculator: what the display shows, its drawables,
// and a frame rendered the way the frame loop renders it.
struct CalculatorProbe {
    // Presses written as button labels, e.g. "1 2 + 3 =".
    static void Press(Calculator& calculator, std::string_view presses)
    {
        for (const int code : CodesFor(presses)) {
            calculator.PressButton(code);
        }
    }

    static std::string Number(const Calculator& calculator) { return calculator.myEntry.str(); }

    static std::string Sign(const Calculator& calculator)
    {
        return calculator.mySignText.getString().toAnsiString();
    }

    static sf::WindowHandle WindowId(const Calculator& calculator)
    {
        return Sfml::NativeHandle(*calculator.myWindow);
    }

    static const std::vector<Button>& Keypad(const Calculator& c) { return c.myKeypadButtons; }
    static const std::vector<Button>& Operators(const Calculator& c) { return c.myOperatorButtons; }
    static const std::vector<Button>& Commands(const Calculator& c) { return c.myCommandButtons; }

    static const AccessibleWindow& Accessibility(const Calculator& calculator)
    {
        return *calculator.myAccessibility;
    }

    // What a pass of the frame loop does when the window's scale may have
    // changed: the new scale asked for, the window's events (its new size),
    // and one layout.
    static void FollowScale(Calculator& calculator)
    {
        Sfml::EventReader events(*calculator.myWindow, [](sf::Keyboard::Key) { return false; });
        bool refitted = calculator.FollowScale();
        refitted |= calculator.TakeWindowEvents(events).refitted;
        if (refitted) {
            calculator.LayOutAgain();
        }
    }

    // What the frame loop does when the desktop's contrast may have changed.
    static void FollowDesktopLook(Calculator& calculator)
    {
        if (calculator.FollowDesktopLook()) {
            calculator.LayOutAgain();
        }
    }

    static const Look& CurrentLook(const Calculator& calculator) { return calculator.myLook; }

    static sf::Vector2u WindowSize(const Calculator& calculator)
    {
        return calculator.myWindow->getSize();
    }

    // The frame as it would be presented, read back before it is shown.
    static sf::Image Frame(Calculator& calculator)
    {
        calculator.DrawFrame();
        return BackBuffer(calculator);
    }

    // The same state drawn the plain way: each drawable on its own, in order.
    static sf::Image FrameObjectByObject(Calculator& calculator)
    {
        sf::RenderWindow& window = *calculator.myWindow;
        window.clear(calculator.myLook.background);
        for (const auto* group : {&calculator.myKeypadButtons, &calculator.myOperatorButtons,
                                  &calculator.myCommandButtons}) {
            for (const Button& button : *group) {
                window.draw(button.Shape);
                window.draw(button.Label);
            }
        }
        window.draw(calculator.myDisplayBox);
        window.draw(calculator.mySignText);
        sf::Text number = calculator.myDisplayText;
        number.setString(calculator.myEntry.str());
        AnchorText(number, 1.0f, 0.5f);
        window.draw(number);
        return BackBuffer(calculator);
    }

private:
    static sf::Image BackBuffer(Calculator& calculator)
    {
        sf::Texture texture;
        const sf::Vector2u size = calculator.myWindow->getSize();
        if (!SfmlTest::ResizeTexture(texture, size.x, size.y)) {
            return {};
        }
        texture.update(*calculator.myWindow);
        return texture.copyToImage();
    }
};
