#!/usr/bin/env python3
"""Writes plugin/module/load_layout.ld: the functions and data that loading
and unloading the module touch, in the order it first touches them, so
that the module's link places them together.

    python3 scripts/load_layout.py [BUILD-DIR [OUT]]

BUILD-DIR is an optimised build without sanitizers, configured as the test
command's optimised build phase does (default build/gcc-release). The
script builds the module there, loads and unloads it twice under
valgrind's lackey tool (LANG C.UTF-8, ICU loaded first, as
bench/load_bench does) and records every address the second round touches
inside the module. It keeps only the lines that match an input section of
the link (scripts/check_load_layout.py, on the link's map), then links the
module again with the new layout and checks it. Needs cmake, cc, nm and
valgrind. A stale list only costs speed: names it misses go where the
default layout puts them.
"""
import bisect
import os
import subprocess
import sys
import tempfile

# Run from the tree: no compiled copy of the check left beside it.
sys.dont_write_bytecode = True
import check_load_layout  # noqa: E402

HELPER = r"""#define _GNU_SOURCE
#include <dlfcn.h>
#include <link.h>
#include <stdio.h>
#include <stdlib.h>
volatile char marker[2];
int main(int argc, char** argv) {
  setenv("LANG", "C.UTF-8", 0);
  dlopen("libicuuc.so." ICU, RTLD_NOW | RTLD_GLOBAL);
  dlopen("libicui18n.so." ICU, RTLD_NOW | RTLD_GLOBAL);
  void* h = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (h == NULL) return 1;
  dlclose(h);
  marker[0] = 1;
  h = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  struct link_map* map = NULL;
  dlinfo(h, RTLD_DI_LINKMAP, &map);
  unsigned long base = (unsigned long)map->l_addr;
  dlclose(h);
  marker[1] = 1;
  FILE* out = fopen(argv[2], "w");
  fprintf(out, "%lx %lx\n", (unsigned long)&marker[0], base);
  fclose(out);
  return 0;
}
"""


def icu_major():
    out = subprocess.run(["pkg-config", "--modversion", "icu-uc"], capture_output=True, text=True).stdout
    return out.strip().split(".")[0]


def objects_defining(build, map_path, names):
    """Of the objects that the module's link took in (from its map), those
    (by name, as archive members are matched) that define any of the
    names, as (functions' objects, data's objects)."""
    objects, archives = check_load_layout.linked_files(map_path)
    wanted, code, data = set(names), set(), set()
    files = objects + sorted(archives)
    for start in range(0, len(files), 200):
        out = subprocess.run(["nm", "-A", "--defined-only"] + files[start:start + 200], cwd=build,
                             capture_output=True, text=True).stdout
        for line in out.splitlines():
            parts = line.split()
            if len(parts) != 3 or parts[2] not in wanted:
                continue
            # path/object.o:address, or archive.a:member.o:address
            owner = parts[0].rsplit(":", 1)[0]
            archive, _, member = owner.rpartition(":")
            if archive and member not in archives.get(archive, ()):
                continue
            name = os.path.basename(member)
            if parts[1] in "tTW":
                code.add(name)
            elif parts[1] in "dDrR":
                data.add(name)
    return sorted(code), sorted(data)


def build_module(build):
    subprocess.run(["cmake", "--build", build, "--target", "qevparts"], check=True)


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build/gcc-release"
    out_path = sys.argv[2] if len(sys.argv) > 2 else "plugin/module/load_layout.ld"
    build_module(build)
    module = os.path.abspath(os.path.join(build, "plugin", "libqevparts.so"))
    with tempfile.TemporaryDirectory() as tmp:
        helper = os.path.join(tmp, "load_twice")
        src = os.path.join(tmp, "load_twice.c")
        with open(src, "w") as f:
            f.write(HELPER)
        subprocess.run(["cc", "-O1", f'-DICU="{icu_major()}"', src, "-o", helper, "-ldl"], check=True)
        trace = os.path.join(tmp, "trace")
        facts = os.path.join(tmp, "facts")
        subprocess.run(["valgrind", "--tool=lackey", "--trace-mem=yes", "--log-file=" + trace, helper, module, facts],
                       check=True)
        marker, base = (int(x, 16) for x in open(facts).read().split())
        symbols = []
        nm = subprocess.run(["nm", "-S", "--defined-only", module], capture_output=True, text=True).stdout
        for line in nm.splitlines():
            parts = line.split()
            if len(parts) == 4 and parts[2] in "tTWdDbBrR":
                symbols.append((int(parts[0], 16), int(parts[1], 16), parts[2], parts[3]))
        symbols.sort()
        starts = [s[0] for s in symbols]
        seen = {}
        recording = False
        with open(trace) as f:
            for line in f:
                if len(line) < 4 or line[0] == "=":
                    continue
                kind = line[:3].strip()
                try:
                    address = int(line[3:].split(",")[0], 16)
                except ValueError:
                    continue
                if kind == "S" and address in (marker, marker + 1):
                    recording = address == marker
                    continue
                if not recording:
                    continue
                i = bisect.bisect_right(starts, address - base) - 1
                if i >= 0 and symbols[i][0] <= address - base < symbols[i][0] + max(symbols[i][1], 1):
                    seen.setdefault(symbols[i][3], symbols[i][2])
    text = [n for n, k in seen.items() if k in "tTW" and not n.startswith("_GLOBAL__sub_I")]
    data = [n for n, k in seen.items() if k in "dD"]
    bss = [n for n, k in seen.items() if k in "bB"]
    rodata = [n for n, k in seen.items() if k in "rR"]
    lines = [
        "/* What loading and unloading the module touches, in that order (made by",
        "   scripts/load_layout.py): placed ahead of the rest of its section, so a",
        "   load faults in a few pages of code and data instead of dozens. Only the",
        "   order of the module's contents depends on this file. */",
        "SECTIONS",
        "{",
        "  .text.load : {",
        "    *(.text.startup .text.startup.*)",
    ]
    lines += [f"    *(.text.{n})" for n in text]
    lines += ["  }", "}", "INSERT BEFORE .text;", "SECTIONS", "{", "  .rodata.load : {"]
    lines += [f"    *(.rodata.{n})" for n in rodata]
    # A function's literals and jump tables have no symbol of their own but
    # sit in sections named after it: they go beside the function's data.
    lines += [f"    *(.rodata.{n} .rodata.{n}.*)" for n in text]
    # The merged numeric constants are named after no one and are small
    # (a few kilobytes in all): all of them, rather than a fault on each
    # of the pages they would be spread over.
    lines += ["    *(.rodata.cst*)"]
    # Literals of functions inlined into those above are named after the
    # inlined function; tables of names point at literals of their own
    # source file, which sit in its unnamed string sections.
    code_objects, data_objects = objects_defining(build, module + ".map", text + data + rodata)
    lines += [f"    *{o}(.rodata.*.str*)" for o in code_objects]
    lines += [f"    *{o}(.rodata.str*)" for o in data_objects]
    lines += ["  }", "}", "INSERT BEFORE .rodata;", "SECTIONS", "{", "  .data.load : {"]
    lines += [f"    *(.data.{n})" for n in data]
    lines += ["  }", "}", "INSERT BEFORE .data;", "SECTIONS", "{", "  .bss.load (NOLOAD) : {"]
    lines += [f"    *(.bss.{n})" for n in bss]
    lines += ["  }", "}", "INSERT BEFORE .bss;"]
    # A name whose section the compiler named otherwise (a function placed
    # in .text.unlikely, say), a function without literals or an object
    # without strings gives a line that matches nothing: such lines are
    # left out, so that every line left is one the check can hold to.
    sections = check_load_layout.Sections(check_load_layout.input_sections(module + ".map", build))
    lines = [line for line in lines if not (m := check_load_layout.LAYOUT_LINE.match(line))
             or sections.matches(m.group(1) or "*", m.group(2).split())]
    with open(out_path, "w") as f:
        f.write("\n".join(lines) + "\n")
    print(f"{out_path}: {len(text)} functions, {len(rodata)} constants, {len(data)} data, {len(bss)} zeroed data"
          f" touched; {sum(1 for line in lines if check_load_layout.LAYOUT_LINE.match(line))} lines")
    build_module(build)
    stale = check_load_layout.stale_lines(out_path, module + ".map", build)
    for number, text in stale:
        print(f"{out_path}:{number}: matches no input section of the module: {text}")
    sys.exit(1 if stale else 0)


if __name__ == "__main__":
    main()
