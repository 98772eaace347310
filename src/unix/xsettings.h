#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>

// The settings an X desktop's settings manager publishes for every program
// (the XSETTINGS protocol): each has a name such as "Net/ThemeName" or
// "Xft/DPI" and an integer, string or colour value.
struct XSettingColour {
    std::uint16_t red;
    std::uint16_t green;
    std::uint16_t blue;
    std::uint16_t alpha;

    bool operator==(const XSettingColour&) const = default;
};
using XSettingValue = std::variant<std::int32_t, std::string, XSettingColour>;
using XSettings = std::map<std::string, XSettingValue, std::less<>>;

// The settings held in a manager's _XSETTINGS_SETTINGS property, as the
// protocol lays them out; nothing where the bytes are not such a property
// (cut short, an unknown byte order or type, a length past the end), as
// whoever wrote them is outside the program's control.
std::optional<XSettings> ParseXSettings(const unsigned char* data, std::size_t size);
