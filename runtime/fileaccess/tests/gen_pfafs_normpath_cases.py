#!/usr/bin/env python3
"""Writes pfafs_normpath_cases.inc: generated drive and UNC names with "."
and ".." elements and mixed slashes, each with the location text that
Python's ntpath.normpath makes of the name's directory part, the peer of
pfafs_normpath_test.cpp. Deterministic (seed 140); run it again only to
change the cases:

    python3 runtime/fileaccess/tests/gen_pfafs_normpath_cases.py

The directory part is the name up to its last separator, or the whole name
when its last element is "." or ".." (such a name names a directory). A
location text always ends in '\\' except a bare drive ("c:"), so a '\\' is
added to normpath's answer when it has none. UNC names begin with two
separators of one kind and always name their share.
"""
import ntpath
import os
import random
import re
import sys

SEED = 140
COUNT = 400
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "pfafs_normpath_cases.inc")

WORDS = ["a", "b", "dir", "Sub", "x1", "...", "v1.2", "my_dir", "n-9"]


def separator(rng):
    return rng.choice(["\\", "/", "\\", "/", "\\\\", "//", "/\\"])


def elements(rng):
    parts = []
    for _ in range(rng.randint(0, 6)):
        parts.append(rng.choice(WORDS + [".", "..", ".."]))
    return parts


def name(rng):
    if rng.random() < 0.6:
        head = rng.choice("cCdz") + ":"
        if rng.random() < 0.75:
            head += separator(rng)
    else:
        lead = rng.choice(["\\\\", "//"])
        head = lead + rng.choice(["srv", "Host9"]) + separator(rng)[0] + rng.choice(["share", "c$"]) + separator(rng)
    text = head
    for element in elements(rng):
        text += element + separator(rng)
    tail = rng.random()
    if tail < 0.6:
        text += rng.choice(["f.prt", "g", "h.asm.3"])
    elif tail < 0.8 and not text.endswith((":", "\\", "/")):
        pass
    elif tail < 0.9:
        text += "."
    else:
        text += ".."
    return text


def directory_part(text):
    last = max(text.rfind("\\"), text.rfind("/"))
    rest = text[last + 1 :]
    if rest in (".", ".."):
        return text
    if last < 0:
        return text[:2]  # "c:" + a file name
    return text[: last + 1]


def expected(text):
    n = ntpath.normpath(directory_part(text))
    if n.endswith("\\") or re.fullmatch(r"[A-Za-z]:", n):
        return n
    return n + "\\"


def c_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def main():
    rng = random.Random(SEED)
    seen = set()
    rows = []
    while len(rows) < COUNT:
        text = name(rng)
        if text in seen:
            continue
        seen.add(text)
        rows.append("    {%s, %s}," % (c_string(text), c_string(expected(text))))
    with open(OUT, "w", encoding="utf-8", newline="\n") as f:
        f.write("// Written by gen_pfafs_normpath_cases.py (ntpath of Python %d.%d): a name, then\n" % sys.version_info[:2])
        f.write("// ntpath.normpath of its directory part as a location text.\n")
        f.write("// clang-format off\n")
        f.write("\n".join(rows) + "\n")
        f.write("// clang-format on\n")


if __name__ == "__main__":
    main()
