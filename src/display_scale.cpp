#include "display_scale.h"

#include "layout.h"

#include <algorithm>
#include <cmath>

namespace {

// The side of the square keys in the layout.
constexpr int kKeySide = 60;

// However small the room, the window keeps labels that can be read: a room
// that small is a misreported one.
constexpr double kSmallestScale = 0.25;

constexpr double kNormalDpi = 96.0;
// How far a published DPI may be from 96 and still be the normal DPI.
constexpr double kNormalDpiTolerance = 0.05;

} // namespace

double LargestKeyWholeScale(int side)
{
    // In 64 bits: a side of any int times the key's side does not overflow.
    const long long keySide = static_cast<long long>(side) * kKeySide / kWindowSide;
    return static_cast<double>(std::max(1LL, keySide)) / kKeySide;
}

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
    const double fits = LargestKeyWholeScale(std::min(roomWidth, roomHeight));
    return std::max(std::min(asked, fits), kSmallestScale);
}
