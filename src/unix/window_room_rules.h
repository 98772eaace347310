#pragma once

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

// The rules that keep the window's room sane, whatever the root window's
// properties and the window's say: any X client can write them, and window
// managers publish nonsense more often than one would think. No X types
// here, so that they are tested apart from any X server.

// A rectangle of the screen: a work area, a monitor, a window's frame.
struct RoomArea {
    long x = 0;
    long y = 0;
    long width = 0;
    long height = 0;
    bool operator==(const RoomArea&) const = default;
};

// The window manager's frame round the window, each side's width.
struct RoomFrame {
    long left = 0;
    long right = 0;
    long top = 0;
    long bottom = 0;
    bool operator==(const RoomFrame&) const = default;
};

// A work area counts only where it lies wholly on the screen and each of its
// sides is at least a quarter of the screen's shorter side; else the room is
// the screen.
RoomArea PlausibleWorkArea(const std::optional<RoomArea>& published, int screenWidth,
                           int screenHeight);

// A frame counts only where none of its sides is negative and the room it
// leaves in the work area is, each way, at least a quarter of the screen's
// shorter side; else the window has no frame to allow for.
RoomFrame PlausibleFrame(const RoomFrame& published, const RoomArea& workArea, int screenWidth,
                         int screenHeight);

// A monitor of the screen, as RandR describes it.
struct RoomMonitor {
    RoomArea area;
    bool primary = false;
    bool operator==(const RoomMonitor&) const = default;
};

// The strip a dock or panel reserves along an edge of the screen
// (_NET_WM_STRUT_PARTIAL): how far it reaches in from that edge, and the
// stretch of the edge it covers, its first and last pixel.
struct RoomStrut {
    enum class Edge { Left, Right, Top, Bottom };
    Edge edge = Edge::Bottom;
    long reach = 0;
    long first = 0;
    long last = 0;
    bool operator==(const RoomStrut&) const = default;
};

// Most monitors and struts taken: a screen has a handful of each.
inline constexpr std::size_t kMostMonitors = 64;
inline constexpr std::size_t kMostStruts = 256;

// The monitors that count: each as much of it as lies on the screen, only
// where that is at least a quarter of the screen's shorter side each way, at
// most kMostMonitors; the whole screen, as the primary, where none counts
// (a server without RandR 1.5). Where none is primary, the first is, as for
// GTK 3.
std::vector<RoomMonitor> PlausibleMonitors(const std::vector<RoomMonitor>& described,
                                           int screenWidth, int screenHeight);

// The struts that count: those that reach no further than half the screen
// in from their edge and cover some of it; at most kMostStruts.
std::vector<RoomStrut> PlausibleStruts(const std::vector<RoomStrut>& described, int screenWidth,
                                       int screenHeight);

// The room a window has on a monitor: the monitor less each strut's strip
// that reaches into it, wherever the monitor keeps a quarter of the screen's
// shorter side each way without it. On the primary monitor, the work area
// too (`workArea` is the plausible one, the screen where none is): the
// window manager publishes one rectangle for the whole screen, which other
// monitors, not in line with the primary, need not share, as GTK 3 takes it.
RoomArea MonitorRoom(const RoomMonitor& monitor, const std::vector<RoomStrut>& struts,
                     const RoomArea& workArea, int screenWidth, int screenHeight);

// The monitor a window is on, by index: the one that holds its centre, else
// the one it overlaps most, else the primary.
std::size_t MonitorOf(const RoomArea& window, const std::vector<RoomMonitor>& monitors);

// Whether the area lies wholly in the room.
bool Holds(const RoomArea& room, const RoomArea& area);

// Where a frame of this size goes to be centred in the room: its top left
// corner, within the room where the frame is larger than it.
std::pair<long, long> CentredPlace(const RoomArea& room, long width, long height);

// Where a frame goes to lie in the room, moved as little as it can be: its
// top left corner, within the room where the frame is larger than it.
std::pair<long, long> NearestPlaceIn(const RoomArea& room, const RoomArea& frame);
