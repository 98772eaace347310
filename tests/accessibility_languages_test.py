#!/usr/bin/python3
"""What a screen reader says in the user's language, read through AT-SPI.

Starts the program in the current accessibility session (with-atspi.sh) once
for each language setting below and reads, as a screen reader does, the
buttons' names, their action's localized name and description, and the
display's name after a division by zero: German and French with gettext's
LANGUAGE (over a locale in another language, which it takes precedence
over), German by LANG alone, and English with LANG=C, whatever LANGUAGE says.
    accessibility_languages_test.py ORVINTA_BINARY
"""

import os
import subprocess
import sys

from accessibility_test import check, close_window, failures, find_application, pump, \
    x_window_origin

DIGITS = ["7", "8", "9", "4", "5", "6", "1", "2", "3"]

# The buttons in the window's order, then the action's localized name and
# description, then the display's name after 8 / 0 =.
ENGLISH = (DIGITS + ["Change sign", "0", "Decimal point", "Plus", "Minus", "Multiply", "Divide",
                     "Clear", "Equals"], "click", "Presses the button", "Impossible")
GERMAN = (DIGITS + ["Vorzeichen wechseln", "0", "Komma", "Plus", "Minus", "Mal", "Geteilt durch",
                    "Löschen", "Gleich"], "klicken", "Drückt die Taste", "Unmöglich")
FRENCH = (DIGITS + ["Changer de signe", "0", "Virgule", "Plus", "Moins", "Multiplier", "Diviser",
                    "Effacer", "Égal"], "cliquer", "Appuie sur le bouton", "Impossible")

CASES = [
    ({"LANGUAGE": "de", "LANG": "fr_FR.UTF-8"}, GERMAN),
    ({"LANGUAGE": "fr", "LANG": "de_DE.UTF-8"}, FRENCH),
    ({"LANG": "de_AT.UTF-8"}, GERMAN),
    ({"LANGUAGE": "de", "LANG": "C"}, ENGLISH),
]


def read_in(environment, expected):
    label = " ".join(f"{name}={value}" for name, value in environment.items())
    names, action_name, description, message = expected
    settings = {key: value for key, value in os.environ.items()
                if key not in ("LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG")}
    program = subprocess.Popen([sys.argv[1]], env={**settings, **environment})
    window = None
    try:
        application = find_application(10)
        if not check(application is not None, f"{label}: the program registers with AT-SPI"):
            return
        window = x_window_origin("Orvinta")[0]
        children = list(application[0])
        display, buttons = children[0], children[1:]
        shown = [button.name for button in buttons]
        check(shown == names, f"{label}: the buttons are named {shown}, expected {names}")
        action = buttons[0].queryAction()
        check(action.getName(0) == "click", f"{label}: the action's name is {action.getName(0)!r}")
        check(action.getLocalizedName(0) == action_name,
              f"{label}: the action's localized name is {action.getLocalizedName(0)!r}")
        check(action.getDescription(0) == description,
              f"{label}: the action's description is {action.getDescription(0)!r}")
        by_position = dict(zip(ENGLISH[0], buttons))
        for english in ["8", "Divide", "0", "Equals"]:
            by_position[english].queryAction().doAction(0)
        check(pump(5, lambda: display.name == message),
              f"{label}: the display is named {display.name!r}, expected {message!r}")
        print(f"{label}: {', '.join(shown[9:])}; {message}", flush=True)
    finally:
        if window is not None:
            close_window(window)
        try:
            program.wait(10)
        except subprocess.TimeoutExpired:
            program.kill()
            check(False, f"{label}: still running 10 s after its window was closed")


def main():
    for environment, expected in CASES:
        read_in(environment, expected)
    print("FAILED" if failures else "PASS", flush=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
