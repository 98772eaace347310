/*
 * Integer arithmetic on screen rectangles that turns published desktop data into the room a window
 * may use, then places a frame in it. The Plausible functions come first: they drop or replace
 * values that do not fit the screen, and the later sums rely on the small numbers they leave.
 * PlausibleFrame and MonitorRoom take a work area that has already been through PlausibleWorkArea.
 * MonitorRoom then cuts one monitor down by the struts, and MonitorOf picks which monitor a window
 * belongs to. No state is kept between calls.
 */
#include "window_room_rules.h"

#include <algorithm>

namespace {

// A quarter of the screen's shorter side: the least a room can be.
long LeastRoom(int screenWidth, int screenHeight)
{
    // On a 1920x1080 screen this is 1080 / 4 = 270 pixels.
    return std::min(screenWidth, screenHeight) / 4;
}

// The rectangle two areas share; none where they share no pixel.
std::optional<RoomArea> Overlap(const RoomArea& a, const RoomArea& b)
{
    const long left = std::max(a.x, b.x), top = std::max(a.y, b.y);
    const long right = std::min(a.x + a.width, b.x + b.width);
    const long bottom = std::min(a.y + a.height, b.y + b.height);
    // Right and bottom are the first pixels outside, so areas that only touch share nothing: a
    // monitor ending at 1920 and one starting there give right = left = 1920.
    if (right <= left || bottom <= top) {
        return std::nullopt;
    }
    return RoomArea{left, top, right - left, bottom - top};
}

// The monitor RandR calls primary; the end where none is.
std::vector<RoomMonitor>::const_iterator FirstPrimary(const std::vector<RoomMonitor>& monitors)
{
    return std::find_if(monitors.begin(), monitors.end(),
                        [](const RoomMonitor& monitor) { return monitor.primary; });
}

bool LargeEnough(const RoomArea& area, long least)
{
    return area.width >= least && area.height >= least;
}

// The area less a strut's strip, where the strip reaches into it.
RoomArea WithoutStrut(const RoomArea& area, const RoomStrut& strut, int screenWidth,
                      int screenHeight)
{
    using Edge = RoomStrut::Edge;
    // Both ends are covered pixels, hence the 1: a strut from 0 to 1919 spans 1920.
    const long span = strut.last - strut.first + 1;
    RoomArea strip{};
    switch (strut.edge) {
    case Edge::Left:
        strip = {0, strut.first, strut.reach, span};
        break;
    case Edge::Right:
        strip = {screenWidth - strut.reach, strut.first, strut.reach, span};
        break;
    case Edge::Top:
        strip = {strut.first, 0, span, strut.reach};
        break;
    case Edge::Bottom:
        strip = {strut.first, screenHeight - strut.reach, span, strut.reach};
        break;
    default:
        return area;
    }
    // The cuts below look only at the strip's inner edge, so a strip elsewhere must stop here.
    // With a 50 pixel left strut, a monitor at x = 1920 that ends at 3840 would otherwise grow to
    // x = 50, width 3790.
    if (!Overlap(area, strip)) {
        return area;
    }
    const long right = area.x + area.width, bottom = area.y + area.height;
    // The cut runs along the whole side even where the strip covers part of it, so that the rest
    // stays one rectangle. A strip deeper than the area leaves a zero or negative side, which the
    // size test in MonitorRoom refuses.
    switch (strut.edge) {
    case Edge::Left:
        return {strip.x + strip.width, area.y, right - (strip.x + strip.width), area.height};
    case Edge::Right:
        return {area.x, area.y, strip.x - area.x, area.height};
    case Edge::Top:
        return {area.x, strip.y + strip.height, area.width, bottom - (strip.y + strip.height)};
    case Edge::Bottom:
        return {area.x, area.y, area.width, strip.y - area.y};
    default:
        return area;
    }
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
    // An area that sticks out is replaced by the screen, not clipped: on 1920x1080, a height of
    // 1053 passes at y = 27 and fails at y = 28.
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
    // The sides are known to be small before they are subtracted. In a work area 1053 high on a
    // 1080 screen, a top of 37 leaves 1016 and is kept; one of 800 leaves 253, under 270, and the
    // whole frame becomes zero.
    if (!sidesFit || workArea.width - left - right < least ||
        workArea.height - top - bottom < least) {
        return {};
    }
    return published;
}

std::vector<RoomMonitor> PlausibleMonitors(const std::vector<RoomMonitor>& described,
                                           int screenWidth, int screenHeight)
{
    const RoomArea screen{0, 0, screenWidth, screenHeight};
    const long least = LeastRoom(screenWidth, screenHeight);
    std::vector<RoomMonitor> monitors;
    for (const RoomMonitor& monitor : described) {
        // The limit counts monitors kept, so refused ones use up no place.
        if (monitors.size() == kMostMonitors) {
            break;
        }
        // RandR's monitors are 16-bit numbers: no sum of them overflows.
        if (const auto onScreen = Overlap(monitor.area, screen);
            onScreen && LargeEnough(*onScreen, least)) {
            monitors.push_back({*onScreen, monitor.primary});
        }
    }
    if (monitors.empty()) {
        // The result is never empty, which keeps the index 0 that MonitorOf falls back on valid.
        return {{screen, true}};
    }
    // The monitor marked primary may itself have been dropped above, so the mark is looked for
    // among those kept.
    if (FirstPrimary(monitors) == monitors.end()) {
        monitors.front().primary = true;
    }
    return monitors;
}

std::vector<RoomStrut> PlausibleStruts(const std::vector<RoomStrut>& described, int screenWidth,
                                       int screenHeight)
{
    using Edge = RoomStrut::Edge;
    std::vector<RoomStrut> struts;
    for (const RoomStrut& strut : described) {
        if (struts.size() == kMostStruts) {
            break;
        }
        // Left and right struts reach in across the width and cover a stretch of the height; top
        // and bottom ones the other way round.
        const bool across = strut.edge == Edge::Left || strut.edge == Edge::Right;
        const long depth = across ? screenWidth : screenHeight;
        const long length = across ? screenHeight : screenWidth;
        // Each number is compared alone first, so that none of the sums
        // made of them later can overflow.
        if (strut.reach <= 0 || strut.reach > depth / 2 || strut.first < 0 ||
            strut.first >= length || strut.last < strut.first) {
            continue;
        }
        // A stretch that runs past the screen is shortened, not refused: a last pixel of 5000 on a
        // 1920 edge becomes 1919.
        struts.push_back({strut.edge, strut.reach, strut.first, std::min(strut.last, length - 1)});
    }
    return struts;
}

RoomArea MonitorRoom(const RoomMonitor& monitor, const std::vector<RoomStrut>& struts,
                     const RoomArea& workArea, int screenWidth, int screenHeight)
{
    const long least = LeastRoom(screenWidth, screenHeight);
    RoomArea room = monitor.area;
    for (const RoomStrut& strut : struts) {
        // Strips are measured from the screen's edge, not from the room left so far, so top panels
        // of 40 and 30 over the same stretch take 40 in either order. A strut that would leave too
        // little is skipped and the next one still tried.
        if (const RoomArea without = WithoutStrut(room, strut, screenWidth, screenHeight);
            LargeEnough(without, least)) {
            room = without;
        }
    }
    if (monitor.primary) {
        // Shared with the room rather than put in its place, so the struts' cuts stay. A work area
        // of 3840x1053 at y = 27 over two monitors gives a 1920x1080 primary at the origin
        // 1920x1053.
        if (const auto shared = Overlap(room, workArea); shared && LargeEnough(*shared, least)) {
            room = *shared;
        }
    }
    return room;
}

std::size_t MonitorOf(const RoomArea& window, const std::vector<RoomMonitor>& monitors)
{
    const long centreX = window.x + window.width / 2, centreY = window.y + window.height / 2;
    // Where monitors overlap, as mirrored ones do, the first in the list that holds the centre
    // wins.
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        const RoomArea& area = monitors[i].area;
        if (centreX >= area.x && centreX < area.x + area.width && centreY >= area.y &&
            centreY < area.y + area.height) {
            return i;
        }
    }
    // The list's size stands for no monitor found yet. The strict comparison below leaves a tie
    // with the earlier monitor.
    std::size_t most = monitors.size();
    long mostShared = 0;
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        if (const auto shared = Overlap(window, monitors[i].area);
            shared && shared->width * shared->height > mostShared) {
            most = i;
            mostShared = shared->width * shared->height;
        }
    }
    if (most != monitors.size()) {
        return most;
    }
    const auto primary = FirstPrimary(monitors);
    return primary != monitors.end() ? static_cast<std::size_t>(primary - monitors.begin()) : 0;
}

bool Holds(const RoomArea& room, const RoomArea& area)
{
    return area.x >= room.x && area.y >= room.y && area.x + area.width <= room.x + room.width &&
           area.y + area.height <= room.y + room.height;
}

std::pair<long, long> CentredPlace(const RoomArea& room, long width, long height)
{
    // A frame 800 wide in a room of 1920 starts 560 in; one 2000 wide would start at -80, so it is
    // held at the room's left edge.
    return {room.x + std::max(0L, (room.width - width) / 2),
            room.y + std::max(0L, (room.height - height) / 2)};
}

std::pair<long, long> NearestPlaceIn(const RoomArea& room, const RoomArea& frame)
{
    // std::clamp needs its upper bound to be no less than its lower one, which a frame larger than
    // the room would break; the inner max raises it to the room's corner. In a 1920 wide room at
    // 0, a frame 800 wide at 1500 moves to 1120.
    return {std::clamp(frame.x, room.x, std::max(room.x, room.x + room.width - frame.width)),
            std::clamp(frame.y, room.y, std::max(room.y, room.y + room.height - frame.height))};
}
