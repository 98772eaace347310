// The built program under the input methods desktops run, IBus and Fcitx 5,
// each as the XIM server that XMODIFIERS names, in direct mode and with a
// Chinese engine on: every key types once, and the server killed while the
// program runs, then started again, costs neither the program nor the
// calculation in progress. Each server is started and ended by the test,
// by its process group.
#include "process.h"
#include "reference_display.h"
#include "x11_driver.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

struct InputMethod {
    const char* name;
    // What XMODIFIERS says to programs, and the selection its server owns.
    const char* modifiers;
    const char* serverSelection;
    std::vector<std::string> daemon;
    // Run once the server is up, where the engine is not chosen by the
    // configuration written before it starts.
    std::vector<std::string> chooseEngine;
    // Fcitx 5's profile and configuration, in its configuration folder.
    const char* profile;
    const char* configuration;

    friend void PrintTo(const InputMethod& method, std::ostream* out) { *out << method.name; }
};

const std::vector<std::string> kIbus{"ibus-daemon", "--xim", "--panel=disable"};
const std::vector<std::string> kFcitx{
    "fcitx5", "--disable=all", "--enable=xcb,xim,dbus,keyboard,pinyin,pinyinhelper,punctuation"};

constexpr const char* kFcitxProfile = R"([Groups/0]
Name=Default
Default Layout=us
DefaultIM=pinyin

[Groups/0/Items/0]
Name=keyboard-us
Layout=

[Groups/0/Items/1]
Name=pinyin
Layout=

[GroupOrder]
0=Default
)";

// Every new input context starts with the group's input method, pinyin, on.
constexpr const char* kFcitxPinyinOn = "[Behavior]\nActiveByDefault=True\n";
constexpr const char* kFcitxDirect = "[Behavior]\nActiveByDefault=False\n";

const InputMethod kInputMethods[] = {
    {"IBus_Direct", "@im=ibus", "@server=ibus", kIbus, {}, nullptr, nullptr},
    // `ibus engine NAME` can end with status 1 having switched, and does not
    // switch until the daemon has found its engines: the switch is checked by
    // asking for the engine in force, and tried again until it is.
    {"IBus_Pinyin",
     "@im=ibus",
     "@server=ibus",
     kIbus,
     {"sh", "-c",
      "for try in $(seq 100); do ibus engine libpinyin; "
      "[ \"$(ibus engine)\" = libpinyin ] && exit 0; sleep 0.1; done; exit 1"},
     nullptr,
     nullptr},
    {"Fcitx5_Direct", "@im=fcitx", "@server=fcitx", kFcitx, {}, kFcitxProfile, kFcitxDirect},
    {"Fcitx5_Pinyin", "@im=fcitx", "@server=fcitx", kFcitx, {}, kFcitxProfile, kFcitxPinyinOn},
};

// The C button's centre.
constexpr int kClearX = 440;
constexpr int kClearY = 225;

// The program started in the test's X server, and what it shows.
class InputMethodSession : public ::testing::Test {
protected:
    void Start(const std::string& modifiers)
    {
        orvinta.emplace(std::vector<std::string>{ORVINTA_BINARY},
                        std::vector<std::string>{"XMODIFIERS=" + modifiers});
        window = x.WaitForWindow("Orvinta", 60s);
        ASSERT_NE(window, 0u) << "no window titled Orvinta appeared";
        x.Focus(window);
    }

    void Type(std::initializer_list<unsigned long> keys)
    {
        for (const unsigned long key : keys) {
            x.TapKey(key);
        }
    }

    // The keyboard focus goes elsewhere and comes back, as when the user
    // switches windows.
    void RefocusWindow()
    {
        x.Focus(0); // None: no window has it
        x.Focus(window);
    }

    // The window shows the number; where the window has gone, why.
    ::testing::AssertionResult Shows(const std::string& number)
    {
        try {
            if (WaitForWindowImage(x, window, ReferenceWindow("+", number), 5s)) {
                return ::testing::AssertionSuccess();
            }
        } catch (const std::exception& error) {
            return ::testing::AssertionFailure() << error.what() << "; " << StillRuns(2s);
        }
        return ::testing::AssertionFailure() << "the window does not show " << number;
    }

    ::testing::AssertionResult StillRuns(std::chrono::milliseconds wait = 0ms)
    {
        if (const std::optional<int> status = orvinta->WaitForExit(wait)) {
            return ::testing::AssertionFailure()
                   << "the program ended with status " << *status << ": " << orvinta->Stderr();
        }
        return ::testing::AssertionSuccess();
    }

    void TearDown() override
    {
        if (orvinta && window != 0 && !orvinta->WaitForExit(0ms)) {
            x.RequestClose(window);
            EXPECT_EQ(orvinta->WaitForExit(10s), std::optional<int>(0)) << orvinta->Stderr();
        }
    }

    X11Driver x;
    std::optional<ChildProcess> orvinta;
    XWindow window = 0;
};

class InputMethods : public InputMethodSession, public ::testing::WithParamInterface<InputMethod> {
protected:
    void SetUp() override
    {
        const InputMethod& method = GetParam();
        if (method.profile != nullptr) {
            const std::filesystem::path folder =
                std::filesystem::path(std::getenv("XDG_CONFIG_HOME")) / "fcitx5";
            std::filesystem::create_directories(folder);
            std::ofstream(folder / "profile") << method.profile;
            std::ofstream(folder / "config") << method.configuration;
        }
    }

    void StartServer()
    {
        const InputMethod& method = GetParam();
        server.emplace(method.daemon);
        ASSERT_TRUE(x.WaitForSelectionOwner(method.serverSelection, 30s))
            << method.name << "'s XIM server did not start: " << server->Stderr();
        if (!method.chooseEngine.empty()) {
            ChildProcess choose(method.chooseEngine);
            ASSERT_EQ(choose.WaitForExit(30s), std::optional<int>(0)) << choose.Stderr();
        }
    }

    void EndServer()
    {
        server->Signal(SIGTERM);
        ASSERT_TRUE(server->WaitForExit(10s).has_value());
        server.reset();
    }

    std::optional<ChildProcess> server;
};

} // namespace

TEST_P(InputMethods, KeysTypeOnceAndTheServerMayComeAndGo)
{
    ASSERT_NO_FATAL_FAILURE(StartServer());
    ASSERT_NO_FATAL_FAILURE(Start(GetParam().modifiers));
    Type({XK_1, XK_2, XK_KP_Add});
    ASSERT_TRUE(Shows("12"));

    ASSERT_NO_FATAL_FAILURE(EndServer());
    Type({XK_3});
    RefocusWindow();
    Type({XK_Return});
    EXPECT_TRUE(Shows("15"));
    ASSERT_TRUE(StillRuns());

    ASSERT_NO_FATAL_FAILURE(StartServer());
    RefocusWindow();
    x.Click(window, kClearX, kClearY);
    Type({XK_4, XK_KP_Multiply, XK_5, XK_Return});
    EXPECT_TRUE(Shows("20"));
    EXPECT_TRUE(StillRuns());
}

INSTANTIATE_TEST_SUITE_P(Servers, InputMethods, ::testing::ValuesIn(kInputMethods),
                         [](const ::testing::TestParamInfo<InputMethod>& info) {
                             return info.param.name;
                         });

// A server that XMODIFIERS names but that never started changes nothing.
TEST_F(InputMethodSession, AServerNamedButNotRunningChangesNothing)
{
    ASSERT_NO_FATAL_FAILURE(Start("@im=ibus"));
    Type({XK_1, XK_2, XK_KP_Add, XK_3, XK_Return});
    EXPECT_TRUE(Shows("15"));
    EXPECT_TRUE(StillRuns());
}
