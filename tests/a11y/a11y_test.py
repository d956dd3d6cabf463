#!/usr/bin/python3
"""Accessibility of both windows, read over AT-SPI as a screen reader reads it.

    a11y_test.py QUARN CASE     runs one case (see CASES) against the program
"""

import subprocess
import sys
from pathlib import Path

sys.dont_write_bytecode = True  # nothing written into the source tree

from atspi_view import Events, Node, Program, describe, find, focused, key, wait_focus, wait_for, walk  # noqa: E402

LAYOUT = Path(__file__).resolve().parents[2] / "scripts" / "layout"


def labelled():
    """Each field and the log, by the text of the label that names it, with
    its role, in the layout table's order (scripts/layout)."""
    out = subprocess.run([str(LAYOUT), "--labelled", "main", "field", "log"],
                         check=True, capture_output=True, text=True).stdout
    return [(line.split("\t")[0], "text") for line in out.splitlines()]


LABELLED = labelled()

TOOLS = ["New Network", "New Data", "New Training Data", "Open Network", "Open Data", "Open Training Data"]


def check(ok, message):
    if not ok:
        raise AssertionError(message)


def nodes(window):
    return [Node(acc) for acc, _ in walk(window)]


def every_focusable_is_named(prog):
    for window in (prog.main_window(), prog.open_training_data()):
        unnamed = [str(n) for n in nodes(window) if n.focusable and not n.name]
        check(not unnamed, "%s: focusable without a name: %s" % (describe(window), unnamed))


def each_field_is_named_by_its_own_label(prog):
    main = prog.main_window()
    for text, role in LABELLED:
        label = Node(find(main, "label", text))
        field = Node(find(main, role, text))
        check([(k, describe(t)) for k, t in label.relations] == [("label-for", "%s %r" % (role, text))],
              "label %r: %s" % (text, [(k, describe(t)) for k, t in label.relations]))
        check([(k, describe(t)) for k, t in field.relations] == [("labelled-by", "label %r" % text)],
              "%s %r: %s" % (role, text, [(k, describe(t)) for k, t in field.relations]))


def tools_are_named_in_order(prog):
    bar = find_role(prog.main_window(), "tool bar")
    names = [n.name for n in nodes(bar) if n.role == "push button"]
    check(names == TOOLS, "tool names %s" % names)


def no_relation_but_the_label_pairs(prog):
    expected = set()
    for text, role in LABELLED:
        expected.add(("label %r" % text, "label-for", "%s %r" % (role, text)))
        expected.add(("%s %r" % (role, text), "labelled-by", "label %r" % text))
    found = set()
    for window in (prog.main_window(), prog.open_training_data()):
        for n in nodes(window):
            found.update((str(n), kind, describe(target)) for kind, target in n.relations)
    check(found == expected, "unexpected %s; missing %s" % (sorted(found - expected), sorted(expected - found)))


def dialog_opens_with_the_focus_on_save(prog):
    wait_focus(prog.open_training_data(), "push button", "Save")


def cell(row, col):
    return ("table cell", "Row %d, column %s" % (row, col))


SAVE = ("push button", "Save")
RANDOM = ("push button", "Random")

# Keys typed from the dialog's first focus, and where each leaves the focus.
# Tab goes Save, Random, the grid and round again; in the grid it goes cell
# by cell, row after row, and Ctrl+Tab leaves from anywhere.
GRID_KEYS = [
    ("Tab", RANDOM),
    ("Tab", cell(1, "A")),
    ("Tab", cell(1, "B")),
    ("Tab", cell(2, "A")),
    ("Down", cell(3, "A")),
    ("Right", cell(3, "B")),
    ("Left", cell(3, "A")),
    ("ctrl+Tab", SAVE),
    ("shift+Tab", cell(3, "A")),
    ("ctrl+shift+Tab", RANDOM),
    ("Tab", cell(3, "A")),
    ("Right " + "Down " * 7, cell(10, "B")),
    ("Tab", SAVE),
    ("shift+Tab", cell(10, "B")),
    ("Left " + "Up " * 9, cell(1, "A")),
    ("shift+Tab", RANDOM),
    ("shift+Tab", SAVE),
    ("shift+Tab", cell(1, "A")),
    # Typing opens the cell's editor, named after the cell; Tab ends the
    # edit and goes on, Ctrl+Tab ends it and leaves the grid.
    ("x", ("text", "Row 1, column A")),
    ("Tab", cell(1, "B")),
    ("y", ("text", "Row 1, column B")),
    ("ctrl+Tab", SAVE),
]


def keyboard_leaves_and_reenters_the_grid(prog):
    dialog = prog.open_training_data()
    wait_focus(dialog, *SAVE)
    for keys, (role, name) in GRID_KEYS:
        key(*keys.split())
        try:
            wait_focus(dialog, role, name)
        except AssertionError as e:
            raise AssertionError("after %s: %s" % (keys, e)) from None


# Keys typed in the main window from its first focus. The tool bar is one
# stop in the Tab order, entered at its first tool (Shift+Tab: its last);
# the arrow keys move between the tools.
MAIN_KEYS = [
    ("shift+Tab", ("push button", "Open Training Data")),
    ("shift+Tab", ("push button", "Create Net")),
    ("Tab", ("push button", "New Network")),
    ("Tab", ("text", "Input Layers")),
    ("shift+Tab", ("push button", "Open Training Data")),
    ("Left Left Left", ("push button", "New Training Data")),
]


def keyboard_reaches_the_tools_and_opens_training_data(prog):
    main = prog.main_window()
    wait_focus(main, "text", "Input Layers")
    for keys, (role, name) in MAIN_KEYS:
        key(*keys.split())
        try:
            wait_focus(main, role, name)
        except AssertionError as e:
            raise AssertionError("after %s: %s" % (keys, e)) from None
    key("space")
    wait_focus(prog.window("Training Data"), *SAVE)


# The fields in Tab order from the first focus, there and back.
FIELD_TABS = [("Tab", "Output Layers"), ("Tab", "Learning Rate"), ("Tab", "Bias"), ("Tab", "Iterations"),
              ("shift+Tab", "Bias"), ("shift+Tab", "Learning Rate")]


def first_tab_brings_each_fields_name_first(prog):
    """The focus event names the field, and no caret moves in it before the
    next key: a caret moving as GTK selects the text on focus makes Orca say
    "3 selected" in place of "Output Layers text"."""
    main = prog.main_window()
    wait_focus(main, "text", "Input Layers")
    events = Events("object:state-changed:focused", "object:text-caret-moved")
    events.settle()
    for keys, name in FIELD_TABS:
        key(*keys.split())
        wait_focus(main, "text", name)
        seen = events.settle()
        gained = [e for e in seen if e[0] == "object:state-changed:focused" and e[1] == 1]
        check(gained and gained[0][2:] == ("text", name), "after %s: focus events %s" % (keys, gained))
        moved = [e for e in seen if e[0] == "object:text-caret-moved" and e[3] == name]
        check(not moved, "after %s: the caret moved in %r as the focus came: %s" % (keys, name, seen))


def grid_cell_is_a_table_cell_with_its_value(prog):
    dialog = prog.open_training_data()
    wait_focus(dialog, *SAVE)
    key("Tab", "Tab")
    wait_focus(dialog, *cell(1, "A"))
    check(focused(dialog).get_description() == "", "an empty cell is described as %r" % focused(dialog).get_description())
    # Typed into the cell; Enter ends the edit and moves down, Up comes back.
    key("4", "2", "Return")
    wait_focus(dialog, *cell(2, "A"))
    key("Up")
    wait_focus(dialog, *cell(1, "A"))
    cur = focused(dialog)
    check(cur.get_description() == "42", "row 1, column A is described as %r after typing 42" % cur.get_description())
    key("Right")
    wait_focus(dialog, *cell(1, "B"))
    check(focused(dialog).get_description() == "", "row 1, column B is described as %r" % focused(dialog).get_description())


BLOCK = ("Pressed Create\nInput Layers  = 3\nOutput Layers = 3\nLearning Rate = .1\n"
         "Bias          = -1\nIterations    = 1000\n")


def new_log_lines_are_one_key_away(prog):
    """Shift+Tab from Create Net reaches the log with the caret on the first
    line the last press wrote, which a reader reads as the focus comes."""
    from gi.repository import Atspi
    main = prog.main_window()
    wait_focus(main, "text", "Input Layers")
    key("shift+Tab", "shift+Tab")
    wait_focus(main, "push button", "Create Net")
    log = find(main, "text", "Log")
    for presses in (1, 2):
        key("space")
        wait_focus(main, "push button", "Create Net")

        def written():
            return Atspi.Text.get_text(log, 0, -1) == BLOCK * presses
        try:
            wait_for(written, "the log")
        except AssertionError:
            raise AssertionError("the log holds %r" % Atspi.Text.get_text(log, 0, -1)) from None
    key("shift+Tab")
    wait_focus(main, "text", "Log")
    caret = Atspi.Text.get_caret_offset(log)
    line = Atspi.Text.get_string_at_offset(log, caret, Atspi.TextGranularity.LINE).content
    check(caret == len(BLOCK) and line == "Pressed Create\n",
          "the caret is at %d, on %r; expected %d, the second press's first line" % (caret, line, len(BLOCK)))


def find_role(root, role):
    for acc, _ in walk(root):
        if acc.get_role_name() == role:
            return acc
    raise AssertionError("no %s under %s" % (role, describe(root)))


CASES = {f.__name__: f for f in [
    every_focusable_is_named,
    each_field_is_named_by_its_own_label,
    tools_are_named_in_order,
    no_relation_but_the_label_pairs,
    dialog_opens_with_the_focus_on_save,
    keyboard_leaves_and_reenters_the_grid,
    keyboard_reaches_the_tools_and_opens_training_data,
    first_tab_brings_each_fields_name_first,
    grid_cell_is_a_table_cell_with_its_value,
    new_log_lines_are_one_key_away,
]}


def main():
    if len(sys.argv) == 2 and sys.argv[1] == "--list":
        print("\n".join(CASES))
        return 0
    program, case = sys.argv[1:3]
    prog = Program(program)
    try:
        CASES[case](prog)
        status = prog.exit()
        check(status == 0, "the program exited with status %d" % status)
        warnings = prog.toolkit_warnings()
        check(not warnings, "toolkit warnings:\n" + "\n".join(warnings))
    except AssertionError as e:
        print("FAILED %s: %s" % (case, e), file=sys.stderr)
        if prog.proc.poll() is None:
            prog.proc.kill()
            prog.proc.wait()
        prog.stderr.seek(0)
        sys.stderr.write(prog.stderr.read())
        return 1
    print("passed", case)
    return 0


if __name__ == "__main__":
    sys.exit(main())
