#include "desktop_look.h"

#include "platform.h"
#include "program_window.h"
#include "system_colours.h"
#include "window_subclasses.h"

// Windows says whether a contrast theme is on through SystemParametersInfo,
// and every program is to draw in the theme's system colours while it is.
// When the user switches, Windows tells each window: WM_SETTINGCHANGE for
// the switch, WM_SYSCOLORCHANGE for the colours.

namespace {

bool HighContrastOn()
{
    HIGHCONTRASTW setting{};
    setting.cbSize = sizeof setting;
    return SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof setting, &setting, 0) &&
           (setting.dwFlags & HCF_HIGHCONTRASTON) != 0;
}

sf::Color SystemColour(int index)
{
    const COLORREF colour = GetSysColor(index);
    return sf::Color(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

Look AskedForLook()
{
    return HighContrastOn() ? SystemColourLook() : DesignedLook();
}

} // namespace

Look SystemColourLook()
{
    const sf::Color window = SystemColour(COLOR_WINDOW);
    const sf::Color windowText = SystemColour(COLOR_WINDOWTEXT);
    const sf::Color face = SystemColour(COLOR_BTNFACE);
    const sf::Color faceText = SystemColour(COLOR_BTNTEXT);
    return {
        .name = "high contrast, in the contrast theme's colours",
        .background = window,
        .display = {window, windowText, windowText, 3},
        .keypad = {face, faceText, faceText, 3},
        // The operators' labels and edges in the theme's link colour, the
        // commands in its selection colours: the groups stand apart as the
        // theme tells things apart.
        .operators = {face, SystemColour(COLOR_HOTLIGHT), SystemColour(COLOR_HOTLIGHT), 3},
        .commands = {SystemColour(COLOR_HIGHLIGHT), faceText, SystemColour(COLOR_HIGHLIGHTTEXT), 3},
    };
}

struct DesktopLook::State {
    HWND window = nullptr;
    Look look = AskedForLook();
    bool changed = false;

    void AskAgain()
    {
        const Look asked = AskedForLook();
        if (!(asked == look)) {
            look = asked;
            changed = true;
        }
    }

    static LRESULT CALLBACK FollowSystemColours(HWND window, UINT message, WPARAM wParam,
                                                LPARAM lParam, UINT_PTR, DWORD_PTR data)
    {
        State& state = *reinterpret_cast<State*>(data);
        switch (message) {
        case WM_SETTINGCHANGE:
            if (wParam == SPI_SETHIGHCONTRAST) {
                state.AskAgain();
            }
            break;
        case WM_SYSCOLORCHANGE:
            state.AskAgain();
            break;
        case WM_NCDESTROY:
            RemoveWindowSubclass(window, FollowSystemColours, kFollowContrastSubclass);
            state.window = nullptr;
            break;
        default:
            break;
        }
        return DefSubclassProc(window, message, wParam, lParam);
    }
};

DesktopLook::DesktopLook()
    : myState(new State)
{
}

// Windows answers at once: the look is asked for when it is followed.
void DesktopLook::StartAsking() {}

DesktopLook::~DesktopLook()
{
    if (myState->window != nullptr) {
        RemoveWindowSubclass(myState->window, State::FollowSystemColours, kFollowContrastSubclass);
    }
}

void DesktopLook::WaitForFirstAnswer() {}

void DesktopLook::FollowChanges()
{
    HWND window = ProgramWindow();
    if (window == nullptr) {
        return;
    }
    LogDebug("high contrast: following SystemParametersInfo's SPI_GETHIGHCONTRAST and the "
             "system colours");
    myState->window = window;
    SetWindowSubclass(window, State::FollowSystemColours, kFollowContrastSubclass,
                      reinterpret_cast<DWORD_PTR>(myState.get()));
    // The theme may have changed while the window was being made.
    myState->AskAgain();
    myState->changed = false;
}

Look DesktopLook::Current() const
{
    return myState->look;
}

bool DesktopLook::TakeChange()
{
    const bool changed = myState->changed;
    myState->changed = false;
    return changed;
}
