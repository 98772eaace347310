#include "display_scale.h"

#include "layout.h"

#include <algorithm>

double ScaleForDpi(double dpi, int screenWidth, int screenHeight)
{
    if (!std::isfinite(dpi) || dpi <= 0.0) {
        return 1.0;
    }
    const double fits = std::min(screenWidth, screenHeight) / static_cast<double>(kWindowSide);
    return std::clamp(std::min(dpi / 96.0, fits), 1.0, 4.0);
}
