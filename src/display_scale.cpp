#include "display_scale.h"

#include "layout.h"

namespace {

// The side of the square keys in the layout.
constexpr int kKeySide = 60;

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
    const int shorter = std::min(width, height);
    DeviceScale scale{askedScale};
    if (scale.Pixels(kWindowSide) != shorter) {
        // A key's side is then a whole number of pixels, so that wherever
        // rounding puts its corners, every key is square.
        const int keySide = std::max(1, shorter * kKeySide / kWindowSide);
        scale.factor = keySide / static_cast<double>(kKeySide);
    }
    const int side = scale.Pixels(kWindowSide);
    scale.left = (width - side) / 2;
    scale.top = (height - side) / 2;
    return scale;
}
