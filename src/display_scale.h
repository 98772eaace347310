#pragma once

#include <algorithm>
#include <cmath>

// The layout's coordinates are meant at the desktop's normal scale (96 DPI);
// a desktop that asks for larger text and controls gets the same calculator
// drawn that many times larger, from the font rather than stretched.

// The scale for a desktop's DPI setting, the window having this much room
// on the screen (the work area less the window manager's frame): DPI / 96,
// kept within 1 to 4, then made smaller where the window would not fit the
// room, as on a small touch screen, to the largest scale that fits and draws
// the keys a whole number of pixels wide. A DPI that is not a positive number
// counts as 96; a room that is not a positive size, as enough.
double ScaleForDpi(double dpi, int roomWidth, int roomHeight);

// The DPI that an X desktop's published one stands for in the window's
// scale: 96 where none is published as a positive number, and where the one
// published is within 5 % of 96. Xfce publishes the DPI it measures on the
// screen (95 on many) beside its window scaling factor, and GTK 3 sizes its
// windows by that factor alone: Xfce's 2x must give the 1040-pixel window
// that GTK 3 programs have there, not 1029.
double DpiForWindowScale(double publishedDpi);

// Maps the layout's coordinates to the window's device pixels: scaled, and
// moved to where the picture's top-left corner is in the window. Every edge
// lands on a whole pixel, so rectangles and outlines stay sharp, and a
// rectangle's edges map the same way for drawing as for the hit test.
struct DeviceScale {
    // A product half way between two pixels rounds up, as it would with
    // exact arithmetic, though the factor is a binary fraction: 57.5 and
    // 126.5 must not round different ways, or keys would not be square.
    static constexpr double kHalfWayNudge = 1e-9;

    double factor = 1.0;
    // Where the layout's origin is in the window: a window larger than the
    // picture has it centred.
    int left = 0;
    int top = 0;

    // A length.
    float Pixels(float layoutValue) const { return static_cast<float>(Rounded(layoutValue)); }
    int Pixels(int layoutValue) const { return static_cast<int>(Rounded(layoutValue)); }
    // A point's coordinates.
    float X(float layoutX) const { return static_cast<float>(left) + Pixels(layoutX); }
    float Y(float layoutY) const { return static_cast<float>(top) + Pixels(layoutY); }
    int X(int layoutX) const { return left + Pixels(layoutX); }
    int Y(int layoutY) const { return top + Pixels(layoutY); }
    // Fonts come in whole pixel sizes, one at the least, rounded as lengths
    // are: 30 at 49/60 is 25, as the keys' 24.5 pixels from an edge are.
    unsigned int TextSize(unsigned int layoutSize) const
    {
        return static_cast<unsigned int>(std::max(1L, Rounded(layoutSize)));
    }

    bool operator==(const DeviceScale&) const = default;

private:
    long Rounded(double layoutValue) const
    {
        return std::lround(layoutValue * factor + kHalfWayNudge);
    }
};

// How the layout is drawn in a window of this size, whatever size the window
// manager gave it: at the scale the window was asked for where its shorter
// side is the side it was asked for, so that the picture is exactly the one
// drawn at the size asked for; else at the largest scale at which the
// layout's square fits the shorter side and the keys' side is a whole number
// of pixels. Centred either way, never stretched.
DeviceScale FitToWindow(double askedScale, int width, int height);
