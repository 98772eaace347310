#include "display_scale.h"

#include "layout.h"

namespace {

// However small the room, the window keeps labels that can be read: a room
// that small is a misreported one.
constexpr double kSmallestScale = 0.25;

} // namespace

double ScaleForDpi(double dpi, int roomWidth, int roomHeight)
{
    const bool dpiIsSet = std::isfinite(dpi) && dpi > 0.0;
    const double asked = dpiIsSet ? std::clamp(dpi / 96.0, 1.0, 4.0) : 1.0;
    if (roomWidth <= 0 || roomHeight <= 0) {
        return asked;
    }
    const double fits = std::min(roomWidth, roomHeight) / static_cast<double>(kWindowSide);
    return std::max(std::min(asked, fits), kSmallestScale);
}

DeviceScale FitToWindow(double askedScale, int width, int height)
{
    const int shorter = std::max(1, std::min(width, height));
    DeviceScale scale{askedScale};
    if (scale.Pixels(kWindowSide) != shorter) {
        scale.factor = shorter / static_cast<double>(kWindowSide);
    }
    const int side = scale.Pixels(kWindowSide);
    scale.left = (width - side) / 2;
    scale.top = (height - side) / 2;
    return scale;
}
