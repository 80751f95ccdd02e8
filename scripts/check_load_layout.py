#!/usr/bin/env python3
"""Refuses a line of plugin/module/load_layout.ld that matches no input
section of the module's link: a renamed function, a renumbered lambda or a
removed source file drops out of the layout without a word from the
linker, so the load silently faults in more pages.

    python3 scripts/check_load_layout.py build-dir [LAYOUT]

Reads the map that the module's link writes beside it (<build-dir>/plugin/
libqevparts.so.map, written by the builds that give each function and
datum its own section). The map lists every input section of the link,
kept or discarded, with the object or archive member it came from; a line
`FILES(SECTIONS ...)` of the layout matches when one of those sections has
a name that one of its section patterns matches, in an object that its
file pattern matches (the linker's shell wildcards). Prints each line that
matches nothing; exit status 1 if any.
"""
import bisect
import fnmatch
import os
import re
import subprocess
import sys

# One input-section statement of a layout: an optional file pattern, then
# the section patterns in parentheses.
LAYOUT_LINE = re.compile(r"^\s+([^\s(]*)\(([^)]*)\)\s*$")
# In the map: an input file of the link, and an archive member that the
# link took in (at the start of a line, before what it was taken for).
MAP_LOAD = re.compile(r"^LOAD (\S+\.(?:o|a))$")
MAP_MEMBER = re.compile(r"^(\S+\.a)\(([^()\s]+)\)(?:\s|$)")
# One section of readelf -S -W, and the file it belongs to.
ELF_SECTION = re.compile(r"^\s*\[\s*([0-9]+)\]\s+(\S+)\s")
ELF_FILE = re.compile(r"^File: (\S+?)(?:\((\S+)\))?$")


def linked_files(map_path):
    """The objects of the build that the link took in, from its map: the
    plain objects, and {archive: members taken}."""
    objects, archives = [], {}
    with open(map_path, errors="replace") as f:
        for line in f:
            line = line.rstrip("\n")
            member = MAP_MEMBER.match(line)
            if member:
                archives.setdefault(member.group(1), set()).add(member.group(2))
                continue
            load = MAP_LOAD.match(line)
            if load and load.group(1).endswith(".o"):
                objects.append(load.group(1))
    return objects, archives


def input_sections(map_path, build):
    """{object name: set of section names} of every input section of the
    link that the map describes: an archive member by its own name, a plain
    object by its path, as the linker matches a file pattern. The sections
    are read from the objects themselves, since the map leaves out the
    merged string and constant sections whose contents another object's
    copy already holds."""
    objects, archives = linked_files(map_path)
    sections = {}
    files = objects + sorted(archives)
    for start in range(0, len(files), 200):
        batch = files[start:start + 200]
        out = subprocess.run(["readelf", "-S", "-W"] + batch, cwd=build, capture_output=True, text=True,
                             check=True).stdout
        owner = batch[0]
        for line in out.splitlines():
            header = ELF_FILE.match(line)
            if header:
                archive, member = header.group(1), header.group(2)
                owner = member if member and member in archives.get(archive, ()) else (None if member else archive)
                continue
            section = ELF_SECTION.match(line)
            if section and owner is not None and section.group(1) != "0":
                sections.setdefault(owner, set()).add(section.group(2))
    return sections


def layout_lines(layout_path):
    """(line number, text, file pattern, section patterns) of each
    input-section statement of a layout."""
    with open(layout_path) as f:
        for number, text in enumerate(f, 1):
            m = LAYOUT_LINE.match(text)
            if m:
                yield number, text.strip(), m.group(1) or "*", m.group(2).split()


class Sections:
    """The input sections of one link, asked whether a statement matches
    any of them."""

    def __init__(self, by_object):
        self.by_object = {obj: sorted(names) for obj, names in by_object.items()}
        self.all_names = sorted(set().union(*by_object.values())) if by_object else []

    @staticmethod
    def any_matches(pattern, names):
        """Whether a section pattern matches one of the sorted names: only
        the names that start with its literal prefix are tried."""
        cut = min([pattern.index(c) for c in "*?[" if c in pattern], default=len(pattern))
        prefix = pattern[:cut]
        i = bisect.bisect_left(names, prefix)
        if cut == len(pattern):
            return i < len(names) and names[i] == pattern
        rule = re.compile(fnmatch.translate(pattern))
        while i < len(names) and names[i].startswith(prefix):
            if rule.match(names[i]):
                return True
            i += 1
        return False

    def matches(self, file_pattern, section_patterns):
        if file_pattern == "*":
            pools = [self.all_names]
        else:
            pools = [names for obj, names in self.by_object.items() if fnmatch.fnmatchcase(obj, file_pattern)]
        return any(self.any_matches(p, names) for names in pools for p in section_patterns)


def stale_lines(layout_path, map_path, build):
    """The layout's statements (line number, text) that match no input
    section of the link that map_path describes, run in build."""
    sections = Sections(input_sections(map_path, build))
    return [(number, text) for number, text, files, patterns in layout_lines(layout_path)
            if not sections.matches(files, patterns)]


def main():
    if len(sys.argv) not in (2, 3):
        print("usage: python3 scripts/check_load_layout.py build-dir [LAYOUT]", file=sys.stderr)
        return 2
    map_path = os.path.join(sys.argv[1], "plugin", "libqevparts.so.map")
    layout = sys.argv[2] if len(sys.argv) == 3 else os.path.join(os.path.dirname(__file__), "..", "plugin", "module",
                                                                 "load_layout.ld")
    if not os.path.exists(map_path):
        print(f"check_load_layout: no link map {map_path} (an optimised build without sanitizers writes it)",
              file=sys.stderr)
        return 2
    stale = stale_lines(layout, map_path, sys.argv[1])
    for number, text in stale:
        print(f"{os.path.relpath(layout)}:{number}: matches no input section of the module: {text}")
    if stale:
        print(f"check_load_layout: {len(stale)} stale lines; regenerate with python3 scripts/load_layout.py",
              file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
