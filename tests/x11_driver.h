#pragma once

#include "unix/xsettings.h"

#include <SFML/Graphics/Image.hpp>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Drives windows on the current X display the way a user and a window
// manager would: real key and button events through the XTEST extension,
// the window's pixels read back from the server, and the WM_DELETE_WINDOW
// message that a close button sends.
// Xlib's own header defines macros (None, Bool) that clash with the test
// framework, so it stays inside the driver's source file.
using XWindow = unsigned long;
struct _XDisplay;
struct _XImage;

class X11Driver {
public:
    X11Driver();
    ~X11Driver();
    X11Driver(const X11Driver&) = delete;
    X11Driver& operator=(const X11Driver&) = delete;

    // The top-level window with this title, once it is mapped; 0 on timeout.
    XWindow WaitForWindow(const std::string& title, std::chrono::milliseconds timeout);

    struct Geometry {
        int width;
        int height;
        // The window tells the window manager that its minimum and maximum
        // sizes are both its size: it cannot be resized.
        bool fixedSize;
    };
    Geometry WindowGeometry(XWindow window);
    // The size the window asks for in its size hints (the same minimum and
    // maximum), or 0 x 0 where it asks for none.
    std::pair<int, int> AskedSize(XWindow window);
    // Where the window's top-left corner is on the screen.
    std::pair<int, int> ScreenPosition(XWindow window);
    // Resizes the window as any client can, whatever its size hints say.
    // The rectangle on the screen of the window's outermost frame: its
    // top-level ancestor, or the window itself where no window manager
    // frames it.
    struct Rectangle {
        int x;
        int y;
        int width;
        int height;
    };
    Rectangle OuterFrame(XWindow window);
    Rectangle ScreenRectangle();
    // Moves the pointer to this place on the screen.
    void MovePointer(int x, int y);
    // Waits until a window manager runs and shows a window of the driver's
    // own, asked for again every half second: one still setting itself up
    // may drop the map requests that come meanwhile (openbox does, under
    // load), and a window whose request it dropped is never shown.
    bool WaitForWindowManager(std::chrono::milliseconds timeout);
    // Asks for the window to be moved, as `xdotool windowmove` does: a
    // window manager places its frame there.
    void Move(XWindow window, int x, int y);
    void Resize(XWindow window, int width, int height);
    // Sends the window a ConfigureNotify saying it is this size, as any
    // client can (XSendEvent), whatever its real size.
    void SendConfigureNotify(XWindow window, int width, int height);
    void WaitUntilViewable(XWindow window);
    void Focus(XWindow window);

    // Press and release the key that produces this keysym.
    void TapKey(unsigned long keysym);
    // Hold the first key while tapping the second (a modifier chord).
    void TapKeyWith(unsigned long modifierKeysym, unsigned long keysym);
    // Press and release the key with this keycode, whatever the keyboard
    // layout puts on it; with Shift (its own key) held when asked.
    void TapKeycode(unsigned int keycode, bool withShift);
    // The keysym this key types at this level (0 alone, 1 with Shift) in the
    // keyboard layout now in effect on the server.
    unsigned long KeysymOf(unsigned int keycode, unsigned int level);
    // Move the pointer to (x, y) in the window's coordinates and click there.
    void Click(XWindow window, int x, int y, unsigned int button = 1);
    void RequestClose(XWindow window);

    // Replaces the server's resource database (the RESOURCE_MANAGER property
    // of the root window), as `xrdb -load` does; programs read it when they
    // connect. E.g. "Xft.dpi:\t192\n", a desktop at 200 %.
    void SetResources(const std::string& resources);
    // Sets a CARDINAL property of the window (0: the root window), 32-bit
    // items, as any client can, or deletes it where there are none; e.g.
    // _NET_WORKAREA, as window managers publish it.
    // Sets a WINDOW property to these windows.
    void SetWindows(XWindow window, const std::string& property,
                    const std::vector<XWindow>& windows);
    void SetCardinals(XWindow window, const std::string& property,
                      const std::vector<std::uint32_t>& values);

    // Waits until a client owns the selection, e.g. "_XSETTINGS_S0", the
    // settings manager's; false on timeout.
    bool WaitForSelectionOwner(const std::string& selection, std::chrono::milliseconds timeout);
    // The selection's owner now, 0 where nobody owns it.
    XWindow SelectionOwner(const std::string& selection);
    // The settings the XSETTINGS manager publishes now; nothing where no
    // manager runs or its property cannot be read.
    std::optional<XSettings> PublishedSettings();

    // Waits until the server has handled every request sent so far.
    void Sync();

    // The window's pixels, as soon as it is viewable and wholly on the
    // screen; throws where it is not within kReadableWithin.
    sf::Image Capture(XWindow window);
    // The window's pixels in this rectangle of it, as soon as it is viewable,
    // wholly on the screen and holds the rectangle: cheaper than the whole
    // window, for what is looked at many times a second.
    // The fewest bits a colour channel has in the screen's visual: 5 on a
    // 16-bit screen, 10 on a deep-colour one.
    int ChannelBits();
    sf::Image CaptureArea(XWindow window, int left, int top, unsigned int width,
                          unsigned int height);
    static constexpr std::chrono::seconds kReadableWithin{30};

    // The icon the window gives the window manager (_NET_WM_ICON, or else
    // the icon pixmap of its WM_HINTS); an empty image if it has none.
    sf::Image WindowIcon(XWindow window);

    // Keeps the window's pixels in a server-side pixmap that outlives the
    // window, so the last frame a program presented can be read after it
    // has exited.
    unsigned long PreserveContents(XWindow window);
    sf::Image CapturePixmap(unsigned long pixmap, unsigned int width, unsigned int height);

    // Starts watching for top-level windows that appear from now on.
    void WatchNewWindows();
    // The first newly mapped window whose pixel (x, y) shows the colour, as
    // soon as it does; 0 on timeout.
    XWindow WaitForPixel(int x, int y, sf::Color colour, std::chrono::milliseconds timeout);
    // The first newly mapped window as soon as anything is drawn into it;
    // 0 on timeout.
    XWindow WaitForFirstPaint(std::chrono::milliseconds timeout);

    // Starts counting the frames presented into the window.
    void WatchFrames(XWindow window);
    // Frames presented since the last call.
    long NewFrames();

    // The key that types the keysym in the layout now in effect.
    unsigned int KeycodeFor(unsigned long keysym);

private:
    XWindow FindByTitle(XWindow root, const std::string& title);
    // Presses and releases the key, holding the modifier key (0: none).
    void Tap(unsigned int keycode, unsigned int modifier);
    sf::Image WindowIconPixmap(XWindow window);
    bool IsShown(XWindow window);
    // Whether a window manager runs and has set itself up: a client holds
    // the root window's substructure redirection, and the root names the
    // window manager's check window.
    bool WindowManagerRuns();
    struct Area {
        int left;
        int top;
        unsigned int width;
        unsigned int height;
    };
    // The area of the window, or all of it.
    sf::Image CaptureWindow(XWindow window, std::optional<Area> area);
    sf::Image CaptureDrawable(unsigned long drawable, unsigned int width, unsigned int height);
    // The image's pixels, in the screen's default visual; frees the image.
    sf::Image ImageOf(_XImage* image, unsigned int width, unsigned int height);
    bool PixelIs(XWindow window, int x, int y, sf::Color colour);
    // Follows new windows and what is drawn into them until the predicate
    // accepts one, reporting it as a map (true) or a paint (false).
    template <typename Accept>
    XWindow WaitForNewWindow(std::chrono::milliseconds timeout, Accept accept);
    void QueryDamage();

    _XDisplay* myDisplay;
    int myDamageEventBase = 0;
    unsigned long myDamage = 0;
};
