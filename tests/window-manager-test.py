#!/usr/bin/python3
"""Reads what the program tells window managers and launchers, as they do.

Starts the program in the current X display the way a launcher with
startup notification does, with DESKTOP_STARTUP_ID set, while listening on
the root window for the startup-notification protocol's messages; then reads
the window's properties: _NET_WM_PID (with the WM_CLIENT_MACHINE it counts
on), which window managers use to end a window that stops answering, and
_NET_STARTUP_ID. The launch must end with one "remove" message for its ID.
A start without DESKTOP_STARTUP_ID sends no message and sets no ID.
    window-manager-test.py ORVINTA_BINARY
"""

import os
import socket
import subprocess
import sys
import time

from Xlib import X, Xatom, display, protocol

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what, flush=True)


class StartupListener:
    """Gathers the protocol's messages: each starts with a
    _NET_STARTUP_INFO_BEGIN client message and goes on in _NET_STARTUP_INFO
    ones from the same window, 20 bytes each, up to a zero byte."""

    def __init__(self, connection):
        self.connection = connection
        self.begin = connection.intern_atom("_NET_STARTUP_INFO_BEGIN")
        self.more = connection.intern_atom("_NET_STARTUP_INFO")
        connection.screen().root.change_attributes(event_mask=X.PropertyChangeMask)
        connection.sync()
        self.partial = {}
        self.messages = []

    def pump(self, seconds, until=lambda: False):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline and not until():
            while self.connection.pending_events():
                self.note(self.connection.next_event())
            time.sleep(0.02)

    def note(self, event):
        if event.type != X.ClientMessage or event.client_type not in (self.begin, self.more):
            return
        source = event.window.id
        if event.client_type == self.begin:
            self.partial[source] = b""
        if source not in self.partial:
            return
        text = self.partial[source] + bytes(event.data[1])
        if b"\0" in text:
            self.messages.append(text[: text.index(b"\0")].decode())
            del self.partial[source]
        else:
            self.partial[source] = text


def find_window(connection, title, seconds):
    deadline = time.monotonic() + seconds
    name = connection.intern_atom("_NET_WM_NAME")
    while time.monotonic() < deadline:
        for child in connection.screen().root.query_tree().children:
            try:
                names = {child.get_wm_name()}
                prop = child.get_full_property(name, 0)
                if prop is not None:
                    names.add(prop.value.decode() if isinstance(prop.value, bytes) else prop.value)
                if title in names and child.get_attributes().map_state == X.IsViewable:
                    return child
            except Exception:  # the window went away while it was read
                continue
        time.sleep(0.05)
    return None


def wait_for_property(window, atom, kind, seconds):
    """The window's property, once it is set: the program sets its own
    right after its window is made, which may be after it is mapped."""
    deadline = time.monotonic() + seconds
    while True:
        value = window.get_full_property(atom, kind)
        if value is not None or time.monotonic() > deadline:
            return value
        time.sleep(0.05)


def close(connection, window, program):
    protocols = connection.intern_atom("WM_PROTOCOLS")
    delete = connection.intern_atom("WM_DELETE_WINDOW")
    event = protocol.event.ClientMessage(
        window=window, client_type=protocols, data=(32, [delete, X.CurrentTime, 0, 0, 0]))
    window.send_event(event)
    connection.flush()
    try:
        status = program.wait(timeout=10)
    except subprocess.TimeoutExpired:
        program.kill()
        status = "still running 10 s after its window was closed"
    check(status == 0, f"the program ends with status 0 when its window is closed, not {status}")


def launch(binary, startup_id):
    connection = display.Display()
    listener = StartupListener(connection)
    environment = dict(os.environ)
    environment.pop("DESKTOP_STARTUP_ID", None)
    if startup_id is not None:
        environment["DESKTOP_STARTUP_ID"] = startup_id
    program = subprocess.Popen([binary], env=environment)
    try:
        window = find_window(connection, "Orvinta", 60)
        check(window is not None, "a window titled Orvinta appears")
        if window is None:
            return
        pid = wait_for_property(window, connection.intern_atom("_NET_WM_PID"), Xatom.CARDINAL, 30)
        check(pid is not None and list(pid.value) == [program.pid],
              f"_NET_WM_PID is the program's {program.pid}, not {pid and list(pid.value)}")
        machine = wait_for_property(window, Xatom.WM_CLIENT_MACHINE, Xatom.STRING, 30)
        check(machine is not None and machine.value.decode() == socket.gethostname(),
              f"WM_CLIENT_MACHINE names this host, not {machine and machine.value}")
        expected = f'remove: ID="{startup_id}"' if startup_id and " " in startup_id \
            else f"remove: ID={startup_id}"
        listener.pump(30 if startup_id else 2, until=lambda: bool(listener.messages))
        # Anything sent twice would come within this time too.
        listener.pump(0.5)
        stated = window.get_full_property(connection.intern_atom("_NET_STARTUP_ID"), 0)
        if startup_id is None:
            check(listener.messages == [], f"no startup message is sent: {listener.messages}")
            check(stated is None, "no _NET_STARTUP_ID is set")
        else:
            check(listener.messages == [expected],
                  f"the launch ends with {expected!r} alone: {listener.messages}")
            check(stated is not None and stated.value.decode() == startup_id,
                  f"_NET_STARTUP_ID is {startup_id!r}, not {stated and stated.value}")
        close(connection, window, program)
    finally:
        if program.poll() is None:
            program.kill()
            program.wait()


def main():
    binary = sys.argv[1]
    launch(binary, "xfce4-panel-1234-host-orvinta-0_TIME5678")
    # IDs may hold spaces: the message quotes them.
    launch(binary, "launcher 42_TIME99")
    launch(binary, None)
    if failures:
        print(f"{len(failures)} check(s) failed")
        return 1
    print("PASS: _NET_WM_PID, WM_CLIENT_MACHINE, _NET_STARTUP_ID and the launch's end")
    return 0


if __name__ == "__main__":
    sys.exit(main())
