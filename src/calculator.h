#pragma once

#include "accessibility.h"
#include "button.h"
#include "desktop_look.h"
#include "held_library_messages.h"
#include "look.h"
#include "picture_in_window.h"
#include "platform.h"
#include "sfml_adapter.h"

#include <SFML/Graphics/Font.hpp>
#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/Text.hpp>
#include <SFML/Graphics/VertexArray.hpp>

#include <chrono>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

// The whole application: the window, everything drawn in it and the state of
// the calculation, all owned by value and living as long as the window.
class Calculator {
public:
    Calculator();
    Calculator(const Calculator&) = delete;
    Calculator& operator=(const Calculator&) = delete;

    // False when the font, the window or its OpenGL context could not be set up;
    // the user has already been told why.
    bool IsReady() const;

    // The frame loop: returns after the frame in which the window was closed.
    void Run();

    // The calculator engine: applies one button code. Codes that name no
    // button, and buttons the current state refuses, change nothing.
    void PressButton(int code);

private:
    friend struct CalculatorProbe;

    // The steps of setting up, in the order the constructor takes them. The
    // scale the desktop asks for: the first question to the desktop.
    void TakeDesktopScale();
    // These two say whether the window can be used, having told the user
    // why not.
    bool OpenWindow();
    bool MakeWindowDrawable();
    // What window managers read, and the desktop's scale followed.
    void IntroduceWindowToDesktop();
    // The look the desktop asks for, waiting a moment for its first answer.
    void TakeDesktopLook();
    // Setting up that the first frame does not need, a step a pass once it
    // has been presented, each after the pass's input, so that a key typed
    // meanwhile waits behind one step at most: the launch's end, the icon,
    // the screen-reader bridge. Returns the step the next pass takes (the
    // same one while it waits for work done in the background), none once
    // all are done.
    std::optional<int> FinishSettingUp(int step);
    void SetUpDisplayPanel();
    void BuildButtons();
    void BatchStaticPicture();
    void LayOut();
    // Lays everything out again, keeping what the display shows.
    void LayOutAgain();
    // What the window's events of one pass ask for.
    struct WindowInput {
        bool closed = false;
        // A press changed what the display may show.
        bool pressed = false;
        // The window's new size needs the picture laid out again.
        bool refitted = false;
    };
    // Drains the window's events: key presses and clicks go to the engine,
    // a new size to the picture (TakeWindowSize).
    WindowInput TakeWindowEvents(Sfml::EventReader& events);
    // The window's size now, whatever the window manager made it: the view
    // maps it pixel for pixel, and the picture fits in it. True when the
    // picture must be laid out again.
    bool TakeWindowSize(sf::Vector2u size);
    // The size a resize event told, where it is the window's; else the
    // window's own (any X client can send the window a size event of any
    // size).
    sf::Vector2u RealSize(sf::Vector2u told);
    // Asks for the window's new size when the desktop's scale has changed;
    // true when the picture must be laid out again.
    bool FollowScale();
    // Takes the desktop's new look, if it has changed; true when it has.
    bool FollowDesktopLook();
    void DrawFrame();
    // The display's contents as a screen reader is told them: the sign and
    // the number or message.
    std::string DisplayedText() const;
    long double EntryValue() const;
    void EmptyEntry();
    void StartEntry();

    // Set up in the constructor's body, in the order it gives.
    sf::Font myFont;
    bool myFontLoaded;
    // The scale the desktop asks for, within what the screen holds: the
    // window asks to be that many times the layout's size.
    double myAskedScale;
    // How the layout is drawn in the window as it is now: that scale where
    // the window manager gave the window the size it asked for, else the one
    // that fits the size it gave.
    PictureInWindow myPicture;
    sf::Vector2u myWindowSize;
    // The largest window drawn in, each way (LargestDrawnWindow, within the
    // largest texture the OpenGL driver makes), known once there is a
    // context; and whether the window is within it now. A larger window,
    // which only another program's request makes, is not drawn in until it
    // is smaller again: its buffers alone could take gigabytes.
    sf::Vector2u myLargestDrawn;
    bool myWindowDrawn = true;
    // When the desktop's scale or look was last taken.
    std::chrono::steady_clock::time_point myDesktopTaken;
    // Asked once the window object is made, so that its answer can come while
    // the window is opened.
    DesktopLook myDesktopLook;
    // The colours everything is drawn in: the design's, or the desktop's
    // high-contrast ones.
    Look myLook;
    // Made in this order, before the window object: SFML 2 sets up OpenGL as
    // soon as a window object is made.
    std::optional<HeldLibraryMessages> myLibraryMessages;
    std::optional<OpenGlSetUpWatch> myOpenGlSetUp;
    std::optional<sf::RenderWindow> myWindow;
    // Made once the window is open, and gone before it closes.
    std::optional<AccessibleWindow> myAccessibility;
    std::vector<Button> myKeypadButtons;
    std::vector<Button> myOperatorButtons;
    std::vector<Button> myCommandButtons;
    sf::RectangleShape myDisplayBox;
    sf::Text myDisplayText;
    sf::Text mySignText;
    // The buttons' rectangles and the display box, and the buttons' labels,
    // never change after set-up, so each is drawn from one vertex array
    // built from them (batching.h).
    sf::VertexArray myStaticShapes;
    sf::VertexArray myLabelGlyphs;
    long double myFirstOperand;
    long double mySecondOperand;
    bool myPointEntered;
    int myPendingOperation;
    unsigned int myCharCount;
    std::ostringstream myEntry;
    int mySign;
    bool myEnteringSecond;
    bool myResultShown;
};
