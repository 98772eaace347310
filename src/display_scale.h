#pragma once

#include <cmath>

// The layout's coordinates are meant at the desktop's normal scale (96 DPI);
// a desktop that asks for larger text and controls gets the same calculator
// drawn that many times larger, from the font rather than stretched.

// The scale for a desktop's DPI setting on a screen of this size: DPI / 96,
// kept within 1 to 4, and never so large that the window would not fit the
// screen. A DPI that is not a positive number gives 1.
double ScaleForDpi(double dpi, int screenWidth, int screenHeight);

// Maps the layout's coordinates to the window's device pixels. Every edge
// lands on a whole pixel, so rectangles and outlines stay sharp, and a
// rectangle's edges map the same way for drawing as for the hit test.
struct DeviceScale {
    double factor = 1.0;

    float Pixels(float layoutValue) const
    {
        return static_cast<float>(std::round(layoutValue * factor));
    }
    int Pixels(int layoutValue) const
    {
        return static_cast<int>(std::lround(layoutValue * factor));
    }
    // Fonts come in whole pixel sizes.
    unsigned int TextSize(unsigned int layoutSize) const
    {
        return static_cast<unsigned int>(std::lround(layoutSize * factor));
    }
};
