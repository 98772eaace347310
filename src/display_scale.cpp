#include "display_scale.h"

#include "layout.h"

namespace {

// The side of the square keys in the layout.
constexpr int kKeySide = 60;

// However small the room, the window keeps labels that can be read: a room
// that small is a misreported one.
constexpr double kSmallestScale = 0.25;

constexpr double kNormalDpi = 96.0;
// How far a published DPI may be from 96 and still be the normal DPI.
constexpr double kNormalDpiTolerance = 0.05;

// The largest scale at which the layout's square fits this side and a key's
// side is a whole number of pixels, so that wherever rounding puts its
// corners, every key is square.
double ScaleToFit(int side)
{
    return std::max(1, side * kKeySide / kWindowSide) / static_cast<double>(kKeySide);
}

} // namespace

double DpiForWindowScale(double publishedDpi)
{
    if (!std::isfinite(publishedDpi) || publishedDpi <= 0.0 ||
        std::abs(publishedDpi - kNormalDpi) <= kNormalDpi * kNormalDpiTolerance) {
        return kNormalDpi;
    }
    return publishedDpi;
}

double ScaleForDpi(double dpi, int roomWidth, int roomHeight)
{
    const bool dpiIsSet = std::isfinite(dpi) && dpi > 0.0;
    const double asked = dpiIsSet ? std::clamp(dpi / kNormalDpi, 1.0, 4.0) : 1.0;
    if (roomWidth <= 0 || roomHeight <= 0) {
        return asked;
    }
    const double fits = ScaleToFit(std::min(roomWidth, roomHeight));
    return std::max(std::min(asked, fits), kSmallestScale);
}

DeviceScale FitToWindow(double askedScale, int width, int height)
{
    const int shorter = std::min(width, height);
    DeviceScale scale{askedScale};
    if (scale.Pixels(kWindowSide) != shorter) {
        scale.factor = ScaleToFit(shorter);
    }
    const int side = scale.Pixels(kWindowSide);
    scale.left = (width - side) / 2;
    scale.top = (height - side) / 2;
    return scale;
}
