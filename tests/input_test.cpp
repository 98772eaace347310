#include "display_scale.h"
#include "keys.h"
#include "layout.h"
#include "printers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <set>
#include <span>
#include <string>

// Each key of the table sends the code of one of the eighteen buttons, and
// no key is listed twice, where the first row would hide the second.
TEST(KeyTable, EachKeyOnceWithAButtonsCode)
{
    std::set<int> buttonCodes;
    for (const auto group : kButtonGroups) {
        for (const ButtonPlace& place : group) {
            buttonCodes.insert(place.code);
        }
    }
    std::set<sf::Keyboard::Key> seen;
    for (const KeyBinding& binding : KeyBindings()) {
        SCOPED_TRACE(binding.name);
        EXPECT_TRUE(seen.insert(binding.key).second) << "listed twice";
        EXPECT_EQ(buttonCodes.count(binding.code), 1u) << "sends " << binding.code;
    }
}

// Every key SFML names sends what the table says, and a key the table does
// not list sends nothing.
TEST(KeyTable, EveryKeySendsWhatTheTableSays)
{
    for (int index = 0; index < static_cast<int>(sf::Keyboard::KeyCount); ++index) {
        const auto key = static_cast<sf::Keyboard::Key>(index);
        SCOPED_TRACE(index);
        const auto binding = std::find_if(KeyBindings().begin(), KeyBindings().end(),
                                          [&](const KeyBinding& row) { return row.key == key; });
        EXPECT_EQ(ButtonForKey(key), binding == KeyBindings().end()
                                         ? std::nullopt
                                         : std::optional<int>(binding->code));
    }
    EXPECT_EQ(ButtonForKey(sf::Keyboard::Key::Unknown), std::nullopt);
}

namespace {

struct Column {
    int left;
    int right;
};
struct Row {
    int top;
    int bottom;
};

constexpr Column kColumns[] = {{50, 110}, {140, 200}, {230, 290}, {320, 380}};
constexpr Row kRows[] = {{150, 210}, {240, 300}, {330, 390}, {420, 480}};
constexpr int kGrid[4][4] = {
    {7, 8, 9, ButtonCode::Add},
    {4, 5, 6, ButtonCode::Subtract},
    {1, 2, 3, ButtonCode::Multiply},
    {ButtonCode::ToggleSign, 0, ButtonCode::Point, ButtonCode::Divide},
};

} // namespace

// Every cell of the grid answers at its four corners and its middle.
TEST(HitTable, GridCellsIncludeBothEnds)
{
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            const auto [left, right] = kColumns[column];
            const auto [top, bottom] = kRows[row];
            const int expected = kGrid[row][column];
            SCOPED_TRACE("row " + std::to_string(row) + ", column " + std::to_string(column));
            for (const auto& [x, y] : {std::pair{left, top},
                                       {right, top},
                                       {left, bottom},
                                       {right, bottom},
                                       {(left + right) / 2, (top + bottom) / 2}}) {
                EXPECT_EQ(ButtonAt(x, y), std::optional<int>(expected)) << "at " << x << ", " << y;
            }
        }
    }
}

TEST(HitTable, TallCommandButtons)
{
    for (const int x : {410, 440, 470}) {
        for (const int y : {150, 225, 300}) {
            EXPECT_EQ(ButtonAt(x, y), std::optional<int>(ButtonCode::Clear))
                << "at " << x << ", " << y;
        }
        for (const int y : {330, 405, 480}) {
            EXPECT_EQ(ButtonAt(x, y), std::optional<int>(ButtonCode::Equals))
                << "at " << x << ", " << y;
        }
    }
}

TEST(HitTable, GapsAndOutsideHitNothing)
{
    const std::pair<int, int> misses[] = {
        {120, 180}, {111, 180}, {139, 180}, {201, 180}, {229, 180}, {291, 180}, {319, 180},
        {381, 180}, {409, 180}, {471, 180}, {80, 149},  {80, 211},  {80, 239},  {80, 301},
        {80, 329},  {80, 391},  {80, 419},  {80, 481},  {440, 149}, {440, 301}, {440, 315},
        {440, 329}, {440, 481}, {49, 180},  {0, 0},     {80, 75},   {-5, 180},  {80, -5},
        {519, 519}, {600, 200}, {200, 600},
    };
    for (const auto& [x, y] : misses) {
        EXPECT_EQ(ButtonAt(x, y), std::nullopt) << "at " << x << ", " << y;
    }
}

// At a desktop scale, each button answers from its mapped top-left corner to
// its mapped bottom-right corner, both included, and not one pixel beyond.
TEST(HitTable, FollowsTheDesktopScale)
{
    for (const double factor : {1.25, 1.5, 1.75, 2.0, 1.1}) {
        const PictureInWindow scale{factor};
        const auto at = [factor](int layout) {
            return static_cast<int>(std::lround(layout * factor));
        };
        for (std::span<const ButtonPlace> group : kButtonGroups) {
            for (const ButtonPlace& place : group) {
                SCOPED_TRACE(std::string(place.label) + " at scale " + std::to_string(factor));
                const PanelPlace& area = place.area;
                const int left = at(area.left), right = at(area.left + area.width);
                const int top = at(area.top), bottom = at(area.top + area.height);
                for (const auto& [x, y] : {std::pair{left, top},
                                           {right, bottom},
                                           {(left + right) / 2, (top + bottom) / 2}}) {
                    EXPECT_EQ(ButtonAt(x, y, scale), std::optional<int>(place.code))
                        << "at " << x << ", " << y;
                }
                for (const auto& [x, y] : {std::pair{left - 1, top},
                                           {left, top - 1},
                                           {right + 1, bottom},
                                           {right, bottom + 1}}) {
                    EXPECT_EQ(ButtonAt(x, y, scale), std::nullopt) << "at " << x << ", " << y;
                }
            }
        }
    }
}

// A published DPI within 5 % of 96 is 96, as Xfce's measured 95 beside its
// window scaling factor; none, or one that is no positive number, is 96.
TEST(DesktopScale, ADpiNearNinetySixIsNinetySix)
{
    const struct {
        double published;
        double dpi;
    } rows[] = {
        {96, 96},
        {95, 96},
        {91.2, 96},
        {100.8, 96},
        {91, 91},
        {101, 101},
        {120, 120},
        {192, 192},
        {0, 96},
        {-1, 96},
        {std::numeric_limits<double>::quiet_NaN(), 96},
    };
    for (const auto& row : rows) {
        EXPECT_DOUBLE_EQ(DpiForWindowScale(row.published), row.dpi) << row.published;
    }
}

TEST(DesktopScale, IsTheDpiOver96WithinOneToFourAndTheRoomOnTheScreen)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    const struct {
        double dpi;
        int roomWidth;
        int roomHeight;
        double scale;
    } rows[] = {
        {96, 1920, 1080, 1.0},
        {120, 1920, 1080, 1.25},
        {144, 1920, 1080, 1.5},
        {168, 1920, 1080, 1.75},
        {192, 3840, 2160, 2.0},
        {110, 1920, 1080, 110 / 96.0},
        {72, 1920, 1080, 1.0},
        {0, 1920, 1080, 1.0},
        {-192, 1920, 1080, 1.0},
        {nan, 1920, 1080, 1.0},
        {infinity, 1920, 1080, 1.0},
        {480, 7680, 4320, 4.0},
        {10000, 7680, 4320, 4.0},
        // Too large for the room: the largest scale that fits with keys a
        // whole number of pixels wide (1080 holds keys of 124 pixels).
        {10000, 1920, 1080, 124 / 60.0},
        {192, 1366, 768, 88 / 60.0},
        {192, 400, 300, 34 / 60.0},
        // A 7-inch 800 x 480 touch screen less a 36-pixel panel and a
        // 24-pixel title bar: smaller than the design, even at 96 DPI.
        {96, 800, 420, 48 / 60.0},
        {144, 1366, 700, 80 / 60.0},
        {0, 800, 420, 48 / 60.0},
        // A room too small to be real keeps labels that can be read.
        {96, 100, 40, 0.25},
        // A room that is no size is no limit.
        {144, 0, 0, 1.5},
        {144, -1366, 768, 1.5},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.dpi) + " DPI in " + std::to_string(row.roomWidth) + " x " +
                     std::to_string(row.roomHeight));
        EXPECT_DOUBLE_EQ(ScaleForDpi(row.dpi, row.roomWidth, row.roomHeight), row.scale);
    }
}

// Whatever size the window manager gives the window, the layout's square is
// as large as the shorter side allows with keys a whole number of pixels
// wide, and centred; at the size asked for, it is drawn at the scale asked
// for, though that scale maps the side to a rounded number of pixels.
TEST(WindowFit, FillsTheShorterSideCentredAndKeepsTheAskedScaleAtTheAskedSize)
{
    const struct {
        double asked;
        int width;
        int height;
        double factor;
        int left;
        int top;
    } rows[] = {
        {1.0, 520, 520, 1.0, 0, 0},
        {100 / 96.0, 542, 542, 100 / 96.0, 0, 0},
        {1.5, 780, 780, 1.5, 0, 0},
        // i3 tiled on 1280 x 1024: keys of 113 pixels, a picture of 979;
        // cage's 1280 x 720: keys of 83, a picture of 719.
        {1.0, 1276, 984, 113 / 60.0, 148, 2},
        {1.0, 1280, 720, 83 / 60.0, 280, 0},
        // Taller than wide: keys of 34, a picture of 295, odd margins
        // rounded down.
        {1.0, 300, 701, 34 / 60.0, 2, 203},
        // awesome's fullscreen: the asked side fits, one side longer.
        {1.0, 520, 541, 1.0, 0, 10},
        // Smaller than asked, the asked scale being larger than 1.
        {2.0, 780, 780, 1.5, 0, 0},
        {1.5, 100, 100, 11 / 60.0, 2, 2},
        // A window with no size yet.
        {1.0, 0, 0, 1 / 60.0, -4, -4},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.width) + " x " + std::to_string(row.height) + " asked at " +
                     std::to_string(row.asked));
        const PictureInWindow fitted = FitToWindow(row.asked, row.width, row.height);
        EXPECT_DOUBLE_EQ(fitted.factor, row.factor);
        EXPECT_EQ(fitted.left, row.left);
        EXPECT_EQ(fitted.top, row.top);
    }
}

// In a window wider than the picture, the picture's margins send nothing
// and each button answers exactly where it is drawn, moved with the picture.
TEST(HitTable, FollowsThePictureInAWindowOfAnotherSize)
{
    const PictureInWindow scale = FitToWindow(1.0, 1276, 984);
    EXPECT_EQ(ButtonAt(147, 492, scale), std::nullopt);
    EXPECT_EQ(ButtonAt(1128, 492, scale), std::nullopt);
    EXPECT_EQ(ButtonAt(10, 10, scale), std::nullopt);
    for (std::span<const ButtonPlace> group : kButtonGroups) {
        for (const ButtonPlace& place : group) {
            SCOPED_TRACE(place.label);
            const PixelRect drawn = place.area.InPixels(scale);
            EXPECT_EQ(ButtonAt(drawn.left, drawn.top, scale), std::optional<int>(place.code));
            EXPECT_EQ(ButtonAt(drawn.left + drawn.width, drawn.top + drawn.height, scale),
                      std::optional<int>(place.code));
            EXPECT_EQ(ButtonAt(drawn.left - 1, drawn.top, scale), std::nullopt);
            EXPECT_EQ(ButtonAt(drawn.left, drawn.top + drawn.height + 1, scale), std::nullopt);
        }
    }
    // The 7 starts 50 layout pixels from the picture's corner, at 148 + 94
    // and 2 + 283, and is 113 pixels square.
    const PixelRect seven = kKeypadPlaces.front().area.InPixels(scale);
    EXPECT_EQ(seven.left, 242);
    EXPECT_EQ(seven.top, 285);
    EXPECT_EQ(seven.width, 113);
    EXPECT_EQ(seven.height, 113);
}

// At every scale a window of another size is drawn at, each key is exactly
// its whole number of pixels wide and tall wherever it sits, and the labels'
// font size rounds as the lengths do, which the reference drawing relies on.
TEST(WindowFit, KeysAreSquareAndTextRoundsAsLengthsAtEveryFittedScale)
{
    for (int keySide = 1; keySide <= 240; ++keySide) {
        SCOPED_TRACE("keys of " + std::to_string(keySide) + " pixels");
        const PictureInWindow scale = FitToWindow(1.0, keySide * 520 / 60 + 1, 4000);
        ASSERT_DOUBLE_EQ(scale.factor, keySide / 60.0);
        for (std::span<const ButtonPlace> group : kButtonGroups) {
            for (const ButtonPlace& place : group) {
                const PixelRect drawn = place.area.InPixels(scale);
                EXPECT_EQ(drawn.width, keySide) << place.label;
                if (place.area.height == place.area.width) {
                    EXPECT_EQ(drawn.height, keySide) << place.label;
                }
            }
        }
        EXPECT_EQ(scale.TextSize(kLabelTextSize), static_cast<unsigned int>(scale.Pixels(30)));
        EXPECT_EQ(scale.TextSize(kDisplayTextSize), static_cast<unsigned int>(scale.Pixels(40)));
    }
}

// A failure names the geometry it compares in numbers, not in the bytes of
// an object GoogleTest does not know.
TEST(Printers, GeometryIsPrintedAsNumbers)
{
    EXPECT_EQ(::testing::PrintToString(sf::Vector2u(520, 780)), "(520, 780)");
    EXPECT_EQ(::testing::PrintToString(sf::Vector2f(1.5f, -2)), "(1.5, -2)");
    EXPECT_EQ(::testing::PrintToString(sf::IntRect({44, 44}, {432, 62})), "432 x 62 at (44, 44)");
    EXPECT_EQ(::testing::PrintToString(PixelRect{50, 150, 60, 60}), "60 x 60 at (50, 150)");
    EXPECT_EQ(::testing::PrintToString(PictureInWindow{1.5, 0, 10}), "scale 1.5 at (0, 10)");
}
