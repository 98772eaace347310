#include "calculator.h"

#include "embedded_font.h"
#include "icon.h"
#include "layout.h"
#include "platform.h"
#include "sfml_adapter.h"
#include "translation.h"

#include <SFML/System/Sleep.hpp>

#include <string_view>

namespace {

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
    return std::string("look: ") + (look == DesignedLook() ? "designed" : "high contrast");
}

std::string DescribeScale(const DeviceScale& scale)
{
    const int side = scale.Pixels(kWindowSide);
    std::ostringstream line;
    line << "scale: " << scale.factor << ", the window " << side << " x " << side << " pixels";
    return line.str();
}

} // namespace

Calculator::Calculator()
    : myFontLoaded(LoadEmbeddedFont(myFont)),
      myScale{DesktopScale()},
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
    MarkStartupStep("window object");
    myContrast.StartAsking();
    MarkStartupStep("desktop asked");
    if (!OpenWindow() || !MakeWindowDrawable()) {
        return;
    }
    IntroduceWindowToDesktop();
    TakeDesktopLook();
    LayOut();
    MarkStartupStep("layout");
    myAccessibility.emplace(Sfml::NativeHandle(myWindow), myScale);
    myAccessibility->ShowDisplay(DisplayedText());
    MarkStartupStep("screen-reader objects");
}

bool Calculator::OpenWindow()
{
    // A calculator that cannot show digits must not pretend to work.
    if (!myFontLoaded) {
        ReportStartupProblem(Translated("the built-in font could not be loaded"));
        return false;
    }
    const auto side = static_cast<unsigned int>(myScale.Pixels(kWindowSide));
    Sfml::OpenFixedWindow(myWindow, side, side, 32, "Orvinta", sf::ContextSettings{24, 8, 0});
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
    const bool drawable = myWindow.setActive(true);
    myOpenGlSetUp.End();
    if (!drawable) {
        myWindow.close();
        ReportStartupProblem(WhyNoContext());
        return false;
    }
    myLibraryMessages.PassOn();
    MarkStartupStep("OpenGL context");
    return true;
}

void Calculator::IntroduceWindowToDesktop()
{
    IntroduceWindow(Sfml::NativeHandle(myWindow));
    FollowScaleChanges(Sfml::NativeHandle(myWindow), myScale.factor);
    LogDebug(DescribeScale(myScale));
    MarkStartupStep("window manager told");
}

void Calculator::TakeDesktopLook()
{
    myContrast.Follow(Sfml::NativeHandle(myWindow));
    myLook = myContrast.Current();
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

void Calculator::FollowScale()
{
    const std::optional<double> factor = TakeScaleChange();
    if (!factor) {
        return;
    }
    myScale.factor = *factor;
    LogDebug(DescribeScale(myScale));
    const auto side = static_cast<float>(myScale.Pixels(kWindowSide));
    myWindow.setSize({static_cast<unsigned int>(side), static_cast<unsigned int>(side)});
    myWindow.setView(sf::View({side / 2, side / 2}, {side, side}));
    LayOutAgain();
}

void Calculator::FollowContrast()
{
    if (!myContrast.TakeChange()) {
        return;
    }
    myLook = myContrast.Current();
    LogDebug(DescribeLook(myLook));
    LayOutAgain();
}

bool Calculator::IsReady() const
{
    return myFontLoaded && myWindow.isOpen() && Sfml::NativeHandle(myWindow) != 0;
}

void Calculator::Run()
{
    using Kind = Sfml::InputEvent::Kind;
    Sfml::EventReader events(myWindow,
                             [](sf::Keyboard::Key key) { return ButtonForKey(key).has_value(); });
    bool running = true;
    // The next step of setting up after the first frame, if any is left.
    std::optional<int> setUpStep = 0;
    while (running) {
        // Only a press can change what the display shows.
        bool pressed = false;
        const auto press = [&](int code) {
            PressButton(code);
            pressed = true;
        };
        while (const std::optional<Sfml::InputEvent> event = events.Poll()) {
            switch (event->kind) {
            case Kind::Closed:
                // Keep draining: presses queued behind the close still count.
                running = false;
                break;
            case Kind::KeyPressed:
                if (const auto code = ButtonForKey(event->key)) {
                    press(*code);
                }
                break;
            case Kind::MouseButtonPressed:
                if (const auto code = ButtonAt(event->x, event->y, myScale)) {
                    press(*code);
                }
                break;
            case Kind::FocusGained:
            case Kind::FocusLost:
                myAccessibility->SetFocused(event->kind == Kind::FocusGained);
                break;
            default:
                break;
            }
        }
        // What the desktop has said meanwhile: settings, and a screen
        // reader's requests, whose presses come after the window's own
        // events, which happened first.
        DispatchDesktopMessages();
        for (const int code : myAccessibility->TakePresses()) {
            press(code);
        }
        if (pressed) {
            myAccessibility->ShowDisplay(DisplayedText());
        }
        FollowScale();
        FollowContrast();
        DrawFrame();
        myWindow.display();
        if (setUpStep) {
            setUpStep = FinishSettingUp(*setUpStep);
        }
        sf::sleep(sf::seconds(0.0166f));
    }
}

std::optional<int> Calculator::FinishSettingUp(int step)
{
    switch (step) {
    case 0:
        MarkStartupStep("first frame");
        WindowShown();
        return 1;
    case 1:
        Sfml::SetIcon(myWindow, DrawIcon(64));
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
    myWindow.clear(myLook.background);
    // The same pixels as drawing each button's shape and label, then the
    // display box, in turn: no label overlaps another button or the box. The
    // shapes are opaque, so blending them would change nothing but the cost.
    myWindow.draw(myStaticShapes, sf::RenderStates(sf::BlendNone));
    myWindow.draw(myLabelGlyphs,
                  sf::RenderStates(&myFont.getTexture(myScale.TextSize(kLabelTextSize))));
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
    using Key = sf::Keyboard::Key;
    switch (key) {
    case Key::Num0:
    case Key::Num1:
    case Key::Num2:
    case Key::Num3:
    case Key::Num4:
    case Key::Num5:
    case Key::Num6:
    case Key::Num7:
    case Key::Num8:
    case Key::Num9:
        return ButtonCode::FirstDigit + (static_cast<int>(key) - static_cast<int>(Key::Num0));
    case Key::Comma:
    case Key::Period:
        return ButtonCode::Point;
    case Key::Equal:
    case Key::Enter:
        return ButtonCode::Equals;
    case Key::PageUp:
    case Key::PageDown:
    case Key::End:
    case Key::Home:
        return ButtonCode::ToggleSign;
    case Key::Add:
        return ButtonCode::Add;
    case Key::Subtract:
        return ButtonCode::Subtract;
    case Key::Multiply:
        return ButtonCode::Multiply;
    case Key::Divide:
        return ButtonCode::Divide;
    default:
        return std::nullopt;
    }
}
