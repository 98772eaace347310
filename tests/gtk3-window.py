#!/usr/bin/python3
"""A GTK 3 window of the calculator's size in layout pixels, 520 x 520, fixed,
for tests that compare the size the desktop's scale gives it with Orvinta's.
Once shown, it writes "theme: NAME", the GTK theme it is drawn in, on
standard error, for tests that compare the theme GTK 3 takes with Orvinta's
look."""
import sys

import gi

gi.require_version("Gtk", "3.0")
from gi.repository import Gtk  # noqa: E402

window = Gtk.Window(title="GTK 3 window")
window.set_default_size(520, 520)
window.set_resizable(False)
window.connect("destroy", Gtk.main_quit)
window.show_all()
print("theme:", Gtk.Settings.get_default().props.gtk_theme_name, file=sys.stderr, flush=True)
Gtk.main()
