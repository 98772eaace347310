/*
 * Presses keys on a calculator through the probe, takes the drawn frame as an image and measures
 * its pixels. Single pixels are compared with colours stated here, while glyphs, whose exact shape
 * depends on the font, are measured by the smallest box around their ink. Two tests go beyond the
 * pixels: one compares the button shapes with the hit test, the other compares two ways of drawing
 * the same state. Coordinates are those of the layout at normal scale.
 */
#include "calculator.h"
#include "calculator_probe.h"
#include "key_sequence.h"
#include "layout.h"
#include "reference_display.h"
#include "sfml_adapter.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>

namespace {

const sf::Color kBackground(50, 50, 250);
const sf::Color kBlack(0, 0, 0);
const sf::Color kWhite(255, 255, 255);

// Edges are half-open, so the centre is the plain mean of two edges: columns 10 to 12 give left
// 10, right 13 and centre 11.5. While `empty` is true the edges are only zeros and mean nothing.
struct Box {
    int left = 0;
    int top = 0;
    int right = 0;  // one past the last column
    int bottom = 0; // one past the last row
    bool empty = true;

    double CentreX() const { return (left + right) / 2.0; }
    double CentreY() const { return (top + bottom) / 2.0; }
};

// The smallest box holding every pixel of the region [x0, x1) x [y0, y1)
// that the predicate picks out.
template <typename Predicate>
Box InkBox(const sf::Image& image, int x0, int y0, int x1, int y1, Predicate isInk)
{
    Box box;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            if (!isInk(Sfml::PixelAt(image, static_cast<unsigned>(x), static_cast<unsigned>(y)))) {
                continue;
            }
            // The first hit seeds all four edges; taking the minimum with the default zeros would
            // pin left and top to 0.
            if (box.empty) {
                box = {x, y, x + 1, y + 1, false};
            }
            box.left = std::min(box.left, x);
            box.top = std::min(box.top, y);
            box.right = std::max(box.right, x + 1);
            box.bottom = std::max(box.bottom, y + 1);
        }
    }
    return box;
}

// All three channels must be low, so the blue background, at 250, does not count. Black blended
// over white counts from about 37 % coverage, which drops the faintest edge pixels of a glyph.
bool IsDark(sf::Color c)
{
    return c.r < 160 && c.g < 160 && c.b < 160;
}

// Braces widen each channel to int, since a stream prints a byte as a character. Alpha is part of
// the text, so EXPECT_PIXEL compares it too.
std::string Describe(sf::Color c)
{
    std::ostringstream text;
    text << '(' << int{c.r} << ", " << int{c.g} << ", " << int{c.b} << ", " << int{c.a} << ')';
    return text.str();
}

// A macro, so that a failure is reported at the line of the test that used it.
#define EXPECT_PIXEL(image, x, y, colour)                                                          \
    EXPECT_EQ(Describe(Sfml::PixelAt(image, x, y)), Describe(colour)) << "at " << (x) << ", " << (y)

// GoogleTest builds a new fixture for each test, so every test begins with an untouched
// calculator; within one test, presses add up.
class Screen : public ::testing::Test {
protected:
    sf::Image FrameAfter(std::string_view presses)
    {
        CalculatorProbe::Press(calculator, presses);
        return CalculatorProbe::Frame(calculator);
    }

    Calculator calculator;
};

// The span only views the layout's table, which has to outlive the group.
struct Group {
    std::span<const ButtonPlace> places;
    sf::Color fill;
};

const Group kGroups[] = {
    {kKeypadPlaces, sf::Color(100, 100, 100)},
    {kOperatorPlaces, sf::Color(200, 150, 0)},
    {kCommandPlaces, sf::Color(255, 50, 0)},
};

} // namespace

TEST_F(Screen, BackgroundShowsInTheGaps)
{
    const sf::Image frame = FrameAfter("");
    // Points in the margins, between display and keys, and between neighbouring keys. The "7" key
    // fills columns 50 to 109 and its outline ends at 111, so (125, 180) lies clear to its right.
    const std::pair<unsigned, unsigned> gaps[] = {
        {10, 10},   {510, 510}, {260, 125}, {30, 75},   {490, 75},  {125, 180}, {215, 270},
        {305, 360}, {395, 450}, {80, 225},  {170, 315}, {350, 405}, {440, 315}, {260, 500},
    };
    for (const auto& [x, y] : gaps) {
        EXPECT_PIXEL(frame, x, y, kBackground);
    }
}

TEST_F(Screen, ButtonsHaveTheirFillAnOutlineAndACentredWhiteLabel)
{
    const sf::Image frame = FrameAfter("");
    for (const Group& group : kGroups) {
        for (const ButtonPlace& place : group.places) {
            SCOPED_TRACE(std::string("button ") + place.label);
            const PanelPlace& area = place.area;
            const unsigned left = area.left, top = area.top;
            const unsigned right = area.left + area.width, bottom = area.top + area.height;
            // Three pixels in from opposite corners is inside the fill yet away from the centred
            // label.
            EXPECT_PIXEL(frame, left + 3, top + 3, group.fill);
            EXPECT_PIXEL(frame, right - 3, bottom - 3, group.fill);
            // A 2-pixel black outline just outside the rectangle, then background.
            const unsigned midX = (left + right) / 2, midY = (top + bottom) / 2;
            // Right and bottom are one past the fill, hence the "- 1" on those sides. With left 50
            // and right 110 the outline is columns 49 and 48, then 110 and 111, and the background
            // resumes at 47 and 112.
            for (const unsigned step : {1u, 2u}) {
                EXPECT_PIXEL(frame, left - step, midY, kBlack);
                EXPECT_PIXEL(frame, right + step - 1, midY, kBlack);
                EXPECT_PIXEL(frame, midX, top - step, kBlack);
                EXPECT_PIXEL(frame, midX, bottom + step - 1, kBlack);
            }
            EXPECT_PIXEL(frame, left - 3, midY, kBackground);
            EXPECT_PIXEL(frame, right + 2, midY, kBackground);

            // Whatever is not exactly the fill counts as label, blended glyph edges included. An
            // empty box has no usable centre, so the test stops there.
            const Box label = InkBox(frame, left + 1, top + 1, right - 1, bottom - 1,
                                     [&](sf::Color c) { return c != group.fill; });
            ASSERT_FALSE(label.empty);
            EXPECT_NEAR(label.CentreX(), midX, 1.0);
            EXPECT_NEAR(label.CentreY(), midY, 1.0);
            // The box above accepts ink of any colour; this one demands nearly white pixels, with
            // some room for blending.
            const Box white =
                InkBox(frame, left + 1, top + 1, right - 1, bottom - 1,
                       [](sf::Color c) { return c.r > 240 && c.g > 240 && c.b > 240; });
            EXPECT_FALSE(white.empty) << "no white in the label";
        }
    }
}

TEST_F(Screen, DisplayBoxIsWhiteWithAThreePixelOutline)
{
    const sf::Image frame = FrameAfter("");
    EXPECT_PIXEL(frame, 52, 52, kWhite);
    EXPECT_PIXEL(frame, 467, 97, kWhite);
    EXPECT_PIXEL(frame, 260, 75, kWhite);
    // The box covers columns 50 to 469 and rows 50 to 99, so the outline is 47 to 49 and 470 to
    // 472 across; 46 and 473 must be background again.
    for (const unsigned step : {1u, 2u, 3u}) {
        EXPECT_PIXEL(frame, 50 - step, 75, kBlack);
        EXPECT_PIXEL(frame, 470 + step - 1, 75, kBlack);
        EXPECT_PIXEL(frame, 260, 50 - step, kBlack);
        EXPECT_PIXEL(frame, 260, 100 + step - 1, kBlack);
    }
    EXPECT_PIXEL(frame, 46, 75, kBackground);
    EXPECT_PIXEL(frame, 473, 75, kBackground);
    EXPECT_PIXEL(frame, 260, 46, kBackground);
    EXPECT_PIXEL(frame, 260, 103, kBackground);
}

// Inside the box, the sign's glyphs start at x = 70 and the number's end at
// x = 445, both centred on y = 70, whatever the number's length. The sign is
// anchored on "+", so a "-" only has to show up in the sign's place.
TEST_F(Screen, SignAndNumberSitWhereTheDisplayPutsThem)
{
    const char* cases[] = {
        "", "1", "1 2 3 4 5 6 7 8 9 0 1 2 3 4 5", "8 . 8 8", "1 2 +/- / 4 =", "0 / 0 =", "5 / 0 =",
    };
    for (const char* presses : cases) {
        SCOPED_TRACE(presses);
        // A calculator per case, as the fixture's own would carry one case's state into the next.
        Calculator fresh;
        CalculatorProbe::Press(fresh, presses);
        const sf::Image frame = CalculatorProbe::Frame(fresh);
        const std::string signShown = CalculatorProbe::Sign(fresh);
        // Column 110 divides the box: ink to its left is taken for the sign, the rest for the
        // number. A number long enough to cross it would show up as a sign where none is expected.
        const Box sign = InkBox(frame, 51, 51, 110, 99, IsDark);
        EXPECT_EQ(sign.empty, signShown.empty());
        if (signShown == "+") {
            EXPECT_NEAR(sign.left, 70, 1);
            EXPECT_NEAR(sign.CentreY(), 70, 1);
        }
        const Box number = InkBox(frame, 110, 51, 469, 99, IsDark);
        const bool numberShown = !CalculatorProbe::Number(fresh).empty();
        // Stops on a mismatch, so the edges read below belong to a box that was really filled.
        ASSERT_EQ(number.empty, !numberShown);
        if (numberShown) {
            EXPECT_NEAR(number.right, 445, 1);
            EXPECT_NEAR(number.CentreY(), 70, 1);
        }
    }
}

// Clicks are decided by the hit test, drawing by the button vectors: each
// drawn rectangle must be exactly the region that sends its label's code.
TEST_F(Screen, EveryDrawnButtonIsExactlyItsClickRegion)
{
    std::size_t count = 0;
    for (const auto* group :
         {&CalculatorProbe::Keypad(calculator), &CalculatorProbe::Operators(calculator),
          &CalculatorProbe::Commands(calculator)}) {
        for (const Button& button : *group) {
            const std::string label = button.Label.getString().toAnsiString();
            SCOPED_TRACE("button " + label);
            // Held as an optional, so that an empty one, meaning no button, compares unequal to
            // it.
            const std::optional<int> code = CodesFor(label).front();
            const sf::Vector2f corner = button.Shape.getPosition(), size = button.Shape.getSize();
            const int left = static_cast<int>(corner.x), top = static_cast<int>(corner.y);
            const int right = static_cast<int>(corner.x + size.x);
            const int bottom = static_cast<int>(corner.y + size.y);
            // Clicks include the far edges, unlike the half-open pixel ranges above: for the "7"
            // key both x = 50 and x = 110 must hit, and 49 and 111 must not.
            for (const auto& [x, y] :
                 {std::pair{left, top}, {right, top}, {left, bottom}, {right, bottom}}) {
                EXPECT_EQ(ButtonAt(x, y), code) << "at " << x << ", " << y;
            }
            for (const auto& [x, y] : {std::pair{left - 1, top},
                                       {right + 1, top},
                                       {left, top - 1},
                                       {left, bottom + 1}}) {
                EXPECT_NE(ButtonAt(x, y), code) << "at " << x << ", " << y;
            }
            ++count;
        }
    }
    // Without this count, empty button vectors would let the test pass with nothing checked.
    EXPECT_EQ(count, 18u);
}

// Frames are drawn from batches built at start-up; they must be exactly the
// frames that drawing every shape and text on its own would give.
TEST(BatchedDrawing, GivesTheSamePixelsAsDrawingEachObject)
{
    const char* states[] = {
        "",
        "1 2 3 4 5 6 7 8 9 0 1 2 3 . 4",
        "7 - 9 =",
        "1 / 3 =",
        "+/- 8 . 0 0 5",
        "0 / 0 =",
        "5 / 0 =",
    };
    for (const char* presses : states) {
        SCOPED_TRACE(presses);
        Calculator calculator;
        CalculatorProbe::Press(calculator, presses);
        // Both frames come from one calculator with no press in between, so a difference can only
        // come from the way of drawing. No tolerance is given: one differing pixel fails.
        const sf::Image batched = CalculatorProbe::Frame(calculator);
        const sf::Image plain = CalculatorProbe::FrameObjectByObject(calculator);
        const std::size_t differing = DifferingPixels(batched, plain);
        EXPECT_EQ(differing, 0u);
    }
}
