// The built program, started in this test's own X server and driven by real
// key presses and clicks; what its display shows is read back from the
// server and compared with an independent rendering of the expected text.
#include "key_symbols.h"
#include "keys.h"
#include "layout.h"
#include "process.h"
#include "reference_display.h"
#include "sfml_adapter.h"
#include "storm.h"
#include "x11_driver.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <signal.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;

// How long what is typed after the storm may wait behind it: Wine can take
// seconds to work through it on a busy machine.
constexpr auto kBehindTheStorm = 60s;

enum class Input { Keyboard, Mouse };

const char* NameOf(Input input)
{
    return input == Input::Keyboard ? "Keyboard" : "Mouse";
}

void PrintTo(Input input, std::ostream* out)
{
    *out << NameOf(input);
}

struct Expected {
    std::string sign;
    std::string number;

    bool operator<(const Expected& other) const
    {
        return std::tie(sign, number) < std::tie(other.sign, other.number);
    }
};

// Button centres, by label.
const std::map<std::string, std::pair<int, int>, std::less<>> kCentres{
    {"7", {80, 180}},  {"8", {170, 180}}, {"9", {260, 180}},  {"+", {350, 180}}, {"4", {80, 270}},
    {"5", {170, 270}}, {"6", {260, 270}}, {"-", {350, 270}},  {"1", {80, 360}},  {"2", {170, 360}},
    {"3", {260, 360}}, {"x", {350, 360}}, {"+/-", {80, 450}}, {"0", {170, 450}}, {".", {260, 450}},
    {"/", {350, 450}}, {"C", {440, 225}}, {"=", {440, 405}},
};

// The label of the button that sends the code.
std::string LabelOf(int code)
{
    for (const auto group : kButtonGroups) {
        for (const ButtonPlace& place : group) {
            if (place.code == code) {
                return place.label;
            }
        }
    }
    throw std::invalid_argument("no button sends " + std::to_string(code));
}

// Each label's keys, from the program's key table; where several keys do
// the same, presses take turns.
const std::map<std::string, std::vector<unsigned long>, std::less<>>& KeysByLabel()
{
    static const auto keys = [] {
        std::map<std::string, std::vector<unsigned long>, std::less<>> byLabel;
        for (const KeyBinding& binding : KeyBindings()) {
            byLabel[LabelOf(binding.code)].push_back(KeysymOf(binding.key));
        }
        return byLabel;
    }();
    return keys;
}

// The program under test: this build's, or the command that ORVINTA_PROGRAM
// gives (words separated by spaces), such as the Windows build run through
// Wine.
const char* ProgramFromEnvironment()
{
    const char* program = std::getenv("ORVINTA_PROGRAM");
    return program != nullptr && *program != '\0' ? program : nullptr;
}

std::vector<std::string> ProgramCommand()
{
    const char* program = ProgramFromEnvironment();
    if (program == nullptr) {
        return {ORVINTA_BINARY};
    }
    std::istringstream words(program);
    return {std::istream_iterator<std::string>(words), std::istream_iterator<std::string>()};
}

// Whether the program under test knows the number row's keys by position.
// This build's program does where its SFML does; a program given in
// ORVINTA_PROGRAM was built elsewhere, and ORVINTA_PROGRAM_KEYS_BY_POSITION=1
// says that it does (as the Windows build's key events always do).
bool ProgramKnowsKeysByPosition()
{
    if (ProgramFromEnvironment() == nullptr) {
        return Sfml::NumberRowKnownByPosition();
    }
    const char* byPosition = std::getenv("ORVINTA_PROGRAM_KEYS_BY_POSITION");
    return byPosition != nullptr && std::string(byPosition) == "1";
}

std::vector<std::string> Labels(std::string_view presses)
{
    std::vector<std::string> labels;
    std::size_t start = 0;
    while (start < presses.size()) {
        const std::size_t end = std::min(presses.find(' ', start), presses.size());
        if (end > start) {
            labels.emplace_back(presses.substr(start, end - start));
        }
        start = end + 1;
    }
    return labels;
}

class RunningOrvinta : public ::testing::Test {
protected:
    // The references are all rendered before the program starts: two windows
    // or contexts created at the same moment on one server can hang SFML.
    void Start(const std::vector<Expected>& shown)
    {
        for (const Expected& expected : shown) {
            myReferences.emplace(expected, ReferenceDisplayStrip(expected.sign, expected.number));
        }
        myReferences.emplace(Expected{"+", ""}, ReferenceDisplayStrip("+", ""));
        orvinta.emplace(ProgramCommand());
        window = x.WaitForWindow("Orvinta", 60s);
        ASSERT_NE(window, 0u) << "no window titled Orvinta appeared";
        ASSERT_TRUE(Shows({"+", ""}));
        x.Focus(window);
    }

    // Whether the display comes to show this sign and number.
    bool Shows(const Expected& expected, std::chrono::milliseconds timeout = 3s)
    {
        return WaitForDisplayStrip(x, window, myReferences.at(expected), timeout);
    }

    void Press(const std::string& label, Input input)
    {
        const auto key = KeysByLabel().find(label);
        if (input == Input::Mouse || key == KeysByLabel().end()) {
            const auto [cx, cy] = kCentres.at(label);
            x.Click(window, cx, cy);
            return;
        }
        const std::vector<unsigned long>& choices = key->second;
        x.TapKey(choices[myTurn++ % choices.size()]);
    }

    void Enter(std::string_view presses, Input input)
    {
        for (const std::string& label : Labels(presses)) {
            Press(label, input);
        }
    }

    // C, = and C again leave nothing behind, not even a pending operation.
    void Reset(std::chrono::milliseconds timeout = 3s)
    {
        Enter("C = C", Input::Mouse);
        ASSERT_TRUE(Shows({"+", ""}, timeout));
    }

    X11Driver x;
    std::optional<ChildProcess> orvinta;
    XWindow window = 0;

private:
    std::map<Expected, sf::Image> myReferences;
    std::size_t myTurn = 0;
};

struct Row {
    const char* presses;
    Expected shown;
};

void CollectShown(const std::vector<Row>& rows, std::vector<Expected>& shown)
{
    for (const Row& row : rows) {
        shown.push_back(row.shown);
    }
}

// Presses are button labels; "C" has no key and is always clicked.
const std::vector<Row> kEdgeCases{
    {"=", {"+", "0"}},
    {"5 =", {"+", "0"}},
    {"+/- =", {"+", "0"}},
    {"+/-", {"-", ""}},
    {"1 2 + 3 =", {"+", "15"}},
    {"7 - 9 =", {"-", "2"}},
    {"6 x 7 =", {"+", "42"}},
    {"1 / 3 =", {"+", "0.333333"}},
    {"2 / 3 =", {"+", "0.666667"}},
    {"1 2 3 4 5 6 x 1 =", {"+", "123456"}},
    {"1 0 0 0 0 0 0 x 1 0 =", {"+", "1e+07"}},
    {"0 / 0 =", {"", "Undetermined"}},
    {"0 / 0 = 1 + 2 = +/-", {"", "Undetermined"}},
    {"5 / 0 =", {"", "Impossible"}},
    {"5 / 0 = 7 . =", {"", "Impossible"}},
    {"5 + =", {"+", "10"}},
    {"5 +/- + 3 =", {"-", "2"}},
    {"5 +/- + =", {"+", "0"}},
    {"5 + +/- 3 =", {"-", "2"}},
    {"5 + . 3 =", {"+", "8"}},
    {"5 + - 3 =", {"+", "2"}},
    {"5 + 3 + 1 =", {"+", "36"}},
    {". 5", {"+", "5"}},
    {"5 . . 2", {"+", "5.2"}},
    {"0 0 7", {"+", "007"}},
    {"0 0 7 + 1 =", {"+", "8"}},
    {"5 + C 3 =", {"+", "3"}},
    {"5 x C 3 =", {"+", "0"}},
    {"5 + C - 3 =", {"+", "3"}},
    {"7 - 9 = C", {"+", ""}},
    {"1 2 3 4 5 6 7 8 9 0 1 2 3 4 5 6", {"+", "123456789012345"}},
    {"1 2 3 4 5 6 7 8 9 0 1 2 3 4 .", {"+", "12345678901234."}},
};

class EdgeCases : public RunningOrvinta, public ::testing::WithParamInterface<Input> {};

} // namespace

TEST_P(EdgeCases, ShowWhatTheRulesSay)
{
    std::vector<Expected> shown;
    CollectShown(kEdgeCases, shown);
    Start(shown);
    for (const Row& row : kEdgeCases) {
        SCOPED_TRACE(row.presses);
        Reset();
        Enter(row.presses, GetParam());
        EXPECT_TRUE(Shows(row.shown))
            << "expected [" << row.shown.sign << "] [" << row.shown.number << "]";
    }
}

INSTANTIATE_TEST_SUITE_P(Input, EdgeCases, ::testing::Values(Input::Keyboard, Input::Mouse),
                         [](const auto& info) { return NameOf(info.param); });

// What pressing a button's key shows: the presses before and after it,
// and the display then. Every button is here, so a key added to the table
// for any of them is tried.
struct KeyJob {
    const char* before;
    const char* after;
    Expected shown;
};

KeyJob JobOf(int code)
{
    static const std::map<int, KeyJob> jobs{
        {ButtonCode::Point, {"5", "", {"+", "5."}}},
        {ButtonCode::ToggleSign, {"", "", {"-", ""}}},
        {ButtonCode::Add, {"8", "2 =", {"+", "10"}}},
        {ButtonCode::Subtract, {"8", "2 =", {"+", "6"}}},
        {ButtonCode::Multiply, {"8", "2 =", {"+", "16"}}},
        {ButtonCode::Divide, {"8", "2 =", {"+", "4"}}},
        {ButtonCode::Equals, {"2 + 3", "", {"+", "5"}}},
        {ButtonCode::Clear, {"8", "", {"+", ""}}},
    };
    if (code >= ButtonCode::FirstDigit && code <= ButtonCode::LastDigit) {
        return {"", "", {"+", std::to_string(code)}};
    }
    return jobs.at(code);
}

// Every key of the program's table, each pressed on its own; then every
// other key a window gets (not the modifiers and menu keys, which Wine's
// windows take for themselves), which must do nothing: not type, not
// choose an operation.
TEST_F(RunningOrvinta, EveryListedKeyDoesItsJobAndNoOtherKeyDoesAnything)
{
    std::vector<Expected> shown{{"+", "8"}, {"+", "0"}};
    for (const KeyBinding& binding : KeyBindings()) {
        shown.push_back(JobOf(binding.code).shown);
    }
    Start(shown);
    for (const KeyBinding& binding : KeyBindings()) {
        const KeyJob job = JobOf(binding.code);
        SCOPED_TRACE(std::string("key ") + binding.name + " after \"" + job.before + "\"");
        Reset();
        Enter(job.before, Input::Keyboard);
        x.TapKey(KeysymOf(binding.key));
        Enter(job.after, Input::Keyboard);
        EXPECT_TRUE(Shows(job.shown));
    }

    Reset();
    Enter("8", Input::Keyboard);
    for (const KeySymbol& symbol : EveryKey()) {
        if (!InKeyTable(symbol.key) && !DesktopMayTakeTap(symbol.key)) {
            x.TapKey(symbol.keysym);
        }
    }
    EXPECT_TRUE(Shows({"+", "8"})) << "a key outside the table typed or cleared";
    Enter("2 =", Input::Keyboard);
    EXPECT_TRUE(Shows({"+", "0"})) << "a key outside the table chose an operation";
}

// Every one of the eighteen buttons, clicked with a different mouse button
// in turn.
TEST_F(RunningOrvinta, EveryButtonDoesItsJob)
{
    const std::vector<Row> rows{
        {"0", {"+", "0"}},        {"1", {"+", "1"}},       {"2", {"+", "2"}},
        {"3", {"+", "3"}},        {"4", {"+", "4"}},       {"5", {"+", "5"}},
        {"6", {"+", "6"}},        {"7", {"+", "7"}},       {"8", {"+", "8"}},
        {"9", {"+", "9"}},        {"5 .", {"+", "5."}},    {"+/-", {"-", ""}},
        {"8 + 2 =", {"+", "10"}}, {"8 - 2 =", {"+", "6"}}, {"8 x 2 =", {"+", "16"}},
        {"8 / 2 =", {"+", "4"}},  {"8 C", {"+", ""}},
    };
    std::vector<Expected> shown;
    CollectShown(rows, shown);
    Start(shown);
    unsigned int mouseButton = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.presses);
        Reset();
        for (const std::string& label : Labels(row.presses)) {
            const auto [cx, cy] = kCentres.at(label);
            x.Click(window, cx, cy, mouseButton++ % 3 + 1);
        }
        EXPECT_TRUE(Shows(row.shown));
    }
}

// The title bar and task switcher show the calculator in miniature, given
// once the first frame is on the screen.
TEST_F(RunningOrvinta, TheWindowCarriesTheCalculatorsIcon)
{
    Start({});
    sf::Image icon;
    for (int tries = 0; tries < 100 && icon.getSize() != sf::Vector2u(64, 64); ++tries) {
        std::this_thread::sleep_for(20ms);
        icon = x.WindowIcon(window);
    }
    ASSERT_EQ(icon.getSize(), sf::Vector2u(64, 64));
    EXPECT_EQ(Sfml::PixelAt(icon, 2, 2), sf::Color(50, 50, 250));     // the field
    EXPECT_EQ(Sfml::PixelAt(icon, 30, 10), sf::Color(255, 255, 255)); // the display strip
    EXPECT_EQ(Sfml::PixelAt(icon, 9, 22), sf::Color(100, 100, 100));  // a digit key
    EXPECT_EQ(Sfml::PixelAt(icon, 42, 22), sf::Color(200, 150, 0));   // an operator key
    EXPECT_EQ(Sfml::PixelAt(icon, 53, 30), sf::Color(255, 50, 0));    // clear
    EXPECT_EQ(Sfml::PixelAt(icon, 6, 19), sf::Color(0, 0, 0));        // a key's outline
}

// The window was found by its title, "Orvinta".
TEST_F(RunningOrvinta, TheWindowIsFixedAt520By520)
{
    Start({});
    const X11Driver::Geometry geometry = x.WindowGeometry(window);
    EXPECT_EQ(geometry.width, 520);
    EXPECT_EQ(geometry.height, 520);
    EXPECT_TRUE(geometry.fixedSize) << "the window manager may resize the window";
}

TEST_F(RunningOrvinta, ClosingEndsWithStatusZeroAfterApplyingQueuedPresses)
{
    Start({{"+", "4"}, {"+", "42"}});
    const unsigned long lastFrame = x.PreserveContents(window);
    Enter("4", Input::Keyboard);
    ASSERT_TRUE(Shows({"+", "4"}));

    // Stopped, the program cannot drain its queue until everything is in it:
    // the close request, then a key pressed behind it.
    orvinta->Signal(SIGSTOP);
    x.RequestClose(window);
    Enter("2", Input::Keyboard);
    x.Sync();
    orvinta->Signal(SIGCONT);

    EXPECT_EQ(orvinta->WaitForExit(10s), std::optional<int>(0));
    const sf::Image last = x.CapturePixmap(lastFrame, 520, 520);
    EXPECT_TRUE(SameImage(DisplayStripOf(last), ReferenceDisplayStrip("+", "42")));
}

TEST_F(RunningOrvinta, SurvivesAStormOfInputAndStillCalculates)
{
    Start({{"+", "15"}});
    RunStorm(x, window, 1216, 1500);
    ASSERT_FALSE(orvinta->WaitForExit(0ms).has_value()) << "the program ended during the storm";
    x.Focus(window);
    // The program may still be working through the storm: the reset's clicks
    // and then the sum wait behind it, and the reset may also see an empty
    // display the storm left on the way. Every press is handled in order, so
    // each shows once the storm is through.
    Reset(kBehindTheStorm);
    Enter("1 2 + 3 =", Input::Keyboard);
    EXPECT_TRUE(Shows({"+", "15"}, kBehindTheStorm));
}

namespace {

// Keys by their X keycodes, which name a key's place on a PC keyboard
// whatever the layout, so what a key types is the layout's doing.
constexpr unsigned int kNumberRow[] = {10, 11, 12, 13, 14, 15, 16, 17, 18, 19}; // 1 ... 9, 0
constexpr unsigned int kReturn = 36;
constexpr unsigned int kNumLock = 77;
constexpr unsigned int kKeypad1 = 87;
constexpr unsigned int kKeypadEnter = 104;
constexpr unsigned int kKeypadAdd = 86;
constexpr unsigned int kKeypadMultiply = 63;

struct Stroke {
    unsigned int keycode;
    bool shift = false;
};

struct Layout {
    const char* name;
    // A key that types this keysym in this layout and in none of the others,
    // to prove the layout is in effect before any key is sent.
    unsigned int proofKeycode;
    unsigned long proofKeysym;
    // The key that types the layout's decimal separator.
    unsigned int pointKey;
    // The key that types "=" without Shift; 0 where "=" is Shift with the 0
    // key, which types 0.
    unsigned int equalKey;
    // What the number row types without Shift where key events carry no
    // position: the AZERTY keys of 4 (and on fr, 6) then type ' (and -).
    const char* numberRowByName;
    // Another stroke that types '.' or ',', where the layout has one that
    // SFML names for another symbol (AZERTY's '.' is Shift with ';').
    Stroke otherPoint{};
};

void PrintTo(const Layout& layout, std::ostream* out)
{
    *out << layout.name;
}

const Layout kLayouts[] = {
    {"us", 20, XK_minus, 60, 21, "1234567890"},
    {"fr", 15, XK_minus, 58, 21, "12357890", {59, true}},
    {"be", 15, XK_section, 58, 61, "123567890", {59, true}},
    {"de", 20, XK_ssharp, 59, 0, "1234567890"},
    {"ch", 20, XK_apostrophe, 59, 0, "1234567890"},
    {"ru", 24, XK_Cyrillic_shorti, 61, 21, "1234567890"},
};

struct LayoutRow {
    std::vector<Stroke> strokes;
    std::string clicks;
    Expected shown;
};

std::string Spaced(std::string_view digits)
{
    std::string labels;
    for (const char digit : digits) {
        labels += labels.empty() ? "" : " ";
        labels += digit;
    }
    return labels;
}

// The code of the button with this label.
int CodeOf(const std::string& label)
{
    for (const auto group : kButtonGroups) {
        for (const ButtonPlace& place : group) {
            if (place.label == label) {
                return place.code;
            }
        }
    }
    throw std::invalid_argument("no button is labelled " + label);
}

std::vector<LayoutRow> LayoutRows(const Layout& layout, X11Driver& x)
{
    const auto shifted = [](int digit) { return Stroke{kNumberRow[(digit + 9) % 10], true}; };
    // The keys of the program's table that are the same on every layout.
    std::vector<std::pair<const KeyBinding*, unsigned int>> placed;
    for (const KeyBinding& binding : KeyBindings()) {
        if (SameOnEveryLayout(binding.key)) {
            placed.emplace_back(&binding, x.KeycodeFor(KeysymOf(binding.key)));
        }
    }
    // Strokes that press these buttons on this layout: the number row with
    // Shift, the layout's point key, else the first key of the table for
    // the button that is the same on every layout.
    const auto strokes = [&](std::string_view presses) {
        std::vector<Stroke> typed;
        for (const std::string& label : Labels(presses)) {
            const int code = CodeOf(label);
            if (code >= ButtonCode::FirstDigit && code <= ButtonCode::LastDigit) {
                typed.push_back(shifted(code));
            } else if (code == ButtonCode::Point) {
                typed.push_back({layout.pointKey});
            } else {
                const auto key = std::find_if(placed.begin(), placed.end(), [code](const auto& p) {
                    return p.first->code == code;
                });
                typed.push_back({key->second});
            }
        }
        return typed;
    };
    std::vector<Stroke> plainRow, shiftedRow;
    for (const unsigned int keycode : kNumberRow) {
        plainRow.push_back({keycode});
        shiftedRow.push_back({keycode, true});
    }
    const std::string plainDigits =
        ProgramKnowsKeysByPosition() ? "1234567890" : layout.numberRowByName;
    const unsigned int equals = layout.equalKey != 0 ? layout.equalKey : kReturn;
    std::vector<LayoutRow> rows{
        {plainRow, Spaced(plainDigits), {"+", plainDigits}},
        {shiftedRow, "1 2 3 4 5 6 7 8 9 0", {"+", "1234567890"}},
        // With NumLock on, the keypad's digit keys type digits in other
        // programs, and still nothing here.
        {{shifted(5), {kNumLock}, {kKeypad1}, {kNumLock}}, "5", {"+", "5"}},
        {{shifted(1), {layout.pointKey}, shifted(5), {kKeypadAdd}, shifted(2), {equals}},
         "1 . 5 + 2 =",
         {"+", "3.5"}},
        // The keypad's Enter is the Return key to SFML.
        {{shifted(6), {kKeypadMultiply}, shifted(7), {kKeypadEnter}}, "6 x 7 =", {"+", "42"}},
    };
    // Every key of the table that is the same on every layout, doing its
    // job there.
    for (const auto& [binding, keycode] : placed) {
        const KeyJob job = JobOf(binding->code);
        std::vector<Stroke> typed = strokes(job.before);
        typed.push_back({keycode});
        const std::vector<Stroke> after = strokes(job.after);
        typed.insert(typed.end(), after.begin(), after.end());
        const std::string clicks =
            std::string(job.before) + " " + LabelOf(binding->code) + " " + job.after;
        rows.push_back({typed, clicks, job.shown});
    }
    if (layout.otherPoint.keycode != 0) {
        rows.push_back(
            {{shifted(1), layout.otherPoint, shifted(5), {kKeypadMultiply}, shifted(2), {equals}},
             "1 . 5 x 2 =",
             {"+", "3"}});
    }
    return rows;
}

class KeyboardLayouts : public RunningOrvinta, public ::testing::WithParamInterface<Layout> {
protected:
    // The driver's connection, opened before the layout changes, keeps the
    // server from resetting to its default layout when setxkbmap, its only
    // other client, disconnects.
    void UseLayout(const Layout& layout)
    {
        ChildProcess setxkbmap({ORVINTA_SETXKBMAP, layout.name});
        ASSERT_EQ(setxkbmap.WaitForExit(20s), std::optional<int>(0)) << setxkbmap.Stderr();
        ASSERT_EQ(x.KeysymOf(layout.proofKeycode, 0), layout.proofKeysym)
            << "the " << layout.name << " layout is not in effect";
    }
};

} // namespace

// The number row, Shift with it, the keypad and the keys of the other rows of
// the key table, pressed by keycode under each layout, must show what
// clicking the same buttons shows.
TEST_P(KeyboardLayouts, KeysTypeWhatTheirButtonsDo)
{
    const Layout& layout = GetParam();
    ASSERT_NO_FATAL_FAILURE(UseLayout(layout));
    const std::vector<LayoutRow> rows = LayoutRows(layout, x);
    std::vector<Expected> shown;
    for (const LayoutRow& row : rows) {
        shown.push_back(row.shown);
    }
    Start(shown);
    for (const LayoutRow& row : rows) {
        SCOPED_TRACE(row.clicks);
        Reset();
        Enter(row.clicks, Input::Mouse);
        ASSERT_TRUE(Shows(row.shown)) << "clicking";
        Reset();
        for (const Stroke& stroke : row.strokes) {
            x.TapKeycode(stroke.keycode, stroke.shift);
        }
        EXPECT_TRUE(Shows(row.shown))
            << "typing; expected [" << row.shown.sign << "] [" << row.shown.number << "]";
    }
}

INSTANTIATE_TEST_SUITE_P(Layout, KeyboardLayouts, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

// Where no X display can be reached the program says so and ends with
// status 1, instead of aborting inside the graphics library.
TEST(WithoutADisplay, TheProgramSaysWhyAndEndsWithStatusOne)
{
    const struct {
        const char* display; // nullptr: DISPLAY unset
        const char* message;
    } cases[] = {
        {":9876", "cannot open the X display \":9876\""},
        {nullptr, "DISPLAY is not set"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.display ? row.display : "DISPLAY unset");
        ChildProcess orvinta({ORVINTA_BINARY},
                             {row.display ? std::string("DISPLAY=") + row.display : "DISPLAY"});
        const std::optional<int> status = orvinta.WaitForExit(5s);
        ASSERT_TRUE(status.has_value()) << "still running after 5 s with no display";
        EXPECT_EQ(*status, 1);
        EXPECT_NE(orvinta.Stderr().find(row.message), std::string::npos) << orvinta.Stderr();
        EXPECT_NE(orvinta.Stderr().find("must name a running X server"), std::string::npos);
    }
}

// The messages are in the user's language, as gettext chooses it.
TEST(WithoutADisplay, TheMessageIsInTheUsersLanguage)
{
    ChildProcess orvinta({ORVINTA_BINARY}, {"DISPLAY", "LC_ALL", "LANG=de_AT.UTF-8"});
    ASSERT_EQ(orvinta.WaitForExit(5s), std::optional<int>(1));
    EXPECT_EQ(orvinta.Stderr(), "orvinta: kein X-Display kann geöffnet werden: DISPLAY ist nicht "
                                "gesetzt; DISPLAY muss einen laufenden X-Server nennen (unter "
                                "Wayland den von XWayland)\n");
}

// Remote X gives Mesa an indirect context, which X servers refuse by default:
// LIBGL_ALWAYS_INDIRECT asks for one from this test's own server.
TEST(WithoutAnOpenGlContext, TheProgramSaysWhyInOneLineAndEndsWithStatusOne)
{
    ChildProcess orvinta({ORVINTA_BINARY}, {"LIBGL_ALWAYS_INDIRECT=1"});
    const std::optional<int> status = orvinta.WaitForExit(5s);
    ASSERT_TRUE(status.has_value()) << "still running after 5 s without an OpenGL context";
    EXPECT_EQ(*status, 1);
    const std::string said = orvinta.Stderr();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("no OpenGL context could be made"), std::string::npos) << said;
    EXPECT_NE(said.find("indirect GLX"), std::string::npos) << said;
    EXPECT_EQ(said.find("X Error"), std::string::npos) << said;
}

// A desktop scaled to s sets Xft.dpi to 96 s in the X server's resources.
struct ScaledDesktopCase {
    const char* dpi;
    double scale;
};

void PrintTo(const ScaledDesktopCase& row, std::ostream* out)
{
    *out << row.dpi << " DPI";
}

class ScaledDesktop : public ::testing::TestWithParam<ScaledDesktopCase> {};

// The whole window must be the reference drawn at the scale, pixel for pixel,
// which a stretched picture of the normal window, a blurred label or a
// misplaced edge would not be; clicks land at the scaled corners of the
// buttons and not one pixel beyond.
TEST_P(ScaledDesktop, TheCalculatorIsDrawnAndClickedAtTheDesktopsScale)
{
    const auto [dpi, scale] = GetParam();
    const auto at = [scale](int layout) { return static_cast<int>(std::lround(layout * scale)); };
    X11Driver x;
    x.SetResources(std::string("Xft.dpi:\t") + dpi + "\n");
    const sf::Image empty = ReferenceWindow("+", "", scale);
    const sf::Image fifteen = ReferenceWindow("+", "15", scale);
    ChildProcess orvinta(ProgramCommand());
    const XWindow window = x.WaitForWindow("Orvinta", 60s);
    ASSERT_NE(window, 0u) << "no window titled Orvinta appeared";
    const X11Driver::Geometry geometry = x.WindowGeometry(window);
    EXPECT_EQ(geometry.width, at(520));
    EXPECT_EQ(geometry.height, at(520));
    ASSERT_TRUE(WaitForWindowImage(x, window, empty))
        << DifferingPixels(x.Capture(window), empty) << " pixels differ from the reference";
    x.Focus(window);
    x.Click(window, at(50), at(330)); // "1", its top-left corner
    x.TapKey(XK_2);
    x.Click(window, at(350), at(180));     // "+", its centre
    x.Click(window, at(290) + 1, at(390)); // just right of "3": nothing
    x.Click(window, at(290), at(390));     // "3", its bottom-right corner
    x.TapKey(XK_Return);
    EXPECT_TRUE(WaitForWindowImage(x, window, fifteen))
        << DifferingPixels(x.Capture(window), fifteen) << " pixels differ from the reference";
    x.RequestClose(window);
    EXPECT_EQ(orvinta.WaitForExit(10s), std::optional<int>(0));
}

INSTANTIATE_TEST_SUITE_P(Dpi, ScaledDesktop,
                         ::testing::Values(ScaledDesktopCase{"96", 1.0},
                                           ScaledDesktopCase{"120", 1.25},
                                           ScaledDesktopCase{"144", 1.5},
                                           ScaledDesktopCase{"168", 1.75},
                                           ScaledDesktopCase{"192", 2.0}),
                         [](const auto& info) { return std::string(info.param.dpi); });

// A setting that is no DPI gives the normal scale; one too large for the
// screen gives the largest window the 2048 x 2048 test screen holds with
// keys a whole number of pixels wide (236).
TEST(UnusableDesktopScale, GivesTheWindowTheSizeTheRuleSays)
{
    const struct {
        const char* dpi;
        int side;
    } rows[] = {
        {"0", 520}, {"-96", 520}, {"abc", 520}, {"96dpi", 520}, {"", 520}, {"10000", 2045},
    };
    X11Driver x;
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string("Xft.dpi: ") + row.dpi);
        x.SetResources(std::string("Xft.dpi:\t") + row.dpi + "\n");
        ChildProcess orvinta(ProgramCommand());
        const XWindow window = x.WaitForWindow("Orvinta", 60s);
        ASSERT_NE(window, 0u) << "no window titled Orvinta appeared";
        x.WaitUntilViewable(window);
        const X11Driver::Geometry geometry = x.WindowGeometry(window);
        EXPECT_EQ(geometry.width, row.side);
        EXPECT_EQ(geometry.height, row.side);
        x.RequestClose(window);
        EXPECT_EQ(orvinta.WaitForExit(10s), std::optional<int>(0));
    }
}
