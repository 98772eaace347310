#include "contrast.h"

#include "system_colours.h"

#include <windows.h>

// After windows.h, whose types it uses.
#include <commctrl.h>

// Windows says whether a contrast theme is on through SystemParametersInfo,
// and every program is to draw in the theme's system colours while it is.
// When the user switches, Windows tells each window: WM_SETTINGCHANGE for
// the switch, WM_SYSCOLORCHANGE for the colours.

namespace {

constexpr UINT_PTR kSubclassId = 2;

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

struct ContrastSetting::State {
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
        if (message == WM_SYSCOLORCHANGE ||
            (message == WM_SETTINGCHANGE && wParam == SPI_SETHIGHCONTRAST)) {
            reinterpret_cast<State*>(data)->AskAgain();
        }
        return DefSubclassProc(window, message, wParam, lParam);
    }
};

ContrastSetting::ContrastSetting()
    : myState(new State)
{
}

ContrastSetting::~ContrastSetting()
{
    if (myState->window != nullptr) {
        RemoveWindowSubclass(myState->window, State::FollowSystemColours, kSubclassId);
    }
}

void ContrastSetting::Follow(sf::WindowHandle window)
{
    myState->window = window;
    SetWindowSubclass(window, State::FollowSystemColours, kSubclassId,
                      reinterpret_cast<DWORD_PTR>(myState.get()));
    // The theme may have changed while the window was being made.
    myState->AskAgain();
    myState->changed = false;
}

Look ContrastSetting::Current() const
{
    return myState->look;
}

bool ContrastSetting::TakeChange()
{
    const bool changed = myState->changed;
    myState->changed = false;
    return changed;
}
