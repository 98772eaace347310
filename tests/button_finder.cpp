/*
 * Locates the calculator's keys in a screenshot by flood-filling exact fill colours, then judges
 * whether they form a regular grid. FindButtons runs one fill per colour group, sorts the
 * rectangles into reading order and pairs them with that group's labels by position. GridProblems
 * takes that list as it comes, relying on the 7 being first, and turns each deviation into text.
 * Nothing is kept between calls.
 */
#include "button_finder.h"

#include "reference_display.h"
#include "sfml_adapter.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace {

// Patches smaller than this are stray pixels of a label's edge.
constexpr int kSmallestPatch = 16;

// The outer order must match kDesignedPalette.groups, because FindButtons uses one index for both.
// Within a group, labels run top to bottom and then left to right, the order in which the patches
// are sorted.
const std::array<std::vector<std::string>, 3> kLabels{{
    {"7", "8", "9", "4", "5", "6", "1", "2", "3", "+/-", "0", "."},
    {"+", "-", "x", "/"},
    {"C", "="},
}};

// The bounding rectangles of the patches of this colour, by a flood fill.
std::vector<sf::IntRect> Patches(const sf::Image& image, sf::Color colour)
{
    const auto width = static_cast<int>(image.getSize().x);
    const auto height = static_cast<int>(image.getSize().y);
    std::vector<char> seen(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    const auto index = [width](int x, int y) {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
               static_cast<std::size_t>(x);
    };
    // Only an exact colour match counts, so anti-aliased pixels blended with a label or the
    // background belong to no patch.
    const auto matches = [&](int x, int y) {
        return Sfml::PixelAt(image, static_cast<unsigned int>(x), static_cast<unsigned int>(y)) ==
               colour;
    };
    std::vector<sf::IntRect> patches;
    std::vector<std::pair<int, int>> stack;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (seen[index(x, y)] || !matches(x, y)) {
                continue;
            }
            int left = x, right = x, top = y, bottom = y, count = 0;
            stack.assign(1, {x, y});
            // Pixels are marked when pushed, not when popped; otherwise one pixel could be stacked
            // by several neighbours and counted more than once.
            seen[index(x, y)] = 1;
            while (!stack.empty()) {
                const auto [px, py] = stack.back();
                stack.pop_back();
                ++count;
                left = std::min(left, px);
                right = std::max(right, px);
                top = std::min(top, py);
                bottom = std::max(bottom, py);
                // Only the four side neighbours connect, so areas that touch at a corner stay
                // separate patches.
                for (const auto& [nx, ny] : {std::pair{px + 1, py}, std::pair{px - 1, py},
                                             std::pair{px, py + 1}, std::pair{px, py - 1}}) {
                    // The bounds tests must come first: they keep index and matches from being
                    // called with coordinates outside the image, such as -1.
                    if (nx >= 0 && ny >= 0 && nx < width && ny < height && !seen[index(nx, ny)] &&
                        matches(nx, ny)) {
                        seen[index(nx, ny)] = 1;
                        stack.emplace_back(nx, ny);
                    }
                }
            }
            if (count >= kSmallestPatch) {
                // Both edges are inclusive, hence the + 1: left 50 and right 109 give a width of
                // 60.
                patches.emplace_back(sf::Vector2i{left, top},
                                     sf::Vector2i{right - left + 1, bottom - top + 1});
            }
        }
    }
    // The fill a label's loops enclose (the 8's, the 0's) is in its key.
    const auto inside = [](const sf::IntRect& inner, const sf::IntRect& outer) {
        const sf::Vector2i a = Sfml::Position(inner), b = Sfml::Position(outer);
        const sf::Vector2i aSize = Sfml::Size(inner), bSize = Sfml::Size(outer);
        // Each patch is also compared with itself, and a != b keeps it from counting as its own
        // container and being dropped.
        return a != b && a.x >= b.x && a.y >= b.y && a.x + aSize.x <= b.x + bSize.x &&
               a.y + aSize.y <= b.y + bSize.y;
    };
    std::vector<sf::IntRect> keys;
    for (const sf::IntRect& patch : patches) {
        if (std::none_of(patches.begin(), patches.end(),
                         [&](const sf::IntRect& other) { return inside(patch, other); })) {
            keys.push_back(patch);
        }
    }
    return keys;
}

// Takes a copy because it sorts and drops duplicates, so a column shared by several keys counts
// once. Each gap is compared with the first: 50, 140, 231 passes with gaps of 90 and 91, while 50,
// 140, 232 fails. Fewer than three distinct starts always pass.
bool EvenWithinAPixel(std::vector<int> starts)
{
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    for (std::size_t i = 2; i < starts.size(); ++i) {
        if (std::abs((starts[i] - starts[i - 1]) - (starts[1] - starts[0])) > 1) {
            return false;
        }
    }
    return true;
}

} // namespace

// Integer division rounds the half down: a left edge of 50 gives 80 for a width of 60 or 61.
int FoundButton::CentreX() const
{
    return Sfml::Position(area).x + Sfml::Size(area).x / 2;
}

int FoundButton::CentreY() const
{
    return Sfml::Position(area).y + Sfml::Size(area).y / 2;
}

std::vector<FoundButton> FindButtons(const sf::Image& capture)
{
    std::vector<FoundButton> found;
    for (std::size_t group = 0; group < kLabels.size(); ++group) {
        std::vector<sf::IntRect> patches = Patches(capture, kDesignedPalette.groups[group].fill);
        // Reading order: a row's keys share their top edge.
        std::sort(patches.begin(), patches.end(), [](const sf::IntRect& a, const sf::IntRect& b) {
            const sf::Vector2i pa = Sfml::Position(a), pb = Sfml::Position(b);
            return pa.y != pb.y ? pa.y < pb.y : pa.x < pb.x;
        });
        const std::vector<std::string>& labels = kLabels[group];
        // Stops at the shorter list, so patches beyond the labels are ignored and missing ones
        // shorten the result. A label follows a patch's rank alone: if one key is not found, those
        // after it in the group take earlier labels.
        for (std::size_t i = 0; i < patches.size() && i < labels.size(); ++i) {
            found.push_back({labels[i], patches[i]});
        }
    }
    return found;
}

std::string GridProblems(const std::vector<FoundButton>& buttons)
{
    std::ostringstream problems;
    if (buttons.size() != 18) {
        problems << buttons.size() << " buttons found, not 18; ";
        // Returning here also protects front() below from an empty list.
        return problems.str();
    }
    const sf::Vector2i key = Sfml::Size(buttons.front().area);
    std::vector<int> columns, rows;
    for (const FoundButton& button : buttons) {
        const sf::Vector2i size = Sfml::Size(button.area);
        const sf::Vector2i corner = Sfml::Position(button.area);
        const bool command = button.label == "C" || button.label == "=";
        // Command keys may be taller than the 7 but not wider or narrower; the others must match
        // it in both directions.
        if (command ? size.x != key.x : size != key) {
            problems << button.label << " is " << size.x << " x " << size.y << ", the 7 " << key.x
                     << " x " << key.y << "; ";
        }
        columns.push_back(corner.x);
        // A command key's top is left out of the row spacing, though its left edge still counts as
        // a column.
        if (!command) {
            rows.push_back(corner.y);
        }
    }
    // Testing the 7 is enough, since the loop has already reported other keys that differ from it.
    if (key.x != key.y) {
        problems << "the keys are " << key.x << " x " << key.y << ", not square; ";
    }
    if (!EvenWithinAPixel(columns)) {
        problems << "the columns are not evenly spaced; ";
    }
    if (!EvenWithinAPixel(rows)) {
        problems << "the rows are not evenly spaced; ";
    }
    return problems.str();
}
