#pragma once

#include <SFML/System/Vector2.hpp>
#include <SFML/Window/WindowHandle.hpp>

#include <optional>
#include <string>
#include <vector>

namespace sf {
class Window;
}

// What the program does differently on each operating system. CMake builds
// one implementation: win32/platform.cpp, or on X11 one file for each job
// in unix/ (process_setup, display_checks, preferred_languages, diagnostics,
// window_scale, window_manager_hints, desktop_messages).

// Sets up what the system's libraries take once for the whole process,
// before any other thread or window exists. On Linux: an X error in a
// request about a window that another program owns, and has destroyed (an
// input method server or a settings manager that went away), is a debug
// line instead of the end of the program; and SFML is given no input method
// server to talk to, since the program reads which keys are pressed, never
// composed text. Nothing on Windows.
void PrepareProcess();

// From now on, large blocks of memory go back to the system as soon as they
// are freed, so that what a new size or look lays out again does not stay
// on the heap. Called once the first frame is shown: while the window is
// opened, the OpenGL driver takes and frees many large blocks, each of
// which would then cost a mapping of its own. Nothing on Windows.
void ReturnLargeBlocksWhenFreed();

// Why the windowing system cannot serve the window, as a message for the
// user, or nothing when it can. SFML aborts when it cannot open an X display
// and crashes when the X server has no GLX, so this is asked before any
// window or OpenGL resource exists.
std::optional<std::string> DisplayProblem();

// The bits per pixel the window is opened with: the design's 32, or where
// the screen holds fewer (a 16-bit remote desktop), the screen's own, so that
// the window takes the screen's visual.
unsigned int WindowBitsPerPixel();

// Watches the window's OpenGL set-up, from before the window object exists
// (SFML 2 sets OpenGL up as soon as one is made) until its context has been
// made current. An X server that refuses the program an OpenGL context, as
// X servers do with the indirect ones of remote X, would otherwise end the
// program in Xlib's error report: the watch ends it with status 1 and one
// line that says why; so does a server that refuses the window itself.
class OpenGlSetUpWatch {
public:
    OpenGlSetUpWatch();
    ~OpenGlSetUpWatch();
    OpenGlSetUpWatch(const OpenGlSetUpWatch&) = delete;
    OpenGlSetUpWatch& operator=(const OpenGlSetUpWatch&) = delete;

    void End();

private:
    bool myWatching = false;
};

// The languages the user prefers for messages, most preferred first, as the
// system names them ("de_DE.UTF-8", "de-DE"); none where the user asks for
// the C locale's messages, which are English.
std::vector<std::string> PreferredLanguages();

// Tells the user, in one sentence, why the program cannot start: on standard
// error after the program's name, or alone in a message box titled
// "Orvinta" where a program has no console to write to.
void ReportStartupProblem(const std::string& message);

// One line for whoever wants to know what the program chose where it had a
// choice (which desktop setting it follows, the look, the scale, whether
// screen readers can reach it), as each system expects such lines: GLib's
// debug messages in the log domain "Orvinta", shown with
// G_MESSAGES_DEBUG=Orvinta (or all), or OutputDebugString on Windows.
void LogDebug(const std::string& line);

// Marks the end of a step of start-up, for whoever measures where start-up
// goes: a debug line "start-up: STEP at T us", T being the wall clock in
// microseconds since 1970, which a harness sets against when it started the
// program. Where debug lines are not shown it only looks whether they are.
void MarkStartupStep(const char* step);

// The scale the desktop asks programs to draw at (display_scale.h), within
// the room the screen has for the window, asked before the window opens: 1
// where none is set.
double DesktopScale();

// Starts following the window's scale where the system can change it while
// the window is open (moved to a monitor of another scale on Windows, the
// desktop's DPI setting changed on X11); the window was opened at this scale.
void FollowScaleChanges(sf::WindowHandle window, double openedAt);

// The window's new scale, once, after it has changed: the desktop's, or the
// largest the window's room on the screen still holds once that room has
// changed (the window manager's frame or panels).
std::optional<double> TakeScaleChange();

// Asks for the window to be a square this many pixels wide, its size still
// fixed. The window manager may give it another size, which the window's
// events report as they report any other; the size SFML keeps for the
// window follows those events alone.
void AskWindowSize(sf::Window& window, unsigned int side);

// The window's size as it is now, where the size its events say may not be
// its own: on X11 any client can send the window a ConfigureNotify of any
// size (window managers send them to report a place), so the size is asked
// of the server. Nothing where the window cannot be asked, and on Windows,
// whose size events come from the system alone.
std::optional<sf::Vector2u> WindowSizeNow(sf::WindowHandle window);

// The largest window the program draws in, each way: the screen's size (a
// window larger than the screen cannot be seen whole, and only another
// program's request makes one), so that what drawing it takes is bounded
// whatever size another program gives the window.
sf::Vector2u LargestDrawnWindow();

// Dispatches what the desktop has sent since the last pass: on Linux, the
// session bus's replies and signals and the screen readers' requests (GLib's
// main context, within half a frame) and the X server's notices of changed
// settings. Called once a pass by the frame loop; nothing on Windows, whose
// messages reach the window's procedure as its events are read.
void DispatchDesktopMessages();

// Makes the new window known: on X to the window manager (which process it
// belongs to, and which launch it completes); on Windows to the program's
// parts that hear the system through the window's messages.
void IntroduceWindow(sf::WindowHandle window);

// The window's first frame is on the screen: the launcher's feedback for the
// launch that started the program ends.
void WindowShown();
