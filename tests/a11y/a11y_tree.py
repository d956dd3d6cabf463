#!/usr/bin/python3
"""Prints the accessibility tree of both windows (role, name, relations) as a
screen reader reads it over AT-SPI.

    a11y_tree.py QUARN      (scripts/a11y-tree runs it on a display of its own)
"""

import sys

sys.dont_write_bytecode = True  # nothing written into the source tree

from atspi_view import Program, dump  # noqa: E402


def main():
    prog = Program(sys.argv[1])
    lines = dump(prog.main_window()) + dump(prog.open_training_data())
    status = prog.exit()
    print("\n".join(lines))
    return status


if __name__ == "__main__":
    sys.exit(main())
