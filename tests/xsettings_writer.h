/*
 * Builds a settings property byte by byte. The constructor writes the 12-byte header, then each
 * chained call appends one setting to the same buffer and returns the writer, so settings lie in
 * call order and the caller takes the result from bytes. The count goes in first and is not
 * checked, so it must match the settings appended.
 */
#pragma once

#include "unix/xsettings.h"

#include <cstdint>
#include <string>
#include <vector>

// Writes a property as the protocol lays it out, in either byte order.
class PropertyWriter {
public:
    explicit PropertyWriter(bool bigEndian, std::uint32_t count, std::uint32_t serial = 7)
        : myBigEndian(bigEndian)
    {
        bytes = {static_cast<unsigned char>(bigEndian ? 1 : 0), 0, 0, 0};
        Card32(serial);
        Card32(count);
    }

    PropertyWriter& Integer(const std::string& name, std::int32_t value)
    {
        Header(0, name);
        // The cast keeps the bit pattern, so -1 is written as ff ff ff ff.
        Card32(static_cast<std::uint32_t>(value));
        return *this;
    }
    PropertyWriter& String(const std::string& name, const std::string& value)
    {
        Header(1, name);
        Card32(static_cast<std::uint32_t>(value.size()));
        Padded(value);
        return *this;
    }
    PropertyWriter& Colour(const std::string& name, XSettingColour colour)
    {
        Header(2, name);
        for (const std::uint16_t channel : {colour.red, colour.green, colour.blue, colour.alpha}) {
            Number(channel, 2);
        }
        return *this;
    }

    std::vector<unsigned char> bytes;

private:
    void Header(unsigned char type, const std::string& name)
    {
        bytes.push_back(type);
        bytes.push_back(0);
        Number(name.size(), 2);
        Padded(name);
        Card32(3); // last-change serial
    }
    void Padded(const std::string& text)
    {
        bytes.insert(bytes.end(), text.begin(), text.end());
        // The outer % 4 stops text that already fits from gaining four zeros: 13 bytes get 3, 12
        // get none.
        bytes.resize(bytes.size() + (4 - text.size() % 4) % 4, 0);
    }
    void Card32(std::uint32_t value) { Number(value, 4); }
    void Number(std::uint64_t value, int size)
    {
        for (int i = 0; i < size; ++i) {
            // 147456 (0x00024000) comes out as 00 02 40 00 in big-endian order, otherwise as 00 40
            // 02 00.
            const int shift = 8 * (myBigEndian ? size - 1 - i : i);
            bytes.push_back(static_cast<unsigned char>(value >> shift));
        }
    }

    bool myBigEndian;
};

// A settings property with this theme and Xft/DPI, as a manager publishes
// it.
inline std::vector<unsigned char> ThemeAndDpi(const std::string& theme, std::int32_t dpi,
                                              std::uint32_t serial = 1)
{
    return PropertyWriter(false, 2, serial)
        .String("Net/ThemeName", theme)
        .Integer("Xft/DPI", dpi)
        .bytes;
}
