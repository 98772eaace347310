/*
 * Chooses the scale and offsets that centre the square picture in a window.
 */
#include "picture_in_window.h"

#include "display_scale.h"
#include "layout.h"

#include <algorithm>

PictureInWindow FitToWindow(double askedScale, int width, int height)
{
    const int shorter = std::min(width, height);
    PictureInWindow picture{askedScale};
    if (picture.Pixels(kWindowSide) != shorter) {
        picture.factor = LargestKeyWholeScale(shorter);
    }
    const int side = picture.Pixels(kWindowSide);
    // A 640 x 520 window at scale 1 gets left (640 - 520) / 2 = 60 and top 0.
    picture.left = (width - side) / 2;
    picture.top = (height - side) / 2;
    return picture;
}
