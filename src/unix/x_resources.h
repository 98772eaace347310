#pragma once

#include <string_view>

// Xft.dpi in the text of the X server's resource database (the root
// window's RESOURCE_MANAGER property, which xrdb and KDE's font settings
// write): the value of the last line that sets `Xft.dpi` itself, as Qt reads
// it; 0 where none sets it to a positive number. Any X client can write that
// property, so it is read as text and nothing else: an `#include` line is a
// line like any other, no file is opened, and nothing is kept from one read
// to the next. The time taken grows with the text's length alone.
double XftDpiInResources(std::string_view resources);
