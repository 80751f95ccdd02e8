#!/usr/bin/env python3
"""Writes data/name_parse_ntpath.tsv: generated file names with what
Python's ntpath makes of them, the peer of the name parsers' test
(name_parse_ntpath_test.cpp). Deterministic (seed 37); run it again only to
change the cases:

    python3 runtime/fileutil/tests/gen_name_parse_cases.py

Lines "o<TAB>name<TAB>head<TAB>root<TAB>ext" are for parse_os_filename:
head is ntpath.split(name)[0], root and ext are ntpath.splitext of its
tail. These names hold no '/', ':', ';' or doubled '\\', and their last
element has at most one '.' that is not its first character.

Lines "e<TAB>name<TAB>root<TAB>ext" are for split_name_ext_w: ntpath.splitext
of a name without separators that does not begin with '.'.

Texts are UTF-8; every unit of the names is a single UTF-16 unit.
"""
import ntpath
import os
import random

SEED = 37
COUNT = 10000
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data", "name_parse_ntpath.tsv")

PLAIN = "abcxyzABCXYZ019_- ~$@!()[]<>\u00e9\u4e2d\u0416"


def word(rng, dots):
    n = rng.randint(1, 7)
    text = "".join(rng.choice(PLAIN) for _ in range(n))
    if dots:
        for _ in range(rng.randint(0, 3)):
            at = rng.randint(0, len(text))
            text = text[:at] + "." + text[at:]
    return text


def last_element(rng):
    kind = rng.randint(0, 5)
    base = word(rng, False)
    if kind == 0:
        return base
    if kind == 1:
        return "." + base  # a leading dot
    if kind == 2:
        return "." + base + "." + word(rng, False)
    if kind == 3:
        return base + "."  # an empty extension
    if kind == 4:
        return ""  # a name ending in '\'
    return base + "." + word(rng, False)


def os_name(rng):
    parts = [word(rng, True) for _ in range(rng.randint(0, 3))]
    name = "\\".join(parts + [last_element(rng)])
    if rng.random() < 0.25:
        name = "\\" + name
    if "\\\\" in name or len(name) > 260 or name == "":
        return None
    return name


def ext_name(rng):
    name = word(rng, True)
    if name.startswith(".") or len(name) > 260:
        return None
    return name


def main():
    rng = random.Random(SEED)
    lines = []
    while len(lines) < COUNT:
        name = os_name(rng)
        if name is None:
            continue
        head, tail = ntpath.split(name)
        root, ext = ntpath.splitext(tail)
        lines.append("\t".join(["o", name, head, root, ext]))
    count = 0
    while count < COUNT:
        name = ext_name(rng)
        if name is None:
            continue
        root, ext = ntpath.splitext(name)
        lines.append("\t".join(["e", name, root, ext]))
        count += 1
    with open(OUT, "w", encoding="utf-8", newline="\n") as f:
        f.write("# written by gen_name_parse_cases.py; see there\n")
        for line in lines:
            f.write(line + "\n")


if __name__ == "__main__":
    main()
