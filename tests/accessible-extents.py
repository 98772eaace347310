#!/usr/bin/python3
"""Prints where a screen reader is told the window's objects are, through
AT-SPI: a line for the frame, in screen coordinates, then a line for each
button, in the window's, each "NAME X Y WIDTH HEIGHT". Run inside the
accessibility session the program was started in (with-atspi.sh).
    accessible-extents.py
"""

import sys
import time

import pyatspi


def main():
    deadline = time.monotonic() + 20
    while time.monotonic() < deadline:
        for application in pyatspi.Registry.getDesktop(0):
            if application is not None and application.name == "Orvinta" and application.childCount:
                frame = application[0]
                extents = frame.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                print("frame", extents.x, extents.y, extents.width, extents.height)
                for child in list(frame)[1:]:
                    extents = child.queryComponent().getExtents(pyatspi.WINDOW_COORDS)
                    print(child.name, extents.x, extents.y, extents.width, extents.height)
                return 0
        time.sleep(0.1)
    print("no window of Orvinta is described", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
