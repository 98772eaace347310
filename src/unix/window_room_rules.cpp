#include "window_room_rules.h"

#include <algorithm>

namespace {

// A quarter of the screen's shorter side: the least a room can be.
long LeastRoom(int screenWidth, int screenHeight)
{
    return std::min(screenWidth, screenHeight) / 4;
}

} // namespace

RoomArea PlausibleWorkArea(const std::optional<RoomArea>& published, int screenWidth,
                           int screenHeight)
{
    const RoomArea screen{0, 0, screenWidth, screenHeight};
    if (!published) {
        return screen;
    }
    const RoomArea& area = *published;
    const long least = LeastRoom(screenWidth, screenHeight);
    // The sizes first: once they are known to be small, no sum or
    // difference of published values can overflow.
    const bool plausible = area.width >= least && area.height >= least &&
                           area.width <= screenWidth && area.height <= screenHeight &&
                           area.x >= 0 && area.y >= 0 && area.x <= screenWidth - area.width &&
                           area.y <= screenHeight - area.height;
    return plausible ? area : screen;
}

RoomFrame PlausibleFrame(const RoomFrame& published, const RoomArea& workArea, int screenWidth,
                         int screenHeight)
{
    const auto& [left, right, top, bottom] = published;
    const long least = LeastRoom(screenWidth, screenHeight);
    // The work area is on the screen, so its sides are small; a side of the
    // frame larger than it is no frame.
    const bool sidesFit = std::min({left, right, top, bottom}) >= 0 &&
                          std::max({left, right, top, bottom}) <= workArea.width + workArea.height;
    if (!sidesFit || workArea.width - left - right < least ||
        workArea.height - top - bottom < least) {
        return {};
    }
    return published;
}
