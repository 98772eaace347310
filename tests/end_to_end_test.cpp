#include "calculator.h"
#include "calculator_probe.h"
#include "key_sequence.h"
#include "process.h"
#include "x11_driver.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <thread>

namespace {

using namespace std::chrono_literals;

// The screen a Calculator shows after these presses, rendered in this process.
sf::Image ExpectedScreen(std::string_view presses)
{
    Calculator reference;
    for (const int code : CodesFor(presses)) {
        reference.PressButton(code);
    }
    return CalculatorProbe::Frame(reference);
}

bool SameImage(const sf::Image& a, const sf::Image& b)
{
    return a.getSize() == b.getSize() &&
           std::equal(a.getPixelsPtr(), a.getPixelsPtr() + a.getSize().x * a.getSize().y * 4,
                      b.getPixelsPtr());
}

// Polls the window until it shows the expected picture or time runs out.
bool WindowShows(X11Driver& x, XWindow window, const sf::Image& expected)
{
    for (auto waited = 0ms; waited < 5s; waited += 50ms) {
        if (SameImage(x.Capture(window), expected)) {
            return true;
        }
        std::this_thread::sleep_for(50ms);
    }
    return false;
}

} // namespace

TEST(EndToEnd, TypesACalculationAndClosesLikeAWindowManager)
{
    // Rendered and torn down before the program starts: two windows created
    // at the same moment on one server can hang the library.
    const sf::Image initial = ExpectedScreen("");
    const sf::Image fifteen = ExpectedScreen("1 2 + 3 =");

    X11Driver x;
    ChildProcess orvinta(ORVINTA_BINARY);
    const XWindow window = x.WaitForWindow("Orvinta", 20s);
    ASSERT_NE(window, 0u) << "no window titled Orvinta appeared";
    ASSERT_TRUE(WindowShows(x, window, initial));

    x.Focus(window);
    x.TapKey(XK_1);
    x.Click(window, 170, 360); // "2"
    x.TapKey(XK_KP_Add);
    x.TapKey(XK_3);
    x.TapKey(XK_Return);
    EXPECT_TRUE(WindowShows(x, window, fifteen));

    x.RequestClose(window);
    EXPECT_EQ(orvinta.WaitForExit(10s), std::optional<int>(0));
}

TEST(EndToEnd, WithoutADisplayItFailsLoudlyInsteadOfHanging)
{
    ChildProcess orvinta(ORVINTA_BINARY, {"DISPLAY=:9876"});
    const std::optional<int> status = orvinta.WaitForExit(20s);
    ASSERT_TRUE(status.has_value()) << "still running with no display";
    EXPECT_NE(*status, 0);
    EXPECT_FALSE(orvinta.Stderr().empty());
}
