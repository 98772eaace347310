#include "display_scale.h"

#include <algorithm>

namespace {

// The calculator's window, square, at the normal scale.
constexpr double kWindowSide = 520.0;

} // namespace

double ScaleForDpi(double dpi, int screenWidth, int screenHeight)
{
    if (!std::isfinite(dpi) || dpi <= 0.0) {
        return 1.0;
    }
    const double fits = std::min(screenWidth, screenHeight) / kWindowSide;
    return std::clamp(std::min(dpi / 96.0, fits), 1.0, 4.0);
}
