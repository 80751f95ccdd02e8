#!/usr/bin/env python3
"""Writes data/split_path_ntpath.tsv: 10,000 generated Windows paths with
what Python's ntpath makes of them, the peer of the wide path splitter's
test (split_path_test.cpp). Deterministic (seed 24); run it again only to
change the cases:

    python3 runtime/fileutil/tests/gen_split_path_cases.py

Each line: the path (UTF-8), then as numbers, all in UTF-16 units: the
length of ntpath.splitdrive's drive, of ntpath.split's head, of its tail,
and the version, name length and extension length of the tail. ntpath knows
no versions, so the tail's version suffix (after its last ';', else its
last '.', not at its start, a decimal number up to the range of an int) is
cut off first and counted here; name and extension are then
ntpath.splitext of the rest. The paths keep to what both readings share:
drives of one letter, "\\\\host\\share\\" with backslashes only, no ':'
elsewhere, no '$' at the start and no name beginning with "..". Lines
beginning with '#' are comments.
"""
import ntpath
import os
import random
import sys

SEED = 24
COUNT = 10000
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data", "split_path_ntpath.tsv")

LETTERS = "abcxyzABCXYZ019_- ~"
WIDE = "\u00e9\u4e2d\u0416"  # one unit each, outside ASCII


def utf16_len(text):
    return len(text.encode("utf-16-le")) // 2


def component(rng):
    n = rng.randint(1, 6)
    text = "".join(rng.choice(LETTERS + WIDE) for _ in range(n))
    return text


def file_name(rng):
    kind = rng.random()
    base = component(rng)
    if kind < 0.15:
        return "." + base  # a leading dot belongs to the name
    if kind < 0.3:
        return base
    name = base + "." + rng.choice(["prt", "asm", "drw", "txt", "x", ""])
    suffix = rng.random()
    if suffix < 0.3:
        name += "." + str(rng.choice([1, 2, 12, 999, 0, 2147483647, 2147483648, 99999999999]))
    elif suffix < 0.45:
        name += ";" + str(rng.randint(-3, 40))
    elif suffix < 0.55:
        name += "." + str(rng.randint(1, 9)) + rng.choice(["x", ".", "a1"])
    elif suffix < 0.6:
        name += ".-" + str(rng.randint(0, 9))
    return name


def path(rng):
    parts = []
    start = rng.random()
    if start < 0.3:
        parts.append(rng.choice("cCdZ") + ":")
    elif start < 0.45:
        # The share ends at a backslash: ntpath would end it at a '/' too.
        parts.append("\\\\" + component(rng).replace(" ", "h") + "\\" + component(rng).replace(" ", "s") + "\\")
    seps = ["\\", "/"]
    if rng.random() < 0.7:
        parts.append(rng.choice(seps))
    for _ in range(rng.randint(0, 4)):
        parts.append(component(rng) + rng.choice(seps) * rng.choice([1, 1, 1, 2]))
    if rng.random() < 0.85:
        parts.append(file_name(rng))
    text = "".join(parts)
    return text


def version_of(tail):
    """The version suffix of the tail: (number, tail without it)."""
    mark = tail.rfind(";")
    if mark < 0:
        mark = tail.rfind(".")
    if mark <= 0 or mark + 1 >= len(tail) or not (tail[mark + 1].isdigit() or tail[mark + 1] == "-"):
        return 0, tail
    i = mark + 1
    negative = tail[i] == "-"
    if negative:
        i += 1
    digits = ""
    while i < len(tail) and tail[i] in "0123456789":
        digits += tail[i]
        i += 1
    value = int(digits) if digits else 0
    if negative:
        value = -value
    if value > 2**31 - 1 or value < -(2**31):
        value = 0
    return (value, tail[:mark]) if value != 0 else (0, tail)


def main():
    rng = random.Random(SEED)
    lines = [
        "# ntpath of Python %d.%d; path, drive, head, tail, version, name, extension" % sys.version_info[:2]
    ]
    seen = 0
    while seen < COUNT:
        p = path(rng)
        if utf16_len(p) > 263 or "\t" in p:
            continue
        drive, _ = ntpath.splitdrive(p)
        head, tail = ntpath.split(p)
        version, rest = version_of(tail)
        name, ext = ntpath.splitext(rest)
        ext = ext[1:]
        lines.append(
            "%s\t%d\t%d\t%d\t%d\t%d\t%d"
            % (p, utf16_len(drive), utf16_len(head), utf16_len(tail), version, utf16_len(name), utf16_len(ext))
        )
        seen += 1
    with open(OUT, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
