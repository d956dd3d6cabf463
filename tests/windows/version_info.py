#!/usr/bin/env python3
"""Prints a Windows version resource (wrestool -x --raw --type=16) as lines:
FILEVERSION a.b.c.d, PRODUCTVERSION a.b.c.d, then NAME=value for each string.

    version_info.py FILE
"""
import struct
import sys


def read_key(data, offset):
    end = offset
    while data[end:end + 2] != b"\0\0":
        end += 2
    return data[offset:end].decode("utf-16-le"), end + 2


def align(offset):
    return (offset + 3) & ~3


def walk(data, offset, depth, out):
    """One node (VS_VERSIONINFO, StringFileInfo, a string table or a String) and its children."""
    length, value_length, is_text = struct.unpack_from("<HHH", data, offset)
    end = offset + length
    key, p = read_key(data, offset + 6)
    p = align(p)
    if depth == 0:
        ms_file, ls_file, ms_product, ls_product = struct.unpack_from("<4I", data, p + 8)
        for name, ms, ls in (("FILEVERSION", ms_file, ls_file), ("PRODUCTVERSION", ms_product, ls_product)):
            out.append("%s %d.%d.%d.%d" % (name, ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF))
    if depth == 3:
        # value_length counts characters, the closing NUL among them.
        text = data[p:p + 2 * value_length].decode("utf-16-le").rstrip("\0")
        out.append("%s=%s" % (key, text))
        return
    p = align(p + (value_length if not is_text else 2 * value_length))
    while p < end:
        child_length = struct.unpack_from("<H", data, p)[0]
        if child_length == 0:
            break
        if depth > 0 or key != "VS_VERSION_INFO" or read_key(data, p + 6)[0] == "StringFileInfo":
            walk(data, p, depth + 1, out)
        p = align(p + child_length)


def main():
    data = open(sys.argv[1], "rb").read()
    out = []
    walk(data, 0, 0, out)
    print("\n".join(out))


if __name__ == "__main__":
    main()
