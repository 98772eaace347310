#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Xft.dpi in the text of the X server's resource database (the root
// window's RESOURCE_MANAGER property, which xrdb and KDE's font settings
// write): the value of the last line that sets `Xft.dpi` itself, as Qt reads
// it; 0 where none sets it to a positive number. Any X client can write that
// property, so it is read as text and nothing else: an `#include` line is a
// line like any other, no file is opened, and nothing is kept from one read
// to the next. The time taken grows with the text's length alone.
double XftDpiInResources(std::string_view resources);

// The same, read a piece at a time, as a property too large to be asked for
// at once comes: the text ends at its first NUL, as it does for every Xlib
// program, and a line longer than kLongestLine is no Xft.dpi line, so that
// what is held at once is bounded whatever the database's length.
class XftDpiReader {
public:
    static constexpr std::size_t kLongestLine = 64 * 1024;

    void Read(std::string_view piece);
    // Whether the text has ended: a NUL came.
    bool Ended() const { return myEnded; }
    // The DPI, once the last piece is read.
    double Finish();

private:
    void TakeLine(std::string_view line);

    std::string myLine;
    bool myLineTooLong = false;
    bool myEnded = false;
    double myDpi = 0.0;
};
