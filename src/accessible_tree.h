#pragma once

#include "layout.h"

#include <span>

// What screen readers are shown inside the window, on every system: the
// display, then the eighteen buttons in the layout tables' order, each with
// its place in the layout. The button is nullptr for the display.
template <typename Visit> void VisitAccessibleChildren(Visit visit)
{
    visit(kDisplayPlace, static_cast<const ButtonPlace*>(nullptr));
    for (std::span<const ButtonPlace> group : kButtonGroups) {
        for (const ButtonPlace& place : group) {
            visit(place.area, &place);
        }
    }
}
