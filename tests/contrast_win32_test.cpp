// A Windows contrast theme is drawn in the system colours it sets, and only
// while Windows says that high contrast is on. (Wine always says it is off
// and cannot switch it; its system colours can be set, and a window is told
// of the change as on Windows.)
#include "calculator_probe.h"
#include "win32/system_colours.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <array>

namespace {

// Night sky's colours, one distinct colour for each system colour the look
// reads.
constexpr std::array<int, 8> kIndexes{COLOR_WINDOW,        COLOR_WINDOWTEXT, COLOR_BTNFACE,
                                      COLOR_BTNTEXT,       COLOR_HOTLIGHT,   COLOR_HIGHLIGHT,
                                      COLOR_HIGHLIGHTTEXT, COLOR_GRAYTEXT};
constexpr std::array<COLORREF, 8> kNightSky{
    RGB(0, 0, 0),       RGB(255, 255, 255), RGB(32, 32, 32), RGB(240, 240, 240),
    RGB(117, 233, 252), RGB(210, 182, 253), RGB(40, 0, 80),  RGB(166, 166, 166)};

// Sets the system colours for this process for the test's length (Wine
// keeps them to the caller), and sets them back afterwards.
class SystemColours : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (std::size_t i = 0; i < kIndexes.size(); ++i) {
            myBefore[i] = GetSysColor(kIndexes[i]);
        }
        ASSERT_TRUE(
            SetSysColors(static_cast<int>(kIndexes.size()), kIndexes.data(), kNightSky.data()));
    }

    void TearDown() override
    {
        SetSysColors(static_cast<int>(kIndexes.size()), kIndexes.data(), myBefore.data());
    }

private:
    std::array<COLORREF, 8> myBefore{};
};

sf::Color Colour(COLORREF colour)
{
    return sf::Color(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

void PumpMessages()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        DispatchMessageW(&message);
    }
}

} // namespace

TEST_F(SystemColours, AThemesColoursMakeTheHighContrastLook)
{
    const Look look = SystemColourLook();
    EXPECT_EQ(look.background, Colour(RGB(0, 0, 0)));
    EXPECT_EQ(look.display.fill, Colour(RGB(0, 0, 0)));
    EXPECT_EQ(look.display.text, Colour(RGB(255, 255, 255)));
    EXPECT_EQ(look.display.outline, Colour(RGB(255, 255, 255)));
    EXPECT_EQ(look.keypad.fill, Colour(RGB(32, 32, 32)));
    EXPECT_EQ(look.keypad.text, Colour(RGB(240, 240, 240)));
    EXPECT_EQ(look.operators.text, Colour(RGB(117, 233, 252)));
    EXPECT_EQ(look.operators.outline, Colour(RGB(117, 233, 252)));
    EXPECT_EQ(look.commands.fill, Colour(RGB(210, 182, 253)));
    EXPECT_EQ(look.commands.text, Colour(RGB(40, 0, 80)));
}

// With high contrast off, new system colours change nothing: the window is
// told of them, asks again, and keeps the designed look.
TEST_F(SystemColours, WithHighContrastOffTheDesignedLookStays)
{
    Calculator calculator;
    ASSERT_TRUE(calculator.IsReady());
    const auto window = reinterpret_cast<HWND>(CalculatorProbe::WindowId(calculator));
    SendMessageW(window, WM_SYSCOLORCHANGE, 0, 0);
    SendMessageW(window, WM_SETTINGCHANGE, SPI_SETHIGHCONTRAST, 0);
    PumpMessages();
    CalculatorProbe::FollowDesktopLook(calculator);
    EXPECT_TRUE(CalculatorProbe::CurrentLook(calculator) == DesignedLook());
    EXPECT_EQ(CalculatorProbe::Keypad(calculator).front().Shape.getFillColor(),
              sf::Color(100, 100, 100));
}
