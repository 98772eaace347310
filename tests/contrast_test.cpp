// The built program in a desktop session of its own (with-desktop-settings.sh)
// whose high-contrast switch is turned on and off for real with gsettings
// while the program runs: the whole window must be an independent reference
// drawn in the look the switch asks for, and the colours read back from it
// must meet WCAG 2's contrast ratios for people with low vision.
// PortalSession's cases run in a session with the desktop portal, and
// GSettingsSession's in one without.
#include "contrast_ratio.h"
#include "process.h"
#include "reference_display.h"
#include "sfml_adapter.h"
#include "x11_driver.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

void SetHighContrast(bool on)
{
    ChildProcess gsettings({"gsettings", "set", "org.gnome.desktop.a11y.interface", "high-contrast",
                            on ? "true" : "false"});
    ASSERT_EQ(gsettings.WaitForExit(20s), std::optional<int>(0)) << gsettings.Stderr();
}

sf::Color At(const sf::Image& image, int x, int y)
{
    return Sfml::PixelAt(image, static_cast<unsigned int>(x), static_cast<unsigned int>(y));
}

// The colour in the rectangle that contrasts most with the background
// colour: a text's solid strokes, whatever its anti-aliased edges blend to.
sf::Color StrongestInk(const sf::Image& image, int left, int top, int right, int bottom,
                       sf::Color background)
{
    sf::Color ink = background;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            if (ContrastRatio(At(image, x, y), background) > ContrastRatio(ink, background)) {
                ink = At(image, x, y);
            }
        }
    }
    return ink;
}

std::string Describe(sf::Color c)
{
    std::ostringstream text;
    text << '(' << int{c.r} << ", " << int{c.g} << ", " << int{c.b} << ')';
    return text.str();
}

struct Part {
    const char* name;
    int left;
    int top;
    int width;
    int height;
};

// A button of each group and the display, as the layout places them.
const Part kButtons[] = {
    {"the 7 key", 50, 150, 60, 60},
    {"the + key", 320, 150, 60, 60},
    {"the = key", 410, 330, 60, 150},
};
const Part kDisplay{"the display", 50, 50, 420, 50};

struct Colours {
    sf::Color fill;
    sf::Color edge;
    sf::Color text;
};

// What a part is drawn in: its fill just inside its top-left corner, its
// edge just outside it, and the strongest ink inside it.
Colours ColoursOf(const sf::Image& window, const Part& part)
{
    const sf::Color fill = At(window, part.left + 1, part.top + 1);
    return {fill, At(window, part.left - 1, part.top + part.height / 2),
            StrongestInk(window, part.left, part.top, part.left + part.width,
                         part.top + part.height, fill)};
}

class DesktopContrast : public ::testing::Test {
protected:
    // Starts the program with these changes to its environment, with the
    // desktop's high contrast as given, and waits for its first frame.
    void Start(const std::vector<std::string>& environment)
    {
        orvinta.emplace(std::vector<std::string>{ORVINTA_BINARY}, environment);
        window = x.WaitForWindow("Orvinta", 60s);
        ASSERT_NE(window, 0u) << "no window titled Orvinta appeared";
        x.Focus(window);
    }

    bool Shows(const sf::Image& reference) { return WaitForWindowImage(x, window, reference, 5s); }

    std::string Difference(const sf::Image& reference)
    {
        return std::to_string(DifferingPixels(x.Capture(window), reference)) +
               " pixels differ from the reference";
    }

    // Closes the window and returns what the program wrote to standard
    // error, less its own diagnostics where they were asked for.
    std::string Close()
    {
        x.RequestClose(window);
        window = 0;
        EXPECT_EQ(orvinta->WaitForExit(10s), std::optional<int>(0)) << orvinta->Stderr();
        std::istringstream said(orvinta->Stderr());
        std::string complaints;
        for (std::string line; std::getline(said, line);) {
            if (line.find("Orvinta-DEBUG: ") != std::string::npos) {
                diagnostics += line + '\n';
            } else {
                complaints += line + '\n';
            }
        }
        return complaints;
    }

    void TearDown() override
    {
        if (orvinta && window != 0) {
            // A program that had to give up on a setting keeps quiet about it.
            const std::string said = Close();
            for (const char* word : {"GLib", "GLib-GIO", "dconf", "dbus", "D-Bus", "portal"}) {
                EXPECT_EQ(said.find(word), std::string::npos) << said;
            }
        }
        SetHighContrast(false);
    }

    // With G_MESSAGES_DEBUG=Orvinta, the program says which setting it
    // follows, that screen readers can reach it, its scale, and each look it
    // takes, in order.
    void DiagnosticsSayWhatIsFollowed(std::vector<std::string> environment,
                                      const std::string& source)
    {
        environment.push_back("G_MESSAGES_DEBUG=Orvinta");
        ASSERT_NO_FATAL_FAILURE(SetHighContrast(true));
        ASSERT_NO_FATAL_FAILURE(Start(environment));
        const sf::Image highContrast = ReferenceWindow("+", "", 1.0, kHighContrastPalette);
        ASSERT_TRUE(Shows(highContrast)) << Difference(highContrast);
        ASSERT_NO_FATAL_FAILURE(SetHighContrast(false));
        const sf::Image designed = ReferenceWindow("+", "");
        ASSERT_TRUE(Shows(designed)) << Difference(designed);
        Close();
        for (const std::string& line :
             {"high contrast: following " + source, std::string("screen readers: "),
              std::string("scale: 1, the window 520 x 520 pixels")}) {
            EXPECT_NE(diagnostics.find(line), std::string::npos) << line << " in:\n" << diagnostics;
        }
        const std::size_t high = diagnostics.find("look: high contrast\n");
        const std::size_t designedLine = diagnostics.find("look: designed\n");
        EXPECT_NE(high, std::string::npos) << diagnostics;
        EXPECT_NE(designedLine, std::string::npos) << diagnostics;
        EXPECT_LT(high, designedLine) << diagnostics;
    }

    // Switching the desktop's high contrast on and off while the program
    // runs redraws it in the asked-for look, keeping what the display shows;
    // the high-contrast look meets the contrast ratios.
    void FollowsTheSwitchLive(const std::vector<std::string>& environment)
    {
        const sf::Image designed = ReferenceWindow("+", "15");
        const sf::Image highContrast = ReferenceWindow("+", "15", 1.0, kHighContrastPalette);
        const sf::Image highContrastEmpty = ReferenceWindow("+", "", 1.0, kHighContrastPalette);
        ASSERT_NO_FATAL_FAILURE(SetHighContrast(true));
        ASSERT_NO_FATAL_FAILURE(Start(environment));
        // The first frame is already in the look the desktop asks for.
        ASSERT_TRUE(Shows(highContrastEmpty)) << Difference(highContrastEmpty);
        ASSERT_NO_FATAL_FAILURE(SetHighContrast(false));
        x.Focus(window);
        for (const unsigned long key : {XK_1, XK_2, XK_KP_Add, XK_3, XK_Return}) {
            x.TapKey(key);
        }
        ASSERT_TRUE(Shows(designed)) << Difference(designed);
        ASSERT_NO_FATAL_FAILURE(SetHighContrast(true));
        ASSERT_TRUE(Shows(highContrast)) << Difference(highContrast);
        ExpectLowVisionContrast(x.Capture(window));
        ASSERT_NO_FATAL_FAILURE(SetHighContrast(false));
        EXPECT_TRUE(Shows(designed)) << Difference(designed);
    }

    // WCAG 2.x: text 7 : 1 against what is behind it (1.4.6), a control's
    // edge 3 : 1 against what is next to it (1.4.11); and the three groups
    // of buttons must not look alike.
    void ExpectLowVisionContrast(const sf::Image& shown)
    {
        const sf::Color background = At(shown, 10, 10);
        std::vector<Colours> groups;
        for (const Part& part : kButtons) {
            SCOPED_TRACE(part.name);
            const Colours colours = ColoursOf(shown, part);
            EXPECT_GE(ContrastRatio(colours.text, colours.fill), 7.0)
                << "label " << Describe(colours.text) << " on " << Describe(colours.fill);
            EXPECT_GE(ContrastRatio(colours.edge, background), 3.0)
                << "edge " << Describe(colours.edge) << " on " << Describe(background);
            for (const Colours& other : groups) {
                EXPECT_FALSE(other.fill == colours.fill && other.text == colours.text &&
                             other.edge == colours.edge)
                    << "drawn like another group";
            }
            groups.push_back(colours);
        }
        const Colours display = ColoursOf(shown, kDisplay);
        EXPECT_GE(ContrastRatio(display.text, display.fill), 7.0)
            << "the display's text " << Describe(display.text) << " on " << Describe(display.fill);
        EXPECT_GE(ContrastRatio(display.edge, background), 3.0)
            << "the display's edge " << Describe(display.edge) << " on " << Describe(background);
    }

    X11Driver x;
    std::optional<ChildProcess> orvinta;
    XWindow window = 0;
    std::string diagnostics;
};

class PortalSession : public DesktopContrast {};
class GSettingsSession : public DesktopContrast {};

// No schemas for the program: had it read GSettings itself rather than
// asked the portal, it could not follow the switch.
constexpr const char* kNoSchemas = "XDG_DATA_DIRS=/nonexistent";

} // namespace

TEST_F(PortalSession, TheLookFollowsTheDesktopsSwitchLive)
{
    FollowsTheSwitchLive({kNoSchemas});
}

TEST_F(GSettingsSession, TheLookFollowsTheDesktopsSwitchLive)
{
    FollowsTheSwitchLive({});
}

TEST_F(PortalSession, DiagnosticsSayWhatIsFollowed)
{
    // Debian 12's portal has no contrast setting and passes GNOME's on.
    DiagnosticsSayWhatIsFollowed({kNoSchemas}, "");
    EXPECT_TRUE(diagnostics.find("following the desktop portal's") != std::string::npos ||
                diagnostics.find("following GNOME's") != std::string::npos)
        << diagnostics;
}

TEST_F(GSettingsSession, DiagnosticsSayWhatIsFollowed)
{
    DiagnosticsSayWhatIsFollowed({}, "GSettings' org.gnome.desktop.a11y.interface high-contrast");
}

// With no session bus to be reached, the program asks nothing and starts
// nothing: the designed look, though the settings (which GSettings could
// read from their file) say high contrast.
TEST_F(PortalSession, WithoutASessionBusTheLookIsTheDesigned)
{
    const sf::Image designed = ReferenceWindow("+", "");
    ASSERT_NO_FATAL_FAILURE(SetHighContrast(true));
    const std::string runtime = std::string(std::getenv("XDG_RUNTIME_DIR")) + "/elsewhere";
    ASSERT_NO_FATAL_FAILURE(Start({"DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR=" + runtime}));
    EXPECT_TRUE(Shows(designed)) << Difference(designed);
}

// Without the schema of GNOME's switch, GSettings would abort the program
// that asks for it.
TEST_F(GSettingsSession, WithoutTheSwitchsSchemaTheLookIsTheDesigned)
{
    const sf::Image designed = ReferenceWindow("+", "");
    ASSERT_NO_FATAL_FAILURE(SetHighContrast(true));
    ASSERT_NO_FATAL_FAILURE(Start({kNoSchemas}));
    EXPECT_TRUE(Shows(designed)) << Difference(designed);
    std::this_thread::sleep_for(500ms);
    EXPECT_FALSE(orvinta->WaitForExit(0ms).has_value()) << orvinta->Stderr();
}
