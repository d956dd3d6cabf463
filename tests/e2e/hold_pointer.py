#!/usr/bin/python3
"""Holds the pointer grabbed for SECONDS, as a window manager still busy
with a click does; prints "held" once it has it.

    hold_pointer.py SECONDS
"""

import sys
import time

from Xlib import X, display

seconds = float(sys.argv[1])
d = display.Display()
status = d.screen().root.grab_pointer(False, X.ButtonPressMask, X.GrabModeAsync, X.GrabModeAsync,
                                      X.NONE, X.NONE, X.CurrentTime)
if status != X.GrabSuccess:
    sys.exit("hold_pointer: the X server refused the grab (status %d)" % status)
d.sync()
print("held", flush=True)
time.sleep(seconds)
d.ungrab_pointer(X.CurrentTime)
d.sync()
