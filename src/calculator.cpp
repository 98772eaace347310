#include "calculator.h"

#include "embedded_font.h"
#include "icon.h"
#include "keys.h"
#include "layout.h"
#include "platform.h"
#include "sfml_adapter.h"
#include "translation.h"

#include <SFML/Graphics/Texture.hpp>
#include <SFML/System/Sleep.hpp>

#include <algorithm>
#include <chrono>
#include <string>
#include <string_view>
#include <utility>

namespace {

// How often at most the desktop's new scale and look are taken: seldom
// enough that a desktop flooding changes leaves most passes free for keys,
// often enough that a change made by hand shows at once.
constexpr auto kLeastBetweenDesktopChanges = std::chrono::milliseconds(200);

// Where the window was made but no OpenGL context came with it, without the
// X server refusing one (which the platform reports itself).
std::string WhyNoContext()
{
    return Translated("no OpenGL context could be made for the window; run Orvinta on a display "
                      "whose graphics driver offers OpenGL");
}

bool LoadEmbeddedFont(sf::Font& font)
{
    const bool loaded = Sfml::LoadFontFromMemory(font, kEmbeddedFont, kEmbeddedFontSize);
    MarkStartupStep("font");
    return loaded;
}

std::string DescribeLook(const Look& look)
{
    return "look: " + std::string(look.name);
}

// The side of the square window the desktop's scale asks for.
unsigned int AskedSide(double scale)
{
    return static_cast<unsigned int>(PictureInWindow{scale}.Pixels(kWindowSide));
}

std::string DescribeScale(double scale)
{
    const unsigned int side = AskedSide(scale);
    std::ostringstream line;
    line << "scale: " << scale << ", the window " << side << " x " << side << " pixels";
    return line.str();
}

std::string DescribeFit(const PictureInWindow& scale, sf::Vector2u size)
{
    std::ostringstream line;
    line << "window size: " << size.x << " x " << size.y << ", the picture at scale "
         << scale.factor << " from " << scale.left << ", " << scale.top;
    return line.str();
}

std::string DescribeUndrawnSize(sf::Vector2u size, sf::Vector2u largest)
{
    std::ostringstream line;
    line << "window size: " << size.x << " x " << size.y << ", larger than the " << largest.x
         << " x " << largest.y << " drawn in: nothing is drawn until it is smaller";
    return line.str();
}

} // namespace

Calculator::Calculator()
    : myFontLoaded(false),
      myAskedScale(1.0),
      myLook(DesignedLook()),
      myDisplayText(Sfml::MakeText(myFont)),
      mySignText(Sfml::MakeText(myFont)),
      myStaticShapes(sf::PrimitiveType::Triangles),
      myLabelGlyphs(sf::PrimitiveType::Triangles),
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
    // Setting up, step by step in this order.
    myFontLoaded = LoadEmbeddedFont(myFont);
    TakeDesktopScale();
    // SFML 2 sets up OpenGL as soon as a window object is made: what its
    // libraries say is held, and a refused context watched, from before.
    myLibraryMessages.emplace();
    myOpenGlSetUp.emplace();
    myWindow.emplace();
    MarkStartupStep("window object");
    myDesktopLook.StartAsking();
    MarkStartupStep("desktop asked");
    if (!OpenWindow() || !MakeWindowDrawable()) {
        return;
    }
    IntroduceWindowToDesktop();
    TakeDesktopLook();
    LayOut();
    MarkStartupStep("layout");
    myAccessibility.emplace(Sfml::NativeHandle(*myWindow), myPicture);
    myAccessibility->ShowDisplay(DisplayedText());
    MarkStartupStep("screen-reader objects");
}

void Calculator::TakeDesktopScale()
{
    myAskedScale = DesktopScale();
    myPicture = PictureInWindow{myAskedScale};
    myWindowSize = {AskedSide(myAskedScale), AskedSide(myAskedScale)};
}

bool Calculator::OpenWindow()
{
    // A calculator that cannot show digits must not pretend to work.
    if (!myFontLoaded) {
        ReportStartupProblem(Translated("the built-in font could not be loaded"));
        return false;
    }
    Sfml::OpenFixedWindow(*myWindow, myWindowSize.x, myWindowSize.y, WindowBitsPerPixel(),
                          "Orvinta", sf::ContextSettings{24, 8, 0});
    // Without a window the frame loop would never see a close event.
    if (!IsReady()) {
        ReportStartupProblem(Translated("the window could not be opened"));
        return false;
    }
    MarkStartupStep("window");
    return true;
}

bool Calculator::MakeWindowDrawable()
{
    // Without an OpenGL context nothing can be drawn, and SFML would retry
    // its failed textures on every frame, flooding standard error.
    const bool drawable = myWindow->setActive(true);
    myOpenGlSetUp->End();
    if (!drawable) {
        myWindow->close();
        ReportStartupProblem(WhyNoContext());
        return false;
    }
    myLibraryMessages->PassOn();
    const unsigned int largestTexture = sf::Texture::getMaximumSize();
    const sf::Vector2u screen = LargestDrawnWindow();
    myLargestDrawn = {screen.x > 0 ? std::min(screen.x, largestTexture) : largestTexture,
                      screen.y > 0 ? std::min(screen.y, largestTexture) : largestTexture};
    MarkStartupStep("OpenGL context");
    return true;
}

void Calculator::IntroduceWindowToDesktop()
{
    IntroduceWindow(Sfml::NativeHandle(*myWindow));
    FollowScaleChanges(Sfml::NativeHandle(*myWindow), myAskedScale);
    LogDebug(DescribeScale(myAskedScale));
    MarkStartupStep("window manager told");
}

void Calculator::TakeDesktopLook()
{
    myDesktopLook.WaitForFirstAnswer();
    myDesktopLook.FollowChanges();
    myLook = myDesktopLook.Current();
    LogDebug(DescribeLook(myLook));
    MarkStartupStep("desktop's look");
}

void Calculator::LayOut()
{
    SetUpDisplayPanel();
    BuildButtons();
    BatchStaticPicture();
}

void Calculator::LayOutAgain()
{
    // Everything drawn is set up again; the sign and the entry stay as they
    // are.
    const sf::String sign = mySignText.getString();
    myKeypadButtons.clear();
    myOperatorButtons.clear();
    myCommandButtons.clear();
    myStaticShapes.clear();
    myLabelGlyphs.clear();
    LayOut();
    mySignText.setString(sign);
    myDisplayText.setString("");
}

sf::Vector2u Calculator::RealSize(sf::Vector2u told)
{
    const std::optional<sf::Vector2u> real = WindowSizeNow(Sfml::NativeHandle(*myWindow));
    if (!real || *real == told) {
        return told;
    }
    LogDebug("window size: told " + std::to_string(told.x) + " x " + std::to_string(told.y) +
             ", it is " + std::to_string(real->x) + " x " + std::to_string(real->y));
    return *real;
}

bool Calculator::TakeWindowSize(sf::Vector2u size)
{
    if (size.x == 0 || size.y == 0) {
        return false;
    }
    myWindowSize = size;
    const bool drawn = size.x <= myLargestDrawn.x && size.y <= myLargestDrawn.y;
    if (drawn != std::exchange(myWindowDrawn, drawn) && !drawn) {
        LogDebug(DescribeUndrawnSize(size, myLargestDrawn));
        // Whoever made it so large may let it be the size it asks for.
        AskWindowSize(*myWindow, AskedSide(myAskedScale));
    }
    if (!drawn) {
        return false;
    }
    const auto width = static_cast<float>(size.x), height = static_cast<float>(size.y);
    // SFML keeps the size the last size event said as the window's, whoever
    // sent it, and maps the view by it.
    sf::View view({width / 2, height / 2}, {width, height});
    view.setViewport(Sfml::ViewportOverWindow(myWindow->getSize(), size));
    myWindow->setView(view);
    const PictureInWindow fitted =
        FitToWindow(myAskedScale, static_cast<int>(size.x), static_cast<int>(size.y));
    if (fitted == myPicture) {
        return false;
    }
    myPicture = fitted;
    LogDebug(DescribeFit(myPicture, size));
    return true;
}

bool Calculator::FollowScale()
{
    const std::optional<double> factor = TakeScaleChange();
    if (!factor) {
        return false;
    }
    myAskedScale = *factor;
    LogDebug(DescribeScale(myAskedScale));
    // Asked once: whatever size the window manager gives instead is the
    // window's, and the picture fits it until the next change of scale.
    AskWindowSize(*myWindow, AskedSide(myAskedScale));
    return TakeWindowSize(myWindowSize);
}

bool Calculator::FollowDesktopLook()
{
    if (!myDesktopLook.TakeChange()) {
        return false;
    }
    myLook = myDesktopLook.Current();
    LogDebug(DescribeLook(myLook));
    return true;
}

bool Calculator::IsReady() const
{
    return myFontLoaded && myWindow && myWindow->isOpen() && Sfml::NativeHandle(*myWindow) != 0;
}

void Calculator::Run()
{
    Sfml::EventReader events(*myWindow,
                             [](sf::Keyboard::Key key) { return ButtonForKey(key).has_value(); });
    bool running = true;
    // The next step of setting up after the first frame, if any is left.
    std::optional<int> setUpStep = 0;
    while (running) {
        const WindowInput input = TakeWindowEvents(events);
        running = !input.closed;
        // Only a press can change what the display shows.
        bool pressed = input.pressed;
        // What the desktop has said meanwhile: settings, and a screen
        // reader's requests, whose presses come after the window's own
        // events, which happened first.
        DispatchDesktopMessages();
        for (const int code : myAccessibility->TakePresses()) {
            PressButton(code);
            pressed = true;
        }
        if (pressed) {
            myAccessibility->ShowDisplay(DisplayedText());
        }
        // A new size, scale and look in one pass are laid out once; the
        // desktop's scale and look are taken at most so often, the last of
        // them when they are, so that a desktop that changes them faster
        // cannot keep every pass laying out and resizing.
        const auto now = std::chrono::steady_clock::now();
        bool restyled = false, rescaled = false;
        if (now - myDesktopTaken >= kLeastBetweenDesktopChanges) {
            rescaled = FollowScale();
            restyled = FollowDesktopLook();
            if (rescaled || restyled) {
                myDesktopTaken = now;
            }
        }
        if (restyled || rescaled || input.refitted) {
            LayOutAgain();
        }
        if (myWindowDrawn) {
            DrawFrame();
            myWindow->display();
        }
        if (setUpStep) {
            setUpStep = FinishSettingUp(*setUpStep);
        }
        sf::sleep(sf::seconds(0.0166f));
    }
}

Calculator::WindowInput Calculator::TakeWindowEvents(Sfml::EventReader& events)
{
    using Kind = Sfml::InputEvent::Kind;
    WindowInput input;
    while (const std::optional<Sfml::InputEvent> event = events.Poll()) {
        switch (event->kind) {
        case Kind::Closed:
            // Keep draining: presses queued behind the close still count.
            input.closed = true;
            break;
        case Kind::KeyPressed:
            if (const auto code = ButtonForKey(event->key)) {
                PressButton(*code);
                input.pressed = true;
            }
            break;
        case Kind::MouseButtonPressed:
            // A click after a new size lands where the next frame draws.
            if (const auto code = ButtonAt(event->x, event->y, myPicture)) {
                PressButton(*code);
                input.pressed = true;
            }
            break;
        case Kind::FocusGained:
        case Kind::FocusLost:
            myAccessibility->SetFocused(event->kind == Kind::FocusGained);
            break;
        case Kind::Resized:
            input.refitted |= TakeWindowSize(RealSize({event->width, event->height}));
            break;
        default:
            break;
        }
    }
    return input;
}

std::optional<int> Calculator::FinishSettingUp(int step)
{
    switch (step) {
    case 0:
        MarkStartupStep("first frame");
        WindowShown();
        ReturnLargeBlocksWhenFreed();
        return 1;
    case 1:
        Sfml::SetIcon(*myWindow, DrawIcon(64));
        MarkStartupStep("icon");
        return 2;
    case 2:
        // Passes go on as usual while the bridge is loaded in the background.
        if (!myAccessibility->Start(DisplayedText())) {
            return step;
        }
        MarkStartupStep("screen-reader bridge");
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

namespace {

bool SameText(std::string_view text, const sf::String& shown)
{
    if (text.size() != shown.getSize()) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (static_cast<unsigned char>(text[i]) != shown[i]) {
            return false;
        }
    }
    return true;
}

} // namespace

std::string Calculator::DisplayedText() const
{
    // The display's two words are drawn as designed, and said in the user's
    // language.
    std::string entry = myEntry.str();
    if (entry == "Undetermined") {
        // TRANSLATORS: what the display says of 0 divided by 0.
        entry = Translated("Undetermined");
    } else if (entry == "Impossible") {
        // TRANSLATORS: what the display says of a number other than 0 divided by 0.
        entry = Translated("Impossible");
    }
    return mySignText.getString().toAnsiString() + entry;
}

void Calculator::DrawFrame()
{
    myWindow->clear(myLook.background);
    // The same pixels as drawing each button's shape and label, then the
    // display box, in turn: no label overlaps another button or the box. The
    // shapes are opaque, so blending them would change nothing but the cost.
    myWindow->draw(myStaticShapes, sf::RenderStates(sf::BlendNone));
    myWindow->draw(myLabelGlyphs,
                   sf::RenderStates(&myFont.getTexture(myPicture.TextSize(kLabelTextSize))));
    myWindow->draw(mySignText);
    // The number grows leftward: its right edge stays put whatever its
    // length. Its text is rebuilt only when the entry has changed.
    if (!SameText(myEntry.view(), myDisplayText.getString())) {
        myDisplayText.setString(std::string(myEntry.view()));
        AnchorText(myDisplayText, 1.0f, 0.5f);
    }
    myWindow->draw(myDisplayText);
}
