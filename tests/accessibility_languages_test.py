#!/usr/bin/python3
"""What a screen reader says in the user's language, read through AT-SPI.

Starts the program in the current accessibility session (with-atspi.sh) once
for each language setting below and reads, as a screen reader does, the
buttons' names, their action's localized name and description, and the
display's name after a division by zero: German and French with gettext's
LANGUAGE (over a locale in another language, which it takes precedence
over), German by LANG alone, and English with LANG=C, whatever LANGUAGE says.
    accessibility_languages_test.py ORVINTA_BINARY ORVINTA_TABLES

The words expected are the program's own, from its tables and catalogues
(ORVINTA_TABLES is tests/tables_main.cpp's program): a word whose
translation is out of date is said in English, as the program says it.
"""

import os
import subprocess
import sys

from accessibility_test import button_table, check, close_window, failures, find_application, \
    pump, x_window_origin

# The languages' settings, and the language whose words the program must
# then say.
CASES = [
    ({"LANGUAGE": "de", "LANG": "fr_FR.UTF-8"}, "de"),
    ({"LANGUAGE": "fr", "LANG": "de_DE.UTF-8"}, "fr"),
    ({"LANG": "de_AT.UTF-8"}, "de"),
    ({"LANGUAGE": "de", "LANG": "C"}, ""),
]


def words_in(language):
    """The buttons' names in the window's order, then the action's localized
    name and description, then the display's name after 8 / 0 =: as the
    program's own tables and catalogues have them."""
    tables = sys.argv[2]

    def said(english):
        return subprocess.run([tables, "translated", language, english], check=True,
                              capture_output=True, text=True).stdout.rstrip("\n")

    names = [name for _, name, _ in button_table(tables, language)]
    return names, said("click"), said("Presses the button"), said("Impossible")


def read_in(environment, language):
    label = " ".join(f"{name}={value}" for name, value in environment.items())
    names, action_name, description, message = words_in(language)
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
        by_label = dict(zip([label for label, _, _ in button_table(sys.argv[2])], buttons))
        for pressed in ["8", "/", "0", "="]:
            by_label[pressed].queryAction().doAction(0)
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
    for environment, language in CASES:
        read_in(environment, language)
    print("FAILED" if failures else "PASS", flush=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
