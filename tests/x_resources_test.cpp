// The resource database's Xft.dpi, as any X client may write the property
// that holds it: read as text, the last line that sets it winning, and
// nothing in it followed anywhere else.
#include "byte_mutator.h"
#include "unix/x_resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

TEST(XResources, XftDpiIsTheLastLineThatSetsIt)
{
    const struct {
        const char* resources;
        double dpi;
    } cases[] = {
        {"Xft.dpi:\t144\n", 144},
        {"Xft.dpi: 120", 120},
        {"  Xft.dpi :  192.5  \r\n", 192.5},
        {"Xft.antialias:\t1\nXft.dpi:\t168\nXft.hinting:\t1\n", 168},
        {"Xft.dpi: 96\nXft.dpi: 144\n", 144},
        // What xrdb -query prints for a database with no Xft.dpi, and none.
        {"*customization:\t-color\n", 0},
        {"", 0},
        // No positive number: the DPI is not set.
        {"Xft.dpi: 0", 0},
        {"Xft.dpi: -96", 0},
        {"Xft.dpi: abc", 0},
        {"Xft.dpi: 96dpi", 0},
        {"Xft.dpi:", 0},
        {"Xft.dpi: nan", 0},
        {"Xft.dpi: inf", 0},
        {"Xft.dpi: 144\nXft.dpi: nonsense\n", 0},
        // Other resources, comments and lines that only look alike.
        {"Xft.dpix: 144\nXXft.dpi: 144\n! Xft.dpi: 144\nXterm*Xft.dpi: 144", 0},
        {"Xft.dpi 144", 0},
    };
    for (const auto& example : cases) {
        EXPECT_DOUBLE_EQ(XftDpiInResources(example.resources), example.dpi)
            << '"' << example.resources << '"';
    }
}

// An #include line, which Xlib's own reader follows, is a line like any
// other: a file, a FIFO that would block or a large binary at that path is
// never opened (the end-to-end test checks the window answers throughout).
TEST(XResources, IncludeLinesAreNotFollowed)
{
    EXPECT_DOUBLE_EQ(XftDpiInResources("#include \"/dev/zero\"\n#include \"/etc/passwd\"\n"), 0);
    EXPECT_DOUBLE_EQ(XftDpiInResources("#include \"/nonexistent\"\nXft.dpi: 120\n"), 120);
}

// Whatever comes before it, a last Xft.dpi line sets the DPI: nothing in a
// mangled database (a backslash at a line's end, an unfinished comment or
// #include, bytes that are no text) can swallow it or end the reading early.
TEST(XResources, AMangledDatabaseNeverHidesALastLine)
{
    const std::string seed =
        "*customization:\t-color\nXft.antialias:\t1\n#include \"/tmp/x\"\n! a comment \\\n"
        "Xft.dpi:\t144\nXft.hintstyle:\thintslight\n";
    ByteMutator mutator(std::vector<unsigned char>(seed.begin(), seed.end()));
    for (int i = 0; i < 20000; ++i) {
        std::vector<unsigned char> bytes = mutator.Next();
        // A NUL ends the text, for Xlib as here: the table below has those.
        std::replace(bytes.begin(), bytes.end(), '\0', '\x01');
        const std::string_view mangled(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        const double dpi = XftDpiInResources(mangled);
        ASSERT_TRUE(std::isfinite(dpi) && dpi >= 0) << "input " << i << " gave " << dpi;
        ASSERT_DOUBLE_EQ(XftDpiInResources(std::string(mangled) + "\nXft.dpi: 120\n"), 120)
            << "input " << i;
    }
}

// The text ends at its first NUL, as Xlib's reader ends it for every other
// program; a line too long to be a plain Xft.dpi line is none.
TEST(XResources, TheTextEndsAtItsFirstNul)
{
    using namespace std::string_literals;
    const struct {
        std::string resources;
        double dpi;
    } cases[] = {
        {"Xft.dpi: 120\n\0Xft.dpi: 144\n"s, 120},
        {"Xft.dpi: 120\nXft.dpi: 144\0\n"s, 144},
        {"Xft.dpi: 1\0"
         "44\n"s,
         1},
        {"\0Xft.dpi: 144\n"s, 0},
        {"Xft.dpi: " + std::string(XftDpiReader::kLongestLine, ' ') + "144\n", 0},
        {"Xft.dpi: 120\n" + std::string(XftDpiReader::kLongestLine + 1, '!') + "\nXft.dpi: 144",
         144},
    };
    for (const auto& example : cases) {
        EXPECT_DOUBLE_EQ(XftDpiInResources(example.resources), example.dpi)
            << '"' << example.resources.substr(0, 40) << '"';
    }
}

// Read a piece at a time, cut anywhere, the text says what it says whole,
// however long: a database of several megabytes keeps its last Xft.dpi.
TEST(XResources, PiecesSayWhatTheWholeSays)
{
    std::string large;
    while (large.size() < 3 * 1024 * 1024) {
        large += "*customization:\t-color\nXTerm*faceName:\tMonospace\n! comment\n";
    }
    large += "Xft.dpi:\t144\n";
    EXPECT_DOUBLE_EQ(XftDpiInResources(large), 144);

    const std::string seed = "Xft.dpi: 96\n*foreground: black\nXft.dpi:\t120\nXft.rgba: rgb\n";
    ByteMutator mutator(std::vector<unsigned char>(seed.begin(), seed.end()));
    std::mt19937 cuts(52);
    for (int i = 0; i < 20000; ++i) {
        const std::vector<unsigned char> bytes = mutator.Next();
        const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        XftDpiReader reader;
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t length = std::uniform_int_distribution<std::size_t>(0, 9)(cuts);
            reader.Read(text.substr(at, length));
            at += length;
        }
        ASSERT_DOUBLE_EQ(reader.Finish(), XftDpiInResources(text)) << "input " << i;
    }
}
