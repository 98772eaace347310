#pragma once

#include <optional>

// The rules that keep the window's room sane, whatever the root window's
// properties and the window's say: any X client can write them, and window
// managers publish nonsense more often than one would think. No X types
// here, so that they are tested apart from any X server.

// A rectangle of the screen: a work area.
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
