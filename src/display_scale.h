#pragma once

// The layout's coordinates are meant at the desktop's normal scale (96 DPI);
// a desktop that asks for larger text and controls gets the same calculator
// drawn that many times larger, from the font rather than stretched.

// The scale for a desktop's DPI setting, the window having this much room
// on the screen (the work area less the window manager's frame): DPI / 96,
// kept within 1 to 4, then made smaller where the window would not fit the
// room, as on a small touch screen, to the largest scale that fits and draws
// the keys a whole number of pixels wide. A DPI that is not a positive number
// counts as 96; a room that is not a positive size, as enough.
double ScaleForDpi(double dpi, int roomWidth, int roomHeight);

// The DPI that an X desktop's published one stands for in the window's
// scale: 96 where none is published as a positive number, and where the one
// published is within 5 % of 96. Xfce publishes the DPI it measures on the
// screen (95 on many) beside its window scaling factor, and GTK 3 sizes its
// windows by that factor alone: Xfce's 2x must give the 1040-pixel window
// that GTK 3 programs have there, not 1029.
double DpiForWindowScale(double publishedDpi);

// The largest scale at which the layout's square fits this side and a key's
// side is a whole number of pixels, so that wherever rounding puts its
// corners, every key is square; 1/60 at the least.
double LargestKeyWholeScale(int side);
