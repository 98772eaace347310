#include "calculator.h"
#include "calculator_probe.h"
#include "key_symbols.h"
#include "reference_display.h"
#include "sfml_adapter.h"
#include "x11_driver.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <thread>

namespace {

// A real window fed real X input before the frame loop starts, so every
// event is already queued when the loop's first pass drains the queue.
class FrameLoop : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(calculator.IsReady());
        window = CalculatorProbe::WindowId(calculator);
        x.WaitUntilViewable(window);
        x.Focus(window);
    }

    // Lets the server deliver everything sent so far, then runs the loop; it
    // must return on its own once it meets the close request.
    void RunQueuedInput()
    {
        x.Sync();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        calculator.Run();
    }

    // What the window shows must be the frame of the final state: proof that
    // a frame was presented after every queued event was handled.
    void ExpectPresentedFrameMatchesState()
    {
        const sf::Image presented = x.Capture(window);
        const sf::Image expected = CalculatorProbe::Frame(calculator);
        ASSERT_EQ(presented.getSize(), expected.getSize());
        const std::size_t differing = DifferingPixels(presented, expected);
        EXPECT_EQ(differing, 0u);
    }

    Calculator calculator;
    X11Driver x;
    XWindow window = 0;
};

} // namespace

TEST_F(FrameLoop, EverythingQueuedInOnePassReachesThatPassesFrame)
{
    x.TapKey(XK_1);
    x.Click(window, 170, 360); // "2"
    x.TapKey(XK_KP_Add);
    x.Click(window, 260, 360); // "3"
    x.RequestClose(window);
    RunQueuedInput();

    EXPECT_EQ(CalculatorProbe::Number(calculator), "3");
    EXPECT_EQ(CalculatorProbe::Sign(calculator), "+");
    ExpectPresentedFrameMatchesState();
}

TEST_F(FrameLoop, PressesQueuedBehindTheCloseStillApply)
{
    x.TapKey(XK_4);
    x.RequestClose(window);
    x.TapKey(XK_2);
    x.TapKey(XK_KP_Multiply);
    x.TapKey(XK_2);
    x.TapKey(XK_Return);
    RunQueuedInput();

    EXPECT_EQ(CalculatorProbe::Number(calculator), "84");
    ExpectPresentedFrameMatchesState();
}

TEST_F(FrameLoop, EveryMouseButtonClicks)
{
    x.Click(window, 80, 180, 1);  // "7"
    x.Click(window, 170, 180, 2); // "8"
    x.Click(window, 260, 180, 3); // "9"
    x.Click(window, 120, 180, 1); // the gap between "7" and "8"
    x.Click(window, 80, 75, 1);   // the display
    x.Click(window, 80, 450, 3);  // "+/-"
    x.RequestClose(window);
    RunQueuedInput();

    EXPECT_EQ(CalculatorProbe::Number(calculator), "789");
    EXPECT_EQ(CalculatorProbe::Sign(calculator), "-");
}

TEST_F(FrameLoop, ModifiersAreIgnoredAndUnlistedKeysDoNothing)
{
    x.TapKey(XK_5);
    x.TapKey(XK_KP_Add);
    for (const KeySymbol& symbol : EveryKey()) {
        if (!InKeyTable(symbol.key)) {
            x.TapKey(symbol.keysym);
        }
    }
    x.TapKeyWith(XK_Shift_L, XK_3);
    x.TapKeyWith(XK_Control_L, XK_period);
    x.TapKeyWith(XK_Alt_L, XK_1);
    x.TapKeyWith(XK_Shift_L, XK_equal);
    x.RequestClose(window);
    RunQueuedInput();

    EXPECT_EQ(CalculatorProbe::Number(calculator), "8.1");
    EXPECT_EQ(CalculatorProbe::Sign(calculator), "+");
}
