#!/usr/bin/python3
"""Reads the running program the way a screen reader does, through AT-SPI.

Starts the program in the current X display and accessibility session
(with-atspi.sh), then checks the tree it shows: the application and its
window, the display and the eighteen buttons with their names, actions and
screen rectangles; runs calculations through the buttons' actions and reads
the results from the display object and the change events; and sees the
window activated and the display focused when the window gets the focus.
    accessibility_test.py ORVINTA_BINARY ORVINTA_TABLES

ORVINTA_TABLES is tests/tables_main.cpp's program, which lists the buttons
as the program states them.
"""

import ctypes
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib



def button_table(tables, language=""):
    """The buttons as the program's own table states them: label, spoken name
    (in the language, as its catalogue has it) and rectangle in the window
    (left, top, width, height)."""
    listed = subprocess.run([tables, "buttons"] + ([language] if language else []),
                            check=True, capture_output=True, text=True).stdout
    rows = []
    for line in listed.splitlines():
        label, name, _, *rect = line.split("\t")
        rows.append((label, name, tuple(int(value) for value in rect)))
    return rows


DISPLAY_RECT = (50, 50, 420, 50)

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what, flush=True)
    return condition


def pump(seconds, until=lambda: False):
    """Lets the event listeners run until the condition holds or time is up."""
    context = GLib.MainContext.default()
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        while context.iteration(False):
            pass
        if until():
            return True
        time.sleep(0.02)
    return until()


def find_application(seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        for application in pyatspi.Registry.getDesktop(0):
            if application is not None and application.name == "Orvinta":
                return application
        time.sleep(0.1)
    return None


def rectangle(accessible, coordinates):
    extents = accessible.queryComponent().getExtents(coordinates)
    return (extents.x, extents.y, extents.width, extents.height)


def x_window_origin(title):
    window = subprocess.run(["xdotool", "search", "--name", "^" + title + "$"],
                            capture_output=True, text=True, check=True).stdout.split()[0]
    geometry = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window],
                              capture_output=True, text=True, check=True).stdout
    values = dict(line.split("=", 1) for line in geometry.split())
    return window, int(values["X"]), int(values["Y"])


class XClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 19)]


def close_window(window):
    """Asks the window to close, as a window manager's close button does."""
    xlib = ctypes.CDLL("libX11.so.6")
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XInternAtom.restype = ctypes.c_ulong
    xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    xlib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                ctypes.c_void_p]
    xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    connection = xlib.XOpenDisplay(None)
    event = XClientMessageEvent()
    event.type = 33  # ClientMessage
    event.window = int(window)
    event.message_type = xlib.XInternAtom(connection, b"WM_PROTOCOLS", 0)
    event.format = 32
    event.data[0] = xlib.XInternAtom(connection, b"WM_DELETE_WINDOW", 0)
    xlib.XSendEvent(connection, int(window), 0, 0, ctypes.byref(event))
    xlib.XCloseDisplay(connection)


class Events:
    """The events a screen reader would act on, as they arrive."""

    TYPES = ["object:property-change:accessible-name", "window:activate", "window:deactivate",
             "object:state-changed:focused"]

    def __init__(self):
        self.seen = []
        pyatspi.Registry.registerEventListener(self.note, *self.TYPES)

    def note(self, event):
        try:
            source = event.source.name
        except Exception:  # the source may be gone already
            source = None
        self.seen.append((event.type, source, event.detail1, event.any_data))

    def of(self, prefix):
        return [event for event in self.seen if event[0].startswith(prefix)]

    def clear(self):
        self.seen.clear()


def check_tree(application, table):
    check(application.getRole() == pyatspi.ROLE_APPLICATION, "the application's role")
    check(application.childCount == 1, f"one window, not {application.childCount}")
    frame = application[0]
    check(frame.getRole() == pyatspi.ROLE_FRAME and frame.name == "Orvinta",
          f"the window is a frame named Orvinta: {frame.getRoleName()} {frame.name!r}")
    window, x, y = x_window_origin("Orvinta")
    frame_rect = rectangle(frame, pyatspi.DESKTOP_COORDS)
    check(frame_rect == (x, y, 520, 520), f"the frame's screen rectangle {frame_rect}, "
          f"the window is at {x},{y}")
    children = list(frame)
    check(len(children) == 19, f"the display and 18 buttons, not {len(children)} objects")
    display = children[0]
    check(display.getRole() == pyatspi.ROLE_STATIC, f"the display's role {display.getRoleName()}")
    check(rectangle(display, pyatspi.WINDOW_COORDS) == DISPLAY_RECT,
          f"the display's rectangle {rectangle(display, pyatspi.WINDOW_COORDS)}")
    buttons = {}
    for child, (label, name, rect) in zip(children[1:], table):
        buttons[label] = child
        check(child.getRole() == pyatspi.ROLE_PUSH_BUTTON and child.name == name,
              f"button {name!r}: {child.getRoleName()} {child.name!r}")
        action = child.queryAction()
        check(action.nActions == 1 and action.getName(0) == "click",
              f"button {name!r} has one action, click")
        screen = rectangle(child, pyatspi.DESKTOP_COORDS)
        check(screen == (x + rect[0], y + rect[1], rect[2], rect[3]),
              f"button {name!r} at {screen} on screen, expected {rect} in the window at {x},{y}")
    return window, display, buttons


def press(buttons, labels):
    for label in labels:
        buttons[label].queryAction().doAction(0)


def check_calculation(display, buttons, events, labels, expected):
    events.clear()
    press(buttons, labels)
    shown = pump(5, lambda: display.name == expected)
    check(shown, f"{labels} shows {expected!r}, not {display.name!r}")
    pump(0.5)
    name_changes = [e for e in events.of("object:property-change:accessible-name")
                    if e[3] == expected]
    check(len(name_changes) == 1, f"one name change to {expected!r}: {events.seen}")


def check_focus(window, display, events):
    # Without a window manager the test hands the focus round itself: away to
    # the root window, then back.
    subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True)
    pump(1)
    root = subprocess.run(["xdotool", "search", "--maxdepth", "0", ""], capture_output=True,
                          text=True).stdout.split()
    if root:
        subprocess.run(["xdotool", "windowfocus", root[0]], check=True)
    check(pump(3, lambda: not display.getState().contains(pyatspi.STATE_FOCUSED)),
          "the display loses the focus with the window")
    events.clear()
    subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True)
    check(pump(3, lambda: events.of("window:activate")), f"window:activate: {events.seen}")
    check(pump(3, lambda: [e for e in events.of("object:state-changed:focused")
                           if e[1] == display.name and e[2] == 1]),
          f"the display gains the focus: {events.seen}")
    frame = display.parent
    check(frame.getState().contains(pyatspi.STATE_ACTIVE), "the frame is active")
    check(display.getState().contains(pyatspi.STATE_FOCUSED), "the display is focused")


def main():
    program = subprocess.Popen([sys.argv[1]])
    window = None
    try:
        application = find_application(10)
        if check(application is not None, "the program registers with AT-SPI"):
            events = Events()
            window, display, buttons = check_tree(application, button_table(sys.argv[2]))
            check(display.name == "+", f"the display starts as '+', not {display.name!r}")
            check_calculation(display, buttons, events, ["1", "2", "+", "3", "="], "+15")
            check_calculation(display, buttons, events, ["C", "+/-"], "-")
            check_calculation(display, buttons, events, ["8", "/", "0", "="], "Impossible")
            check_focus(window, display, events)
    finally:
        if window is not None:
            close_window(window)
        try:
            status = program.wait(10)
        except subprocess.TimeoutExpired:
            program.kill()
            status = "still running 10 s after its window was closed"
    check(status == 0, f"the program ends with status 0 when its window is closed, not {status}")
    print("FAILED" if failures else "PASS", flush=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
