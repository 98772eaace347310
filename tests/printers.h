#pragma once

// How GoogleTest prints the geometry the tests compare, SFML's vectors and
// rectangles and the program's own, in a failure's message: as numbers,
// instead of the bytes of an object it does not know. Found by
// argument-dependent lookup, so a test has only to include this.

#include "layout.h"
#include "picture_in_window.h"
#include "sfml_adapter.h"

#include <SFML/Graphics/Rect.hpp>
#include <SFML/System/Vector2.hpp>

#include <ostream>

namespace sf {

template <typename T> void PrintTo(const Vector2<T>& vector, std::ostream* out)
{
    *out << '(' << +vector.x << ", " << +vector.y << ')';
}

inline void PrintTo(const IntRect& rect, std::ostream* out)
{
    const Vector2i corner = Sfml::Position(rect), size = Sfml::Size(rect);
    *out << size.x << " x " << size.y << " at (" << corner.x << ", " << corner.y << ')';
}

inline void PrintTo(const FloatRect& rect, std::ostream* out)
{
    const Vector2f corner = Sfml::Position(rect), size = Sfml::Size(rect);
    *out << size.x << " x " << size.y << " at (" << corner.x << ", " << corner.y << ')';
}

} // namespace sf

inline void PrintTo(const PixelRect& rect, std::ostream* out)
{
    *out << rect.width << " x " << rect.height << " at (" << rect.left << ", " << rect.top << ')';
}

inline void PrintTo(const PictureInWindow& picture, std::ostream* out)
{
    *out << "scale " << picture.factor << " at (" << picture.left << ", " << picture.top << ')';
}
