// The window's room from what any X client may write on the root window and
// the window: a work area or a frame that cannot be the real one counts as
// none, whatever its numbers.
#include "unix/window_room_rules.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <utility>
#include <vector>

namespace {

using Area = RoomArea;
using Frame = RoomFrame;

// The limits in the cases follow from this size: a quarter of the shorter side is 300, half the
// height is 600, and the last pixel of the left and right edges is 1199.
constexpr int kScreenWidth = 1920;
constexpr int kScreenHeight = 1200;
constexpr Area kScreen{0, 0, kScreenWidth, kScreenHeight};

} // namespace

// A work area is taken whole or not at all: one partly off the screen (1500 + 800 = 2300, past
// 1920) gives the full screen and is not clipped. Each side must reach 300, so 299 x 1200 is
// refused for its width alone. The LONG_MAX rows need bounds checked without adding place and
// size, as that sum would overflow a signed long.
TEST(WindowRoom, AWorkAreaCountsOnlyOnTheScreenAndLargeEnough)
{
    const struct {
        const char* what;
        std::optional<Area> published;
        Area room;
    } cases[] = {
        {"none published", std::nullopt, kScreen},
        {"a panel at the bottom", Area{0, 0, 1920, 1160}, Area{0, 0, 1920, 1160}},
        {"panels at the top and the left", Area{48, 30, 1872, 1170}, Area{48, 30, 1872, 1170}},
        {"the screen itself", kScreen, kScreen},
        {"a quarter of the shorter side", Area{0, 0, 300, 300}, Area{0, 0, 300, 300}},
        {"smaller", Area{0, 0, 299, 1200}, kScreen},
        {"1 x 1", Area{0, 0, 1, 1}, kScreen},
        {"no size", Area{0, 0, 0, 0}, kScreen},
        {"off the screen", Area{5000, 5000, 800, 800}, kScreen},
        {"partly off", Area{1500, 0, 800, 800}, kScreen},
        {"negative place", Area{-100000, -100000, 800, 800}, kScreen},
        {"negative size", Area{0, 0, -800, 800}, kScreen},
        {"larger than the screen", Area{0, 0, 40000000, 40000000}, kScreen},
        {"a place that overflows a sum", Area{LONG_MAX, 0, 800, 800}, kScreen},
        {"a size that overflows a sum", Area{800, 0, LONG_MAX, 800}, kScreen},
    };
    for (const auto& example : cases) {
        EXPECT_EQ(PlausibleWorkArea(example.published, kScreenWidth, kScreenHeight), example.room)
            << example.what;
    }
}

// The first two numbers of a frame take from the width, the last two from the height. Each pair
// counts together: 900 and 900 would leave 120 of 1920. A refused frame becomes all zeros and is
// not cut down to a smaller one.
TEST(WindowRoom, AFrameCountsOnlyWhereItLeavesRoom)
{
    // Lower than the screen, so a bottom of 1199 is more than the whole 1160 of height.
    const Area workArea{0, 0, 1920, 1160};
    const struct {
        const char* what;
        Frame published;
        Frame frame;
    } cases[] = {
        {"openbox's", Frame{1, 1, 23, 5}, Frame{1, 1, 23, 5}},
        {"none", Frame{}, Frame{}},
        {"thick, with room left", Frame{100, 100, 100, 100}, Frame{100, 100, 100, 100}},
        {"leaving too little height", Frame{0, 0, 0, 1199}, Frame{}},
        {"leaving too little width", Frame{900, 900, 0, 0}, Frame{}},
        {"negative", Frame{-5, 0, 0, 0}, Frame{}},
        {"huge", Frame{0, 0, LONG_MAX, LONG_MAX}, Frame{}},
    };
    for (const auto& example : cases) {
        EXPECT_EQ(PlausibleFrame(example.published, workArea, kScreenWidth, kScreenHeight),
                  example.frame)
            << example.what;
    }
}

// Unlike a work area, a monitor reaching past the screen is clipped: from 1000,600 there remain
// 1920 - 1000 = 920 by 1200 - 600 = 600. Those off the screen or too small are dropped, even when
// marked primary. The result is never empty and has a primary: the whole screen stands in when
// none is left, and the first is marked when none is.
TEST(WindowRoom, MonitorsCountOnlyWhereTheyAreOnTheScreenAndLargeEnough)
{
    const RoomMonitor left{{0, 0, 960, 1200}, false};
    const RoomMonitor right{{960, 0, 960, 1200}, true};
    const struct {
        const char* what;
        std::vector<RoomMonitor> described;
        std::vector<RoomMonitor> counted;
    } cases[] = {
        {"none: the screen", {}, {{kScreen, true}}},
        {"two side by side", {left, right}, {left, right}},
        {"none primary: the first is",
         {{left.area, false}, {right.area, false}},
         {{left.area, true}, {right.area, false}}},
        {"reaching past the screen: what is on it",
         {{{1000, 600, 1920, 1200}, true}},
         {{{1000, 600, 920, 600}, true}}},
        {"off the screen", {{{5000, 5000, 800, 600}, true}}, {{kScreen, true}}},
        {"too small", {{{0, 0, 100, 100}, true}, right}, {right}},
    };
    for (const auto& example : cases) {
        EXPECT_EQ(PlausibleMonitors(example.described, kScreenWidth, kScreenHeight),
                  example.counted)
            << example.what;
    }
    // The list comes from outside the program, so its length is bounded too, however many valid
    // monitors it describes.
    const std::vector<RoomMonitor> many(1000, right);
    EXPECT_EQ(PlausibleMonitors(many, kScreenWidth, kScreenHeight).size(), kMostMonitors);
}

// A strut's numbers are its depth from the screen's edge, then the first and last pixel it covers
// along that edge, both included. Too great a depth drops the strut, 600 of 1200 being the last
// accepted at the top, while an end past the screen is only cut back: 0xFFFF becomes 1199 on the
// left edge.
TEST(WindowRoom, StrutsCountOnlyWithinHalfTheScreen)
{
    using Edge = RoomStrut::Edge;
    const struct {
        const char* what;
        RoomStrut described;
        std::vector<RoomStrut> counted;
    } cases[] = {
        {"a bottom panel", {Edge::Bottom, 36, 0, 1919}, {{Edge::Bottom, 36, 0, 1919}}},
        {"a plain strut's whole edge", {Edge::Left, 48, 0, 0xFFFF}, {{Edge::Left, 48, 0, 1199}}},
        {"reaching half the screen", {Edge::Top, 600, 0, 1919}, {{Edge::Top, 600, 0, 1919}}},
        {"past half", {Edge::Top, 601, 0, 1919}, {}},
        {"reaching nowhere", {Edge::Right, 0, 0, 1199}, {}},
        {"negative", {Edge::Right, -40, 0, 1199}, {}},
        {"huge", {Edge::Bottom, LONG_MAX, 0, LONG_MAX}, {}},
        {"starting past the edge", {Edge::Bottom, 36, 4000, 5000}, {}},
        {"ending before it starts", {Edge::Bottom, 36, 900, 100}, {}},
    };
    for (const auto& example : cases) {
        // Each strut is given alone, so an empty list means that this one was refused.
        EXPECT_EQ(PlausibleStruts({example.described}, kScreenWidth, kScreenHeight),
                  example.counted)
            << example.what;
    }
}

// A laptop's 1366 x 768 beside a 1920 x 1080 monitor on a 3286 x 1080
// screen, the laptop's bottom edge the screen's.
TEST(WindowRoom, AMonitorsRoomIsItLessTheStrutsOnIt)
{
    using Edge = RoomStrut::Edge;
    constexpr int kWidth = 3286, kHeight = 1080;
    const RoomMonitor laptop{{0, 312, 1366, 768}, false};
    const RoomMonitor large{{1366, 0, 1920, 1080}, true};
    // The whole screen as work area takes nothing from either monitor, which leaves the struts
    // alone to decide.
    const RoomArea noWorkArea{0, 0, kWidth, kHeight};
    // Covers x from 0 to 1365, exactly the laptop's columns, so it must not shorten the large
    // monitor beginning at 1366.
    const RoomStrut laptopPanel{Edge::Bottom, 30, 0, 1365};
    const RoomStrut largePanel{Edge::Top, 40, 1366, 3285};
    // The laptop's panel leaves 768 - 30 = 738 of height; the large monitor's moves its top to 40
    // and leaves 1040. A dock 1400 deep would cover all 1366 columns of the laptop, so it is
    // ignored there. The work area narrows the primary only, and not when it leaves too little:
    // one 1400 wide shares just 34 columns with the large monitor, which then keeps its whole
    // area.
    const struct {
        const char* what;
        RoomMonitor monitor;
        std::vector<RoomStrut> struts;
        RoomArea workArea;
        RoomArea room;
    } cases[] = {
        {"no struts", laptop, {}, noWorkArea, laptop.area},
        {"its panel", laptop, {laptopPanel, largePanel}, noWorkArea, {0, 312, 1366, 738}},
        {"the other's panel only", large, {laptopPanel}, noWorkArea, large.area},
        {"its own", large, {laptopPanel, largePanel}, noWorkArea, {1366, 40, 1920, 1040}},
        {"a left dock over both", laptop, {{Edge::Left, 1400, 0, 1079}}, noWorkArea, laptop.area},
        {"the primary within the work area",
         large,
         {},
         {0, 0, kWidth, 1000},
         {1366, 0, 1920, 1000}},
        {"another monitor not", laptop, {}, {0, 0, kWidth, 1000}, laptop.area},
        {"a work area that leaves too little", large, {}, {0, 0, 1400, 1080}, large.area},
    };
    for (const auto& example : cases) {
        EXPECT_EQ(MonitorRoom(example.monitor, example.struts, example.workArea, kWidth, kHeight),
                  example.room)
            << example.what;
    }
}

TEST(WindowRoom, AWindowIsOnTheMonitorOfItsCentreElseOfMostOfIt)
{
    // The primary is second on purpose: a window that touches no monitor must give index 1, which
    // a fallback to the first entry would not.
    const std::vector<RoomMonitor> monitors{{{0, 312, 1366, 768}, false},
                                            {{1366, 0, 1920, 1080}, true}};
    // The window astride spans x from 1200 to 1720, so its centre at 1460 lies past 1366 and
    // chooses the second monitor, although 166 of its columns are on the first.
    const struct {
        const char* what;
        RoomArea window;
        std::size_t monitor;
    } cases[] = {
        {"inside the first", {100, 400, 520, 520}, 0},
        {"inside the second", {2000, 100, 520, 520}, 1},
        {"astride, its centre on the second", {1200, 400, 520, 520}, 1},
        {"its centre above the first, most of it on it", {100, 0, 520, 700}, 0},
        {"nowhere: the primary", {-5000, -5000, 520, 520}, 1},
    };
    for (const auto& example : cases) {
        EXPECT_EQ(MonitorOf(example.window, monitors), example.monitor) << example.what;
    }
}

TEST(WindowRoom, AFrameIsPlacedCentredOrMovedAsLittleAsItTakes)
{
    // The laptop's room above its panel. Its top is not 0, so a place computed without adding the
    // room's own corner shows up as wrong.
    const RoomArea room{0, 312, 1366, 738};
    // Across, (1366 - 522) / 2 = 422; down, 312 + (738 - 541) / 2 = 410, the half pixel dropped.
    EXPECT_EQ(CentredPlace(room, 522, 541), std::pair(422L, 410L));
    // Centring would put the left edge at -317; the frame's top left corner is held at the room's
    // instead, so the excess runs off to the right and below.
    EXPECT_EQ(CentredPlace(room, 2000, 800), std::pair(0L, 312L)) << "larger than the room";
    // Each direction is corrected by itself. The room ends at 312 + 738 = 1050, so a frame 541
    // high can start no lower than 509, and its x of 100 stays. A frame larger than the room goes
    // to the room's corner, as in centring.
    const struct {
        const char* what;
        RoomArea frame;
        std::pair<long, long> place;
    } cases[] = {
        {"inside: where it is", {100, 400, 522, 541}, {100, 400}},
        {"below the bottom", {100, 700, 522, 541}, {100, 509}},
        {"left of the room", {-300, 400, 522, 541}, {0, 400}},
        {"larger than the room", {100, 100, 2000, 800}, {0, 312}},
    };
    for (const auto& example : cases) {
        EXPECT_EQ(NearestPlaceIn(room, example.frame), example.place) << example.what;
    }
}
