#include "platform.h"

#include "display_scale.h"
#include "monitor_scale.h"
#include "program_window.h"
#include "translation.h"
#include "utf16.h"
#include "window_subclasses.h"

#include <SFML/Window/Window.hpp>
#include <windows.h>

#include <chrono>
#include <string>
#include <utility>

namespace {

double gScale = 1.0;
std::optional<double> gScaleChange;

double ScaleOn(HMONITOR handle, UINT dpi)
{
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!GetMonitorInfoW(handle, &monitor)) {
        return ScaleForDpi(dpi, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    }
    return ScaleOnMonitor(dpi, monitor);
}

double ScaleOnMonitorOf(HWND window, UINT dpi)
{
    return ScaleOn(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), dpi);
}

void NoteScale(double scale)
{
    if (scale != gScale) {
        gScale = scale;
        gScaleChange = scale;
    }
}

// Moved to a monitor of another scale, the window takes the size and place
// Windows suggests, and the frame loop lays it out again at the new scale.
LRESULT CALLBACK FollowDpi(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                           DWORD_PTR)
{
    switch (message) {
    case WM_DPICHANGED: {
        const RECT& suggested = *reinterpret_cast<const RECT*>(lParam);
        SetWindowPos(window, nullptr, suggested.left, suggested.top,
                     suggested.right - suggested.left, suggested.bottom - suggested.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        NoteScale(ScaleOnMonitorOf(window, HIWORD(wParam)));
        return 0;
    }
    case WM_NCDESTROY:
        RemoveWindowSubclass(window, FollowDpi, kFollowScaleSubclass);
        break;
    default:
        break;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

} // namespace

void PrepareProcess() {}

void ReturnLargeBlocksWhenFreed() {}

std::optional<std::string> DisplayProblem()
{
    // A Windows desktop session always has a display to open a window on.
    return std::nullopt;
}

unsigned int WindowBitsPerPixel()
{
    // Windows gives every window 32-bit pixels, whatever the display's depth.
    return 32;
}

void ReportStartupProblem(const std::string& message)
{
    // A GUI program has no console for standard error; the box's title names
    // the program.
    MessageBoxW(nullptr, Utf16(message).c_str(), L"Orvinta", MB_OK | MB_ICONERROR);
}

// What a debugger, or DebugView, shows of the program.
void LogDebug(const std::string& line)
{
    OutputDebugStringW(Utf16("Orvinta: " + line + "\n").c_str());
}

void MarkStartupStep(const char* step)
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    LogDebug(std::string("start-up: ") + step + " at " +
             std::to_string(std::chrono::duration_cast<std::chrono::microseconds>(now).count()) +
             " us");
}

// The manifest makes the program per-monitor DPI aware, so Windows reports
// the real DPI; the window opens on the primary monitor, at the system's.
double DesktopScale()
{
    return ScaleOn(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), GetDpiForSystem());
}

void FollowScaleChanges(sf::WindowHandle window, double openedAt)
{
    gScale = openedAt;
    SetWindowSubclass(window, FollowDpi, kFollowScaleSubclass, 0);
    // A window placed on another monitor than the primary one starts there.
    if (const UINT dpi = GetDpiForWindow(window)) {
        NoteScale(ScaleOnMonitorOf(window, dpi));
    }
}

std::optional<double> TakeScaleChange()
{
    return std::exchange(gScaleChange, std::nullopt);
}

// Windows sizes a window as it is asked, and tells SFML at once.
void AskWindowSize(sf::Window& window, unsigned int side)
{
    window.setSize({side, side});
}

std::optional<sf::Vector2u> WindowSizeNow(sf::WindowHandle)
{
    return std::nullopt;
}

sf::Vector2u LargestDrawnWindow()
{
    // Every monitor together: a window may span them.
    return {static_cast<unsigned int>(GetSystemMetrics(SM_CXVIRTUALSCREEN)),
            static_cast<unsigned int>(GetSystemMetrics(SM_CYVIRTUALSCREEN))};
}

void DispatchDesktopMessages() {}

namespace {

HWND gProgramWindow = nullptr;

} // namespace

HWND ProgramWindow()
{
    return gProgramWindow;
}

// Windows knows a window's process, and ends a launch's busy pointer itself
// once the program shows a window or waits for input: the window is only
// made known to the program's own parts.
void IntroduceWindow(sf::WindowHandle window)
{
    gProgramWindow = window;
}

void WindowShown() {}

// Windows reports a failed context through the calls that make it; there is
// nothing to watch.
OpenGlSetUpWatch::OpenGlSetUpWatch() = default;
OpenGlSetUpWatch::~OpenGlSetUpWatch() = default;

void OpenGlSetUpWatch::End() {}

std::vector<std::string> PreferredLanguages()
{
    ULONG count = 0, length = 0;
    if (!GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, nullptr, &length)) {
        return {};
    }
    std::wstring names(length, L'\0');
    if (!GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, names.data(), &length)) {
        return {};
    }
    // The names follow each other, each ended by a NUL, the list by another.
    std::vector<std::string> languages;
    for (const wchar_t* name = names.c_str(); *name != L'\0'; name += wcslen(name) + 1) {
        languages.emplace_back(name, name + wcslen(name));
    }
    return languages;
}
