/*
 * Finds the DPI in resource text that may come in pieces, holding only the unfinished line and the
 * last value set. Read cuts the pieces into lines and TakeLine judges each one. Finish takes a
 * last line that has no newline, so it must come after every piece: whatever is read later is
 * ignored.
 */
#include "x_resources.h"

#include <charconv>
#include <cmath>
#include <optional>

namespace {

constexpr std::string_view kDpiResource = "Xft.dpi";

std::string_view Trimmed(std::string_view text)
{
    constexpr std::string_view kBlanks = " \t\r";
    const std::size_t first = text.find_first_not_of(kBlanks);
    // Without this, substr would throw on a blank text.
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// The DPI a line sets, where it is an `Xft.dpi: N` line; 0 where it sets
// the DPI to something that is no positive number; nothing where it is
// another line.
std::optional<double> DpiSetBy(std::string_view line)
{
    line = Trimmed(line);
    if (line.substr(0, kDpiResource.size()) != kDpiResource) {
        return std::nullopt;
    }
    line = Trimmed(line.substr(kDpiResource.size()));
    // Turns away longer names that begin alike, such as `Xft.dpiX: 2`.
    if (line.empty() || line.front() != ':') {
        return std::nullopt;
    }
    const std::string_view value = Trimmed(line.substr(1));
    double dpi = 0.0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), dpi);
    const bool whole = error == std::errc() && end == value.data() + value.size();
    // from_chars also accepts "inf" and "nan", hence isfinite. "96" gives 96, while "96dpi" is not
    // read whole and gives 0.
    return whole && std::isfinite(dpi) && dpi > 0.0 ? dpi : 0.0;
}

} // namespace

double XftDpiInResources(std::string_view resources)
{
    XftDpiReader reader;
    reader.Read(resources);
    return reader.Finish();
}

void XftDpiReader::Read(std::string_view piece)
{
    while (!piece.empty() && !myEnded) {
        // The length is given because the NUL would otherwise end the literal.
        const std::size_t end = piece.find_first_of(std::string_view("\n\0", 2));
        const std::string_view part = piece.substr(0, end);
        if (myLine.size() + part.size() > kLongestLine) {
            // Stays set across pieces until the line ends, so its tail cannot pass for a line of
            // its own.
            myLineTooLong = true;
            myLine.clear();
        } else if (!myLineTooLong) {
            myLine += part;
        }
        if (end == std::string_view::npos) {
            return;
        }
        myEnded = piece[end] == '\0';
        // A line ended by the NUL still counts.
        TakeLine(myLine);
        myLine.clear();
        myLineTooLong = false;
        piece = piece.substr(end + 1);
    }
}

double XftDpiReader::Finish()
{
    if (!myEnded) {
        TakeLine(myLine);
        myLine.clear();
        myEnded = true;
    }
    return myDpi;
}

void XftDpiReader::TakeLine(std::string_view line)
{
    if (myLineTooLong) {
        return;
    }
    if (const std::optional<double> set = DpiSetBy(line)) {
        // A later bad value replaces an earlier good one: 96, then "x", leaves 0.
        myDpi = *set;
    }
}
