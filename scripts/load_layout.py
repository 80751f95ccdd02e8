#!/usr/bin/env python3
"""Writes plugin/module/load_layout.ld: the functions and data that loading
and unloading the module touch, in the order it first touches them, so
that the module's link places them together.

    python3 scripts/load_layout.py build/release/plugin/libqevparts.so [OUT]

It loads and unloads the module twice under valgrind's lackey tool (LANG
C.UTF-8, ICU loaded first, as bench/load_bench does) and records every
address the second round touches inside the module. Needs cc, nm and
valgrind. A stale list only costs speed: names it misses go where the
default layout puts them.
"""
import bisect
import os
import subprocess
import sys
import tempfile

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


def objects_defining(module, names):
    """Of the build that holds the module, the object files (by name, as
    archive members are matched) that define any of the names, as
    (functions' objects, data's objects)."""
    build = os.path.dirname(os.path.dirname(module))
    objects = []
    for top, dirs, files in os.walk(build):
        dirs[:] = [d for d in dirs if d not in ("tests", "bench", "fuzz")]
        objects += [os.path.join(top, f) for f in files if f.endswith(".o")]
    wanted, code, data = set(names), set(), set()
    for start in range(0, len(objects), 500):
        out = subprocess.run(["nm", "-A", "--defined-only"] + objects[start:start + 500], capture_output=True,
                             text=True).stdout
        for line in out.splitlines():
            parts = line.split()
            if len(parts) != 3 or parts[2] not in wanted:
                continue
            name = os.path.basename(parts[0].rsplit(":", 1)[0])
            if parts[1] in "tTW":
                code.add(name)
            elif parts[1] in "dDrR":
                data.add(name)
    return sorted(code), sorted(data)


def main():
    module = os.path.abspath(sys.argv[1])
    out_path = sys.argv[2] if len(sys.argv) > 2 else "plugin/module/load_layout.ld"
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
    code_objects, data_objects = objects_defining(module, text + data + rodata)
    lines += [f"    *{o}(.rodata.*.str*)" for o in code_objects]
    lines += [f"    *{o}(.rodata.str*)" for o in data_objects]
    lines += ["  }", "}", "INSERT BEFORE .rodata;", "SECTIONS", "{", "  .data.load : {"]
    lines += [f"    *(.data.{n})" for n in data]
    lines += ["  }", "}", "INSERT BEFORE .data;", "SECTIONS", "{", "  .bss.load (NOLOAD) : {"]
    lines += [f"    *(.bss.{n})" for n in bss]
    lines += ["  }", "}", "INSERT BEFORE .bss;"]
    with open(out_path, "w") as f:
        f.write("\n".join(lines) + "\n")
    print(f"{out_path}: {len(text)} functions, {len(rodata)} constants, {len(data)} data, {len(bss)} zeroed data")


if __name__ == "__main__":
    main()
