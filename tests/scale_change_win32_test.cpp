// Windows tells a per-monitor DPI aware window that it has moved to a monitor
// of another scale with WM_DPICHANGED, giving the new DPI and the size and
// place it suggests; the frame loop then lays the calculator out again.
#include "calculator_probe.h"
#include "win32/monitor_scale.h"

#include <gtest/gtest.h>

#include <windows.h>

TEST(ScaleChange, AWindowMovedToA150PercentMonitorIsLaidOutAgainThere)
{
    Calculator calculator;
    ASSERT_TRUE(calculator.IsReady());
    CalculatorProbe::Press(calculator, "1 2 +/-");
    const auto window = reinterpret_cast<HWND>(CalculatorProbe::WindowId(calculator));
    RECT frame{};
    ASSERT_TRUE(GetWindowRect(window, &frame));
    // The frame grows by as much as the client area does.
    RECT suggested{frame.left, frame.top, frame.right + 260, frame.bottom + 260};
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
    CalculatorProbe::FollowScale(calculator);

    EXPECT_EQ(CalculatorProbe::WindowSize(calculator), sf::Vector2u(780, 780));
    const Button& seven = CalculatorProbe::Keypad(calculator).front();
    EXPECT_EQ(seven.Shape.getPosition(), sf::Vector2f(75, 225));
    EXPECT_EQ(seven.Shape.getSize(), sf::Vector2f(90, 90));
    EXPECT_EQ(seven.Shape.getOutlineThickness(), 3.0f);
    EXPECT_EQ(seven.Label.getCharacterSize(), 45u);
    const Button& equals = CalculatorProbe::Commands(calculator).back();
    EXPECT_EQ(equals.Shape.getPosition(), sf::Vector2f(615, 495));
    EXPECT_EQ(equals.Shape.getSize(), sf::Vector2f(90, 225));
    // What the display showed stays.
    EXPECT_EQ(CalculatorProbe::Number(calculator), "12");
    EXPECT_EQ(CalculatorProbe::Sign(calculator), "-");
}

// A 1366 x 768 screen at 150 % with a 40-pixel taskbar: the screen would
// hold 1.48 times the window, its work area 1.40, and the window is opened
// and later laid out again by the same rule.
TEST(ScaleChange, TheScaleIsWhatTheMonitorsWorkAreaHolds)
{
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    monitor.rcMonitor = RECT{0, 0, 1366, 768};
    monitor.rcWork = RECT{0, 0, 1366, 728};
    EXPECT_DOUBLE_EQ(ScaleOnMonitor(144, monitor), 1.4);
    EXPECT_DOUBLE_EQ(ScaleOnMonitor(96, monitor), 1.0);
}

// A size forced on the window, by a tool or by tablet mode, whatever the
// window asked for: 900 x 600 holds keys of 69 pixels, a picture of 598
// pixels centred at (151, 1), every key square.
TEST(ScaleChange, AForcedSizeIsFilledCentredAndNeverStretched)
{
    Calculator calculator;
    ASSERT_TRUE(calculator.IsReady());
    const auto window = reinterpret_cast<HWND>(CalculatorProbe::WindowId(calculator));
    RECT frame{0, 0, 900, 600};
    ASSERT_TRUE(AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)),
                                   FALSE, static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE))));
    SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CalculatorProbe::FollowScale(calculator);

    EXPECT_EQ(CalculatorProbe::WindowSize(calculator), sf::Vector2u(900, 600));
    const Button& seven = CalculatorProbe::Keypad(calculator).front();
    EXPECT_EQ(seven.Shape.getPosition(), sf::Vector2f(209, 174));
    EXPECT_EQ(seven.Shape.getSize(), sf::Vector2f(69, 69));
    const Button& equals = CalculatorProbe::Commands(calculator).back();
    EXPECT_EQ(equals.Shape.getPosition(), sf::Vector2f(623, 381));
    EXPECT_EQ(equals.Shape.getSize(), sf::Vector2f(69, 172));
}
