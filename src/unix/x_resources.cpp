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
    if (line.empty() || line.front() != ':') {
        return std::nullopt;
    }
    const std::string_view value = Trimmed(line.substr(1));
    double dpi = 0.0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), dpi);
    const bool whole = error == std::errc() && end == value.data() + value.size();
    return whole && std::isfinite(dpi) && dpi > 0.0 ? dpi : 0.0;
}

} // namespace

double XftDpiInResources(std::string_view resources)
{
    double dpi = 0.0;
    while (!resources.empty()) {
        const std::size_t end = resources.find('\n');
        if (const std::optional<double> set = DpiSetBy(resources.substr(0, end))) {
            dpi = *set;
        }
        resources = end == std::string_view::npos ? std::string_view() : resources.substr(end + 1);
    }
    return dpi;
}
