// The XSETTINGS property parser: what settings managers publish comes from
// another program, so every malformed or truncated property must read as no
// settings, never as a crash or a read past its end (the sanitizer build
// runs these too).
#include "byte_mutator.h"
#include "unix/startup_notification.h"
#include "unix/xsettings.h"
#include "xsettings_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

std::optional<XSettings> Parse(const std::vector<unsigned char>& bytes)
{
    return ParseXSettings(bytes.data(), bytes.size());
}

// What an Xfce desktop at 150 % in the high-contrast theme publishes.
std::vector<unsigned char> ThreeSettings(bool bigEndian)
{
    return PropertyWriter(bigEndian, 3)
        .String("Net/ThemeName", "HighContrast")
        .Integer("Xft/DPI", 147456)
        .Colour("Gtk/Color", {0xffff, 0x8000, 0x0001, 0xffff})
        .bytes;
}

} // namespace

TEST(XSettings, ReadsEveryTypeInEitherByteOrder)
{
    for (const bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "most significant byte first" : "least significant byte first");
        const std::optional<XSettings> settings = Parse(ThreeSettings(bigEndian));
        ASSERT_TRUE(settings.has_value());
        EXPECT_EQ(settings->size(), 3u);
        EXPECT_EQ(settings->at("Net/ThemeName"), XSettingValue(std::string("HighContrast")));
        EXPECT_EQ(settings->at("Xft/DPI"), XSettingValue(std::int32_t{147456}));
        EXPECT_EQ(settings->at("Gtk/Color"),
                  XSettingValue(XSettingColour{0xffff, 0x8000, 0x0001, 0xffff}));
    }
}

TEST(XSettings, NegativeIntegersAndEmptyStringsAreSettings)
{
    const std::optional<XSettings> settings =
        Parse(PropertyWriter(false, 2).Integer("Xft/DPI", -1).String("Net/ThemeName", "").bytes);
    ASSERT_TRUE(settings.has_value());
    EXPECT_EQ(settings->at("Xft/DPI"), XSettingValue(std::int32_t{-1}));
    EXPECT_EQ(settings->at("Net/ThemeName"), XSettingValue(std::string()));
}

TEST(XSettings, NoSettingsIsAnEmptyProperty)
{
    const std::optional<XSettings> settings = Parse(PropertyWriter(false, 0).bytes);
    ASSERT_TRUE(settings.has_value());
    EXPECT_TRUE(settings->empty());
}

TEST(XSettings, MalformedPropertiesHoldNoSettings)
{
    const std::vector<unsigned char> good = ThreeSettings(false);
    auto changed = [&](std::size_t at, unsigned char value) {
        std::vector<unsigned char> bytes = good;
        bytes[at] = value;
        return bytes;
    };
    // Offsets in the good property: the header is 12 bytes; the first
    // setting's type at 12, its name's length at 14, its name (13 bytes,
    // padded to 16) at 16, its serial at 32, its string's length at 36.
    const struct {
        const char* what;
        std::vector<unsigned char> bytes;
    } cases[] = {
        {"nothing at all", {}},
        {"half a header", std::vector<unsigned char>(good.begin(), good.begin() + 6)},
        {"an unknown byte order", changed(0, 2)},
        {"an unknown type", changed(12, 3)},
        {"a name longer than the property", changed(15, 0x7f)},
        {"a string longer than the property", changed(39, 0x7f)},
        {"a string length that wraps around", changed(36, 0xff)},
        {"more settings than are there", changed(8, 4)},
        {"a count of four thousand million", changed(11, 0xff)},
        {"the last setting cut short", std::vector<unsigned char>(good.begin(), good.end() - 1)},
        {"a setting cut inside its padding",
         std::vector<unsigned char>(good.begin(), good.begin() + 30)},
    };
    for (const auto& malformed : cases) {
        EXPECT_FALSE(Parse(malformed.bytes).has_value()) << malformed.what;
    }
    // Every prefix of a good property, the whole one aside, is cut short.
    for (std::size_t size = 0; size < good.size(); ++size) {
        EXPECT_FALSE(ParseXSettings(good.data(), size).has_value()) << size << " bytes";
    }
}

// Whatever a manager writes, what the parser makes of it is what it says:
// the settings it reads, written out again, read back the same.
TEST(XSettings, MangledPropertiesReadAsWhatTheySay)
{
    ByteMutator mutator(ThreeSettings(false));
    for (int i = 0; i < 20000; ++i) {
        const std::vector<unsigned char> bytes = mutator.Next();
        const std::optional<XSettings> settings = ParseXSettings(bytes.data(), bytes.size());
        if (!settings) {
            continue;
        }
        PropertyWriter writer(false, static_cast<std::uint32_t>(settings->size()));
        for (const auto& [name, value] : *settings) {
            if (const auto* number = std::get_if<std::int32_t>(&value)) {
                writer.Integer(name, *number);
            } else if (const auto* text = std::get_if<std::string>(&value)) {
                writer.String(name, *text);
            } else {
                writer.Colour(name, std::get<XSettingColour>(value));
            }
        }
        ASSERT_EQ(Parse(writer.bytes), settings) << "input " << i;
    }
}

TEST(StartupNotification, TheCompletionMessageQuotesWhatNeedsIt)
{
    const struct {
        const char* id;
        const char* message;
    } cases[] = {
        {"xfce4-appfinder-42-host-orvinta-0_TIME123",
         "remove: ID=xfce4-appfinder-42-host-orvinta-0_TIME123"},
        {"with space", "remove: ID=\"with space\""},
        {"say \"hi\"", "remove: ID=\"say \\\"hi\\\"\""},
        {"back\\slash", "remove: ID=\"back\\\\slash\""},
    };
    for (const auto& example : cases) {
        EXPECT_EQ(StartupCompleteMessage(example.id), example.message);
    }
}
