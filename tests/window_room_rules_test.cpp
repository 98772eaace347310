// The window's room from what any X client may write on the root window and
// the window: a work area or a frame that cannot be the real one counts as
// none, whatever its numbers.
#include "unix/window_room_rules.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>

namespace {

using Area = RoomArea;
using Frame = RoomFrame;

constexpr int kScreenWidth = 1920;
constexpr int kScreenHeight = 1200;
constexpr Area kScreen{0, 0, kScreenWidth, kScreenHeight};

} // namespace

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

TEST(WindowRoom, AFrameCountsOnlyWhereItLeavesRoom)
{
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
