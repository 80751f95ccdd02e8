#!/usr/bin/env python3
"""The layer and service check of the tree (README.md, "Layers").

    python3 scripts/check_layers.py [--root DIR] [--links FILE] [--propose | --graph] [--write]

Every folder that holds sources (a service folder; an impl/ sub-folder
belongs to the folder above it) declares in its CMakeLists.txt the service
folders it uses:

    qev_uses(runtime/memory/memmgr binding/startup/report)

Refused: an include of a file in another service folder that the including
folder's list does not name; a list naming a folder of a higher layer or one
that holds no sources; an include of another folder's internal header (one
under an impl/ sub-folder or named *_internal.h); a loop among the lists; a
source folder that declares no list; and, given the links of a configured build (FILE: lines
"from<TAB>to<TAB>shape" from cmake --graphviz), a link that goes up a layer
or a cycle of links. Includes are resolved as the compiler does: quoted
ones from the including file's folder first, then, like angle-bracketed
ones, from the repository root; ".." is normalised wherever it stands.

Files under a tests/ (or <name>_tests/) folder, bench/ and fuzz/ sit on top and need no list;
tests may include the internal headers of the folder they test, fuzz
targets, benchmarks and the shared test helpers (tests/support) those of
any folder (they drive its inner parts). A test folder's own includes are
checked too: it may include its folder's headers, the public headers of the
folders that its folder's lists reach (and those of a qev_uses list in the
test folder's own CMakeLists.txt), those of the top layer, tests/support
and its own helpers. Refused: an include of another folder's test helpers
(shared ones go in tests/support), of a folder outside that reach, and a
loop among the includes of the test folders.

--propose prints, per service folder, the list its includes need now (with
--write, it puts each list in the folder's CMakeLists.txt, creating the file
for a folder that has none); --graph prints the service folders layer by
layer, each with its list (with --write, also into README.md between its
markers; the check refuses a README copy that differs from the lists).
"""
import os
import re
import sys

# The layers from the bottom up. An entry with a slash is a folder (the
# longest one containing a path wins); one without is a library target.
# Programs and shared modules that the table does not name sit on top.
LAYERS = [
    ("emu", "emu/win32 emu/crt emu/afx emu/viewer",
     "emu_win32 emu_crt emu_afx emu_afx_module emu_viewer"),
    ("base", "runtime/memory basictk/baselib/threadlibsrc basictk/baselib/inc runtime/platform/baselib "
     "binding/startup/report binding/startup/services binding/startup/clock binding/startup/report_state",
     "btk_base runtime_memory btk_threadlib btk_containers runtime_baselib btk_report"),
    ("text", "runtime/text basictk/baselib/srcrtl runtime/encoding",
     "btk_text runtime_text btk_srcrtl runtime_encoding"),
    ("platform", "runtime/platform runtime/fileaccess runtime/fileutil basictk/baselib/srcnet",
     "btk_platform runtime_platform runtime_fileaccess runtime_fileutil btk_srcnet"),
    ("binding", "binding", "binding_startup binding_api binding_exports"),
    ("plugin", "plugin", "plugin_objects"),
    ("top", "runtime/memory/statics plugin/module emu/host bench fuzz", "btk_statics emu_host"),
]
SOURCE_EXT = (".cpp", ".c", ".h", ".hpp", ".inc")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')
USES = re.compile(r"^\s*qev_uses\s*\(([^)]*)\)", re.M)

rank = {}
folder_layer = {}
target_layer = {}
for n, (name, folders, targets) in enumerate(LAYERS):
    rank[name] = n
    for f in folders.split():
        folder_layer[f] = name
    for t in targets.split():
        target_layer[t] = name


def layer_of(path):
    best = ""
    for f, name in folder_layer.items():
        if (path == f or path.startswith(f + "/")) and len(f) > len(best):
            best = f
    return folder_layer.get(best, "")


def on_top(path):
    return re.search(r"(^|/)(\w+_)?tests/", path) is not None or path.startswith(("bench/", "fuzz/"))


def service_of(path):
    """The service folder a file belongs to: its folder, impl/ folded up."""
    d = os.path.dirname(path)
    parts = d.split("/")
    while "impl" in parts:
        parts = parts[:parts.index("impl")]
    return "/".join(parts)


def tests_owner(path):
    """For a file under a tests/ folder, the folder those tests test."""
    m = re.match(r"(.*?)/?(?:\w+_)?tests/", path)
    return m.group(1) if m else None


SUPPORT = "tests/support"


def in_folder(path, folder):
    return path == folder or path.startswith(folder + "/")


def test_folder(path):
    """For test code (a file under a tests/ or <name>_tests/ folder, bench/
    and fuzz/ aside), the outermost such folder it sits in."""
    if path.startswith(("bench/", "fuzz/")):
        return None
    if in_folder(path, SUPPORT):
        return SUPPORT
    m = re.match(r"((?:.*?/)?(?:\w+_)?tests)/", path)
    return m.group(1) if m else None


def main(argv):
    root = "."
    links_file = None
    mode = "check"
    write = False
    i = 0
    while i < len(argv):
        a = argv[i]
        if a == "--root":
            root = argv[i + 1]; i += 1
        elif a == "--links":
            links_file = argv[i + 1]; i += 1
        elif a in ("--propose", "--graph"):
            mode = a[2:]
        elif a == "--write":
            write = True
        else:
            print("usage: check_layers.py [--root DIR] [--links FILE] [--propose | --graph] [--write]",
                  file=sys.stderr)
            return 2
        i += 1
    root = os.path.abspath(root)

    files = []
    cmakelists = []
    for d, dirs, fs in os.walk(root):
        rel = os.path.relpath(d, root)
        dirs[:] = sorted(x for x in dirs if not (rel == "." and x in ("build", ".git")) and not x.startswith("."))
        for f in sorted(fs):
            p = os.path.normpath(os.path.join(rel, f))
            if f.endswith(SOURCE_EXT):
                files.append(p)
            elif f == "CMakeLists.txt":
                cmakelists.append(p)
    fileset = set(files)

    bad = []
    services = sorted({service_of(f) for f in files if not on_top(f)})
    service_set = set(services)

    # The declared lists: "qev_uses(...)" in the folder's own CMakeLists.txt.
    uses = {}
    uses_site = {}
    for c in cmakelists:
        text = open(os.path.join(root, c), errors="replace").read()
        text = re.sub(r"#[^\n]*", "", text)
        for m in USES.finditer(text):
            folder = os.path.dirname(c)
            line = text.count("\n", 0, m.start()) + 1
            uses.setdefault(folder, set()).update(m.group(1).split())
            uses_site[folder] = "%s:%d" % (c, line)

    # Internal headers, known by their place or name, and the folder that owns each.
    owner = {}
    for f in files:
        if f.endswith((".h", ".hpp", ".inc")) and ("/impl/" in "/" + f or os.path.basename(f).endswith("_internal.h")):
            owner[f] = service_of(f)

    # Every include that names a file of the tree.
    includes = []  # (file, line, written, resolved)
    for f in files:
        try:
            lines = open(os.path.join(root, f), errors="replace").read().splitlines()
        except OSError:
            continue
        here = os.path.dirname(f)
        for n, line in enumerate(lines, 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            written = m.group(2)
            cands = ([os.path.normpath(os.path.join(here, written))] if m.group(1) == '"' else [])
            cands.append(os.path.normpath(written))
            target = next((c for c in cands if c in fileset), None)
            if target is None:
                if ".." in written.split("/") and all(c.startswith("..") for c in cands):
                    bad.append("%s:%d: includes \"%s\", outside the tree" % (f, n, written))
                continue
            includes.append((f, n, written, target))

    needed = {s: set() for s in services}
    for f, n, written, target in includes:
        a, b = service_of(f), service_of(target)
        if a != b and not on_top(f) and not on_top(target):
            needed[a].add(b)

    if mode == "propose":
        for s in services:
            print("%s\tqev_uses(%s)" % (s, " ".join(sorted(needed[s]))))
            if write:
                write_uses(os.path.join(root, s, "CMakeLists.txt"), sorted(needed[s]))
        return 0

    readme = os.path.join(root, "README.md")
    readme_text = open(readme).read() if os.path.exists(readme) else ""
    marked = re.search(re.escape(GRAPH_BEGIN.rstrip("\n")) + ".*?" + re.escape(GRAPH_END), readme_text, re.S)
    if mode == "graph":
        lines = graph_lines(services, uses)
        print("\n".join(lines))
        if write and marked:
            with open(readme, "w") as f:
                f.write(readme_text[:marked.start()] + readme_graph(lines) + readme_text[marked.end():])
        return 0
    if marked and marked.group(0) != readme_graph(graph_lines(services, uses)):
        bad.append("README.md: the graph of service folders differs from the qev_uses lists "
                   "(sh scripts/check_layers.sh --graph --write puts it right)")

    for s in services:
        if not layer_of(s):
            bad.append("%s: the layer table places no layer here" % s)
        if s not in uses:
            bad.append("%s: declares no qev_uses list in %s/CMakeLists.txt" % (s, s))
    for s in sorted(uses):
        for u in sorted(uses[s]):
            if u not in service_set:
                bad.append("%s: qev_uses names %s, which holds no sources" % (uses_site[s], u))
            elif layer_of(s) and layer_of(u) and rank[layer_of(u)] > rank[layer_of(s)]:
                bad.append("%s: qev_uses names %s: up from %s to %s" % (uses_site[s], u, layer_of(s), layer_of(u)))

    for f, n, written, target in includes:
        a, b = service_of(f), service_of(target)
        if target in owner:
            own = owner[target]
            t = tests_owner(f)
            inside = (a == own or a.startswith(own + "/") or f.startswith(("bench/", "fuzz/", SUPPORT + "/"))
                      or (t is not None and (own == t or own.startswith(t + "/"))))
            if not inside:
                bad.append("%s:%d: includes \"%s\", internal to %s" % (f, n, written, own))
        if on_top(f) or a == b:
            continue
        la, lb = layer_of(a), layer_of(b)
        if la and lb and rank[lb] > rank[la]:
            bad.append("%s:%d: includes \"%s\": up from %s to %s" % (f, n, written, la, lb))
        elif b not in uses.get(a, set()):
            bad.append("%s:%d: includes \"%s\": %s is not in the qev_uses list of %s" % (f, n, written, b, a))

    for loop in loops({s: uses[s] & service_set for s in uses}):
        bad.append("a loop among the qev_uses lists of: " + " ".join(loop))

    # Test code: the tests of a folder may include its headers (internal
    # ones too), the public headers of the folders that its lists and the
    # test folder's own list (a qev_uses in its CMakeLists.txt) reach and of
    # the top layer (what runs the toolkit as loaded), the shared helpers in
    # tests/support and their own helpers; never another folder's test
    # helpers. tests/support sits on top, as bench/ and fuzz/ do.
    test_folders = sorted({test_folder(f) for f in files if test_folder(f)})
    reach = {}

    def may_use(home):
        if home not in reach:
            owner = tests_owner(home + "/")
            todo = sorted({s for s in services if in_folder(s, owner)} | uses.get(home, set()))
            seen = set(todo) | {s for s in services if layer_of(s) == "top"}
            while todo:
                for u in uses.get(todo.pop(), ()):
                    if u not in seen:
                        seen.add(u)
                        todo.append(u)
            reach[home] = seen
        return reach[home]

    test_edges = {}
    for f, n, written, target in includes:
        home = test_folder(f)
        if not home:
            continue
        there = test_folder(target)
        if there and there != home:
            test_edges.setdefault(home, set()).add(there)
            if not in_folder(target, SUPPORT):
                bad.append("%s:%d: includes \"%s\", a test helper of %s (shared ones go in %s)"
                           % (f, n, written, tests_owner(target), SUPPORT))
        elif not there and not in_folder(f, SUPPORT) and service_of(target) not in may_use(home):
            bad.append("%s:%d: includes \"%s\": %s is not among the folders the tests of %s may use"
                       % (f, n, written, service_of(target), tests_owner(f)))
    for loop in loops(test_edges):
        bad.append("a loop among the includes of the test folders: " + " ".join(loop))

    nlinks = 0
    if links_file:
        edge = {}
        for line in open(links_file):
            r = line.rstrip("\n").split("\t")
            if len(r) < 3 or "::" in r[1] or r[2] == "septagon":
                continue
            frm, to, shape = r
            nlinks += 1
            edge.setdefault(frm, set()).add(to)
            edge.setdefault(to, set())
            if frm not in target_layer:
                continue
            if to not in target_layer:
                if shape != "egg":
                    bad.append("%s links %s, which the table places in no layer" % (frm, to))
                continue
            if rank[target_layer[to]] > rank[target_layer[frm]]:
                bad.append("%s (%s) links %s (%s): up" % (frm, target_layer[frm], to, target_layer[to]))
        for loop in loops(edge):
            bad.append("a cycle of links among: " + " ".join(loop))

    for b in bad:
        print("check_layers: " + b)
    if bad:
        print("check_layers: %d includes and %d links checked against the qev_uses lists of %d service folders "
              "and %d test folders and the layers; %d refused"
              % (len(includes), nlinks, len(services), len(test_folders), len(bad)))
        return 1
    print("check_layers: %d includes and %d links checked against the qev_uses lists of %d service folders "
          "and %d test folders and the layers; no loop; %d internal headers included only inside their folder"
          % (len(includes), nlinks, len(services), len(test_folders), len(owner)))
    return 0


def write_uses(path, used):
    """Puts "qev_uses(...)" with the given folders in a CMakeLists.txt,
    wrapped at 100 columns, in place of the one there or after its text."""
    call, line = [], "qev_uses("
    for u in used:
        if len(line) + len(u) + 2 > 100 and line.strip() != "qev_uses(":
            call.append(line.rstrip())
            line = "  "
        line += u + " "
    call.append(line.rstrip() + ")")
    call = "\n".join(call)
    if not os.path.exists(path):
        text = "# The service folders whose headers this folder's sources include.\n" + call + "\n"
    else:
        text = open(path).read()
        if USES.search(text):
            text = USES.sub(lambda m: m.group(0)[:m.group(0).index("qev_uses")] + call, text, count=1)
        else:
            text = text.rstrip("\n") + "\n\n# The service folders whose headers this folder's sources include.\n" + call + "\n"
    with open(path, "w") as f:
        f.write(text)


def loops(graph):
    """The strongly connected parts of more than one node (Tarjan)."""
    index, low, stack, on, out = {}, {}, [], set(), []
    counter = [0]
    sys.setrecursionlimit(10000)

    def visit(v):
        index[v] = low[v] = counter[0]; counter[0] += 1
        stack.append(v); on.add(v)
        for w in sorted(graph.get(v, ())):
            if w not in index:
                visit(w); low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            comp = []
            while True:
                w = stack.pop(); on.discard(w); comp.append(w)
                if w == v:
                    break
            if len(comp) > 1 or v in graph.get(v, ()):
                out.append(sorted(comp))

    for v in sorted(graph):
        if v not in index:
            visit(v)
    return out


def graph_lines(services, uses):
    """Layer by layer, the service folders in an order where each comes
    after those it uses, each with its list."""
    done = set()
    order = []
    pending = [s for s in services if s in uses]
    while pending:
        ready = [s for s in pending if all(u in done or u not in uses for u in uses[s] - {s})]
        if not ready:  # a loop: list the rest as they are
            ready = pending
        for s in ready:
            order.append(s)
            done.add(s)
        pending = [s for s in pending if s not in done]
    lines = []
    for name, _, _ in LAYERS:
        members = [s for s in order if layer_of(s) == name]
        if not members:
            continue
        lines.append("%s:" % name)
        for s in members:
            lines.append(("  %-30s %s" % (s, " ".join(sorted(uses[s])) if uses[s] else "-")).rstrip())
    return lines


GRAPH_BEGIN = "<!-- check_layers --graph: begin -->\n"
GRAPH_END = "<!-- check_layers --graph: end -->"


def readme_graph(lines):
    """The README's copy of the graph: a code block between the markers."""
    return GRAPH_BEGIN + "\n" + "".join("    " + line + "\n" for line in lines) + "\n" + GRAPH_END


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
