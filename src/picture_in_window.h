#pragma once

#include <algorithm>
#include <cmath>

// How the layout's picture lies in the window: drawn at a scale, with its
// top-left corner at a place in the window; the scale itself comes from the
// desktop (display_scale.h).

// Maps the layout's coordinates to the window's device pixels: scaled, and
// moved to where the picture's top-left corner is in the window. Every edge
// lands on a whole pixel, so rectangles and outlines stay sharp, and a
// rectangle's edges map the same way for drawing as for the hit test.
struct PictureInWindow {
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

    bool operator==(const PictureInWindow&) const = default;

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
PictureInWindow FitToWindow(double askedScale, int width, int height);
