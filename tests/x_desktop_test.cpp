// The built program on an X desktop whose settings manager is Debian's
// xsettingsd, as Xfce's, MATE's, Cinnamon's and LXDE's managers publish them:
// the GTK theme and the DPI are changed while the program runs, and the whole
// window must then be an independent reference drawn in the look and at the
// scale they ask for. Runs in a desktop session whose portal answers that
// GNOME's high-contrast switch is off, as it does on those desktops.
#include "process.h"
#include "reference_display.h"
#include "x11_driver.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

std::string ScratchFile(const std::string& name)
{
    return std::string(std::getenv("XDG_RUNTIME_DIR")) + "/" + name;
}

class XDesktop : public ::testing::Test {
protected:
    // Publishes these settings (xsettingsd's lines, e.g. `Xft/DPI 147456`):
    // starts the manager with them, or has the running one reload them.
    void Publish(const std::string& settings)
    {
        std::ofstream(myConfiguration) << settings;
        if (manager) {
            manager->Signal(SIGHUP);
            return;
        }
        manager.emplace(std::vector<std::string>{"xsettingsd", "-c", myConfiguration});
        ASSERT_TRUE(x.WaitForSelectionOwner("_XSETTINGS_S0", 10s)) << manager->Stderr();
    }

    void Start()
    {
        orvinta.emplace(std::vector<std::string>{ORVINTA_BINARY});
        window = x.WaitForWindow("Orvinta", 60s);
        ASSERT_NE(window, 0u) << "no window titled Orvinta appeared";
        x.Focus(window);
    }

    // The window shows the reference, at its size, within a few frames.
    ::testing::AssertionResult Shows(const sf::Image& reference)
    {
        if (WaitForWindowImage(x, window, reference, 5s)) {
            return ::testing::AssertionSuccess();
        }
        const X11Driver::Geometry geometry = x.WindowGeometry(window);
        const sf::Image shown = x.Capture(window);
        return ::testing::AssertionFailure()
               << "the window is " << geometry.width << " x " << geometry.height << "; "
               << (shown.getSize() == reference.getSize()
                       ? std::to_string(DifferingPixels(shown, reference)) + " pixels differ"
                       : std::string("the reference is another size"));
    }

    void TypeTwelvePlusThree()
    {
        x.Focus(window);
        for (const unsigned long key : {XK_1, XK_2, XK_KP_Add, XK_3, XK_Return}) {
            x.TapKey(key);
        }
    }

    void TearDown() override
    {
        if (orvinta && window != 0) {
            x.RequestClose(window);
            EXPECT_EQ(orvinta->WaitForExit(10s), std::optional<int>(0)) << orvinta->Stderr();
        }
        x.SetResources("");
    }

    X11Driver x;
    std::optional<ChildProcess> manager;
    std::optional<ChildProcess> orvinta;
    XWindow window = 0;

private:
    std::string myConfiguration = ScratchFile("xsettingsd.conf");
};

int Side(double scale)
{
    return static_cast<int>(std::lround(520 * scale));
}

} // namespace

// Picking HighContrast, then Adwaita, then HighContrastInverse in the
// desktop's appearance settings switches the look while the program runs,
// keeping what the display shows.
TEST_F(XDesktop, TheLookFollowsTheGtkTheme)
{
    ASSERT_NO_FATAL_FAILURE(Publish("Net/ThemeName \"HighContrast\"\n"));
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_TRUE(Shows(ReferenceWindow("+", "", 1.0, kHighContrastPalette)));
    Publish("Net/ThemeName \"Adwaita\"\n");
    EXPECT_TRUE(Shows(ReferenceWindow("+", "")));
    TypeTwelvePlusThree();
    EXPECT_TRUE(Shows(ReferenceWindow("+", "15")));
    Publish("Net/ThemeName \"HighContrastInverse\"\n");
    EXPECT_TRUE(Shows(ReferenceWindow("+", "15", 1.0, kHighContrastPalette)));
}

// Xft/DPI, 1024 times the DPI, changed from 96 to 144 and then to 192: the
// window takes each new size, and everything in it is drawn and clicked at
// the new scale. A DPI that is no positive number keeps the scale.
TEST_F(XDesktop, TheScaleFollowsXftDpi)
{
    ASSERT_NO_FATAL_FAILURE(Publish("Xft/DPI 98304\n"));
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_TRUE(Shows(ReferenceWindow("+", "")));
    Publish("Xft/DPI 147456\n");
    ASSERT_TRUE(Shows(ReferenceWindow("+", "", 1.5)));
    EXPECT_TRUE(x.WindowGeometry(window).fixedSize);
    // "7", its top-left corner at 1.5 times the layout's.
    x.Click(window, Side(1.5) * 50 / 520, Side(1.5) * 150 / 520);
    EXPECT_TRUE(Shows(ReferenceWindow("+", "7", 1.5)));
    Publish("Xft/DPI 196608\n");
    EXPECT_TRUE(Shows(ReferenceWindow("+", "7", 2.0)));
    Publish("Xft/DPI -1\n");
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(Shows(ReferenceWindow("+", "7", 2.0)));
}

// With no settings manager, as under KDE Plasma or a bare window manager,
// the DPI is the resource database's, which xrdb -merge changes.
TEST_F(XDesktop, WithoutAManagerTheScaleFollowsTheResourceDatabase)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_TRUE(Shows(ReferenceWindow("+", "")));
    const std::string resources = ScratchFile("resources");
    std::ofstream(resources) << "Xft.dpi: 144\n";
    ChildProcess xrdb({"xrdb", "-merge", resources});
    ASSERT_EQ(xrdb.WaitForExit(10s), std::optional<int>(0)) << xrdb.Stderr();
    EXPECT_TRUE(Shows(ReferenceWindow("+", "", 1.5)));
}

// A manager that ends leaves the program working, in the look and at the
// scale it last published.
TEST_F(XDesktop, WhenTheManagerEndsWhatItPublishedStays)
{
    ASSERT_NO_FATAL_FAILURE(Publish("Net/ThemeName \"HighContrast\"\nXft/DPI 147456\n"));
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_TRUE(Shows(ReferenceWindow("+", "", 1.5, kHighContrastPalette)));
    manager.reset();
    TypeTwelvePlusThree();
    EXPECT_TRUE(Shows(ReferenceWindow("+", "15", 1.5, kHighContrastPalette)));
}
