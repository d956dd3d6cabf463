#!/usr/bin/python3
"""Random real input over both windows of the program, from a seed.

    monkey.py PROGRAM [--seconds N] [--seed S]

Clicks, keys, Alt+F4, pastes of up to 5 MB, the window manager's moves,
minimising, maximising, fullscreen and shading, all through the X server
(xdotool, wmctrl, xclip), over the main window and its Training Data
windows; the program is started again whenever a close ends it. First come
the fixed replays: Help > About then Alt+F4 50 ms later, plain and after
typing and a paste. It fails, printing the seed and the events since the
program's last start, on a sanitizer's report or a toolkit's critical
warning, on a hang (no answer to _NET_WM_PING for 2 s), on an exit that no
close asked for or with a status other than 0, and when the main window's
client area is not the size it opened with. Needs a display with a window
manager (scripts/with-display).
"""

import argparse
import os
import random
import re
import subprocess
import sys
import tempfile
import time

from Xlib import X, display as xdisplay, protocol

MAIN, DIALOG = "QuArN Simulator", "Training Data"
COMPLAINT = re.compile(r"ERROR: (Address|Leak)Sanitizer|runtime error:|-CRITICAL \*\*")
KEYS = ["Tab", "shift+Tab", "ctrl+Tab", "Return", "space", "Escape", "Left", "Right", "Up", "Down",
        "BackSpace", "Delete", "Home", "End", "ctrl+a", "ctrl+c", "ctrl+x", "ctrl+v", "alt+f", "alt+h",
        "a", "x", "F10", "1", "e", "minus", "period"]
PIECES = ["3", ".1", "-1", "1e3", " ", "abc", "\u05e9\u05dc\u05d5\u05dd", "\u0633\u0644\u0627\u0645",
          "\U0001F600", "\u4e2d\u6587", "\r\n", "\n", "\r", "7" * 64]


def run(*cmd, timeout=10):
    return subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
                          timeout=timeout).stdout


class Failure(Exception):
    pass


class Program:
    def __init__(self, path):
        self.path = path
        self.proc = None
        self.err = tempfile.NamedTemporaryFile(prefix="monkey-", suffix=".err", delete=False)
        self.events = []
        self.closes = 0
        self.size = None

    def start(self):
        self.err.seek(0)
        self.err.truncate()
        self.events = []
        self.closes = 0
        # Leaks are the sanitizer tests' and memcheck's to find: GDK keeps a
        # byte of some pastes for good, and LeakSanitizer names no function
        # of GDK's to suppress it by.
        env = dict(os.environ, ASAN_OPTIONS="detect_leaks=0:" + os.environ.get("ASAN_OPTIONS", ""))
        self.proc = subprocess.Popen([self.path], stdout=subprocess.DEVNULL, stderr=self.err, env=env)
        until = time.time() + 10
        while not self.windows(MAIN):
            if time.time() > until:
                raise Failure("the main window did not appear")
            time.sleep(0.05)
        self.main = self.windows(MAIN)[0]
        # The size it settles at once the window manager has framed it.
        time.sleep(0.5)
        self.size = self.client_size()

    def windows(self, title):
        if not self.proc:
            return []
        out = run("xdotool", "search", "--all", "--pid", str(self.proc.pid), "--name", "^%s$" % title)
        return [int(w) for w in out.split()]

    def client_size(self):
        out = run("xwininfo", "-id", str(self.main))
        w = re.search(r"Width: (\d+)", out)
        h = re.search(r"Height: (\d+)", out)
        return (int(w.group(1)), int(h.group(1))) if w and h else None

    def complaints(self):
        with open(self.err.name, errors="replace") as f:
            return [line.rstrip() for line in f if COMPLAINT.search(line)][:5]


class Pinger:
    """_NET_WM_PING, which GTK answers from its event loop."""

    def __init__(self):
        self.d = xdisplay.Display()
        self.root = self.d.screen().root
        self.root.change_attributes(event_mask=X.SubstructureNotifyMask)
        self.protocols = self.d.intern_atom("WM_PROTOCOLS")
        self.ping = self.d.intern_atom("_NET_WM_PING")
        self.stamp = 1

    def answers(self, window, seconds=2.0):
        self.stamp += 1
        w = self.d.create_resource_object("window", window)
        ev = protocol.event.ClientMessage(window=w, client_type=self.protocols,
                                          data=(32, [self.ping, self.stamp, window, 0, 0]))
        w.send_event(ev, event_mask=X.NoEventMask)
        self.d.flush()
        until = time.time() + seconds
        while time.time() < until:
            while self.d.pending_events():
                e = self.d.next_event()
                if e.type == X.ClientMessage and e.client_type == self.protocols:
                    fmt, data = e.data
                    if data[0] == self.ping and data[1] == self.stamp:
                        return True
            time.sleep(0.01)
        return False


def paste_text(rng, size):
    parts, n = [], 0
    while n < size:
        p = rng.choice(PIECES) * rng.randint(1, 200)
        parts.append(p)
        n += len(p.encode())
    return "".join(parts)


class Monkey:
    def __init__(self, program, seed):
        self.p = program
        self.rng = random.Random(seed)
        self.seed = seed
        self.pinger = Pinger()
        self.count = 0
        self.clipboard = None

    def note(self, *what):
        self.p.events.append(" ".join(str(w) for w in what))
        self.count += 1

    # ---- events ---------------------------------------------------------

    def target(self):
        ws = self.p.windows(MAIN) + self.p.windows(DIALOG)
        return self.rng.choice(ws) if ws else None

    def key(self, k):
        self.note("key", k)
        # Each can end the program: Alt+F4, or the File menu opened (its
        # one item, Exit, then takes Return, Space, x or a click), also
        # from the Help menu by Left or Right.
        if k in ("alt+F4", "alt+f", "F10", "alt+h"):
            self.p.closes += 1
        run("xdotool", "key", "--clearmodifiers", k)

    def click(self, w):
        size = run("xdotool", "getwindowgeometry", str(w))
        m = re.search(r"Geometry: (\d+)x(\d+)", size)
        if not m:
            return
        x, y = self.rng.randrange(int(m.group(1))), self.rng.randrange(int(m.group(2)))
        self.note("click", hex(w), x, y)
        if w == self.p.main and y < 30:
            self.p.closes += 1  # on the menu bar, maybe on File
        run("xdotool", "mousemove", "--window", str(w), str(x), str(y), "click", "1")

    def paste(self):
        size = self.rng.choice([10, 1000, 100000, 1 << 20, 5 << 20])
        text = paste_text(self.rng, size)
        self.note("paste", len(text.encode()), "bytes")
        # xclip serves the clipboard until the next paste's xclip takes it
        # over; in the foreground, so that it is ours to end.
        self.end_clipboard()
        self.clipboard = subprocess.Popen(["xclip", "-quiet", "-selection", "clipboard"], stdin=subprocess.PIPE,
                                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.clipboard.stdin.write(text.encode())
        self.clipboard.stdin.close()
        time.sleep(0.1)
        run("xdotool", "key", "--clearmodifiers", "ctrl+v")

    def end_clipboard(self):
        if self.clipboard:
            self.clipboard.terminate()
            self.clipboard.wait(10)
            self.clipboard = None

    def window_manager(self, w):
        what = self.rng.choice(["move", "move-off", "minimise", "restore", "fullscreen", "maximize",
                                "shade", "close"])
        self.note("wm", what, hex(w))
        if what == "move":
            run("xdotool", "windowmove", str(w), str(self.rng.randrange(900)), str(self.rng.randrange(500)))
        elif what == "move-off":
            run("xdotool", "windowmove", str(w), str(self.rng.choice([-2000, 3000])), str(self.rng.randrange(-900, 2000)))
        elif what == "minimise":
            run("xdotool", "windowminimize", str(w))
        elif what == "restore":
            run("wmctrl", "-i", "-a", hex(w))
        elif what == "close":
            if w == self.p.main:
                self.p.closes += 1
            run("wmctrl", "-i", "-c", hex(w))
        else:
            prop = {"maximize": "maximized_vert,maximized_horz"}.get(what, what)
            run("wmctrl", "-i", "-r", hex(w), "-b", "toggle," + prop)

    def step(self):
        w = self.target()
        if w is None:
            return
        kind = self.rng.choices(["click", "key", "type", "paste", "wm", "altf4", "about"],
                                weights=[30, 30, 10, 4, 12, 2, 3])[0]
        if kind == "click":
            self.click(w)
        elif kind == "key":
            self.key(self.rng.choice(KEYS))
        elif kind == "type":
            text = self.rng.choice(PIECES[:10])
            self.note("type", repr(text))
            run("xdotool", "type", "--delay", "5", text)
        elif kind == "paste":
            self.paste()
        elif kind == "wm":
            self.window_manager(w)
        elif kind == "altf4":
            self.key("alt+F4")
        else:
            self.about_then_close(self.rng.choice([0.0, 0.02, 0.05, 0.1]))

    def about_then_close(self, delay):
        self.key("alt+h")
        time.sleep(0.2)
        self.key("a")
        time.sleep(delay)
        self.note("sleep", delay)
        self.key("alt+F4")

    # ---- checks ---------------------------------------------------------

    def fail(self, why):
        lines = ["monkey: %s" % why, "monkey: seed %d; events since the program started:" % self.seed]
        lines += ["  " + e for e in self.p.events[-60:]]
        lines += ["  " + c for c in self.p.complaints()]
        lines.append("monkey: replay with tests/monkey/monkey.py PROGRAM --seed %d" % self.seed)
        raise Failure("\n".join(lines))

    def check(self):
        if self.p.complaints():
            self.fail("the program reported an error")
        rc = self.p.proc.poll()
        if rc is not None:
            if rc != 0:
                self.fail("the program ended with status %d" % rc)
            if not self.p.closes:
                self.fail("the program ended with no close asked for")
            self.p.start()
            return
        main = self.p.windows(MAIN)
        if not main:
            # Closing: the window is gone, the process about to end.
            time.sleep(0.5)
            return
        if not self.pinger.answers(self.p.main):
            if self.p.proc.poll() is None:
                self.fail("no answer to a ping for 2 s")
            return
        state = run("xprop", "-id", str(self.p.main), "WM_STATE")
        if "Iconic" in state or "window state: Withdrawn" in state:
            return
        size = self.p.client_size()
        if size is not None and size != self.p.size:
            self.fail("the main window's client area is %dx%d, not %dx%d" % (size + self.p.size))

    def replay_fixed(self, runs):
        for r in range(runs):
            for prepare in (False, True):
                self.p.start()
                run("xdotool", "windowactivate", "--sync", str(self.p.main))
                if prepare:
                    run("xdotool", "type", "12")
                    self.paste()
                self.about_then_close(0.05)
                time.sleep(1.0)
                self.check()
                if self.p.proc.poll() is None:
                    self.p.proc.terminate()
                    self.p.proc.wait(10)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("program")
    ap.add_argument("--seconds", type=float, default=180)
    ap.add_argument("--seed", type=int, default=None)
    ap.add_argument("--replays", type=int, default=3)
    args = ap.parse_args()
    seed = args.seed if args.seed is not None else int.from_bytes(os.urandom(4), "little")
    print("monkey: seed %d, %g s" % (seed, args.seconds), flush=True)
    prog = Program(os.path.abspath(args.program))
    monkey = Monkey(prog, seed)
    starts = 0
    try:
        monkey.replay_fixed(args.replays)
        prog.start()
        until = time.time() + args.seconds
        while time.time() < until:
            before = prog.proc.pid
            monkey.step()
            time.sleep(monkey.rng.uniform(0.01, 0.15))
            monkey.check()
            starts += prog.proc.pid != before
    except Failure as f:
        print(f, file=sys.stderr)
        print("monkey: the program's standard error is in %s" % prog.err.name, file=sys.stderr)
        if prog.proc and prog.proc.poll() is None:
            prog.proc.kill()
        return 1
    finally:
        monkey.end_clipboard()
        if prog.proc and prog.proc.poll() is None:
            prog.proc.terminate()
            try:
                prog.proc.wait(10)
            except subprocess.TimeoutExpired:
                prog.proc.kill()
    os.unlink(prog.err.name)
    print("monkey: %d events, the program started %d times; no report, hang, unexpected exit or size change"
          % (monkey.count, starts + 1))
    return 0


if __name__ == "__main__":
    sys.exit(main())
