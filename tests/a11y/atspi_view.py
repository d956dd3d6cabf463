"""The program as a screen reader sees it: its accessibility tree over AT-SPI,
read from outside the process, and keys typed through the X server."""

import subprocess
import tempfile
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

TIMEOUT_S = 10


def wait_for(condition, what, timeout_s=TIMEOUT_S):
    """Polls until condition() gives something true and returns it."""
    until = time.monotonic() + timeout_s
    while True:
        found = condition()
        if found:
            return found
        if time.monotonic() > until:
            raise AssertionError("timed out waiting for " + what)
        time.sleep(0.02)


class Node:
    """One accessible, read afresh: role, name, states, relations."""

    def __init__(self, acc):
        self.acc = acc
        self.role = acc.get_role_name()
        self.name = acc.get_name() or ""
        states = acc.get_state_set()
        self.focusable = states.contains(Atspi.StateType.FOCUSABLE)
        self.focused = states.contains(Atspi.StateType.FOCUSED)
        self.relations = []  # (type nick, target accessible)
        for rel in acc.get_relation_set() or []:
            for k in range(rel.get_n_targets()):
                self.relations.append((rel.get_relation_type().value_nick, rel.get_target(k)))

    def __str__(self):
        return "%s %r" % (self.role, self.name)


def children(acc):
    for i in range(acc.get_child_count()):
        child = acc.get_child_at_index(i)
        if child is not None:
            yield child


def walk(acc, depth=0):
    """Every accessible under acc, acc first, with its depth."""
    if depth == 0:
        # States and names change as the program runs; read them afresh.
        acc.clear_cache()
    yield acc, depth
    for child in children(acc):
        yield from walk(child, depth + 1)


def describe(acc):
    return "%s %r" % (acc.get_role_name(), acc.get_name() or "")


class Program:
    """The program under test, started on this display with the bridge on."""

    def __init__(self, path):
        # Kept to look for the toolkit's warnings; a file never fills up.
        self.stderr = tempfile.TemporaryFile(mode="w+")
        self.proc = subprocess.Popen([path], stderr=self.stderr)
        self.app = wait_for(self._find_app, "the program on the accessibility bus")

    def _find_app(self):
        desktop = Atspi.get_desktop(0)
        for app in children(desktop):
            if app.get_process_id() == self.proc.pid and app.get_child_count() > 0:
                return app
        return None

    def window(self, title):
        def find():
            for win in children(self.app):
                if win.get_name() == title and win.get_state_set().contains(Atspi.StateType.SHOWING):
                    return win
            return None
        return wait_for(find, "a window titled %r" % title)

    def main_window(self):
        return self.window("QuArN Simulator")

    def open_training_data(self):
        """Opens a Training Data window through the named tool, as a reader's user would."""
        before = self.app.get_child_count()
        tool = find(self.main_window(), "push button", "New Training Data")
        tool.do_action(0)
        wait_for(lambda: self.app.get_child_count() > before, "a new window")
        return self.window("Training Data")

    def toolkit_warnings(self):
        """GLib, GDK and GTK criticals and warnings the program has printed."""
        self.stderr.seek(0)
        return [line for line in self.stderr.read().splitlines() if "-CRITICAL **" in line or "-WARNING **" in line]

    def exit(self):
        """Closes the main window as its close box does and returns the
        program's exit status; a sanitizer's report makes that non-zero.
        (The accessible action of File > Exit would pop up the hidden menu.)"""
        subprocess.run(["wmctrl", "-F", "-c", "QuArN Simulator"], check=True)
        try:
            return self.proc.wait(timeout=TIMEOUT_S)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
            raise AssertionError("closing the main window did not end the program") from None


def find(root, role, name):
    for acc, _ in walk(root):
        if acc.get_role_name() == role and acc.get_name() == name:
            return acc
    raise AssertionError("no %s %r under %s" % (role, name, describe(root)))


def focused(root):
    """The one accessible under root that has the focus, or None."""
    for acc, _ in walk(root):
        if acc.get_state_set().contains(Atspi.StateType.FOCUSED):
            return acc
    return None


def wait_focus(root, role, name):
    """Waits until the focus is on the accessible with that role and name."""
    last = []

    def on_it():
        acc = focused(root)
        last[:] = [describe(acc) if acc else "nothing"]
        return acc is not None and acc.get_role_name() == role and acc.get_name() == name

    try:
        wait_for(on_it, "the focus on %s %r" % (role, name))
    except AssertionError as e:
        raise AssertionError("%s; it is on %s" % (e, last[0])) from None


def key(*keys):
    """Types key combinations (xdotool syntax) into the focused window."""
    subprocess.run(["xdotool", "key", "--clearmodifiers", *keys], check=True)


def dump(root):
    """The tree as indented lines: role, name, relations."""
    lines = []
    for acc, depth in walk(root):
        node = Node(acc)
        text = "  " * depth + str(node)
        if node.focusable:
            text += " [focusable]"
        for kind, target in node.relations:
            text += " %s %s" % (kind, describe(target))
        lines.append(text)
    return lines


class Events:
    """The program's accessibility events of the given types, in the order a
    screen reader gets them: (type, detail1, role, name) each."""

    def __init__(self, *types):
        self.seen = []
        self._listener = Atspi.EventListener.new(self._on)
        for t in types:
            self._listener.register(t)

    def _on(self, event):
        src = event.source
        self.seen.append((event.type, event.detail1, src.get_role_name(), src.get_name() or ""))

    def settle(self, seconds=0.5):
        """Takes in what arrives for that long and returns it, emptied."""
        until = time.monotonic() + seconds
        while time.monotonic() < until:
            while GLib.MainContext.default().iteration(False):
                pass
            time.sleep(0.005)
        seen, self.seen = self.seen, []
        return seen
